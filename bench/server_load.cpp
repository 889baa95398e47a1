// The server under load through real sockets: N clients (200 by default), each with its own account and
// a kept-alive connection to one of P server processes (1 or 2, on one store), for S seconds post rising
// floors, fetch the top 100 and their own position in turn. Prints requests per second, p50/p99
// latency and errors; then checks that every acknowledged post is on the board and that the board, read
// from every process, equals an offline sort of the best acknowledged floor of every client. Run:
//   build/bench/hk_bench_server_load --db STORE [--processes 2] [--clients 200] [--seconds 60]
// STORE is a SQLite file (made fresh) or a postgresql:// address of an empty database.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "RawHttp.h"

// Handed to posix_spawn so that the servers inherit this process's environment.
extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

// Port 0 means that no port was reported, which main treats as a failed start.
struct Server {
  pid_t pid = -1;
  int port = 0;
};

// Starts a server and blocks until its first line of output is complete, since that line carries
// the port it really listens on. The result keeps port 0 when the pipe cannot be made, or when the
// output ends early or begins differently.
Server StartServer(const std::string& db) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::vector<std::string> args = {HK_SERVER_BINARY, "--port", "0", "--db", db, "--accounts-per-minute", "1000000",
                                   "--workers", "16", "--db-pool", "16"};
  // These pointers lead into the strings of `args`, so `args` must stay alive and unchanged until
  // the spawn. The null pointer added last marks the end of the list, as the call requires.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  Server s;
  posix_spawn(&s.pid, HK_SERVER_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the write end open, read could not report end of file, and a server
  // that died before printing would leave the loop below waiting forever.
  close(fds[1]);
  std::string text;
  char buf[128];
  // A read may return only part of the line, so the pieces are joined until a newline turns up.
  while (text.find('\n') == std::string::npos) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  // 13 is the length of "listening on ", so "listening on 8080" gives 8080; stoi stops at the
  // newline.
  if (text.rfind("listening on ", 0) == 0) s.port = std::stoi(text.substr(13));
  return s;
}

// One client's kept-alive connection, reopened when the server closes it.
class Client {
 public:
  explicit Client(int port) : port_(port) {}
  // Sends one request and waits for its answer, opening the connection first if there is none. A
  // failed send or read comes back as status 0 and is not retried; the caller counts it as an
  // error.
  RawAnswer Call(const std::string& method, const std::string& target, const std::string& body = "") {
    if (!conn_) conn_ = std::make_unique<RawConnection>(port_);
    std::string req = method + " " + target + " HTTP/1.1\r\nHost: bench\r\n";
    if (!token_.empty()) req += "Authorization: Bearer " + token_ + "\r\n";
    if (method == "POST") req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    req += "\r\n" + body;
    RawAnswer a;
    if (conn_->Send(req)) a = conn_->Read(10000);
    // Without an answer the state of the stream is unknown, and after "Connection: close" it is at
    // its end. Either way the next Call starts on a new connection.
    if (a.status == 0 || a.head.find("Connection: close") != std::string::npos) conn_.reset();
    return a;
  }
  std::string token_;

 private:
  int port_;
  std::unique_ptr<RawConnection> conn_;
};

// Pads to seven digits, so 42 becomes "benchload0000042". The number may have at most seven
// digits, as the padding length is an unsigned difference. The same number gives the same account,
// which the check at the end relies on.
std::string Id(int n) {
  std::string digits = std::to_string(n);
  return "benchload" + std::string(7 - digits.size(), '0') + digits;
}
}  // namespace

int main(int argc, char** argv) {
  std::string db;
  int processes = 1, clients = 200, seconds = 60;
  // Arguments are taken in pairs of flag and value; an unknown flag is skipped together with its
  // value.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--db") db = value;
    else if (flag == "--processes") processes = std::stoi(value);
    else if (flag == "--clients") clients = std::stoi(value);
    else if (flag == "--seconds") seconds = std::stoi(value);
  }
  if (db.empty()) {
    std::fprintf(stderr, "usage: hk_bench_server_load --db STORE [--processes P] [--clients N] [--seconds S]\n");
    return 2;
  }
  if (db.rfind("postgres", 0) != 0) std::filesystem::remove(db);
  std::vector<Server> servers;
  // StartServer returns after the server has reported, so the servers open the shared store one
  // after another.
  for (int p = 0; p < processes; ++p) {
    servers.push_back(StartServer(db));
    if (servers.back().port == 0) {
      std::fprintf(stderr, "the server did not start\n");
      return 1;
    }
  }

  // Sized before the threads start and never resized while they run. A thread writes only the
  // elements at its own index, and main reads them after the join, so no lock is needed.
  std::vector<std::string> players(static_cast<std::size_t>(clients));
  std::vector<int> best(static_cast<std::size_t>(clients), 0);
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
  std::atomic<long> errors{0};
  std::atomic<bool> go{false};
  const auto run_for = std::chrono::seconds(seconds);
  Clock::time_point start;
  std::vector<std::thread> threads;
  std::atomic<int> ready{0};
  for (int i = 0; i < clients; ++i)
    threads.emplace_back([&, i] {
      // Spreads the clients evenly: with 2 processes, even numbers go to the first and odd ones to
      // the second.
      Client c(servers[static_cast<std::size_t>(i % processes)].port);
      const RawAnswer login = c.Call("POST", "/v1/login", R"({"custom_id": ")" + Id(i) + R"(", "create_account": true})");
      if (login.status != 200) {
        ++errors;
        // A client that failed to log in must be counted as well, or main would wait for it
        // without end.
        ++ready;
        return;
      }
      c.token_ = login.body.value("session_token", "");
      players[static_cast<std::size_t>(i)] = login.body.value("player_id", "");
      ++ready;
      while (!go) std::this_thread::yield();
      // Seeded with the client number, so a client draws the same steps in each run.
      std::mt19937 rng(static_cast<unsigned>(i));
      int floor = 0;
      auto& lat = latencies[static_cast<std::size_t>(i)];
      for (int k = 0; Clock::now() - start < run_for; ++k) {
        const auto t = Clock::now();
        RawAnswer a;
        const int kind = k % 3;
        // Rises by 1 to 50 over the last acknowledged floor: from 120, a draw of 7 gives 128. A
        // successful post is therefore a new best, and `floor` ends as the client's highest
        // acknowledged value.
        const int next = floor + 1 + static_cast<int>(rng() % 50);
        if (kind == 0)
          a = c.Call("POST", "/v1/statistics",
                     R"({"statistics": [{"name": "Ranking_Floor", "value": )" + std::to_string(next) + "}]}");
        else if (kind == 1) a = c.Call("GET", "/v1/leaderboard?name=Ranking_Floor&start=0&max=100");
        else a = c.Call("GET", "/v1/leaderboard/around?name=Ranking_Floor&max=1");
        // Failed requests are timed too, and so is reopening a connection.
        lat.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        if (a.status != 200) ++errors;
        else if (kind == 0) floor = next;  // acknowledged: it must be on the board
      }
      best[static_cast<std::size_t>(i)] = floor;
    });
  while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Must be set before `go`: the threads read this plain variable only after they see the atomic
  // flag, which makes the write visible to them.
  start = Clock::now();
  go = true;
  for (auto& t : threads) t.join();
  // Includes requests still under way when the time ran out, as these are counted in the rate too.
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  // Takes the element at p times the count: of 200 sorted values, p50 is the one at index 100. The
  // cap keeps the index inside the list.
  auto pct = [&](double p) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<std::size_t>(p * static_cast<double>(all.size())))]; };
  std::printf("%s, %d process(es), %d clients, %.0f s: %zu requests, %.0f req/s, p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, "
              "max %.1f ms, errors %ld\n",
              db.rfind("postgres", 0) == 0 ? "postgresql" : "sqlite", processes, clients, elapsed, all.size(),
              static_cast<double>(all.size()) / elapsed, pct(0.5), pct(0.9), pct(0.99), all.empty() ? 0 : all.back(),
              errors.load());

  // The offline sort: every client's best acknowledged floor, highest first.
  std::map<std::string, int> expected;
  // Clients without an acknowledged post have no entry to look for.
  for (int i = 0; i < clients; ++i)
    if (best[static_cast<std::size_t>(i)] > 0) expected[players[static_cast<std::size_t>(i)]] = best[static_cast<std::size_t>(i)];
  std::vector<int> sorted;
  for (auto& [p, v] : expected) sorted.push_back(v);
  // Sorting through reverse iterators puts the highest value first.
  std::sort(sorted.rbegin(), sorted.rend());
  int lost = 0, misplaced = 0;
  std::vector<std::string> orders;
  for (const Server& s : servers) {
    Client reader(s.port);
    reader.token_ = "";
    // Logs in to the existing account of client 0, because the board is read with a session token.
    const RawAnswer login = reader.Call("POST", "/v1/login", R"({"custom_id": ")" + Id(0) + R"("})");
    reader.token_ = login.body.value("session_token", "");
    std::string order;
    std::map<std::string, int> seen;
    std::vector<int> values;
    // Pages by 100 until one comes back empty: 200 entries take the pages at 0 and 100, and the
    // one at 200 ends the loop. A failed page ends it too, and the missing entries then show up as
    // differences.
    for (int startpos = 0;; startpos += 100) {
      const RawAnswer page = reader.Call("GET", "/v1/leaderboard?name=Ranking_Floor&max=100&start=" + std::to_string(startpos));
      if (page.status != 200 || page.body["entries"].empty()) break;
      for (const auto& e : page.body["entries"]) {
        seen[e["player_id"].get<std::string>()] = e["value"].get<int>();
        values.push_back(e["value"].get<int>());
        order += e["player_id"].get<std::string>() + ",";
      }
    }
    // Counted per process, so a player missing from two boards adds 2.
    for (auto& [p, v] : expected)
      if (!seen.count(p) || seen[p] != v) ++lost;
    // Only values are compared with the sort, because it does not settle the order of players with
    // equal floors. That order is covered by comparing the player sequences of the processes.
    if (values != sorted) ++misplaced;
    orders.push_back(order);
  }
  const bool same = std::all_of(orders.begin(), orders.end(), [&](const std::string& o) { return o == orders[0]; });
  std::printf("  acknowledged bests not on the board as posted: %d; boards differing from the offline sort: %d; "
              "processes agree: %s\n",
              lost, misplaced, same ? "yes" : "NO");
  for (const Server& s : servers) {
    // SIGTERM asks the server to end, and waitpid collects it so that no zombie is left.
    kill(s.pid, SIGTERM);
    waitpid(s.pid, nullptr, 0);
  }
  // Request errors are printed but do not affect the exit code; only the board checks do.
  return lost == 0 && misplaced == 0 && same ? 0 : 1;
}
