/*
 * Serves HTTP/1.x over an epoll loop in one thread and hands whole requests to a pool of worker
 * threads. The loop owns every connection: it accepts, reads, parses, writes and enforces
 * deadlines. A complete request travels as a Job through a bounded queue to a worker, which calls
 * the BackendService and puts the finished bytes in a second queue; an eventfd then wakes the loop
 * to send them. Only those two queues, each under its own mutex, and the stop flag pass between
 * threads. SIGINT and SIGTERM must be blocked before any thread starts, since a dedicated thread
 * waits for them.
 */
#include "HttpFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "BackendService.h"

namespace {
using Clock = std::chrono::steady_clock;

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Unknown";
  }
}

std::string Response(const ServiceResponse& r, bool keep_alive) {
  // A text that is not valid UTF-8 can only come from a fault of ours; it is replaced, never thrown on.
  const std::string body = r.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Content-Length counts the bytes of the dumped text, so the body is serialised before the head
  // is built.
  std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) + "\r\n";
  out += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  if (r.retry_after > 0) out += "Retry-After: " + std::to_string(r.retry_after) + "\r\n";
  out += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  return out + body;
}

// Gives the front's own refusals the same JSON shape as the backend's errors.
ServiceResponse Refusal(int status, const char* code, const std::string& message) {
  return {status, {{"error", code}, {"message", message}}};
}

bool ValidUtf8(const std::string& s) {
  const std::size_t size = s.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // Number of continuation bytes the lead byte announces: 0xE3 >> 4 is 14, so two follow. A
    // stray continuation byte (0x80 to 0xBF) or 0xF8 and above gives -1.
    const int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Refuses a sequence cut off by the end of the text: "E3 81" has size 2, and 0 + 2 >= 2. For a
    // single byte the bound is size + 1, so this test never fails it.
    if (n < 0 || i + static_cast<std::size_t>(n) >= size + (n == 0 ? 1 : 0)) return false;
    // Drops the length marker and keeps the payload bits; each continuation byte then adds six. E3
    // 81 82 goes 0x3, 0xC1, 0x3042.
    std::uint32_t cp = n == 0 ? c : n == 1 ? (c & 0x1Fu) : n == 2 ? (c & 0x0Fu) : (c & 0x07u);
    for (int k = 1; k <= n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(n) + 1;
  }
  return true;
}

int HexDigit(char h) {
  if (h >= '0' && h <= '9') return h - '0';
  if (h >= 'a' && h <= 'f') return h - 'a' + 10;
  if (h >= 'A' && h <= 'F') return h - 'A' + 10;
  return -1;
}

// Percent-decoding of one part of the target ('+' is a space in the query); false on a broken escape.
bool Decode(const std::string& in, bool plus_is_space, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c != '%') {
      out += plus_is_space && c == '+' ? ' ' : c;
      continue;
    }
    // Both digits must be there: "%4" fails, "%41" gives 4 * 16 + 1 = 65, an 'A'.
    if (i + 2 >= in.size()) return false;
    const int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Changes ASCII letters only, whatever the locale, which is enough for header names and the values
// compared here.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// The head of one request taken apart; `error` set (with its status) when it cannot be served.
struct Head {
  std::string method, path;
  std::map<std::string, std::string> query;
  std::string token;
  std::size_t content_length = 0;
  // The HTTP/1.1 default; ParseHead turns it off for HTTP/1.0, and a Connection header can
  // override either.
  bool keep_alive = true;
  bool expect_continue = false;
  std::optional<ServiceResponse> error;
};

// Expects the request line and headers with the last line's CRLF but without the blank line. The
// first problem ends the parse, so when `error` is set the other fields may still hold their
// defaults.
Head ParseHead(const std::string& text, std::size_t max_body) {
  Head h;
  auto bad = [&h](int status, const char* code, const std::string& message) {
    h.error = Refusal(status, code, message);
    return h;
  };
  std::size_t line_end = text.find("\r\n");
  const std::string line = text.substr(0, line_end);
  // Method and version are cut at the first and the last space. A line with a single space has
  // both at the same place and is refused.
  const std::size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
  if (sp1 == std::string::npos || sp2 == sp1) return bad(400, "bad_request", "the request line could not be read");
  h.method = line.substr(0, sp1);
  const std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string version = line.substr(sp2 + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0")
    return bad(400, "bad_request", "only HTTP/1.0 and HTTP/1.1 are spoken here");
  if (version == "HTTP/1.0") h.keep_alive = false;
  if (h.method.empty() || target.empty() || target[0] != '/')
    return bad(400, "bad_request", "the request line could not be read");

  // The target is split before it is decoded, so an escaped "%3F" stays part of the path instead
  // of starting a query.
  const std::size_t q = target.find('?');
  if (!Decode(target.substr(0, q), false, h.path) || !ValidUtf8(h.path))
    return bad(400, "bad_path", "the path is not valid percent-encoded UTF-8");
  if (q != std::string::npos) {
    const std::string qs = target.substr(q + 1);
    std::size_t at = 0;
    // The step past the last '&' or the end leaves `at` at size + 1, which ends the loop.
    while (at <= qs.size()) {
      std::size_t amp = qs.find('&', at);
      if (amp == std::string::npos) amp = qs.size();
      const std::string pair = qs.substr(at, amp - at);
      if (!pair.empty()) {
        // Pairs are cut at '&' and the first '=' before decoding: "a=1%262&b" gives a = "1&2" and
        // b = "".
        const std::size_t eq = pair.find('=');
        std::string key, value;
        if (!Decode(pair.substr(0, eq), true, key) ||
            !Decode(eq == std::string::npos ? "" : pair.substr(eq + 1), true, value) || !ValidUtf8(key) ||
            !ValidUtf8(value))
          return bad(400, "bad_query", "the query is not valid percent-encoded UTF-8");
        // emplace keeps the first value when a key is repeated.
        h.query.emplace(key, value);
      }
      at = amp + 1;
    }
  }

  bool has_length = false;
  // line_end stands on the CRLF of the line just handled; the loop ends when nothing follows it.
  while (line_end != std::string::npos && line_end + 2 < text.size()) {
    const std::size_t start = line_end + 2;
    line_end = text.find("\r\n", start);
    const std::string header = text.substr(start, line_end == std::string::npos ? std::string::npos : line_end - start);
    if (header.empty()) break;
    const std::size_t colon = header.find(':');
    if (colon == std::string::npos || colon == 0) return bad(400, "bad_request", "a header line could not be read");
    const std::string name = Lower(header.substr(0, colon));
    const std::string value = Trim(header.substr(colon + 1));
    if (name == "content-length") {
      // A second Content-Length is refused even when it agrees with the first, as the end of the
      // body must not be open to two readings. Up to 18 digits always fit in 64 bits, so stoull
      // cannot overflow.
      if (has_length || value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos)
        return bad(400, "bad_request", "Content-Length must be one whole number");
      has_length = true;
      h.content_length = std::stoull(value);
    } else if (name == "transfer-encoding") {
      // Bodies are delimited by Content-Length alone; without this refusal, chunk framing would be
      // taken for body bytes or for the next request.
      return bad(411, "length_required", "send the body with a Content-Length, not in chunks");
    } else if (name == "connection") {
      const std::string v = Lower(value);
      if (v == "close") h.keep_alive = false;
      else if (v == "keep-alive") h.keep_alive = true;
    } else if (name == "expect") {
      if (Lower(value) != "100-continue") return bad(400, "bad_request", "only Expect: 100-continue is understood");
      h.expect_continue = true;
    } else if (name == "authorization") {
      // Any other scheme leaves the token empty, the same as no header.
      if (value.compare(0, 7, "Bearer ") == 0) h.token = Trim(value.substr(7));
    }
  }
  // Judged on the announced length, so an oversized body is refused before it is collected. This
  // also bounds the sum that Advance makes of head and body.
  if (h.content_length > max_body)
    return bad(413, "body_too_large", "the request body is larger than the server accepts (" +
                                          std::to_string(max_body) + " bytes)");
  return h;
}

// One client socket, touched by the loop thread only. It goes from READING to BUSY while a worker
// has its request, then WRITING, then back to READING or closed; a refusal skips BUSY.
struct Connection {
  int fd = -1;
  // Tells this connection from a later one that was given the same descriptor number.
  std::uint64_t generation = 0;
  std::string peer;
  // Bytes received and not yet consumed; may already hold the start of the next request.
  std::string in;
  std::string out;
  std::size_t out_at = 0;
  enum State { READING, BUSY, WRITING } state = READING;
  // Idle limit, request limit or write limit, depending on the state; not looked at while BUSY.
  Clock::time_point deadline;
  // `head` is parsed, but its bytes still stand at the front of `in` until the body is complete.
  bool has_head = false;
  bool continue_sent = false;
  bool close_after = false;
  int served = 0;
  Head head;
  // Length of the head including its blank line, which is where the body starts in `in`.
  std::size_t head_bytes = 0;
};

// Carries its own copies of the request data, so a worker never reaches into a Connection.
struct Job {
  int fd;
  std::uint64_t generation;
  ServiceRequest request;
  bool keep_alive;
};

struct Done {
  int fd;
  std::uint64_t generation;
  std::string bytes;
  bool keep_alive;
};

class Front {
 public:
  Front(BackendService& service, const FrontSettings& s) : service_(service), s_(s) {}

  // Blocks until a stop signal arrives; false means that listening failed and no thread was
  // started. The epoll and eventfd descriptors come before the threads, as those may call Wake at
  // once.
  bool Run(const std::string& bind, int port, const std::function<void(int)>& on_listening) {
    if (!Listen(bind, port)) return false;
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    Watch(listen_fd_, EPOLLIN, EPOLL_CTL_ADD);
    Watch(wake_, EPOLLIN, EPOLL_CTL_ADD);

    // The signals are taken by one thread that stops the loop; no other thread sees them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    std::thread stopper([this, stop_signals] {
      // The wait is cut into 200 ms pieces so that the thread also notices stopping_ when no
      // signal comes.
      const timespec tick{0, 200 * 1000 * 1000};
      while (!stopping_) {
        if (sigtimedwait(&stop_signals, nullptr, &tick) > 0) {
          stopping_ = true;
          Wake();
        }
      }
    });
    // Workers inherit this thread's signal mask, so the stop signals stay blocked in them too.
    for (int i = 0; i < s_.workers; ++i) workers_.emplace_back([this] { Work(); });
    // Reports the port really bound. It runs on the loop's thread, so no client is accepted until
    // it returns.
    on_listening(bound_port_);
    Loop();

    {
      // Set under the mutex: otherwise a worker that has just tested the flag but does not wait
      // yet could miss the notification and never end.
      std::lock_guard lock(jobs_mutex_);
      jobs_stop_ = true;
    }
    jobs_cv_.notify_all();
    // Workers empty the job queue before they leave. The eventfd is closed only after all threads
    // are joined, because they write to it.
    for (auto& t : workers_) t.join();
    stopping_ = true;
    stopper.join();
    for (auto& [fd, c] : conns_) close(fd);
    close(listen_fd_);
    close(wake_);
    close(epoll_);
    return true;
  }

 private:
  bool Listen(const std::string& bind, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(bind.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
      std::fprintf(stderr, "hakoniwa-server: cannot listen on %s port %d: unknown address\n", bind.c_str(), port);
      return false;
    }
    // Tries the resolved addresses in turn and keeps the first that can be bound and listened on.
    for (addrinfo* a = found; a && listen_fd_ < 0; a = a->ai_next) {
      const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
      if (fd < 0) continue;
      const int one = 1;
      // Lets a restarted server bind while old connections on the port are still in TIME_WAIT.
      setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
      if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 1024) == 0) listen_fd_ = fd;
      else close(fd);
    }
    freeaddrinfo(found);
    if (listen_fd_ < 0) {
      std::fprintf(stderr, "hakoniwa-server: cannot listen on %s port %d: %s\n", bind.c_str(), port,
                   std::strerror(errno));
      return false;
    }
    // With port 0 the system picks a free port, so the number is read back from the socket.
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    bound_port_ = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                             : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    return true;
  }

  void Watch(int fd, std::uint32_t events, int op) {
    epoll_event ev{};
    ev.events = events;
    ev.data.fd = fd;
    epoll_ctl(epoll_, op, fd, &ev);
  }

  // The eventfd adds up the writes, so several wakes may reach the loop as one. A failed write
  // means the counter is full, and then the loop is due to wake anyway.
  void Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
  }

  void Loop() {
    std::vector<epoll_event> events(256);
    auto last_sweep = Clock::now();
    while (!stopping_) {
      // The 100 ms limit keeps the deadlines and stopping_ checked when no socket is active.
      const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 100);
      for (int i = 0; i < n; ++i) {
        const int fd = events[static_cast<std::size_t>(i)].data.fd;
        const std::uint32_t ev = events[static_cast<std::size_t>(i)].events;
        if (fd == listen_fd_) Accept();
        else if (fd == wake_) Finished();
        else {
          auto it = conns_.find(fd);
          // An earlier event of this batch may have closed the connection.
          if (it == conns_.end()) continue;
          Connection& c = it->second;
          if (ev & (EPOLLERR | EPOLLHUP)) {
            Close(c);
            continue;
          }
          // Events are acted on only in the matching state. A hang-up by the client shows up as
          // readable, and Read then gets zero bytes.
          if ((ev & EPOLLIN) && c.state == Connection::READING) Read(c);
          else if ((ev & EPOLLOUT) && c.state == Connection::WRITING) Write(c);
        }
      }
      const auto now = Clock::now();
      if (now - last_sweep >= std::chrono::milliseconds(100)) {
        last_sweep = now;
        Sweep(now);
      }
    }
  }

  void Accept() {
    // Takes all waiting clients until accept4 has none left to give.
    while (true) {
      sockaddr_storage addr{};
      socklen_t len = sizeof addr;
      const int fd = accept4(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      if (static_cast<int>(conns_.size()) >= s_.max_connections) {
        const std::string busy = Response(Refusal(503, "busy", "the server has too many open connections"), false);
        // One attempt only: a client over the limit gets no Connection, so there is nothing to
        // hold unsent bytes.
        [[maybe_unused]] ssize_t n = send(fd, busy.data(), busy.size(), MSG_NOSIGNAL);
        close(fd);
        continue;
      }
      const int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // small answers go out at once
      char host[INET6_ADDRSTRLEN] = "";
      if (addr.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&addr)->sin_addr, host, sizeof host);
      else if (addr.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&addr)->sin6_addr, host, sizeof host);
      Connection& c = conns_[fd];
      c = Connection{};
      c.fd = fd;
      // Descriptor numbers are reused by the system; this counter is not, so late answers can be
      // matched.
      c.generation = ++generation_;
      c.peer = host;
      c.deadline = Clock::now() + std::chrono::seconds(s_.idle_timeout);
      Watch(fd, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_ADD);
    }
  }

  // Destroys the Connection, so the reference passed in is dead afterwards. Refuse, Send, Write,
  // Read and Advance can all end here; their callers must not touch `c` again.
  void Close(Connection& c) {
    epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
    close(c.fd);
    conns_.erase(c.fd);
  }

  // Answers from the loop itself (refusals before a worker is involved), then closes.
  void Refuse(Connection& c, const ServiceResponse& r) {
    if (r.status >= 500)
      std::fprintf(stderr, "hakoniwa-server: %d %s for %s\n", r.status, r.body.value("error", "").c_str(),
                   c.peer.c_str());
    // After a refused head its body may still be on the way and could not be told from a new
    // request, so the connection is not reused.
    c.close_after = true;
    Send(c, Response(r, false));
  }

  void Read(Connection& c) {
    char buf[16384];
    while (true) {
      const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
      if (n == 0) {
        Close(c);
        return;
      }
      if (n < 0) {
        // The socket is drained for now; whatever arrived is looked at below.
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        if (errno == EINTR) continue;
        Close(c);
        return;
      }
      // The request's deadline starts with its first byte; trickling bytes do not push it back.
      if (c.in.empty() && !c.has_head) c.deadline = Clock::now() + std::chrono::seconds(s_.request_timeout);
      c.in.append(buf, static_cast<std::size_t>(n));
      // Bounds the memory one client can take. Beyond this size Advance either has a whole request
      // or refuses the head, and epoll reports the bytes left in the socket again later.
      if (c.in.size() > s_.max_header_bytes + s_.max_body_bytes + 4) break;
    }
    Advance(c);
  }

  // Looks at what has arrived: a whole request goes to the workers.
  void Advance(Connection& c) {
    if (!c.has_head) {
      const std::size_t end = c.in.find("\r\n\r\n");
      if (end == std::string::npos) {
        if (c.in.size() > s_.max_header_bytes)
          Refuse(c, Refusal(431, "header_too_large", "the request head is larger than the server accepts"));
        return;
      }
      // One large read can bring an overlong head together with its end, so the limit is tested
      // here as well.
      if (end + 4 > s_.max_header_bytes) {
        Refuse(c, Refusal(431, "header_too_large", "the request head is larger than the server accepts"));
        return;
      }
      // end + 2 keeps the CRLF of the last header and leaves out the blank line.
      c.head = ParseHead(c.in.substr(0, end + 2), s_.max_body_bytes);
      c.head_bytes = end + 4;
      c.has_head = true;
      if (c.head.error) {
        Refuse(c, *c.head.error);
        return;
      }
    }
    const std::size_t need = c.head_bytes + c.head.content_length;
    if (c.in.size() < need) {
      // Sent once per request, and only when the body is not already here.
      if (c.head.expect_continue && !c.continue_sent) {
        c.continue_sent = true;
        static const char CONTINUE[] = "HTTP/1.1 100 Continue\r\n\r\n";
        [[maybe_unused]] ssize_t n = send(c.fd, CONTINUE, sizeof CONTINUE - 1, MSG_NOSIGNAL);
      }
      return;
    }
    Job job;
    job.fd = c.fd;
    job.generation = c.generation;
    job.request.method = c.head.method;
    job.request.path = c.head.path;
    job.request.query = c.head.query;
    job.request.token = c.head.token;
    job.request.peer = c.peer;
    job.request.body = c.in.substr(c.head_bytes, c.head.content_length);
    ++c.served;
    // With a limit of 100, the 100th answer says "Connection: close".
    job.keep_alive = c.head.keep_alive && c.served < s_.max_requests_per_connection;
    // What remains in `in` after this belongs to the next request; Write takes it up once this
    // answer is out.
    c.in.erase(0, need);
    c.has_head = false;
    c.continue_sent = false;
    {
      std::lock_guard lock(jobs_mutex_);
      // Counts jobs still waiting, not those a worker already holds.
      if (static_cast<int>(jobs_.size()) >= s_.queue) {
        Refuse(c, Refusal(503, "busy", "the server is too busy; try again shortly"));
        return;
      }
      // A worker may finish before the lines below have run. That does no harm: answers are taken
      // up by Finished, on this same thread.
      jobs_.push_back(std::move(job));
    }
    // Out of the wait set while a worker has it: a client that hangs up meanwhile would otherwise be
    // reported again and again. Its answer finds out.
    c.state = Connection::BUSY;
    epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
    jobs_cv_.notify_one();
  }

  void Work() {
    while (true) {
      Job job;
      {
        std::unique_lock lock(jobs_mutex_);
        jobs_cv_.wait(lock, [this] { return jobs_stop_ || !jobs_.empty(); });
        // Woken with an empty queue means stopping; while jobs remain they are still handled.
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      ServiceResponse r;
      // An exception must not leave the thread function, which would end the whole process. Its
      // text goes to standard error, and the client sees only a general message.
      try {
        r = service_.Handle(job.request);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "hakoniwa-server: %s %s failed: %s\n", job.request.method.c_str(),
                     job.request.path.c_str(), e.what());
        r = Refusal(500, "internal", "the server could not complete the request");
      }
      // The JSON is turned into bytes here, on the worker, which keeps that cost off the loop.
      Done d{job.fd, job.generation, Response(r, job.keep_alive), job.keep_alive};
      {
        std::lock_guard lock(done_mutex_);
        done_.push_back(std::move(d));
      }
      // Comes after the push, so the loop finds the answer when it wakes.
      Wake();
    }
  }

  void Finished() {
    std::uint64_t count;
    // Resets the counter before the queue is taken. In the other order, an answer pushed between
    // the two steps would lose its wake and wait for the next one.
    [[maybe_unused]] ssize_t n = read(wake_, &count, sizeof count);
    std::deque<Done> ready;
    {
      std::lock_guard lock(done_mutex_);
      // Swapping takes the whole batch under a short lock, so workers do not wait while answers
      // are sent.
      ready.swap(done_);
    }
    for (Done& d : ready) {
      auto it = conns_.find(d.fd);
      // The answer goes only to the connection that asked, not to a newer one on the same
      // descriptor.
      if (it == conns_.end() || it->second.generation != d.generation) continue;
      Connection& c = it->second;
      c.close_after = !d.keep_alive;
      // Advance took the descriptor out of the wait set. It must be back before Send, since Write
      // only modifies an existing entry.
      Watch(c.fd, EPOLLRDHUP, EPOLL_CTL_ADD);
      Send(c, std::move(d.bytes));
    }
  }

  // Tries to write at once, and so may close the connection before it returns. The deadline covers
  // the whole answer and is not moved by partial progress.
  void Send(Connection& c, std::string bytes) {
    c.out = std::move(bytes);
    c.out_at = 0;
    c.state = Connection::WRITING;
    c.deadline = Clock::now() + std::chrono::seconds(s_.request_timeout);
    Write(c);
  }

  void Write(Connection& c) {
    while (c.out_at < c.out.size()) {
      const ssize_t n = send(c.fd, c.out.data() + c.out_at, c.out.size() - c.out_at, MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
          // The socket buffer is full: wait until it is writable, then go on from out_at.
          Watch(c.fd, EPOLLOUT | EPOLLRDHUP, EPOLL_CTL_MOD);
          return;
        }
        if (errno == EINTR) continue;
        Close(c);
        return;
      }
      c.out_at += static_cast<std::size_t>(n);
    }
    if (c.close_after) {
      // Let the client read the answer before the connection goes.
      shutdown(c.fd, SHUT_WR);
      Close(c);
      return;
    }
    c.out.clear();
    c.state = Connection::READING;
    // Leftover bytes mean the next request has begun, so it gets the request limit rather than the
    // idle one.
    c.deadline = Clock::now() + std::chrono::seconds(c.in.empty() ? s_.idle_timeout : s_.request_timeout);
    Watch(c.fd, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_MOD);
    // epoll reports only bytes still in the socket; without this call, a request already held in
    // `in` would wait for more data or its deadline.
    if (!c.in.empty()) Advance(c);  // a pipelined request already arrived
  }

  void Sweep(Clock::time_point now) {
    // Collected first, because refusing or closing removes entries from conns_ and would break the
    // iteration.
    std::vector<int> late;
    for (auto& [fd, c] : conns_)
      if (c.state != Connection::BUSY && now >= c.deadline) late.push_back(fd);
    for (int fd : late) {
      Connection& c = conns_.at(fd);
      // A half-received request is told why with a 408. An idle connection, or one whose client is
      // not taking its answer, is closed without a word.
      if (c.state == Connection::READING && (!c.in.empty() || c.has_head))
        Refuse(c, Refusal(408, "request_timeout",
                          "the request did not arrive within " + std::to_string(s_.request_timeout) + " seconds"));
      else Close(c);
    }
  }

  BackendService& service_;
  FrontSettings s_;
  int listen_fd_ = -1, epoll_ = -1, wake_ = -1, bound_port_ = 0;
  // Set by the signal thread and read by the loop, hence atomic.
  std::atomic<bool> stopping_{false};
  // Used without a lock, so only the loop's thread may touch it once the workers run.
  std::unordered_map<int, Connection> conns_;
  std::uint64_t generation_ = 0;

  // Guards jobs_ and jobs_stop_.
  std::mutex jobs_mutex_;
  std::condition_variable jobs_cv_;
  std::deque<Job> jobs_;
  bool jobs_stop_ = false;
  std::vector<std::thread> workers_;

  // Guards done_. No code takes this mutex and jobs_mutex_ together.
  std::mutex done_mutex_;
  std::deque<Done> done_;
};
}  // namespace

// New threads inherit the mask, so this must run before any other thread is started; a thread with
// the signals unblocked could be given one and end the process. With SIGPIPE ignored, writing to a
// closed connection is an ordinary error instead of a fatal signal.
void HttpFront::BlockStopSignals() {
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

// Returns only after a stop signal, or at once with false when the address cannot be listened on.
bool HttpFront::Serve(BackendService& service, const FrontSettings& settings, const std::string& bind, int port,
                      const std::function<void(int)>& on_listening) {
  BlockStopSignals();
  Front front(service, settings);
  return front.Run(bind, port, on_listening);
}
