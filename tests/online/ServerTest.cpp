// The real hakoniwa-server on loopback, driven through the game's backend client, once on a throwaway
// SQLite store and once on a throwaway PostgreSQL database: accounts, sessions, names, the two
// leaderboards, user data and protected keys, bad input, the abuse limits, barred accounts, a restart
// on the same store, and a client whose server is down.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "OnlineHelpers.h"
#include "PgCluster.h"
#include "RawHttp.h"

namespace {
const std::string FLOOR = "Ranking_Floor";
const std::string TENSEI = "Ranking_Tensei";

std::string TempDir() {
  std::string tmpl = ::testing::TempDir() + "hk_server_XXXXXX";
  EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
  return tmpl;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class Store { SQLITE, POSTGRES };
void PrintTo(Store s, std::ostream* os) { *os << (s == Store::SQLITE ? "SQLite" : "PostgreSQL"); }
}  // namespace

class ServerTest : public ::testing::TestWithParam<Store> {
 protected:
  void SetUp() override {
    dir_ = TempDir();
    log_ = dir_ + "/server.log";
    if (GetParam() == Store::POSTGRES) {
      if (!PgCluster::Get()) GTEST_SKIP() << PgCluster::MissingReason();
      db_ = PgCluster::Get()->NewDatabase();
      ASSERT_FALSE(db_.empty());
    } else {
      db_ = dir_ + "/store.db";
    }
    ASSERT_TRUE(server_.Start(db_, Flags(), log_));
  }
  void TearDown() override {
    server_.Stop();
    std::filesystem::remove_all(dir_);
  }
  virtual std::vector<std::string> Flags() const { return {}; }

  // Every byte of the store as a thief with a copy would have it (the server stopped first).
  std::string StoreCopy() {
    if (GetParam() == Store::POSTGRES) return PgCluster::Get()->Dump(db_);
    std::string bytes;
    for (const auto& f : std::filesystem::directory_iterator(dir_))
      if (f.path().filename().string().rfind("store.db", 0) == 0) bytes += ReadAll(f.path());
    return bytes;
  }
  // SQL run on the store behind the server's back.
  int StoreSql(const std::string& sql) {
    if (GetParam() == Store::POSTGRES) return PgCluster::Get()->Sql(db_, sql);
    return std::system(("sqlite3 '" + db_ + "' \"" + sql + "\" >/dev/null 2>&1").c_str());
  }

  // A fresh client logged in to account n (made when new).
  std::unique_ptr<BackendClient> Player(int n) {
    auto c = std::make_unique<BackendClient>(server_.Url());
    auto login = LoginAs(*c, TestId(n), true);
    EXPECT_TRUE(login.ok()) << login.Status();
    return c;
  }

  std::string dir_, db_, log_;
  ServerProcess server_;
};

INSTANTIATE_TEST_SUITE_P(Stores, ServerTest, ::testing::Values(Store::SQLITE, Store::POSTGRES),
                         [](const auto& info) { return info.param == Store::SQLITE ? "Sqlite" : "Postgres"; });

TEST_P(ServerTest, LoginCreatesAnAccountOnceAndFindsItAgain) {
  BackendClient c(server_.Url());
  EXPECT_FALSE(c.IsClientLoggedIn());
  auto first = LoginAs(c, TestId(1), true);
  ASSERT_TRUE(first.ok()) << first.Status();
  EXPECT_TRUE(first.value->newly_created);
  EXPECT_FALSE(first.value->player_id.empty());
  EXPECT_TRUE(c.IsClientLoggedIn());
  EXPECT_EQ(c.GetPlayerId(), first.value->player_id);

  // The same id again, with creation asked, without it, and left unset: the same account, not new.
  for (std::optional<bool> create : {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
    auto again = LoginAs(c, TestId(1), create);
    ASSERT_TRUE(again.ok()) << again.Status();
    EXPECT_FALSE(again.value->newly_created);
    EXPECT_EQ(again.value->player_id, first.value->player_id);
  }
  // An unknown id is only made when asked; a refused login keeps the session in use.
  const std::string session = c.GetSessionToken();
  EXPECT_EQ(LoginAs(c, TestId(2), false).Status(), "404 account_not_found");
  EXPECT_EQ(LoginAs(c, TestId(2), std::nullopt).Status(), "404 account_not_found");
  EXPECT_EQ(c.GetSessionToken(), session);
  auto other = LoginAs(c, TestId(2), true);
  ASSERT_TRUE(other.ok());
  EXPECT_TRUE(other.value->newly_created);
  EXPECT_NE(other.value->player_id, first.value->player_id);
}

TEST_P(ServerTest, BadInputGetsAJsonErrorAndChangesNothing) {
  auto c = Player(1);
  ASSERT_TRUE(PostScore(*c, FLOOR, 150).ok());
  struct Case {
    const char* method;
    const char* path;
    const char* body;
    const char* status;
  };
  const std::string long_name(33, 'x');
  const std::string name_body = R"({"display_name": ")" + long_name + R"("})";
  const Case cases[] = {
      {"POST", "/v1/login", "{not json", "400 bad_json"},
      {"POST", "/v1/login", "[1, 2]", "400 bad_json"},
      {"POST", "/v1/login", R"({"custom_id": 12345678})", "400 bad_request"},
      {"POST", "/v1/login", R"({"custom_id": "short"})", "400 bad_request"},
      {"POST", "/v1/login", R"({"custom_id": "has spaces in it"})", "400 bad_request"},
      {"POST", "/v1/login", R"({"custom_id": "tester0000000001", "create_account": "yes"})", "400 bad_request"},
      {"POST", "/v1/statistics", R"({"statistics": [{"name": "Ranking_Floor", "value": "9999"}]})", "400 bad_request"},
      {"POST", "/v1/statistics", R"({"statistics": [{"name": "Ranking_Floor", "value": 99.5}]})", "400 bad_request"},
      {"POST", "/v1/statistics", R"({"statistics": [{"name": "Ranking_Floor", "value": -1}]})", "400 bad_request"},
      {"POST", "/v1/statistics", R"({"statistics": [{"name": "Ranking_Floor", "value": 3000000000}]})", "400 bad_request"},
      // One bad update refuses the whole request, the good one with it.
      {"POST", "/v1/statistics",
       R"({"statistics": [{"name": "Ranking_Floor", "value": 9999}, {"name": "Gold", "value": 1}]})",
       "404 unknown_statistic"},
      {"POST", "/v1/statistics", R"({"statistics": []})", "400 bad_request"},
      // Past what a new account can have climbed.
      {"POST", "/v1/statistics", R"({"statistics": [{"name": "Ranking_Floor", "value": 2147483647}]})",
       "422 score_out_of_reach"},
      {"POST", "/v1/statistics", R"({"statistics": [{"name": "Ranking_Tensei", "value": 5000}]})",
       "422 score_out_of_reach"},
      {"POST", "/v1/userdata", R"({"data": {"Backup": "nul\u0000inside"}})", "400 bad_request"},
      {"GET", "/v1/leaderboard?name=Ranking_Floor&max=0", "", "400 bad_request"},
      {"GET", "/v1/leaderboard?name=Ranking_Floor&max=101", "", "400 bad_request"},
      {"GET", "/v1/leaderboard?name=Ranking_Floor&start=-3", "", "400 bad_request"},
      {"GET", "/v1/leaderboard?name=Ranking_Floor&max=ten", "", "400 bad_request"},
      {"GET", "/v1/leaderboard?name=Gold", "", "404 unknown_statistic"},
      {"GET", "/v1/leaderboard", "", "400 bad_request"},
      {"POST", "/v1/player/name", R"({"display_name": "tab\there"})", "400 bad_name"},
      {"POST", "/v1/player/name", "{\"display_name\": \"abc\u202Eevil\"}", "400 bad_name"},  // turns text around
      {"POST", "/v1/player/name", "{\"display_name\": \"ab\u200Bc\"}", "400 bad_name"},      // zero-width space
      {"POST", "/v1/player/name", "{\"display_name\": \"ab\u0085c\"}", "400 bad_name"},      // C1 control
      {"POST", "/v1/player/name", name_body.c_str(), "400 name_too_long"},
      {"POST", "/v1/player/name", R"({"name": "wrong field"})", "400 bad_request"},
      {"POST", "/v1/userdata", R"({"data": {"Backup": 5}})", "400 bad_request"},
      {"POST", "/v1/userdata", R"({"data": {"": "empty key"}})", "400 bad_request"},
      {"POST", "/v1/userdata", R"({"data": "Backup"})", "400 bad_request"},
      {"POST", "/v1/userdata/protected/set", R"({"key": "short", "value": "x"})", "400 bad_request"},
      {"POST", "/v1/userdata/protected/get", R"({"key": 12345678})", "400 bad_request"},
      {"GET", "/v1/no-such-thing", "", "404 not_found"},
      {"POST", "/v1/leaderboard", "{}", "405 method_not_allowed"},
  };
  for (const Case& k : cases) {
    auto r = Raw(*c, k.method, k.path, k.body);
    EXPECT_EQ(r.Status(), k.status) << k.method << " " << k.path << " " << k.body;
    if (r.error) {
      EXPECT_FALSE(r.error->message.empty()) << k.path;
    }
  }
  // The server is still up and nothing was written.
  EXPECT_TRUE(c->IsClientLoggedIn());
  auto top = Top(*c, FLOOR, 0, 100);
  ASSERT_TRUE(top.ok());
  ASSERT_EQ(top.value->size(), 1u);
  EXPECT_EQ(top.value->front().value, 150);
  EXPECT_TRUE(ReadData(*c).value->data.empty());

  // A body past the size limit is refused as JSON too.
  auto big = WriteData(*c, {{"Backup", std::string(5 * 1024 * 1024, 'a')}});
  EXPECT_EQ(big.Status(), "413 body_too_large");
}

TEST_P(ServerTest, RequestsWithoutAValidSessionAreRefused) {
  auto c = Player(1);
  const std::string good = c->GetSessionToken();

  BackendClient anonymous(server_.Url());
  EXPECT_EQ(PostScore(anonymous, FLOOR, 100).Status(), "401 unauthorized");
  EXPECT_EQ(Top(anonymous, FLOOR, 0, 10).Status(), "401 unauthorized");

  // A forged session is refused, and the client counts as logged out afterwards.
  BackendClient forged(server_.Url());
  forged.SetSessionToken(std::string(64, 'a'));
  EXPECT_TRUE(forged.IsClientLoggedIn());
  EXPECT_EQ(ReadData(forged).Status(), "401 unauthorized");
  EXPECT_FALSE(forged.IsClientLoggedIn());

  // Logging out ends the session for everyone holding it.
  BackendClient copy(server_.Url());
  copy.SetSessionToken(good);
  EXPECT_TRUE(ReadData(copy).ok());
  EXPECT_TRUE(Raw(*c, "POST", "/v1/logout", "{}").ok());
  EXPECT_EQ(ReadData(copy).Status(), "401 unauthorized");
  EXPECT_EQ(ReadData(*c).Status(), "401 unauthorized");
}

TEST_P(ServerTest, DisplayNameIsKeptAndShownOnTheLeaderboard) {
  auto c = Player(1);
  EXPECT_EQ(ReadName(*c).value, "");
  ASSERT_TRUE(WriteName(*c, "  はこにわ太郎").ok());
  EXPECT_EQ(ReadName(*c).value, "  はこにわ太郎");
  ASSERT_TRUE(PostScore(*c, FLOOR, 110).ok());
  auto top = Top(*c, FLOOR, 0, 100);
  ASSERT_TRUE(top.ok());
  ASSERT_EQ(top.value->size(), 1u);
  EXPECT_EQ(top.value->front().display_name, "  はこにわ太郎");
  EXPECT_EQ(top.value->front().player_id, c->GetPlayerId());
  // The login answer carries the name too.
  EXPECT_EQ(LoginAs(*c, TestId(1), false).value->display_name, "  はこにわ太郎");
}

TEST_P(ServerTest, LeaderboardsOrderByValueThenByWhoGotThereFirst) {
  // Posted in this order: the second 120 comes after the first and stays behind it.
  const int floors[] = {50, 120, 120, 90, 30, 200};
  std::vector<std::unique_ptr<BackendClient>> players;
  for (int i = 0; i < 6; ++i) {
    players.push_back(Player(i + 1));
    ASSERT_TRUE(PostScore(*players.back(), FLOOR, floors[i]).ok());
  }
  // Posting the same value again keeps the place; a lower floor keeps the best.
  ASSERT_TRUE(PostScore(*players[1], FLOOR, 120).ok());
  ASSERT_TRUE(PostScore(*players[0], FLOOR, 40).ok());

  auto id = [&](int i) { return players[static_cast<std::size_t>(i)]->GetPlayerId(); };
  const std::vector<int> order = {5, 1, 2, 3, 0, 4};  // 200, 120, 120, 90, 50, 30
  auto top = Top(*players[0], FLOOR, 0, 100);
  ASSERT_TRUE(top.ok());
  ASSERT_EQ(top.value->size(), 6u);
  for (std::size_t pos = 0; pos < order.size(); ++pos) {
    EXPECT_EQ((*top.value)[pos].player_id, id(order[pos])) << pos;
    EXPECT_EQ((*top.value)[pos].position, static_cast<int>(pos));
  }
  EXPECT_EQ((*top.value)[4].value, 50);

  auto page = Top(*players[0], FLOOR, 2, 2);
  ASSERT_TRUE(page.ok());
  ASSERT_EQ(page.value->size(), 2u);
  EXPECT_EQ((*page.value)[0].position, 2);
  EXPECT_EQ((*page.value)[0].player_id, id(2));
  EXPECT_EQ((*page.value)[1].player_id, id(3));

  // Around the player: one entry is the player; a window of three centres on the player and slides
  // back at either end so it stays full.
  struct Case {
    int player;
    int max;
    int first_position;
  };
  for (const Case& k : {Case{3, 1, 3}, Case{3, 3, 2}, Case{5, 3, 0}, Case{4, 3, 3}, Case{2, 100, 0}}) {
    auto around = Around(*players[static_cast<std::size_t>(k.player)], FLOOR, k.max);
    ASSERT_TRUE(around.ok());
    ASSERT_FALSE(around.value->empty());
    EXPECT_EQ(around.value->front().position, k.first_position) << "player " << k.player << " max " << k.max;
    EXPECT_EQ(around.value->size(), static_cast<std::size_t>(std::min(k.max, 6)));
  }
  // Nobody posted a tensei count yet: no position.
  auto none = Around(*players[0], TENSEI, 1);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.value->empty());

  // The tensei board keeps the latest count.
  ASSERT_TRUE(PostScore(*players[5], TENSEI, 5).ok());
  ASSERT_TRUE(PostScore(*players[5], TENSEI, 3).ok());
  EXPECT_EQ(Top(*players[5], TENSEI, 0, 10).value->front().value, 3);
}

TEST_P(ServerTest, ProtectedKeysAreReadableOnlyWithTheKey) {
  auto owner = Player(1);
  const std::string password = "Ab3dEf7h";
  // A take-over dump carries the custom id: the new device logs in with it.
  const std::string dump = "INSERT INTO MAIN values (\"" + TestId(1) + "\")";
  ASSERT_TRUE(WriteData(*owner, {{"Backup", "DELETE FROM Main"}}).ok());
  ASSERT_TRUE(WriteKey(*owner, password, dump).ok());

  // Never listed with the plain data; read back only with the exact key.
  auto data = ReadData(*owner);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value->data, (std::map<std::string, std::string>{{"Backup", "DELETE FROM Main"}}));
  EXPECT_EQ(ReadKey(*owner, password).value, dump);
  EXPECT_EQ(ReadKey(*owner, "ab3def7h").Status(), "404 no_such_key");
  // The same key on another account finds nothing.
  auto stranger = Player(2);
  EXPECT_EQ(ReadKey(*stranger, password).Status(), "404 no_such_key");
  // Marking it used overwrites the one value.
  ASSERT_TRUE(WriteKey(*owner, password, "@" + dump).ok());
  EXPECT_EQ(ReadKey(*owner, password).value, "@" + dump);

  // Neither the password, nor the dump it guards, nor the custom id is in a copy of the store.
  owner->Reset();  // idle connections would hold the stop back
  stranger->Reset();
  server_.Stop();
  const std::string bytes = StoreCopy();
  EXPECT_NE(bytes.find("DELETE FROM Main"), std::string::npos);  // the scan does see plain text
  EXPECT_EQ(bytes.find(password), std::string::npos);
  EXPECT_EQ(bytes.find("INSERT INTO MAIN"), std::string::npos);
  EXPECT_EQ(bytes.find(TestId(1)), std::string::npos);
}

TEST_P(ServerTest, AnIdInUserDataIsNotKeptSoACopyOfTheStoreCannotLogIn) {
  auto owner = Player(1);
  const std::string id = TestId(1);
  // The game's backup dump holds the custom id as one of its quoted fields.
  const std::string dump = "DELETE FROM MAIN\nINSERT INTO MAIN values (\"120\",\"" + id + "\",\"keepthis00000001\")";
  ASSERT_TRUE(WriteData(*owner, {{"Backup", dump}, {"Note", "id=" + id + ";"}}).ok());
  auto data = ReadData(*owner);
  ASSERT_TRUE(data.ok());
  // The account's own id is gone; everything else is kept as sent.
  const std::string kept = "DELETE FROM MAIN\nINSERT INTO MAIN values (\"120\",\"\",\"keepthis00000001\")";
  EXPECT_EQ(data.value->data.at("Backup"), kept);
  EXPECT_EQ(data.value->data.at("Note"), "id=;");
  ASSERT_TRUE(LoginAs(*owner, id, false).ok());  // the id still logs its owner in

  owner->Reset();
  server_.Stop();
  const std::string copy = StoreCopy();
  EXPECT_NE(copy.find("keepthis00000001"), std::string::npos);  // the scan does see the dump
  EXPECT_EQ(copy.find(id), std::string::npos);
}

TEST_P(ServerTest, GuessingProtectedKeysIsSlowedPerAccountAndAddressButNotLockedForGood) {
  auto c = Player(1);
  ASSERT_TRUE(WriteKey(*c, "Right2345", "dump").ok());
  const std::string token = c->GetSessionToken();
  // 100 wrong guesses at once: the check and the count are one step, so only the 5 free tries get
  // through, and one more each time a wait (1 s, then 2 s, 4 s, …) runs out while the burst lasts.
  std::atomic<int> wrong{0}, waited{0}, other{0};
  const auto burst_start = std::chrono::steady_clock::now();
  std::vector<std::thread> guessers;
  for (int i = 0; i < 100; ++i)
    guessers.emplace_back([&, i] {
      const std::string body = R"({"key": "Wrong)" + std::to_string(1000 + i) + R"("})";
      const RawAnswer a = RawRequest(server_.port(), "POST", "/v1/userdata/protected/get", body, token);
      if (a.status == 404) ++wrong;
      else if (a.status == 429 && a.body.value("error", "") == "too_many_attempts" && a.body.value("retry_after", 0) >= 1)
        ++waited;
      else ++other;
    });
  for (auto& t : guessers) t.join();
  const double burst = std::chrono::duration<double>(std::chrono::steady_clock::now() - burst_start).count();
  // Waits are counted in whole seconds, so each may end up to a second early: the k-th extra try needs
  // at least 2^k - 1 - k seconds of burst.
  int waits_run_out = 0;
  while ((1 << (waits_run_out + 1)) - 2 - waits_run_out <= burst) ++waits_run_out;
  EXPECT_GE(wrong, 5);
  EXPECT_LE(wrong, 5 + waits_run_out) << "the burst took " << burst << " s";
  EXPECT_EQ(wrong + waited, 100);
  EXPECT_EQ(other, 0);

  // The owner's right key waits too (unless the last wait has already run out), but only as long as
  // it is told: never locked out for good.
  const RawAnswer early =
      RawRequest(server_.port(), "POST", "/v1/userdata/protected/get", R"({"key": "Right2345"})", token);
  if (early.status == 429) {
    const int wait = early.body.value("retry_after", 0);
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, 1 << (wrong - 5));
    EXPECT_NE(early.head.find("Retry-After: "), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(wait * 1000 + 100));
    EXPECT_EQ(ReadKey(*c, "Right2345").value, "dump");
  } else {
    EXPECT_EQ(early.status, 200);
    EXPECT_EQ(early.body.value("value", ""), "dump");
  }

  // Another account is slowed from the guessing address, not from another one.
  auto second = Player(2);
  ASSERT_TRUE(WriteKey(*second, "Other2345", "other dump").ok());
  const std::string body = R"({"key": "Other2345"})";
  const std::string second_token = second->GetSessionToken();
  // The address's wait may have run out on a slow machine: one more try from it either waits or starts
  // a new, longer one.
  RawRequest(server_.port(), "POST", "/v1/userdata/protected/get", R"({"key": "Wrong9999"})", second_token);
  EXPECT_EQ(RawRequest(server_.port(), "POST", "/v1/userdata/protected/get", body, second_token).status, 429);
  EXPECT_EQ(RawRequest(server_.port(), "POST", "/v1/userdata/protected/get", body, second_token, "127.0.0.2")
                .body.value("value", ""),
            "other dump");
}

TEST_P(ServerTest, BarredAccountsLeaveBothBoardsAndTheirPostsAreRefused) {
  std::vector<std::unique_ptr<BackendClient>> players;
  for (int i = 0; i < 3; ++i) {
    players.push_back(Player(i + 1));
    ASSERT_TRUE(PostScore(*players.back(), FLOOR, 300 - 10 * i).ok());
    ASSERT_TRUE(PostScore(*players.back(), TENSEI, 9 - i).ok());
  }
  auto ids = [](const Outcome<BackendClient::Entries>& o) {
    std::vector<std::string> out;
    for (const auto& e : *o.value) out.push_back(e.player_id);
    return out;
  };
  const std::string barred = players[0]->GetPlayerId();
  // The operator bars the leader while the server runs.
  std::string said;
  ASSERT_EQ(ServerProcess::RunOnce({"--db", db_, "--bar", barred}, &said), 0) << said;
  for (const std::string& board : {FLOOR, TENSEI}) {
    auto top = Top(*players[1], board, 0, 100);
    ASSERT_TRUE(top.ok());
    EXPECT_EQ(ids(top), (std::vector<std::string>{players[1]->GetPlayerId(), players[2]->GetPlayerId()})) << board;
    EXPECT_EQ(Around(*players[2], board, 1).value->front().position, 1) << board;
    EXPECT_TRUE(Around(*players[0], board, 1).value->empty()) << board;
  }
  EXPECT_EQ(PostScore(*players[0], FLOOR, 400).Status(), "403 barred");
  EXPECT_TRUE(ReadData(*players[0]).value->barred);

  // Cleared, the account is back where it stood.
  ASSERT_EQ(ServerProcess::RunOnce({"--db", db_, "--unbar", barred}, &said), 0) << said;
  auto top = Top(*players[1], FLOOR, 0, 100);
  ASSERT_TRUE(top.ok());
  ASSERT_EQ(top.value->size(), 3u);
  EXPECT_EQ(top.value->front().player_id, barred);
  EXPECT_EQ(top.value->front().value, 300);
}

TEST_P(ServerTest, HouseAdsAreServedAndTheOperatorChangesThemWhileItRuns) {
  BackendClient c(server_.Url());
  // The inventory a new store starts with: six entries, each a banner and a video of the game's content.
  std::string said;
  ASSERT_EQ(ServerProcess::RunOnce({"--db", db_, "--ad-list"}, &said), 0) << said;
  EXPECT_NE(said.find("fill on\nfailure off\n"), std::string::npos) << said;
  EXPECT_NE(said.find("gacha:Image/Ad/banner_0:Image/Ad/video_0:16:15\n"), std::string::npos) << said;
  auto ad = Raw(c, "GET", "/v1/ads/reward", "");
  ASSERT_TRUE(ad.ok()) << ad.Status();
  EXPECT_EQ(ad.value->at("personalized"), false);
  EXPECT_EQ(ad.value->at("ad").at("frames"), 16);
  EXPECT_EQ(ad.value->at("ad").at("video").get<std::string>().rfind("Image/Ad/video_", 0), 0u);
  auto banner = Raw(c, "GET", "/v1/ads/banner?device=0f3a-77", "");
  ASSERT_TRUE(banner.ok()) << banner.Status();
  EXPECT_EQ(banner.value->at("personalized"), true);
  EXPECT_FALSE(banner.value->at("ad").contains("video"));
  EXPECT_EQ(Raw(c, "GET", "/v1/ads/reward?device=a%20b", "").Status(), "400 bad_request");

  // Only the operator's own entry is left: it is the one served.
  ASSERT_EQ(ServerProcess::RunOnce({"--db", db_, "--ad-put", "only:Image/Ad/banner_3:Image/Ad/video_2:16:9"}, &said), 0)
      << said;
  for (const char* name : {"gacha", "boss", "tensei", "cards", "tap", "roster"})
    ASSERT_EQ(ServerProcess::RunOnce({"--db", db_, "--ad-remove", name}, &said), 0) << said;
  ad = Raw(c, "GET", "/v1/ads/reward", "");
  ASSERT_TRUE(ad.ok()) << ad.Status();
  EXPECT_EQ(*ad.value, nlohmann::json::parse(R"({"ad": {"name": "only", "banner": "Image/Ad/banner_3",
      "video": "Image/Ad/video_2", "frames": 16, "seconds": 9}, "personalized": false})"));

  // The two switches, and an inventory emptied.
  ASSERT_EQ(ServerProcess::RunOnce({"--db", db_, "--ad-fill", "off"}, &said), 0) << said;
  EXPECT_EQ(Raw(c, "GET", "/v1/ads/reward", "").Status(), "404 no_fill");
  ASSERT_EQ(ServerProcess::RunOnce({"--db", db_, "--ad-fill", "on", "--ad-failure", "on"}, &said), 0) << said;
  EXPECT_EQ(Raw(c, "GET", "/v1/ads/banner", "").Status(), "503 ad_failure");
  ASSERT_EQ(ServerProcess::RunOnce({"--db", db_, "--ad-failure", "off", "--ad-remove", "only"}, &said), 0) << said;
  EXPECT_EQ(Raw(c, "GET", "/v1/ads/banner", "").Status(), "404 no_fill");

  // Malformed commands change nothing; a missing entry is an error.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--ad-put", "x:../../etc/passwd:Image/Ad/video_0:16:15"},
           {"--ad-put", "x:Image/Ad/banner_0:Image/Ad/video_0:0:15"},
           {"--ad-put", "x y:Image/Ad/banner_0:Image/Ad/video_0:16:15"},
           {"--ad-put", "x:Image/Ad/banner_0"},
           {"--ad-fill", "maybe"}}) {
    std::vector<std::string> args = {"--db", db_};
    args.insert(args.end(), bad.begin(), bad.end());
    EXPECT_EQ(ServerProcess::RunOnce(args, &said), 2) << bad[1];
  }
  EXPECT_EQ(ServerProcess::RunOnce({"--db", db_, "--ad-remove", "only"}, &said), 1) << said;
  ASSERT_EQ(ServerProcess::RunOnce({"--db", db_, "--ad-list"}, &said), 0);
  EXPECT_EQ(said, "fill on\nfailure off\n");
}

TEST_P(ServerTest, AFailingStoreGetsAJsonErrorAndALogLine) {
  auto c = Player(1);
  ASSERT_TRUE(ReadData(*c).ok());
  ASSERT_EQ(StoreSql("DROP TABLE user_data"), 0);
  EXPECT_EQ(ReadData(*c).Status(), "500 internal");
  // Everything else still answers, and the failure is on standard error.
  EXPECT_TRUE(ReadName(*c).ok());
  EXPECT_NE(ReadAll(log_).find("GET /v1/userdata failed"), std::string::npos) << ReadAll(log_);
}

// A server with small limits, to reach them quickly.
class ServerLimitsTest : public ServerTest {
 protected:
  std::vector<std::string> Flags() const override {
    return {"--accounts-per-minute", "3", "--max-data-keys", "3", "--max-data-bytes", "2048"};
  }
};
INSTANTIATE_TEST_SUITE_P(Stores, ServerLimitsTest, ::testing::Values(Store::SQLITE, Store::POSTGRES),
                         [](const auto& info) { return info.param == Store::SQLITE ? "Sqlite" : "Postgres"; });

TEST_P(ServerLimitsTest, EachLimitRefusesWithItsOwnCodeAndKeepsWhatWasThere) {
  // Three accounts a minute from one address; logging in to an existing one is not limited.
  for (int i = 1; i <= 3; ++i) Player(i);
  BackendClient c(server_.Url());
  EXPECT_EQ(LoginAs(c, TestId(4), true).Status(), "429 too_many_accounts");
  ASSERT_TRUE(LoginAs(c, TestId(1), true).ok());
  const RawAnswer elsewhere =
      RawRequest(server_.port(), "POST", "/v1/login", R"({"custom_id": ")" + TestId(5) + R"(", "create_account": true})",
                 "", "127.0.0.3");
  EXPECT_EQ(elsewhere.status, 200) << elsewhere.body.dump();

  ASSERT_TRUE(WriteData(c, {{"A", "1"}, {"B", "2"}, {"C", "3"}}).ok());
  EXPECT_EQ(WriteData(c, {{"D", "4"}}).Status(), "413 too_many_keys");
  EXPECT_EQ(WriteData(c, {{"A", std::string(3000, 'a')}}).Status(), "413 data_too_large");
  ASSERT_TRUE(WriteData(c, {{"A", std::string(1000, 'a')}}).ok());  // replacing a key stays within
  auto data = ReadData(c);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value->data.size(), 3u);
  EXPECT_EQ(data.value->data.at("A").size(), 1000u);
}

TEST_P(ServerTest, RestartedServerKeepsItsData) {
  auto c = Player(1);
  const std::string player = c->GetPlayerId();
  const std::string session = c->GetSessionToken();
  ASSERT_TRUE(WriteName(*c, "ななし").ok());
  ASSERT_TRUE(PostScore(*c, FLOOR, 130).ok());
  ASSERT_TRUE(WriteData(*c, {{"Backup", "line 1\nline 2"}}).ok());
  ASSERT_TRUE(WriteKey(*c, "Psw23456", "dump").ok());
  EXPECT_EQ(server_.Stop(), 0);  // SIGTERM is a clean stop

  // While it is down the client's requests end in the error handler.
  auto down = ReadData(*c);
  ASSERT_TRUE(down.error);
  EXPECT_EQ(down.error->code, "network");
  EXPECT_EQ(down.error->http_status, 0);

  // The operator bars the account on the stopped store.
  std::string said;
  EXPECT_EQ(ServerProcess::RunOnce({"--db", db_, "--bar", player}, &said), 0) << said;
  EXPECT_EQ(ServerProcess::RunOnce({"--db", db_, "--bar", "nobody"}, &said), 1);
  EXPECT_NE(said.find("nobody"), std::string::npos);
  EXPECT_EQ(ServerProcess::RunOnce({"--db", db_, "--unbar", player}, &said), 0) << said;

  ASSERT_TRUE(server_.Start(db_));
  c->SetBaseUrl(server_.Url());
  // The session is still good; the account, its name, score and data are all there.
  EXPECT_EQ(c->GetSessionToken(), session);
  auto data = ReadData(*c);
  ASSERT_TRUE(data.ok()) << data.Status();
  EXPECT_EQ(data.value->data.at("Backup"), "line 1\nline 2");
  EXPECT_FALSE(data.value->barred);
  auto again = LoginAs(*c, TestId(1), false);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value->player_id, player);
  EXPECT_EQ(again.value->display_name, "ななし");
  EXPECT_EQ(Top(*c, FLOOR, 0, 10).value->front().value, 130);
  EXPECT_EQ(ReadKey(*c, "Psw23456").value, "dump");
}

TEST(ServerSessions, ExpireAfterTheirLifetime) {
  const std::string dir = TempDir();
  ServerProcess server;
  ASSERT_TRUE(server.Start(dir + "/store.db", {"--session-ttl", "2"}));
  BackendClient c(server.Url());
  ASSERT_TRUE(LoginAs(c, TestId(1), true).ok());
  EXPECT_TRUE(ReadData(c).ok());
  std::this_thread::sleep_for(std::chrono::milliseconds(3200));
  EXPECT_EQ(ReadData(c).Status(), "401 unauthorized");
  EXPECT_FALSE(c.IsClientLoggedIn());
  // Logging in again gives a new session.
  ASSERT_TRUE(LoginAs(c, TestId(1), false).ok());
  EXPECT_TRUE(ReadData(c).ok());
  c.Reset();
  server.Stop();
  std::filesystem::remove_all(dir);
}

TEST(ServerClient, NoServerOrADownOneEndsInTheErrorHandlerOnALaterPoll) {
  struct Case {
    std::string url;
    std::string code;
  };
  // Port 1 on loopback: nothing listens there.
  for (const Case& k : {Case{"", "no_server"}, Case{"http://127.0.0.1:1", "network"}}) {
    BackendClient c(k.url);
    bool ok = false;
    std::optional<BackendError> error;
    c.LoginWithCustomID(TestId(1), true, [&](const BackendLogin&) { ok = true; },
                        [&](const BackendError& e) { error = e; });
    EXPECT_FALSE(error) << "handlers run only inside Poll";
    EXPECT_TRUE(PumpUntil(c, [&] { return ok || error.has_value(); }));
    ASSERT_TRUE(error) << k.url;
    EXPECT_FALSE(ok);
    EXPECT_EQ(error->code, k.code);
    EXPECT_NE(error->GenerateErrorReport().find("POST /v1/login"), std::string::npos);
    EXPECT_FALSE(c.IsClientLoggedIn());
    EXPECT_EQ(c.GetPendingCount(), 0);
  }
}

TEST(ServerFlags, BadFlagsGiveOneLineAndAnExitStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"--port", "eighty"}, 2, "--port"},
      {{"--port", "70000"}, 2, "--port"},
      {{"--port"}, 2, "needs a value"},
      {{"--colour", "blue"}, 2, "unknown flag"},
      {{"--session-ttl", "0"}, 2, "--session-ttl"},
      {{"--workers", "0"}, 2, "--workers"},
      {{"--max-body", "12"}, 2, "--max-body"},
      {{"--db", "postgresql://nobody@127.0.0.1:1/none", "--port", "0"}, 1, "cannot open the store on PostgreSQL"},
      {{"--db", "/nonexistent-folder/store.db", "--port", "0"}, 1, "cannot open"},
      {{"--help"}, 0, "usage"},
  };
  for (const Case& k : cases) {
    std::string said;
    EXPECT_EQ(ServerProcess::RunOnce(k.args, &said), k.status) << k.args[0];
    EXPECT_NE(said.find(k.says), std::string::npos) << said;
  }
}

TEST(ServerMigrations, AStoreFromBeforeTheMigrationsKeepsItsDataAndLosesTheIdInItsBackup) {
  // A store as the first server made it: no migration table, no rank feed, a backup holding the id.
  const std::string dir = TempDir();
  const std::string db = dir + "/store.db";
  const std::string id = TestId(1);
  std::string hash;
  {
    FILE* p = popen(("printf '%s' 'custom-id:" + id + "' | sha256sum").c_str(), "r");
    char buf[65] = "";
    ASSERT_EQ(std::fread(buf, 1, 64, p), 64u);
    pclose(p);
    hash = buf;
  }
  const std::string old_schema =
      "CREATE TABLE accounts (id INTEGER PRIMARY KEY, custom_id_hash TEXT NOT NULL UNIQUE, player_id TEXT NOT NULL "
      "UNIQUE, display_name TEXT NOT NULL DEFAULT '', key_salt TEXT NOT NULL, barred INTEGER NOT NULL DEFAULT 0, "
      "created_at INTEGER NOT NULL);"
      "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, account_id INTEGER NOT NULL, expires_at INTEGER NOT NULL);"
      "CREATE TABLE statistics (account_id INTEGER NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL, seq INTEGER "
      "NOT NULL, PRIMARY KEY (account_id, name));"
      "CREATE TABLE user_data (account_id INTEGER NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY "
      "(account_id, key));"
      "CREATE TABLE protected_data (account_id INTEGER NOT NULL, key_hash TEXT NOT NULL, value TEXT NOT NULL, PRIMARY "
      "KEY (account_id, key_hash));"
      "CREATE TABLE protected_failures (account_id INTEGER NOT NULL, at INTEGER NOT NULL);"
      "INSERT INTO accounts VALUES (1, '" + hash + "', 'oldplayer', 'old name', 'salt', 0, 0);"
      "INSERT INTO statistics VALUES (1, 'Ranking_Floor', 500, 7);"
      "INSERT INTO user_data VALUES (1, 'Backup', 'INSERT INTO MAIN values (\"" + id + "\")');";
  std::ofstream(dir + "/old.sql") << old_schema;
  ASSERT_EQ(std::system(("sqlite3 '" + db + "' < '" + dir + "/old.sql'").c_str()), 0);

  ServerProcess server;
  ASSERT_TRUE(server.Start(db));
  BackendClient c(server.Url());
  auto login = LoginAs(c, id, false);
  ASSERT_TRUE(login.ok()) << login.Status();
  EXPECT_EQ(login.value->player_id, "oldplayer");
  EXPECT_EQ(ReadData(c).value->data.at("Backup"), "INSERT INTO MAIN values (\"\")");
  // The old entry keeps its place ahead of a later equal one.
  BackendClient newcomer(server.Url());
  ASSERT_TRUE(LoginAs(newcomer, TestId(2), true).ok());
  ASSERT_TRUE(PostScore(newcomer, FLOOR, 500).ok());
  auto top = Top(c, FLOOR, 0, 10);
  ASSERT_TRUE(top.ok());
  ASSERT_EQ(top.value->size(), 2u);
  EXPECT_EQ(top.value->front().player_id, "oldplayer");
  EXPECT_EQ(top.value->back().player_id, newcomer.GetPlayerId());
  c.Reset();
  newcomer.Reset();
  server.Stop();
  // Opened again, nothing is migrated twice.
  ASSERT_TRUE(server.Start(db));
  server.Stop();
  std::filesystem::remove_all(dir);
}
