// The status screen's changes in the real game binary: a player opens a character, rolls and locks its
// abilities, buys a copy and flips the three switches; a second later the process is killed with
// SIGKILL (no exit path runs), and the save on disk holds every change, which the next start shows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
const std::string ROW_ICON = "PlayScreen/UICanvas/CharaPanel/View/Content/Chara/Frame/Icon";
const std::string WINDOW = "PlayScreen/FRCanvas/Status/Window/";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class StatusSaveRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "hk_status_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir_);
    else std::fprintf(stderr, "kept %s for a look\n", dir_.c_str());
  }
  std::string Command(const std::string& flags) const {
    return "env SDL_AUDIODRIVER=dummy " + std::string(HK_GAME_BINARY) + " --headless --data-dir " + dir_ + "/data " + flags;
  }
  // Runs the game to its end; its output goes to `log`.
  int Run(const std::string& flags, const std::string& log) const {
    const int st = std::system((Command(flags) + " > " + dir_ + "/" + log + " 2>&1").c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  // Starts the game in the background; its output goes to `log`.
  pid_t Spawn(const std::string& flags, const std::string& log) const {
    const std::string cmd = "exec " + Command(flags) + " > " + dir_ + "/" + log + " 2>&1";
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  bool WaitForLine(const std::string& log, const std::string& line, int seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (ReadFile(dir_ + "/" + log).find(line) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void Sql(const std::string& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ + "/data/clicker.db").c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
  }
  // Every row of a query, columns joined by "|". Opened for writing, as the game's next start would, so
  // that a write the kill cut short is rolled back first.
  std::vector<std::string> Rows(const std::string& sql) const {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open((dir_ + "/data/clicker.db").c_str(), &db) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db);
      sqlite3_close(db);
      return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    else {
      while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
          if (c) row += "|";
          const unsigned char* t = sqlite3_column_text(st, c);
          row += t ? reinterpret_cast<const char*>(t) : "";
        }
        out.push_back(row);
      }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }
  static std::string Press(const std::string& path, double at) { return " --press " + path + "@" + std::to_string(at); }

  std::string dir_;
};
}  // namespace

TEST_F(StatusSaveRunTest, ChangesSurviveAKillASecondLater) {
  // A first start makes the save (and the player answers the advert consent dialog, which otherwise
  // stands over the screen); then two characters and 500 dia are written into it, by a player past the
  // guide who has had today's greeting.
  ASSERT_EQ(Run("--seconds 2" + Press("AdConsent/Window/No", 1.5), "first.log"), 0) << ReadFile(dir_ + "/first.log");
  ASSERT_NO_FATAL_FAILURE(Sql("INSERT INTO Charactor (NO, LEVEL, COUNT) VALUES (3, 120, 3), (7, 45, 1);"
                              "UPDATE Main SET DIA = 500, TUTORIAL = 39, LOGINDATE = 99991231;"));
  const int total_before = std::stoi(Rows("SELECT TOTAL_DIA FROM Main").at(0));

  const std::string presses = Press("PlayScreen/UICanvas/Footer/TabChara", 3) + Press(ROW_ICON, 3.5) +
                              Press(WINDOW + "Ability1/ButtonGet", 4.5) + Press(WINDOW + "Ability1/Lock", 5) +
                              Press(WINDOW + "Ability2/ButtonGet", 5.5) + Press(WINDOW + "ButtonCount", 6) +
                              Press(WINDOW + "Visible", 6.5) + Press(WINDOW + "Favorite", 7) + Press(WINDOW + "Target", 7.5);
  const pid_t game = Spawn("--seconds 100000 --seed 7" + presses, "play.log");
  ASSERT_GT(game, 0);
  const bool reached = WaitForLine("play.log", "press " + WINDOW + "Target", 120);
  if (reached) std::this_thread::sleep_for(std::chrono::seconds(1));
  kill(game, SIGKILL);
  int st = 0;
  waitpid(game, &st, 0);
  const std::string log = ReadFile(dir_ + "/play.log");
  ASSERT_TRUE(reached) << log;
  ASSERT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL) << "the game ended before it was killed\n" << log;
  EXPECT_EQ(log.find("[E]"), std::string::npos) << log;

  // Slot 1 rolled and locked, slot 2 rolled; 5 + 10 dia for the rolls and 10 for the copy.
  const auto abilities = Rows("SELECT NO, RARE > 0, SUB1 FROM Ability WHERE CHARANO = 3 ORDER BY NO");
  EXPECT_EQ(abilities, (std::vector<std::string>{"1|1|1", "2|1|0"}));
  EXPECT_EQ(Rows("SELECT COUNT, VISIBLE, SUB1, SUB2 FROM Charactor WHERE NO = 3"), std::vector<std::string>{"4|0|1|1"});
  // The units fight on meanwhile and may pick up dia stones, which the total counts.
  const auto dia = Rows("SELECT DIA, TOTAL_DIA FROM Main").at(0);
  const int left = std::stoi(dia.substr(0, dia.find('|'))), total = std::stoi(dia.substr(dia.find('|') + 1));
  EXPECT_EQ(500 + (total - total_before) - left, 25) << dia;
  EXPECT_EQ(Rows("SELECT COUNT, VISIBLE, SUB1, SUB2 FROM Charactor WHERE NO = 7"), std::vector<std::string>{"1|1|0|0"});

  // The next start shows it all on the character's status screen.
  const std::string dump = dir_ + "/ui.json";
  ASSERT_EQ(Run("--seconds 5 --dump-ui " + dump + Press("PlayScreen/UICanvas/Footer/TabChara", 3) + Press(ROW_ICON, 3.5),
                "again.log"), 0) << ReadFile(dir_ + "/again.log");
  const nlohmann::json ui = nlohmann::json::parse(ReadFile(dump));
  auto text = [&](const std::string& path) -> std::string {
    for (const auto& o : ui["objects"])
      if (o["path"] == path) return o.value("text", "");
    return "<not shown>";
  };
  EXPECT_EQ(text(WINDOW + "No"), "No.3");
  EXPECT_EQ(text(WINDOW + "Count"), "+3%");
  EXPECT_EQ(text(WINDOW + "Favorite/Box/Check"), "");          // shown
  EXPECT_EQ(text(WINDOW + "Visible/Box/Check"), "<not shown>");
  EXPECT_EQ(text(WINDOW + "Target/Box/Check"), "<not shown>");
  EXPECT_NE(text(WINDOW + "Ability1/Name"), "");
  EXPECT_NE(text(WINDOW + "Ability2/Name"), "");
  EXPECT_EQ(text(WINDOW + "Ability3/Name"), "");
  // The dia shown is the dia kept (a stone picked up since would be in both).
  const int shown = std::stoi(text("PlayScreen/UICanvas/Header/Dia"));
  EXPECT_GE(shown, left);
  EXPECT_EQ(std::to_string(shown), Rows("SELECT DIA FROM Main").at(0));
}
