// Plain sockets to the server for what the game's client never sends: malformed request lines and
// paths, bytes trickled one at a time, connections held idle, and requests from a chosen loopback
// source address.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

struct RawAnswer {
  int status = 0;  // 0 when no answer came
  nlohmann::json body;
  std::string head;
};

class RawConnection {
 public:
  // Connects to 127.0.0.1:port, from `source` (another loopback address) when given.
  explicit RawConnection(int port, const std::string& source = "") {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (!source.empty()) {
      sockaddr_in from{};
      from.sin_family = AF_INET;
      inet_pton(AF_INET, source.c_str(), &from.sin_addr);
      bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok_ = connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~RawConnection() { close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool ok() const { return ok_; }
  bool Send(const std::string& bytes) { return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }

  // Reads one answer (head and a Content-Length body), waiting at most `timeout_ms`.
  RawAnswer Read(int timeout_ms = 10000) {
    RawAnswer a;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
      const std::size_t end = buf_.find("\r\n\r\n");
      if (end != std::string::npos) {
        const std::string head = buf_.substr(0, end);
        std::size_t length = 0;
        const std::size_t at = head.find("Content-Length: ");
        if (at != std::string::npos) length = std::stoul(head.substr(at + 16));
        if (buf_.size() >= end + 4 + length) {
          a.head = head;
          a.status = std::stoi(head.substr(9, 3));
          a.body = nlohmann::json::parse(buf_.substr(end + 4, length), nullptr, false);
          buf_.erase(0, end + 4 + length);
          return a;
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return a;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return a;
      char chunk[8192];
      const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return a;
      buf_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // True when the server has closed the connection (nothing more to read).
  bool Closed(int timeout_ms = 2000) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char c;
    return recv(fd_, &c, 1, MSG_PEEK) <= 0;
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
  std::string buf_;
};

// One request on a fresh connection.
inline RawAnswer RawRequest(int port, const std::string& method, const std::string& target, const std::string& body = "",
                            const std::string& token = "", const std::string& source = "") {
  RawConnection c(port, source);
  std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!token.empty()) req += "Authorization: Bearer " + token + "\r\n";
  if (!body.empty() || method == "POST") req += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  req += "\r\n" + body;
  if (!c.ok() || !c.Send(req)) return {};
  return c.Read();
}
