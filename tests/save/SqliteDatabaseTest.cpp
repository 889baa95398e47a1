// The working copy's life cycle and the access layer: first-run copy, damaged files kept aside, typed
// reads, the failure messages, and a writer killed mid-write leaving a database that still opens.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "save/SqliteDatabase.h"
#include "SaveFixture.h"

namespace {
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}
std::vector<std::string> BrokenCopies(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("clicker.db.broken-", 0) == 0) out.push_back(e.path().string());
  return out;
}
}  // namespace

using WorkingCopyTest = SaveFixture;

TEST_F(WorkingCopyTest, FirstStartCopiesThePackagedCopyAndLaterStartsKeepTheirOwn) {
  ASSERT_FALSE(std::filesystem::exists(WorkingPath()));
  DataBaseManager* db = StartDb();
  ASSERT_TRUE(db->IsReady());
  EXPECT_EQ(ReadFile(WorkingPath()), ReadFile(content_dir_ + "/clicker.db"));
  db->SetData("FLOOR", 5);

  // The packaged copy changes (an update); the player's save must not.
  Raw(content_dir_ + "/clicker.db", "update Main set FLOOR = 9");
  Fresh();
  db = StartDb();
  EXPECT_EQ(db->GetInt("FLOOR"), 5);
  EXPECT_TRUE(BrokenCopies(data_dir_).empty());
  EXPECT_FALSE(std::filesystem::exists(WorkingPath() + ".tmp"));
}

TEST_F(WorkingCopyTest, MissingOrUnusablePackagedCopyLeavesTheGameNotReady) {
  struct Case {
    const char* what;
    bool remove;
    std::string bytes;
  };
  for (const Case& c : {Case{"missing", true, ""}, Case{"garbage", false, "this is not a database at all........"},
                        Case{"empty", false, ""}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    log_.clear();
    std::filesystem::remove(WorkingPath());
    const std::string packaged = content_dir_ + "/clicker.db";
    if (c.remove) std::filesystem::remove(packaged);
    else WriteFile(packaged, c.bytes);

    DataBaseManager* db = StartDb();
    EXPECT_FALSE(db->IsReady());
    EXPECT_NE(db->GetErrorText().find(packaged), std::string::npos) << db->GetErrorText();
    EXPECT_TRUE(Logged("must be placed in the packaged data folder"));
    EXPECT_FALSE(std::filesystem::exists(WorkingPath()));
    EXPECT_FALSE(std::filesystem::exists(WorkingPath() + ".tmp"));

    log_.clear();
    EXPECT_EQ(db->GetInt("FLOOR"), 0);
    EXPECT_TRUE(Logged("ERROR: Can't execute the query, verify DB origin file"));
    DataManager* dm = StartData();
    EXPECT_FALSE(dm->IsLoaded());
    EXPECT_EQ(dm->GetName(), "   ");
    BuildPackaged(packaged + ".new");
    std::filesystem::rename(packaged + ".new", packaged);
  }
}

TEST_F(WorkingCopyTest, ADamagedWorkingCopyIsKeptAsideNotOverwritten) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string sqlite_without_main;
  {
    const std::string p = root_ + "/other.db";
    sqlite3* raw = nullptr;
    sqlite3_open(p.c_str(), &raw);
    sqlite3_exec(raw, "create table Other(a); insert into Other values(1);", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    sqlite_without_main = ReadFile(p);
  }
  std::string torn = ReadFile(content_dir_ + "/clicker.db");
  torn.resize(torn.size() / 2);  // a cut-off copy: header fine, pages missing
  for (const Case& c : {Case{"text", "hello, not a save"}, Case{"empty file", ""},
                        Case{"no Main table", sqlite_without_main}, Case{"torn", torn}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    log_.clear();
    for (auto& p : BrokenCopies(data_dir_)) std::filesystem::remove(p);
    WriteFile(WorkingPath(), c.bytes);

    DataBaseManager* db = StartDb();
    ASSERT_TRUE(db->IsReady());
    auto aside = BrokenCopies(data_dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), c.bytes);
    EXPECT_TRUE(Logged("kept aside as " + aside[0]));
    EXPECT_EQ(db->GetInt("FLOOR"), 1);  // a fresh save in its place
  }
}

TEST_F(WorkingCopyTest, AccessLayerReadsValuesByStorageClassAndRaisesItsMessages) {
  StartDb();
  SqliteDatabase sql("clicker.db");
  auto t = sql.ExecuteQuery("select 42 AS I, 'あ' AS T, x'00ff' AS B, NULL AS N, -7 AS M");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Columns, (std::vector<std::string>{"I", "T", "B", "N", "M"}));
  ASSERT_EQ(t->Rows.size(), 1u);
  const DataRow& r = t->Rows[0];
  EXPECT_EQ(std::get<int>(r["I"]), 42);
  EXPECT_EQ(std::get<std::string>(r["T"]), "あ");
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(r["B"]), (std::vector<std::uint8_t>{0x00, 0xff}));
  EXPECT_TRUE(r.IsNull("N"));
  EXPECT_TRUE(r.IsNull("NOT_A_COLUMN"));
  EXPECT_EQ(r.GetInt("M"), -7);
  EXPECT_FALSE(sql.IsConnectionOpen());

  auto message = [&](auto&& fn) {
    try {
      fn();
    } catch (const SqliteException& e) {
      return std::string(e.what());
    }
    return std::string("<no failure>");
  };
  EXPECT_EQ(message([&] { sql.ExecuteQuery("selec 1"); }), "near \"selec\": syntax error");
  EXPECT_EQ(message([&] { sql.ExecuteQuery("insert into Enemy(NAME) values(NULL)"); }),
            "NOT NULL constraint failed: Enemy.NAME");
  EXPECT_FALSE(sql.IsConnectionOpen());
  EXPECT_EQ(message([&] { sql.Open(root_ + "/no/such/dir/x.db"); }),
            "Could not open database file: " + root_ + "/no/such/dir/x.db");
  sql.Open();
  EXPECT_EQ(message([&] { sql.Open(); }), "There is already an open connection");
  sql.Close();
  DataTable table;
  table.Columns = {"A", "B"};
  EXPECT_EQ(message([&] { table.AddRow({1}); }), "The number of values in the row must match the number of column");

  // After failures the next statement opens its own connection; a text of two statements runs only the first.
  sql.ExecuteQuery("update Main set FLOOR = 3; update Main set FLOOR = 4");
  EXPECT_EQ(MainValue("FLOOR"), "int:3");
  EXPECT_EQ(sql.ExecuteQuery("update Main set NAME = ?", {std::string("x'y\"z")})->Rows.size(), 0u);
  EXPECT_EQ(MainValue("NAME"), "text:x'y\"z");
}

// Inside one transaction a text run again reuses its compiled statement: each run binds its own values,
// reads see the rows written just before, and a run that fails leaves the next run of that text working.
TEST_F(WorkingCopyTest, OneTransactionRunsTheSameTextAgainWithItsOwnValues) {
  StartDb();
  SqliteDatabase sql("clicker.db");
  std::vector<int> counts;
  std::string refused;
  ASSERT_TRUE(sql.ExecuteTransaction([&](SqliteDatabase& db) {
    const std::string insert = "insert into Enemy(NAME, COUNT, SUB1, SUB2) values( ?,?,0,0 )";
    for (int i = 1; i <= 3; ++i) {
      db.Run(insert, {std::string("e") + std::to_string(i), i * 10});
      counts.push_back(db.Run("select count(*) AS N from Enemy").Rows.at(0).GetInt("N").value_or(-1));
    }
    try {
      db.Run(insert, {DbValue{}, 1});  // NAME may not be empty
    } catch (const SqliteException& e) {
      refused = e.what();
    }
    db.Run(insert, {std::string("e4"), 40});
    return true;
  }));
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(refused, "NOT NULL constraint failed: Enemy.NAME");
  EXPECT_EQ(Raw("select NAME, COUNT from Enemy order by COUNT"),
            (std::vector<std::string>{"text:e1|int:10", "text:e2|int:20", "text:e3|int:30", "text:e4|int:40"}));
  EXPECT_FALSE(sql.IsConnectionOpen());
}

// A writer killed at a random moment must leave a file that opens, passes the integrity check and is
// taken as the player's save on the next start.
TEST_F(WorkingCopyTest, KilledWriterLeavesAnIntactDatabase) {
  StartDb();
  std::mt19937 rng(12345);
  std::printf("seed 12345\n");
  int rounds_with_work = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      DataBaseManager* db = DataBaseManager::Instance();
      // Each writer starts from rows the game could hold, so its own dump restores.
      Raw("delete from Charactor");
      Raw("delete from Enemy");
      std::vector<std::string> dump;
      db->GetTakeOverSQL(dump);
      std::string joined;
      for (auto& l : dump) joined += l + "\n";
      try {
        for (int i = 0;; ++i) {
          if (i < 110) db->AddChara(i + 1);
          db->SetData("COIN", BigInteger("123456789012345678901234567890") * i);
          db->SetCharaLevels({{1, i % 9999 + 1}, {2, i % 500 + 1}});
          if (i < 500) db->AddEnemy("ｽﾗｲﾑ" + std::to_string(i), i);
          if (i % 7 == 6 && !db->RestoreTakeOver(joined)) _exit(4);
        }
      } catch (...) {
        _exit(3);  // a write failed on its own: the parent sees an exit, not the kill
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 120000)(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself: " << status;

    EXPECT_EQ(Raw("PRAGMA integrity_check"), (std::vector<std::string>{"text:ok"}));
    EXPECT_EQ(Raw("select count(*) from Main"), (std::vector<std::string>{"int:1"}));
    if (MainValue("COIN") != "text:0" || Raw("select count(*) from Charactor") != std::vector<std::string>{"int:0"}) ++rounds_with_work;
    Fresh();
    StartDb();
    EXPECT_TRUE(BrokenCopies(data_dir_).empty());
  }
  // The writers did get some work in before the kills.
  EXPECT_GT(rounds_with_work, 0);
}

// SQLite's memory moves between threads: connections made by the thread that plays and closed by
// another (their blocks come back to the player later), while a third works on its own. Every
// connection still reads back exactly what it wrote.
TEST(SqliteMemoryTest, ConnectionsClosedOnAnotherThreadLeaveEveryConnectionWhole) {
  auto fill = [](sqlite3* db, int seed) {
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE t(n INTEGER, s TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &st, nullptr), SQLITE_OK);
    for (int i = 0; i < 200; ++i) {
      const std::string text(static_cast<std::size_t>((i * 37 + seed) % 1500), static_cast<char>('a' + i % 26));
      sqlite3_bind_int(st, 1, i + seed);
      sqlite3_bind_text(st, 2, text.c_str(), -1, SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  };
  auto check = [](sqlite3* db, int seed) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT n, s FROM t ORDER BY n", -1, &st, nullptr), SQLITE_OK);
    int i = 0;
    for (; sqlite3_step(st) == SQLITE_ROW; ++i) {
      const std::string text(static_cast<std::size_t>((i * 37 + seed) % 1500), static_cast<char>('a' + i % 26));
      EXPECT_EQ(sqlite3_column_int(st, 0), i + seed);
      const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      EXPECT_EQ(std::string(s ? s : ""), text) << "row " << i;
    }
    sqlite3_finalize(st);
    EXPECT_EQ(i, 200);
  };
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int seed = 1000; !done; ++seed) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
      fill(db, seed);
      check(db, seed);
      sqlite3_close(db);
    }
  });
  for (int seed = 0; seed < 400; ++seed) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    fill(db, seed);
    check(db, seed);
    std::thread([db] { sqlite3_close(db); }).join();
  }
  done = true;
  worker.join();
}
