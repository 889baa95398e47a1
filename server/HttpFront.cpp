#include "HttpFront.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "BackendService.h"

namespace {
std::string BearerToken(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  if (header.compare(0, prefix.size(), prefix) != 0) return "";
  return header.substr(prefix.size());
}

void Answer(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}
}  // namespace

bool HttpFront::Serve(BackendService& service, const std::string& bind, int port,
                      const std::function<void(int)>& on_listening) {
  // The signals are taken by one thread that stops the server; the request threads never see them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  httplib::Server server;
  server.set_payload_max_length(MAX_BODY_BYTES);
  // An idle kept-alive connection holds a stop back until it times out, so idle ones do not linger.
  server.set_keep_alive_timeout(KEEP_ALIVE_SECONDS);
  server.set_tcp_nodelay(true);  // small JSON answers go out at once, not after a delayed ACK
  auto handle = [&service](const httplib::Request& req, httplib::Response& res) {
    ServiceRequest r;
    r.method = req.method;
    r.path = req.path;
    for (const auto& [key, value] : req.params) r.query.emplace(key, value);
    r.token = BearerToken(req);
    r.body = req.body;
    const ServiceResponse out = service.Handle(r);
    Answer(res, out.status, out.body);
  };
  const char* pattern = R"(/.*)";
  server.Get(pattern, handle);
  server.Post(pattern, handle);
  server.Put(pattern, handle);
  server.Delete(pattern, handle);
  server.Patch(pattern, handle);
  // What the library refuses before a handler runs (body too large, malformed request line, unknown
  // method) still answers in JSON.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const bool too_large = res.status == 413;
    Answer(res, res.status, {{"error", too_large ? "body_too_large" : "bad_request"},
                             {"message", too_large ? "the request body is larger than the server accepts"
                                                   : "the request could not be read"}});
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Answer(res, 500, {{"error", "internal"}, {"message", "the server could not complete the request"}});
  });

  int bound = port;
  if (port == 0) bound = server.bind_to_any_port(bind);
  else if (!server.bind_to_port(bind, port)) bound = -1;
  if (bound <= 0) {
    std::fprintf(stderr, "hakoniwa-server: cannot listen on %s port %d\n", bind.c_str(), port);
    return false;
  }
  std::atomic<bool> done{false};
  std::thread stopper([&server, &done, stop_signals] {
    const timespec tick{0, 200 * 1000 * 1000};
    while (!done) {
      if (sigtimedwait(&stop_signals, nullptr, &tick) > 0) {
        server.stop();
        return;
      }
    }
  });
  on_listening(bound);
  const bool ok = server.listen_after_bind();
  done = true;
  stopper.join();
  return ok;
}
