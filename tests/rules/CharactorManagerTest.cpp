// The roster: display order, the all-level-up command against a real save, the attack range behind the
// damage-number size, totals and the tensei reset.
#include <gtest/gtest.h>

#include <deque>

#include "tests/rules/FakeUnit.h"
#include "tests/TestServices.h"
#include "tests/rules/RulesFixture.h"

namespace {
class CharactorManagerTest : public RulesFixture {
 protected:
  TestCharaStage stage_;  // the field: units, gold with its counter, totals
  CharactorManager* StartRoster() {
    stage_.Use().make_unit = [this](const DataBaseManager::CharaRow& row) {
      units_.emplace_back(row.no, row.level, row.sub1, row.sub2 == 0 ? 1 : 0);
      return &units_.back();
    };
    return Start<CharactorManager>("CharactorManager");
  }
  // The rest of the frame the call was made in: the save commits what the frame's moments wrote.
  static void EndFrame() {
    World::RunUpdate();
    World::RunLateUpdate();
  }
  std::vector<int> Order(const std::vector<CharactorUnit*>& list) {
    std::vector<int> out;
    for (auto* u : list) out.push_back(u->GetNo());
    return out;
  }
  std::deque<FakeUnit> units_;
};
}  // namespace

TEST_F(CharactorManagerTest, LoadsOwnedCharactersInDisplayOrder) {
  // The rows go in unsorted and before the roster starts, so a list that merely kept the insertion
  // order would fail.
  for (int no : {5, 2, 9, 7, 3}) db_->AddChara(no);
  db_->SetCharaFavorite(7, 1);
  db_->SetCharaFavorite(3, 1);
  // Clearing the target flag takes 9 out of the target list only; it keeps its place in the player
  // list.
  db_->SetCharaTarget(9, 0);
  CharactorManager* cm = StartRoster();
  ASSERT_EQ(CharactorManager::Instance(), cm);
  // Favourites 3 and 7 first, then the others by number.
  EXPECT_EQ(Order(cm->GetPlayerList()), (std::vector<int>{3, 7, 2, 5, 9}));
  EXPECT_EQ(Order(cm->GetTargetList()), (std::vector<int>{3, 7, 2, 5}));
  // Neighbours follow the display order, not the numbers: 7 comes before 2. The ends give -1 and
  // do not wrap around.
  EXPECT_EQ(cm->GetPrevNo(3), -1);
  EXPECT_EQ(cm->GetNextNo(3), 7);
  EXPECT_EQ(cm->GetPrevNo(2), 7);
  EXPECT_EQ(cm->GetNextNo(9), -1);
  EXPECT_EQ(cm->GetNextNo(4), -1);  // not owned
  EXPECT_EQ(cm->GetPlayerData(5)->GetNo(), 5);
  EXPECT_EQ(cm->GetPlayerData(4), nullptr);

  // A newly added character takes its place in the order and the target list.
  units_.emplace_back(1, 1);
  // The new unit is no favourite and is a target by default, so it goes behind 3 and 7 but ahead
  // of 2, in both lists.
  cm->AddPlayer(&units_.back());
  EXPECT_EQ(Order(cm->GetPlayerList()), (std::vector<int>{3, 7, 1, 2, 5, 9}));
  EXPECT_EQ(Order(cm->GetTargetList()), (std::vector<int>{3, 7, 1, 2, 5}));
}

TEST_F(CharactorManagerTest, AllLevelUpSharesTheGoldAndSavesOnce) {
  db_->AddChara(1);
  db_->AddChara(2);
  db_->AddChara(3);
  db_->SetCharaTarget(3, 0);  // left out
  CharactorManager* cm = StartRoster();
  dm_->gold = 1000;
  int redraws = 0;
  stage_.totals_redrawn = [&] { ++redraws; };
  ASSERT_TRUE(cm->AllLevelUp());
  EndFrame();
  // 500 each: both reach level 12 for 499; 998 spent, 2 left.
  EXPECT_EQ(dm_->GetGold(), 2);
  EXPECT_EQ(MainValue("COIN"), "text:2");
  EXPECT_EQ(Raw("select NO, LEVEL from Charactor order by NO"),
            (std::vector<std::string>{"int:1|int:12", "int:2|int:12", "int:3|int:1"}));
  EXPECT_EQ(cm->GetPlayerData(1)->GetLevel(), 12);
  EXPECT_EQ(cm->GetPlayerData(3)->GetLevel(), 1);
  EXPECT_EQ(redraws, 1);

  // Two gold buy nothing: false, and the gold is saved all the same.
  db_->SetData("COIN", std::string("77"));
  EXPECT_FALSE(cm->AllLevelUp());
  EndFrame();
  EXPECT_EQ(dm_->GetGold(), 2);
  EXPECT_EQ(MainValue("COIN"), "text:2");
}

TEST_F(CharactorManagerTest, AllLevelUpTakesGoldThroughThePlayScreen) {
  db_->AddChara(4);
  CharactorManager* cm = StartRoster();
  dm_->gold = 418;
  BigInteger asked;
  // With this hook set, the manager passes the whole price to the play screen in a single request,
  // and the hook deducts it by adding the negative amount.
  stage_.take_gold = [&](const BigInteger& total) {
    asked = total;
    dm_->AddGold(-total);
  };
  ASSERT_TRUE(cm->AllLevelUp());
  // The only target may spend all 418 gold, which is exactly the price of ten levels from level 1,
  // so it ends at level 11.
  EXPECT_EQ(asked, 418);
  EXPECT_EQ(cm->GetPlayerData(4)->GetLevel(), 11);
}

TEST_F(CharactorManagerTest, AllLevelUpWithoutTargetsTouchesNothing) {
  db_->AddChara(1);
  db_->SetCharaTarget(1, 0);
  // The saved and the in-memory gold differ on purpose of the check: with no targets the command
  // must return before it saves, unlike the case where the gold is merely too little.
  db_->SetData("COIN", std::string("5000"));
  CharactorManager* cm = StartRoster();
  dm_->gold = 1234;
  EXPECT_FALSE(cm->AllLevelUp());
  EXPECT_EQ(dm_->GetGold(), 1234);
  EXPECT_EQ(MainValue("COIN"), "text:5000");
  EXPECT_EQ(cm->GetPlayerData(1)->GetLevel(), 1);
}

TEST_F(CharactorManagerTest, AttackRangeSizesDamageNumbers) {
  CharactorManager* cm = StartRoster();
  // Nothing seen yet beyond the starting maximum of 5 and no minimum.
  EXPECT_EQ(cm->GetMaxAtk(), 5);
  EXPECT_EQ(cm->GetMinAtk(), 0);
  // 1100 lifts the maximum above its starting 5, and 100 then settles the minimum, which gives a
  // span of 1000 for the sizes below.
  cm->SetAtk(BigInteger(1100));
  cm->SetAtk(BigInteger(100));
  cm->SetAtk(BigInteger(600));  // inside: nothing changes
  EXPECT_EQ(cm->GetMaxAtk(), 1100);
  EXPECT_EQ(cm->GetMinAtk(), 100);
  // The size is (atk - min) × 30 / (max - min), rounded down and held within 0 to 30. With bounds
  // 100 and 1100, 133 gives 33 × 30 / 1000 = 0.99, so 0, while 134 gives 1.02, so 1. Attacks
  // outside the bounds take the nearest end.
  const std::vector<std::pair<int, int>> sizes = {{600, 15}, {100, 0}, {50, 0}, {1100, 30}, {5000, 30}, {1099, 29}, {133, 0}, {134, 1}};
  for (auto [atk, size] : sizes) EXPECT_EQ(cm->GetFontSize(BigInteger(atk)), size) << atk;
  // The bounds only widen.
  cm->SetAtk(BigInteger(40));
  EXPECT_EQ(cm->GetMinAtk(), 40);
  cm->SetAtk(BigInteger(90));
  EXPECT_EQ(cm->GetMinAtk(), 40);
}

TEST_F(CharactorManagerTest, EqualBoundsGiveTheMiddleSize) {
  CharactorManager* cm = StartRoster();
  cm->SetAtk(BigInteger(0));  // max stays 5
  // A minimum of 0 counts as not set, so 5 replaces it although it is larger.
  cm->SetAtk(BigInteger(5));  // min becomes 5
  EXPECT_EQ(cm->GetMinAtk(), 5);
  // With both bounds at 5 the span is 0 and the scaling would divide by zero, so every attack gets
  // 15, half of the largest size.
  EXPECT_EQ(cm->GetFontSize(BigInteger(5)), 15);
  EXPECT_EQ(cm->GetFontSize(BigInteger(9999)), 15);
}

TEST_F(CharactorManagerTest, TotalsResetAndCommands) {
  for (int no : {1, 2, 3}) db_->AddChara(no);
  db_->SetChara(2, 40);
  CharactorManager* cm = StartRoster();
  units_[0].dps = 10;
  // This DPS has thirty digits, so a total kept in a double or a 64-bit integer would lose the
  // last digits that the sum checks.
  units_[1].dps = BigInteger("123456789012345678901234567890");
  units_[2].dps = 1;
  // The values were set directly on the units, so the total has to be recalculated before GetDPS
  // can show them.
  cm->CalcDPS();
  EXPECT_EQ(cm->GetDPS(), BigInteger("123456789012345678901234567901"));
  // Levels 1 + 40 + 1.
  EXPECT_EQ(cm->GetAllLevel(), 42);

  // The two flags differ, so passing them on in the wrong order would show in the loop below.
  cm->StopCharactor(true, false);
  cm->HealCharactor();
  for (auto& u : units_) {
    EXPECT_TRUE(u.stopped);
    EXPECT_FALSE(u.jumping);
    EXPECT_EQ(u.heals, 1);
  }
  // Tensei: every character back to level 1, in the save too.
  dm_->Tensei();
  EXPECT_EQ(Raw("select LEVEL from Charactor where NO = 2"), (std::vector<std::string>{"int:1"}));
  EXPECT_EQ(cm->GetPlayerData(2)->GetLevel(), 1);
}

TEST_F(CharactorManagerTest, NamesPicturesAndLevelPrices) {
  // No character is owned here: names, prices and pictures do not depend on the player list.
  CharactorManager* cm = StartRoster();
  EXPECT_EQ(cm->GetName(1), "ぽぷら");
  EXPECT_EQ(cm->GetName(3), "るるか");
  // The short names file is reported; missing names are empty, numbers outside the roster too.
  EXPECT_TRUE(Logged("names 3 of 110"));
  EXPECT_EQ(cm->GetName(110), "");
  EXPECT_EQ(cm->GetName(0), "");
  EXPECT_EQ(cm->GetName(111), "");
  // The second argument is the number of levels to buy: ten from level 1 cost 418, one costs 10.
  EXPECT_EQ(cm->GetLevelUpGold(1, 10), 418);
  EXPECT_EQ(cm->GetLevelUpGold(1, 100), 39156);
  EXPECT_EQ(cm->GetLevelUpGold(1, 1), 10);

  auto sprite = [](const char* name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
  };
  // Pictures are matched by the number in their name, which is one less than the character's, and
  // not by their position. The second entry, kiridot_10, therefore does not become character 2,
  // who has no picture.
  cm->SetSprites({sprite("kiridot_0"), sprite("kiridot_10"), sprite("kiridot_109")});
  EXPECT_EQ(cm->GetSprite(1)->name, "kiridot_0");
  EXPECT_EQ(cm->GetSprite(110)->name, "kiridot_109");
  EXPECT_EQ(cm->GetSprite(2), nullptr);
}

TEST_F(CharactorManagerTest, MissingNamesFileIsReported) {
  // The file has to go before the roster starts, since the names are read during the start.
  std::filesystem::remove(root_ + "/assets/names/charactors.txt");
  CharactorManager* cm = StartRoster();
  EXPECT_TRUE(Logged("cannot read the character names"));
  EXPECT_EQ(cm->GetName(1), "");
  // The list keeps its full length with empty entries, so lookups by number stay in range.
  EXPECT_EQ(cm->GetNameList().size(), 110u);
}

TEST_F(CharactorManagerTest, ShippedNamesFillTheRoster) {
  auto names = CharactorManager::LoadNames(std::string(HK_TEST_SOURCE_DIR) + "/../assets/names/charactors.txt");
  ASSERT_EQ(names.size(), 110u);
  // The length alone proves little, because the list has 110 entries even without a file. Only the
  // entries show that the shipped file is complete.
  for (int i = 0; i < 110; ++i) EXPECT_FALSE(names[i].empty()) << "character " << i + 1;
  EXPECT_FALSE(Logged("characters; the rest stay nameless"));
}
