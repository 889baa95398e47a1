// The command line of hakoniwa-server: where to listen, where the store is, how long sessions live,
// and the operator's commands that bar or clear an account and exit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ServerOptions {
  int port = 8080;  // 0 picks a free port
  std::string bind = "127.0.0.1";
  std::string db = "hakoniwa-server.db";
  std::int64_t session_ttl = 24 * 60 * 60;
  std::string bar_player;    // --bar PLAYER_ID: mark the account barred and exit
  std::string unbar_player;  // --unbar PLAYER_ID: clear the mark and exit
  bool help = false;

  // Fills `out`; returns one line saying what is wrong, or nothing.
  static std::optional<std::string> Parse(const std::vector<std::string>& args, ServerOptions& out);
  static std::string Usage();
};
