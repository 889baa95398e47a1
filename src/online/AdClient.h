// The game's side of the house-advert service of hakoniwa-server: requests go to a worker thread of
// its own (blocking libcurl there), and every answer comes back as an event queued for the main loop,
// run by Dispatch() once a frame. Nothing of the client's state is touched from the worker.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// One advert as served: the banner picture and the video's sheet, by the game's resource names.
struct HouseAdvert {
  std::string name;
  std::string banner;   // "Image/Ad/banner_0"
  std::string video;    // "Image/Ad/video_0" (rewarded requests only)
  int frames = 0;
  float seconds = 0;
  bool personalized = false;  // the request carried the device's id
};

struct AdError {
  std::string code;  // the server's code ("no_fill", "ad_failure"), or "no_server", "network", "bad_response"
  std::string message;
  std::string ToString() const { return code + ": " + message; }
};

class AdClient {
 public:
  enum class Kind { REWARD, BANNER };
  using Handler = std::function<void(const std::optional<HouseAdvert>&, const std::optional<AdError>&)>;

  AdClient();
  ~AdClient();
  AdClient(const AdClient&) = delete;
  AdClient& operator=(const AdClient&) = delete;

  // The server ("" = none: every request ends in a "no_server" error).
  void SetServerUrl(const std::string& url);
  const std::string& GetServerUrl() const { return url_; }

  // Asks for an advert; `device` empty sends a request without the device's id. `done` runs on the main
  // loop (in Dispatch) with the advert or the error.
  void Load(Kind kind, const std::string& device, Handler done);
  // Hands an event to the main loop (from any thread).
  void Post(std::function<void()> event);
  // Runs the events that arrived; main loop only.
  void Dispatch();
  // Requests sent and not yet answered on the main loop.
  int Pending() const;

  // The shared client the game uses.
  static AdClient& Shared();

 private:
  struct Job {
    Kind kind;
    std::string url;
    Handler done;
  };
  void Work();
  static void Fetch(Job& job, std::optional<HouseAdvert>& ad, std::optional<AdError>& error);

  std::string url_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Job> jobs_;
  std::deque<std::function<void()>> events_;
  int pending_ = 0;
  bool stop_ = false;
  std::thread worker_;
};
