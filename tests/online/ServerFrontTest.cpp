// The server's HTTP front against clients the game never is: connections that trickle their bytes or
// sit idle must not hold anyone else up, and malformed requests get a JSON 4xx, not a crash or a 500.
// Also two server processes sharing one PostgreSQL database while clients post through both.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "OnlineHelpers.h"
#include "PgCluster.h"
#include "RawHttp.h"

namespace {
std::string TempDir() {
  std::string tmpl = ::testing::TempDir() + "hk_front_XXXXXX";
  EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
  return tmpl;
}

class ServerFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir();
    ASSERT_TRUE(server_.Start(dir_ + "/store.db", {"--request-timeout", "3", "--idle-timeout", "2", "--workers", "4"}, dir_ + "/log"));
  }
  void TearDown() override {
    server_.Stop();
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
  ServerProcess server_;
};

// Milliseconds a health check takes on a fresh connection.
long HealthMs(int port) {
  const auto start = std::chrono::steady_clock::now();
  const RawAnswer a = RawRequest(port, "GET", "/v1/health");
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  return a.status == 200 ? static_cast<long>(ms) : 1000000;
}
}  // namespace

TEST_F(ServerFrontTest, TricklingAndIdleConnectionsDoNotHoldOthersUp) {
  // Far more slow connections than workers: 50 sending a header a byte at a time, 60 sending nothing.
  std::vector<std::unique_ptr<RawConnection>> slow, idle;
  for (int i = 0; i < 50; ++i) {
    slow.push_back(std::make_unique<RawConnection>(server_.port()));
    ASSERT_TRUE(slow.back()->ok());
  }
  for (int i = 0; i < 60; ++i) idle.push_back(std::make_unique<RawConnection>(server_.port()));
  const std::string head = "GET /v1/health HTTP/1.1\r\nHost: x\r\n";
  long worst = 0;
  for (std::size_t step = 0; step < 10; ++step) {
    for (auto& c : slow) c->Send(std::string(1, head[step % head.size()]));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    worst = std::max(worst, HealthMs(server_.port()));
  }
  EXPECT_LT(worst, 100) << "a health check waited behind slow connections";

  // A request that has not arrived whole within its deadline (3 s here) is answered 408 and closed.
  int timed_out = 0;
  for (auto& c : slow) {
    const RawAnswer late = c->Read(5000);
    if (late.status == 408 && late.body.value("error", "") == "request_timeout" && c->Closed(3000)) ++timed_out;
  }
  EXPECT_EQ(timed_out, 50);
}

TEST_F(ServerFrontTest, MalformedRequestsGetJsonErrors) {
  struct Case {
    std::string request;
    int status;
    const char* code;
  };
  const Case cases[] = {
      {"GET /v1/%FF HTTP/1.1\r\n\r\n", 400, "bad_path"},           // not UTF-8
      {"GET /v1/%zz HTTP/1.1\r\n\r\n", 400, "bad_path"},           // a broken escape
      {"GET /v1/health%2 HTTP/1.1\r\n\r\n", 400, "bad_path"},
      {"GET /v1/leaderboard?name=%C0%AF HTTP/1.1\r\n\r\n", 400, "bad_query"},  // an overlong form
      {"GET /v1/%E3%81%82 HTTP/1.1\r\n\r\n", 404, "not_found"},    // valid UTF-8, no such endpoint
      {"BREW\r\n\r\n", 400, "bad_request"},
      {"GET /v1/health HTTP/2.0\r\n\r\n", 400, "bad_request"},
      {"GET v1/health HTTP/1.1\r\n\r\n", 400, "bad_request"},
      {"POST /v1/login HTTP/1.1\r\nContent-Length: ten\r\n\r\n", 400, "bad_request"},
      {"POST /v1/login HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}", 400, "bad_request"},
      {"POST /v1/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 411, "length_required"},
      {"POST /v1/login HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", 413, "body_too_large"},
      {"GET /v1/health HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", 431, "header_too_large"},
      {"POST /v1/login HTTP/1.1\r\nContent-Length: 5\r\n\r\n\xff\xfe{}!", 400, "bad_json"},
      {"POST /v1/login HTTP/1.1\r\nContent-Length: 14\r\n\r\n{\"custom_id\":1", 400, "bad_json"},
      {"PUT /v1/login HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", 405, "method_not_allowed"},
  };
  for (const Case& k : cases) {
    RawConnection c(server_.port());
    ASSERT_TRUE(c.ok());
    c.Send(k.request);
    const RawAnswer a = c.Read(5000);
    EXPECT_EQ(a.status, k.status) << k.request.substr(0, 60);
    EXPECT_EQ(a.body.value("error", ""), k.code) << k.request.substr(0, 60);
    EXPECT_FALSE(a.body.value("message", "").empty()) << k.request.substr(0, 60);
  }
  // None of that was a fault of the server's: nothing on its standard error.
  std::ifstream log(dir_ + "/log");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "");
  EXPECT_LT(HealthMs(server_.port()), 1000000);
}

TEST_F(ServerFrontTest, KeptAliveConnectionsServeSeveralRequestsAndIdleOnesClose) {
  RawConnection c(server_.port());
  const std::string health = "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n";
  // Two requests sent together are answered in order on the one connection.
  ASSERT_TRUE(c.Send(health + health));
  EXPECT_EQ(c.Read().status, 200);
  EXPECT_EQ(c.Read().status, 200);
  ASSERT_TRUE(c.Send(health));
  EXPECT_EQ(c.Read().status, 200);
  // Left idle past the keep-alive limit (2 s here) it is closed without a word.
  const auto idle_from = std::chrono::steady_clock::now();
  EXPECT_TRUE(c.Closed(8000));
  EXPECT_GE(std::chrono::steady_clock::now() - idle_from, std::chrono::milliseconds(1500));
}

TEST(ServerOnPostgres, TwoProcessesAnswerTheSameRanksWhileClientsPostThroughBoth) {
  PgCluster* cluster = PgCluster::Get();
  if (!cluster) GTEST_SKIP() << PgCluster::MissingReason();
  const std::string db = cluster->NewDatabase();
  ServerProcess a, b;
  ASSERT_TRUE(a.Start(db));
  ASSERT_TRUE(b.Start(db));

  // 8 players, each with a client on each process, post rising floors through both at once.
  constexpr int PLAYERS = 8;
  std::vector<std::unique_ptr<BackendClient>> via_a, via_b;
  for (int i = 0; i < PLAYERS; ++i) {
    via_a.push_back(std::make_unique<BackendClient>(a.Url()));
    via_b.push_back(std::make_unique<BackendClient>(b.Url()));
    ASSERT_TRUE(LoginAs(*via_a.back(), TestId(i + 1), true).ok());
    ASSERT_TRUE(LoginAs(*via_b.back(), TestId(i + 1), false).ok());
  }
  std::vector<int> best(PLAYERS, 0);
  std::vector<std::thread> posters;
  std::atomic<int> failed{0};
  for (int i = 0; i < PLAYERS; ++i)
    posters.emplace_back([&, i] {
      std::mt19937 rng(static_cast<unsigned>(i));
      for (int k = 0; k < 12; ++k) {
        const int floor = 100 + static_cast<int>(rng() % 400);
        BackendClient& c = k % 2 ? *via_b[static_cast<std::size_t>(i)] : *via_a[static_cast<std::size_t>(i)];
        if (!PostScore(c, "Ranking_Floor", floor).ok()) ++failed;
        best[static_cast<std::size_t>(i)] = std::max(best[static_cast<std::size_t>(i)], floor);
      }
    });
  for (auto& t : posters) t.join();
  EXPECT_EQ(failed, 0);

  // Both processes give the same board, with every player's best, and the same own positions.
  auto top_a = Top(*via_a[0], "Ranking_Floor", 0, 100);
  auto top_b = Top(*via_b[0], "Ranking_Floor", 0, 100);
  ASSERT_TRUE(top_a.ok());
  ASSERT_TRUE(top_b.ok());
  ASSERT_EQ(top_a.value->size(), static_cast<std::size_t>(PLAYERS));
  std::vector<int> sorted = best;
  std::sort(sorted.rbegin(), sorted.rend());
  for (std::size_t p = 0; p < sorted.size(); ++p) {
    EXPECT_EQ((*top_a.value)[p].value, sorted[p]) << p;
    EXPECT_EQ((*top_a.value)[p].player_id, (*top_b.value)[p].player_id) << p;
    EXPECT_EQ((*top_a.value)[p].position, (*top_b.value)[p].position) << p;
  }
  for (int i = 0; i < PLAYERS; ++i) {
    auto pa = Around(*via_a[static_cast<std::size_t>(i)], "Ranking_Floor", 1);
    auto pb = Around(*via_b[static_cast<std::size_t>(i)], "Ranking_Floor", 1);
    ASSERT_TRUE(pa.ok() && pb.ok());
    EXPECT_EQ(pa.value->front().position, pb.value->front().position) << i;
    EXPECT_EQ(pa.value->front().value, best[static_cast<std::size_t>(i)]) << i;
  }
  for (auto& c : via_a) c->Reset();
  for (auto& c : via_b) c->Reset();
}
