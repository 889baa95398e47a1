/*
 * Answers the game's HTTP requests: Handle matches path and method against a route table, checks
 * the session where the route asks for it, and calls one handler, whose return value becomes the
 * body of a 200 reply. Handlers refuse by throwing ApiError, and Handle turns that, or another
 * std::exception, into a status and an error body. Accounts, sessions, scores and player data are
 * read and written through storage_, with ranks_ answering the leaderboard queries. A player
 * starts with Login, which issues the token that Authenticate looks up on later requests.
 */
#include "BackendService.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <random>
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
  // Seconds the client should wait. At 0 the reply body carries no "retry_after"; GetProtected is
  // the one that sets it.
  std::int64_t retry_after = 0;
};

// [[noreturn]] lets a caller go on to use what it has just checked, as TextField does with its
// iterator, without a return after the failure.
[[noreturn]] void Fail(int status, const std::string& code, const std::string& message) {
  throw ApiError{status, code, message};
}
[[noreturn]] void BadRequest(const std::string& message) { Fail(400, "bad_request", message); }

// How each leaderboard keeps what is posted to it: the best floor ever reached, the latest tensei count.
const std::map<std::string, StatRule>& Statistics() {
  // A local static is initialised once even when the first calls come together, and it is const,
  // so requests read it without a lock. Its size also caps the update list in UpdateStatistics.
  static const std::map<std::string, StatRule> STATS = {
      {"Ranking_Floor", StatRule::KEEP_BEST},
      {"Ranking_Tensei", StatRule::KEEP_LATEST},
  };
  return STATS;
}

json ParseObject(const std::string& body) {
  // The last argument switches parser exceptions off: bad text comes back as a discarded value and
  // becomes a 400, where an exception would have ended as a 500 in Handle.
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) Fail(400, "bad_json", "the body is not JSON");
  if (!j.is_object()) Fail(400, "bad_json", "the body must be a JSON object");
  return j;
}

// The result refers into j, so j must outlive it; handlers keep the parsed body in a named local
// for that reason. An empty string passes, and its length is for the caller to judge.
const std::string& TextField(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) BadRequest(std::string("\"") + key + "\" is missing");
  if (!it->is_string()) BadRequest(std::string("\"") + key + "\" must be a string");
  return it->get_ref<const std::string&>();
}

// Custom ids and keys: visible ASCII only, so they read the same in every log and store.
bool PlainAscii(const std::string& s) {
  // Read as unsigned char, so bytes from 0x80 up compare as large and not as negative. The range
  // starts after the space. An empty string gives true, so callers check the length themselves.
  for (unsigned char c : s)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

// Characters a name may not hold: controls (C0, DEL, C1), the marks and overrides that turn text
// around, and the invisible ones that make two names look alike.
bool HiddenOrControl(std::uint32_t cp) {
  // The range 0x200B to 0x200F includes the zero-width joiner, so emoji sequences built with it
  // are refused too.
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xAD || cp == 0x061C || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF;
}

// Code points of valid UTF-8 text (the JSON parser has checked it); -1 when a character above is in it.
int NameLength(const std::string& s) {
  int n = 0;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes the character takes, and the mask below keeps its payload
    // bits. For E3 81 82 the length is 3: 0xE3 & 0x0F is 3, then 3 * 64 + 1 = 193, then 193 * 64 +
    // 2 = 12354, which is U+3042, counted as one character.
    const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (std::size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    // One such character decides the whole name. -1 cannot be mistaken for a length, since an
    // empty name gives 0.
    if (HiddenOrControl(cp)) return -1;
    ++n;
    i += len;
  }
  return n;
}

// Reads an optional whole number from the query. A missing key returns fallback as it is, without
// the range check, so callers pass one that already lies between lo and hi.
std::int64_t QueryInt(const ServiceRequest& r, const char* key, std::int64_t fallback, std::int64_t lo, std::int64_t hi) {
  auto it = r.query.find(key);
  if (it == r.query.end()) return fallback;
  const std::string& s = it->second;
  std::int64_t v = 0;
  // Twelve digits keep v below 10^12, so the multiplication cannot overflow before the range is
  // tested. Signs and spaces fail the digit test, while leading zeros are accepted: "025" is 25.
  if (s.empty() || s.size() > 12) BadRequest(std::string("\"") + key + "\" must be a whole number");
  for (char c : s) {
    if (c < '0' || c > '9') BadRequest(std::string("\"") + key + "\" must be a whole number");
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi)
    BadRequest(std::string("\"") + key + "\" must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return v;
}

// The result refers into r.query and lives as long as the request. Names are matched against
// Statistics() here, so the rank index is asked just for leaderboards that exist.
const std::string& StatName(const ServiceRequest& r) {
  auto it = r.query.find("name");
  if (it == r.query.end()) BadRequest("\"name\" is missing");
  if (!Statistics().count(it->second)) Fail(404, "unknown_statistic", "no leaderboard is named " + it->second);
  return it->second;
}

// One leaderboard line as players see it. It carries the public player_id and not the numeric
// account id, so that number does not reach the reply.
struct StatEntry {
  std::int64_t position;
  std::int64_t value;
  std::string display_name;
  std::string player_id;
};

json Entries(const std::vector<StatEntry>& list) {
  json out = json::array();
  for (const StatEntry& e : list)
    out.push_back({{"position", e.position}, {"value", e.value}, {"display_name", e.display_name},
                   {"player_id", e.player_id}});
  return out;
}

// The prefix keeps this digest apart from the other SHA-256 use, session tokens. Login finds
// accounts by it, so changing the prefix would cut existing accounts off from their ids.
std::string CustomIdHash(const std::string& custom_id) { return crypto::Sha256Hex("custom-id:" + custom_id); }

// Underscore and dash count, so an id written in dashed groups is one run and not several.
bool IdChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The account's own custom id taken out of a value wherever it stands, as a run of letters and digits
// or as a quoted field (the game's save dump holds it as one). Candidates are recognised by the
// account's id digest, so the id itself is never needed here. True when something was taken out.
bool StripCustomId(std::string& value, const std::string& id_hash) {
  std::vector<std::pair<std::size_t, std::size_t>> found;  // (start, length)
  auto consider = [&](std::size_t start, std::size_t len) {
    // The same length limits as Login puts on a custom id, so pieces that cannot be one are
    // dropped before the digest is computed. If Login's limits change, these must follow.
    if (len < 8 || len > 64) return;
    const std::string candidate = value.substr(start, len);
    if (PlainAscii(candidate) && crypto::SameText(CustomIdHash(candidate), id_hash)) found.emplace_back(start, len);
  };
  // The first pass cuts the value into the longest runs of id characters and tests each as a
  // whole: "id=abcd1234;" yields "id", which is too short, and "abcd1234", which is hashed.
  for (std::size_t i = 0; i < value.size();) {
    if (!IdChar(value[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < value.size() && IdChar(value[j])) ++j;
    consider(i, j - i);
    i = j;
  }
  // The second pass is for ids with punctuation, which the first one splits. Quotes are taken in
  // pairs from the left: in {"id":"ab.cd:1234"} the fields are id, skipped as a plain run, and
  // ab.cd:1234, which is hashed.
  for (std::size_t open = value.find('"'); open != std::string::npos;) {
    const std::size_t close = value.find('"', open + 1);
    if (close == std::string::npos) break;
    const std::size_t len = close - open - 1;
    const bool plain_run = len > 0 && std::all_of(value.begin() + static_cast<long>(open) + 1,
                                                  value.begin() + static_cast<long>(close), IdChar);
    if (!plain_run) consider(open + 1, len);  // a run of id characters was looked at above
    open = value.find('"', close + 1);
  }
  if (found.empty()) return false;
  // Each pass appends in its own order, and the copy below moves forward only, so the spans are
  // sorted by start first.
  std::sort(found.begin(), found.end());
  std::string out;
  std::size_t at = 0;
  for (const auto& [start, len] : found) {
    // A span that begins inside one already cut is skipped, which keeps start - at from wrapping
    // below zero. Just the id goes: quotes around it stay, leaving an empty string in the field.
    if (start < at) continue;
    out.append(value, at, start - at);
    at = start + len;
  }
  out.append(value, at, std::string::npos);
  value = std::move(out);
  return true;
}

// User-data keys need one character, while keys to protected data, from which the sealing key is
// derived, need eight.
void CheckKey(const std::string& key, std::size_t min) {
  if (key.size() < min || key.size() > 128 || !PlainAscii(key))
    BadRequest("a key is " + std::to_string(min) + " to 128 visible ASCII characters");
}
void CheckValue(const std::string& value) {
  if (value.size() > BackendService::MAX_VALUE_BYTES)
    Fail(413, "value_too_large", "a value holds at most " + std::to_string(BackendService::MAX_VALUE_BYTES) + " bytes");
  // JSON can carry a NUL as an escape and std::string holds it like any other character, so it has
  // to be looked for.
  if (value.find('\0') != std::string::npos) BadRequest("a value holds no NUL characters");
}
}  // namespace

// Exactly one handler pointer is set in a row, and it must agree with authenticated: plain when
// false, with_account when true. Handle calls it without a null test.
struct BackendService::Route {
  const char* method;
  const char* path;
  bool authenticated;
  Body (BackendService::*plain)(const ServiceRequest&);
  Body (BackendService::*with_account)(const ServiceRequest&, const Account&);
};

BackendService::BackendService(Storage& storage, ServiceSettings settings)
    : storage_(storage), settings_(std::move(settings)), ranks_(storage) {}

void BackendService::Cleanup() {
  // The clock is read once, so the cut-offs agree with each other. At 1000000 with a forget_after
  // of 3600, the second one is 996400.
  const std::int64_t now = Now();
  storage_.Cleanup(now, now - settings_.key_guessing.forget_after, now - settings_.feed_keep);
}

std::int64_t BackendService::Now() const {
  // A clock supplied in the settings takes the place of the system's. It must also count in
  // seconds, on the same scale as the times already stored.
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
      {"GET", "/v1/ads/reward", false, &BackendService::GetRewardAd, nullptr},
      {"GET", "/v1/ads/banner", false, &BackendService::GetBannerAd, nullptr},
  };
  try {
    // Answered ahead of the table: no session is needed, and any method will do.
    if (request.path == "/v1/health") return {200, {{"status", "ok"}}};
    // Tells a wrong method from an unknown path. The search goes on after a method mismatch
    // because a path may have several rows: DELETE on /v1/player/name passes both its GET and its
    // POST row and ends as 405, not 404.
    bool path_known = false;
    for (const Route& route : ROUTES) {
      if (request.path != route.path) continue;
      path_known = true;
      if (request.method != route.method) continue;
      if (!route.authenticated) return {200, (this->*route.plain)(request)};
      // Authenticate throws when it finds no account, so a with_account handler cannot run without
      // one. The account is a copy taken now; what the handler stores does not show in it.
      const Account account = Authenticate(request);
      return {200, (this->*route.with_account)(request, account)};
    }
    if (path_known) Fail(405, "method_not_allowed", request.method + " is not used on " + request.path);
    Fail(404, "not_found", "no endpoint " + request.path);
  } catch (const ApiError& e) {
    ServiceResponse out{e.status, {{"error", e.code}, {"message", e.message}}, e.retry_after};
    if (e.retry_after > 0) out.body["retry_after"] = e.retry_after;
    return out;
  } catch (const std::exception& e) {
    // The cause goes to the server's error output alone, and the client gets a fixed sentence.
    std::fprintf(stderr, "hakoniwa-server: %s %s failed: %s\n", request.method.c_str(), request.path.c_str(), e.what());
    return {500, {{"error", "internal"}, {"message", "the server could not complete the request"}}};
  }
}

Account BackendService::Authenticate(const ServiceRequest& r) {
  if (r.token.empty()) Fail(401, "unauthorized", "log in first: no session token was sent");
  // Login stores a digest of the token, so the token sent has to be hashed the same way to be
  // found.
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
  // Stays false when the field is missing or null, so a mistyped id is answered with 404 and does
  // not open a new account.
  bool create = false;
  if (auto it = j.find("create_account"); it != j.end() && !it->is_null()) {
    if (!it->is_boolean()) BadRequest("\"create_account\" must be true or false");
    create = it->get<bool>();
  }
  // The custom id is the account's only credential, so the store keeps just its digest.
  const std::string id_hash = CustomIdHash(custom_id);
  const std::int64_t now = Now();
  bool created = false;
  std::optional<Account> account = storage_.FindAccount(id_hash);
  if (!account) {
    if (!create) Fail(404, "account_not_found", "no account has this custom id");
    // Reached just by logins about to create an account, so returning players do not use up the
    // address's allowance. The window is the 60 seconds up to now.
    if (!storage_.ReserveCreation(r.peer, now, now - 60, settings_.accounts_per_minute))
      Fail(429, "too_many_accounts", "too many accounts were made from this address in the last minute; wait a while");
    account = storage_.CreateAccount(id_hash, crypto::RandomHex(8), crypto::RandomHex(16), now);
    // Noted before the second lookup, so when two first logins race, the one that finds the
    // other's account reports newly_created as false.
    created = account.has_value();
    if (!account) account = storage_.FindAccount(id_hash);  // another login created it meanwhile
    if (!account) Fail(409, "conflict", "the account could not be created; try again");
  }
  if (!account->id_scrubbed) ScrubStoredId(*account, custom_id);
  // The token itself leaves in this reply and is not stored; a client that loses it has to log in
  // again.
  const std::string token = crypto::RandomHex(32);
  storage_.CreateSession(crypto::Sha256Hex(token), account->id, now + settings_.session_ttl);
  return {{"session_token", token},
          {"session_expires_in", settings_.session_ttl},
          {"player_id", account->player_id},
          {"newly_created", created},
          {"display_name", account->display_name}};
}

BackendService::Body BackendService::Logout(const ServiceRequest& r, const Account&) {
  // Keyed by this one token's digest, so the account's logins under other tokens are not what is
  // deleted.
  storage_.DeleteSession(crypto::Sha256Hex(r.token));
  return json::object();
}

BackendService::Body BackendService::GetName(const ServiceRequest&, const Account& a) {
  return {{"display_name", a.display_name}, {"player_id", a.player_id}};
}

BackendService::Body BackendService::SetName(const ServiceRequest& r, const Account& a) {
  const json j = ParseObject(r.body);
  const std::string& name = TextField(j, "display_name");
  // Counts characters, not bytes: three hiragana take nine bytes and count as 3.
  const int n = NameLength(name);
  if (n < 0) Fail(400, "bad_name", "a display name holds no control, direction-changing or invisible characters");
  if (n > MAX_NAME_CHARS)
    Fail(400, "name_too_long", "a display name is at most " + std::to_string(MAX_NAME_CHARS) + " characters");
  storage_.SetDisplayName(a.id, name);
  return {{"display_name", name}};
}

BackendService::Body BackendService::UpdateStatistics(const ServiceRequest& r, const Account& a) {
  if (a.barred) Fail(403, "barred", "this account is barred from the leaderboards");
  const json j = ParseObject(r.body);
  auto list = j.find("statistics");
  if (list == j.end() || !list->is_array() || list->empty() || list->size() > Statistics().size())
    BadRequest("\"statistics\" is a list of 1 to " + std::to_string(Statistics().size()) + " updates");
  // Everything is checked before anything is written.
  const std::int64_t now = Now();
  std::vector<std::pair<std::string, std::int64_t>> updates;
  for (const json& u : *list) {
    if (!u.is_object()) BadRequest("each update is an object with \"name\" and \"value\"");
    const std::string& name = TextField(u, "name");
    if (!Statistics().count(name)) Fail(404, "unknown_statistic", "no leaderboard is named " + name);
    auto v = u.find("value");
    if (v == u.end() || !v->is_number_integer()) BadRequest("\"value\" must be a whole number");
    const auto value = v->get<std::int64_t>();
    // A number above the signed range changes when read as int64_t: 18446744073709551615 comes out
    // as -1. Unsigned values are therefore compared in their own type first.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
      BadRequest("\"value\" must be between 0 and " + std::to_string(INT32_MAX));
    if (value < 0 || value > INT32_MAX) BadRequest("\"value\" must be between 0 and " + std::to_string(INT32_MAX));
    // Each name other than Ranking_Tensei gets the floor bound, so a further statistic needs a
    // case of its own here.
    const ScoreBound& bound = name == "Ranking_Tensei" ? settings_.tensei_bound : settings_.floor_bound;
    // The limit depends on the account's age in seconds at this moment, so a score refused now may
    // be accepted later.
    if (value > bound.At(now - a.created_at))
      Fail(422, "score_out_of_reach", name + " " + std::to_string(value) + " cannot be reached in this account's play time");
    updates.emplace_back(name, value);
  }
  json out = json::array();
  // Reached when the whole list has passed, so a refusal leaves nothing half written. A name
  // listed twice is applied in list order, and the reply shows what the store returned, which need
  // not be the value posted.
  for (const auto& [name, value] : updates)
    out.push_back({{"name", name}, {"value", storage_.UpdateStatistic(a.id, name, value, Statistics().at(name), now)}});
  return {{"statistics", out}};
}

BackendService::Body BackendService::GetLeaderboard(const ServiceRequest& r, const Account&) {
  const std::string& name = StatName(r);
  const std::int64_t start = QueryInt(r, "start", 0, 0, 100000000);
  // MAX_LIST is both the default and the ceiling, so the narrowing to int loses nothing.
  const int max = static_cast<int>(QueryInt(r, "max", MAX_LIST, 1, MAX_LIST));
  return Named(ranks_.Top(name, start, max));
}

json BackendService::Named(const RankIndex::Page& page) {
  std::vector<std::int64_t> ids;
  for (const auto& e : page.entries) ids.push_back(e.account);
  // The page's accounts are fetched in one call. The second loop walks the page again and not the
  // result, which keeps the ranking order.
  const auto accounts = storage_.FindAccounts(ids);
  std::vector<StatEntry> list;
  for (const auto& e : page.entries) {
    auto it = accounts.find(e.account);
    // An account that is no longer found is left out. The other positions and the total stay as
    // the index gave them, so the list can be shorter than the page.
    if (it == accounts.end()) continue;
    list.push_back({e.position, e.value, it->second.display_name, it->second.player_id});
  }
  return {{"entries", Entries(list)}, {"total", page.total}};
}

BackendService::Body BackendService::GetLeaderboardAround(const ServiceRequest& r, const Account& a) {
  const std::string& name = StatName(r);
  const int max = static_cast<int>(QueryInt(r, "max", 1, 1, MAX_LIST));
  return Named(ranks_.Around(name, a.id, max));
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
  // An empty optional means the key is to be removed. The batch is collected and checked here
  // before the store is touched, so one bad entry refuses all of it.
  std::map<std::string, std::optional<std::string>> pairs;
  for (auto it = data->begin(); it != data->end(); ++it) {
    CheckKey(it.key(), 1);
    if (it->is_null()) pairs[it.key()] = std::nullopt;
    else if (it->is_string()) {
      // The size is judged as sent, before the custom id is taken out.
      CheckValue(it->get_ref<const std::string&>());
      std::string value = it->get<std::string>();
      // The custom id logs the account in, so it is never kept where a copy of the store would show it.
      StripCustomId(value, a.custom_id_hash);
      pairs[it.key()] = std::move(value);
    } else BadRequest("the value of \"" + it.key() + "\" must be a string (or null to remove it)");
  }
  // The two refusing cases need no break, because Fail does not return.
  switch (storage_.UpdateUserData(a.id, pairs, settings_.max_data_keys, settings_.max_data_bytes)) {
    case DataLimit::TOO_MANY_KEYS:
      Fail(413, "too_many_keys", "an account holds at most " + std::to_string(settings_.max_data_keys) + " user-data keys");
    case DataLimit::TOO_MANY_BYTES:
      Fail(413, "data_too_large",
           "an account holds at most " + std::to_string(settings_.max_data_bytes) + " bytes of user data");
    case DataLimit::FITS:
      break;
  }
  return json::object();
}

// Data stored before ids were taken out of uploads may still hold the id; at the account's first login
// since, with the id at hand, it is taken out.
void BackendService::ScrubStoredId(const Account& a, const std::string& custom_id) {
  std::map<std::string, std::optional<std::string>> changed;
  for (auto [key, value] : storage_.GetUserData(a.id)) {
    bool hit = false;
    // Each search starts again from the beginning, so an id that forms when its neighbours close
    // up is caught too: with abcdefgh, the text abcdabcdefghefgh first becomes abcdefgh and then
    // empty. custom_id must not be empty or this would not end; Login has already required eight
    // characters.
    for (std::size_t at; (at = value.find(custom_id)) != std::string::npos; hit = true) value.erase(at, custom_id.size());
    if (hit) changed[key] = std::move(value);
  }
  // The largest limits in effect switch the quota off: values can only have shrunk, and an account
  // above the current quota has to be cleaned as well.
  if (!changed.empty()) storage_.UpdateUserData(a.id, changed, INT32_MAX, INT64_MAX);
  // Marked last, so if the update throws, the flag stays unset and the next login tries again.
  storage_.MarkIdScrubbed(a.id);
}

// One derivation gives both parts: lookup_hex finds the entry and seal_key opens it. The salt is
// the account's own, so the same key on two accounts leads to different results. A changed
// iteration count derives other keys, and entries written under the former count would not be
// found.
crypto::KeyPair BackendService::ProtectedKeys(const Account& a, const std::string& key) const {
  return crypto::Pbkdf2Pair(key, a.key_salt, settings_.key_iterations);
}

BackendService::Body BackendService::GetProtected(const ServiceRequest& r, const Account& a) {
  const json j = ParseObject(r.body);
  const std::string& key = TextField(j, "key");
  // A malformed key is refused before the attempt is counted, so it costs the player nothing.
  CheckKey(key, 8);
  // The attempt is counted before the key is looked at, in one step with the check, so concurrent
  // guesses cannot slip past the limit; each try past the free ones waits longer, per account and per
  // address, and a right key clears the account's count.
  const std::string account_key = "account:" + std::to_string(a.id);
  const std::int64_t wait =
      storage_.ReserveAttempt({account_key, "address:" + r.peer}, Now(), settings_.key_guessing);
  if (wait > 0) {
    ApiError e{429, "too_many_attempts", "too many keys were tried; try again in " + std::to_string(wait) + " s", wait};
    throw e;
  }
  // The slow derivation comes after the limit check, so a refused try does not spend that work.
  const crypto::KeyPair keys = ProtectedKeys(a, key);
  auto value = storage_.GetProtected(a.id, keys.lookup_hex);
  if (!value) Fail(404, "no_such_key", "this account holds no data under that key");
  // The address keeps its count, so a right key on one account does not win back tries used up on
  // others.
  storage_.ClearAttempts(account_key);
  // Values written before they were sealed are handed back as stored.
  if (!crypto::IsSealed(*value)) return {{"value", *value}};
  auto plain = crypto::Open(keys.seal_key, *value);
  // The entry was found through the same key, so a failure to open it points to the stored data
  // and not to a wrong key. It therefore ends as a 500 in Handle and not as a refusal.
  if (!plain) throw std::runtime_error("a protected value does not open with its own key");
  return {{"value", *plain}};
}

BackendService::Body BackendService::SetProtected(const ServiceRequest& r, const Account& a) {
  const json j = ParseObject(r.body);
  const std::string& key = TextField(j, "key");
  CheckKey(key, 8);
  const std::string& value = TextField(j, "value");
  CheckValue(value);
  // Sealed with a key only the password gives: a copy of the store shows neither the dump nor the
  // custom id inside it.
  const crypto::KeyPair keys = ProtectedKeys(a, key);
  // The same key derives the same lookup_hex for this account each time, which is how GetProtected
  // finds the entry again.
  storage_.SetProtected(a.id, keys.lookup_hex, crypto::Seal(keys.seal_key, value));
  return json::object();
}

BackendService::Body BackendService::GetRewardAd(const ServiceRequest& r) { return ServeAd(r, true); }
BackendService::Body BackendService::GetBannerAd(const ServiceRequest& r) { return ServeAd(r, false); }

// One of the active house adverts, drawn evenly. A request carries the device's id only when the player
// consented to personalised adverts; the answer says which kind it was.
BackendService::Body BackendService::ServeAd(const ServiceRequest& r, bool video) {
  // Stays empty only when no id was sent, because an empty "device" parameter is refused below.
  // The "personalized" answer at the end rests on that.
  std::string device;
  if (auto it = r.query.find("device"); it != r.query.end()) {
    device = it->second;
    if (device.empty() || device.size() > 64 ||
        !std::all_of(device.begin(), device.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }))
      BadRequest("a device id is 1 to 64 letters, digits and dashes");
  }
  const AdSwitches switches = storage_.GetAdSwitches();
  if (switches.failure) Fail(503, "ad_failure", "the advert service is switched to fail");
  std::vector<HouseAd> ads;
  // With fill switched off the list stays empty, so the request takes the same 404 path as having
  // no active advert.
  if (switches.fill)
    for (HouseAd& ad : storage_.ListHouseAds())
      if (ad.active) ads.push_back(std::move(ad));
  if (ads.empty()) Fail(404, "no_fill", "no advert to serve");
  static std::mutex draw_mutex;
  static std::mt19937 draw{std::random_device{}()};
  std::size_t pick = 0;
  {
    // Each draw changes the generator that all requests share, so draws take turns; the lock
    // covers no more than that.
    std::lock_guard lock(draw_mutex);
    // Both ends of the range are included, hence the - 1. The list cannot be empty here, or the
    // subtraction would wrap round to a huge index.
    pick = std::uniform_int_distribution<std::size_t>(0, ads.size() - 1)(draw);
  }
  const HouseAd& ad = ads[pick];
  json out = {{"name", ad.name}, {"banner", ad.banner}};
  if (video) {
    out["video"] = ad.video;
    out["frames"] = ad.frames;
    out["seconds"] = ad.seconds;
  }
  return {{"ad", out}, {"personalized", !device.empty()}};
}
