// The command line of hakoniwa-server: where to listen, which store, how long sessions live, the
// front's pool and deadlines, the abuse limits, and the operator's commands that bar or clear an
// account, or list and change the house adverts, and exit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "BackendService.h"
#include "HttpFront.h"

struct ServerOptions {
  int port = 8080;  // 0 picks a free port
  std::string bind = "127.0.0.1";
  std::string db = "hakoniwa-server.db";  // a file for SQLite, or a postgresql:// address
  int db_pool = 8;                        // store connections per process
  std::int64_t cleanup_interval = 60;     // seconds between clean-ups of the store
  std::string bar_player;    // --bar PLAYER_ID: mark the account barred and exit
  std::string unbar_player;  // --unbar PLAYER_ID: clear the mark and exit
  // Operator commands on the house adverts, run in order, then exit: ("--ad-put", "NAME:BANNER:VIDEO:FRAMES:SECONDS"),
  // ("--ad-remove", NAME), ("--ad-fill", "on"|"off"), ("--ad-failure", "on"|"off"), ("--ad-list", "").
  std::vector<std::pair<std::string, std::string>> ad_commands;
  bool help = false;
  ServiceSettings service;
  FrontSettings front;

  // Fills `out`; returns one line saying what is wrong, or nothing.
  static std::optional<std::string> Parse(const std::vector<std::string>& args, ServerOptions& out);
  static std::string Usage();
  // The entry of an --ad-put value; nullopt (with the reason in `why`) when it is malformed.
  static std::optional<HouseAd> ParseAd(const std::string& value, std::string* why);
  bool IsPostgres() const { return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0; }
};
