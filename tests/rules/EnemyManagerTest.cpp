// Enemies, bosses and cards: the rarity windows of the boss draw, the never-twice-in-a-row draws, the card
// percentages and totals, and the defeat counts through a real save.
#include <gtest/gtest.h>

#include <set>

#include "tests/TestServices.h"
#include "tests/rules/RulesFixture.h"

namespace {
// A sprite with nothing but a name, which is what the enemy rules use to match a picture with its
// card and its saved row.
SpritePtr Picture(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  return s;
}

// Starts an enemy manager with a known set of pictures. The boss folders are joined in order of
// rarity, so one index means the same boss in the sprite list, the card list and the saved
// ENEMYNO.
class EnemyManagerTest : public RulesFixture {
 protected:
  // Folders of 5, 4, 3, 3, 2 and 1 boss pictures named "b<rarity>_<n>", and three ordinary enemies.
  EnemyManager* StartEnemies(std::array<int, 6> sizes = {5, 4, 3, 3, 2, 1}) {
    EnemyManager* em = Start<EnemyManager>("EnemyManager");
    std::array<std::vector<SpritePtr>, 6> bosses;
    for (int r = 0; r < 6; ++r)
      for (int n = 0; n < sizes[r]; ++n) bosses[r].push_back(Picture("b" + std::to_string(r + 1) + "_" + std::to_string(n)));
    // The default folders give indices 0-4 for rarity 1, 5-8, 9-11, 12-14 and 15-16 for the next
    // four, and 17 for rarity 6. The pictures must be set before CreateBossList, which makes one
    // card from each.
    em->SetPictures({Picture("e0"), Picture("e1"), Picture("e2")}, bosses);
    return em;
  }
  // Compares addresses, since GetBoss hands out the list's own cards. Gives -1 for a card that is
  // not in the list.
  int IndexOf(EnemyManager* em, const CardData* card) {
    for (std::size_t i = 0; i < em->GetBossList().size(); ++i)
      if (em->GetBossList()[i].get() == card) return static_cast<int>(i);
    return -1;
  }
  std::string SavedEnemyNo() { return MainValue("ENEMYNO"); }
  // Removes the save managers; the rules carry on without writing.
  void ForgetSave() {
    Destroy(db_->gameObject());
    Destroy(dm_->gameObject());
    World::EndOfFrame();
    DataBaseManager::ResetInstance();
    DataManager::ResetInstance();
  }
};
}  // namespace

TEST_F(EnemyManagerTest, HitPointsOfTheCurrentEnemy) {
  EnemyManager* em = StartEnemies();
  // Floor 10 is a boss floor: (10 × 10 + 1.02^10 × 20 rounded down to 24) × 10 = 1240.
  em->SetData(10);
  EXPECT_EQ(em->GetHp(), 1240);
  EXPECT_EQ(em->GetMaxHp(), 1240);
  // 1240 - 1300 = -60. Whoever reads the hit points has to treat a negative value as defeated; the
  // maximum is not touched by damage.
  em->Damage(BigInteger(1300));
  EXPECT_EQ(em->GetHp(), -60);  // not clamped here
  EXPECT_EQ(em->GetMaxHp(), 1240);
  em->SetHp(BigInteger(7));
  EXPECT_EQ(em->GetHp(), 7);
  // The save reads the enemy's hit points from here.
  EXPECT_EQ(Services::Get().rules->EnemyHp(), BigInteger(7));
}

TEST_F(EnemyManagerTest, RarityListAndCardRarities) {
  EnemyManager* em = StartEnemies();
  // Each entry is the last card index of its rarity, a running sum of the folder sizes less one: 5
  // - 1 = 4, 4 + 4 = 8, 8 + 3 = 11 and so on.
  EXPECT_EQ(em->GetRareList(), (std::array<int, 6>{4, 8, 11, 14, 16, 17}));
  EXPECT_EQ(em->GetCardMax(), 18);
  int made = 0;
  TestCardRows rows;
  // The row hook has to be set before the list is built, because it is called once for each card
  // during the build.
  rows.Use().create_row = [&](Transform*, CardData&) { ++made; };
  em->CreateBossList();
  ASSERT_EQ(em->GetBossList().size(), 18u);
  EXPECT_EQ(made, 18);
  const int expect[18] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6};
  for (int i = 0; i < 18; ++i) {
    const CardData& c = *em->GetBossList()[i];
    EXPECT_EQ(c.GetRare(), expect[i]) << i;
    EXPECT_EQ(c.GetName(), em->GetSpriteList()[i]->name);
    EXPECT_EQ(c.GetCount(), 0);
  }
}

TEST_F(EnemyManagerTest, BossRarityWindowsByFloor) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  EnemyManager* em = StartEnemies();
  em->CreateBossList();
  // The draws here need no save: every stored ENEMYNO would cost a write.
  ForgetSave();
  // Highest card index that may be drawn on a floor.
  const std::vector<std::pair<int, int>> windows = {
      {10, 4},   {200, 4},  {210, 8},  {250, 8},  {400, 8},   {410, 11},  {600, 11},
      {610, 14}, {800, 14}, {810, 16}, {1000, 16}, {1010, 17}, {50000, 17},
  };
  // A further rarity opens on the first boss floor past 200, 400, 600, 800 and 1000. Floor 200
  // itself still stops at index 4, and 210 reaches 8.
  for (auto [floor, last] : windows) {
    std::set<int> seen;
    // Starts from the boss of the previous floor, so the ban on repeats is also checked across the
    // change of window.
    int prev = em->GetBossNo();
    for (int i = 0; i < 400; ++i) {
      // -1 asks for a new draw; an index of 0 or more would pick that card.
      CardData* card = em->GetBoss(-1, floor);
      ASSERT_NE(card, nullptr);
      int no = IndexOf(em, card);
      ASSERT_LE(no, last) << "floor " << floor;
      ASSERT_NE(no, prev) << "the same boss twice in a row";
      ASSERT_EQ(em->GetBossNo(), no);
      prev = no;
      seen.insert(no);
    }
    // Together with the upper limit this shows that every card of the window turns up: the common
    // bosses stay in the draw on high floors, and a window only adds to them.
    EXPECT_EQ(static_cast<int>(seen.size()), last + 1) << "floor " << floor;
  }
}

TEST_F(EnemyManagerTest, NewBossIsSavedAndFollowsThePlayersFloor) {
  EnemyManager* em = StartEnemies();
  em->CreateBossList();
  // Without a floor argument GetBoss uses the player's floor, and 250 allows rarities 1 and 2, up
  // to index 8.
  dm_->floor = 250;
  for (int i = 0; i < 20; ++i) {
    int no = IndexOf(em, em->GetBoss(-1));
    ASSERT_LE(no, 8);
    EXPECT_EQ(SavedEnemyNo(), "int:" + std::to_string(no));
  }
}

TEST_F(EnemyManagerTest, BossByIndex) {
  EnemyManager* em = StartEnemies();
  em->CreateBossList();
  // A marker that no boss index can equal here, so any write by GetBoss(3) would show.
  db_->SetData("ENEMYNO", 99);
  EXPECT_EQ(IndexOf(em, em->GetBoss(3)), 3);
  EXPECT_EQ(em->GetBossNo(), 3);
  EXPECT_EQ(SavedEnemyNo(), "int:99");  // a resumed boss is not stored again
  // 18 is one past the last card. An index out of range gives null and leaves the current boss as
  // it was.
  EXPECT_EQ(em->GetBoss(18), nullptr);
  EXPECT_EQ(em->GetBoss(1000), nullptr);
  EXPECT_EQ(em->GetBossNo(), 3);
}

TEST_F(EnemyManagerTest, OrdinaryEnemyNeverRepeats) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  EnemyManager* em = StartEnemies();
  std::set<std::string> seen;
  // These draws run while the save exists, to check that each new index is stored. The longer run
  // below goes without it.
  for (int i = 0; i < 10; ++i) {
    em->GetSprite(-1);
    EXPECT_EQ(SavedEnemyNo(), "int:" + std::to_string(em->GetPreNo()));
  }
  ForgetSave();
  for (int i = 0; i < 200; ++i) {
    // Makes e1 the previous enemy before each draw, so only e0 and e2 may come.
    em->SetPreNo(1);
    SpritePtr s = em->GetSprite(-1);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->name, "e1");
    seen.insert(s->name);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"e0", "e2"}));
  // A resumed game shows the saved picture.
  EXPECT_EQ(em->GetSprite(1)->name, "e1");
  // A saved index past the end draws a new picture rather than showing none.
  EXPECT_NE(em->GetSprite(7), nullptr);
}

TEST_F(EnemyManagerTest, TenseiCardWindows) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  // The card list is not built here: the tensei draw works on the pictures alone.
  EnemyManager* em = StartEnemies();
  // The pairs sit on both sides of each limit: up to 600 the draw ends at index 11, from 601 at
  // 14, from 801 at 16. Index 17, the single rarity 6 card, does not come even at 9999.
  const std::vector<std::pair<int, int>> windows = {{501, 11}, {600, 11}, {601, 14}, {800, 14}, {801, 16}, {9999, 16}};
  for (auto [val, last] : windows) {
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
      SpritePtr s = em->GetTenseiSprite(val);
      ASSERT_NE(s, nullptr);
      seen.insert(s->name);
    }
    std::set<std::string> expect;
    // Each window starts at index 0, so common cards stay possible at high values.
    for (int i = 0; i <= last; ++i) expect.insert(em->GetSpriteList()[i]->name);
    EXPECT_EQ(seen, expect) << val;
  }
  // The plain random picture has no window: all 18 bosses can come, the rarity 6 one included.
  std::set<std::string> any;
  for (int i = 0; i < 500; ++i) any.insert(em->GetBossRandomSprite()->name);
  EXPECT_EQ(any.size(), 18u);
}

TEST_F(EnemyManagerTest, CardPercentAndRarityTable) {
  struct Case {
    int rare, count, percent;
  };
  // The first defeat gives the base of the rarity and each further one adds a tenth of that base:
  // rarity 3 with four defeats is 30 + 3 × 3 = 39, rarity 6 with two is 200 + 20 = 220. A count of
  // 0 still gives the base, so the totals have to leave out cards that were never won. Rarities
  // outside 1 to 6 give 0.
  const std::vector<Case> cases = {{4, 3, 60}, {3, 4, 39}, {1, 1, 10}, {1, 5, 14}, {6, 1, 200},
                                   {6, 2, 220}, {5, 2, 110}, {2, 0, 20}, {0, 3, 0},   {7, 2, 0}};
  for (const Case& c : cases) EXPECT_EQ(CardData::CalcPercent(c.rare, c.count), c.percent) << c.rare << "/" << c.count;
  const char* letters[] = {"", "E", "D", "C", "B", "A", "S", ""};
  // Rarities 0 and 7 lie just outside the range and give an empty string.
  for (int r = 0; r <= 7; ++r) EXPECT_EQ(CardData::GetRareString(r), letters[r]);
  EXPECT_EQ(CardData::GetBackPath(1), "Image/Card/gray");
  EXPECT_EQ(CardData::GetRarePath(6), "Image/Card/rare_yellow");
  EXPECT_EQ(CardData::GetBackPath(0), "");
  CardData none("x", nullptr, 1, 9);
  EXPECT_EQ(none.GetBack(), nullptr);
  EXPECT_EQ(none.GetRareFrame(), nullptr);
}

TEST_F(EnemyManagerTest, DefeatsCountSaveAndRaiseTheGold) {
  EnemyManager* em = StartEnemies();
  em->CreateBossList();
  // One rarity-1 card once, one rarity-5 card twice.
  CardData* first = em->AddEnemy("b1_0");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetCount(), 1);
  // GetNew clears the mark as it reads it, so the second call is false. PeekNew, used further
  // down, only looks.
  EXPECT_TRUE(first->GetNew());
  EXPECT_FALSE(first->GetNew());
  CardData* five = em->AddEnemy("b5_1");
  // Clears the mark before the second defeat; otherwise the later PeekNew could not show whether
  // that defeat had set it again.
  EXPECT_TRUE(five->GetNew());
  EXPECT_EQ(em->AddEnemy("b5_1"), five);
  EXPECT_EQ(five->GetCount(), 2);
  EXPECT_FALSE(five->PeekNew());  // only the first defeat marks it new
  EXPECT_EQ(five->GetPercent(), 110);
  // Two different cards, but three defeats in all.
  EXPECT_EQ(em->GetCardCount(), 2);
  EXPECT_EQ(em->GetCardAllCount(), 3);
  // 10 for the rarity 1 card and 110 for the rarity 5 card won twice.
  EXPECT_EQ(em->GetCardPercent(), 120);
  EXPECT_EQ(Raw("select NAME, COUNT from Enemy order by NAME"),
            (std::vector<std::string>{"text:b1_0|int:1", "text:b5_1|int:2"}));
  // An unknown boss changes nothing.
  EXPECT_EQ(em->AddEnemy("nobody"), nullptr);
  EXPECT_EQ(em->GetCardAllCount(), 3);

  // The gold per kill carries the card bonus: floor 1 pays 1 + 1 × 120 % = 2.
  dm_->CalcBaseGold();
  EXPECT_EQ(dm_->GetBaseGold(), 2);

  // A restart reads the counts back.
  ForgetRules();
  db_ = StartDb();
  dm_ = StartData();
  em = StartEnemies();
  em->CreateBossList();
  EXPECT_EQ(em->GetBossList()[0]->GetCount(), 1);
  // Index 16 is b5_1, the second of the two rarity 5 cards at 15 and 16. Loading its count must
  // not mark it as new.
  EXPECT_EQ(em->GetBossList()[16]->GetCount(), 2);
  EXPECT_FALSE(em->GetBossList()[16]->PeekNew());
  EXPECT_EQ(em->GetCardPercent(), 120);
  EXPECT_EQ(dm_->GetBaseGold(), 2);  // recomputed when the list was built
}

TEST_F(EnemyManagerTest, SavedRowsWithoutACardAreSkipped) {
  db_->AddEnemy("b2_1", 4);
  // No picture has this name, so its 9 defeats must not enter the total, which stays at 4 instead
  // of 13.
  db_->AddEnemy("gone", 9);
  db_->AddEnemy("b3_0", 0);
  EnemyManager* em = StartEnemies();
  em->CreateBossList();
  EXPECT_EQ(em->GetBossList()[6]->GetCount(), 4);
  EXPECT_EQ(em->GetBossList()[9]->GetCount(), 0);
  EXPECT_EQ(em->GetCardAllCount(), 4);
  // b2_1 gives 20 for the first defeat and 2 for each of the three others. b3_0 has a row but a
  // count of 0 and adds nothing.
  EXPECT_EQ(em->GetCardPercent(), 20 + 3 * 2);
  EXPECT_EQ(Raw("select COUNT from Enemy where NAME = 'b3_0'"), (std::vector<std::string>{"int:0"}));
}

TEST_F(EnemyManagerTest, NormalizedNames) {
  // The wave dash U+301C and the full-width tilde U+FF5E look alike but are different characters,
  // so names that differ only in them would not match.
  const std::string WAVE = "\xE3\x80\x9C", FULL_TILDE = "\xEF\xBD\x9E";
  // Plain NFKC would not do this: it leaves the wave dash alone and turns the full-width tilde
  // into an ASCII one.
  EXPECT_EQ(EnemyManager::NormalizeName("ろ" + WAVE + "みら"), "ろ" + FULL_TILDE + "みら");
  // Half-width kana become full-width, and a separate voicing mark joins its letter: ｶ and ﾞ
  // become the single ガ.
  EXPECT_EQ(EnemyManager::NormalizeName("ｶﾞｲｺﾂ"), "ガイコツ");
  EXPECT_EQ(EnemyManager::NormalizeName("ＡＢＣ１"), "ABC1");
  EXPECT_EQ(EnemyManager::NormalizeName(""), "");
  EXPECT_EQ(EnemyManager::NormalizeName("\xFF\xFE"), "\xFF\xFE");  // not UTF-8: left alone
}

TEST_F(EnemyManagerTest, BossWithAWaveDashKeepsItsCard) {
  const std::string WAVE = "\xE3\x80\x9C";
  EnemyManager* em = Start<EnemyManager>("EnemyManager");
  std::array<std::vector<SpritePtr>, 6> bosses;
  // Both names change under normalization, one by its dash and one by its half-width kana.
  bosses[0] = {Picture("ろ" + WAVE + "みら"), Picture("ｺｳﾓﾘ")};
  em->SetPictures({Picture("e0"), Picture("e1")}, bosses);
  em->CreateBossList();
  // The card shows the normalized picture name; the picture itself is left as loaded.
  EXPECT_EQ(em->GetBossList()[0]->GetName(), "ろ\xEF\xBD\x9Eみら");
  EXPECT_EQ(em->GetBossList()[1]->GetName(), "コウモリ");
  EXPECT_EQ(bosses[0][0]->name, "ろ" + WAVE + "みら");
  // AddEnemy normalizes the name it is given, so the raw picture name and the card's own name
  // reach the same card and bring its count to 2.
  ASSERT_NE(em->AddEnemy("ろ" + WAVE + "みら"), nullptr);
  ASSERT_NE(em->AddEnemy(em->GetBossList()[0]->GetName()), nullptr);
  ASSERT_NE(em->AddEnemy("ｺｳﾓﾘ"), nullptr);
  EXPECT_EQ(em->GetBossList()[0]->GetCount(), 2);
  // Its saved count finds the card again after a restart.
  ForgetRules();
  db_ = StartDb();
  dm_ = StartData();
  em = Start<EnemyManager>("EnemyManager");
  // The same raw names are loaded again, so the saved rows match only if both sides are normalized
  // alike.
  em->SetPictures({Picture("e0"), Picture("e1")}, bosses);
  em->CreateBossList();
  EXPECT_EQ(em->GetBossList()[0]->GetCount(), 2);
  EXPECT_EQ(em->GetBossList()[1]->GetCount(), 1);
}

TEST_F(EnemyManagerTest, PicturesTakeTheirNamesFromTheNamesFiles) {
  // One line ends in CRLF and one in LF; the carriage return must not become part of the name.
  // There are two lines for three pictures.
  std::ofstream(root_ + "/assets/names/bosses_2.txt") << "ｺｳﾓﾘ\r\nおおがらす\n";
  std::vector<SpritePtr> files = {Picture("boss_2_00"), Picture("boss_2_01"), Picture("boss_2_02")};
  // Names go to pictures by position. Named returns new sprites and leaves the given ones with
  // their file names, as the check on files[0] shows.
  auto named = EnemyManager::Named(files, EnemyManager::NamesPath(2));
  ASSERT_EQ(named.size(), 3u);
  EXPECT_EQ(named[0]->name, "ｺｳﾓﾘ");  // normalized later, with the rest
  EXPECT_EQ(named[1]->name, "おおがらす");
  EXPECT_EQ(named[2]->name, "boss_2_02");  // no line for it
  EXPECT_TRUE(Logged("names 2 of 3 pictures"));
  EXPECT_EQ(files[0]->name, "boss_2_00");
  // There is no names file for rarity 5 here, so the pictures keep their file names and the
  // failure is only logged.
  auto unnamed = EnemyManager::Named(files, EnemyManager::NamesPath(5));
  EXPECT_EQ(unnamed[1]->name, "boss_2_01");
  EXPECT_TRUE(Logged("cannot read the names"));
}
