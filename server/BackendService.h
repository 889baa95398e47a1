// The backend's endpoints, independent of the HTTP library: a request (method, path, query, bearer
// token, body text) goes in, a status and a JSON body come out. Every failure is a JSON error with a
// 4xx status ({"error": code, "message": text}); only a broken store gives a 500. The endpoints are
// described in server/README.md.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "Storage.h"

struct ServiceRequest {
  std::string method;  // "GET", "POST"
  std::string path;
  std::map<std::string, std::string> query;
  std::string token;   // from "Authorization: Bearer …", empty when absent
  std::string body;
};

struct ServiceResponse {
  int status = 200;
  nlohmann::json body;
};

struct ServiceSettings {
  std::int64_t session_ttl = 24 * 60 * 60;  // seconds a session lives after its login
  int key_iterations = 100000;             // PBKDF2 rounds for protected keys
  int max_key_failures = 10;               // wrong protected keys per account and window …
  std::int64_t key_failure_window = 15 * 60;  // … before reads are refused for a while
  std::function<std::int64_t()> now;       // seconds; the system clock when unset
};

class BackendService {
 public:
  static constexpr std::size_t MAX_VALUE_BYTES = 2 * 1024 * 1024;  // one user-data value
  static constexpr int MAX_NAME_CHARS = 32;                         // display names, in code points
  static constexpr int MAX_LIST = 100;                              // leaderboard entries per answer

  BackendService(Storage& storage, ServiceSettings settings);

  ServiceResponse Handle(const ServiceRequest& request);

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

  Account Authenticate(const ServiceRequest& r);
  std::string ProtectedKeyHash(const Account& a, const std::string& key) const;
  std::int64_t Now() const;

  Storage& storage_;
  ServiceSettings settings_;
};
