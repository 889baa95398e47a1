// Bosses as the player meets them: every ten seconds a boss charges and fires one of eight bullet patterns
// (denser on a great boss floor); a bullet can be caught with the finger once its first 0.2 s are over; a
// boss falls through a timed sequence during which the game stands still, a great boss burns away under
// fireworks and its floor's background comes in after it; the card drop is a roll; a won card flies in,
// joins the card panel and can be zoomed and shared.
#include <cmath>
#include <vector>

#include "dialogs/ScriptOther.h"
#include "dialogs/ScriptOtherGet.h"
#include "dialogs/TimeManager.h"
#include "engine/audio/HeadlessBackend.h"
#include "engine/render/Image.h"
#include "play/ScriptBullet.h"
#include "play/ScriptCoin.h"
#include "tests/TestServices.h"
#include "tests/play/PlayFixture.h"

namespace {
const std::string UI = "PlayScreen/UICanvas/";

class BossTest : public PlayFixture {
 protected:
  // The player stands on `floor` with its enemy up and hittable (the floor before it was just cleared).
  static void StandOn(int floor) {
    ASSERT_TRUE(UntilPlay());
    CloseDialogs();
    DataManager* dm = DataManager::Instance();
    dm->AddFloor(floor - 1 - dm->GetFloor());
    KillEnemy();
    ASSERT_TRUE(FramesUntil([&] { return dm->GetFloor() == floor && PlayManager::Instance()->game_type == GAME_PLAY; }));
  }
  static void KillEnemy() {
    EnemyManager::Instance()->SetHp(BigInteger(1));
    EnemyField::Current()->DamageEnemy(BigInteger(1), {-1.5f, 0}, false, false, 0, false);
  }
  static std::vector<ScriptBullet*> Bullets() {
    std::vector<ScriptBullet*> out;
    World::ForEachObject([&](GameObject* obj) {
      if (obj->activeInHierarchy())
        if (auto* b = obj->GetComponent<ScriptBullet>()) out.push_back(b);
    });
    return out;
  }
  // Bullets that came out since the last frame (they are uncatchable for exactly 0.2 s from then).
  static int Fresh() {
    int n = 0;
    for (ScriptBullet* b : Bullets()) n += b->time == ScriptBullet::CATCH_TIME;
    return n;
  }
  static int Played(const std::string& clip) {
    auto* out = dynamic_cast<HeadlessBackend*>(AudioManager::Instance()->GetBackend());
    return out ? static_cast<int>(out->EventsOf(HeadlessBackend::EventKind::Play, clip).size()) : -1;
  }
  static int Coins() {
    int n = 0;
    World::ForEachObject([&](GameObject* obj) { n += obj->activeInHierarchy() && obj->GetComponent<ScriptCoin>(); });
    return n;
  }
  static void FingerAt(Vector3 p) { PlayManager::Instance()->trigger_tap->transform()->SetPosition({p.x, p.y, 0}); }
};

// A card-get service that only records what it was asked to show (the collection stays as it is).
class RecordedCards : public ICardGet {
 public:
  int shown = 0;
  void Show(SpritePtr, bool, bool) override { ++shown; }
};
class RecordedShares : public ISharing {
 public:
  std::vector<std::pair<int, std::string>> shares;
  void Share(int kind, int, const std::string& text) override { shares.emplace_back(kind, text); }
};
class RecordedAdverts : public IAdverts {
 public:
  int banners = 0;
  void ShowBanner() override { ++banners; }
  void HideBanner() override {}
  void ShowRewardAd(std::function<void()>, std::function<void()> on_fail) override { if (on_fail) on_fail(); }
  float BannerHeight() const override { return 0; }
};
}  // namespace

TEST_F(BossTest, EachPatternFiresItsBulletsOnTime) {
  ASSERT_NO_FATAL_FAILURE(StandOn(10));
  struct Case {
    int p;
    bool great;
    int count;
    float last;  // seconds from the pattern to its last bullet
  };
  const Case cases[] = {
      {0, false, 12, 0}, {0, true, 24, 0.5f},  {1, false, 12, 1.1f}, {1, true, 24, 2.3f},
      {2, false, 9, 0.8f}, {2, true, 12, 1.1f}, {3, false, 9, 0.8f}, {3, true, 12, 1.1f},
      {4, false, 16, 2.2f}, {4, true, 32, 3.0f}, {5, false, 12, 0}, {5, true, 12, 0},
      {6, false, 5, 0.4f}, {6, true, 10, 0.4f}, {7, false, 10, 0}, {7, true, 20, 0},
  };
  // The boss's own loop ends with its floor; the patterns are fired by hand.
  DataManager::Instance()->AddFloor(1);
  BossAttack* attack = BossAttack::Current();
  for (const Case& c : cases) {
    SCOPED_TRACE("pattern " + std::to_string(c.p) + (c.great ? " (great)" : ""));
    ASSERT_TRUE(Bullets().empty());
    const double start = Time::time;
    attack->Fire(c.p, c.great);
    int count = Fresh();
    double last = count > 0 ? start : -1;
    // Every pattern is over within 5 s: its bullets have flown off and gone back to the pool.
    for (int f = 0; f < 60 * 6 && (f < 60 * 4 || !Bullets().empty()); ++f) {
      Frame();
      if (const int n = Fresh()) {
        count += n;
        last = Time::time;
      }
    }
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(count, c.count);
    EXPECT_NEAR(last - start, c.last, 2.5 / 60);
  }
}

TEST_F(BossTest, ABossChargesEveryTenSecondsAndStopsWhenItFalls) {
  ASSERT_NO_FATAL_FAILURE(StandOn(10));
  const double arrived = Time::time;
  ASSERT_TRUE(FramesUntil([] { return Played("se_charge") == 1; }, 60 * 11));
  EXPECT_NEAR(Time::time - arrived, 10, 0.25);
  ASSERT_TRUE(FramesUntil([] { return !Bullets().empty(); }, 60 * 2));
  EXPECT_NEAR(Time::time - arrived, 11.5, 0.25);
  ASSERT_TRUE(FramesUntil([] { return Played("se_charge") == 2; }, 60 * 13));
  EXPECT_NEAR(Time::time - arrived, 21.5, 0.5);
  const int fired = BossAttack::Current()->PatternsFired();
  KillEnemy();
  Seconds(25);  // the next boss is ten floors away: nothing fires on the ordinary floor
  EXPECT_EQ(BossAttack::Current()->PatternsFired(), fired);
  EXPECT_EQ(Played("se_charge"), 2);
}

TEST_F(BossTest, ABulletIsCaughtOnlyAfterItsFirstFifthOfASecond) {
  ASSERT_NO_FATAL_FAILURE(StandOn(10));
  BossAttack* attack = BossAttack::Current();
  ScriptBullet* early = attack->CreateBullet();
  ASSERT_NE(early, nullptr);
  FingerAt(early->transform()->position());
  Frame();
  EXPECT_TRUE(early->gameObject()->activeSelf()) << "caught in its first 0.2 s";
  PlayManager::Instance()->OnDragExit();

  const int coins = Coins();
  const int levelups = Played("se_levelup");
  Seconds(0.25f);
  ASSERT_TRUE(early->gameObject()->activeSelf());
  FingerAt(early->transform()->position());
  Frame();
  EXPECT_FALSE(early->gameObject()->activeSelf());
  EXPECT_EQ(Coins(), coins + ScriptBullet::CATCH_COINS);
  EXPECT_EQ(Played("se_levelup"), levelups + 1);
  PlayManager::Instance()->OnDragExit();
}

TEST_F(BossTest, ABossFallsInTimedStepsWithTheGameStopped) {
  ASSERT_NO_FATAL_FAILURE(StandOn(10));
  PlayManager* pm = PlayManager::Instance();
  DataManager* dm = DataManager::Instance();
  const int dia = dm->GetDia();
  const double killed = Time::time;
  KillEnemy();
  EXPECT_EQ(pm->game_type, GAME_STOP);  // what refuses tensei while the boss falls
  EXPECT_TRUE(EnemyField::Current()->BossFalling());
  Seconds(1.1f);
  EXPECT_EQ(dm->GetFloor(), 10);
  EXPECT_EQ(pm->game_type, GAME_STOP);
  ASSERT_TRUE(FramesUntil([&] { return dm->GetFloor() == 11; }, 30));
  EXPECT_NEAR(Time::time - killed, 1.2, 2.0 / 60);
  EXPECT_FALSE(UiDump::FindByPath("PlayScreen/Canvas/MagicCircle")->activeSelf());
  ASSERT_TRUE(FramesUntil([&] { return pm->game_type == GAME_PLAY; }, 60));
  EXPECT_NEAR(Time::time - killed, 1.8, 3.0 / 60);
  Seconds(6);  // the stones have collected themselves
  EXPECT_GE(dm->GetDia(), dia + 1);
  EXPECT_LE(dm->GetDia(), dia + 3);
}

TEST_F(BossTest, AGreatBossBurnsAwayAndItsFloorsBackgroundComesIn) {
  ASSERT_NO_FATAL_FAILURE(StandOn(100));
  PlayManager* pm = PlayManager::Instance();
  DataManager* dm = DataManager::Instance();
  EXPECT_TRUE(UiDump::FindByPath("PlayScreen/Canvas/MagicCircleGreat")->activeSelf());
  EXPECT_EQ(Played("se_warning"), 1);
  EXPECT_EQ(Played("se_warning2"), 1);
  const SpritePtr before = pm->image_bg->GetSprite();
  const SpritePtr after = StageManager::Instance()->GetSprite(101);
  ASSERT_NE(before, after) << "floors 100 and 101 share a background; the check would prove nothing";
  const double killed = Time::time;
  KillEnemy();
  // The first fall of a great boss plays the finale: the floor rises after 1.2 + 1.5 + 3.9 s.
  ASSERT_TRUE(FramesUntil([&] { return dm->GetFloor() == 101; }, 60 * 8));
  EXPECT_NEAR(Time::time - killed, 6.6, 3.0 / 60);
  EXPECT_EQ(Played("se_gogogo"), 1);
  EXPECT_EQ(Played("se_damage"), 5);
  ASSERT_TRUE(FramesUntil([&] { return pm->game_type == GAME_PLAY; }, 60));
  EXPECT_NEAR(Time::time - killed, 7.2, 3.0 / 60);
  EXPECT_EQ(pm->image_bg->GetSprite(), after);
  EXPECT_FALSE(UiDump::FindByPath("PlayScreen/Canvas/MagicCircleGreat")->activeSelf());
}

TEST_F(BossTest, AGreatBossBelowTheBestFloorPaysAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StandOn(100));
  DataManager* dm = DataManager::Instance();
  dm->best_floor = 300;
  dm->effect_boss = 0;  // the finale only on a new best floor
  const double killed = Time::time;
  KillEnemy();
  ASSERT_TRUE(FramesUntil([&] { return dm->GetFloor() == 101; }, 60 * 8));
  EXPECT_NEAR(Time::time - killed, 1.2, 2.0 / 60);
  EXPECT_EQ(Played("se_gogogo"), 0);
}

TEST_F(BossTest, TheCardDropIsARollByCardsOwned) {
  ASSERT_NO_FATAL_FAILURE(StandOn(10));
  EnemyManager* em = EnemyManager::Instance();
  RecordedCards cards;
  Services::Get().card_get = &cards;
  struct Case {
    int owned;
    bool up;
    int n;  // one card in n
  };
  int owned = 0;
  for (const Case c : {Case{0, false, 3}, Case{0, true, 1}, Case{3, false, 6}, Case{3, true, 3}, Case{7, false, 10},
                       Case{7, true, 5}, Case{12, false, 10}, Case{12, true, 5}}) {
    SCOPED_TRACE(std::to_string(c.owned) + " owned" + (c.up ? ", great boss" : ""));
    for (; owned < c.owned; ++owned) em->AddEnemy(em->GetBossList()[static_cast<std::size_t>(owned)]->GetName());
    ASSERT_EQ(em->GetCardCount(), c.owned);
    constexpr int ROLLS = 3000;
    cards.shown = 0;
    for (int i = 0; i < ROLLS; ++i) EnemyField::Current()->AddEnemy(c.up);
    const double p = 1.0 / c.n, mean = ROLLS * p, sd = std::sqrt(ROLLS * p * (1 - p));
    EXPECT_NEAR(cards.shown, mean, 5 * sd + 0.5);
  }
}

TEST_F(BossTest, ASavedBossPastTheListBringsUpANewBoss) {
  ASSERT_TRUE(UntilPlay());
  CloseDialogs();
  DataManager* dm = DataManager::Instance();
  dm->AddFloor(10 - dm->GetFloor());
  DataBaseManager::Instance()->SetData("ENEMYNO", 999);
  PlayManager::Instance()->game_type = GAME_READY;
  EnemyField::Current()->CreateEnemy(true, false);  // as at start-up
  EXPECT_TRUE(UiDump::FindByPath("PlayScreen/Canvas/EnemyName")->activeSelf());
  EXPECT_FALSE(TextAt("PlayScreen/Canvas/EnemyName/Text").empty());
  EXPECT_TRUE(UiDump::FindByPath("PlayScreen/Canvas/EnemyRare")->activeSelf());
  EXPECT_NE(EnemyField::Current()->image_enemy->GetSprite(), nullptr);
}

TEST_F(BossTest, AWonCardFliesInJoinsThePanelAndCanBeZoomedAndShared) {
  ASSERT_TRUE(UntilPlay());
  CloseDialogs();
  RecordedShares shares;
  Services::Get().sharing = &shares;
  EnemyManager* em = EnemyManager::Instance();
  Transform* content = Tabs()->content_other.get();
  ASSERT_EQ(static_cast<int>(content->children().size()), em->GetCardMax());
  TapWidget(UI + "Footer/TabOther");
  Seconds(0.3f);
  CardData& card = *em->GetBossList()[3];
  const std::string row = UI + "OtherPanel/Scroll/Content/" + card.GetName() + "/";
  EXPECT_EQ(TextAt(row + "Name"), "????");
  // Not owned: pressing does not open the zoom.
  ScriptOther* item = UiDump::FindByPath(row.substr(0, row.size() - 1))->GetComponent<ScriptOther>();
  item->OnOtherScale();
  EXPECT_FALSE(Tabs()->OtherScaleShown());

  Services::Get().card_get->Show(card.GetSprite(), false);
  ScriptOtherGet* dialog = ScriptOtherGet::Current();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->transform()->parent(), PlayManager::Instance()->GetFRCanvas());
  EXPECT_EQ(card.GetCount(), 1);
  const std::string get = "PlayScreen/FRCanvas/OtherGet/Window/";
  EXPECT_EQ(TextAt(get + "New"), "NEW!");
  EXPECT_EQ(TextAt(get + "Count"), "コイン増加量+" + std::to_string(card.GetPercent()) + "%");
  // The open card panel shows the card at once, with its new mark.
  EXPECT_EQ(TextAt(row + "Name"), card.GetName());
  EXPECT_EQ(TextAt(row + "Count/Text"), "1枚（+" + std::to_string(card.GetPercent()) + "%）");
  EXPECT_TRUE(UiDump::FindByPath(row + "New")->activeSelf());
  EXPECT_EQ(TextAt(UI + "OtherPanel/Count"), "1/" + std::to_string(em->GetCardMax()));

  // A second win replaces the open dialog.
  Seconds(0.6f);
  Services::Get().card_get->Show(card.GetSprite(), false);
  EXPECT_TRUE(dialog->Closing());
  dialog = ScriptOtherGet::Current();
  Seconds(0.6f);  // the old one has flown off, the new one's buttons have popped in
  EXPECT_EQ(TextAt(get + "New"), "2枚目!");
  EXPECT_FALSE(UiDump::FindByPath(row + "New")->activeSelf());  // shown once only
  TapWidget(get + "ButtonTwitter");
  ASSERT_EQ(shares.shares.size(), 1u);
  EXPECT_EQ(shares.shares[0], std::make_pair(ISharing::TYPE_TWITTER_CARD, card.GetName()));
  TapWidget(get + "ButtonOk");
  Seconds(0.4f);
  EXPECT_EQ(ScriptOtherGet::Current(), nullptr);
  EXPECT_EQ(UiDump::FindByPath("PlayScreen/FRCanvas/OtherGet"), nullptr);

  // The owned card opens the zoom, and the zoom shares the card.
  TapWidget(row.substr(0, row.size() - 1));
  EXPECT_TRUE(Tabs()->OtherScaleShown());
  Seconds(0.3f);  // it has popped up
  EXPECT_EQ(TextAt(UI + "OtherPanel/Zoom/Name"), card.GetName());
  TapWidget(UI + "OtherPanel/Zoom/Share");
  ASSERT_EQ(shares.shares.size(), 2u);
  EXPECT_EQ(shares.shares[1].second, card.GetName());
  TapWidget(UI + "OtherPanel/Zoom");
  EXPECT_FALSE(Tabs()->OtherScaleShown());
}

TEST_F(BossTest, PressingTheOpenTabAgainOffersTheAdvertWhenOneIsDue) {
  ASSERT_TRUE(UntilPlay());
  CloseDialogs();
  RecordedAdverts adverts;
  Services::Get().adverts = &adverts;
  TapWidget(UI + "Footer/TabSkill");
  TapWidget(UI + "Footer/TabSkill");
  EXPECT_EQ(adverts.banners, 0);  // none due yet
  TimeManager::Instance()->ad_rest = -1;
  TapWidget(UI + "Footer/TabSkill");
  TapWidget(UI + "Footer/TabSkill");
  EXPECT_EQ(adverts.banners, 1);
}
