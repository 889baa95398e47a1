// hakoniwa-server: the game's backend. Opens the store, then serves the endpoints until SIGINT or
// SIGTERM, cleaning the store up on a timer; or runs one operator command on the store and exits.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BackendService.h"
#include "HttpFront.h"
#include "ServerOptions.h"
#include "PostgresStorage.h"
#include "SqliteStorage.h"

namespace {
// Turns the command line into either one operator task or a running server. The options choose the
// store first, since both paths need it; advert commands and barring then act on it directly and
// exit without creating the service. Otherwise main builds the service on the store, starts the
// clean-up thread and hands control to the HTTP front. The service and the clean-up borrow what
// they use, so the order of main's locals decides what outlives what.
std::unique_ptr<Storage> OpenStorage(const ServerOptions& options) {
  if (options.IsPostgres()) return std::make_unique<PostgresStorage>(options.db, options.db_pool);
  return std::make_unique<SqliteStorage>(options.db, options.db_pool);
}

// The periodic clean-up on its own thread, so no request pays for it.
class CleanupJob {
 public:
  CleanupJob(BackendService& service, std::int64_t interval) : thread_([this, &service, interval] {
    std::unique_lock lock(mutex_);
    // The wait returns false on a timeout with stop_ still unset, which runs a clean-up, and true
    // once stop_ is set, which ends the loop. The first run therefore comes one full interval
    // after the start, and the interval counts from the end of a run: with 60 seconds and a run of
    // 5, starts are 65 seconds apart.
    while (!cv_.wait_for(lock, std::chrono::seconds(interval), [this] { return stop_; })) {
      // Released during the clean-up so that the destructor can set stop_ without waiting for the
      // lock.
      lock.unlock();
      try {
        service.Cleanup();
      } catch (const std::exception& e) {
        // An exception leaving a thread's function would terminate the process; caught here, it
        // costs one round and the next is tried after the interval.
        std::fprintf(stderr, "hakoniwa-server: the clean-up failed: %s\n", e.what());
      }
      lock.lock();
    }
  }) {}
  ~CleanupJob() {
    {
      // Setting stop_ under the mutex keeps the change from falling between the loop's check and
      // its sleep, where the notification would be lost.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    // Waits for a clean-up already under way, so the thread cannot use the service after this
    // returns.
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stop_ = false;
  // Declared last because members are initialised in this order: the thread starts at once and
  // uses the three above.
  std::thread thread_;
};

// The operator's advert commands, in the order given; 1 at the first that fails.
int RunAdCommands(Storage& storage, const std::vector<std::pair<std::string, std::string>>& commands) {
  try {
    for (const auto& [flag, value] : commands) {
      if (flag == "--ad-put") {
        storage.PutHouseAd(*ServerOptions::ParseAd(value, nullptr));
        std::printf("put %s\n", value.c_str());
      } else if (flag == "--ad-remove") {
        if (!storage.RemoveHouseAd(value)) {
          std::fprintf(stderr, "hakoniwa-server: no house advert is named %s\n", value.c_str());
          // Commands before this one have already been applied and stay so.
          return 1;
        }
        std::printf("removed %s\n", value.c_str());
      } else if (flag == "--ad-fill" || flag == "--ad-failure") {
        // The store writes both switches together, so the current pair is read first to keep the
        // one not named.
        AdSwitches switches = storage.GetAdSwitches();
        (flag == "--ad-fill" ? switches.fill : switches.failure) = value == "on";
        storage.SetAdSwitches(switches);
        // Skips the two dashes: "--ad-fill" with "on" prints "ad-fill on".
        std::printf("%s %s\n", flag.c_str() + 2, value.c_str());
      } else {
        const AdSwitches switches = storage.GetAdSwitches();
        std::printf("fill %s\nfailure %s\n", switches.fill ? "on" : "off", switches.failure ? "on" : "off");
        for (const HouseAd& ad : storage.ListHouseAds())
          std::printf("%s:%s:%s:%d:%d%s\n", ad.name.c_str(), ad.banner.c_str(), ad.video.c_str(), ad.frames, ad.seconds,
                      ad.active ? "" : " (inactive)");
      }
    }
  } catch (const StorageError& e) {
    std::fprintf(stderr, "hakoniwa-server: %s\n", e.what());
    return 1;
  }
  std::fflush(stdout);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  ServerOptions options;
  if (auto err = ServerOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), options)) {
    std::fprintf(stderr, "hakoniwa-server: %s\n", err->c_str());
    // A bad command line exits with 2, a failure while working with 1.
    return 2;
  }
  if (options.help) {
    std::cout << ServerOptions::Usage();
    return 0;
  }
  std::unique_ptr<Storage> storage;
  try {
    storage = OpenStorage(options);
  } catch (const StorageError& e) {
    std::fprintf(stderr, "hakoniwa-server: %s\n", e.what());
    return 1;
  }
  // Advert commands come first: when any are given, a bar or unbar request in the same run is not
  // carried out.
  if (!options.ad_commands.empty()) return RunAdCommands(*storage, options.ad_commands);
  if (!options.bar_player.empty() || !options.unbar_player.empty()) {
    // With both players given, only the bar is done.
    const bool bar = !options.bar_player.empty();
    const std::string& player = bar ? options.bar_player : options.unbar_player;
    try {
      if (!storage->SetBarred(player, bar, static_cast<std::int64_t>(std::time(nullptr)))) {
        std::fprintf(stderr, "hakoniwa-server: no account has the player id %s\n", player.c_str());
        return 1;
      }
    } catch (const StorageError& e) {
      std::fprintf(stderr, "hakoniwa-server: %s\n", e.what());
      return 1;
    }
    std::printf("%s %s\n", bar ? "barred" : "cleared", player.c_str());
    return 0;
  }

  // SIGINT and SIGTERM are taken by the front's stopping thread alone; every thread made from here on
  // inherits the block.
  HttpFront::BlockStopSignals();
  std::unique_ptr<BackendService> service;
  try {
    service = std::make_unique<BackendService>(*storage, options.service);
  } catch (const StorageError& e) {
    std::fprintf(stderr, "hakoniwa-server: %s\n", e.what());
    return 1;
  }
  // Declared after the service and the store, so it is destroyed first and its thread is joined
  // while both still exist.
  CleanupJob cleanup(*service, options.cleanup_interval);
  const bool ok = HttpFront::Serve(*service, options.front, options.bind, options.port, [](int port) {
    std::printf("listening on %d\n", port);
    // Output to a pipe or file is buffered, so without the flush a process waiting for the port
    // might not see it.
    std::fflush(stdout);
  });
  return ok ? 0 : 1;
}
