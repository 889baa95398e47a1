#include "SqliteStorage.h"

#include <sqlite3.h>

#include <variant>
#include <vector>

namespace {
const char* SCHEMA = R"sql(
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
CREATE INDEX IF NOT EXISTS protected_failures_by_account ON protected_failures(account_id, at);
)sql";

using Value = std::variant<std::int64_t, std::string>;

// One compiled statement with its parameters bound in order; finalised when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql, std::vector<Value> params) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) Fail("prepare");
    for (int i = 0; i < static_cast<int>(params.size()); ++i) {
      int rc;
      if (auto* n = std::get_if<std::int64_t>(&params[i])) rc = sqlite3_bind_int64(st_, i + 1, *n);
      else {
        const std::string& s = std::get<std::string>(params[i]);
        rc = sqlite3_bind_text(st_, i + 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
      if (rc != SQLITE_OK) Fail("bind");
    }
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // True while a row is there to read.
  bool Step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail("step");
    return false;
  }
  std::int64_t Int(int col) const { return sqlite3_column_int64(st_, col); }
  std::string Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, col))) : std::string();
  }

 private:
  [[noreturn]] void Fail(const char* what) const {
    throw StorageError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

void Run(sqlite3* db, const char* sql, std::vector<Value> params) {
  Statement st(db, sql, std::move(params));
  while (st.Step()) {
  }
}

// BEGIN … COMMIT around a group of writes; rolled back when an exception leaves the scope.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) { Run(db_, "BEGIN IMMEDIATE", {}); }
  ~Transaction() {
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    Run(db_, "COMMIT", {});
    done_ = true;
  }

 private:
  sqlite3* db_;
  bool done_ = false;
};

constexpr const char* ACCOUNT_COLUMNS = "SELECT id, player_id, display_name, key_salt, barred FROM accounts ";
}  // namespace

SqliteStorage::SqliteStorage(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StorageError("cannot open the store " + path + ": " + why);
  }
  sqlite3_busy_timeout(db_, 5000);
  try {
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");  // with WAL: a commit survives a crash of the server, and stays fast
    Exec("PRAGMA foreign_keys=ON");
    Exec(SCHEMA);
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

SqliteStorage::~SqliteStorage() { sqlite3_close(db_); }

void SqliteStorage::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string why = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    throw StorageError("the store is not usable: " + why);
  }
}

std::optional<Account> SqliteStorage::FindAccountWhere(const char* where, const std::string* text, std::int64_t id) {
  const std::string sql = std::string(ACCOUNT_COLUMNS) + where;
  Statement st(db_, sql.c_str(), {text ? Value(*text) : Value(id)});
  if (!st.Step()) return std::nullopt;
  return Account{st.Int(0), st.Text(1), st.Text(2), st.Text(3), st.Int(4) != 0};
}

std::optional<Account> SqliteStorage::FindAccount(const std::string& custom_id_hash) {
  std::lock_guard lock(mutex_);
  return FindAccountWhere("WHERE custom_id_hash = ?", &custom_id_hash, 0);
}

std::optional<Account> SqliteStorage::FindAccountById(std::int64_t id) {
  std::lock_guard lock(mutex_);
  return FindAccountWhere("WHERE id = ?", nullptr, id);
}

std::optional<Account> SqliteStorage::CreateAccount(const std::string& custom_id_hash, const std::string& player_id,
                                                    const std::string& key_salt, std::int64_t now) {
  std::lock_guard lock(mutex_);
  Run(db_, "INSERT OR IGNORE INTO accounts (custom_id_hash, player_id, key_salt, created_at) VALUES (?, ?, ?, ?)",
      {custom_id_hash, player_id, key_salt, now});
  if (sqlite3_changes(db_) == 0) return std::nullopt;
  return Account{sqlite3_last_insert_rowid(db_), player_id, "", key_salt, false};
}

bool SqliteStorage::SetBarred(const std::string& player_id, bool barred) {
  std::lock_guard lock(mutex_);
  Run(db_, "UPDATE accounts SET barred = ? WHERE player_id = ?", {std::int64_t{barred ? 1 : 0}, player_id});
  return sqlite3_changes(db_) > 0;
}

void SqliteStorage::SetDisplayName(std::int64_t account, const std::string& name) {
  std::lock_guard lock(mutex_);
  Run(db_, "UPDATE accounts SET display_name = ? WHERE id = ?", {name, account});
}

void SqliteStorage::CreateSession(const std::string& token_hash, std::int64_t account, std::int64_t expires_at) {
  std::lock_guard lock(mutex_);
  Run(db_, "INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?, ?, ?)",
      {token_hash, account, expires_at});
}

std::optional<std::int64_t> SqliteStorage::FindSession(const std::string& token_hash, std::int64_t now) {
  std::lock_guard lock(mutex_);
  Statement st(db_, "SELECT account_id FROM sessions WHERE token_hash = ? AND expires_at > ?", {token_hash, now});
  if (!st.Step()) return std::nullopt;
  return st.Int(0);
}

void SqliteStorage::DeleteSession(const std::string& token_hash) {
  std::lock_guard lock(mutex_);
  Run(db_, "DELETE FROM sessions WHERE token_hash = ?", {token_hash});
}

void SqliteStorage::DeleteExpiredSessions(std::int64_t now) {
  std::lock_guard lock(mutex_);
  Run(db_, "DELETE FROM sessions WHERE expires_at <= ?", {now});
}

std::int64_t SqliteStorage::UpdateStatistic(std::int64_t account, const std::string& name, std::int64_t value,
                                            StatRule rule) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  std::optional<std::int64_t> held;
  {
    Statement st(db_, "SELECT value FROM statistics WHERE account_id = ? AND name = ?", {account, name});
    if (st.Step()) held = st.Int(0);
  }
  // A value keeps its place among equal values from the moment it was first reached; only a change
  // moves the entry behind those who got there earlier.
  const bool change = !held || (rule == StatRule::KEEP_BEST ? value > *held : value != *held);
  if (change) {
    Run(db_,
        "INSERT INTO statistics (account_id, name, value, seq) "
        "VALUES (?, ?, ?, (SELECT COALESCE(MAX(seq), 0) + 1 FROM statistics)) "
        "ON CONFLICT (account_id, name) DO UPDATE SET value = excluded.value, seq = excluded.seq",
        {account, name, value});
    held = value;
  }
  tx.Commit();
  return *held;
}

std::vector<StatEntry> SqliteStorage::GetLeaderboard(const std::string& name, std::int64_t start, int max) {
  std::lock_guard lock(mutex_);
  Statement st(db_,
               "SELECT s.value, a.display_name, a.player_id FROM statistics s JOIN accounts a ON a.id = s.account_id "
               "WHERE s.name = ? ORDER BY s.value DESC, s.seq, s.account_id LIMIT ? OFFSET ?",
               {name, std::int64_t{max}, start});
  std::vector<StatEntry> out;
  for (std::int64_t pos = start; st.Step(); ++pos) out.push_back({pos, st.Int(0), st.Text(1), st.Text(2)});
  return out;
}

std::optional<std::int64_t> SqliteStorage::GetPosition(const std::string& name, std::int64_t account) {
  std::lock_guard lock(mutex_);
  Statement st(db_,
               "SELECT (SELECT COUNT(*) FROM statistics o WHERE o.name = s.name AND "
               "(o.value > s.value OR (o.value = s.value AND (o.seq < s.seq OR (o.seq = s.seq AND o.account_id < s.account_id))))) "
               "FROM statistics s WHERE s.name = ? AND s.account_id = ?",
               {name, account});
  if (!st.Step()) return std::nullopt;
  return st.Int(0);
}

std::int64_t SqliteStorage::CountEntries(const std::string& name) {
  std::lock_guard lock(mutex_);
  Statement st(db_, "SELECT COUNT(*) FROM statistics WHERE name = ?", {name});
  st.Step();
  return st.Int(0);
}

std::map<std::string, std::string> SqliteStorage::GetUserData(std::int64_t account) {
  std::lock_guard lock(mutex_);
  Statement st(db_, "SELECT key, value FROM user_data WHERE account_id = ? ORDER BY key", {account});
  std::map<std::string, std::string> out;
  while (st.Step()) out[st.Text(0)] = st.Text(1);
  return out;
}

void SqliteStorage::UpdateUserData(std::int64_t account,
                                   const std::map<std::string, std::optional<std::string>>& data) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  for (const auto& [key, value] : data) {
    if (value)
      Run(db_,
          "INSERT INTO user_data (account_id, key, value) VALUES (?, ?, ?) "
          "ON CONFLICT (account_id, key) DO UPDATE SET value = excluded.value",
          {account, key, *value});
    else
      Run(db_, "DELETE FROM user_data WHERE account_id = ? AND key = ?", {account, key});
  }
  tx.Commit();
}

std::optional<std::string> SqliteStorage::GetProtected(std::int64_t account, const std::string& key_hash) {
  std::lock_guard lock(mutex_);
  Statement st(db_, "SELECT value FROM protected_data WHERE account_id = ? AND key_hash = ?", {account, key_hash});
  if (!st.Step()) return std::nullopt;
  return st.Text(0);
}

void SqliteStorage::SetProtected(std::int64_t account, const std::string& key_hash, const std::string& value) {
  std::lock_guard lock(mutex_);
  Run(db_,
      "INSERT INTO protected_data (account_id, key_hash, value) VALUES (?, ?, ?) "
      "ON CONFLICT (account_id, key_hash) DO UPDATE SET value = excluded.value",
      {account, key_hash, value});
}

void SqliteStorage::AddProtectedFailure(std::int64_t account, std::int64_t now) {
  std::lock_guard lock(mutex_);
  Run(db_, "INSERT INTO protected_failures (account_id, at) VALUES (?, ?)", {account, now});
}

int SqliteStorage::CountProtectedFailures(std::int64_t account, std::int64_t since) {
  std::lock_guard lock(mutex_);
  Run(db_, "DELETE FROM protected_failures WHERE at < ?", {since});
  Statement st(db_, "SELECT COUNT(*) FROM protected_failures WHERE account_id = ? AND at >= ?", {account, since});
  st.Step();
  return static_cast<int>(st.Int(0));
}
