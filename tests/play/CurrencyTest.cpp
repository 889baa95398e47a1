// Coins and dia stones on the field, as the player meets them: a hit drops a coin that hops, collects itself
// or is swept up by the finger, flies to the counter and pays its gold a moment later; dia stones that pop at
// the first touch; reward showers; the counters themselves.
#include <algorithm>
#include <vector>

#include "core/BigText.h"
#include "play/ScriptCoin.h"
#include "play/ScriptDia.h"
#include "tests/play/PlayFixture.h"

namespace {
class CurrencyTest : public PlayFixture {
 protected:
  // Armed pieces lying on the field or flying over it (taken from the pool and not yet back).
  template <class T>
  static std::vector<T*> OnField() {
    std::vector<T*> out;
    for (Transform* layer : {PlayManager::Instance()->GetDropCanvas(), PlayManager::Instance()->GetFWCanvas()})
      for (Transform* c : layer->children())
        if (c->gameObject()->activeInHierarchy())
          if (T* t = c->gameObject()->GetComponent<T>()) out.push_back(t);
    return out;
  }
  template <class T>
  static std::vector<T*> NewOnField(const std::vector<T*>& before) {
    std::vector<T*> out;
    for (T* t : OnField<T>())
      if (std::find(before.begin(), before.end(), t) == before.end()) out.push_back(t);
    return out;
  }
  static float Since(std::int64_t frame) { return static_cast<float>(Time::frameCount - frame) / 60; }
  static void FingerAt(Vector3 p) { PlayManager::Instance()->trigger_tap->transform()->SetPosition({p.x, p.y, 0}); }
  static void FingerAway() { FingerAt({10000, 10000, 0}); }
  static std::string GoldText() { return TextAt("PlayScreen/UICanvas/Header/Gold"); }
  static std::string DiaText() { return TextAt("PlayScreen/UICanvas/Header/Dia"); }
};
}  // namespace

// A hit drops one coin worth the gold per kill; nobody touches it, so it collects itself after 3 to 5 s and
// the counter shows its gold 0.3 s after that, in long form. With coin effects off it vanishes at once
// instead of flying, and the gold still comes 0.3 s later.
TEST_F(CurrencyTest, AHitDropsACoinThatCollectsItself) {
  ASSERT_TRUE(UntilPlay());
  PlayManager* pm = PlayManager::Instance();
  DataManager* dm = DataManager::Instance();
  RangeManager* rm = RangeManager::Instance();
  for (int effect : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "effect_coin " << effect << ", seed " << SEED);
    dm->SetEffectCoin(effect);
    Frame();
    const auto before = OnField<ScriptCoin>();
    const BigInteger worth = dm->GetGetGold();
    pm->OnTap();
    const std::int64_t dropped_at = Time::frameCount;
    auto dropped = NewOnField<ScriptCoin>(before);
    ASSERT_EQ(dropped.size(), 1u);
    ScriptCoin* coin = dropped[0];
    EXPECT_EQ(coin->coin, worth);
    EXPECT_EQ(coin->transform()->parent(), pm->GetDropCanvas());  // lying under the panels
    // It hops to where coins land.
    Seconds(0.5f);
    const Vector3 landed = coin->transform()->position();
    EXPECT_GE(landed.x, rm->coin_range_min_x);
    EXPECT_LE(landed.x, rm->coin_range_max_x);
    EXPECT_GE(landed.y, rm->coin_range_min_y - 0.01f);
    EXPECT_LE(landed.y, rm->coin_range_max_y + 0.01f);

    ASSERT_TRUE(FramesUntil([&] { return coin->is_get; }, 400));
    EXPECT_GE(Since(dropped_at), 3.0f);
    EXPECT_LE(Since(dropped_at), 5.0f + 1.0f / 60);
    if (effect == 0) {
      EXPECT_FALSE(coin->gameObject()->activeSelf());
    } else {
      EXPECT_EQ(coin->transform()->parent(), pm->GetFWCanvas());  // flying to the counter over everything
    }
    const BigInteger gold_then = dm->GetGold();
    const std::int64_t got_at = Time::frameCount;
    ASSERT_TRUE(FramesUntil([&] { return dm->GetGold() != gold_then; }, 60));
    EXPECT_NEAR(Since(got_at), 0.3f, 1.5f / 60);
    EXPECT_EQ(dm->GetGold(), gold_then + worth);
    EXPECT_EQ(GoldText(), BigText::Long(dm->GetGold()));
    // The flight ends at the gold icon, and the coin goes back to the pool.
    Vector3 last = coin->transform()->position();
    ASSERT_TRUE(FramesUntil([&] {
      if (!coin->gameObject()->activeSelf()) return true;
      last = coin->transform()->position();
      return false;
    }, 40));
    if (effect == 1) {
      EXPECT_NEAR(last.x, rm->GetPositionGold().x, 0.05f);
      EXPECT_NEAR(last.y, rm->GetPositionGold().y, 0.05f);
    }
  }
}

// The finger sweeps along the strip where coins lie: every coin it passes is collected on the spot, except
// one a caught bullet has just let go of; that one can be taken once its 0.3 s are over.
TEST_F(CurrencyTest, AFingerSweepCollectsCoinsButNotAnUncatchableOne) {
  ASSERT_TRUE(UntilPlay());
  DataManager* dm = DataManager::Instance();
  RangeManager* rm = RangeManager::Instance();
  dm->SetEffectCoin(1);
  const auto before = OnField<ScriptCoin>();
  std::vector<ScriptCoin*> coins;
  for (int i = 0; i < 6; ++i) {
    ScriptCoin* c = ScriptCoin::Take();
    ASSERT_NE(c, nullptr);
    c->SetValueAndPosition(BigInteger(7), {0, 0});
    coins.push_back(c);
  }
  Seconds(0.5f);
  ScriptCoin* guarded = coins.back();
  coins.pop_back();
  guarded->Muteki();
  const std::int64_t sweep_at = Time::frameCount;
  FingerAt(guarded->transform()->position());
  Frame();
  const float y = (rm->coin_range_min_y + rm->coin_range_max_y) / 2;
  for (float x = rm->min_x; x <= rm->max_x; x += 0.15f) {
    FingerAt({x, y, 0});
    Frame();
  }
  FingerAway();
  Frame();
  EXPECT_LT(Since(sweep_at), 1.0f);
  for (ScriptCoin* c : coins) EXPECT_TRUE(c->is_get);
  EXPECT_FALSE(guarded->is_get);
  // Its guard is over: the next touch takes it.
  Seconds(0.3f);
  FingerAt(guarded->transform()->position());
  Frame();
  FingerAway();
  EXPECT_TRUE(guarded->is_get);
  Seconds(0.6f);
  EXPECT_TRUE(NewOnField<ScriptCoin>(before).empty());
}

// Spending shows at once and the icon stays still; gold that arrives waits its time and makes the icon pulse.
TEST_F(CurrencyTest, SpendingShowsAtOnceWithoutAPulse) {
  ASSERT_TRUE(UntilPlay());
  HeaderCounters* header = HeaderCounters::Current();
  DataManager* dm = DataManager::Instance();
  Transform* icon = UiDump::FindByPath("PlayScreen/UICanvas/Header/GoldIcon")->transform();
  header->UpdateGold(BigInteger(1000), 0);
  Seconds(0.5f);
  const BigInteger start = dm->GetGold();
  header->UpdateGold(BigInteger(-300), 0);
  EXPECT_EQ(dm->GetGold(), start - 300);
  EXPECT_EQ(GoldText(), BigText::Long(start - 300));
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(icon->localScale().x, 1.0f);

  header->UpdateGold(BigInteger(50), 0.3f);
  Seconds(0.25f);
  EXPECT_EQ(GoldText(), BigText::Long(start - 300));
  ASSERT_TRUE(FramesUntil([&] { return GoldText() == BigText::Long(start - 250); }, 10));
  Frame();
  Frame();
  EXPECT_GT(icon->localScale().x, 1.0f);
}

// A reward shower drops its coins one by one from the top of the field, each worth the gold per kill.
TEST_F(CurrencyTest, CoinDropShowersCoinsOverTime) {
  ASSERT_TRUE(UntilPlay());
  DataManager* dm = DataManager::Instance();
  const auto before = OnField<ScriptCoin>();
  Drops::Current()->CoinDrop(8);
  EXPECT_TRUE(NewOnField<ScriptCoin>(before).empty());
  Seconds(0.2f);
  const std::size_t early = NewOnField<ScriptCoin>(before).size();
  EXPECT_GT(early, 0u);
  EXPECT_LT(early, 8u);
  Seconds(0.3f);
  const auto dropped = NewOnField<ScriptCoin>(before);
  ASSERT_EQ(dropped.size(), 8u);
  for (ScriptCoin* c : dropped) EXPECT_EQ(c->coin, dm->GetGetGold());
  Drops::Current()->CoinDrop(0);
  Seconds(0.2f);
  EXPECT_EQ(NewOnField<ScriptCoin>(before).size(), 8u);
}

// A dia stone from a shower pops at the first touch and is collected at the second; the counter takes it
// 0.3 s later and the save keeps it.
TEST_F(CurrencyTest, DiaPopsThenIsCollectedAndSaved) {
  ASSERT_TRUE(UntilPlay());
  DataManager* dm = DataManager::Instance();
  const auto before = OnField<ScriptDia>();
  const int dia = dm->GetDia();
  Drops::Current()->DiaDrop(1);
  Seconds(0.8f);
  auto stones = NewOnField<ScriptDia>(before);
  ASSERT_EQ(stones.size(), 1u);
  ScriptDia* stone = stones[0];
  FingerAt(stone->transform()->position());
  Frame();
  FingerAway();
  Frame();
  EXPECT_EQ(stone->tap, 1);
  EXPECT_FALSE(stone->is_get);
  Seconds(0.5f);
  FingerAt(stone->transform()->position());
  Frame();
  FingerAway();
  EXPECT_TRUE(stone->is_get);
  EXPECT_EQ(dm->GetDia(), dia);
  Seconds(0.35f);
  EXPECT_EQ(dm->GetDia(), dia + 1);
  EXPECT_EQ(DiaText(), std::to_string(dia + 1));
  EXPECT_EQ(DataBaseManager::Instance()->GetInt("DIA"), dia + 1);
  ASSERT_TRUE(FramesUntil([&] { return !stone->gameObject()->activeSelf(); }, 30));
}
