/*
 * Turns the argument list into a CommandLine in one pass from left to right, stopping at the first
 * bad flag with the message to print. A flag that takes a value pulls the next argument through
 * the value lambda, which moves the loop index on, and numbers go through ParseNumber, which
 * accepts the whole text or nothing. GameMain prints a returned message and exits with 2 before it
 * reads any field, so a partly filled result is never acted on.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

#include "app/PressScript.h"

namespace {
// std::from_chars skips no blanks, takes no leading plus and reports a number too big for T as an
// error. For "7s" it reads 7 and stops at the s, so p falls short of end and the text is refused.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}
}  // namespace

std::optional<std::string> CommandLine::Parse(const std::vector<std::string>& args, CommandLine& out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A following word that starts with "--" is not taken, so "--seed --headless" reports the
    // missing value instead of swallowing a flag. A single dash passes, and "--frames -5" fails at
    // the range check instead.
    auto value = [&](std::string& v) -> std::optional<std::string> {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return a + " needs a value";
      v = args[++i];
      return std::nullopt;
    };
    std::string v;
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--autoplay") {
      out.autoplay = true;
    } else if (a == "--autoplay-tensei") {
      if (auto e = value(v)) return e;
      long n = 0;
      // The upper bound also keeps the cast to int below within range.
      if (!ParseNumber(v, n) || n <= 0 || n > 1000000) return "--autoplay-tensei wants a floor from 1, got \"" + v + "\"";
      out.autoplay = true;
      out.autoplay_tensei = static_cast<int>(n);
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad flag after --help is still an error.
      out.help = true;
    } else if (a == "--frames") {
      if (auto e = value(v)) return e;
      long n = 0;
      // Zero is refused because GameMain uses 0 for "no limit given".
      if (!ParseNumber(v, n) || n <= 0) return "--frames wants a whole number above 0, got \"" + v + "\"";
      out.frames = n;
    } else if (a == "--seconds") {
      if (auto e = value(v)) return e;
      double s = 0;
      // std::from_chars reads "inf" and "nan" as doubles, hence the finite test.
      if (!ParseNumber(v, s) || !std::isfinite(s) || s <= 0)
        return "--seconds wants a number of seconds above 0, got \"" + v + "\"";
      out.seconds = s;
    } else if (a == "--screenshot") {
      if (auto e = value(out.screenshot)) return e;
    } else if (a == "--dump-ui") {
      if (auto e = value(out.dump_ui)) return e;
    } else if (a == "--data-dir") {
      if (auto e = value(out.data_dir)) return e;
    } else if (a == "--server") {
      if (auto e = value(out.server)) return e;
      if (out.server.rfind("http://", 0) != 0 && out.server.rfind("https://", 0) != 0)
        return "--server wants an address starting with http:// or https://, got \"" + out.server + "\"";
    } else if (a == "--seed") {
      if (auto e = value(v)) return e;
      std::uint64_t s = 0;
      if (!ParseNumber(v, s)) return "--seed wants a whole number, got \"" + v + "\"";
      out.seed = s;
    } else if (a == "--press") {
      if (auto e = value(v)) return e;
      // GameMain parses each press again and dereferences the result unchecked, so only text that
      // parses may be stored.
      if (!PressScript::Parse(v)) return "--press wants WIDGET_PATH@SECONDS (e.g. PlayScreen/UICanvas/Footer/TabChara@3), got \"" + v + "\"";
      out.presses.push_back(v);
    } else if (a == "--window") {
      if (auto e = value(v)) return e;
      const auto x = v.find('x');
      int w = 0, h = 0;
      // Split at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2", which
      // ParseNumber refuses.
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w < 90 ||
          h < 160 || w > 16384 || h > 16384)
        return "--window wants WIDTHxHEIGHT (e.g. 540x960, at least 90x160), got \"" + v + "\"";
      out.window_w = w;
      out.window_h = h;
    } else {
      return "unknown flag \"" + a + "\" (try --help)";
    }
  }
  return std::nullopt;
}

std::string CommandLine::Usage() {
  return "usage: hakoniwa-tap [flags]\n"
         "  --headless          no window and no sound device; simulated clock at 60 frames a second\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds (simulated when headless)\n"
         "  --screenshot FILE   write a PNG of the last frame\n"
         "  --dump-ui FILE      write the widget tree (paths, active flags, texts) as JSON after the last frame\n"
         "  --data-dir DIR      keep the save (clicker.db) and preferences in DIR\n"
         "  --window WxH        window size in pixels (default 540x960)\n"
         "  --autoplay          a bot taps, buys and levels\n"
         "  --autoplay-tensei F the bot also answers the login dialog and takes the tensei from floor F\n"
         "  --press PATH@S      press the widget at PATH (as in --dump-ui) S seconds into the run; repeatable\n"
         "  --server URL        backend address (default: none, play offline)\n"
         "  --seed N            fix the random source (replays a run exactly)\n";
}
