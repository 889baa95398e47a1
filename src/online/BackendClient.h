// The game's side of hakoniwa-server: JSON requests on libcurl's multi interface, driven by Poll() once a
// frame, so no frame ever waits on the network. Every request ends in exactly one of its two handlers,
// run inside Poll on the main thread; a server that is down, unreachable or not configured ends in the
// error handler. The client holds the login state (the session of the last successful login). The game's
// client also renews a session the server no longer accepts (401: expired) by logging in again with the
// same custom id, and sends the refused request again; only when that fails does it end in its error.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Why a request failed, readable for the developer's log.
struct BackendError {
  int http_status = 0;  // 0 when no answer arrived
  std::string code;     // the server's error code, or "network", "no_server", "bad_response"
  std::string message;
  std::string request;  // "POST /v1/login"
  std::string GenerateErrorReport() const;
};

struct BackendLogin {
  std::string player_id;
  bool newly_created = false;
  std::string display_name;
};

struct BackendLeaderboardEntry {
  int position = 0;  // 0-based
  int value = 0;
  std::string display_name;
  std::string player_id;
};

struct BackendUserData {
  std::map<std::string, std::string> data;
  bool barred = false;  // the operator has barred the account from the leaderboards
};

class BackendClient {
 public:
  using ErrorHandler = std::function<void(const BackendError&)>;
  using DoneHandler = std::function<void()>;
  template <class T>
  using Handler = std::function<void(const T&)>;
  using Entries = std::vector<BackendLeaderboardEntry>;

  // The game's client, and the server it talks to ("" = none configured: every request fails).
  static BackendClient& Shared();
  static void SetServerUrl(const std::string& url);

  explicit BackendClient(std::string base_url = "");
  ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  void SetBaseUrl(const std::string& url);
  const std::string& GetBaseUrl() const { return base_url_; }

  // Moves the transfers on and runs the handlers of those that ended. Never blocks.
  void Poll();
  // Sleeps until there is network activity or `ms` pass (tests and tools; the game only polls).
  void Wait(int ms);
  int GetPendingCount() const;
  // Forgets the session, drops every unfinished request without calling its handlers, and closes the
  // connections.
  void Reset();

  bool IsClientLoggedIn() const { return !token_.empty(); }
  // Whether a 401 is answered by logging in again and sending the request once more (the game's client
  // does; a bare client reports every 401).
  void SetRenewSessions(bool on) { renew_sessions_ = on; }
  // Number of sessions renewed after a 401 so far (tests, logs).
  int GetRenewCount() const { return renew_count_; }
  const std::string& GetPlayerId() const { return player_id_; }
  // The session in use; tests and tools may hand in one (an empty text logs out locally).
  const std::string& GetSessionToken() const { return token_; }
  void SetSessionToken(const std::string& token) { token_ = token; }

  // Logs in; `create_account` true makes the account when the id is new, false or unset refuses an
  // unknown id. A successful login replaces the session in use; a failed one leaves it.
  void LoginWithCustomID(const std::string& custom_id, std::optional<bool> create_account,
                         Handler<BackendLogin> on_ok, ErrorHandler on_error);
  void UpdatePlayerStatistics(const std::string& name, int value, DoneHandler on_ok, ErrorHandler on_error);
  void UpdateUserTitleDisplayName(const std::string& name, DoneHandler on_ok, ErrorHandler on_error);
  void GetUserTitleDisplayName(Handler<std::string> on_ok, ErrorHandler on_error);
  void GetLeaderboard(const std::string& name, int start, int max, Handler<Entries> on_ok, ErrorHandler on_error);
  void GetLeaderboardAroundPlayer(const std::string& name, int max, Handler<Entries> on_ok, ErrorHandler on_error);
  // The account's plain user data, every key.
  void GetUserData(Handler<BackendUserData> on_ok, ErrorHandler on_error);
  void UpdateUserData(const std::map<std::string, std::string>& data, DoneHandler on_ok, ErrorHandler on_error);
  // Data kept under a secret key (a take-over password): never listed, readable only with the key.
  // An unknown key ends in the error handler with code "no_such_key".
  void GetProtectedData(const std::string& key, Handler<std::string> on_ok, ErrorHandler on_error);
  void UpdateProtectedData(const std::string& key, const std::string& value, DoneHandler on_ok,
                           ErrorHandler on_error);

  // One request as it goes on the wire: `path` under the base address, `body` sent as is (empty: none).
  // The typed calls above are built on it; a 2xx answer holding a JSON object reaches `on_ok`.
  void Send(const std::string& method, const std::string& path, const std::string& body,
            Handler<nlohmann::json> on_ok, ErrorHandler on_error);

 private:
  struct Transfer;
  // A request refused for its session, held until the session is renewed.
  struct Held {
    std::string method, path, body;
    Handler<nlohmann::json> on_ok;
    ErrorHandler on_error;
    BackendError refusal;
  };
  void SendRequest(const std::string& method, const std::string& path, const std::string& body,
                   Handler<nlohmann::json> on_ok, ErrorHandler on_error, bool renewed);
  void Finish(Transfer& t, int curl_code);
  // Logs in again with the id of the last login and then sends the held requests again.
  void RenewSession();
  void FailLater(const std::string& request, const std::string& code, const std::string& message,
                 ErrorHandler on_error);
  void GetEntries(const std::string& path, Handler<Entries> on_ok, ErrorHandler on_error);

  std::string base_url_;
  std::string token_;
  std::string player_id_;
  std::string login_id_;  // the custom id of the session in use, for renewing it
  std::vector<Held> held_;
  bool renewing_ = false;
  bool renew_sessions_ = false;
  int renew_count_ = 0;
  void* multi_ = nullptr;  // CURLM*
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
  std::vector<std::function<void()>> failed_;  // requests that never left; reported at the next Poll
  bool polling_ = false;
};
