// Puts the service on HTTP with cpp-httplib: every request becomes a ServiceRequest and every answer
// JSON. Bodies larger than the limit get a JSON 413; anything the library itself refuses gets a JSON error
// too. Stops cleanly on SIGINT or SIGTERM.
#pragma once

#include <functional>
#include <string>

class BackendService;

class HttpFront {
 public:
  static constexpr std::size_t MAX_BODY_BYTES = 4 * 1024 * 1024;
  static constexpr int KEEP_ALIVE_SECONDS = 2;

  // Binds, calls `on_listening` with the port, and serves until stopped. False (with the reason on
  // standard error) when the address cannot be bound.
  static bool Serve(BackendService& service, const std::string& bind, int port,
                    const std::function<void(int port)>& on_listening);
};
