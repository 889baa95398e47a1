// The real game binary, run as a player or CI would: headless screenshots, the window under Xvfb, bad
// flags, and a save that survives a restart. Every run gets a throwaway data folder.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {
struct Outcome {
  int status = -1;
  std::string output;
};

// Runs a shell command line, capturing standard output and error.
Outcome Shell(const std::string& cmd) {
  Outcome r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) r.output += buf;
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "hk_run_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir_);
    else std::fprintf(stderr, "kept %s for a look\n", dir_.c_str());
  }
  Outcome Game(const std::string& flags, const std::string& prefix = "", const std::string& audio = "SDL_AUDIODRIVER=dummy") {
    return Shell(prefix + "env " + audio + " " + std::string(HK_GAME_BINARY) + " --data-dir " + dir_ + "/data " + flags);
  }
  // Reads one Main column straight from the save file.
  std::string MainValue(const std::string& column) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2((dir_ + "/data/clicker.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, ("SELECT " + column + " FROM Main").c_str(), -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        if (auto* t = sqlite3_column_text(st, 0)) value = reinterpret_cast<const char*>(t);
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
  }
  std::string dir_;
};

// Distinct colours on a coarse grid: a blank or single-colour frame has one or two.
int DistinctColours(const std::string& png) {
  SDL_Surface* s = IMG_Load(png.c_str());
  if (!s) return 0;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  std::set<Uint32> colours;
  for (int y = 0; y < rgba->h; y += 16)
    for (int x = 0; x < rgba->w; x += 16)
      colours.insert(static_cast<Uint32*>(rgba->pixels)[y * (rgba->pitch / 4) + x]);
  SDL_FreeSurface(rgba);
  return static_cast<int>(colours.size());
}

std::string FindText(const nlohmann::json& dump, const std::string& path_suffix) {
  for (const auto& o : dump["objects"]) {
    const std::string p = o.value("path", "");
    if (p.size() >= path_suffix.size() && p.compare(p.size() - path_suffix.size(), path_suffix.size(), path_suffix) == 0)
      return o.value("text", "");
  }
  return "<missing " + path_suffix + ">";
}
}  // namespace

TEST_F(GameRunTest, HeadlessRunWritesAScreenshotOfThePlayScreen) {
  const std::string png = dir_ + "/play.png";
  const std::string ui = dir_ + "/ui.json";
  Outcome r = Game("--headless --seconds 5 --screenshot " + png + " --dump-ui " + ui);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_GT(DistinctColours(png), 40) << "the frame looks blank: " << png;
  std::ifstream in(ui);
  const auto dump = nlohmann::json::parse(in);
  EXPECT_EQ(FindText(dump, "Header/RealDps"), "実DPS：0");
  EXPECT_EQ(FindText(dump, "Header/Gold"), "0");
  EXPECT_EQ(FindText(dump, "Header/Floor/Text"), "1");
  EXPECT_EQ(r.output.find("[E]"), std::string::npos) << r.output;
}

TEST_F(GameRunTest, GoldShowsInTheLongFormAndTheSaveSurvivesRestarts) {
  // First start makes the save; give it a large gold amount as a long session past the guide would.
  ASSERT_EQ(Game("--headless --frames 2").status, 0);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ + "/data/clicker.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE Main SET COIN = '1234567890123456', TUTORIAL = 39", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // A session of play: the bot climbs floors and earns gold and dia is saved on the way out.
  Outcome played = Game("--headless --seconds 40 --autoplay --seed 3");
  ASSERT_EQ(played.status, 0) << played.output;
  const std::string floor = MainValue("FLOOR"), coin = MainValue("COIN"), dia = MainValue("DIA");
  EXPECT_GT(std::stoi(floor), 1);
  EXPECT_GT(coin.size(), 12u);
  // The next start shows exactly what was saved, and changes nothing by starting.
  const std::string ui = dir_ + "/ui.json";
  ASSERT_EQ(Game("--headless --seconds 2 --dump-ui " + ui).status, 0);
  std::ifstream in(ui);
  const auto dump = nlohmann::json::parse(in);
  EXPECT_EQ(FindText(dump, "Header/Floor/Text"), floor);
  EXPECT_EQ(FindText(dump, "Header/Dia"), dia);
  EXPECT_NE(FindText(dump, "Header/Gold").find("兆"), std::string::npos) << FindText(dump, "Header/Gold");
  EXPECT_EQ(MainValue("FLOOR"), floor);
  EXPECT_EQ(MainValue("COIN"), coin);
  EXPECT_EQ(MainValue("DIA"), dia);
}

TEST_F(GameRunTest, AMissingPackagedSaveIsShownNotPlayedOver) {
  std::filesystem::create_directories(dir_ + "/empty");
  const std::string ui = dir_ + "/ui.json";
  Outcome r = Game("--headless --seconds 3 --dump-ui " + ui, "env HAKONIWA_CONTENT_DIR=" + dir_ + "/empty ");
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(ui);
  const auto dump = nlohmann::json::parse(in);
  std::string shown = FindText(dump, "TitleCanvas/Loading");
  EXPECT_EQ(shown.rfind("セーブデータを開けませんでした", 0), 0u);
  // The player reads Japanese only (the English detail is in the log): no letters outside the markup.
  for (const char* tag : {"<size=32>", "</size>"})
    if (auto at = shown.find(tag); at != std::string::npos) shown.erase(at, std::string(tag).size());
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](unsigned char ch) { return std::isalpha(ch); }), 0) << shown;
  EXPECT_NE(r.output.find("the game cannot start: "), std::string::npos);
  EXPECT_EQ(FindText(dump, "Header/Gold"), "<missing Header/Gold>");  // the play screen never came up
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/data/clicker.db"));
}

TEST_F(GameRunTest, BadFlagsAreRefusedWithOneLine) {
  for (const char* flags : {"--frames abc", "--window 12", "--nonsense", "--headless --scene play"}) {
    Outcome r = Game(flags);
    EXPECT_EQ(r.status, 2) << flags << ": " << r.output;
    EXPECT_NE(r.output.find("hakoniwa-tap: "), std::string::npos) << r.output;
  }
}

TEST_F(GameRunTest, RealWindowDrawsAndSoundsUnderXvfb) {
  if (Shell("command -v xvfb-run").status != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string png = dir_ + "/window.png";
  // SDL's disk driver writes the real mixer's output to a file: the title voice and the play music.
  const std::string raw = dir_ + "/mix.raw";
  Outcome r = Game("--frames 300 --window 360x640 --screenshot " + png, "xvfb-run -a -s '-screen 0 800x1200x24' ",
                   "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_GT(DistinctColours(png), 40) << png;
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  double sum = 0;
  const std::size_t n = bytes.size() / 2;
  for (std::size_t i = 0; i < n; ++i) {
    const int16_t v = static_cast<int16_t>(static_cast<unsigned char>(bytes[2 * i]) | (bytes[2 * i + 1] << 8));
    sum += static_cast<double>(v) * v;
  }
  ASSERT_GT(n, 44100u) << "less than half a second of sound was mixed";
  EXPECT_GT(std::sqrt(sum / n), 100.0) << "the mix is silent: " << raw;
}
