// The backend's endpoints, independent of HTTP: a request (method, path, query, bearer token, the
// caller's address, body text) goes in, a status and a JSON body come out. Every failure is a JSON error
// with a 4xx status ({"error": code, "message": text}); only a broken store gives a 500, with a line on
// standard error. The endpoints and every limit are described in server/README.md.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "Crypto.h"
#include "RankIndex.h"
#include "Storage.h"

struct ServiceRequest {
  std::string method;  // "GET", "POST"
  std::string path;
  std::map<std::string, std::string> query;
  std::string token;   // from "Authorization: Bearer …", empty when absent
  std::string peer;    // the caller's address
  std::string body;
};

struct ServiceResponse {
  int status = 200;
  nlohmann::json body;
  std::int64_t retry_after = 0;  // seconds, for a 429
};

// The highest value a board accepts from an account `age` seconds old: `allowance` + `per_hour` for
// every hour since the account was made.
struct ScoreBound {
  std::int64_t allowance;
  std::int64_t per_hour;
  std::int64_t At(std::int64_t age) const { return allowance + per_hour * (age < 0 ? 0 : age) / 3600; }
};

struct ServiceSettings {
  std::int64_t session_ttl = 24 * 60 * 60;  // seconds a session lives after its login
  int key_iterations = 100000;             // PBKDF2 rounds for protected keys
  AttemptPolicy key_guessing;              // protected reads, per account and per address
  int accounts_per_minute = 30;            // accounts made from one address per minute
  int max_data_keys = 64;                  // user-data keys per account
  std::int64_t max_data_bytes = 8 * 1024 * 1024;  // user-data bytes (keys and values) per account
  ScoreBound floor_bound{100000, 36000};   // Ranking_Floor: 10 floors a second, after a head start
  ScoreBound tensei_bound{1000, 60};       // Ranking_Tensei: one a minute, after a head start
  std::int64_t feed_keep = 24 * 60 * 60;   // seconds the rank feed keeps a change for lagging processes
  std::function<std::int64_t()> now;       // seconds; the system clock when unset
};

class BackendService {
 public:
  static constexpr std::size_t MAX_VALUE_BYTES = 2 * 1024 * 1024;  // one user-data value
  static constexpr int MAX_NAME_CHARS = 32;                         // display names, in code points
  static constexpr int MAX_LIST = 100;                              // leaderboard entries per answer

  BackendService(Storage& storage, ServiceSettings settings);

  ServiceResponse Handle(const ServiceRequest& request);
  // The periodic job: expired sessions, forgotten attempts and old feed entries leave the store.
  void Cleanup();

 private:
  struct Route;
  using Body = nlohmann::json;

  Body Login(const ServiceRequest& r);
  Body Logout(const ServiceRequest& r, const Account& a);
  Body GetName(const ServiceRequest& r, const Account& a);
  Body SetName(const ServiceRequest& r, const Account& a);
  Body UpdateStatistics(const ServiceRequest& r, const Account& a);
  Body GetLeaderboard(const ServiceRequest& r, const Account& a);
  Body GetLeaderboardAround(const ServiceRequest& r, const Account& a);
  Body GetUserData(const ServiceRequest& r, const Account& a);
  Body UpdateUserData(const ServiceRequest& r, const Account& a);
  Body GetProtected(const ServiceRequest& r, const Account& a);
  Body SetProtected(const ServiceRequest& r, const Account& a);
  Body GetRewardAd(const ServiceRequest& r);
  Body GetBannerAd(const ServiceRequest& r);
  Body ServeAd(const ServiceRequest& r, bool video);

  Account Authenticate(const ServiceRequest& r);
  crypto::KeyPair ProtectedKeys(const Account& a, const std::string& key) const;
  void ScrubStoredId(const Account& a, const std::string& custom_id);
  nlohmann::json Named(const RankIndex::Page& page);
  std::int64_t Now() const;

  Storage& storage_;
  ServiceSettings settings_;
  RankIndex ranks_;
};
