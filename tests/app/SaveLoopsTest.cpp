// The save under abuse, on the real game binary: damaged copies of a floor-18 save started one by one
// (no crash, no hang, the original always kept, never a silent fresh start), kill -9 at random moments of
// autoplay and tensei (never a corrupt save, never a reward lost), and two copies on one data folder.
// CI runs a few dozen of each; scripts/save-loops.sh runs the full counts (HK_DAMAGED_SAVES, HK_KILL_RUNS,
// HK_LOOP_FIRST pick the share of one process).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
// An unset or empty variable gives the fallback. Text that is not a number becomes 0 through atoi,
// and a count of 0 makes a loop test run no copies at all.
int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// A file that cannot be opened reads as an empty string, not as an error, so a UI dump that was
// never written shows up later as a message the player did not get.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Replaces the whole file. The stream closes on return, so the bytes are handed over before a game
// process is started on them.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// SQL straight on a file; the first column of the first row as text ("" when none or on error).
std::string Sql(const std::string& path, const std::string& sql, bool* ok = nullptr) {
  // Opened without the create flag, so a missing save gives "" and ok = false and no empty
  // database appears in its place. Only the first statement in the text is run.
  sqlite3* db = nullptr;
  std::string value;
  bool good = false;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    // A lock held by another connection is waited out for up to two seconds before the statement
    // fails as busy.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
      const int rc = sqlite3_step(st);
      // A statement that ends without a row is a success too. A select on an empty table therefore
      // gives "" with ok = true, and only ok tells that apart from an unreadable file. A NULL in
      // the first column also stays "".
      good = rc == SQLITE_ROW || rc == SQLITE_DONE;
      if (rc == SQLITE_ROW)
        if (auto* t = sqlite3_column_text(st, 0)) value = reinterpret_cast<const char*>(t);
    }
    // Finalizing a null statement does nothing, so this also serves a failed prepare. It has to
    // come before the close, which refuses while a statement is open. The close runs after a
    // failed open as well, since SQLite may still have handed out a handle.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  if (ok) *ok = good;
  return value;
}

// How one process ended. The status is the exit code, or -1 when a signal ended it. A planned kill
// and a hang both set signaled; only a hang sets timed_out. The output holds stdout and stderr
// together.
struct GameRun {
  bool signaled = false, timed_out = false;
  int status = -1;
  std::string output;
};

// Starts the game with `args`; SIGKILL after `kill_after` seconds (a kill) or after `limit` (a hang).
// The output goes to `out_path`.
GameRun Game(const std::string& out_path, const std::vector<std::string>& args, double limit, double kill_after = -1) {
  GameRun r;
  const pid_t pid = fork();
  // The child sends both output streams to the log and then becomes the game. The argv pointers
  // lead into the child's own copy of args, which lasts until execv replaces the process.
  if (pid == 0) {
    const int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv{const_cast<char*>(HK_GAME_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(HK_GAME_BINARY, argv.data());
    // Reached only when execv failed. _exit leaves without running the test program's exit
    // handlers in the child, and 127 reaches the parent as an ordinary failing status.
    _exit(127);
  }
  const auto start = std::chrono::steady_clock::now();
  int st = 0;
  while (true) {
    // Polled without blocking, about every 20 ms, so a kill lands up to roughly that much later
    // than asked. A game that ends before its kill time leaves here with its own exit code.
    const pid_t done = waitpid(pid, &st, WNOHANG);
    if (done == pid) break;
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Tested before the limit, so a planned kill is not reported as a hang. The default of -1
    // turns it off.
    if (kill_after >= 0 && t >= kill_after) {
      kill(pid, SIGKILL);
      // The blocking wait returns once the process is really gone, so callers can open its save
      // without racing a game that is still writing.
      waitpid(pid, &st, 0);
      break;
    }
    if (t >= limit) {
      r.timed_out = true;
      kill(pid, SIGKILL);
      waitpid(pid, &st, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  r.signaled = WIFSIGNALED(st);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.output = ReadBytes(out_path);
  return r;
}

// Gives each test its own temporary root. Every run gets a subfolder with the save in "data" and
// the log beside it, so the log does not mix with the files the game keeps.
class SaveLoopsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "hk_loops_XXXXXX";
    // mkdtemp fills in the X characters in place, so the string holds the real path only after
    // this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(root_);
    else std::fprintf(stderr, "kept %s for a look\n", root_.c_str());
  }
  // A save the game wrote itself, then raised by hand to `floor` with a roster, skills and counters.
  std::string MakeBase(const std::string& name, int floor, const std::string& login_date) {
    const std::string dir = root_ + "/" + name + "/data";
    fs::create_directories(dir);
    // Five frames are enough for the game to create its own tables, so the schema is not repeated
    // here. The SQL below then only changes rows, and its inserts depend on the column order of
    // those tables.
    const GameRun r = Game(dir + "/../run.log", {"--headless", "--frames", "5", "--data-dir", dir}, 120);
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string db = dir + "/clicker.db";
    const std::string f = std::to_string(floor);
    Sql(db, "update Main set FLOOR = " + f + ", BEST_FLOOR = " + f +
                ", COIN = '123456789012', DIA = 30, TOTAL_DIA = 300, TOTAL_ENEMY = 400, PLAYTIME = 5000, TUTORIAL = 99, "
                "LOGINCOUNT = 4, LOGINDATE = " + login_date);
    for (int no : {1, 2, 5, 9}) Sql(db, "insert into Charactor values (" + std::to_string(no) + ", 50, 1, 1, 0, 0)");
    Sql(db, "update Skill set LEVEL = 20 where NO = 0");
    Sql(db, "insert into Enemy values ('スライム', 3, 0, 0)");
    return db;
  }
  std::string root_;
};

// One way of damaging a save, described for the log.
std::string Damage(const std::string& path, std::mt19937& rng) {
  // The generator decides every choice below, so the same seed repeats the same damage on the same
  // base. The text returned goes into the failure label.
  std::string bytes = ReadBytes(path);
  // Gives 0 to n - 1, so n must be at least 1. The numbers passed below have to match the array
  // lengths; a new entry is not drawn until its number is raised too.
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  switch (pick(5)) {
    case 0: {
      const int flips = 1 + pick(16);
      // A xor with 1 to 255 changes the byte every time, where 0 would leave it alone. Two flips
      // may still hit the same byte.
      for (int i = 0; i < flips; ++i) bytes[static_cast<std::size_t>(pick(static_cast<int>(bytes.size())))] ^= static_cast<char>(1 + pick(255));
      WriteBytes(path, bytes);
      return std::to_string(flips) + " byte flips";
    }
    case 1: {
      // Keeps 0 to size - 1 bytes, so the file always gets shorter and may end up empty.
      const int keep = pick(static_cast<int>(bytes.size()));
      WriteBytes(path, bytes.substr(0, static_cast<std::size_t>(keep)));
      return "cut to " + std::to_string(keep) + " bytes";
    }
    case 2: {
      const char* tables[] = {"Main", "Charactor", "Skill", "Ability", "Enemy"};
      const std::string t = tables[pick(5)];
      Sql(path, "drop table " + t);
      return "table " + t + " dropped";
    }
    case 3: {
      // The file stays a sound database here; the values are what is wrong: the ends of the 32-bit
      // range, 3000000000 just beyond it, text or NULL where a number belongs, missing rows and
      // doubled rows.
      const char* columns[] = {"FLOOR", "BEST_FLOOR", "TENSEI", "DIA", "TOTAL_DIA", "TOTAL_ENEMY", "PLAYTIME",
                               "LOGINCOUNT", "ENEMYNO", "TUTORIAL", "SE", "SUB1"};
      const char* values[] = {"2147483647", "-2147483648", "-1", "0", "3000000000", "10000000", "'abc'", "NULL", "1.5"};
      // In SQLite's printf the precision of %c repeats the character, so these two are numbers of
      // 200000 and 40000 digits.
      const char* texts[] = {"'abc'", "'-5'", "''", "printf('%.*c', 200000, '7')", "printf('%.*c', 40000, '9')", "NULL"};
      const char* rows[] = {"update Charactor set LEVEL = 2147483647", "update Skill set LEVEL = 2147483647",
                            "update Charactor set LEVEL = 0", "delete from Skill", "insert into Main select * from Main",
                            "delete from Main", "insert into Charactor select * from Charactor",
                            "update Charactor set NO = 111", "update Skill set LEVEL = -1"};
      std::string sql;
      switch (pick(3)) {
        case 0: sql = std::string("update Main set ") + columns[pick(12)] + " = " + values[pick(9)]; break;
        case 1: sql = std::string("update Main set ") + (pick(2) ? "COIN" : "ENEMYHP") + " = " + texts[pick(6)]; break;
        default: sql = rows[pick(9)]; break;
      }
      // The result is not looked at. A statement SQLite turns down leaves the save as it was, and
      // the game then simply has to play it.
      Sql(path, sql);
      return sql.substr(0, 80);
    }
    default: {
      // A column name in another letter case, as a one-byte flip of a letter would leave it.
      const char* columns[] = {"SUB1", "FLOOR", "COIN", "LEVEL", "COUNT", "NAME"};
      const char* tables[] = {"Main", "Main", "Main", "Skill", "Charactor", "Enemy"};
      const int i = pick(6);
      std::string name = columns[i];
      // Lowers the last letter, so FLOOR becomes FLOOr. SUB1 ends in a digit, which has no lower
      // case, so the next line lowers the letter before it and gives SUb1.
      name.back() = static_cast<char>(std::tolower(static_cast<unsigned char>(name.back())));
      if (name.back() >= '0' && name.back() <= '9') name[name.size() - 2] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[name.size() - 2])));
      // SQLite matches column names without regard to case, so queries by name still work, while
      // code that compares the stored names exactly sees a different one.
      Sql(path, std::string("alter table ") + tables[i] + " rename column " + columns[i] + " to " + name);
      return std::string(tables[i]) + "." + columns[i] + " renamed " + name;
    }
  }
}
}  // namespace

// Each copy is damaged, started once and sorted into one outcome: hang, crash, refused, set aside
// or played. The last three each have their own proof that the player's data was kept and that the
// player was told.
TEST_F(SaveLoopsTest, DamagedSavesNeverCrashHangLoseTheOriginalOrStartFreshSilently) {
  const int first = EnvInt("HK_LOOP_FIRST", 0), count = EnvInt("HK_DAMAGED_SAVES", 40);
  const double limit = EnvInt("HK_HANG_SECONDS", 60);
  const std::string base = MakeBase("base", 18, "99991231");
  const std::string base_bytes = ReadBytes(base);
  int crashes = 0, hangs = 0, lost = 0, silent = 0, refused = 0, aside = 0, played = 0;
  for (int i = first; i < first + count; ++i) {
    // The seed depends only on the copy's number, so a failure can be repeated alone:
    // HK_LOOP_FIRST=37 with HK_DAMAGED_SAVES=1 runs just copy 37.
    std::mt19937 rng(static_cast<std::uint32_t>(20261224 + i));
    const std::string dir = root_ + "/d" + std::to_string(i) + "/data";
    fs::create_directories(dir);
    const std::string db = dir + "/clicker.db";
    WriteBytes(db, base_bytes);
    const std::string what = Damage(db, rng);
    // Taken after the damage, since the SQL kinds rewrite the file. These bytes, not the base, are
    // what the game must preserve.
    const std::string damaged = ReadBytes(db);
    bool readable = false;
    const std::string damaged_floor = Sql(db, "select FLOOR from Main", &readable);
    WriteBytes(db, damaged);  // the read above must not count as the game's doing
    const std::string ui = root_ + "/d" + std::to_string(i) + "/ui.json";
    const GameRun r = Game(dir + "/../run.log", {"--headless", "--seconds", "1.5", "--dump-ui", ui, "--data-dir", dir}, limit);
    const std::string label = "copy " + std::to_string(i) + " (" + what + ")";
    // The undefined-behaviour sanitizer can print its report and let the program go on to exit
    // with 0, so the output is searched as well as the status.
    const bool sanitizer = r.output.find("AddressSanitizer") != std::string::npos ||
                           r.output.find("runtime error:") != std::string::npos;
    // Has to come before the crash check: a hang is ended with SIGKILL, which also sets signaled
    // and would be counted as a crash.
    if (r.timed_out) {
      ++hangs;
      ADD_FAILURE() << label << ": hang";
      continue;
    }
    // A refusal passes through here too, so a game that declines a save must still show its
    // message and exit with 0.
    if (r.signaled || r.status != 0 || sanitizer) {
      ++crashes;
      ADD_FAILURE() << label << ": ended with status " << r.status << (r.signaled ? " (signal)" : "") << "\n"
                    << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
      continue;
    }
    const std::string shown = ReadBytes(ui);
    std::vector<std::string> asides;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("clicker.db.broken-", 0) == 0 &&
          e.path().filename().string().find("-journal") == std::string::npos)
        asides.push_back(e.path().string());
    // The log line marks a refusal. Then the save must be unchanged byte for byte, and the UI dump
    // must contain the notice.
    if (r.output.find("the game cannot start") != std::string::npos) {
      ++refused;
      if (ReadBytes(db) != damaged) {
        ++lost;
        ADD_FAILURE() << label << ": refused, but the file was changed";
      }
      if (shown.find("セーブデータを開けませんでした") == std::string::npos) {
        ++silent;
        ADD_FAILURE() << label << ": refused without telling the player";
      }
    } else if (!asides.empty()) {
      ++aside;
      if (ReadBytes(asides.front()) != damaged) {
        ++lost;
        ADD_FAILURE() << label << ": the copy set aside is not the original";
      }
      if (shown.find("新しいゲームを始めます") == std::string::npos) {
        ++silent;
        ADD_FAILURE() << label << ": a fresh game started without telling the player";
      }
    } else {
      ++played;
      // Taken as the player's save: it must be that save, not a fresh one.
      const std::string floor = Sql(db, "select FLOOR from Main");
      // A save that could not be read before the run cannot rightly be played, so that counts as a
      // fresh start. A deleted Main row is readable but gives floor "", and a game that starts on
      // any floor then differs from it. The match is exact, so the floor must not move during this
      // short run.
      if (!readable || floor != damaged_floor) {
        ++silent;
        ADD_FAILURE() << label << ": played on floor " << floor << " from a save on floor " << damaged_floor;
      }
    }
    // HasFailure covers the whole test, so after the first failure the folders of later copies
    // stay as well.
    if (!HasFailure()) fs::remove_all(root_ + "/d" + std::to_string(i));
  }
  // Crashes, hangs, refused, set aside and played add up to the number of copies. Originals lost
  // and silent starts are counted on top, and one copy can be in both.
  std::printf("damaged saves %d..%d: %d crashes, %d hangs, %d originals lost, %d silent fresh starts "
              "(%d refused as they stand, %d set aside with a notice, %d loaded and played)\n",
              first, first + count - 1, crashes, hangs, lost, silent, refused, aside, played);
}

TEST_F(SaveLoopsTest, KillsDuringAutoplayAndTenseiLeaveAWholeSaveAndEveryReward) {
  const int first = EnvInt("HK_LOOP_FIRST", 0), count = EnvInt("HK_KILL_RUNS", 20);
  // The old login date makes the login reward due at the start, so a kill can fall around that
  // write as well as around the tensei.
  const std::string base = MakeBase("base", 600, "20200101");
  const std::string base_bytes = ReadBytes(base);
  constexpr int TENSEI_DIA = 45;  // from floor 600
  constexpr int LOGIN_DIA = 20;   // the fifth day
  int corrupt = 0, lost = 0, old_run = 0, new_run = 0, login_paid = 0;
  // The kills fall anywhere in the time one whole run takes here: start, login, play, tensei, new run.
  const auto start = std::chrono::steady_clock::now();
  {
    const std::string dir = root_ + "/calibrate/data";
    fs::create_directories(dir);
    WriteBytes(dir + "/clicker.db", base_bytes);
    // One run left to finish, which proves that a tensei happens within these nine seconds.
    // Without it the kills could all miss the moment they are meant for.
    const GameRun r = Game(dir + "/../run.log", {"--headless", "--seconds", "9", "--autoplay-tensei", "600", "--data-dir", dir}, 300);
    ASSERT_NE(r.output.find("autoplay: tensei 1 taken"), std::string::npos) << r.output;
  }
  const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int i = first; i < first + count; ++i) {
    std::mt19937 rng(static_cast<std::uint32_t>(777 + i));
    // The moment is a seeded share of the time measured above, so run 5 is killed at the same
    // relative point on a fast or a slow machine, not at the same second.
    const double at = std::uniform_real_distribution<double>(0.05, whole)(rng);
    const std::string dir = root_ + "/k" + std::to_string(i) + "/data";
    fs::create_directories(dir);
    const std::string db = dir + "/clicker.db";
    WriteBytes(db, base_bytes);
    const GameRun r = Game(dir + "/../run.log",
                           {"--headless", "--seconds", "9", "--autoplay-tensei", "600", "--seed", std::to_string(i),
                            "--data-dir", dir},
                           300, at);
    const std::string label = "kill " + std::to_string(i) + " at " + std::to_string(at) + " s";
    bool ok = false;
    // The first opening after the kill. SQLite undoes a transaction cut off halfway at this point,
    // so the checks see the state the next start of the game would find.
    const std::string check = Sql(db, "PRAGMA integrity_check", &ok);
    const std::string mains = Sql(db, "select count(*) from Main");
    if (!ok || check != "ok" || mains != "1") {
      ++corrupt;
      ADD_FAILURE() << label << ": the save is not whole (" << check << ", " << mains << " Main rows)";
      continue;
    }
    const int tensei = std::atoi(Sql(db, "select TENSEI from Main").c_str());
    const int floor = std::atoi(Sql(db, "select FLOOR from Main").c_str());
    const int total_dia = std::atoi(Sql(db, "select TOTAL_DIA from Main").c_str());
    const int login_count = std::atoi(Sql(db, "select LOGINCOUNT from Main").c_str());
    const std::string login_date = Sql(db, "select LOGINDATE from Main");
    const int level = std::atoi(Sql(db, "select max(LEVEL) from Charactor where NO = 1").c_str());
    // Holds one fault per run; a later check overwrites an earlier one.
    std::string fault;
    // The changed date is the sign that the login day was saved. The count must then be 5, and
    // without it both the count and the dia must still be the base's 4 and 300.
    const bool paid = login_date != "20200101";
    if (paid) {
      ++login_paid;
      if (login_count != 5) fault = "the login day was counted without its count";
    } else if (login_count != 4 || total_dia != 300) {
      fault = "the login day was half counted";
    }
    // 320 with the login day paid, 300 without.
    const int expected_dia = 300 + (paid ? LOGIN_DIA : 0);
    // Before the tensei nothing may be reset and the dia must match exactly. After it the floor
    // must be below 600 and the dia at least 320 + 45 = 365, or 345 if the login day is unpaid;
    // more is accepted. An enemy COUNT sum still at the base's 3 means the card did not arrive.
    if (tensei == 0) {
      ++old_run;
      if (floor < 600 || level < 50) fault = "the run was reset without a tensei";
      else if (total_dia != expected_dia) fault = "dia changed without their reason";
    } else {
      ++new_run;
      if (tensei != 1 || floor >= 600) fault = "tensei counted but the run kept";
      else if (total_dia < expected_dia + TENSEI_DIA) fault = "the tensei reward was lost (" + std::to_string(total_dia) + " dia in all)";
      else if (Sql(db, "select sum(COUNT) from Enemy") == "3") fault = "the tensei card was lost";
    }
    if (!fault.empty()) {
      ++lost;
      ADD_FAILURE() << label << ": " << fault;
      continue;
    }
    fs::remove_all(root_ + "/k" + std::to_string(i));
  }
  std::printf("kill -9 runs %d..%d: %d corrupt saves, %d with a reward lost (%d left the old run, %d the new run "
              "with its reward; login day paid in %d)\n",
              first, first + count - 1, corrupt, lost, old_run, new_run, login_paid);
}

TEST_F(SaveLoopsTest, ASecondCopyOnTheSameFolderIsRefusedAndTheFirstPlaysOn) {
  const std::string dir = root_ + "/two/data";
  fs::create_directories(dir);
  // The first plays until it is killed, well after the second has tried.
  std::thread first([&] { Game(root_ + "/first.log", {"--headless", "--seconds", "100000", "--autoplay", "--data-dir", dir}, 120, 6); });
  // The first copy is killed at six seconds, so three leaves it time to start and still be running
  // when the second tries.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  // The trailing slash spells the same folder differently, so the refusal must not depend on the
  // path text being equal.
  const GameRun second = Game(root_ + "/second.log", {"--headless", "--seconds", "1", "--data-dir", dir + "/"}, 60);
  // Returns only once the first game is dead and reaped, so the database checks below do not
  // compete with it. A thread that is still joinable when destroyed would also end the test
  // program.
  first.join();
  EXPECT_EQ(second.status, 3);
  EXPECT_NE(second.output.find("another copy of the game is already running on the data folder"), std::string::npos)
      << second.output;
  EXPECT_EQ(Sql(dir + "/clicker.db", "PRAGMA integrity_check"), "ok");
  EXPECT_NE(Sql(dir + "/clicker.db", "select PLAYTIME from Main"), "0");  // the first one's play was saved

  // A folder that cannot hold a save is named, and no session starts.
  const GameRun bad = Game(root_ + "/bad.log", {"--headless", "--seconds", "1", "--data-dir", "/proc/no-such-folder"}, 60);
  // A different status from the 3 of a folder in use, so the two refusals can be told apart.
  // Nobody can create folders under /proc, not even root, so this holds whatever user runs the
  // test.
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find("the data folder /proc/no-such-folder cannot be written"), std::string::npos) << bad.output;
}
