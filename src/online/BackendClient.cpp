/*
 * Sends JSON requests to the game server over libcurl without blocking and hands each answer to
 * its handlers. Public calls build a body and go through Send to SendRequest, which starts a
 * Transfer; Poll must then be called regularly, since it moves the data and passes ended transfers
 * to Finish. Problems found before sending are queued and also reported from Poll. A successful
 * login stores the session token that later requests carry. When renewal is on, a refused session
 * puts its requests on hold, one login is made for them all, and they are sent again once.
 */
#include "online/BackendClient.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>


namespace {
using nlohmann::json;

constexpr long CONNECT_TIMEOUT_MS = 5000;
// Covers the whole request, connecting included, so a slow answer ends as a "network" error after
// 20 s.
constexpr long REQUEST_TIMEOUT_MS = 20000;

// libcurl may deliver one answer in several pieces, so each is appended. Returning fewer bytes
// than were given would make it abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

// Makes text fit for a query value: "a b&c" becomes "a%20b%26c". If libcurl returns null the
// result is empty, and curl_free accepts null.
std::string Escape(const std::string& text) {
  char* e = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
  std::string out = e ? e : "";
  curl_free(e);
  return out;
}

// Reads the typed answer out of the JSON; an answer of the wrong shape ends in the error handler.
template <class T, class Parse>
BackendClient::Handler<json> Typed(const std::string& request, Parse parse, BackendClient::Handler<T> on_ok,
                                   BackendClient::ErrorHandler on_error) {
  return [request, parse, on_ok, on_error](const json& j) {
    // Parsed inside the try but used outside it, so an exception thrown by the caller's own
    // handler is not reported as a bad answer.
    std::optional<T> value;
    try {
      value = parse(j);
    } catch (const std::exception& e) {
      if (on_error) on_error({200, "bad_response", std::string("the answer could not be read: ") + e.what(), request});
      return;
    }
    if (on_ok) on_ok(*value);
  };
}

// Text from the save may not be valid UTF-8 (a damaged file); it goes out with replacement characters
// rather than stopping the request.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

BackendClient::Handler<json> Done(BackendClient::DoneHandler on_ok) {
  return [on_ok](const json&) {
    if (on_ok) on_ok();
  };
}

BackendClient::Entries ParseEntries(const json& j) {
  BackendClient::Entries out;
  // at() and get() throw on a missing field or a wrong type, so one bad entry rejects the whole
  // list and Typed reports it.
  for (const json& e : j.at("entries"))
    out.push_back({e.at("position").get<int>(), e.at("value").get<int>(), e.at("display_name").get<std::string>(),
                   e.at("player_id").get<std::string>()});
  return out;
}
}  // namespace

// One request under way. libcurl keeps raw pointers to body, response and error, so a Transfer
// lives on the heap and must not move; only the unique_ptr that owns it is passed around.
struct BackendClient::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string request;  // "POST /v1/login"
  std::string method, path;
  bool renewed = false;  // already sent again after a renewed session: a second 401 is final
  std::string body;
  std::string response;
  std::string token;  // the session it was sent with
  char error[CURL_ERROR_SIZE] = {};
  Handler<json> on_ok;
  ErrorHandler on_error;

  ~Transfer() {
    // The handle goes first because it still refers to the header list. It must already be out of
    // the multi handle by now; Poll and Reset see to that.
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

std::string BackendError::GenerateErrorReport() const {
  std::string report = request.empty() ? "request failed" : request + " failed";
  report += ": ";
  // Status 0 means no HTTP answer and is left out. A 404 with code "not_found" and no message
  // gives "GET /v1/userdata failed: 404 not_found".
  if (http_status) report += std::to_string(http_status) + " ";
  report += code;
  if (!message.empty()) report += ": " + message;
  return report;
}

BackendClient& BackendClient::Shared() {
  static BackendClient client;
  // A static initialiser, so renewal is switched on just once, with the first call; a client built
  // elsewhere does not get it here.
  static const bool renews = (client.SetRenewSessions(true), true);
  (void)renews;
  return client;
}

void BackendClient::SetServerUrl(const std::string& url) { Shared().SetBaseUrl(url); }

BackendClient::BackendClient(std::string base_url) {
  static std::once_flag once;
  // libcurl's global set-up belongs to the process, not to one client, and has to come before the
  // first handle.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  SetBaseUrl(base_url);
}

BackendClient::~BackendClient() {
  Reset();
}

void BackendClient::SetBaseUrl(const std::string& url) {
  // Trailing slashes are cut because each path begins with one and would otherwise give a double
  // slash.
  base_url_ = url;
  while (!base_url_.empty() && base_url_.back() == '/') base_url_.pop_back();
}

int BackendClient::GetPendingCount() const {
  // Includes failures not yet reported and requests waiting for a new session, not just those on
  // the wire.
  return static_cast<int>(transfers_.size() + failed_.size() + held_.size());
}

// Drops everything without calling a handler: callers of pending requests hear nothing more. The
// handles are taken out of the multi handle before clear() destroys them. Forgetting login_id_
// also means no renewal until someone logs in again.
void BackendClient::Reset() {
  for (auto& [easy, t] : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
  transfers_.clear();
  failed_.clear();
  held_.clear();
  renewing_ = false;
  token_.clear();
  player_id_.clear();
  login_id_.clear();
  // Kept-alive connections go too.
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
  multi_ = nullptr;
}

void BackendClient::FailLater(const std::string& request, const std::string& code, const std::string& message,
                              ErrorHandler on_error) {
  // Queued rather than called here, so a handler never runs inside the call that made the request.
  // The lambda captures copies, as the arguments are gone by the time Poll runs it.
  failed_.push_back([=] {
    if (on_error) on_error({0, code, message, request});
  });
}

void BackendClient::Send(const std::string& method, const std::string& path, const std::string& body,
                         Handler<json> on_ok, ErrorHandler on_error) {
  SendRequest(method, path, body, std::move(on_ok), std::move(on_error), false);
}

void BackendClient::SendRequest(const std::string& method, const std::string& path, const std::string& body,
                                Handler<json> on_ok, ErrorHandler on_error, bool renewed) {
  const std::string request = method + " " + path;
  if (base_url_.empty()) {
    FailLater(request, "no_server", "no server address is configured", std::move(on_error));
    return;
  }
  // Made at the first request, and again at the first one after a Reset.
  if (!multi_) multi_ = curl_multi_init();
  auto t = std::make_unique<Transfer>();
  t->easy = curl_easy_init();
  if (!multi_ || !t->easy) {
    FailLater(request, "network", "the HTTP client could not start", std::move(on_error));
    return;
  }
  t->request = request;
  t->method = method;
  t->path = path;
  t->renewed = renewed;
  t->body = body;
  // Lets Finish tell a refusal of the present session from one of a session replaced in the
  // meantime.
  t->token = token_;
  t->on_ok = std::move(on_ok);
  t->on_error = std::move(on_error);
  CURL* e = t->easy;
  const std::string url = base_url_ + path;
  // libcurl copies this string, so a local will do; the POST body further down is not copied and
  // is therefore kept in the Transfer.
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  // Other schemes libcurl may support, such as file, are refused even if the base address names
  // one.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for timeouts, which do not go well with several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, CONNECT_TIMEOUT_MS);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, REQUEST_TIMEOUT_MS);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->response);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  t->headers = curl_slist_append(t->headers, "Accept: application/json");
  if (!token_.empty()) t->headers = curl_slist_append(t->headers, ("Authorization: Bearer " + token_).c_str());
  if (method == "POST") {
    t->headers = curl_slist_append(t->headers, "Content-Type: application/json");
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.c_str());
    // The size is given explicitly, so libcurl does not measure the body by looking for a
    // terminating zero.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
  } else if (method != "GET") {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
    FailLater(request, "network", "the request could not be queued", t->on_error);
    return;
  }
  // Moving the unique_ptr leaves the Transfer at the same address, so the pointers given to
  // libcurl stay good.
  transfers_.emplace(e, std::move(t));
}

void BackendClient::Poll() {
  if (polling_) return;  // a handler that polls again waits for the next frame
  polling_ = true;
  // Ended transfers are gathered here and their handlers run after the loop, because a handler may
  // add to transfers_ or reset the client while the messages are still being read.
  std::vector<std::pair<std::unique_ptr<Transfer>, int>> ended;
  if (multi_ && !transfers_.empty()) {
    CURLM* m = static_cast<CURLM*>(multi_);
    int running = 0;
    // Does what can be done now without waiting, so Poll suits a call from every frame.
    curl_multi_perform(m, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = transfers_.find(msg->easy_handle);
      if (it == transfers_.end()) continue;
      // Copied before the handle is removed, since libcurl may invalidate msg with that call.
      const int code = msg->data.result;
      curl_multi_remove_handle(m, msg->easy_handle);
      ended.emplace_back(std::move(it->second), code);
      transfers_.erase(it);
    }
  }
  // Handlers may start new requests; they go out on the next poll.
  auto failed = std::move(failed_);
  failed_.clear();
  // Works on the list moved out above, so a failure queued by one of these handlers waits for the
  // next Poll instead of growing the list being walked.
  for (auto& report : failed) report();
  for (auto& [t, code] : ended) Finish(*t, code);
  polling_ = false;
}

void BackendClient::Wait(int ms) {
  // Waits at most `ms`, less when a connection has something to do. It calls no handler; a Poll
  // must follow. With no transfers it just sleeps.
  if (multi_ && !transfers_.empty()) curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, ms, nullptr);
  else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void BackendClient::Finish(Transfer& t, int curl_code) {
  if (curl_code != CURLE_OK) {
    // The buffer has the more exact text when libcurl filled it in; otherwise the general text for
    // the code is used.
    const std::string why = t.error[0] ? t.error : curl_easy_strerror(static_cast<CURLcode>(curl_code));
    if (t.on_error) t.on_error({0, "network", why, t.request});
    return;
  }
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  // With exceptions off, broken JSON gives a discarded value. That is not an object, so the checks
  // below treat it like any other wrong shape.
  const json body = json::parse(t.response, nullptr, false);
  if (status >= 200 && status < 300) {
    if (!body.is_object()) {
      if (t.on_error) t.on_error({static_cast<int>(status), "bad_response", "the answer is not a JSON object", t.request});
      return;
    }
    if (t.on_ok) t.on_ok(body);
    return;
  }
  // These defaults stand when an error answer has no JSON object, such as a plain page from a
  // proxy.
  BackendError err{static_cast<int>(status), "http_error", "", t.request};
  if (body.is_object()) {
    err.code = body.value("error", err.code);
    err.message = body.value("message", "");
  }
  // A session the server no longer accepts: renewed once, and the request goes out again with the new
  // one. A request refused twice, or a login's own answer, ends here.
  if (status == 401 && renew_sessions_ && !t.token.empty() && !t.renewed && t.path != "/v1/login") {
    // Say a request went out with session A, a login then brought B, and A is refused: there is no
    // need to log in, so the request is sent again with B.
    if (t.token != token_ && !token_.empty()) {
      // A newer login has already replaced that session.
      SendRequest(t.method, t.path, t.body, std::move(t.on_ok), std::move(t.on_error), true);
      return;
    }
    if (!login_id_.empty()) {
      // Must be queued before RenewSession, whose handlers empty held_. The refusal is kept with
      // it, as that is what the caller gets if the login fails. Without a login_id_ there is
      // nothing to renew with, and the 401 is reported directly.
      held_.push_back({t.method, t.path, t.body, std::move(t.on_ok), std::move(t.on_error), err});
      RenewSession();
      return;
    }
  }
  // A session the server no longer knows is a logout; a newer login's session is kept.
  if (status == 401 && !t.token.empty() && t.token == token_) {
    // login_id_ is left alone: it says who last logged in, not that a session is open.
    token_.clear();
    player_id_.clear();
  }
  if (t.on_error) t.on_error(err);
}

void BackendClient::RenewSession() {
  if (renewing_) return;  // the requests refused meanwhile wait for the same login
  renewing_ = true;
  // Compared after a failed login to see whether another login has brought a new session
  // meanwhile.
  const std::string old_token = token_;
  LoginWithCustomID(
      login_id_, false,
      [this](const BackendLogin&) {
        renewing_ = false;
        ++renew_count_;
        // Moved out before resending. The final true marks each request as already renewed, so a
        // further 401 goes to its handler instead of starting another login.
        auto held = std::move(held_);
        held_.clear();
        for (Held& h : held) SendRequest(h.method, h.path, h.body, std::move(h.on_ok), std::move(h.on_error), true);
      },
      [this, old_token](const BackendError& e) {
        renewing_ = false;
        // Only the session that was refused is dropped; one won by a different login in between
        // stays.
        if (token_ == old_token) {
          token_.clear();
          player_id_.clear();
        }
        auto held = std::move(held_);
        held_.clear();
        for (Held& h : held) {
          // Callers get their own request's refusal, with the reason the login failed added after
          // "; " when it already had a message.
          h.refusal.message += h.refusal.message.empty() ? "" : "; ";
          h.refusal.message += "the session could not be renewed (" + e.GenerateErrorReport() + ")";
          if (h.on_error) h.on_error(h.refusal);
        }
      });
}

void BackendClient::LoginWithCustomID(const std::string& custom_id, std::optional<bool> create_account,
                                      Handler<BackendLogin> on_ok, ErrorHandler on_error) {
  json body = {{"custom_id", custom_id}};
  // Left out when not given, so the server's own default applies.
  if (create_account) body["create_account"] = *create_account;
  const std::string request = "POST /v1/login";
  Send("POST", "/v1/login", Dump(body), [this, request, custom_id, on_ok, on_error](const json& j) {
    BackendLogin login;
    std::string token;
    try {
      // All fields are read into locals first, so an answer with one missing leaves the present
      // session as it was.
      token = j.at("session_token").get<std::string>();
      login = {j.at("player_id").get<std::string>(), j.at("newly_created").get<bool>(),
               j.value("display_name", std::string())};
    } catch (const std::exception& e) {
      if (on_error) on_error({200, "bad_response", std::string("the answer could not be read: ") + e.what(), request});
      return;
    }
    // Set before on_ok runs, so requests made in the handler already carry the new session.
    token_ = token;
    player_id_ = login.player_id;
    // Kept for RenewSession, and only after a success, so an id the server turned down is never
    // used to renew.
    login_id_ = custom_id;
    if (on_ok) on_ok(login);
  }, on_error);
}

void BackendClient::UpdatePlayerStatistics(const std::string& name, int value, DoneHandler on_ok,
                                           ErrorHandler on_error) {
  // A list with one entry: name "score" and value 5 give
  // {"statistics":[{"name":"score","value":5}]}.
  const json body = {{"statistics", json::array({{{"name", name}, {"value", value}}})}};
  Send("POST", "/v1/statistics", Dump(body), Done(std::move(on_ok)), std::move(on_error));
}

void BackendClient::UpdateUserTitleDisplayName(const std::string& name, DoneHandler on_ok, ErrorHandler on_error) {
  const json body = {{"display_name", name}};
  Send("POST", "/v1/player/name", Dump(body), Done(std::move(on_ok)),
       std::move(on_error));
}

void BackendClient::GetUserTitleDisplayName(Handler<std::string> on_ok, ErrorHandler on_error) {
  // on_error is passed twice: Send uses one copy for network and HTTP errors, Typed the other for
  // an answer it cannot read. A single request reaches one of them at most.
  Send("GET", "/v1/player/name", "",
       Typed<std::string>("GET /v1/player/name", [](const json& j) { return j.at("display_name").get<std::string>(); },
                          std::move(on_ok), on_error),
       on_error);
}

void BackendClient::GetEntries(const std::string& path, Handler<Entries> on_ok, ErrorHandler on_error) {
  Send("GET", path, "", Typed<Entries>("GET " + path, ParseEntries, std::move(on_ok), on_error), on_error);
}

void BackendClient::GetLeaderboard(const std::string& name, int start, int max, Handler<Entries> on_ok,
                                   ErrorHandler on_error) {
  // Only the name needs escaping: a "&" in it would otherwise start a new parameter, while the
  // numbers are plain digits, perhaps with a minus sign.
  GetEntries("/v1/leaderboard?name=" + Escape(name) + "&start=" + std::to_string(start) +
                 "&max=" + std::to_string(max),
             std::move(on_ok), std::move(on_error));
}

void BackendClient::GetLeaderboardAroundPlayer(const std::string& name, int max, Handler<Entries> on_ok,
                                               ErrorHandler on_error) {
  GetEntries("/v1/leaderboard/around?name=" + Escape(name) + "&max=" + std::to_string(max), std::move(on_ok),
             std::move(on_error));
}

void BackendClient::GetUserData(Handler<BackendUserData> on_ok, ErrorHandler on_error) {
  auto parse = [](const json& j) {
    BackendUserData out;
    // Each value must be a JSON string; a number or null throws and the whole answer is reported
    // as unreadable, so no partly filled map gets out.
    for (auto it = j.at("data").begin(); it != j.at("data").end(); ++it) out.data[it.key()] = it->get<std::string>();
    // Optional, unlike "data": an answer without it counts as not barred.
    out.barred = j.value("barred", false);
    return out;
  };
  Send("GET", "/v1/userdata", "", Typed<BackendUserData>("GET /v1/userdata", parse, std::move(on_ok), on_error),
       on_error);
}

void BackendClient::UpdateUserData(const std::map<std::string, std::string>& data, DoneHandler on_ok,
                                   ErrorHandler on_error) {
  // Starts as an empty object, so an empty map is sent as {} rather than null.
  json body = {{"data", json::object()}};
  for (const auto& [key, value] : data) body["data"][key] = value;
  Send("POST", "/v1/userdata", Dump(body), Done(std::move(on_ok)),
       std::move(on_error));
}

void BackendClient::GetProtectedData(const std::string& key, Handler<std::string> on_ok, ErrorHandler on_error) {
  const json body = {{"key", key}};
  // The key travels in the JSON body, not the URL, so it is not put through Escape.
  Send("POST", "/v1/userdata/protected/get", Dump(body),
       Typed<std::string>("POST /v1/userdata/protected/get",
                          [](const json& j) { return j.at("value").get<std::string>(); }, std::move(on_ok), on_error),
       on_error);
}

void BackendClient::UpdateProtectedData(const std::string& key, const std::string& value, DoneHandler on_ok,
                                        ErrorHandler on_error) {
  const json body = {{"key", key}, {"value", value}};
  Send("POST", "/v1/userdata/protected/set", Dump(body),
       Done(std::move(on_ok)), std::move(on_error));
}
