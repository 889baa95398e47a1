/*
 * Fetches house adverts over HTTP on one worker thread and hands the results back to the main
 * loop. Load queues a job, Work takes the jobs in order, and Fetch blocks in libcurl for each one.
 * The answer goes into the event queue as a closure, which Dispatch runs along with whatever Post
 * added. Both queues, the pending count and the stop flag are shared under one mutex.
 */
#include "online/AdClient.h"

#include <curl/curl.h>

#include <nlohmann/json.hpp>

namespace {
constexpr long CONNECT_TIMEOUT_MS = 3000;
constexpr long REQUEST_TIMEOUT_MS = 8000;

// libcurl takes a return value other than size * n as a failed write and ends the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

// Only the game's own advert pictures may be named by an answer.
bool AdResource(const std::string& s) {
  const std::string folder = "Image/Ad/";
  // "Image/Ad/banner_0" passes; "Image/Ad/../x" fails at its first dot, and the bare folder name
  // fails too.
  if (s.compare(0, folder.size(), folder) != 0 || s.size() == folder.size() || s.size() > 64) return false;
  for (std::size_t i = folder.size(); i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c) && c != '_') return false;
  }
  return true;
}
}  // namespace

// worker_ is declared last in the class, so the mutex, the queues and stop_ exist before Work
// starts using them.
AdClient::AdClient() : worker_([this] { Work(); }) {}

AdClient::~AdClient() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
  // Waits for a request under way, so this can take up to REQUEST_TIMEOUT_MS; jobs still queued
  // are dropped and their handlers never run.
  worker_.join();
}

AdClient& AdClient::Shared() {
  static AdClient client;
  return client;
}

void AdClient::SetServerUrl(const std::string& url) {
  url_ = url;
  while (!url_.empty() && url_.back() == '/') url_.pop_back();
}

void AdClient::Load(Kind kind, const std::string& device, Handler done) {
  std::string url;
  // With no server the job is queued with an empty URL, so even that error reaches `done` through
  // Dispatch and never from inside Load.
  if (!url_.empty()) {
    url = url_ + (kind == Kind::REWARD ? "/v1/ads/reward" : "/v1/ads/banner");
    if (!device.empty()) url += "?device=" + device;  // letters, digits and dashes only (AdConsent)
  }
  std::lock_guard lock(mutex_);
  ++pending_;
  jobs_.push_back({kind, std::move(url), std::move(done)});
  cv_.notify_all();
}

void AdClient::Post(std::function<void()> event) {
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(event));
}

void AdClient::Dispatch() {
  std::deque<std::function<void()>> now;
  {
    std::lock_guard lock(mutex_);
    // Events run outside the lock, so a handler may call Load or Post without deadlocking; what it
    // posts waits for the next Dispatch.
    now.swap(events_);
  }
  for (auto& e : now) e();
}

int AdClient::Pending() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

void AdClient::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    std::optional<HouseAdvert> ad;
    std::optional<AdError> error;
    Fetch(job, ad, error);
    std::lock_guard lock(mutex_);
    events_.push_back([this, done = std::move(job.done), ad, error] {
      {
        std::lock_guard inner(mutex_);
        // Pending drops just before the handler runs: one request counts 1 from Load through the
        // fetch, and 0 once `done` is called.
        --pending_;
      }
      if (done) done(ad, error);
    });
  }
}

// Leaves exactly one of `ad` and `error` set.
void AdClient::Fetch(Job& job, std::optional<HouseAdvert>& ad, std::optional<AdError>& error) {
  if (job.url.empty()) {
    error = AdError{"no_server", "no advert server is configured"};
    return;
  }
  CURL* easy = curl_easy_init();
  if (!easy) {
    error = AdError{"network", "the network client could not be made"};
    return;
  }
  std::string body;
  char why[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, why);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, CONNECT_TIMEOUT_MS);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, REQUEST_TIMEOUT_MS);
  // Keeps libcurl from using signals for its timeouts, which is needed in a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE, 65536L);
  const CURLcode rc = curl_easy_perform(easy);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(easy);
  if (rc != CURLE_OK) {
    error = AdError{"network", why[0] ? why : curl_easy_strerror(rc)};
    return;
  }
  try {
    const auto j = nlohmann::json::parse(body);
    // An HTTP error status still gives CURLE_OK, so it is handled here: a 503 whose body has no
    // "error" field becomes "http_503", as does one whose body isn't JSON, by way of the catch
    // below.
    if (status < 200 || status >= 300) {
      error = AdError{j.value("error", "http_" + std::to_string(status)), j.value("message", "")};
      return;
    }
    const auto& a = j.at("ad");
    HouseAdvert out;
    out.name = a.at("name").get<std::string>();
    out.banner = a.at("banner").get<std::string>();
    out.personalized = j.value("personalized", false);
    if (job.kind == Kind::REWARD) {
      out.video = a.at("video").get<std::string>();
      out.frames = a.at("frames").get<int>();
      out.seconds = static_cast<float>(a.at("seconds").get<int>());
      if (!AdResource(out.video) || out.frames < 1 || out.frames > 64 || out.seconds < 1 || out.seconds > 120)
        throw std::runtime_error("the video is not one the game can play");
    }
    if (!AdResource(out.banner)) throw std::runtime_error("the banner is not a picture of the game");
    ad = std::move(out);
  } catch (const std::exception& e) {
    error = AdError{status >= 200 && status < 300 ? "bad_response" : "http_" + std::to_string(status),
                    std::string("the answer could not be read: ") + e.what()};
  }
}
