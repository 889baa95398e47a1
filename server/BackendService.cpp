#include "BackendService.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <optional>
#include <vector>

#include "Crypto.h"

namespace {
using nlohmann::json;

// A refusal with its HTTP status, a short machine code and a sentence for the developer's log.
struct ApiError {
  int status;
  std::string code;
  std::string message;
};

[[noreturn]] void Fail(int status, const std::string& code, const std::string& message) {
  throw ApiError{status, code, message};
}
[[noreturn]] void BadRequest(const std::string& message) { Fail(400, "bad_request", message); }

// How each leaderboard keeps what is posted to it: the best floor ever reached, the latest tensei count.
const std::map<std::string, StatRule>& Statistics() {
  static const std::map<std::string, StatRule> STATS = {
      {"Ranking_Floor", StatRule::KEEP_BEST},
      {"Ranking_Tensei", StatRule::KEEP_LATEST},
  };
  return STATS;
}

json ParseObject(const std::string& body) {
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) Fail(400, "bad_json", "the body is not JSON");
  if (!j.is_object()) Fail(400, "bad_json", "the body must be a JSON object");
  return j;
}

const std::string& TextField(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) BadRequest(std::string("\"") + key + "\" is missing");
  if (!it->is_string()) BadRequest(std::string("\"") + key + "\" must be a string");
  return it->get_ref<const std::string&>();
}

// Custom ids and keys: visible ASCII only, so they read the same in every log and store.
bool PlainAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

// Code points of valid UTF-8 text (the JSON parser has checked it); -1 when a control character is in it.
int NameLength(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return -1;
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::int64_t QueryInt(const ServiceRequest& r, const char* key, std::int64_t fallback, std::int64_t lo, std::int64_t hi) {
  auto it = r.query.find(key);
  if (it == r.query.end()) return fallback;
  const std::string& s = it->second;
  std::int64_t v = 0;
  if (s.empty() || s.size() > 12) BadRequest(std::string("\"") + key + "\" must be a whole number");
  for (char c : s) {
    if (c < '0' || c > '9') BadRequest(std::string("\"") + key + "\" must be a whole number");
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi)
    BadRequest(std::string("\"") + key + "\" must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return v;
}

const std::string& StatName(const ServiceRequest& r) {
  auto it = r.query.find("name");
  if (it == r.query.end()) BadRequest("\"name\" is missing");
  if (!Statistics().count(it->second)) Fail(404, "unknown_statistic", "no leaderboard is named " + it->second);
  return it->second;
}

json Entries(const std::vector<StatEntry>& list) {
  json out = json::array();
  for (const StatEntry& e : list)
    out.push_back({{"position", e.position}, {"value", e.value}, {"display_name", e.display_name},
                   {"player_id", e.player_id}});
  return out;
}

void CheckKey(const std::string& key, std::size_t min) {
  if (key.size() < min || key.size() > 128 || !PlainAscii(key))
    BadRequest("a key is " + std::to_string(min) + " to 128 visible ASCII characters");
}
void CheckValue(const std::string& value) {
  if (value.size() > BackendService::MAX_VALUE_BYTES)
    Fail(413, "value_too_large", "a value holds at most " + std::to_string(BackendService::MAX_VALUE_BYTES) + " bytes");
}
}  // namespace

struct BackendService::Route {
  const char* method;
  const char* path;
  bool authenticated;
  Body (BackendService::*plain)(const ServiceRequest&);
  Body (BackendService::*with_account)(const ServiceRequest&, const Account&);
};

BackendService::BackendService(Storage& storage, ServiceSettings settings)
    : storage_(storage), settings_(std::move(settings)) {}

std::int64_t BackendService::Now() const {
  if (settings_.now) return settings_.now();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

ServiceResponse BackendService::Handle(const ServiceRequest& request) {
  static const Route ROUTES[] = {
      {"POST", "/v1/login", false, &BackendService::Login, nullptr},
      {"POST", "/v1/logout", true, nullptr, &BackendService::Logout},
      {"GET", "/v1/player/name", true, nullptr, &BackendService::GetName},
      {"POST", "/v1/player/name", true, nullptr, &BackendService::SetName},
      {"POST", "/v1/statistics", true, nullptr, &BackendService::UpdateStatistics},
      {"GET", "/v1/leaderboard", true, nullptr, &BackendService::GetLeaderboard},
      {"GET", "/v1/leaderboard/around", true, nullptr, &BackendService::GetLeaderboardAround},
      {"GET", "/v1/userdata", true, nullptr, &BackendService::GetUserData},
      {"POST", "/v1/userdata", true, nullptr, &BackendService::UpdateUserData},
      {"POST", "/v1/userdata/protected/get", true, nullptr, &BackendService::GetProtected},
      {"POST", "/v1/userdata/protected/set", true, nullptr, &BackendService::SetProtected},
  };
  try {
    if (request.path == "/v1/health") return {200, {{"status", "ok"}}};
    bool path_known = false;
    for (const Route& route : ROUTES) {
      if (request.path != route.path) continue;
      path_known = true;
      if (request.method != route.method) continue;
      if (!route.authenticated) return {200, (this->*route.plain)(request)};
      const Account account = Authenticate(request);
      return {200, (this->*route.with_account)(request, account)};
    }
    if (path_known) Fail(405, "method_not_allowed", request.method + " is not used on " + request.path);
    Fail(404, "not_found", "no endpoint " + request.path);
  } catch (const ApiError& e) {
    return {e.status, {{"error", e.code}, {"message", e.message}}};
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hakoniwa-server: %s %s failed: %s\n", request.method.c_str(), request.path.c_str(), e.what());
    return {500, {{"error", "internal"}, {"message", "the server could not complete the request"}}};
  }
}

Account BackendService::Authenticate(const ServiceRequest& r) {
  if (r.token.empty()) Fail(401, "unauthorized", "log in first: no session token was sent");
  const auto account_id = storage_.FindSession(crypto::Sha256Hex(r.token), Now());
  if (!account_id) Fail(401, "unauthorized", "the session is unknown or has expired; log in again");
  auto account = storage_.FindAccountById(*account_id);
  if (!account) Fail(401, "unauthorized", "the session's account is gone");
  return *account;
}

BackendService::Body BackendService::Login(const ServiceRequest& r) {
  const json j = ParseObject(r.body);
  const std::string& custom_id = TextField(j, "custom_id");
  if (custom_id.size() < 8 || custom_id.size() > 64 || !PlainAscii(custom_id))
    BadRequest("a custom id is 8 to 64 visible ASCII characters");
  bool create = false;
  if (auto it = j.find("create_account"); it != j.end() && !it->is_null()) {
    if (!it->is_boolean()) BadRequest("\"create_account\" must be true or false");
    create = it->get<bool>();
  }
  // The custom id is the account's only credential, so the store keeps just its digest.
  const std::string id_hash = crypto::Sha256Hex("custom-id:" + custom_id);
  const std::int64_t now = Now();
  bool created = false;
  std::optional<Account> account = storage_.FindAccount(id_hash);
  if (!account) {
    if (!create) Fail(404, "account_not_found", "no account has this custom id");
    account = storage_.CreateAccount(id_hash, crypto::RandomHex(8), crypto::RandomHex(16), now);
    created = account.has_value();
    if (!account) account = storage_.FindAccount(id_hash);  // another login created it meanwhile
    if (!account) Fail(409, "conflict", "the account could not be created; try again");
  }
  storage_.DeleteExpiredSessions(now);
  const std::string token = crypto::RandomHex(32);
  storage_.CreateSession(crypto::Sha256Hex(token), account->id, now + settings_.session_ttl);
  return {{"session_token", token},
          {"session_expires_in", settings_.session_ttl},
          {"player_id", account->player_id},
          {"newly_created", created},
          {"display_name", account->display_name}};
}

BackendService::Body BackendService::Logout(const ServiceRequest& r, const Account&) {
  storage_.DeleteSession(crypto::Sha256Hex(r.token));
  return json::object();
}

BackendService::Body BackendService::GetName(const ServiceRequest&, const Account& a) {
  return {{"display_name", a.display_name}, {"player_id", a.player_id}};
}

BackendService::Body BackendService::SetName(const ServiceRequest& r, const Account& a) {
  const json j = ParseObject(r.body);
  const std::string& name = TextField(j, "display_name");
  const int n = NameLength(name);
  if (n < 0) BadRequest("a display name holds no control characters");
  if (n > MAX_NAME_CHARS) BadRequest("a display name is at most " + std::to_string(MAX_NAME_CHARS) + " characters");
  storage_.SetDisplayName(a.id, name);
  return {{"display_name", name}};
}

BackendService::Body BackendService::UpdateStatistics(const ServiceRequest& r, const Account& a) {
  const json j = ParseObject(r.body);
  auto list = j.find("statistics");
  if (list == j.end() || !list->is_array() || list->empty() || list->size() > Statistics().size())
    BadRequest("\"statistics\" is a list of 1 to " + std::to_string(Statistics().size()) + " updates");
  // Everything is checked before anything is written.
  std::vector<std::pair<std::string, std::int64_t>> updates;
  for (const json& u : *list) {
    if (!u.is_object()) BadRequest("each update is an object with \"name\" and \"value\"");
    const std::string& name = TextField(u, "name");
    if (!Statistics().count(name)) Fail(404, "unknown_statistic", "no leaderboard is named " + name);
    auto v = u.find("value");
    if (v == u.end() || !v->is_number_integer()) BadRequest("\"value\" must be a whole number");
    const auto value = v->get<std::int64_t>();
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
      BadRequest("\"value\" must be between 0 and " + std::to_string(INT32_MAX));
    if (value < 0 || value > INT32_MAX) BadRequest("\"value\" must be between 0 and " + std::to_string(INT32_MAX));
    updates.emplace_back(name, value);
  }
  json out = json::array();
  for (const auto& [name, value] : updates)
    out.push_back({{"name", name}, {"value", storage_.UpdateStatistic(a.id, name, value, Statistics().at(name))}});
  return {{"statistics", out}};
}

BackendService::Body BackendService::GetLeaderboard(const ServiceRequest& r, const Account&) {
  const std::string& name = StatName(r);
  const std::int64_t start = QueryInt(r, "start", 0, 0, 100000000);
  const int max = static_cast<int>(QueryInt(r, "max", MAX_LIST, 1, MAX_LIST));
  return {{"entries", Entries(storage_.GetLeaderboard(name, start, max))}, {"total", storage_.CountEntries(name)}};
}

BackendService::Body BackendService::GetLeaderboardAround(const ServiceRequest& r, const Account& a) {
  const std::string& name = StatName(r);
  const int max = static_cast<int>(QueryInt(r, "max", 1, 1, MAX_LIST));
  const auto pos = storage_.GetPosition(name, a.id);
  const std::int64_t total = storage_.CountEntries(name);
  if (!pos) return {{"entries", json::array()}, {"total", total}};
  // The player first when one entry is asked for, else in the middle of the window; a window that
  // would run past either end slides back so it stays full.
  std::int64_t start = *pos - (max - 1) / 2;
  if (start + max > total) start = total - max;
  if (start < 0) start = 0;
  return {{"entries", Entries(storage_.GetLeaderboard(name, start, max))}, {"total", total}};
}

BackendService::Body BackendService::GetUserData(const ServiceRequest&, const Account& a) {
  json data = json::object();
  for (const auto& [key, value] : storage_.GetUserData(a.id)) data[key] = value;
  return {{"data", data}, {"barred", a.barred}};
}

BackendService::Body BackendService::UpdateUserData(const ServiceRequest& r, const Account& a) {
  const json j = ParseObject(r.body);
  auto data = j.find("data");
  if (data == j.end() || !data->is_object() || data->empty() || data->size() > 64)
    BadRequest("\"data\" is an object of 1 to 64 keys");
  std::map<std::string, std::optional<std::string>> pairs;
  for (auto it = data->begin(); it != data->end(); ++it) {
    CheckKey(it.key(), 1);
    if (it->is_null()) pairs[it.key()] = std::nullopt;
    else if (it->is_string()) {
      CheckValue(it->get_ref<const std::string&>());
      pairs[it.key()] = it->get<std::string>();
    } else BadRequest("the value of \"" + it.key() + "\" must be a string (or null to remove it)");
  }
  storage_.UpdateUserData(a.id, pairs);
  return json::object();
}

std::string BackendService::ProtectedKeyHash(const Account& a, const std::string& key) const {
  return crypto::Pbkdf2Hex(key, a.key_salt, settings_.key_iterations);
}

BackendService::Body BackendService::GetProtected(const ServiceRequest& r, const Account& a) {
  const json j = ParseObject(r.body);
  const std::string& key = TextField(j, "key");
  CheckKey(key, 8);
  const std::int64_t now = Now();
  if (storage_.CountProtectedFailures(a.id, now - settings_.key_failure_window) >= settings_.max_key_failures)
    Fail(429, "too_many_attempts", "too many wrong keys for this account; wait a while");
  auto value = storage_.GetProtected(a.id, ProtectedKeyHash(a, key));
  if (!value) {
    storage_.AddProtectedFailure(a.id, now);
    Fail(404, "no_such_key", "this account holds no data under that key");
  }
  return {{"value", *value}};
}

BackendService::Body BackendService::SetProtected(const ServiceRequest& r, const Account& a) {
  const json j = ParseObject(r.body);
  const std::string& key = TextField(j, "key");
  CheckKey(key, 8);
  const std::string& value = TextField(j, "value");
  CheckValue(value);
  storage_.SetProtected(a.id, ProtectedKeyHash(a, key), value);
  return json::object();
}
