/*
 * Turns the argument list into a ServerOptions and stops at the first mistake with a one-line
 * message. Parse walks the arguments from left to right: flags without a value, advert commands,
 * number flags looked up in a table, and last the text flags. Rules that concern several flags are
 * checked after the walk. Fields set before a mistake keep their new values, so a caller should
 * not use `out` once a message is returned.
 */
#include "ServerOptions.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace {
// Takes digits only, so a sign, a space or a decimal point is refused, while "0080" reads as 80.
// The limit of 12 characters keeps v below 10^12, so the multiplication cannot overflow; the range
// check comes after it.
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

constexpr std::int64_t YEAR = 365LL * 24 * 60 * 60;
// The LL makes the arithmetic 64-bit, which the upper bound 64 * GIB (68719476736) needs. That
// bound has 11 digits and so still fits the length limit of WholeNumber.
constexpr std::int64_t GIB = 1024LL * 1024 * 1024;

// A flag taking a whole number: its range, what the number is, and where it goes.
struct NumberFlag {
  const char* flag;
  std::int64_t lo, hi;
  // Completes the sentence "FLAG takes …, not "VALUE"" in Parse, so it has to state the same range
  // as lo and hi.
  const char* what;
  // Runs only after the range check, so the narrowing casts in the table lose nothing as long as
  // hi fits the target field.
  std::function<void(ServerOptions&, std::int64_t)> set;
};

// The table is built on the first call and lives until the program ends; Parse keeps a pointer to
// one of its entries. A new number flag needs an entry here and a line in Usage.
const std::vector<NumberFlag>& NumberFlags() {
  static const std::vector<NumberFlag> FLAGS = {
      {"--port", 0, 65535, "a number from 0 to 65535", [](ServerOptions& o, std::int64_t v) { o.port = static_cast<int>(v); }},
      {"--session-ttl", 1, YEAR, "seconds from 1 to one year",
       [](ServerOptions& o, std::int64_t v) { o.service.session_ttl = v; }},
      {"--db-pool", 1, 256, "a number of connections from 1 to 256",
       [](ServerOptions& o, std::int64_t v) { o.db_pool = static_cast<int>(v); }},
      {"--cleanup-interval", 1, 24 * 60 * 60, "seconds from 1 to one day",
       [](ServerOptions& o, std::int64_t v) { o.cleanup_interval = v; }},
      {"--workers", 1, 1024, "a number of threads from 1 to 1024",
       [](ServerOptions& o, std::int64_t v) { o.front.workers = static_cast<int>(v); }},
      {"--queue", 1, 1000000, "a number of requests from 1 to 1000000",
       [](ServerOptions& o, std::int64_t v) { o.front.queue = static_cast<int>(v); }},
      {"--max-connections", 1, 1000000, "a number of connections from 1 to 1000000",
       [](ServerOptions& o, std::int64_t v) { o.front.max_connections = static_cast<int>(v); }},
      {"--request-timeout", 1, 3600, "seconds from 1 to 3600",
       [](ServerOptions& o, std::int64_t v) { o.front.request_timeout = static_cast<int>(v); }},
      {"--idle-timeout", 1, 3600, "seconds from 1 to 3600",
       [](ServerOptions& o, std::int64_t v) { o.front.idle_timeout = static_cast<int>(v); }},
      {"--max-requests-per-connection", 1, 1000000, "a number from 1 to 1000000",
       [](ServerOptions& o, std::int64_t v) { o.front.max_requests_per_connection = static_cast<int>(v); }},
      {"--max-body", 1024, GIB, "bytes from 1024 to 1 GiB",
       [](ServerOptions& o, std::int64_t v) { o.front.max_body_bytes = static_cast<std::size_t>(v); }},
      {"--accounts-per-minute", 1, 1000000, "a number from 1 to 1000000",
       [](ServerOptions& o, std::int64_t v) { o.service.accounts_per_minute = static_cast<int>(v); }},
      {"--max-data-keys", 1, 100000, "a number from 1 to 100000",
       [](ServerOptions& o, std::int64_t v) { o.service.max_data_keys = static_cast<int>(v); }},
      {"--max-data-bytes", 1024, 64 * GIB, "bytes from 1024 to 64 GiB",
       [](ServerOptions& o, std::int64_t v) { o.service.max_data_bytes = v; }},
      {"--guess-free", 1, 1000, "a number from 1 to 1000",
       [](ServerOptions& o, std::int64_t v) { o.service.key_guessing.free = static_cast<int>(v); }},
      {"--guess-max-delay", 1, 24 * 60 * 60, "seconds from 1 to one day",
       [](ServerOptions& o, std::int64_t v) { o.service.key_guessing.max_delay = v; }},
  };
  return FLAGS;
}
}  // namespace

namespace {
// A colon is not allowed, so a name can never be split by ParseAd. The cast to unsigned char is
// needed because isalnum is undefined for negative values.
bool AdName(const std::string& s) {
  return !s.empty() && s.size() <= 32 &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}
// Only pictures of the game's advert folder: the game loads what it is served by this name.
bool AdResource(const std::string& s) {
  const std::string folder = "Image/Ad/";
  // The folder takes 9 of the 64 characters, which leaves 1 to 55 for the picture. Neither a slash
  // nor a dot may follow it, so a value cannot name a subfolder, a parent folder or a file
  // extension.
  if (s.compare(0, folder.size(), folder) != 0 || s.size() == folder.size() || s.size() > 64) return false;
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(folder.size()), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}
}  // namespace

// A flag given twice keeps its last value, but advert commands add up in the order given.
std::optional<std::string> ServerOptions::Parse(const std::vector<std::string>& args, ServerOptions& out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Parsing goes on after help, so a mistake later in the line is still reported.
    if (flag == "--help" || flag == "-h") {
      out.help = true;
      continue;
    }
    if (flag == "--ad-list") {
      out.ad_commands.emplace_back(flag, "");
      continue;
    }
    if (flag == "--ad-put" || flag == "--ad-remove" || flag == "--ad-fill" || flag == "--ad-failure") {
      // The next argument is taken as the value whatever it looks like, even when it starts with
      // dashes.
      if (i + 1 >= args.size() || args[i + 1].empty()) return flag + " needs a value";
      const std::string& value = args[++i];
      std::string why;
      // ParseAd serves only as a check here and its result is dropped; the raw text is what gets
      // stored. A malformed advert therefore fails the whole command line before any command in it
      // can run.
      if (flag == "--ad-put" && !ParseAd(value, &why)) return "--ad-put " + value + ": " + why;
      if (flag == "--ad-remove" && !AdName(value)) return "--ad-remove: a name is 1 to 32 letters, digits, _ and -";
      if ((flag == "--ad-fill" || flag == "--ad-failure") && value != "on" && value != "off")
        return flag + " takes on or off, not \"" + value + "\"";
      out.ad_commands.emplace_back(flag, value);
      continue;
    }
    const NumberFlag* number = nullptr;
    for (const NumberFlag& f : NumberFlags())
      if (flag == f.flag) number = &f;
    // Comes before the look at the value, so a mistyped flag at the end of the line is called
    // unknown rather than said to lack a value.
    if (!number && flag != "--db" && flag != "--bind" && flag != "--bar" && flag != "--unbar")
      return "unknown flag " + flag + " (see --help)";
    if (i + 1 >= args.size()) return flag + " needs a value";
    const std::string& value = args[++i];
    if (number) {
      // An empty value for a number flag is refused here too. For example, --port 70000 gives:
      // --port takes a number from 0 to 65535, not "70000".
      auto v = WholeNumber(value, number->lo, number->hi);
      if (!v) return flag + " takes " + number->what + ", not \"" + value + "\"";
      number->set(out, *v);
    } else if (value.empty()) {
      return flag + " needs a value";
    } else if (flag == "--db") {
      out.db = value;
    } else if (flag == "--bind") {
      out.bind = value;
    } else if (flag == "--bar") {
      out.bar_player = value;
    } else {
      // Only --unbar can get here, because other flags were handled or refused above. A new text
      // flag needs its own branch before this one.
      out.unbar_player = value;
    }
  }
  // Checked after the loop so that the order of the flags makes no difference.
  if (!out.bar_player.empty() && !out.unbar_player.empty()) return "--bar and --unbar cannot be used together";
  if (!out.ad_commands.empty() && (!out.bar_player.empty() || !out.unbar_player.empty()))
    return "the advert commands and --bar/--unbar cannot be used together";
  return std::nullopt;
}


// Splits at every colon and keeps empty parts, so a missing field is noticed instead of shifting
// the others. "gacha:Image/Ad/banner_0:Image/Ad/video_1:16:15" gives five parts; a colon at the
// end would add an empty sixth and be refused.
std::optional<HouseAd> ServerOptions::ParseAd(const std::string& value, std::string* why) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t colon; (colon = value.find(':', start)) != std::string::npos; start = colon + 1)
    parts.push_back(value.substr(start, colon - start));
  parts.push_back(value.substr(start));
  // `why` may be null when the caller does not want the reason.
  auto fail = [why](const std::string& text) {
    if (why) *why = text;
    return std::nullopt;
  };
  if (parts.size() != 5) return fail("give NAME:BANNER:VIDEO:FRAMES:SECONDS");
  if (!AdName(parts[0])) return fail("a name is 1 to 32 letters, digits, _ and -");
  if (!AdResource(parts[1]) || !AdResource(parts[2]))
    return fail("a banner or video is a picture of the game's Image/Ad/ folder (letters, digits and _)");
  auto frames = WholeNumber(parts[3], 1, 64);
  auto seconds = WholeNumber(parts[4], 1, 120);
  if (!frames) return fail("frames are 1 to 64");
  if (!seconds) return fail("seconds are 1 to 120");
  // An advert given on the command line is marked active from the start.
  return HouseAd{parts[0], parts[1], parts[2], static_cast<int>(*frames), static_cast<int>(*seconds), true};
}

// The defaults are typed into this text, not read from the settings, so a changed default has to
// be changed here as well.
std::string ServerOptions::Usage() {
  return "usage: hakoniwa-server [--port N] [--bind ADDR] [--db PATH|postgresql://...] [more flags below]\n"
         "       hakoniwa-server --db PATH|URL (--bar | --unbar) PLAYER_ID\n"
         "       hakoniwa-server --db PATH|URL [--ad-put ...] [--ad-remove NAME] [--ad-fill on|off] [--ad-failure on|off] [--ad-list]\n"
         "  --port N                 port to listen on (default 8080; 0 picks a free one); prints \"listening on PORT\"\n"
         "  --bind ADDR              address to listen on (default 127.0.0.1)\n"
         "  --db PATH|URL            SQLite file, created when missing (default hakoniwa-server.db),\n"
         "                           or a PostgreSQL address postgresql://USER@HOST:PORT/DATABASE\n"
         "  --db-pool N              store connections of this process (default 8)\n"
         "  --session-ttl S          seconds a login session stays valid (default 86400)\n"
         "  --cleanup-interval S     seconds between clean-ups of expired sessions and old counters (default 60)\n"
         "  --workers N              threads running requests (default 16)\n"
         "  --queue N                complete requests waiting for a worker before 503 busy (default 512)\n"
         "  --max-connections N      open connections before 503 busy (default 4096)\n"
         "  --request-timeout S      seconds a request may take to arrive (default 10)\n"
         "  --idle-timeout S         seconds an idle kept-alive connection stays open (default 5)\n"
         "  --max-requests-per-connection N   (default 1000)\n"
         "  --max-body BYTES         largest request body (default 4194304)\n"
         "  --accounts-per-minute N  accounts one address may make per minute (default 30)\n"
         "  --max-data-keys N        user-data keys per account (default 64)\n"
         "  --max-data-bytes BYTES   user-data bytes per account (default 8388608)\n"
         "  --guess-free N           protected-key tries before each one waits (default 5)\n"
         "  --guess-max-delay S      longest wait between protected-key tries (default 900)\n"
         "  --bar PLAYER_ID          bar an account: hidden from the leaderboards, posts refused; then exit\n"
         "  --unbar PLAYER_ID        clear that mark, then exit\n"
         "  --ad-put NAME:BANNER:VIDEO:FRAMES:SECONDS   add or replace a house advert, e.g.\n"
         "                           gacha:Image/Ad/banner_0:Image/Ad/video_1:16:15; then exit\n"
         "  --ad-remove NAME         remove a house advert; then exit\n"
         "  --ad-fill on|off         off: every advert request gets no fill (404 no_fill); then exit\n"
         "  --ad-failure on|off      on: every advert request fails (503 ad_failure); then exit\n"
         "  --ad-list                print the house adverts and the two switches; then exit\n";
}
