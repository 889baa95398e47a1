// One hour of play by the autoplay bot, as the player's machine would run it headless: the game binary
// with --headless --autoplay --seconds 3600 --seed 7 on a fresh data folder, once in tmpfs (/dev/shm)
// and once on a real disk (a folder under the build directory), each R times. Prints for every run the
// wall time, the CPU time of the game (user + system over all its threads) and how far the bot got (the
// floor and the gacha rolls from the game's last log line), so that a run that plays less cannot pass
// for a faster one; then the median and range of each place against the goal of 10 s. Run:
//   build/bench/hk_bench_autoplay_hour [--runs R] [--seconds S] [--seed N] [--only tmpfs|disk]
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {
constexpr double GOAL_SECONDS = 10.0;

struct Run {
  double wall = 0, cpu = 0;
  int floor = -1, gacha = -1;
  int exit_code = -1;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// Runs the game once on a fresh folder made under `parent`; nullopt when it could not be started.
std::optional<Run> PlayOnce(const std::string& parent, int seconds, int seed) {
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  std::string tmpl = parent + "/hk_autoplay_hour_XXXXXX";
  if (!mkdtemp(tmpl.data())) {
    std::fprintf(stderr, "cannot make a data folder under %s: %s\n", parent.c_str(), std::strerror(errno));
    return std::nullopt;
  }
  const std::string dir = tmpl;
  std::vector<std::string> args = {HK_GAME_BINARY, "--headless", "--autoplay", "--seconds", std::to_string(seconds),
                                   "--seed", std::to_string(seed), "--data-dir", dir};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, HK_GAME_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string log;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) log.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  Run run;
  if (spawned == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);  // every thread of the game
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::filesystem::remove_all(dir, ec);
  if (spawned != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", HK_GAME_BINARY, std::strerror(spawned));
    return std::nullopt;
  }
  // "autoplay finished: floor 490, best floor 490, gold ..., gacha rolls 8, roster level-ups 572"
  std::smatch m;
  static const std::regex FINISHED(R"(autoplay finished: floor (\d+),.*gacha rolls (\d+))");
  if (std::regex_search(log, m, FINISHED)) {
    run.floor = std::stoi(m[1]);
    run.gacha = std::stoi(m[2]);
  } else {
    std::fprintf(stderr, "the game's log has no closing autoplay line; its end:\n%s\n",
                 log.substr(log.size() > 2000 ? log.size() - 2000 : 0).c_str());
  }
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
}  // namespace

int main(int argc, char** argv) {
  int runs = 3, seconds = 3600, seed = 7;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--runs" && has_value) runs = std::atoi(argv[++i]);
    else if (a == "--seconds" && has_value) seconds = std::atoi(argv[++i]);
    else if (a == "--seed" && has_value) seed = std::atoi(argv[++i]);
    else if (a == "--only" && has_value) only = argv[++i];
    else {
      std::fprintf(stderr, "usage: hk_bench_autoplay_hour [--runs R] [--seconds S] [--seed N] [--only tmpfs|disk]\n");
      return 2;
    }
  }
  if (runs < 1 || seconds < 1 || (!only.empty() && only != "tmpfs" && only != "disk")) {
    std::fprintf(stderr, "--runs and --seconds take a positive count, --only tmpfs or disk\n");
    return 2;
  }
  struct Place {
    const char* name;
    std::string parent;
  };
  const Place places[] = {{"tmpfs", "/dev/shm"}, {"disk", HK_BENCH_DISK_DIR}};
  std::printf("%s --headless --autoplay --seconds %d --seed %d, %d run(s) a place\n", HK_GAME_BINARY, seconds, seed,
              runs);
  bool ok = true;
  for (const Place& place : places) {
    if (!only.empty() && only != place.name) continue;
    std::vector<double> walls, cpus;
    std::optional<std::pair<int, int>> reached;
    for (int r = 0; r < runs; ++r) {
      auto run = PlayOnce(place.parent, seconds, seed);
      if (!run) return 1;
      std::printf("  %-5s run %d: wall %6.2f s, CPU %6.2f s, floor %d, gacha rolls %d%s\n", place.name, r + 1,
                  run->wall, run->cpu, run->floor, run->gacha,
                  run->exit_code == 0 ? "" : (", exit " + std::to_string(run->exit_code)).c_str());
      if (run->exit_code != 0 || run->floor < 0) ok = false;
      // The seed fixes the play: every run must get exactly as far.
      if (reached && *reached != std::make_pair(run->floor, run->gacha)) {
        std::printf("  %-5s run %d got elsewhere than run 1: the figures do not compare\n", place.name, r + 1);
        ok = false;
      }
      if (!reached) reached = std::make_pair(run->floor, run->gacha);
      walls.push_back(run->wall);
      cpus.push_back(run->cpu);
    }
    const double wall = Median(walls);
    std::printf("%-5s (%s): wall median %.2f s (%.2f..%.2f), CPU median %.2f s (%.2f..%.2f), floor %d, gacha rolls %d"
                " -- goal wall <= %.0f s: %s\n",
                place.name, place.parent.c_str(), wall, *std::min_element(walls.begin(), walls.end()),
                *std::max_element(walls.begin(), walls.end()), Median(cpus),
                *std::min_element(cpus.begin(), cpus.end()), *std::max_element(cpus.begin(), cpus.end()),
                reached->first, reached->second, GOAL_SECONDS, wall <= GOAL_SECONDS ? "met" : "NOT met");
  }
  return ok ? 0 : 1;
}
