// The service's store in one SQLite file: one connection, shared by the request threads one at a time,
// every statement compiled with bound parameters. The schema is created on first open.
#pragma once

#include <mutex>
#include <stdexcept>
#include <string>

#include "Storage.h"

// Declares the storage back end that keeps the service's data in one SQLite file, behind the
// Storage interface, so callers hold a Storage and need not know the engine. The object owns a
// single connection and one mutex for taking turns on it. Only a pointer to the connection appears
// here, so this forward declaration spares includers the SQLite header.
struct sqlite3;

class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqliteStorage : public Storage {
 public:
  // Opens (or creates) the file; throws StorageError with the reason when it cannot.
  explicit SqliteStorage(const std::string& path);
  ~SqliteStorage() override;
  // Copying is ruled out because db_ is a raw handle: two objects holding it would both end up
  // responsible for one connection.
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  std::optional<Account> FindAccount(const std::string& custom_id_hash) override;
  std::optional<Account> FindAccountById(std::int64_t id) override;
  std::optional<Account> CreateAccount(const std::string& custom_id_hash, const std::string& player_id,
                                       const std::string& key_salt, std::int64_t now) override;
  bool SetBarred(const std::string& player_id, bool barred) override;
  void SetDisplayName(std::int64_t account, const std::string& name) override;

  void CreateSession(const std::string& token_hash, std::int64_t account, std::int64_t expires_at) override;
  std::optional<std::int64_t> FindSession(const std::string& token_hash, std::int64_t now) override;
  void DeleteSession(const std::string& token_hash) override;
  void DeleteExpiredSessions(std::int64_t now) override;

  std::int64_t UpdateStatistic(std::int64_t account, const std::string& name, std::int64_t value,
                               StatRule rule) override;
  std::vector<StatEntry> GetLeaderboard(const std::string& name, std::int64_t start, int max) override;
  std::optional<std::int64_t> GetPosition(const std::string& name, std::int64_t account) override;
  std::int64_t CountEntries(const std::string& name) override;

  std::map<std::string, std::string> GetUserData(std::int64_t account) override;
  void UpdateUserData(std::int64_t account,
                      const std::map<std::string, std::optional<std::string>>& data) override;

  std::optional<std::string> GetProtected(std::int64_t account, const std::string& key_hash) override;
  void SetProtected(std::int64_t account, const std::string& key_hash, const std::string& value) override;
  void AddProtectedFailure(std::int64_t account, std::int64_t now) override;
  int CountProtectedFailures(std::int64_t account, std::int64_t since) override;

 private:
  void Exec(const char* sql);
  // One lookup for both kinds of key: the statement chooses the column, and the caller supplies
  // either a text through the pointer or a number in id.
  std::optional<Account> FindAccountWhere(const char* sql, const std::string* text, std::int64_t id);

  // Starts null. If the constructor throws, the destructor does not run, so a handle stored here
  // before the throw is not released by it.
  sqlite3* db_ = nullptr;
  // Not recursive: a method that holds it deadlocks if it calls another that locks it again.
  std::mutex mutex_;
};
