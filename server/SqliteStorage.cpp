/*
 * Keeps the store in one SQLite file, with a single writing connection used under write_mutex_ and
 * a pool of read-only connections lent out through Reader. Write-ahead logging lets those reads go
 * on while a write is in progress. Changes to scores and bars take a number from NextFeedSeq in
 * the same transaction, so the feed and the data it points at never disagree. LoadRanks hands out
 * a full snapshot with its feed position, and RankChangesSince continues from such a position.
 * Failures of SQLite surface as StorageError.
 */
#include "SqliteStorage.h"

#include <sqlite3.h>

#include <variant>

namespace {
// Each step of the schema, applied once and in order; a store records the steps it has had.
const char* const MIGRATIONS[] = {
    // 1: accounts, sessions, statistics, user data and protected data.
    R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY,
  custom_id_hash TEXT NOT NULL UNIQUE,
  player_id TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL DEFAULT '',
  key_salt TEXT NOT NULL,
  barred INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  expires_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS statistics (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  PRIMARY KEY (account_id, name));
CREATE INDEX IF NOT EXISTS statistics_order ON statistics(name, value DESC, seq, account_id);
CREATE TABLE IF NOT EXISTS user_data (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (account_id, key));
CREATE TABLE IF NOT EXISTS protected_data (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  key_hash TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (account_id, key_hash));
CREATE TABLE IF NOT EXISTS protected_failures (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  at INTEGER NOT NULL);
)sql",
    // 2: the numbered feed of board changes (and its counter, so a post never scans for the last
    // number), guessing and sign-up counters, and the mark of accounts whose data was checked for their id.
    R"sql(
ALTER TABLE accounts ADD COLUMN id_scrubbed INTEGER NOT NULL DEFAULT 0;
CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT INTO counters (name, value) VALUES ('rank_feed', (SELECT COALESCE(MAX(seq), 0) FROM statistics));
CREATE TABLE rank_feed (
  seq INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  at INTEGER NOT NULL);
CREATE INDEX rank_feed_at ON rank_feed(at);
CREATE TABLE attempts (
  key TEXT PRIMARY KEY,
  tries INTEGER NOT NULL,
  next_at INTEGER NOT NULL,
  last_at INTEGER NOT NULL);
CREATE INDEX attempts_last ON attempts(last_at);
CREATE TABLE creations (address TEXT NOT NULL, at INTEGER NOT NULL);
CREATE INDEX creations_by_address ON creations(address, at);
CREATE INDEX creations_at ON creations(at);
DROP TABLE protected_failures;
)sql",
    // 3: the house adverts served to the game, and the switches that stop them (tests, outages).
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

using Value = std::variant<std::int64_t, std::string>;

// sqlite3_errmsg describes the latest call on the connection, so this must run before anything
// else uses db.
[[noreturn]] void Fail(sqlite3* db, const char* what) {
  throw StorageError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db));
}

// One compiled statement with its parameters bound in order; finalised when it goes out of scope.
class Statement {
 public:
  // Compiles only the first statement of the text, so scripts with several statements go through
  // Exec instead. Parameters are numbered from 1 in SQLite and from 0 in the vector, hence i + 1.
  Statement(sqlite3* db, const char* sql, std::vector<Value> params) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) Fail(db_, "prepare");
    for (int i = 0; i < static_cast<int>(params.size()); ++i) {
      int rc;
      if (auto* n = std::get_if<std::int64_t>(&params[static_cast<std::size_t>(i)]))
        rc = sqlite3_bind_int64(st_, i + 1, *n);
      else {
        const std::string& s = std::get<std::string>(params[static_cast<std::size_t>(i)]);
        // SQLITE_TRANSIENT makes SQLite copy the text. The vector dies when the constructor
        // returns, before the first Step reads the value.
        rc = sqlite3_bind_text(st_, i + 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
      if (rc != SQLITE_OK) Fail(db_, "bind");
    }
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // True while a row is there to read.
  bool Step() {
    // Anything but a row or the normal end throws, including a lock that stayed busy past the
    // timeout.
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail(db_, "step");
    return false;
  }
  // A NULL column reads as 0; RankChangesSince relies on this for its outer joins.
  std::int64_t Int(int col) const { return sqlite3_column_int64(st_, col); }
  std::string Text(int col) const {
    // The text is fetched before its size, because fetching may convert the column and change the
    // byte count. NULL becomes an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, col))) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

// Steps to the end and drops any rows, so it suits statements run for their effect.
void Run(sqlite3* db, const char* sql, std::vector<Value> params) {
  Statement st(db, sql, std::move(params));
  while (st.Step()) {
  }
}

// Gives 0 when there is no row, so a caller cannot tell a missing row from a stored 0.
std::int64_t OneInt(sqlite3* db, const char* sql, std::vector<Value> params) {
  Statement st(db, sql, std::move(params));
  return st.Step() ? st.Int(0) : 0;
}

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    // The message is copied before it is freed; it was allocated by SQLite and has to go back
    // through sqlite3_free.
    std::string why = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    throw StorageError("the store is not usable: " + why);
  }
}

// BEGIN IMMEDIATE … COMMIT around a group of writes; rolled back when an exception leaves the scope.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at the start. A plain BEGIN would take it at the first write,
  // which can fail after the values the write depends on have been read.
  explicit Transaction(sqlite3* db) : db_(db) { Run(db_, "BEGIN IMMEDIATE", {}); }
  ~Transaction() {
    // Also covers an early return without Commit, which several methods use to drop their changes.
    // The result is ignored because a destructor must not throw.
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    Run(db_, "COMMIT", {});
    // Set only once COMMIT has succeeded; when it throws, the destructor still rolls back.
    done_ = true;
  }

 private:
  sqlite3* db_;
  bool done_ = false;
};

// ReadAccount picks the columns by position, so the two must change together. The space at the end
// lets callers append a WHERE clause.
constexpr const char* ACCOUNT_COLUMNS =
    "SELECT id, player_id, display_name, key_salt, barred, created_at, custom_id_hash, id_scrubbed FROM accounts ";

Account ReadAccount(const Statement& st) {
  return Account{st.Int(0), st.Text(1), st.Text(2), st.Text(3), st.Int(4) != 0, st.Int(5), st.Text(6), st.Int(7) != 0};
}

// Numbers one change of a board in the feed (inside the caller's transaction) and returns its number.
std::int64_t NextFeedSeq(sqlite3* db, std::int64_t account, const std::string& name, std::int64_t now) {
  // The update and the read share the caller's write lock, so no two changes get the same number.
  // With the counter at 41 this change becomes 42; a rollback puts the counter back to 41, which
  // keeps the numbers free of gaps.
  Run(db, "UPDATE counters SET value = value + 1 WHERE name = 'rank_feed'", {});
  const std::int64_t seq = OneInt(db, "SELECT value FROM counters WHERE name = 'rank_feed'", {});
  Run(db, "INSERT INTO rank_feed (seq, account_id, name, at) VALUES (?, ?, ?, ?)", {seq, account, name, now});
  return seq;
}

constexpr const char* RANK_COLUMNS = "SELECT s.account_id, s.name, s.value, s.seq, a.barred FROM statistics s "
                                     "JOIN accounts a ON a.id = s.account_id ";
}  // namespace

// A read connection borrowed from the pool for one call.
class SqliteStorage::Reader {
 public:
  // Waits without a time limit, so the pool needs at least one connection. A thread that holds a
  // Reader should not ask for a second: with each connection held by such a thread, all would wait
  // for ever.
  explicit Reader(SqliteStorage& s) : s_(s) {
    std::unique_lock lock(s_.read_mutex_);
    s_.read_cv_.wait(lock, [this] { return !s_.idle_readers_.empty(); });
    db_ = s_.idle_readers_.back();
    s_.idle_readers_.pop_back();
  }
  // Methods declare their Statement after the Reader, so it is finalised before the connection
  // returns to the pool. The lock is released before the notification, so the woken thread can
  // take it at once.
  ~Reader() {
    {
      std::lock_guard lock(s_.read_mutex_);
      s_.idle_readers_.push_back(db_);
    }
    s_.read_cv_.notify_one();
  }
  sqlite3* db() const { return db_; }

 private:
  SqliteStorage& s_;
  sqlite3* db_ = nullptr;
};

// NOMUTEX turns off SQLite's own locking of the connection, so callers must see to it that one
// thread uses it at a time. A read-only open does not create the file, so the writer has to be
// opened first.
sqlite3* SqliteStorage::Open(const std::string& path, bool write) {
  sqlite3* db = nullptr;
  const int flags = (write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and has to be closed.
    std::string why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw StorageError("cannot open the store " + path + ": " + why);
  }
  // Waits up to 5000 ms for a lock held by another connection, such as that of a second process,
  // before a call fails as busy.
  sqlite3_busy_timeout(db, 5000);
  try {
    if (write) {
      Exec(db, "PRAGMA journal_mode=WAL");
      Exec(db, "PRAGMA synchronous=NORMAL");  // with WAL: a commit survives a crash of the server, and stays fast
    }
    // SQLite keeps this setting per connection, so it is repeated for each one.
    Exec(db, "PRAGMA foreign_keys=ON");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  return db;
}

// The readers are opened after the migration, so they never see an old schema.
SqliteStorage::SqliteStorage(const std::string& path, int readers) {
  writer_ = Open(path, true);
  try {
    Migrate();
    for (int i = 0; i < readers; ++i) readers_.push_back(Open(path, false));
  } catch (...) {
    // The destructor does not run when a constructor throws, so the connections opened so far are
    // closed here.
    for (sqlite3* r : readers_) sqlite3_close(r);
    sqlite3_close(writer_);
    throw;
  }
  // readers_ keeps every connection for closing, while idle_readers_ lists those free to lend.
  idle_readers_ = readers_;
}

// No call may still be running, since a borrowed connection would be closed under it.
SqliteStorage::~SqliteStorage() {
  for (sqlite3* r : readers_) sqlite3_close(r);
  sqlite3_close(writer_);
}

// A store at version 1 with three known steps runs MIGRATIONS[1] and MIGRATIONS[2] as versions 2
// and 3. The version follows from the place in the array, so new steps go at the end, and editing
// a step has no effect on stores that already had it.
void SqliteStorage::Migrate() {
  Exec(writer_, "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL)");
  const std::int64_t have = OneInt(writer_, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {});
  const std::int64_t known = static_cast<std::int64_t>(std::size(MIGRATIONS));
  if (have > known)
    throw StorageError("the store was made by a newer server (schema " + std::to_string(have) + ", this one knows " +
                       std::to_string(known) + ")");
  for (std::int64_t v = have + 1; v <= known; ++v) {
    // The step and its version row commit together, so a crash leaves the store between two steps
    // and the next start resumes there.
    Transaction tx(writer_);
    Exec(writer_, MIGRATIONS[v - 1]);
    Run(writer_, "INSERT INTO schema_migrations (version, applied_at) VALUES (?, strftime('%s','now'))", {v});
    tx.Commit();
  }
}

std::optional<Account> SqliteStorage::FindAccount(const std::string& custom_id_hash) {
  Reader r(*this);
  // The temporary string lives until the constructor has returned, and by then SQLite has compiled
  // the text.
  Statement st(r.db(), (std::string(ACCOUNT_COLUMNS) + "WHERE custom_id_hash = ?").c_str(), {custom_id_hash});
  if (!st.Step()) return std::nullopt;
  return ReadAccount(st);
}

std::optional<Account> SqliteStorage::FindAccountById(std::int64_t id) {
  Reader r(*this);
  Statement st(r.db(), (std::string(ACCOUNT_COLUMNS) + "WHERE id = ?").c_str(), {id});
  if (!st.Step()) return std::nullopt;
  return ReadAccount(st);
}

// Ids without an account are missing from the result, and a repeated id yields one entry.
std::map<std::int64_t, Account> SqliteStorage::FindAccounts(const std::vector<std::int64_t>& ids) {
  std::map<std::int64_t, Account> out;
  // Returns before a connection is borrowed for a query with nothing to find.
  if (ids.empty()) return out;
  Reader r(*this);
  std::string sql = std::string(ACCOUNT_COLUMNS) + "WHERE id IN (";
  std::vector<Value> params;
  // Three ids give "?,?,?". Each takes one bound parameter, so a list longer than SQLite's limit
  // on those makes the prepare fail and throw.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    sql += i ? ",?" : "?";
    params.emplace_back(ids[i]);
  }
  sql += ")";
  Statement st(r.db(), sql.c_str(), std::move(params));
  while (st.Step()) {
    Account a = ReadAccount(st);
    out.emplace(a.id, std::move(a));
  }
  return out;
}

// Returns nothing when the custom id hash or the player id is already taken. The unique columns
// decide this inside the insert, so no separate look-up is needed.
std::optional<Account> SqliteStorage::CreateAccount(const std::string& custom_id_hash, const std::string& player_id,
                                                    const std::string& key_salt, std::int64_t now) {
  std::lock_guard lock(write_mutex_);
  Run(writer_,
      "INSERT OR IGNORE INTO accounts (custom_id_hash, player_id, key_salt, created_at, id_scrubbed) "
      "VALUES (?, ?, ?, ?, 1)",
      {custom_id_hash, player_id, key_salt, now});
  if (sqlite3_changes(writer_) == 0) return std::nullopt;
  // Built from the arguments and the column defaults instead of being read back. The row id
  // belongs to the connection's latest insert, so write_mutex_ must still be held here.
  return Account{sqlite3_last_insert_rowid(writer_), player_id, "", key_salt, false, now, custom_id_hash, true};
}

// Puts one feed entry per board of the account, so that each rank index drops or relists it. The
// statistics keep their own seq, so an account whose bar is lifted returns to its old place among
// equal values.
bool SqliteStorage::SetBarred(const std::string& player_id, bool barred, std::int64_t now) {
  std::lock_guard lock(write_mutex_);
  Transaction tx(writer_);
  Run(writer_, "UPDATE accounts SET barred = ? WHERE player_id = ?", {std::int64_t{barred ? 1 : 0}, player_id});
  // The update counts matching rows even when the mark stays the same, so 0 means there is no such
  // player.
  if (sqlite3_changes(writer_) == 0) return false;
  const std::int64_t account = OneInt(writer_, "SELECT id FROM accounts WHERE player_id = ?", {player_id});
  std::vector<std::string> boards;
  {
    Statement st(writer_, "SELECT name FROM statistics WHERE account_id = ?", {account});
    while (st.Step()) boards.push_back(st.Text(0));
  }
  for (const std::string& name : boards) NextFeedSeq(writer_, account, name, now);
  tx.Commit();
  return true;
}

void SqliteStorage::SetDisplayName(std::int64_t account, const std::string& name) {
  std::lock_guard lock(write_mutex_);
  Run(writer_, "UPDATE accounts SET display_name = ? WHERE id = ?", {name, account});
}

void SqliteStorage::MarkIdScrubbed(std::int64_t account) {
  std::lock_guard lock(write_mutex_);
  Run(writer_, "UPDATE accounts SET id_scrubbed = 1 WHERE id = ?", {account});
}

// Counting and inserting in one transaction stops two requests from both taking the last place.
// With a limit of 30, a count of 29 is let through and the next request finds 30 and is refused.
// Refused requests are not recorded, so they do not prolong the block.
bool SqliteStorage::ReserveCreation(const std::string& address, std::int64_t now, std::int64_t since, int limit) {
  std::lock_guard lock(write_mutex_);
  Transaction tx(writer_);
  if (OneInt(writer_, "SELECT COUNT(*) FROM creations WHERE address = ? AND at >= ?", {address, since}) >= limit)
    return false;
  Run(writer_, "INSERT INTO creations (address, at) VALUES (?, ?)", {address, now});
  tx.Commit();
  return true;
}

// A token hash already in use or an account that does not exist breaks a constraint and throws.
void SqliteStorage::CreateSession(const std::string& token_hash, std::int64_t account, std::int64_t expires_at) {
  std::lock_guard lock(write_mutex_);
  Run(writer_, "INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?, ?, ?)",
      {token_hash, account, expires_at});
}

std::optional<std::int64_t> SqliteStorage::FindSession(const std::string& token_hash, std::int64_t now) {
  Reader r(*this);
  // A session is over in the very second it expires, which matches the <= in Cleanup.
  Statement st(r.db(), "SELECT account_id FROM sessions WHERE token_hash = ? AND expires_at > ?", {token_hash, now});
  if (!st.Step()) return std::nullopt;
  return st.Int(0);
}

void SqliteStorage::DeleteSession(const std::string& token_hash) {
  std::lock_guard lock(write_mutex_);
  Run(writer_, "DELETE FROM sessions WHERE token_hash = ?", {token_hash});
}

// Returns the value held after the call. Under KEEP_BEST, with 500 held, sending 400 or 500
// returns 500 and writes nothing, while 600 is stored with a new seq.
std::int64_t SqliteStorage::UpdateStatistic(std::int64_t account, const std::string& name, std::int64_t value,
                                            StatRule rule, std::int64_t now) {
  std::lock_guard lock(write_mutex_);
  Transaction tx(writer_);
  std::optional<std::int64_t> held;
  {
    Statement st(writer_, "SELECT value FROM statistics WHERE account_id = ? AND name = ?", {account, name});
    if (st.Step()) held = st.Int(0);
  }
  // A value keeps its place among equal values from the moment it was first reached; only a change
  // moves the entry behind those who got there earlier.
  const bool change = !held || (rule == StatRule::KEEP_BEST ? value > *held : value != *held);
  if (!change) return *held;
  // The feed number doubles as the seq of the statistic, which breaks ties between equal values:
  // the lower number got there first.
  const std::int64_t seq = NextFeedSeq(writer_, account, name, now);
  Run(writer_,
      "INSERT INTO statistics (account_id, name, value, seq) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (account_id, name) DO UPDATE SET value = excluded.value, seq = excluded.seq",
      {account, name, value, seq});
  tx.Commit();
  return value;
}

// `each` runs while the read connection is borrowed and its transaction is open, so it should be
// quick and not call back into the store's reading methods.
std::int64_t SqliteStorage::LoadRanks(const std::function<void(const RankRow&)>& each) {
  Reader r(*this);
  // One read transaction, so the snapshot and its feed position belong together.
  Run(r.db(), "BEGIN", {});
  try {
    // BEGIN alone takes no snapshot; this first read does, and the rows below come from the same
    // one.
    const std::int64_t position = OneInt(r.db(), "SELECT value FROM counters WHERE name = 'rank_feed'", {});
    Statement st(r.db(), (std::string(RANK_COLUMNS) + "WHERE a.barred = 0").c_str(), {});
    while (st.Step()) each(RankRow{st.Int(0), st.Text(1), st.Int(2), st.Int(3), true});
    Run(r.db(), "COMMIT", {});
    return position;
  } catch (...) {
    // The statement is already finalised when this runs, since it was local to the try block.
    sqlite3_exec(r.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Reads the counter and not the highest feed row, so the position does not fall back when Cleanup
// deletes rows.
std::int64_t SqliteStorage::RankFeedPosition() {
  Reader r(*this);
  return OneInt(r.db(), "SELECT value FROM counters WHERE name = 'rank_feed'", {});
}

// Each row carries the account's current value, not the one it had when the change was numbered.
// Two changes of one entry therefore appear as the same state twice, which is harmless to a caller
// that replaces entries.
std::optional<std::vector<RankRow>> SqliteStorage::RankChangesSince(std::int64_t after, int limit,
                                                                    std::int64_t* reached) {
  Reader r(*this);
  std::vector<RankRow> out;
  Statement st(r.db(),
               "SELECT f.seq, f.account_id, f.name, s.value, s.seq, a.barred FROM rank_feed f "
               "LEFT JOIN statistics s ON s.account_id = f.account_id AND s.name = f.name "
               "LEFT JOIN accounts a ON a.id = f.account_id WHERE f.seq > ? ORDER BY f.seq LIMIT ?",
               {after, std::int64_t{limit}});
  // After 10, the rows 11, 12 and 13 set reached to 13. If the first row is 14 the result is
  // nullopt and reached stays untouched; with no rows the list is empty and reached is 10.
  std::int64_t last = after;
  while (st.Step()) {
    // The feed numbers are dense: a gap means its start was cleaned away.
    if (st.Int(0) != last + 1) return std::nullopt;
    last = st.Int(0);
    // An entry that is gone reads as seq 0 (no statistic has that number).
    out.push_back(RankRow{st.Int(1), st.Text(2), st.Int(3), st.Int(4), st.Int(4) != 0 && st.Int(5) == 0});
  }
  *reached = last;
  return out;
}

std::map<std::string, std::string> SqliteStorage::GetUserData(std::int64_t account) {
  Reader r(*this);
  Statement st(r.db(), "SELECT key, value FROM user_data WHERE account_id = ? ORDER BY key", {account});
  std::map<std::string, std::string> out;
  while (st.Step()) out[st.Text(0)] = st.Text(1);
  return out;
}

// Applies the changes first and measures the outcome, so a replaced value counts at its new size
// and a removal makes room for an addition in the same call. Over a limit, nothing of the call is
// kept.
DataLimit SqliteStorage::UpdateUserData(std::int64_t account,
                                        const std::map<std::string, std::optional<std::string>>& data, int max_keys,
                                        std::int64_t max_bytes) {
  std::lock_guard lock(write_mutex_);
  Transaction tx(writer_);
  for (const auto& [key, value] : data) {
    if (value)
      Run(writer_,
          "INSERT INTO user_data (account_id, key, value) VALUES (?, ?, ?) "
          "ON CONFLICT (account_id, key) DO UPDATE SET value = excluded.value",
          {account, key, *value});
    else
      Run(writer_, "DELETE FROM user_data WHERE account_id = ? AND key = ?", {account, key});
  }
  // length() counts characters for text and bytes for a blob, hence the casts: "é" counts as 2.
  // COALESCE covers an account with no rows left, where SUM is NULL.
  Statement st(writer_, "SELECT COUNT(*), COALESCE(SUM(length(CAST(key AS BLOB)) + length(CAST(value AS BLOB))), 0) "
                        "FROM user_data WHERE account_id = ?",
               {account});
  // An aggregate without GROUP BY yields exactly one row, so the result needs no check.
  st.Step();
  if (st.Int(0) > max_keys) return DataLimit::TOO_MANY_KEYS;  // rolled back
  if (st.Int(1) > max_bytes) return DataLimit::TOO_MANY_BYTES;
  tx.Commit();
  return DataLimit::FITS;
}

std::optional<std::string> SqliteStorage::GetProtected(std::int64_t account, const std::string& key_hash) {
  Reader r(*this);
  Statement st(r.db(), "SELECT value FROM protected_data WHERE account_id = ? AND key_hash = ?", {account, key_hash});
  if (!st.Step()) return std::nullopt;
  return st.Text(0);
}

void SqliteStorage::SetProtected(std::int64_t account, const std::string& key_hash, const std::string& value) {
  std::lock_guard lock(write_mutex_);
  Run(writer_,
      "INSERT INTO protected_data (account_id, key_hash, value) VALUES (?, ?, ?) "
      "ON CONFLICT (account_id, key_hash) DO UPDATE SET value = excluded.value",
      {account, key_hash, value});
}

// Returns 0 when the attempt may go ahead and has been counted, otherwise the seconds to wait. The
// first loop looks at all the keys and the second counts, so one blocked key leaves the others
// unchanged.
std::int64_t SqliteStorage::ReserveAttempt(const std::vector<std::string>& keys, std::int64_t now,
                                           const AttemptPolicy& policy) {
  std::lock_guard lock(write_mutex_);
  Transaction tx(writer_);
  std::vector<std::int64_t> tries;
  std::int64_t wait = 0;
  for (const std::string& key : keys) {
    Statement st(writer_, "SELECT tries, next_at, last_at FROM attempts WHERE key = ?", {key});
    std::int64_t n = 0;
    // A record last used more than forget_after seconds ago counts as no tries, and its waiting
    // time is ignored too.
    if (st.Step() && st.Int(2) >= now - policy.forget_after) {
      n = st.Int(0);
      // The longest wait wins: at 1000, keys that open at 1010 and 1030 give 30.
      if (st.Int(1) > now) wait = std::max(wait, st.Int(1) - now);
    }
    tries.push_back(n);
  }
  // A refused attempt writes nothing, so asking again too early does not lengthen the wait.
  if (wait > 0) return wait;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Uses the count from the first loop, so a key listed twice is still counted once.
    const std::int64_t n = tries[i] + 1;
    Run(writer_,
        "INSERT INTO attempts (key, tries, next_at, last_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (key) DO UPDATE SET tries = excluded.tries, next_at = excluded.next_at, last_at = excluded.last_at",
        {keys[i], n, now + policy.DelayAfter(n), now});
  }
  tx.Commit();
  return 0;
}

void SqliteStorage::ClearAttempts(const std::string& key) {
  std::lock_guard lock(write_mutex_);
  Run(writer_, "DELETE FROM attempts WHERE key = ?", {key});
}

// Each DELETE commits by itself, so a failure part way keeps the earlier ones.
void SqliteStorage::Cleanup(std::int64_t now, std::int64_t attempts_before, std::int64_t feed_before) {
  std::lock_guard lock(write_mutex_);
  Run(writer_, "DELETE FROM sessions WHERE expires_at <= ?", {now});
  // A record whose waiting time is still running stays, however old it is, so cleaning up never
  // ends a wait early.
  Run(writer_, "DELETE FROM attempts WHERE last_at < ? AND next_at <= ?", {attempts_before, now});
  // Rows are kept for 3600 seconds, so the `since` given to ReserveCreation must not reach back
  // further than that or it would count too few.
  Run(writer_, "DELETE FROM creations WHERE at < ?", {now - 60 * 60});
  // A reader whose position lies before the deleted rows meets a gap, or no rows at all, and has
  // to load the ranks afresh.
  Run(writer_, "DELETE FROM rank_feed WHERE at < ?", {feed_before});
}

// Lists inactive adverts as well; the caller has to look at the flag.
std::vector<HouseAd> SqliteStorage::ListHouseAds() {
  Reader r(*this);
  Statement st(r.db(), "SELECT name, banner, video, frames, seconds, active FROM house_ads ORDER BY name", {});
  std::vector<HouseAd> out;
  while (st.Step())
    out.push_back({st.Text(0), st.Text(1), st.Text(2), static_cast<int>(st.Int(3)), static_cast<int>(st.Int(4)),
                   st.Int(5) != 0});
  return out;
}

// An advert with the same name is replaced as a whole, including its active flag.
void SqliteStorage::PutHouseAd(const HouseAd& ad) {
  std::lock_guard lock(write_mutex_);
  Run(writer_,
      "INSERT INTO house_ads (name, banner, video, frames, seconds, active) VALUES (?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (name) DO UPDATE SET banner = excluded.banner, video = excluded.video, "
      "frames = excluded.frames, seconds = excluded.seconds, active = excluded.active",
      {ad.name, ad.banner, ad.video, std::int64_t{ad.frames}, std::int64_t{ad.seconds}, std::int64_t{ad.active ? 1 : 0}});
}

bool SqliteStorage::RemoveHouseAd(const std::string& name) {
  std::lock_guard lock(write_mutex_);
  Run(writer_, "DELETE FROM house_ads WHERE name = ?", {name});
  // The count belongs to the connection's latest change, so it is read before write_mutex_ is
  // released.
  return sqlite3_changes(writer_) > 0;
}

// Names it does not know are skipped, and a switch without a row keeps the default of AdSwitches.
AdSwitches SqliteStorage::GetAdSwitches() {
  Reader r(*this);
  Statement st(r.db(), "SELECT name, value FROM ad_switches", {});
  AdSwitches out;
  while (st.Step()) {
    if (st.Text(0) == "fill") out.fill = st.Int(1) != 0;
    else if (st.Text(0) == "failure") out.failure = st.Int(1) != 0;
  }
  return out;
}

void SqliteStorage::SetAdSwitches(const AdSwitches& switches) {
  std::lock_guard lock(write_mutex_);
  // One transaction, so a reader never sees one switch changed and the other not yet. The updates
  // rely on the two rows inserted by the third migration step and would not create them.
  Transaction tx(writer_);
  Run(writer_, "UPDATE ad_switches SET value = ? WHERE name = 'fill'", {std::int64_t{switches.fill ? 1 : 0}});
  Run(writer_, "UPDATE ad_switches SET value = ? WHERE name = 'failure'", {std::int64_t{switches.failure ? 1 : 0}});
  tx.Commit();
}
