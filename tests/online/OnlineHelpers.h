// Waiting for one backend request in a test: each helper starts the request on a client, polls until
// its handler ran, and returns the value or the error it ended with.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "ServerProcess.h"
#include "online/BackendClient.h"

// Turns the client's callback calls into blocking ones that return a plain result. A named wrapper
// binds its arguments in a lambda and hands it to Await, which supplies the success and error
// handlers, pumps the client and returns the filled Outcome. Calls whose success has no payload go
// through AwaitDone, which puts true in as the value.
template <class T>
struct Outcome {
  std::optional<T> value;
  std::optional<BackendError> error;
  // Tests whether a value is present, not what it is, so an Outcome<bool> holding false still
  // counts as done.
  bool done() const { return value || error; }
  bool ok() const { return value.has_value(); }
  // "404 no_such_key" for an error, "ok" for a value: easy to compare and to print.
  std::string Status() const {
    if (error) return std::to_string(error->http_status) + " " + error->code;
    return value ? "ok" : "pending";
  }
};

// T appears only in the handlers, so callers must name it; Start is deduced from the lambda.
template <class T, class Start>
Outcome<T> Await(BackendClient& c, Start start) {
  Outcome<T> out;
  start([&out](const T& v) { out.value = v; }, [&out](const BackendError& e) { out.error = e; });
  // A failed wait marks the test but does not stop it: the Outcome comes back with neither side
  // set and Status() reads "pending".
  EXPECT_TRUE(PumpUntil(c, [&] { return out.done(); })) << "no answer";
  return out;
}

// For the calls whose success carries nothing.
template <class Start>
Outcome<bool> AwaitDone(BackendClient& c, Start start) {
  // The inner lambda copies ok because it runs after the outer one has returned, when a reference
  // to that parameter would dangle.
  return Await<bool>(c, [&](auto ok, auto err) { start([ok] { ok(true); }, err); });
}

inline Outcome<BackendLogin> LoginAs(BackendClient& c, const std::string& id, std::optional<bool> create) {
  return Await<BackendLogin>(c, [&](auto ok, auto err) { c.LoginWithCustomID(id, create, ok, err); });
}
inline Outcome<bool> PostScore(BackendClient& c, const std::string& stat, int value) {
  return AwaitDone(c, [&](auto ok, auto err) { c.UpdatePlayerStatistics(stat, value, ok, err); });
}
inline Outcome<BackendClient::Entries> Top(BackendClient& c, const std::string& stat, int start, int max) {
  return Await<BackendClient::Entries>(c, [&](auto ok, auto err) { c.GetLeaderboard(stat, start, max, ok, err); });
}
inline Outcome<BackendClient::Entries> Around(BackendClient& c, const std::string& stat, int max) {
  return Await<BackendClient::Entries>(c,
                                       [&](auto ok, auto err) { c.GetLeaderboardAroundPlayer(stat, max, ok, err); });
}
inline Outcome<BackendUserData> ReadData(BackendClient& c) {
  return Await<BackendUserData>(c, [&](auto ok, auto err) { c.GetUserData(ok, err); });
}
inline Outcome<bool> WriteData(BackendClient& c, const std::map<std::string, std::string>& data) {
  return AwaitDone(c, [&](auto ok, auto err) { c.UpdateUserData(data, ok, err); });
}
inline Outcome<std::string> ReadKey(BackendClient& c, const std::string& key) {
  return Await<std::string>(c, [&](auto ok, auto err) { c.GetProtectedData(key, ok, err); });
}
inline Outcome<bool> WriteKey(BackendClient& c, const std::string& key, const std::string& value) {
  return AwaitDone(c, [&](auto ok, auto err) { c.UpdateProtectedData(key, value, ok, err); });
}
inline Outcome<std::string> ReadName(BackendClient& c) {
  return Await<std::string>(c, [&](auto ok, auto err) { c.GetUserTitleDisplayName(ok, err); });
}
inline Outcome<bool> WriteName(BackendClient& c, const std::string& name) {
  return AwaitDone(c, [&](auto ok, auto err) { c.UpdateUserTitleDisplayName(name, ok, err); });
}
inline Outcome<nlohmann::json> Raw(BackendClient& c, const std::string& method, const std::string& path,
                                   const std::string& body) {
  return Await<nlohmann::json>(c, [&](auto ok, auto err) { c.Send(method, path, body, ok, err); });
}

// A 16-character custom id for test account n.
inline std::string TestId(int n) {
  std::string digits = std::to_string(n);
  // Six letters plus ten padded digits make 16: 77 gives eight zeros and "77", so
  // "tester0000000077". n must not be negative; a 32-bit int then has at most ten digits, so the
  // subtraction cannot wrap.
  return "tester" + std::string(10 - digits.size(), '0') + digits;
}
