// The real hakoniwa-server as a child process for the online tests: started on a free loopback port
// (port 0, the port read from its "listening on PORT" line) with the store the test names, stopped with
// SIGTERM. Also runs its one-shot operator commands. And a pump that polls a backend client until a
// condition holds, with a cap so a lost answer fails the test instead of hanging it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "online/BackendClient.h"

extern char** environ;

class ServerProcess {
 public:
  ~ServerProcess() { Stop(); }

  // Starts the server on `db`; false (with a test failure) when it does not say where it listens. Its
  // standard error goes to `error_log` when one is named.
  bool Start(const std::string& db, std::vector<std::string> extra = {}, const std::string& error_log = "") {
    std::vector<std::string> args = {"--port", "0", "--db", db};
    args.insert(args.end(), extra.begin(), extra.end());
    int out = -1;
    pid_ = Spawn(args, &out, false, error_log);
    if (pid_ <= 0) return false;
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      const ssize_t n = read(out, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    close(out);
    const std::string prefix = "listening on ";
    if (text.compare(0, prefix.size(), prefix) != 0) {
      ADD_FAILURE() << "hakoniwa-server did not start; it said: " << text;
      Stop();
      return false;
    }
    port_ = std::stoi(text.substr(prefix.size()));
    return true;
  }

  // SIGTERM and wait; the exit status (-1 when nothing ran).
  int Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

  // Runs the binary with `args` to its end; the exit status, with what it printed in `output`.
  static int RunOnce(const std::vector<std::string>& args, std::string* output = nullptr) {
    int out = -1;
    const pid_t pid = Spawn(args, &out, true);
    if (pid <= 0) return -1;
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(out, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static pid_t Spawn(const std::vector<std::string>& args, int* out, bool with_errors = false,
                     const std::string& error_log = "") {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::vector<std::string> all = {HK_SERVER_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (with_errors) posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    else if (!error_log.empty())
      posix_spawn_file_actions_addopen(&actions, 2, error_log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, HK_SERVER_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      ADD_FAILURE() << "cannot start " << HK_SERVER_BINARY;
      return -1;
    }
    *out = fds[0];
    return pid;
  }

  pid_t pid_ = -1;
  int port_ = 0;
};

// Polls `client` (and runs `step`, a game frame, when given) until `done` holds; false after the cap.
inline bool PumpUntil(BackendClient& client, const std::function<bool()>& done,
                      const std::function<void()>& step = nullptr, int max_rounds = 4000) {
  for (int i = 0; i < max_rounds; ++i) {
    if (step) step();
    else client.Poll();
    if (done()) return true;
    client.Wait(5);
  }
  return done();
}
