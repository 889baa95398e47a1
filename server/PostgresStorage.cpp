/*
 * Keeps accounts, sessions, statistics, player data, attempt limits and house adverts in
 * PostgreSQL through libpq. The constructor fills a pool of connections and brings the schema up
 * to date. After that a call borrows a connection with Lease, runs its SQL through Query, which
 * turns a failed statement into a StorageError, and groups statements that must stand or fall
 * together in a Transaction. Changes to the boards also pass through a numbered feed: LoadRanks
 * gives the whole state with its feed position, and RankChangesSince continues from such a
 * position. The counter row behind those numbers puts board changes in one order across
 * connections and processes.
 */
#include "PostgresStorage.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <variant>

namespace {
// Each step of the schema, applied once and in order; a database records the steps it has had.
const char* const MIGRATIONS[] = {
    // 1: everything the service keeps.
    R"sql(
CREATE TABLE accounts (
  id BIGSERIAL PRIMARY KEY,
  custom_id_hash TEXT NOT NULL UNIQUE,
  player_id TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL DEFAULT '',
  key_salt TEXT NOT NULL,
  barred BOOLEAN NOT NULL DEFAULT FALSE,
  created_at BIGINT NOT NULL,
  id_scrubbed BOOLEAN NOT NULL DEFAULT TRUE);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  expires_at BIGINT NOT NULL);
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE TABLE statistics (
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  name TEXT NOT NULL,
  value BIGINT NOT NULL,
  seq BIGINT NOT NULL,
  PRIMARY KEY (account_id, name));
CREATE INDEX statistics_order ON statistics(name, value DESC, seq, account_id);
CREATE TABLE counters (name TEXT PRIMARY KEY, value BIGINT NOT NULL);
INSERT INTO counters (name, value) VALUES ('rank_feed', 0);
CREATE TABLE rank_feed (
  seq BIGINT PRIMARY KEY,
  account_id BIGINT NOT NULL,
  name TEXT NOT NULL,
  at BIGINT NOT NULL);
CREATE INDEX rank_feed_at ON rank_feed(at);
CREATE TABLE user_data (
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (account_id, key));
CREATE TABLE protected_data (
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  key_hash TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (account_id, key_hash));
CREATE TABLE attempts (
  key TEXT PRIMARY KEY,
  tries BIGINT NOT NULL,
  next_at BIGINT NOT NULL,
  last_at BIGINT NOT NULL);
CREATE INDEX attempts_last ON attempts(last_at);
CREATE TABLE creations (address TEXT NOT NULL, at BIGINT NOT NULL);
CREATE INDEX creations_by_address ON creations(address, at);
CREATE INDEX creations_at ON creations(at);
)sql",
    // 2: the house adverts served to the game, and the switches that stop them (tests, outages).
    R"sql(
CREATE TABLE house_ads (
  name TEXT PRIMARY KEY,
  banner TEXT NOT NULL,
  video TEXT NOT NULL,
  frames INTEGER NOT NULL,
  seconds INTEGER NOT NULL,
  active INTEGER NOT NULL
);
CREATE TABLE ad_switches (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT INTO ad_switches (name, value) VALUES ('fill', 1), ('failure', 0);
INSERT INTO house_ads (name, banner, video, frames, seconds, active) VALUES
('gacha', 'Image/Ad/banner_0', 'Image/Ad/video_0', 16, 15, 1),
('boss', 'Image/Ad/banner_1', 'Image/Ad/video_1', 16, 15, 1),
('tensei', 'Image/Ad/banner_2', 'Image/Ad/video_2', 16, 15, 1),
('cards', 'Image/Ad/banner_3', 'Image/Ad/video_1', 16, 15, 1),
('tap', 'Image/Ad/banner_4', 'Image/Ad/video_0', 16, 15, 1),
('roster', 'Image/Ad/banner_5', 'Image/Ad/video_2', 16, 15, 1);
)sql",
};

// Migrate takes this lock in the database, so two processes with different numbers here could run
// the same step at the same time.
constexpr std::int64_t MIGRATION_LOCK = 0x6861'6b6f'6e69;  // any number, the same in every process

using Value = std::variant<std::int64_t, std::string>;

// One result, cleared when it goes out of scope.
class Result {
 public:
  // Takes ownership of `r`. A null result is accepted: libpq reports it as PGRES_FATAL_ERROR, and
  // clearing it does nothing.
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  // The source is left null so that its destructor frees nothing; otherwise the same result would
  // be cleared twice.
  Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int Rows() const { return PQntuples(r_); }
  bool Null(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
  // SQL NULL comes back as an empty string, so callers that must tell the two apart ask Null
  // first.
  std::string Text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col)));
  }
  // Results arrive as decimal text because Query asks for text format. NULL reads as 0, which
  // RankChangesSince relies on for entries that no longer exist.
  std::int64_t Int(int row, int col) const { return Null(row, col) ? 0 : std::strtoll(PQgetvalue(r_, row, col), nullptr, 10); }
  // In text format PostgreSQL sends a boolean as "t" or "f"; NULL counts as false.
  bool Bool(int row, int col) const { return !Null(row, col) && PQgetvalue(r_, row, col)[0] == 't'; }
  ExecStatusType Status() const { return PQresultStatus(r_); }

 private:
  PGresult* r_;
};

// Runs one statement with its values sent apart from the SQL, so they need no quoting. Numbers
// travel as decimal text and the server infers each type from where $1, $2 and so on stand. An
// error throws, which also makes an enclosing Transaction roll back.
Result Query(PGconn* c, const char* sql, const std::vector<Value>& params = {}) {
  std::vector<std::string> texts;
  texts.reserve(params.size());
  for (const Value& v : params)
    texts.push_back(std::holds_alternative<std::int64_t>(v) ? std::to_string(std::get<std::int64_t>(v))
                                                            : std::get<std::string>(v));
  // The pointers are collected only once `texts` is complete: a string moved by a growing vector
  // could leave its earlier pointer dangling.
  std::vector<const char*> values;
  std::vector<int> lengths;
  for (const std::string& t : texts) {
    values.push_back(t.c_str());
    lengths.push_back(static_cast<int>(t.size()));
  }
  Result r(PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), lengths.data(), nullptr, 0));
  const auto status = r.Status();
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    std::string why = PQerrorMessage(c);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    throw StorageError("postgresql: " + why);
  }
  return r;
}

// BEGIN … COMMIT on one connection; rolled back when an exception (or an early return) leaves the scope.
class Transaction {
 public:
  // Declare it after the Lease: locals are destroyed in reverse order, so the rollback then runs
  // before the connection goes back to the pool. If BEGIN itself fails, the constructor throws and
  // there is nothing to roll back.
  explicit Transaction(PGconn* c, const char* begin = "BEGIN") : c_(c) { Query(c_, begin); }
  ~Transaction() {
    // Uses PQexec directly because Query may throw, and an exception leaving a destructor during
    // unwinding would end the process.
    if (!done_) PQclear(PQexec(c_, "ROLLBACK"));
  }
  void Commit() {
    Query(c_, "COMMIT");
    // Set only after COMMIT succeeded, so a failed one still gets a ROLLBACK before another call
    // borrows the connection.
    done_ = true;
  }

 private:
  PGconn* c_;
  bool done_ = false;
};

// ReadAccount picks these columns by position, so a change of order here needs the same change
// there. The trailing space lets callers append their WHERE clause.
constexpr const char* ACCOUNT_COLUMNS =
    "SELECT id, player_id, display_name, key_salt, barred, created_at, custom_id_hash, id_scrubbed FROM accounts ";

Account ReadAccount(const Result& r, int row) {
  return Account{r.Int(row, 0),  r.Text(row, 1), r.Text(row, 2), r.Text(row, 3),
                 r.Bool(row, 4), r.Int(row, 5),  r.Text(row, 6), r.Bool(row, 7)};
}

// Takes the feed's next number (the counter row stays locked until the caller's transaction ends, so
// numbers are taken and committed in one order) and records the change of one board.
std::int64_t NextFeedSeq(PGconn* c, std::int64_t account, const std::string& name, std::int64_t now) {
  // An ordinary row is used instead of a sequence because a rollback gives the number back: at 41
  // the caller gets 42, and if it rolls back the next one gets 42 again. RankChangesSince needs
  // numbers without gaps. Call this inside a Transaction, or the lock ends with this statement.
  const Result r = Query(c, "UPDATE counters SET value = value + 1 WHERE name = 'rank_feed' RETURNING value");
  const std::int64_t seq = r.Int(0, 0);
  Query(c, "INSERT INTO rank_feed (seq, account_id, name, at) VALUES ($1, $2, $3, $4)", {seq, account, name, now});
  return seq;
}
}  // namespace

// A connection borrowed from the pool for one call; a broken one is reconnected before use.
class PostgresStorage::Lease {
 public:
  // Waits without a time limit while the pool is empty. Code holding a Lease should not call a
  // method that takes another: with a pool of one it would wait for itself.
  explicit Lease(PostgresStorage& s) : s_(s) {
    std::unique_lock lock(s_.mutex_);
    s_.cv_.wait(lock, [this] { return !s_.idle_.empty(); });
    c_ = s_.idle_.back();
    s_.idle_.pop_back();
    // Reconnecting can take long, so the mutex is released first and other threads can go on
    // borrowing and returning connections.
    lock.unlock();
    if (PQstatus(c_) != CONNECTION_OK) PQreset(c_);
    if (PQstatus(c_) != CONNECTION_OK) {
      std::string why = PQerrorMessage(c_);
      // The destructor does not run when a constructor throws, so the connection is handed back
      // here. Without this the pool would lose one place at each failure; the next borrower tries
      // to reconnect it again.
      Return();
      throw StorageError("postgresql: the database cannot be reached: " + why);
    }
  }
  ~Lease() {
    if (c_) Return();
  }
  PGconn* get() const { return c_; }

 private:
  void Return() {
    {
      std::lock_guard lock(s_.mutex_);
      s_.idle_.push_back(c_);
    }
    c_ = nullptr;
    // One connection came back, so one waiting thread is enough; it is woken after the mutex is
    // released and need not block on it at once.
    s_.cv_.notify_one();
  }
  PostgresStorage& s_;
  PGconn* c_ = nullptr;
};

// `all_` owns the connections until the end, while `idle_` lists those free to borrow. `pool` must
// be at least 1, since Migrate needs a connection.
PostgresStorage::PostgresStorage(const std::string& url, int pool) : url_(url) {
  for (int i = 0; i < pool; ++i) {
    PGconn* c = PQconnectdb(url.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
      // PQconnectdb returns null when it cannot allocate the connection object, and PQstatus
      // reports that as bad too.
      std::string why = c ? PQerrorMessage(c) : "out of memory";
      while (!why.empty() && why.back() == '\n') why.pop_back();
      PQfinish(c);
      // A throwing constructor gets no destructor call, so the connections opened in earlier
      // rounds are closed by hand.
      for (PGconn* o : all_) PQfinish(o);
      // The address may carry a password: only its reason is told.
      throw StorageError("cannot open the store on PostgreSQL: " + why);
    }
    // Keeps notices off standard error, such as the one CREATE TABLE IF NOT EXISTS gives when the
    // table is already there.
    PQclear(PQexec(c, "SET client_min_messages = warning"));
    all_.push_back(c);
  }
  // Must come before Migrate, which borrows through Lease and would wait forever on an empty list.
  idle_ = all_;
  try {
    Migrate();
  } catch (...) {
    for (PGconn* c : all_) PQfinish(c);
    throw;
  }
}

// Closes borrowed connections as well as idle ones, so no call may still be running.
PostgresStorage::~PostgresStorage() {
  for (PGconn* c : all_) PQfinish(c);
}

void PostgresStorage::Migrate() {
  Lease l(*this);
  Transaction tx(l.get());
  // Held until the transaction ends. A second process starting at the same moment waits here, then
  // reads the version the first one committed and finds nothing left to do.
  Query(l.get(), "SELECT pg_advisory_xact_lock($1)", {MIGRATION_LOCK});
  Query(l.get(), "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
  // An empty table gives 0, so a new database starts with step 1.
  const std::int64_t have = Query(l.get(), "SELECT COALESCE(MAX(version), 0) FROM schema_migrations").Int(0, 0);
  const auto known = static_cast<std::int64_t>(std::size(MIGRATIONS));
  if (have > known)
    throw StorageError("the store was made by a newer server (schema " + std::to_string(have) + ", this one knows " +
                       std::to_string(known) + ")");
  // Step v sits at index v - 1: a database at version 1 with two known steps runs only
  // MIGRATIONS[1]. A step already recorded is not run again, so schema changes belong in a new
  // step at the end of the array.
  for (std::int64_t v = have + 1; v <= known; ++v) {
    // PQexec accepts several statements in one string, which PQexecParams in Query does not. It
    // stops at the first failure and returns that error.
    PGresult* r = PQexec(l.get(), MIGRATIONS[v - 1]);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    // The message belongs to the connection, so it outlives the cleared result. Throwing rolls
    // back the earlier steps of this run too, leaving the schema as it was.
    if (!ok) throw StorageError(std::string("postgresql: migration ") + std::to_string(v) + ": " + PQerrorMessage(l.get()));
    Query(l.get(), "INSERT INTO schema_migrations (version, applied_at) VALUES ($1, EXTRACT(EPOCH FROM now())::BIGINT)", {v});
  }
  tx.Commit();
}

std::optional<Account> PostgresStorage::FindAccount(const std::string& custom_id_hash) {
  Lease l(*this);
  const Result r = Query(l.get(), (std::string(ACCOUNT_COLUMNS) + "WHERE custom_id_hash = $1").c_str(), {custom_id_hash});
  if (r.Rows() == 0) return std::nullopt;
  return ReadAccount(r, 0);
}

std::optional<Account> PostgresStorage::FindAccountById(std::int64_t id) {
  Lease l(*this);
  const Result r = Query(l.get(), (std::string(ACCOUNT_COLUMNS) + "WHERE id = $1").c_str(), {id});
  if (r.Rows() == 0) return std::nullopt;
  return ReadAccount(r, 0);
}

std::map<std::int64_t, Account> PostgresStorage::FindAccounts(const std::vector<std::int64_t>& ids) {
  std::map<std::int64_t, Account> out;
  if (ids.empty()) return out;
  // Builds one array literal such as {3,7,9}, so the SQL stays the same for any number of ids. Ids
  // without an account are absent from the map, and repeated ids give one entry.
  std::string list = "{";
  for (std::size_t i = 0; i < ids.size(); ++i) list += (i ? "," : "") + std::to_string(ids[i]);
  list += "}";
  Lease l(*this);
  const Result r = Query(l.get(), (std::string(ACCOUNT_COLUMNS) + "WHERE id = ANY($1::BIGINT[])").c_str(), {list});
  for (int i = 0; i < r.Rows(); ++i) {
    Account a = ReadAccount(r, i);
    out.emplace(a.id, std::move(a));
  }
  return out;
}

std::optional<Account> PostgresStorage::CreateAccount(const std::string& custom_id_hash, const std::string& player_id,
                                                      const std::string& key_salt, std::int64_t now) {
  Lease l(*this);
  const Result r = Query(l.get(),
                         "INSERT INTO accounts (custom_id_hash, player_id, key_salt, created_at) VALUES ($1, $2, $3, $4) "
                         "ON CONFLICT (custom_id_hash) DO NOTHING RETURNING id",
                         {custom_id_hash, player_id, key_salt, now});
  // No row means `custom_id_hash` is already taken, perhaps by a simultaneous request. A clash on
  // `player_id` is not covered by the ON CONFLICT clause and throws instead.
  if (r.Rows() == 0) return std::nullopt;
  // Built from the arguments and the table's defaults (empty name, not barred, scrubbed) without
  // reading the row back; it must follow any change to those defaults.
  return Account{r.Int(0, 0), player_id, "", key_salt, false, now, custom_id_hash, true};
}

bool PostgresStorage::SetBarred(const std::string& player_id, bool barred, std::int64_t now) {
  Lease l(*this);
  Transaction tx(l.get());
  // Value has no boolean, so the flag goes as text that PostgreSQL converts.
  const Result r = Query(l.get(), "UPDATE accounts SET barred = $1 WHERE player_id = $2 RETURNING id",
                         {std::string(barred ? "true" : "false"), player_id});
  if (r.Rows() == 0) return false;
  const std::int64_t account = r.Int(0, 0);
  const Result boards = Query(l.get(), "SELECT name FROM statistics WHERE account_id = $1", {account});
  // The statistics stay untouched, but whoever follows the feed must learn that the player's
  // entries left or rejoined the boards. One feed record per board does that, committed together
  // with the flag.
  for (int i = 0; i < boards.Rows(); ++i) NextFeedSeq(l.get(), account, boards.Text(i, 0), now);
  tx.Commit();
  return true;
}

void PostgresStorage::SetDisplayName(std::int64_t account, const std::string& name) {
  Lease l(*this);
  Query(l.get(), "UPDATE accounts SET display_name = $1 WHERE id = $2", {name, account});
}

void PostgresStorage::MarkIdScrubbed(std::int64_t account) {
  Lease l(*this);
  Query(l.get(), "UPDATE accounts SET id_scrubbed = TRUE WHERE id = $1", {account});
}

bool PostgresStorage::ReserveCreation(const std::string& address, std::int64_t now, std::int64_t since, int limit) {
  Lease l(*this);
  Transaction tx(l.get());
  // Requests from one address count and insert in turn; otherwise two could both see the last free
  // place and both take it. Addresses whose hashes collide merely wait for each other.
  Query(l.get(), "SELECT pg_advisory_xact_lock(hashtext($1))", {"creations:" + address});
  // With a limit of 3 and two rows since `since`, this request becomes the third and the next is
  // refused. Cleanup drops rows older than an hour, so a `since` further back would count too few.
  if (Query(l.get(), "SELECT COUNT(*) FROM creations WHERE address = $1 AND at >= $2", {address, since}).Int(0, 0) >= limit)
    return false;
  Query(l.get(), "INSERT INTO creations (address, at) VALUES ($1, $2)", {address, now});
  tx.Commit();
  return true;
}

void PostgresStorage::CreateSession(const std::string& token_hash, std::int64_t account, std::int64_t expires_at) {
  Lease l(*this);
  Query(l.get(), "INSERT INTO sessions (token_hash, account_id, expires_at) VALUES ($1, $2, $3)",
        {token_hash, account, expires_at});
}

std::optional<std::int64_t> PostgresStorage::FindSession(const std::string& token_hash, std::int64_t now) {
  Lease l(*this);
  // The end is exclusive: a session expiring at 100 is found at 99 but not at 100, whether or not
  // Cleanup has removed it.
  const Result r =
      Query(l.get(), "SELECT account_id FROM sessions WHERE token_hash = $1 AND expires_at > $2", {token_hash, now});
  if (r.Rows() == 0) return std::nullopt;
  return r.Int(0, 0);
}

void PostgresStorage::DeleteSession(const std::string& token_hash) {
  Lease l(*this);
  Query(l.get(), "DELETE FROM sessions WHERE token_hash = $1", {token_hash});
}

// Returns the value that stands afterwards, which is the held one when the post changes nothing.
std::int64_t PostgresStorage::UpdateStatistic(std::int64_t account, const std::string& name, std::int64_t value,
                                              StatRule rule, std::int64_t now) {
  Lease l(*this);
  const char* held_sql = "SELECT value FROM statistics WHERE account_id = $1 AND name = $2";
  // A first post counts as a change. With 500 held, KEEP_BEST accepts 600 but not 500 or 400;
  // otherwise 400 is accepted too and only an equal value is ignored.
  auto changes = [&](const Result& held) {
    return held.Rows() == 0 || (rule == StatRule::KEEP_BEST ? value > held.Int(0, 0) : value != held.Int(0, 0));
  };
  // Most posts change nothing (the best is already higher): they are answered without the feed's lock.
  {
    const Result held = Query(l.get(), held_sql, {account, name});
    if (!changes(held)) return held.Int(0, 0);
  }
  Transaction tx(l.get());
  const std::int64_t seq = NextFeedSeq(l.get(), account, name, now);  // from here on, posts wait their turn
  // Read again because another post may have been committed between the first look and the lock.
  // Posts that passed the first check now run one at a time, so this answer holds until the
  // commit.
  const Result held = Query(l.get(), held_sql, {account, name});
  // A value keeps its place among equal values from the moment it was first reached; only a change
  // moves the entry behind those who got there earlier.
  if (!changes(held)) return held.Int(0, 0);  // rolled back, the number with it
  // `seq` is both the feed number and the entry's place among equal values: the lower number got
  // there first.
  Query(l.get(),
        "INSERT INTO statistics (account_id, name, value, seq) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (account_id, name) DO UPDATE SET value = excluded.value, seq = excluded.seq",
        {account, name, value, seq});
  tx.Commit();
  return value;
}

std::int64_t PostgresStorage::LoadRanks(const std::function<void(const RankRow&)>& each) {
  Lease l(*this);
  // One snapshot for the entries and the feed position they belong to, read in batches.
  Transaction tx(l.get(), "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  // The snapshot is fixed by the first query, so this position and the rows below describe the
  // same moment.
  const std::int64_t position = Query(l.get(), "SELECT value FROM counters WHERE name = 'rank_feed'").Int(0, 0);
  // The cursor lives only as long as the transaction, which therefore stays open while `each`
  // runs. An exception from `each` ends both by rollback.
  Query(l.get(),
        "DECLARE ranks NO SCROLL CURSOR FOR SELECT s.account_id, s.name, s.value, s.seq FROM statistics s "
        "JOIN accounts a ON a.id = s.account_id WHERE NOT a.barred");
  while (true) {
    // Holds at most 50000 rows in memory at a time; an empty batch marks the end.
    const Result r = Query(l.get(), "FETCH 50000 FROM ranks");
    for (int i = 0; i < r.Rows(); ++i) each(RankRow{r.Int(i, 0), r.Text(i, 1), r.Int(i, 2), r.Int(i, 3), true});
    if (r.Rows() == 0) break;
  }
  tx.Commit();
  return position;
}

std::int64_t PostgresStorage::RankFeedPosition() {
  Lease l(*this);
  return Query(l.get(), "SELECT value FROM counters WHERE name = 'rank_feed'").Int(0, 0);
}

std::optional<std::vector<RankRow>> PostgresStorage::RankChangesSince(std::int64_t after, int limit,
                                                                      std::int64_t* reached) {
  Lease l(*this);
  // The feed says which entries changed, and their values are read as they are now. An entry
  // changed twice within the range therefore appears twice, both times with its latest value.
  const Result r = Query(l.get(),
                         // Each changed entry looked up by its key, whatever the planner thinks of small tables.
                         "SELECT f.seq, f.account_id, f.name, s.value, s.seq, a.barred FROM "
                         "(SELECT seq, account_id, name FROM rank_feed WHERE seq > $1 ORDER BY seq LIMIT $2) f "
                         "LEFT JOIN LATERAL (SELECT value, seq FROM statistics WHERE account_id = f.account_id "
                         "AND name = f.name) s ON TRUE "
                         "LEFT JOIN LATERAL (SELECT barred FROM accounts WHERE id = f.account_id) a ON TRUE "
                         "ORDER BY f.seq",
                         {after, std::int64_t{limit}});
  std::vector<RankRow> out;
  // With `after` at 10, rows 11 and 12 move this to 12, while a first row of 14 gives nullopt and
  // leaves `reached` unset. The caller must then start over from LoadRanks.
  std::int64_t last = after;
  for (int i = 0; i < r.Rows(); ++i) {
    // The feed numbers are dense: a gap means its start was cleaned away.
    if (r.Int(i, 0) != last + 1) return std::nullopt;
    last = r.Int(i, 0);
    // Column 4 is the statistic's own `seq`, which is NOT NULL in the table, so a NULL here means
    // the join found no entry. A missing entry and a barred account both end up with a false last
    // field.
    const bool present = !r.Null(i, 4);
    out.push_back(RankRow{r.Int(i, 1), r.Text(i, 2), r.Int(i, 3), r.Int(i, 4), present && !r.Bool(i, 5)});
  }
  *reached = last;
  return out;
}

std::map<std::string, std::string> PostgresStorage::GetUserData(std::int64_t account) {
  Lease l(*this);
  const Result r = Query(l.get(), "SELECT key, value FROM user_data WHERE account_id = $1 ORDER BY key", {account});
  std::map<std::string, std::string> out;
  for (int i = 0; i < r.Rows(); ++i) out[r.Text(i, 0)] = r.Text(i, 1);
  return out;
}

DataLimit PostgresStorage::UpdateUserData(std::int64_t account,
                                          const std::map<std::string, std::optional<std::string>>& data,
                                          int max_keys, std::int64_t max_bytes) {
  Lease l(*this);
  Transaction tx(l.get());
  // One update of an account at a time, so two cannot both fit alone and overflow together.
  Query(l.get(), "SELECT id FROM accounts WHERE id = $1 FOR UPDATE", {account});
  // Changes are applied first and measured afterwards, so removed and replaced values count
  // correctly without working out differences. An empty optional deletes the key; an empty string
  // is stored.
  for (const auto& [key, value] : data) {
    if (value)
      Query(l.get(),
            "INSERT INTO user_data (account_id, key, value) VALUES ($1, $2, $3) "
            "ON CONFLICT (account_id, key) DO UPDATE SET value = excluded.value",
            {account, key, *value});
    else
      Query(l.get(), "DELETE FROM user_data WHERE account_id = $1 AND key = $2", {account, key});
  }
  // octet_length counts bytes, not characters, and keys count as well as values. COALESCE covers
  // an account with no data left, where SUM gives NULL.
  const Result r = Query(l.get(),
                         "SELECT COUNT(*), COALESCE(SUM(octet_length(key) + octet_length(value)), 0) FROM user_data "
                         "WHERE account_id = $1",
                         {account});
  // The limits are inclusive: with `max_keys` at 10, ten keys fit and eleven undo the whole
  // update.
  if (r.Int(0, 0) > max_keys) return DataLimit::TOO_MANY_KEYS;  // rolled back
  if (r.Int(0, 1) > max_bytes) return DataLimit::TOO_MANY_BYTES;
  tx.Commit();
  return DataLimit::FITS;
}

std::optional<std::string> PostgresStorage::GetProtected(std::int64_t account, const std::string& key_hash) {
  Lease l(*this);
  const Result r = Query(l.get(), "SELECT value FROM protected_data WHERE account_id = $1 AND key_hash = $2",
                         {account, key_hash});
  // Nothing stored gives nullopt, which differs from a stored empty string.
  if (r.Rows() == 0) return std::nullopt;
  return r.Text(0, 0);
}

void PostgresStorage::SetProtected(std::int64_t account, const std::string& key_hash, const std::string& value) {
  Lease l(*this);
  Query(l.get(),
        "INSERT INTO protected_data (account_id, key_hash, value) VALUES ($1, $2, $3) "
        "ON CONFLICT (account_id, key_hash) DO UPDATE SET value = excluded.value",
        {account, key_hash, value});
}

// Returns 0 when the attempt may go ahead, having counted it for each key, or else the longest
// wait among the keys, having counted nothing. Reading and counting share one transaction, so
// parallel attempts cannot slip through on the same count.
std::int64_t PostgresStorage::ReserveAttempt(const std::vector<std::string>& keys, std::int64_t now,
                                             const AttemptPolicy& policy) {
  std::vector<std::string> sorted = keys;  // rows locked in one order everywhere: no deadlock
  std::sort(sorted.begin(), sorted.end());
  Lease l(*this);
  Transaction tx(l.get());
  std::vector<std::int64_t> tries;
  std::int64_t wait = 0;
  for (const std::string& key : sorted) {
    // FOR UPDATE locks only rows that exist, so a new key first gets a row with no tries and no
    // wait.
    Query(l.get(), "INSERT INTO attempts (key, tries, next_at, last_at) VALUES ($1, 0, 0, $2) ON CONFLICT (key) DO NOTHING",
          {key, now});
    const Result r = Query(l.get(), "SELECT tries, next_at, last_at FROM attempts WHERE key = $1 FOR UPDATE", {key});
    std::int64_t n = 0;
    // After a quiet time longer than `forget_after`, the old count and any wait are ignored and
    // the key starts again from 0.
    if (r.Int(0, 2) >= now - policy.forget_after) {
      n = r.Int(0, 0);
      // At time 100, keys next allowed at 130 and 110 give a wait of 30.
      if (r.Int(0, 1) > now) wait = std::max(wait, r.Int(0, 1) - now);
    }
    tries.push_back(n);
  }
  // Rolls back, so a refused attempt neither raises the count nor pushes the next allowed time
  // further away.
  if (wait > 0) return wait;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // The count includes this attempt: after 2 tries it stores 3 and the delay for 3. A key listed
    // twice is still counted once, because both counts were read before any update.
    const std::int64_t n = tries[i] + 1;
    Query(l.get(), "UPDATE attempts SET tries = $2, next_at = $3, last_at = $4 WHERE key = $1",
          {sorted[i], n, now + policy.DelayAfter(n), now});
  }
  tx.Commit();
  return 0;
}

void PostgresStorage::ClearAttempts(const std::string& key) {
  Lease l(*this);
  Query(l.get(), "DELETE FROM attempts WHERE key = $1", {key});
}

// Each DELETE commits by itself, so a failure in a later one keeps what the earlier ones removed.
void PostgresStorage::Cleanup(std::int64_t now, std::int64_t attempts_before, std::int64_t feed_before) {
  Lease l(*this);
  Query(l.get(), "DELETE FROM sessions WHERE expires_at <= $1", {now});
  // Rows whose wait is still running are kept even when old. `attempts_before` should not be later
  // than `now - forget_after`, or counts that ReserveAttempt still honours would vanish.
  Query(l.get(), "DELETE FROM attempts WHERE last_at < $1 AND next_at <= $2", {attempts_before, now});
  Query(l.get(), "DELETE FROM creations WHERE at < $1", {now - 60 * 60});
  // With numbers up to 40 removed and 41 kept, a reader at 40 goes on normally, while one at 30
  // meets the gap and has to reload.
  Query(l.get(), "DELETE FROM rank_feed WHERE at < $1", {feed_before});
}

std::vector<HouseAd> PostgresStorage::ListHouseAds() {
  Lease l(*this);
  // Inactive adverts are listed too, with their flag, so the choice is left to the caller.
  const Result r = Query(l.get(), "SELECT name, banner, video, frames, seconds, active FROM house_ads ORDER BY name");
  std::vector<HouseAd> out;
  for (int i = 0; i < r.Rows(); ++i)
    out.push_back({r.Text(i, 0), r.Text(i, 1), r.Text(i, 2), static_cast<int>(r.Int(i, 3)),
                   static_cast<int>(r.Int(i, 4)), r.Int(i, 5) != 0});
  return out;
}

void PostgresStorage::PutHouseAd(const HouseAd& ad) {
  Lease l(*this);
  // An advert with the same name is replaced in every other column. The numbers are widened
  // because Value holds only 64-bit integers or strings.
  Query(l.get(),
        "INSERT INTO house_ads (name, banner, video, frames, seconds, active) VALUES ($1, $2, $3, $4, $5, $6) "
        "ON CONFLICT (name) DO UPDATE SET banner = excluded.banner, video = excluded.video, "
        "frames = excluded.frames, seconds = excluded.seconds, active = excluded.active",
        {ad.name, ad.banner, ad.video, std::int64_t{ad.frames}, std::int64_t{ad.seconds}, std::int64_t{ad.active ? 1 : 0}});
}

bool PostgresStorage::RemoveHouseAd(const std::string& name) {
  Lease l(*this);
  // RETURNING yields a row for a deleted advert; without it the row count would be 0 even after a
  // successful delete.
  return Query(l.get(), "DELETE FROM house_ads WHERE name = $1 RETURNING name", {name}).Rows() > 0;
}

AdSwitches PostgresStorage::GetAdSwitches() {
  Lease l(*this);
  const Result r = Query(l.get(), "SELECT name, value FROM ad_switches");
  // A switch without a row keeps the default AdSwitches gives it, and rows with other names are
  // ignored.
  AdSwitches out;
  for (int i = 0; i < r.Rows(); ++i) {
    if (r.Text(i, 0) == "fill") out.fill = r.Int(i, 1) != 0;
    else if (r.Text(i, 0) == "failure") out.failure = r.Int(i, 1) != 0;
  }
  return out;
}

void PostgresStorage::SetAdSwitches(const AdSwitches& switches) {
  Lease l(*this);
  // One transaction, so a reader sees both switches change together. These are plain updates that
  // rely on the rows inserted by migration 2.
  Transaction tx(l.get());
  Query(l.get(), "UPDATE ad_switches SET value = $1 WHERE name = 'fill'", {std::int64_t{switches.fill ? 1 : 0}});
  Query(l.get(), "UPDATE ad_switches SET value = $1 WHERE name = 'failure'", {std::int64_t{switches.failure ? 1 : 0}});
  tx.Commit();
}
