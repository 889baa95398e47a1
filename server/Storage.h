// What the service keeps and how it asks for it: accounts, sessions, statistics and the feed of their
// changes, user data, protected user data, and the counters that slow guessing and mass sign-ups.
// Secrets never reach this layer in the clear: accounts are found by a digest of their custom id,
// sessions by a digest of their token, protected data by a salted key derivation of its key.
// SqliteStorage (one process, one file) and PostgresStorage (a shared database for several server
// processes) implement it; every call is safe from many threads at once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Account {
  std::int64_t id = 0;
  std::string player_id;     // public: shown on leaderboards
  std::string display_name;
  std::string key_salt;      // salt of this account's protected keys
  bool barred = false;       // set by the operator: hidden from the boards, posts refused
  std::int64_t created_at = 0;
  std::string custom_id_hash;
  bool id_scrubbed = true;   // false for accounts whose stored data may still hold their custom id
};

// One account's entry on one board as the store holds it now; `listed` is false when the entry is gone
// or its account is barred, so it must leave the board.
struct RankRow {
  std::int64_t account = 0;
  std::string name;
  std::int64_t value = 0;
  std::int64_t seq = 0;  // when the value was reached: equal values order by it
  bool listed = false;
};

// How a new value of a statistic meets the stored one.
enum class StatRule { KEEP_BEST, KEEP_LATEST };

// Guessing limits: the first `free` attempts of a key go at once; after that each one waits
// `base_delay` seconds, doubling with every further attempt up to `max_delay`. A key not tried for
// `forget_after` seconds starts again from nothing.
struct AttemptPolicy {
  int free = 5;
  std::int64_t base_delay = 1;
  std::int64_t max_delay = 15 * 60;
  std::int64_t forget_after = 60 * 60;
  std::int64_t DelayAfter(std::int64_t attempts) const {
    if (attempts < free) return 0;
    const std::int64_t doublings = attempts - free;
    if (doublings >= 30) return max_delay;
    const std::int64_t d = base_delay << doublings;
    return d < max_delay ? d : max_delay;
  }
};

// One house advert the game may be served: a banner picture and a rewarded "video" (a sprite sheet whose
// frames play over `seconds`), both named by the game's resource names, never shipped as bytes.
struct HouseAd {
  std::string name;    // the entry's key
  std::string banner;  // resource name of the banner picture, "Image/Ad/banner_0"
  std::string video;   // resource name of the video's sheet, "Image/Ad/video_0"
  int frames = 16;     // frames of the sheet, named "<sheet>_00" on
  int seconds = 15;    // how long the video plays
  bool active = true;  // served at all
  bool operator==(const HouseAd&) const = default;
};

// The operator's switches of the advert service: `fill` false answers every request with no ad,
// `failure` true answers every request with a server error.
struct AdSwitches {
  bool fill = true;
  bool failure = false;
};

// What an update of user data would break, checked in the same transaction as the write.
enum class DataLimit { FITS, TOO_MANY_KEYS, TOO_MANY_BYTES };

class Storage {
 public:
  virtual ~Storage() = default;

  virtual std::optional<Account> FindAccount(const std::string& custom_id_hash) = 0;
  virtual std::optional<Account> FindAccountById(std::int64_t id) = 0;
  // The accounts among `ids` that exist, by id (for the names on a leaderboard page).
  virtual std::map<std::int64_t, Account> FindAccounts(const std::vector<std::int64_t>& ids) = 0;
  // Creates the account; nullopt when the digest is already taken (a race with another login).
  virtual std::optional<Account> CreateAccount(const std::string& custom_id_hash, const std::string& player_id,
                                               const std::string& key_salt, std::int64_t now) = 0;
  // False when no account has this player id. The account's entries leave or rejoin the boards.
  virtual bool SetBarred(const std::string& player_id, bool barred, std::int64_t now) = 0;
  virtual void SetDisplayName(std::int64_t account, const std::string& name) = 0;
  virtual void MarkIdScrubbed(std::int64_t account) = 0;
  // Counts one account creation from `address`; false (and nothing counted) when `limit` were already
  // made from there since `since`.
  virtual bool ReserveCreation(const std::string& address, std::int64_t now, std::int64_t since, int limit) = 0;

  virtual void CreateSession(const std::string& token_hash, std::int64_t account, std::int64_t expires_at) = 0;
  // The session's account when it exists and has not expired at `now`.
  virtual std::optional<std::int64_t> FindSession(const std::string& token_hash, std::int64_t now) = 0;
  virtual void DeleteSession(const std::string& token_hash) = 0;

  // Applies the rule and returns the value now held. A change is numbered in the rank feed.
  virtual std::int64_t UpdateStatistic(std::int64_t account, const std::string& name, std::int64_t value,
                                       StatRule rule, std::int64_t now) = 0;
  // Every listed entry of every board; returns the feed position the snapshot is current to.
  virtual std::int64_t LoadRanks(const std::function<void(const RankRow&)>& each) = 0;
  // The number of the last change in the feed.
  virtual std::int64_t RankFeedPosition() = 0;
  // The entries changed after feed position `after`, as they stand now, with the position reached in
  // `reached`; nullopt when the feed no longer reaches back that far (load everything again).
  virtual std::optional<std::vector<RankRow>> RankChangesSince(std::int64_t after, int limit,
                                                               std::int64_t* reached) = 0;

  virtual std::map<std::string, std::string> GetUserData(std::int64_t account) = 0;
  // Writes every pair in one transaction (a value of nullopt removes the key) unless the account would
  // then hold more than `max_keys` keys or `max_bytes` bytes of keys and values.
  virtual DataLimit UpdateUserData(std::int64_t account, const std::map<std::string, std::optional<std::string>>& data,
                                   int max_keys, std::int64_t max_bytes) = 0;

  virtual std::optional<std::string> GetProtected(std::int64_t account, const std::string& key_hash) = 0;
  virtual void SetProtected(std::int64_t account, const std::string& key_hash, const std::string& value) = 0;

  // One attempt on every one of `keys`, counted atomically: 0 when it may go ahead (and is counted on
  // each key), else the seconds to wait, with nothing counted.
  virtual std::int64_t ReserveAttempt(const std::vector<std::string>& keys, std::int64_t now,
                                      const AttemptPolicy& policy) = 0;
  virtual void ClearAttempts(const std::string& key) = 0;

  // The house adverts, by name.
  virtual std::vector<HouseAd> ListHouseAds() = 0;
  // Adds the entry or replaces the one of the same name.
  virtual void PutHouseAd(const HouseAd& ad) = 0;
  // False when there was no entry of that name.
  virtual bool RemoveHouseAd(const std::string& name) = 0;
  virtual AdSwitches GetAdSwitches() = 0;
  virtual void SetAdSwitches(const AdSwitches& switches) = 0;

  // The periodic clean-up: expired sessions, forgotten attempts, old creation counts and feed entries
  // older than `feed_before`.
  virtual void Cleanup(std::int64_t now, std::int64_t attempts_before, std::int64_t feed_before) = 0;
};
