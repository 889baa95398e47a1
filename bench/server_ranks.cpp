// What one request costs inside the server at 10,000 / 100,000 / 1,000,000 players, on SQLite and on
// PostgreSQL: a score post, the top 100, the own position of a player near the bottom, a window of 11
// around that player, and a login; plus the start-up load of the boards. Requests go through
// BackendService (everything but the socket). Run:
//   build/bench/hk_bench_server_ranks [--pg postgresql://USER@HOST:PORT/postgres] [--sizes 10000,100000]
// With --pg a database per size is made (and dropped) on that server.
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BackendService.h"
#include "Crypto.h"
#include "PostgresStorage.h"
#include "SqliteStorage.h"

namespace {
using Clock = std::chrono::steady_clock;

// Resident memory of this process, from the second field of statm. That field counts pages, so
// with 4096-byte pages 1000 of them give 4000 KB. Returns 0 when the file cannot be read.
long RssKb() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, rss = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &rss) != 2) rss = 0;
    std::fclose(f);
  }
  return rss * (sysconf(_SC_PAGESIZE) / 1024);
}

// Values with many ties: (id * 7919) mod 50000, reached in id order.
const char* SQLITE_FILL = R"sql(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d)
INSERT INTO accounts (id, custom_id_hash, player_id, display_name, key_salt, created_at, id_scrubbed)
SELECT i, 'hash' || i, 'player' || i, 'name ' || i, 'salt', 0, 1 FROM n;
INSERT INTO statistics (account_id, name, value, seq) SELECT id, 'Ranking_Floor', (id * 7919) %% 50000, id FROM accounts;
UPDATE counters SET value = %d WHERE name = 'rank_feed';
)sql";

// The ids are inserted explicitly, which does not advance the sequence, so setval moves it past
// them. The feed counter is set to the highest `seq` written. ANALYZE gives the planner statistics
// for the new rows. This is a printf format: %d takes the player count and %% becomes the modulo
// sign.
const char* PG_FILL = R"sql(
INSERT INTO accounts (id, custom_id_hash, player_id, display_name, key_salt, created_at, id_scrubbed)
SELECT i, 'hash' || i, 'player' || i, 'name ' || i, 'salt', 0, TRUE FROM generate_series(1, %d) i;
SELECT setval('accounts_id_seq', %d);
INSERT INTO statistics (account_id, name, value, seq) SELECT id, 'Ranking_Floor', (id * 7919) %% 50000, id FROM accounts;
UPDATE counters SET value = %d WHERE name = 'rank_feed';
ANALYZE;
)sql";

// Uses a connection of its own per call, so none stays open on a database that is dropped later.
// CREATE and DROP DATABASE cannot run inside a transaction, so they are passed alone, not joined
// with other statements. An error is printed and the benchmark goes on.
void PgExec(const std::string& url, const std::string& sql) {
  PGconn* c = PQconnectdb(url.c_str());
  PGresult* r = PQexec(c, sql.c_str());
  if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
    std::fprintf(stderr, "postgresql: %s\n", PQerrorMessage(c));
  PQclear(r);
  PQfinish(c);
}

struct Timing {
  double mean = 0, p50 = 0, p99 = 0;
};

// Calls `f` with the round number and times the calls one by one. `rounds` must be at least 1,
// since the percentiles index the list directly. With 300 rounds, p50 is the sorted value at index
// 150 and p99 the one at index 297.
template <class F>
Timing Measure(int rounds, F f) {
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    const auto t = Clock::now();
    f(i);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
  }
  std::sort(ms.begin(), ms.end());
  Timing out;
  for (double m : ms) out.mean += m / static_cast<double>(ms.size());
  out.p50 = ms[ms.size() / 2];
  out.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  return out;
}

// Expects a filled store, because building the service loads the boards from it and that load is
// one of the results. The posts change the store, so a store serves for one run.
void Run(const char* store, int players, Storage& storage) {
  // Read before the service exists, so that the difference taken after construction is the memory
  // the load added.
  const long rss_before = RssKb();
  const auto t0 = Clock::now();
  ServiceSettings settings;
  settings.floor_bound = {1LL << 40, 0};
  BackendService service(storage, settings);
  const double load_s = std::chrono::duration<double>(Clock::now() - t0).count();
  const long rss_kb = RssKb() - rss_before;

  // A session for a poster (account 1) and for the player at the bottom.
  std::int64_t bottom = 1;  // the lowest value, reached last
  // The comparison accepts equal values, so among ties the highest id wins. With 100000 players,
  // ids 50000 and 100000 both have the value 0 and 100000 is chosen. Its `seq` equals its id, so
  // it reached the value last.
  for (std::int64_t id = 1; id <= players; ++id)
    if ((id * 7919) % 50000 <= (bottom * 7919) % 50000) bottom = id;
  // Creates the session directly in the storage, without a login. The storage gets only the hash
  // of the token; the requests carry the token itself.
  auto session = [&](std::int64_t account) {
    const std::string token = crypto::RandomHex(32);
    storage.CreateSession(crypto::Sha256Hex(token), account, 1LL << 40);
    return token;
  };
  const std::string poster = session(1), low = session(bottom);
  // Hands a request straight to the service and waits for the response. A status other than 200 is
  // printed, but the round still counts in the timing.
  auto call = [&](const std::string& method, const std::string& path, std::map<std::string, std::string> query,
                  const std::string& token, const std::string& body) {
    ServiceRequest r{method, path, std::move(query), token, "127.0.0.1", body};
    const ServiceResponse out = service.Handle(r);
    if (out.status != 200) std::fprintf(stderr, "%s %s: %d %s\n", method.c_str(), path.c_str(), out.status, out.body.dump().c_str());
    return out;
  };
  const int rounds = 300;
  // The filled values stay below 50000, so posts from 60000 to 60299 are each a new best for
  // account 1 and a real change to the board.
  const Timing post = Measure(rounds, [&](int i) {
    call("POST", "/v1/statistics", {}, poster,
         R"({"statistics": [{"name": "Ranking_Floor", "value": )" + std::to_string(60000 + i) + "}]}");
  });
  const Timing top = Measure(rounds, [&](int) {
    call("GET", "/v1/leaderboard", {{"name", "Ranking_Floor"}, {"start", "0"}, {"max", "100"}}, poster, "");
  });
  // Kept outside the lambda so that the summary can show how deep in the board the measured player
  // is.
  std::int64_t position = -1;
  const Timing own = Measure(rounds, [&](int) {
    auto out = call("GET", "/v1/leaderboard/around", {{"name", "Ranking_Floor"}, {"max", "1"}}, low, "");
    // With a maximum of 1 the only entry is the player asked about.
    position = out.body["entries"][0]["position"].get<std::int64_t>();
  });
  const Timing window = Measure(rounds, [&](int) {
    call("GET", "/v1/leaderboard/around", {{"name", "Ranking_Floor"}, {"max", "11"}}, low, "");
  });
  // Posts and reads in turn: each read first takes in the post before it.
  const Timing mixed = Measure(rounds, [&](int i) {
    // Starts above 60299, the last value of the earlier posts, so these too are new bests. One
    // sample covers both calls.
    call("POST", "/v1/statistics", {}, poster,
         R"({"statistics": [{"name": "Ranking_Floor", "value": )" + std::to_string(70000 + i) + "}]}");
    call("GET", "/v1/leaderboard/around", {{"name", "Ranking_Floor"}, {"max", "1"}}, low, "");
  });
  std::printf("%-10s %9d | load %6.2f s %7ld MB | ms mean/p50/p99: post %.3f/%.3f/%.3f  top100 %.3f/%.3f/%.3f  "
              "own %.3f/%.3f/%.3f (position %lld)  window11 %.3f/%.3f/%.3f  post+own %.3f/%.3f/%.3f\n",
              store, players, load_s, rss_kb / 1024, post.mean, post.p50, post.p99, top.mean, top.p50, top.p99,
              own.mean, own.p50, own.p99, static_cast<long long>(position), window.mean, window.p50, window.p99,
              mixed.mean, mixed.p50, mixed.p99);
  // Shows the line as soon as a size is done, even when the output goes to a file or a pipe.
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  std::string pg;
  std::vector<int> sizes = {10000, 100000, 1000000};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--pg") pg = argv[i + 1];
    else if (flag == "--sizes") {
      sizes.clear();
      std::string list = argv[i + 1];
      // Cuts the list at the commas: "10000,100000" gives 10000 from position 0, then goes on at 6
      // and takes the rest. A comma at the end adds nothing.
      for (std::size_t at = 0; at < list.size();) {
        const std::size_t comma = list.find(',', at);
        sizes.push_back(std::stoi(list.substr(at, comma - at)));
        at = comma == std::string::npos ? list.size() : comma + 1;
      }
    }
  }
  char buf[1024];
  for (int n : sizes) {
    // The process id keeps two benchmarks running at once out of each other's directory.
    const std::string dir = std::filesystem::temp_directory_path() / ("hk_bench_ranks_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/store.db";
    { SqliteStorage migrate(path, 1); }
    // The tables exist by now, because the storage object above has opened the new file and been
    // destroyed. The fill goes through a plain connection, as one bulk script is much quicker than
    // a request per player.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The first number is how many accounts to make, the second the feed counter, which equals the
    // last `seq`.
    std::snprintf(buf, sizeof buf, SQLITE_FILL, n, n);
    char* err = nullptr;
    if (sqlite3_exec(db, buf, nullptr, nullptr, &err) != SQLITE_OK) std::fprintf(stderr, "sqlite: %s\n", err);
    sqlite3_close(db);
    {
      SqliteStorage s(path, 8);
      Run("sqlite", n, s);
    }
    // The storage has gone out of scope by now, so its files are closed. The next size uses the
    // same path and needs it empty.
    std::filesystem::remove_all(dir);

    if (pg.empty()) continue;
    const std::string name = "hk_bench_" + std::to_string(n);
    // The name depends only on the size, so a database left by an interrupted run would make
    // CREATE fail.
    PgExec(pg, "DROP DATABASE IF EXISTS " + name);
    PgExec(pg, "CREATE DATABASE " + name);
    // Replaces what follows the last slash, so an address ending in /postgres now ends in
    // /hk_bench_10000. `pg` itself stays as the place to create and drop from, as PostgreSQL
    // cannot drop the database one is connected to.
    const std::string url = pg.substr(0, pg.rfind('/') + 1) + name;
    { PostgresStorage migrate(url, 1); }
    // Three numbers here: the accounts, the sequence and the feed counter.
    std::snprintf(buf, sizeof buf, PG_FILL, n, n, n);
    PgExec(url, buf);
    {
      PostgresStorage s(url, 8);
      Run("postgresql", n, s);
    }
    // Works only once the storage above is destroyed, since PostgreSQL refuses to drop a database
    // with open connections.
    PgExec(pg, "DROP DATABASE " + name);
  }
  return 0;
}
