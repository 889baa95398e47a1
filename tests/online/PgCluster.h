// A throwaway PostgreSQL cluster for the server tests, made from the Debian binaries, with a fresh
// database per test. Under ctest the run's one cluster is used (pg-test-cluster.sh, named by
// HK_PG_TEST_CLUSTER); a test program run by hand makes its own: initdb into a temporary folder, pg_ctl on
// a free loopback port, stopped and removed when the program ends. PostgreSQL refuses to run as root, so
// under root (as in CI) the cluster runs as the "postgres" user (or "nobody"). When the binaries are
// missing, Get() is null and MissingReason() says so in one line.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

class PgCluster {
 public:
  // The cluster of this test program, started on first use; nullptr when PostgreSQL is not installed.
  static PgCluster* Get() {
    static std::unique_ptr<PgCluster> cluster = Start();
    return cluster.get();
  }
  static std::string& MissingReason() {
    static std::string reason;
    return reason;
  }

  ~PgCluster() {
    if (!owned_) return;
    Run({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-m", "immediate", "-w", "stop"});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Runs SQL on the database at `url`; its exit status.
  int Sql(const std::string& url, const std::string& sql) const { return Run({bin_ + "/psql", "-q", url, "-c", sql}); }

  // A copy of the whole database at `url` as pg_dump writes it.
  std::string Dump(const std::string& url) const {
    const std::string path = ::testing::TempDir() + "hk_pg_dump_" + std::to_string(getpid()) + ".sql";
    if (Run({bin_ + "/pg_dump", "-f", path, url}) != 0) ADD_FAILURE() << "pg_dump failed";
    std::ifstream in(path, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    std::remove(path.c_str());
    return text;
  }

  // A new empty database and its address.
  std::string NewDatabase() {
    const std::string name = "hk_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
    if (Run({bin_ + "/psql", "-q", base_url_ + "/postgres", "-c", "CREATE DATABASE " + name}) != 0) {
      ADD_FAILURE() << "cannot create a database on the test cluster " << base_url_;
      return "";
    }
    return base_url_ + "/" + name;
  }

 private:
  static std::string FindBinaries() {
    if (const char* env = std::getenv("HK_PG_BIN"); env && *env) return env;
    std::error_code ec;
    for (const char* v : {"17", "16", "15"}) {
      const std::string dir = std::string("/usr/lib/postgresql/") + v + "/bin";
      if (std::filesystem::exists(dir + "/initdb", ec) && std::filesystem::exists(dir + "/pg_ctl", ec)) return dir;
    }
    return "";
  }

  static int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
  }

  static std::unique_ptr<PgCluster> Start() {
    auto c = std::unique_ptr<PgCluster>(new PgCluster);
    c->bin_ = FindBinaries();
    if (c->bin_.empty()) {
      MissingReason() = "PostgreSQL binaries not found (install postgresql-15): the PostgreSQL server tests are skipped";
      return nullptr;
    }
    if (const char* shared = std::getenv("HK_PG_TEST_CLUSTER"); shared && *shared) {
      std::ifstream url(std::string(shared) + "/url");
      if (!std::getline(url, c->base_url_) || c->base_url_.empty()) {
        ADD_FAILURE() << "the run's PostgreSQL test cluster in " << shared << " did not start";
        return nullptr;
      }
      return c;
    }
    c->owned_ = true;
    if (geteuid() == 0) {
      for (const char* name : {"postgres", "nobody"})
        if (passwd* pw = getpwnam(name)) {
          c->user_ = name;
          c->uid_ = pw->pw_uid;
          c->gid_ = pw->pw_gid;
          break;
        }
    }
    std::string tmpl = ::testing::TempDir() + "hk_pg_XXXXXX";
    if (!mkdtemp(tmpl.data())) return nullptr;
    c->dir_ = tmpl;
    if (!c->user_.empty() && chown(c->dir_.c_str(), c->uid_, c->gid_) != 0) return nullptr;
    c->port_ = FreePort();
    const std::string data = c->dir_ + "/data";
    if (c->Run({c->bin_ + "/initdb", "-D", data, "-U", "hakoniwa", "--auth=trust", "--no-locale", "-E", "UTF8",
                "--no-sync"}) != 0) {
      ADD_FAILURE() << "initdb failed for the test cluster in " << c->dir_;
      return nullptr;
    }
    const std::string options = "-p " + std::to_string(c->port_) + " -k " + c->dir_ +
                                " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off"
                                " -c full_page_writes=off -c max_connections=200";
    if (c->Run({c->bin_ + "/pg_ctl", "-D", data, "-l", c->dir_ + "/log", "-o", options, "-w", "start"}) != 0) {
      ADD_FAILURE() << "the test cluster did not start; see " << c->dir_ << "/log";
      return nullptr;
    }
    c->base_url_ = "postgresql://hakoniwa@127.0.0.1:" + std::to_string(c->port_);
    return c;
  }

  // Runs a PostgreSQL tool (as the cluster's user when we are root) with its output silenced.
  int Run(std::vector<std::string> args) const {
    const bool client = args[0].find("/psql") != std::string::npos || args[0].find("/pg_dump") != std::string::npos;
    if (!user_.empty() && !client)
      args.insert(args.begin(), {"/usr/sbin/runuser", "-u", user_, "--"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  PgCluster() = default;
  std::string bin_, dir_, user_, base_url_;
  bool owned_ = false;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  int port_ = 0;
  int databases_ = 0;
};
