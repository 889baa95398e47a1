// The service's store in PostgreSQL, shared by any number of server processes: a pool of connections
// per process, every statement with bound parameters, a transaction around every request that makes
// more than one change, and numbered migrations applied at start under a lock so processes starting
// together do not race. Account ids come from a sequence; the rank feed is numbered from a counter row
// whose lock orders the changes, so its numbers are dense and in commit order.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Storage.h"

struct pg_conn;

class PostgresStorage : public Storage {
 public:
  // Connects `pool` times to `url` (postgresql://…) and migrates; throws StorageError when it cannot.
  PostgresStorage(const std::string& url, int pool);
  ~PostgresStorage() override;
  PostgresStorage(const PostgresStorage&) = delete;
  PostgresStorage& operator=(const PostgresStorage&) = delete;

  std::optional<Account> FindAccount(const std::string& custom_id_hash) override;
  std::optional<Account> FindAccountById(std::int64_t id) override;
  std::map<std::int64_t, Account> FindAccounts(const std::vector<std::int64_t>& ids) override;
  std::optional<Account> CreateAccount(const std::string& custom_id_hash, const std::string& player_id,
                                       const std::string& key_salt, std::int64_t now) override;
  bool SetBarred(const std::string& player_id, bool barred, std::int64_t now) override;
  void SetDisplayName(std::int64_t account, const std::string& name) override;
  void MarkIdScrubbed(std::int64_t account) override;
  bool ReserveCreation(const std::string& address, std::int64_t now, std::int64_t since, int limit) override;

  void CreateSession(const std::string& token_hash, std::int64_t account, std::int64_t expires_at) override;
  std::optional<std::int64_t> FindSession(const std::string& token_hash, std::int64_t now) override;
  void DeleteSession(const std::string& token_hash) override;

  std::int64_t UpdateStatistic(std::int64_t account, const std::string& name, std::int64_t value, StatRule rule,
                               std::int64_t now) override;
  std::int64_t LoadRanks(const std::function<void(const RankRow&)>& each) override;
  std::int64_t RankFeedPosition() override;
  std::optional<std::vector<RankRow>> RankChangesSince(std::int64_t after, int limit,
                                                       std::int64_t* reached) override;

  std::map<std::string, std::string> GetUserData(std::int64_t account) override;
  DataLimit UpdateUserData(std::int64_t account, const std::map<std::string, std::optional<std::string>>& data,
                           int max_keys, std::int64_t max_bytes) override;

  std::optional<std::string> GetProtected(std::int64_t account, const std::string& key_hash) override;
  void SetProtected(std::int64_t account, const std::string& key_hash, const std::string& value) override;

  std::int64_t ReserveAttempt(const std::vector<std::string>& keys, std::int64_t now,
                              const AttemptPolicy& policy) override;
  void ClearAttempts(const std::string& key) override;
  std::vector<HouseAd> ListHouseAds() override;
  void PutHouseAd(const HouseAd& ad) override;
  bool RemoveHouseAd(const std::string& name) override;
  AdSwitches GetAdSwitches() override;
  void SetAdSwitches(const AdSwitches& switches) override;
  void Cleanup(std::int64_t now, std::int64_t attempts_before, std::int64_t feed_before) override;

 private:
  class Lease;
  void Migrate();

  std::string url_;
  std::vector<pg_conn*> all_;
  std::vector<pg_conn*> idle_;
  std::mutex mutex_;
  std::condition_variable cv_;
};
