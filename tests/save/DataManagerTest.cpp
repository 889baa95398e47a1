// The player state: loading from the Main row, the gold formula, and the operations that write through.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "SaveFixture.h"
#include "tests/TestServices.h"

// Checks the player state through a real save database. A test sets columns of the Main row with
// Raw, starts the managers through Load, then compares the getters with what was stored, or calls
// an operation and reads the column back with MainValue. Raw has to come before Load for its
// values to be seen by the manager under test. Rules and events of the rest of the game are
// replaced by TestRules and TestEvents, whose callbacks supply bonuses or record what was
// announced.
class DataManagerTest : public SaveFixture {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs on a database that
  // is not ready.
  void SetUp() override {
    SaveFixture::SetUp();
    db = StartDb();
    ASSERT_TRUE(db->IsReady());
  }
  // Restarts both managers on the save as it now stands. Fresh goes first because a manager
  // started beside a living one removes itself, and the database is started before the data that
  // is read from it.
  DataManager* Load() {
    Fresh();
    db = StartDb();
    return StartData();
  }
  // The database manager of the latest start; Load replaces it.
  DataBaseManager* db = nullptr;
};

TEST_F(DataManagerTest, LoadsTheMainRow) {
  // The gold has 30 digits, far past 64 bits, so it passes only if the text is read as a big
  // integer. The counters all differ and neighbouring effects alternate between 0 and 1, which
  // exposes swapped columns.
  Raw("update Main set FLOOR = 120, BEST_FLOOR = 130, TENSEI = 2, COIN = '123456789012345678901234567890', "
      "DIA = 40, TOTAL_ENEMY = 900, TOTAL_DIA = 300, LOGINCOUNT = 5, PLAYTIME = 3600, TUTORIAL = 4, REVIEW = 1, "
      "NCMB_ID = 'abc', SUB3 = 'M1', EFFECTATTACK = 0, EFFECTCOIN = 1, EFFECTHEAL = 0, EFFECTDAMAGE = 1, SUB1 = 1");
  DataManager* dm = Load();
  ASSERT_TRUE(dm->IsLoaded()) << dm->GetLoadError();
  EXPECT_EQ(dm->GetFloor(), 120);
  EXPECT_EQ(dm->GetBestFloor(), 130);
  EXPECT_EQ(dm->GetTensei(), 2);
  EXPECT_EQ(dm->GetGold(), BigInteger("123456789012345678901234567890"));
  EXPECT_EQ(dm->GetDia(), 40);
  EXPECT_EQ(dm->GetTotalEnemy(), 900);
  EXPECT_EQ(dm->GetTotalDia(), 300);
  EXPECT_EQ(dm->GetLoginCount(), 5);
  EXPECT_EQ(dm->GetPlayTime(), 3600);
  EXPECT_EQ(dm->GetTutorial(), 4);
  EXPECT_EQ(dm->GetReview(), 1);
  EXPECT_EQ(dm->GetNcmbId(), "abc");
  EXPECT_EQ(dm->GetMasterID(), "M1");
  EXPECT_EQ(dm->GetEffectAttack(), 0);
  EXPECT_EQ(dm->GetEffectCoin(), 1);
  EXPECT_EQ(dm->GetEffectHeal(), 0);
  EXPECT_EQ(dm->GetEffectDamage(), 1);
  EXPECT_EQ(dm->GetEffectBoss(), 0);  // SUB1 1 = boss effect off
  // Neither the combo nor the cheat flag is among the columns set above; both start at 0.
  EXPECT_EQ(dm->GetCombo(), 0);
  EXPECT_EQ(dm->GetCheatFlag(), 0);

  // A fresh save loads with every effect on and three spaces for a name.
  Raw("update Main set SUB1 = 0");
  dm = Load();
  EXPECT_EQ(dm->GetEffectBoss(), 1);
}

TEST_F(DataManagerTest, ShortNamesAreLengthenedInMemoryOnly) {
  struct Case {
    const char* stored;
    const char* loaded;
  };
  // Length counts characters, not bytes: 太郎 is six bytes in UTF-8 but two characters, so it still
  // gains one leading space, while the four letters of "abcd" stay as they are.
  for (const Case& c : {Case{"", "   "}, Case{"ab", " ab"}, Case{"abcd", "abcd"}, Case{"太郎", " 太郎"}}) {
    Raw(std::string("update Main set NAME = '") + c.stored + "'");
    EXPECT_EQ(Load()->GetName(), c.loaded);
    // Read after the load, so padding that leaked into the file would show here.
    EXPECT_EQ(MainValue("NAME"), std::string("text:") + c.stored);
  }
}

TEST_F(DataManagerTest, DamagedMainRowIsReportedNotCrashed) {
  Raw("update Main set FLOOR = 'abc', COIN = 'lots'");
  DataManager* dm = Load();
  EXPECT_FALSE(dm->IsLoaded());
  // The message has to name the column at fault, not merely report a failure.
  EXPECT_NE(dm->GetLoadError().find("FLOOR"), std::string::npos);
  // An empty table is the other kind of damage: there is no row to read at all.
  Raw("delete from Main");
  EXPECT_FALSE(Load()->IsLoaded());
}

TEST_F(DataManagerTest, PlayTimeCountsGameSeconds) {
  DataManager* dm = Load();
  const int start = dm->GetPlayTime();
  // 125 steps of 0.02 s make 2.5 s, and only whole seconds count, hence start + 2. Each pass moves
  // the clock first, then runs updates and routines, then closes the frame.
  for (int i = 0; i < 125; ++i) {  // 2.5 s at 50 frames a second
    Time::Advance(0.02f);
    World::RunUpdate();
    RoutineRunner::Step();
    World::EndOfFrame();
  }
  EXPECT_EQ(dm->GetPlayTime(), start + 2);
}

// Values from the formula worked out apart from the game: (floor - 1) div 5 + 1.02^(floor / 1.2) in double
// precision, truncated; past the double range the same power with every digit (Python decimal, 450 digits).
TEST_F(DataManagerTest, GoldPerKillFollowsTheFormulaOnEveryFloor) {
  struct Case {
    int floor;
    const char* gold;
  };
  // Floor 6 gives 5 div 5 = 1 plus 1.02^5, about 1.10, so 2.10 is cut to 2. Floor 43011 is the
  // last whose power fits a double (about 1.785e308) and 43012 the first past it, so the two check
  // both sides of the switch to full digits.
  const Case cases[] = {
      {1, "1"},
      {6, "2"},
      {50, "11"},
      {100, "24"},
      {101, "25"},
      {500, "3930"},
      {1000, "14683030"},
      {2500, "826084558045898624"},
      {43011,
       "17850746251347782586898936142184693018922339477298120716103156930982006239635806123489744594999115187375434869774733693417055169578453258648353092025791917006757415363225297444245723752359252253960375435711642672012763728084567524335765327288536484098028287717925247980218419437823846895021697768038832327884"
       "8"},
      {43012,
       "18147766650192966257252357592424851745995604816830256146566055405444414784174241515625814192921053474295056173871804995609851118822050713499360323172560269943530914897675408108569643512214826574208645362712577492873718445355328765104430481432923510546432061034769272741167591581312810003390735905971665728404"
       "0"},
  };
  DataManager* dm = Load();
  for (const Case& c : cases) {
    // Writing the field directly recalculates nothing; the gold follows only with CalcBaseGold.
    dm->floor = c.floor;
    dm->CalcBaseGold();
    EXPECT_EQ(BigToString(dm->GetDefaultGold()), c.gold) << "floor " << c.floor;
    // With no card bonus and no gold skill in effect, the three amounts agree.
    EXPECT_EQ(dm->GetBaseGold(), dm->GetDefaultGold());
    EXPECT_EQ(dm->GetGetGold(), dm->GetBaseGold());
  }
  // Gold keeps growing past the double range.
  BigInteger last = DataManager::CalcDefaultGold(43010);
  // Starts one floor below the last double value, so a drop or a repeat at the changeover fails.
  for (int f : {43011, 43012, 43013, 50000, 100000}) {
    BigInteger g = DataManager::CalcDefaultGold(f);
    EXPECT_GT(g, last) << f;
    last = g;
  }
}

TEST_F(DataManagerTest, CardBonusAndTheGoldSkill) {
  DataManager* dm = Load();
  int percent = 50;
  bool riska = false;
  TestRules rules;
  // The callbacks capture percent and riska by reference, so later assignments change the rules
  // without installing them again.
  rules.Use().card_percent = [&] { return percent; };
  rules.skill_in_effect = [&](int no) { return no == DataManager::SKILL_RISKA && riska; };
  rules.skill_atk = [](int no) { return BigInteger(no == DataManager::SKILL_RISKA ? 5000 : 0); };
  dm->floor = 1000;
  dm->CalcBaseGold();
  // The card bonus is 50 percent of 14683030, which is 7341515, added to the default gold.
  EXPECT_EQ(dm->GetBaseGold(), BigInteger(14683030 + 7341515));
  EXPECT_EQ(dm->GetGetGold(), dm->GetBaseGold());
  riska = true;
  // The skill's 5000 adds half: 22024545 * 5000 div 10000 = 11012272, the remainder dropped. No
  // CalcBaseGold runs in between, so GetGetGold must look at the skill when it is called.
  EXPECT_EQ(dm->GetGetGold(), BigInteger(22024545 + 11012272));
  percent = 3;
  dm->floor = 6;
  dm->CalcBaseGold();
  EXPECT_EQ(dm->GetBaseGold(), BigInteger(2));  // 2 + 2 * 3 div 100
  // 6 + 994 = 1000, and AddFloor recalculates the base gold itself: 3 percent of 14683030 is
  // 440490.9, cut to 440490.
  dm->AddFloor(994);
  EXPECT_EQ(dm->GetBaseGold(), BigInteger(14683030 + 440490));
}

TEST_F(DataManagerTest, OperationsWriteThroughAtOnce) {
  DataManager* dm = Load();
  struct Case {
    const char* what;
    std::function<void()> op;
    const char* column;
    const char* stored;
  };
  // The cases run in order on one manager, so the dia cases set their own starting values. Adding
  // 5 raises both 10 and the total of 20; spending 4 lowers dia to 6 but leaves the total at 20.
  // The quotes in the name and id would break a statement that pasted them in unescaped.
  const Case cases[] = {
      {"effect attack", [&] { dm->SetEffectAttack(0); }, "EFFECTATTACK", "int:0"},
      {"effect coin", [&] { dm->SetEffectCoin(0); }, "EFFECTCOIN", "int:0"},
      {"effect heal", [&] { dm->SetEffectHeal(0); }, "EFFECTHEAL", "int:0"},
      {"effect damage", [&] { dm->SetEffectDamage(0); }, "EFFECTDAMAGE", "int:0"},
      {"boss off", [&] { dm->SetEffectBoss(0); }, "SUB1", "int:1"},
      {"boss on", [&] { dm->SetEffectBoss(1); }, "SUB1", "int:0"},
      {"name", [&] { dm->SetName("a'b\"c"); }, "NAME", "text:a'b\"c"},
      {"short name", [&] { dm->SetName("x"); }, "NAME", "text:x"},
      {"ncmb id", [&] { dm->SetNcmbId("id'1"); }, "NCMB_ID", "text:id'1"},
      {"master id", [&] { dm->SetMasterID("m-2"); }, "SUB3", "text:m-2"},
      {"login count", [&] { dm->SetLoginCount(12); }, "LOGINCOUNT", "int:12"},
      {"review", [&] { dm->SetReview(); }, "REVIEW", "int:1"},
      {"gold reset", [&] { dm->gold = 500; dm->ResetGold(); }, "COIN", "text:0"},
      {"dia", [&] { dm->dia = 10; dm->total_dia = 20; dm->AddDia(5); }, "DIA", "int:15"},
      {"dia total", [&] { dm->dia = 10; dm->total_dia = 20; dm->AddDia(5); }, "TOTAL_DIA", "int:25"},
      {"dia spent", [&] { dm->dia = 10; dm->total_dia = 20; dm->AddDia(-4); }, "TOTAL_DIA", "int:20"},
  };
  // No save is requested between the operation and the read, so the column is right only if the
  // operation wrote it.
  for (const Case& c : cases) {
    c.op();
    EXPECT_EQ(MainValue(c.column), c.stored) << c.what;
  }
  EXPECT_EQ(dm->GetName(), "x");  // stored without lengthening, kept as set
  EXPECT_EQ(dm->GetDia(), 6);
  EXPECT_EQ(dm->GetTotalDia(), 20);

  // Changes that wait for the next save: gold, the floor, the combo and the defeat count.
  dm->AddGold(BigInteger(1000));
  dm->AddGold(BigInteger(-1));
  dm->AddFloor(3);
  dm->AddCombo(7);
  dm->AddEnemy(2);
  dm->SetCheatFlag(1);
  // Gold was reset to 0 by the cases above, so 1000 - 1 leaves 999.
  EXPECT_EQ(dm->GetGold(), BigInteger(999));
  EXPECT_EQ(dm->GetFloor(), 4);
  // AddFloor has already brought the default gold up to floor 4.
  EXPECT_EQ(dm->GetDefaultGold(), DataManager::CalcDefaultGold(4));
  EXPECT_EQ(dm->GetCombo(), 7);
  EXPECT_EQ(dm->GetCheatFlag(), 1);
  // The file still holds the old values although memory has moved on.
  EXPECT_EQ(MainValue("COIN"), "text:0");
  EXPECT_EQ(MainValue("FLOOR"), "int:1");
  EXPECT_EQ(MainValue("TOTAL_ENEMY"), "int:0");
  int redraws = 0;
  TestEvents events;
  events.Use().combo_changed = [&] { ++redraws; };
  dm->ResetCombo(false);
  dm->ResetCombo(true);
  EXPECT_EQ(dm->GetCombo(), 0);
  // Both resets leave the combo at 0, but the pair may announce only one change.
  EXPECT_EQ(redraws, 1);
}

TEST_F(DataManagerTest, BestFloorPostsOnTenthFloorsFromOneHundred) {
  DataManager* dm = Load();
  std::vector<int> posted;
  TestEvents events;
  events.Use().floor_score = [&](int f) { posted.push_back(f); };
  // Each floor is higher than the one before, so the best floor moves every time while only
  // multiples of ten from 100 are posted. The jump from 110 to 250 posts 250 alone, not the tens
  // passed over.
  for (int f : {99, 100, 101, 105, 110, 250}) {
    dm->floor = f;
    dm->SetBestFloor();
    EXPECT_EQ(dm->GetBestFloor(), f);
  }
  EXPECT_EQ(posted, (std::vector<int>{100, 110, 250}));
}

TEST_F(DataManagerTest, TenseiStartsOverAndSavesTheCount) {
  DataManager* dm = Load();
  std::vector<std::string> calls;
  TestRules rules;
  rules.Use().reset_charactors = [&] { calls.push_back("charactors"); };
  rules.reset_skills = [&] { calls.push_back("skills"); };
  TestEvents events;
  events.Use().tensei_score = [&](int n) { calls.push_back("post " + std::to_string(n)); };
  dm->floor = 500;
  dm->tensei = 2;
  dm->gold = 12345;
  dm->dia = 8;
  dm->combo = 30;
  // Only the floor and the gold derived from it start over; gold in hand, dia and combo are kept.
  dm->Tensei();
  EXPECT_EQ(dm->GetFloor(), 1);
  EXPECT_EQ(dm->GetTensei(), 3);
  EXPECT_EQ(dm->GetDefaultGold(), BigInteger(1));
  EXPECT_EQ(dm->GetGold(), BigInteger(12345));
  EXPECT_EQ(dm->GetDia(), 8);
  EXPECT_EQ(dm->GetCombo(), 30);
  EXPECT_EQ(MainValue("TENSEI"), "int:3");
  // The order matters: characters and skills are reset before the score is posted, and the post
  // carries the new count, 2 + 1 = 3.
  EXPECT_EQ(calls, (std::vector<std::string>{"charactors", "skills", "post 3"}));
}

TEST_F(DataManagerTest, ASecondManagerRemovesItself) {
  DataManager* first = Load();
  // Ref turns false once its object is gone, where a plain pointer would dangle.
  Ref<DataManager> second(StartData());
  Ref<DataBaseManager> second_db(StartDb());
  // Removal takes effect at the end of the frame, so the checks have to wait for it.
  World::EndOfFrame();
  EXPECT_FALSE(second);
  EXPECT_FALSE(second_db);
  EXPECT_EQ(DataManager::Instance(), first);
  EXPECT_EQ(DataBaseManager::Instance(), db);
}
