// hakoniwa-server: the game's backend. Opens the store, then serves the endpoints until SIGINT or
// SIGTERM; or runs one operator command on the store and exits.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "BackendService.h"
#include "HttpFront.h"
#include "ServerOptions.h"
#include "SqliteStorage.h"

int main(int argc, char** argv) {
  ServerOptions options;
  if (auto err = ServerOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), options)) {
    std::fprintf(stderr, "hakoniwa-server: %s\n", err->c_str());
    return 2;
  }
  if (options.help) {
    std::cout << ServerOptions::Usage();
    return 0;
  }
  std::unique_ptr<SqliteStorage> storage;
  try {
    storage = std::make_unique<SqliteStorage>(options.db);
  } catch (const StorageError& e) {
    std::fprintf(stderr, "hakoniwa-server: %s\n", e.what());
    return 1;
  }
  if (!options.bar_player.empty() || !options.unbar_player.empty()) {
    const bool bar = !options.bar_player.empty();
    const std::string& player = bar ? options.bar_player : options.unbar_player;
    try {
      if (!storage->SetBarred(player, bar)) {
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

  ServiceSettings settings;
  settings.session_ttl = options.session_ttl;
  BackendService service(*storage, settings);
  const bool ok = HttpFront::Serve(service, options.bind, options.port, [](int port) {
    std::printf("listening on %d\n", port);
    std::fflush(stdout);
  });
  return ok ? 0 : 1;
}
