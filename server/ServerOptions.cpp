#include "ServerOptions.h"

namespace {
std::optional<std::int64_t> WholeNumber(const std::string& s, std::int64_t lo, std::int64_t hi) {
  if (s.empty() || s.size() > 12) return std::nullopt;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return std::nullopt;
  return v;
}
}  // namespace

std::optional<std::string> ServerOptions::Parse(const std::vector<std::string>& args, ServerOptions& out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") {
      out.help = true;
      continue;
    }
    if (flag != "--port" && flag != "--db" && flag != "--bind" && flag != "--session-ttl" && flag != "--bar" &&
        flag != "--unbar")
      return "unknown flag " + flag + " (see --help)";
    if (i + 1 >= args.size()) return flag + " needs a value";
    const std::string& value = args[++i];
    if (flag == "--port") {
      auto v = WholeNumber(value, 0, 65535);
      if (!v) return "--port takes a number from 0 to 65535, not \"" + value + "\"";
      out.port = static_cast<int>(*v);
    } else if (flag == "--session-ttl") {
      auto v = WholeNumber(value, 1, 365LL * 24 * 60 * 60);
      if (!v) return "--session-ttl takes seconds from 1 to one year, not \"" + value + "\"";
      out.session_ttl = *v;
    } else if (value.empty()) {
      return flag + " needs a value";
    } else if (flag == "--db") {
      out.db = value;
    } else if (flag == "--bind") {
      out.bind = value;
    } else if (flag == "--bar") {
      out.bar_player = value;
    } else {
      out.unbar_player = value;
    }
  }
  if (!out.bar_player.empty() && !out.unbar_player.empty()) return "--bar and --unbar cannot be used together";
  return std::nullopt;
}

std::string ServerOptions::Usage() {
  return "usage: hakoniwa-server [--port N] [--bind ADDR] [--db PATH] [--session-ttl SECONDS]\n"
         "       hakoniwa-server --db PATH (--bar | --unbar) PLAYER_ID\n"
         "  --port N            port to listen on (default 8080; 0 picks a free one); prints \"listening on PORT\"\n"
         "  --bind ADDR         address to listen on (default 127.0.0.1)\n"
         "  --db PATH           SQLite store, created when missing (default hakoniwa-server.db)\n"
         "  --session-ttl S     seconds a login session stays valid (default 86400)\n"
         "  --bar PLAYER_ID     mark an account as barred from the leaderboards, then exit\n"
         "  --unbar PLAYER_ID   clear that mark, then exit\n";
}
