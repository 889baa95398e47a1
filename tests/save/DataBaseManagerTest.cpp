// The save manager's statements, its repair step, name normalization and the take-over dump with its
// guarded restore.
#include "SaveFixture.h"
#include "tests/TestServices.h"

namespace {
// Puts a newline between the lines and none after the last, so an empty list gives an empty text.
// RestoreTakeOver takes its dump in this joined form, while ExecuteQuery takes one line.
std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? "\n" : "") + lines[i];
  return s;
}
}  // namespace

// Starts each test with the save manager running on the fixture's save. The player state is not
// started here, so a test that needs gold, floors or play time calls StartData itself.
class DataBaseManagerTest : public SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    db = StartDb();
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a save that
    // did not open.
    ASSERT_TRUE(db->IsReady());
  }
  // Fills every table with rows whose values test the dump: quotes, commas, Japanese, big digits.
  void Fill() {
    // Reuses the player state if the test has already started one, since SetName and the two ID
    // setters below need a running DataManager.
    DataManager* dm = DataManager::Current() ? DataManager::Current() : StartData();
    dm->SetName("ta\"ro,'\"\" 太郎");
    dm->SetNcmbId("id-1,2");
    dm->SetMasterID("MASTER\"ID");
    // Both numbers are beyond a signed 64-bit integer, so they survive a dump and restore only if
    // they are carried as digits in text.
    db->SetData("COIN", BigInteger("987654321098765432109876543210"));
    db->SetData("ENEMYHP", BigInteger("12345678901234567890"));
    db->SetDia(77, 120);
    db->SetData("LASTTIME", std::string("2024/05/06 07:08:09"));
    for (int no : {3, 1, 110}) db->AddChara(no);
    db->SetChara(3, 25);
    db->SetCharaCount(3, 2);
    db->SetCharaFavorite(110, 1);
    db->SetCharaTarget(1, 0);
    db->AddAbility(3, 0, 2, 4, 150, 1);
    db->AddAbility(3, 1, 5, 1, 20, 0);
    db->AddEnemy("ｽﾗｲﾑ", 3);
    db->AddEnemy("ろ〜みら", 2);
    db->AddEnemy("\"quoted\", enemy", 1);
    db->SetSkill(2, 14);
    db->SetData("SE", 3);
  }
  DataBaseManager* db = nullptr;
};

TEST_F(DataBaseManagerTest, MainFieldsAreReadAndWrittenWithTheirTypes) {
  // SQLite compares column names without regard to case, so the lower-case name must land in the
  // COIN column that is read back below in capitals.
  db->SetData("coin", BigInteger("123456789012345678901234567890"));
  db->SetData("FLOOR", BigInteger(42));
  db->SetData("NAME", std::string("O'Brien \"x\" 名前"));
  db->SetData("LASTTIME", std::string("2001/02/03 04:05:06"));
  EXPECT_EQ(MainValue("COIN"), "text:123456789012345678901234567890");
  EXPECT_EQ(MainValue("FLOOR"), "int:42");  // quoted digits land as an integer
  EXPECT_EQ(db->GetInt("floor"), 42);
  EXPECT_EQ(db->GetString("NAME"), "O'Brien \"x\" 名前");
  EXPECT_EQ(db->GetString("LASTTIME"), "2001/02/03 04:05:06");

  // A field name that is not a column of Main fails as an unknown column and changes nothing.
  for (const char* field : {"FLOOR = 0, NAME", "FLOOR = 7 --", "x", "Main"}) {
    // Pasted into a statement as plain text, the first two would form valid SQL and overwrite
    // FLOOR. Writing and reading must both throw instead, and the 42 stored above must still be
    // there after the loop.
    SCOPED_TRACE(field);
    EXPECT_THROW(db->SetData(field, 1), SqliteException);
    EXPECT_THROW(db->GetInt(field), SqliteException);
  }
  EXPECT_EQ(MainValue("FLOOR"), "int:42");
  EXPECT_THROW(db->GetInt("NAME"), SqliteException);  // a text is no integer
}

TEST_F(DataBaseManagerTest, SetDiaWritesTheTotalOnlyWhenAboveZero) {
  struct Case {
    int dia, total;
    const char* want_dia;
    const char* want_total;
  };
  for (const Case& c : {Case{5, 0, "int:5", "int:99"}, Case{5, 12, "int:5", "int:12"}, Case{-3, -1, "int:-3", "int:99"}}) {
    // Every case starts from the same row. A TOTAL_DIA of 99 afterwards means the column was left
    // alone, as for totals 0 and -1, while DIA is written even when it is negative.
    Raw("update Main set DIA = 50, TOTAL_DIA = 99");
    db->SetDia(c.dia, c.total);
    EXPECT_EQ(MainValue("DIA"), c.want_dia);
    EXPECT_EQ(MainValue("TOTAL_DIA"), c.want_total);
  }
}

// Two independent conditions give the four shapes. A floor above the best one also writes
// BEST_FLOOR, and a crush also counts one more enemy: floor 12 against a best of 10 stores 12, and
// a crush turns 40 into 41.
TEST_F(DataBaseManagerTest, SetCreateEnemyWritesOneOfFourShapes) {
  DataManager* dm = StartData();
  TestRules rules;
  rules.Use().enemy_hp = [] { return BigInteger("5000000000000000000000"); };
  struct Case {
    int floor;
    bool crush;
    const char* best;   // BEST_FLOOR after
    const char* total;  // TOTAL_ENEMY after
  };
  // best floor starts at 10, the sentinels are BEST_FLOOR 8 and TOTAL_ENEMY 99 in the file.
  for (const Case& c : {Case{5, false, "int:8", "int:99"}, Case{12, false, "int:12", "int:99"},
                        Case{5, true, "int:8", "int:41"}, Case{12, true, "int:12", "int:41"}}) {
    SCOPED_TRACE(std::to_string(c.floor) + (c.crush ? " crush" : ""));
    // The values in the file differ from those in memory (best floor 8 against 10, enemies 99
    // against 40), so an unchanged 8 or 99 proves that the column was not written, not that memory
    // was copied over it.
    Raw("update Main set FLOOR = 7, BEST_FLOOR = 8, ENEMYHP = 'x', TOTAL_ENEMY = 99");
    dm->floor = c.floor;
    dm->best_floor = 10;
    dm->total_enemy = 40;
    db->SetCreateEnemy(c.crush);
    EXPECT_EQ(MainValue("FLOOR"), "int:" + std::to_string(c.floor));
    EXPECT_EQ(MainValue("ENEMYHP"), "text:5000000000000000000000");
    EXPECT_EQ(MainValue("BEST_FLOOR"), c.best);
    EXPECT_EQ(MainValue("TOTAL_ENEMY"), c.total);
    // The call updates the player state along with the file, so the next enemy is compared with
    // the new best floor and counted from the new total.
    EXPECT_EQ(dm->best_floor, std::max(10, c.floor));
    EXPECT_EQ(dm->total_enemy, c.crush ? 41 : 40);
  }
  // Without an enemy manager the stored hit points stay.
  rules.enemy_hp = nullptr;
  db->SetCreateEnemy(false);
  EXPECT_EQ(MainValue("ENEMYHP"), "text:5000000000000000000000");
}

TEST_F(DataBaseManagerTest, SetSetSavesPeriodicallyUntilATakeOverRestore) {
  DataManager* dm = StartData();
  TestRules rules;
  rules.Use().enemy_hp = [] { return BigInteger(777); };
  const auto now = DataBaseManager::Clock::now();
  // Pins the clock so that LASTTIME can be compared exactly; with the real clock, the second could
  // change between the save and the check.
  db->get_now = [now] { return now; };
  dm->gold = BigInteger("31415926535897932384626");
  dm->play_time = 321;
  db->SetSet();
  EXPECT_EQ(MainValue("COIN"), "text:31415926535897932384626");
  EXPECT_EQ(MainValue("ENEMYHP"), "text:777");
  EXPECT_EQ(MainValue("PLAYTIME"), "int:321");
  EXPECT_EQ(MainValue("LASTTIME"), "text:" + DataBaseManager::DateTimeText(now));

  // From here on SetSet leaves the file alone. Otherwise the old values still in memory would
  // overwrite the rows a restore has just brought in; the gold of 1 and play time of 999 stand for
  // such values.
  db->SetTakeOver();
  dm->gold = 1;
  dm->play_time = 999;
  db->SetSet();
  EXPECT_EQ(MainValue("COIN"), "text:31415926535897932384626");
  EXPECT_EQ(MainValue("PLAYTIME"), "int:321");
}

// A value the file holds already is not written again; a value that differs from it is, however it
// came to differ (changed back, or changed in the file by a batch or from outside the game).
TEST_F(DataBaseManagerTest, WritesOfWhatTheFileHoldsWriteNothing) {
  DataManager* dm = StartData();
  TestRules rules;
  BigInteger hp = 777;
  rules.Use().enemy_hp = [&] { return hp; };
  const auto now = DataBaseManager::Clock::now();
  db->get_now = [now] { return now; };
  dm->gold = 100;
  dm->play_time = 50;
  struct Case {
    const char* name;
    std::function<void()> play;
    std::uint32_t writes;  // transactions that reach the file
    std::vector<std::pair<const char*, std::string>> after;
  };
  // Calling tutorial(3) only builds the write, and the second pair of parentheses runs it. The
  // value is captured by copy because the parameter is gone by the time the returned function
  // runs.
  auto tutorial = [&](int v) { return [&, v] { db->SetData("TUTORIAL", v); }; };
  const Case cases[] = {
      {"the same value twice",
       [&] {
         tutorial(3)();
         tutorial(3)();
       },
       1,
       {{"TUTORIAL", "int:3"}}},
      {"changed and changed back",
       [&] {
         // Three writes: the last 3 equals the first one but not the 4 now in the file, so the
         // comparison has to be with the latest value, not with any earlier one.
         tutorial(3)();
         tutorial(4)();
         tutorial(3)();
       },
       3,
       {{"TUTORIAL", "int:3"}}},
      {"the periodic save with nothing new",
       [&] {
         // The reset in the loop below put COIN back to 0, so the first save has gold 100 to
         // write. The second finds the same values, LASTTIME included because the clock is pinned,
         // and adds no transaction.
         db->SetSet();
         db->SetSet();
       },
       1,
       {{"COIN", "text:100"}, {"PLAYTIME", "int:50"}}},
      {"the periodic save with new gold only",
       [&] {
         // One write each for gold 100 over the reset 0, for gold 250 and for hit points 700. The
         // new hp stays set after this case.
         db->SetSet();
         dm->gold = 250;
         db->SetSet();
         hp = 700;
         db->SetSet();
       },
       3,
       {{"COIN", "text:250"}, {"ENEMYHP", "text:700"}, {"PLAYTIME", "int:50"},
        {"LASTTIME", "text:" + DataBaseManager::DateTimeText(now)}}},
      {"a new enemy on the same floor",
       [&] {
         // Memory is not reset between cases, so the 700 expected below comes from the previous
         // one. The first call writes the new floor, the second has nothing new, and the crush
         // writes again because it raises the enemy count.
         dm->floor = 9;
         db->SetCreateEnemy(false);
         db->SetCreateEnemy(false);
         db->SetCreateEnemy(true);
       },
       2,
       {{"FLOOR", "int:9"}, {"ENEMYHP", "text:700"}}},
      {"changed by a batch in between",
       [&] {
         tutorial(3)();
         {
           // The inner braces end the batch before the last write. That write must see the 5 the
           // batch left and put 3 back, although 3 was also the last value written outside a
           // batch.
           DataBaseManager::Batch batch(db);
           tutorial(5)();
         }
         tutorial(3)();
       },
       3,
       {{"TUTORIAL", "int:3"}}},
      {"changed by a batch before a write of another value",
       [&] {
         tutorial(3)();
         {
           DataBaseManager::Batch batch(db);
           tutorial(5)();
         }
         // Writing another column after the batch must not make the earlier 3 count as current for
         // TUTORIAL again, so the final 3 is the fourth transaction.
         db->SetData("SE", 2);
         tutorial(3)();
       },
       4,
       {{"TUTORIAL", "int:3"}, {"SE", "int:2"}}},
      {"changed from outside the game in between",
       [&] {
         tutorial(3)();
         Raw("update Main set TUTORIAL = 0");
         // The reset does not touch SE, which still holds 2 from the case before, so a different
         // number is needed for this to be a write. The four are the first 3, the outside update,
         // this one and the last 3.
         db->SetData("SE", 4);
         tutorial(3)();
       },
       4,
       {{"TUTORIAL", "int:3"}, {"SE", "int:4"}}},
      {"dia and its total",
       [&] {
         // The first call writes and its repeat does not. A total of 0 is never stored, so the
         // third call has only the unchanged 5 to offer. The fourth changes DIA to 4, which makes
         // two writes.
         db->SetDia(5, 20);
         db->SetDia(5, 20);
         db->SetDia(5, 0);
         db->SetDia(4, 20);
       },
       2,
       {{"DIA", "int:4"}, {"TOTAL_DIA", "int:20"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Raw("update Main set TUTORIAL = 1, DIA = 0, TOTAL_DIA = 0, COIN = '0'");
    // Read after the reset, whose own transaction would otherwise be counted. The difference is
    // unsigned, so it stays right even if the counter wraps.
    const std::uint32_t before = ChangeCounter();
    c.play();
    EXPECT_EQ(ChangeCounter() - before, c.writes);
    for (const auto& [column, value] : c.after) EXPECT_EQ(MainValue(column), value) << column;
  }
}

TEST_F(DataBaseManagerTest, DateTimeTextIsLocalTimeWithSlashesAndColons) {
  std::tm tm{};
  tm.tm_year = 2024 - 1900, tm.tm_mon = 0, tm.tm_mday = 2, tm.tm_hour = 3, tm.tm_min = 4, tm.tm_sec = 5;
  // Lets mktime work out whether daylight saving time applies on that date, so the round trip
  // through local time gives the same hour in any time zone.
  tm.tm_isdst = -1;
  EXPECT_EQ(DataBaseManager::DateTimeText(DataBaseManager::Clock::from_time_t(std::mktime(&tm))),
            "2024/01/02 03:04:05");
}

TEST_F(DataBaseManagerTest, CharactersAbilitiesAndSkills) {
  for (int no : {7, 2, 5}) db->AddChara(no);
  db->SetChara(7, 30);
  db->SetCharaCount(7, 4);
  db->SetCharaVisible(2, 0);
  db->SetCharaFavorite(5, 1);
  db->SetCharaTarget(7, 1);
  // The flag is stored inverted in sub2: target 0 becomes 1 and target 1 becomes 0. A newly added
  // row holds 0 there and is therefore a target.
  db->SetCharaTarget(2, 0);
  // Rows come back ordered by number, not by insertion: 7, 2, 5 are read as 2, 5, 7.
  auto list = db->GetCharaList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].no, 2);
  EXPECT_EQ(list[0].visible, 0);
  EXPECT_EQ(list[0].sub2, 1);  // not a target
  EXPECT_EQ(list[1].sub1, 1);
  EXPECT_EQ(list[2].level, 30);
  EXPECT_EQ(list[2].count, 4);
  EXPECT_EQ(list[2].sub2, 0);  // a target

  // Several levels are set in one call. Character 2 is not in the list and keeps level 1, and the
  // empty list further down must be accepted and change nothing.
  db->SetCharaLevels({{7, 9999}, {5, 12}});
  EXPECT_EQ(Raw("select NO, LEVEL from Charactor order by NO"),
            (std::vector<std::string>{"int:2|int:1", "int:5|int:12", "int:7|int:9999"}));
  db->SetCharaLevels({});

  db->AddAbility(7, 1, 3, 2, 50, 0);
  db->AddAbility(7, 0, 1, 5, 300, 1);
  db->AddAbility(2, 0, 4, 1, 10, 0);
  // The arguments are character, ability number, kind, rarity, value and lock. The first two pick
  // the row to overwrite, so ability 0 of the same character keeps its 300.
  db->SetAbility(7, 1, 6, 3, 80, 1);
  auto abilities = db->GetAbilityList(7);
  ASSERT_EQ(abilities.size(), 2u);
  EXPECT_EQ(abilities[0].no, 0);
  EXPECT_EQ(abilities[0].value, 300);
  EXPECT_EQ(abilities[1].kind, 6);
  EXPECT_EQ(abilities[1].rare, 3);
  EXPECT_EQ(abilities[1].value, 80);
  EXPECT_EQ(abilities[1].lock, 1);

  db->SetSkill(3, 17);
  db->SetCoolTime(3, DataBaseManager::Clock::from_time_t(0) + std::chrono::hours(24 * 365));
  EXPECT_EQ(db->GetSkill(3), 17);
  EXPECT_EQ(db->GetSkill(0), 1);
  EXPECT_EQ(db->GetCoolTime(3), DataBaseManager::DateTimeText(DataBaseManager::Clock::from_time_t(0) +
                                                              std::chrono::hours(24 * 365)));
  EXPECT_EQ(db->GetCoolTime(4), "2000/01/01 00:00:00");
  // The text form keeps what it is given, quotes included, and leaves the other skills alone.
  db->SetCoolTimeText(5, "0001/01/01 00:00:00");
  EXPECT_EQ(db->GetCoolTime(5), "0001/01/01 00:00:00");
  db->SetCoolTimeText(5, "2025/04/01 09:01:30'; --");
  EXPECT_EQ(db->GetCoolTime(5), "2025/04/01 09:01:30'; --");
  EXPECT_EQ(db->GetCoolTime(4), "2000/01/01 00:00:00");
  // Skill numbers run from 0 to 7. Reading one without a row throws, so a wrong number cannot pass
  // for a skill at some default level.
  EXPECT_THROW(db->GetSkill(8), SqliteException);
}

TEST_F(DataBaseManagerTest, NormalizeNameUsesFormKcThenFullwidthTilde) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The order of the two steps matters. Form KC leaves WAVE DASH alone and the second step then
  // makes it FULLWIDTH TILDE; the other way round, it would end as "~". So normalizing twice
  // differs from normalizing once: the first result, put in again, gives the fourth. Bytes that
  // are not valid UTF-8 come back unchanged.
  for (const Case& c : {Case{"ろ〜みら", "ろ～みら"},         // WAVE DASH -> FULLWIDTH TILDE
                        Case{"ｽﾗｲﾑ", "スライム"},             // half-width katakana
                        Case{"ｶﾞｲｺﾂ", "ガイコツ"},             // with a voiced mark
                        Case{"ろ～みら", "ろ~みら"},          // form KC folds FULLWIDTH TILDE to "~"
                        Case{"ＡＢＣ１", "ABC1"}, Case{"", ""}, Case{"\xff\xfe", "\xff\xfe"}}) {
    EXPECT_EQ(DataBaseManager::NormalizeName(c.in), c.out) << c.in;
  }
  db->AddEnemy("ｽﾗｲﾑ", 1);
  // Normalizes the name as AddEnemy does, so both reach the same row, and sets the count to 5
  // rather than adding to it.
  db->UpdateEnemy("ｽﾗｲﾑ", 5);
  EXPECT_EQ(Raw("select NAME, COUNT from Enemy"), (std::vector<std::string>{"text:スライム|int:5"}));
  auto enemies = db->GetEnemyList();
  ASSERT_EQ(enemies.size(), 1u);
  EXPECT_EQ(enemies[0].name, "スライム");
  EXPECT_EQ(enemies[0].count, 5);
}

TEST_F(DataBaseManagerTest, FixLomiraNameMergesEverySpellingIntoTheGamesKey) {
  struct Case {
    std::vector<std::string> rows;
    std::vector<std::string> want;
  };
  // The game looks the boss up under its normalized name, which form KC gives with an ASCII tilde.
  const std::string wave = "ろ〜みら", full = "ろ～みら", key = DataBaseManager::NormalizeName(full);
  ASSERT_EQ(key, "ろ~みら");
  // Counts of merged spellings are added, so no defeat is lost: 3 and 4 give 7, 5 and 1 give 6. A
  // row already under the key stays as it is.
  for (const Case& c : {Case{{wave + "|3", full + "|4"}, {"text:" + key + "|int:7"}},
                        Case{{wave + "|3"}, {"text:" + key + "|int:3"}},
                        Case{{full + "|4"}, {"text:" + key + "|int:4"}},
                        Case{{key + "|5", wave + "|1"}, {"text:" + key + "|int:6"}},
                        Case{{key + "|5"}, {"text:" + key + "|int:5"}}}) {
    Raw("delete from Enemy");
    Raw("insert into Enemy values('スライム', 2, 0, 0)");
    for (auto& r : c.rows) {
      auto bar = r.find('|');
      // Inserted directly, because AddEnemy would normalize the name and the old spelling would
      // never reach the table.
      Raw("insert into Enemy values('" + r.substr(0, bar) + "', " + r.substr(bar + 1) + ", 0, 0)");
    }
    db->FixLomiraName();
    auto want = c.want;
    want.insert(want.begin(), "text:スライム|int:2");
    EXPECT_EQ(Raw("select NAME, COUNT from Enemy order by rowid"), want);
  }
  // The repair runs by itself when the game starts, and a defeat after it counts on the merged row.
  Raw("insert into Enemy values('" + wave + "', 10, 0, 0)");
  Fresh();
  db = StartDb();
  // The last case left 5 under the key, and the 10 just inserted under the old spelling make 15.
  EXPECT_EQ(Raw("select COUNT from Enemy where NAME = '" + key + "'"), (std::vector<std::string>{"int:15"}));
  db->UpdateEnemy(full, 16);
  EXPECT_EQ(Raw("select NAME, COUNT from Enemy where NAME like 'ろ%'"), (std::vector<std::string>{"text:" + key + "|int:16"}));
}

TEST_F(DataBaseManagerTest, ResetWritesAFreshSaveButKeepsLifetimeCounters) {
  Fill();
  Raw("update Main set TOTAL_ENEMY = 500, SUB1 = 1, TUTORIAL = 9, ENEMYNO = 4, FLOOR = 80, TENSEI = 3");
  // Progress, names and the diamond balance go back to their starting values, and SE returns from
  // 3 to 7. TOTAL_ENEMY, TOTAL_DIA, SUB1 and the master ID in SUB3 are carried over.
  db->Reset();
  EXPECT_EQ(Raw("select FLOOR, BEST_FLOOR, TENSEI, COIN, DIA, ENEMYHP, ENEMYNO, NAME, NCMB_ID, LASTTIME, SE, "
                "TUTORIAL, TOTAL_ENEMY, TOTAL_DIA, SUB1, SUB3 from Main"),
            (std::vector<std::string>{"int:1|int:1|int:0|text:0|int:0|text:0|int:-1|text:|text:|"
                                      "text:2000/01/01 00:00:00|int:7|int:0|int:500|int:120|int:1|text:MASTER\"ID"}));
  for (const char* t : {"Charactor", "Ability", "Enemy"})
    EXPECT_EQ(Raw(std::string("select count(*) from ") + t), (std::vector<std::string>{"int:0"})) << t;
  // Skill is not emptied like the three tables above: the level set by Fill is still there.
  EXPECT_EQ(Raw("select LEVEL from Skill where NO = 2"), (std::vector<std::string>{"int:14"}));
}

TEST_F(DataBaseManagerTest, DumpOfAnEmptyTableIsItsDeleteAlone) {
  std::vector<std::string> list;
  db->MakeTakeOver("ABILITY", list);
  EXPECT_EQ(list, (std::vector<std::string>{"DELETE FROM ABILITY"}));

  db->AddChara(3);
  Raw("update Charactor set LEVEL = 25, COUNT = 2");
  list.clear();
  db->MakeTakeOver("CHARACTOR", list);
  EXPECT_EQ(list, (std::vector<std::string>{"DELETE FROM CHARACTOR", "INSERT INTO CHARACTOR values (\"3\",\"25\",\"2\",\"1\",\"0\",\"0\")"}));

  list.clear();
  // A table outside the five of the save gives no lines at all, not even a delete.
  db->MakeTakeOver("sqlite_master", list);
  EXPECT_TRUE(list.empty());

  // Each table's part includes a delete, so a restore replaces the rows of the receiving save
  // instead of adding to them.
  db->GetTakeOverSQL(list);
  std::vector<std::string> deletes;
  for (auto& l : list)
    if (l.rfind("DELETE", 0) == 0) deletes.push_back(l);
  EXPECT_EQ(deletes, (std::vector<std::string>{"DELETE FROM ABILITY", "DELETE FROM CHARACTOR", "DELETE FROM ENEMY",
                                               "DELETE FROM MAIN", "DELETE FROM SKILL"}));
}

TEST_F(DataBaseManagerTest, DumpRestoresEveryRowOfEveryTableIntoAFreshSave) {
  Fill();
  std::vector<std::string> dump;
  db->GetTakeOverSQL(dump);
  const auto before = AllRows(WorkingPath());

  // A second device: another data folder with a fresh save.
  Fresh();
  Application::SetPersistentDataPath(root_ + "/other");
  DataBaseManager* other = StartDb();
  // Without this difference, the equality after the restore would prove nothing.
  ASSERT_NE(AllRows(other->GetSqlDB()->pathDB()), before);
  other->SetTakeOver();
  EXPECT_TRUE(other->RestoreTakeOver(Join(dump)));
  EXPECT_EQ(AllRows(other->GetSqlDB()->pathDB()), before);

  // Running the lines one by one, as the take-over dialog may, gives the same.
  Raw(other->GetSqlDB()->pathDB(), "delete from Charactor");
  for (auto& line : dump) EXPECT_TRUE(other->ExecuteQuery(line)) << line;
  EXPECT_EQ(AllRows(other->GetSqlDB()->pathDB()), before);
}

TEST_F(DataBaseManagerTest, HostileDumpChangesNothingBeyondItsValidLines) {
  Fill();
  std::vector<std::string> valid;
  db->GetTakeOverSQL(valid);
  // The doubled quote belongs to the name, so the whole text up to the next single quote is one
  // value, and the line must add a row rather than end early.
  valid.push_back("INSERT INTO ENEMY values (\"x\"\"); DROP TABLE Main; --\",\"1\",\"0\",\"0\")");
  valid.push_back("INSERT INTO CHARACTOR values (\"9\",\"1\",\"1\",\"1\",\"0\",\"0\")");
  // Each line misses the accepted form in some way. That form is a bare delete or an insert in the
  // exact capitals, for one of the five tables, with each value in double quotes, inner quotes
  // doubled, as many values as columns, and nothing before or after.
  const std::vector<std::string> hostile = {
      "DROP TABLE Main",
      "DELETE FROM MAIN; DROP TABLE Skill",
      "DELETE FROM MAIN WHERE 1",
      "DELETE FROM sqlite_master",
      "DELETE FROM Users",
      "delete from CHARACTOR",
      " DELETE FROM SKILL",
      "INSERT INTO MAIN values (\"1\"); DROP TABLE Skill",
      "INSERT INTO OTHER values (\"1\",\"2\")",
      "INSERT INTO sqlite_master values (\"table\",\"t\",\"t\",\"2\",\"create table t(a)\")",
      "INSERT INTO ENEMY values (\"a\"b\",\"1\",\"0\",\"0\")",
      "INSERT INTO ENEMY values (\"unterminated,\"1\",\"0\",\"0\")",
      "INSERT INTO ENEMY values (\"a\",1,\"0\",\"0\")",
      "INSERT INTO ENEMY values (\"a\",\"1\",\"0\",\"0\") ",
      "INSERT INTO ENEMY values ()",
      "INSERT INTO ENEMY (NAME) values (\"b\")",
      "INSERT INTO ENEMY values (\"too\",\"few\")",
      "UPDATE Main set DIA = 999999",
      "ATTACH DATABASE '/tmp/x.db' AS x",
      "",
  };
  // Expected: the valid lines alone, restored on a fresh save.
  Fresh();
  Application::SetPersistentDataPath(root_ + "/expected");
  DataBaseManager* expected_db = StartDb();
  ASSERT_TRUE(expected_db->RestoreTakeOver(Join(valid)));
  const auto expected = AllRows(expected_db->GetSqlDB()->pathDB());

  // Actual: the valid lines with hostile ones around and between them, on another player's save.
  std::vector<std::string> mixed;
  for (std::size_t i = 0; i < std::max(valid.size(), hostile.size()); ++i) {
    if (i < hostile.size()) mixed.push_back(hostile[i]);
    if (i < valid.size()) mixed.push_back(valid[i]);
  }
  Fresh();
  Application::SetPersistentDataPath(root_ + "/target");
  DataBaseManager* target = StartDb();
  // Gives this save a value of its own, which the restored Main row has to replace.
  target->SetData("DIA", 5);
  // Refused lines are skipped and do not make the restore fail; the result is true as long as the
  // valid lines leave a proper save.
  ASSERT_TRUE(target->RestoreTakeOver(Join(mixed)));
  const std::string path = target->GetSqlDB()->pathDB();
  EXPECT_EQ(AllRows(path), expected);
  // Five entries mean that no table was dropped and none was created.
  EXPECT_EQ(Raw(path, "select count(*) from sqlite_master"), (std::vector<std::string>{"int:5"}));
  EXPECT_EQ(Raw(path, "select count(*) from Enemy where NAME = 'x\"); DROP TABLE Main; --'"),
            (std::vector<std::string>{"int:1"}));

  // Line by line the same rules hold.
  for (auto& h : hostile) EXPECT_FALSE(target->ExecuteQuery(h)) << h;
  EXPECT_EQ(AllRows(path), expected);
}

TEST_F(DataBaseManagerTest, RestoreThatWouldLeaveNoMainRowChangesNothing) {
  Fill();
  const auto before = AllRows(WorkingPath());
  // The insert has too few values and is refused, which would leave Main empty after its delete.
  // The whole restore is then undone, including the delete of the characters that came first.
  EXPECT_FALSE(db->RestoreTakeOver("DELETE FROM CHARACTOR\nDELETE FROM MAIN\nINSERT INTO MAIN values (\"1\")"));
  std::vector<std::string> main_lines;
  db->MakeTakeOver("MAIN", main_lines);
  ASSERT_EQ(main_lines.size(), 2u);
  EXPECT_FALSE(db->RestoreTakeOver("DELETE FROM ENEMY\n" + main_lines[1]));  // two Main rows
  EXPECT_EQ(AllRows(WorkingPath()), before);
}
