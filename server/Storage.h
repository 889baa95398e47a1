// What the service keeps and how it asks for it: accounts, sessions, statistics, user data and
// protected user data. Secrets never reach this layer in the clear: accounts are found by a digest of
// their custom id, sessions by a digest of their token, protected data by a salted key derivation of
// its key. SqliteStorage is the one implementation; a shared PostgreSQL store for several server
// processes would be a second one behind the same calls.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct Account {
  std::int64_t id = 0;
  std::string player_id;     // public: shown on leaderboards
  std::string display_name;
  std::string key_salt;      // salt of this account's protected keys
  bool barred = false;       // set by the operator; the game stops posting for such accounts
};

struct StatEntry {
  std::int64_t position = 0;  // 0-based place on the leaderboard
  std::int64_t value = 0;
  std::string display_name;
  std::string player_id;
};

// How a new value of a statistic meets the stored one.
enum class StatRule { KEEP_BEST, KEEP_LATEST };

class Storage {
 public:
  virtual ~Storage() = default;

  virtual std::optional<Account> FindAccount(const std::string& custom_id_hash) = 0;
  virtual std::optional<Account> FindAccountById(std::int64_t id) = 0;
  // Creates the account; nullopt when the digest is already taken (a race with another login).
  virtual std::optional<Account> CreateAccount(const std::string& custom_id_hash, const std::string& player_id,
                                               const std::string& key_salt, std::int64_t now) = 0;
  // False when no account has this player id.
  virtual bool SetBarred(const std::string& player_id, bool barred) = 0;
  virtual void SetDisplayName(std::int64_t account, const std::string& name) = 0;

  virtual void CreateSession(const std::string& token_hash, std::int64_t account, std::int64_t expires_at) = 0;
  // The session's account when it exists and has not expired at `now`.
  virtual std::optional<std::int64_t> FindSession(const std::string& token_hash, std::int64_t now) = 0;
  virtual void DeleteSession(const std::string& token_hash) = 0;
  virtual void DeleteExpiredSessions(std::int64_t now) = 0;

  // Applies the rule and returns the value now held.
  virtual std::int64_t UpdateStatistic(std::int64_t account, const std::string& name, std::int64_t value,
                                       StatRule rule) = 0;
  // Ordered by value (highest first), then by who reached the value first.
  virtual std::vector<StatEntry> GetLeaderboard(const std::string& name, std::int64_t start, int max) = 0;
  // The account's 0-based position, nullopt when it has no value for the statistic.
  virtual std::optional<std::int64_t> GetPosition(const std::string& name, std::int64_t account) = 0;
  virtual std::int64_t CountEntries(const std::string& name) = 0;

  virtual std::map<std::string, std::string> GetUserData(std::int64_t account) = 0;
  // Writes every pair in one transaction; a value of nullopt removes the key.
  virtual void UpdateUserData(std::int64_t account,
                              const std::map<std::string, std::optional<std::string>>& data) = 0;

  virtual std::optional<std::string> GetProtected(std::int64_t account, const std::string& key_hash) = 0;
  virtual void SetProtected(std::int64_t account, const std::string& key_hash, const std::string& value) = 0;
  // Failed reads of protected data, kept to slow down guessing.
  virtual void AddProtectedFailure(std::int64_t account, std::int64_t now) = 0;
  virtual int CountProtectedFailures(std::int64_t account, std::int64_t since) = 0;
};
