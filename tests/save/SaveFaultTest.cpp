// Faults of the disk while playing (locked, full, gone) and values in the save that the game could never
// have written: play goes on, nothing is lost, and a save that cannot be played on is refused untouched.
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "SaveFixture.h"

namespace {
// Breaks the save on purpose and checks what the managers make of it. The disk tests play, start a
// fault, play on in memory, mend the fault and play again, expecting the file to catch up. The
// load tests damage the file with Raw, restart the managers and expect a refusal that leaves it
// alone; Bytes reads the whole file in binary for that comparison. The restore test feeds altered
// dumps to RestoreTakeOver and compares all rows. LockHolder and FileSizeLimit keep their fault up
// until released or destroyed.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes are not tried again at once after a failure, so a Play made sooner could still be held in
// memory.
void WaitPastRetry() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }

// Holds the file's write lock from another connection until released.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    // EXCLUSIVE takes the lock immediately; a plain BEGIN would wait for the first statement and
    // block nobody.
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~LockHolder() { Release(); }
  // May be called twice, first by the mend and then by the destructor: the null handle marks the
  // lock as already given up.
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Lets this process write no file past `bytes` (the disk seems full) while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error that the
    // save code can handle.
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim = old_;
    // Only the soft limit is lowered. The hard limit stays, so Release can raise the soft one
    // again without privileges.
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() { Release(); }
  void Release() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  // The limits in force before, which Release puts back; doing so twice does no harm.
  rlimit old_{};
};
// The faults of the disk a save meets: each starts on the file at `path` and returns its mend.
struct Fault {
  const char* name;
  std::function<std::function<void()>(const std::string& path)> start;
  const char* notice;
};
std::vector<Fault> DiskFaults() {
  return {
      {"locked",
       [](const std::string& path) {
         auto lock = std::make_shared<LockHolder>(path);
         return std::function<void()>([lock] { lock->Release(); });
       },
       "ほかのアプリが使用中"},
      {"full",
       [](const std::string&) {
         auto limit = std::make_shared<FileSizeLimit>(512);
         return std::function<void()>([limit] { limit->Release(); });
       },
       "セーブできません"},
      {"vanished",
       [](const std::string& path) {
         std::filesystem::remove(path);
         return std::function<void()>([] {});
       },
       "セーブファイルが見つかりません"},
  };
}
}  // namespace

class SaveFaultTest : public SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    db = StartDb();
    dm = StartData();
    ASSERT_TRUE(dm->IsLoaded());
  }
  // One kill's and one periodic save's worth of writes.
  void Play(int floor, const std::string& gold) {
    // Floor and gold change only in memory here; the database calls that follow carry them to the
    // file.
    dm->floor = floor;
    dm->gold = BigInteger(gold);
    db->SetCreateEnemy(true, BigInteger(7));
    db->SetSet();
  }
  DataBaseManager* db = nullptr;
  // Tests that call Fresh use the manager StartData returns afterwards instead of this one.
  DataManager* dm = nullptr;
};

TEST_F(SaveFaultTest, AFailedWriteKeepsThePlayInMemoryAndSavesItOnceTheDiskIsBack) {
  int floor = 10;
  for (const Fault& f : DiskFaults()) {
    SCOPED_TRACE(f.name);
    Play(++floor, "1000");
    EXPECT_EQ(db->GetSaveNotice(), "");
    auto mend = f.start(WorkingPath());
    // Nothing reaches the caller; the game reads back what it played.
    EXPECT_NO_THROW(Play(++floor, "123456789"));
    EXPECT_NO_THROW(db->AddChara(floor));
    EXPECT_EQ(db->GetInt("FLOOR"), floor);
    EXPECT_NE(db->GetSaveNotice().find(f.notice), std::string::npos) << db->GetSaveNotice();
    mend();
    WaitPastRetry();
    Play(++floor, "987654321");
    EXPECT_EQ(db->GetSaveNotice(), "");
    EXPECT_EQ(MainValue("FLOOR"), "int:" + std::to_string(floor));
    EXPECT_EQ(MainValue("COIN"), "text:987654321");
    EXPECT_EQ(Raw("select count(*) from Charactor where NO = " + std::to_string(floor - 1)),
              (std::vector<std::string>{"int:1"}));
    EXPECT_EQ(Raw("PRAGMA integrity_check"), (std::vector<std::string>{"text:ok"}));
  }
  // Each kind of fault is logged once, not at every write.
  EXPECT_EQ(std::count_if(log_.begin(), log_.end(), [](const std::string& l) { return l.find("could not be written") != l.npos; }), 3);
}

// A write that did not reach the file is never taken for stored: written again with the same value once
// the disk is back, it lands.
TEST_F(SaveFaultTest, AWriteThatFailedIsWrittenAgainWithTheSameValue) {
  int tutorial = 10;
  for (const Fault& f : DiskFaults()) {
    SCOPED_TRACE(f.name);
    db->SetData("TUTORIAL", ++tutorial);
    auto mend = f.start(WorkingPath());
    db->SetData("TUTORIAL", ++tutorial);
    EXPECT_TRUE(db->GetSqlDB()->IsBehind());
    mend();
    WaitPastRetry();
    db->SetData("TUTORIAL", tutorial);
    EXPECT_FALSE(db->GetSqlDB()->IsBehind());
    EXPECT_EQ(MainValue("TUTORIAL"), "int:" + std::to_string(tutorial));
  }
}

TEST_F(SaveFaultTest, TheExitSaveWaitsNoLongerThanOneTry) {
  LockHolder lock(WorkingPath());
  Play(5, "55");
  // The lock is still held, so the call has to come back with false instead of hanging on it.
  EXPECT_FALSE(db->FlushSave());
  lock.Release();
  EXPECT_TRUE(db->FlushSave());  // forced: no wait between tries
  EXPECT_EQ(MainValue("COIN"), "text:55");
}

// Values no play can produce refuse the save as it stands: nothing loaded, nothing written back.
TEST_F(SaveFaultTest, ValuesTheGameCannotProduceRefuseTheSaveUntouched) {
  struct Case {
    const char* sql;
    // A part of the load error, which must name the table or column and the value at fault.
    const char* why;
  };
  // 3000000000 does not fit a 32-bit int and is reported like text, whereas 10000000 fits but lies
  // outside the floors allowed.
  for (const Case& c : {
           Case{"update Main set FLOOR = 0", "Main.FLOOR is 0"},
           Case{"update Main set FLOOR = -5", "Main.FLOOR is -5"},
           Case{"update Main set FLOOR = 10000000", "Main.FLOOR is 10000000"},
           Case{"update Main set FLOOR = 3000000000", "Main.FLOOR holds no whole number"},
           Case{"update Main set FLOOR = 'abc'", "Main.FLOOR holds no whole number"},
           Case{"update Main set TOTAL_ENEMY = -1", "Main.TOTAL_ENEMY is -1"},
           Case{"update Main set COIN = 'abc'", "Main.COIN \"abc\" is not a whole number"},
           Case{"update Main set COIN = '-12'", "Main.COIN \"-12\" is not"},
           Case{"update Main set ENEMYHP = '-'", "Main.ENEMYHP \"-\" is not"},
           Case{"update Main set ENEMYHP = '--5'", "Main.ENEMYHP \"--5\" is not"},
           Case{"update Main set COIN = printf('%.*c', 20001, '9')", "Main.COIN has 20001 digits"},
           Case{"insert into Main select * from Main", "the Main table holds 2 rows"},
           Case{"delete from Skill", "the Skill table holds 0 rows"},
           Case{"update Skill set LEVEL = 2147483647 where NO = 3", "skill 3 LEVEL is 2147483647"},
           Case{"insert into Charactor values (4, 10000, 1, 1, 0, 0)", "character 4 LEVEL is 10000"},
           Case{"insert into Charactor values (111, 1, 1, 1, 0, 0)", "a character's NO is 111"},
           Case{"drop table Charactor", "no such table: Charactor"},
           Case{"alter table Main drop column SE", "no such column: SE"},
       }) {
    SCOPED_TRACE(c.sql);
    Fresh();
    // Each case starts from a new file; otherwise the damage of the case before would be reported
    // instead.
    std::filesystem::remove(WorkingPath());
    StartDb();
    Raw(c.sql);
    // Taken after the damage and before the restart, so any write made while loading shows up as a
    // difference.
    const std::string before = Bytes(WorkingPath());
    Fresh();
    log_.clear();
    StartDb();
    DataManager* loaded = StartData();
    EXPECT_FALSE(loaded->IsLoaded());
    EXPECT_NE(loaded->GetLoadError().find(c.why), std::string::npos) << loaded->GetLoadError();
    EXPECT_EQ(Bytes(WorkingPath()), before);
  }
}

// Struck down, an enemy is below 0 until its fall ends; a save at that moment (the periodic one, or the
// one on quitting) keeps it as 0, and a save an earlier build wrote with it below 0 still loads.
TEST_F(SaveFaultTest, AnEnemyInItsFallIsSavedAsNoneLeftAndOldSavesOfItLoad) {
  struct FallingEnemy : IRunRules {
    int CardPercent() override { return 0; }
    bool SkillInEffect(int) override { return false; }
    BigInteger SkillAtk(int) override { return BigInteger(0); }
    std::optional<BigInteger> EnemyHp() override { return BigInteger("-44444614716"); }
    void ResetCharactors() override {}
    void ResetSkills() override {}
  } falling;
  // The services hold a plain pointer to this local object, so Reset has to run before the test
  // returns. The checks in between are EXPECTs, which do not leave early.
  Services::Get().rules = &falling;
  db->SetSet();
  EXPECT_EQ(MainValue("ENEMYHP"), "text:0");
  db->SetCreateEnemy(false);
  EXPECT_EQ(MainValue("ENEMYHP"), "text:0");
  Services::Reset();

  // A single minus before digits is accepted for ENEMYHP, unlike "-" or "--5" above. Floor 20
  // proves that the row was really read.
  Raw("update Main set ENEMYHP = '-44444614716', FLOOR = 20");
  Fresh();
  StartDb();
  DataManager* loaded = StartData();
  ASSERT_TRUE(loaded->IsLoaded()) << loaded->GetLoadError();
  EXPECT_EQ(loaded->GetFloor(), 20);
}

TEST_F(SaveFaultTest, ColumnNamesMatchInAnyLetterCase) {
  Fresh();
  Raw("alter table Main rename column SUB1 to SUb1");
  // 1 turns the boss effect off, while a fresh save has it on, so a column missed because of its
  // letter case cannot pass unnoticed.
  Raw("update Main set SUb1 = 1");
  StartDb();
  DataManager* loaded = StartData();
  ASSERT_TRUE(loaded->IsLoaded()) << loaded->GetLoadError();
  EXPECT_EQ(loaded->GetEffectBoss(), 0);
}

TEST_F(SaveFaultTest, CountersStopAtTheirLargestValue) {
  dm->total_enemy = INT_MAX - 1;
  dm->dia = INT_MAX - 5;
  dm->total_dia = INT_MAX - 5;
  // INT_MAX - 1 + 5 would overflow, which is undefined for a signed int; the sum has to be capped
  // before it is formed.
  dm->AddEnemy(5);
  dm->AddDia(10);
  EXPECT_EQ(dm->GetTotalEnemy(), INT_MAX);
  EXPECT_EQ(dm->GetDia(), INT_MAX);
  EXPECT_EQ(dm->GetTotalDia(), INT_MAX);
  dm->floor = DataBaseManager::MAX_FLOOR;
  dm->AddFloor(1);
  EXPECT_EQ(dm->GetFloor(), DataBaseManager::MAX_FLOOR);
}

TEST_F(SaveFaultTest, ARestoreThatWouldNotLoadChangesNothing) {
  db->AddChara(3);
  std::vector<std::string> dump;
  db->GetTakeOverSQL(dump);
  auto join = [](const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  };
  // The dump with Main's first value (FLOOR) replaced.
  auto with_floor = [&](const std::string& floor) {
    auto lines = dump;
    // Keeps everything from the first quote and comma on, which closes the first value:
    // ("1","1",... becomes ("77","1",... for floor 77.
    for (auto& l : lines)
      if (l.rfind("INSERT INTO MAIN values (\"", 0) == 0) l = "INSERT INTO MAIN values (\"" + floor + l.substr(l.find("\","));
    return join(lines);
  };
  auto without_skills = [&] {
    std::vector<std::string> lines;
    for (auto& l : dump)
      if (l.rfind("INSERT INTO SKILL", 0) != 0) lines.push_back(l);
    return join(lines);
  };
  auto with_charas = [&](int n) {
    auto lines = dump;
    // Numbers run from 1 to 110 and wrap, so i = 110 gives 1 again. No number is out of range, and
    // the refusal cannot come from that check.
    for (int i = 0; i < n; ++i) lines.push_back("INSERT INTO CHARACTOR values (\"" + std::to_string(i % 110 + 1) + "\",\"1\",\"1\",\"1\",\"0\",\"0\")");
    return join(lines);
  };
  struct Case {
    const char* name;
    std::string text;
  };
  for (const Case& c : {Case{"floor abc", with_floor("abc")}, Case{"floor -5", with_floor("-5")},
                        Case{"floor 2^40", with_floor("1099511627776")}, Case{"no skills", without_skills()},
                        Case{"111 characters", with_charas(111)},
                        Case{"a 100 KB line", join(dump) + "INSERT INTO ENEMY values (\"" + std::string(100000, 'x') + "\",\"1\",\"0\",\"0\")"}}) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, so a change is pinned to the dump that caused it.
    const auto before = AllRows(WorkingPath());
    EXPECT_FALSE(db->RestoreTakeOver(c.text));
    EXPECT_EQ(AllRows(WorkingPath()), before);
  }
  // The same edit with a valid floor goes through, which shows that the refusals came from the
  // values and not from rewriting the line.
  EXPECT_TRUE(db->RestoreTakeOver(with_floor("77")));
  EXPECT_EQ(MainValue("FLOOR"), "int:77");
}
