// Puts the service on HTTP/1.1. One thread waits on every connection at once (epoll) and reads each
// request in full without blocking, so a slow or idle client costs a buffer, never a worker; only a
// complete request goes to the bounded pool of workers that run the service. Every connection has
// deadlines: a request must arrive whole within `request_timeout` seconds of its first byte, an idle
// kept-alive connection closes after `idle_timeout`, and one connection serves at most
// `max_requests_per_connection` requests. Every answer, including the front's own refusals (bad request
// line, header too large, body too large, timeout, too busy), is JSON. Stops cleanly on SIGINT or SIGTERM.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class BackendService;

struct FrontSettings {
  int workers = 16;                       // threads running requests
  int queue = 512;                        // complete requests waiting for a worker before 503 busy
  int max_connections = 4096;             // open connections; more are answered 503 and closed
  int request_timeout = 10;               // seconds from a request's first byte to its last
  int idle_timeout = 5;                   // seconds a kept-alive connection may wait for its next request
  int max_requests_per_connection = 1000;
  std::size_t max_body_bytes = 4 * 1024 * 1024;
  std::size_t max_header_bytes = 16 * 1024;
};

class HttpFront {
 public:
  // Binds, calls `on_listening` with the port, and serves until stopped. False (with the reason on
  // standard error) when the address cannot be bound.
  // Blocks SIGINT and SIGTERM in the calling thread, so that threads it makes leave them to Serve.
  static void BlockStopSignals();
  static bool Serve(BackendService& service, const FrontSettings& settings, const std::string& bind, int port,
                    const std::function<void(int port)>& on_listening);
};
