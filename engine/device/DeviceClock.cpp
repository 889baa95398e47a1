/*
 * Tells the time from one of two sources, the system's local time or a fixed start plus elapsed
 * unscaled game time, and turns moments into text and back. The mode, the start and the clock
 * reading taken with it are shared file-level state: SetFixed writes all three together and Now
 * reads them. Until a mode is chosen, a headless run switches to the fixed clock on its first Now,
 * and a window run reads the system.
 */
#include "engine/device/DeviceClock.h"

#include <cstdio>
#include <ctime>

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace {
enum class Mode { Unset, Fixed, System };
Mode g_mode = Mode::Unset;
DateTime g_start;
double g_start_unscaled = 0;

DateTime SystemNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// Reads two characters at `at` with no bounds check; Parse tests the length first, so its offsets
// stay inside the text.
bool TwoDigits(std::string_view s, std::size_t at, int& out) {
  if (s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return false;
  out = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return true;
}
}  // namespace

void DeviceClock::SetFixed(const DateTime& start) {
  g_mode = Mode::Fixed;
  g_start = start;
  g_start_unscaled = Time::unscaledTime;
}

void DeviceClock::UseSystemClock() { g_mode = Mode::System; }

bool DeviceClock::IsFixed() { return g_mode == Mode::Fixed || (g_mode == Mode::Unset && Application::headless()); }

DateTime DeviceClock::Now() {
  if (g_mode == Mode::Unset && Application::headless()) SetFixed(DEFAULT_HEADLESS_START);
  if (g_mode != Mode::Fixed) return SystemNow();
  const double elapsed = Time::unscaledTime - g_start_unscaled;
  // A clock that went back counts as no time passed, so the result is never before the start. The
  // cast drops fractions: 59.9 elapsed seconds add 59.
  return g_start.AddSeconds(static_cast<std::int64_t>(elapsed > 0 ? elapsed : 0));
}

std::string DeviceClock::Format(const DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

std::optional<DateTime> DeviceClock::Parse(std::string_view s) {
  // yyyy/MM/dd HH:mm:ss
  if (s.size() != 19 || s[4] != '/' || s[7] != '/' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
    return std::nullopt;
  DateTime t;
  int hi = 0, lo = 0;
  // The year is read as two pairs: "2025" gives 20 and 25, and 20 * 100 + 25 = 2025.
  if (!TwoDigits(s, 0, hi) || !TwoDigits(s, 2, lo)) return std::nullopt;
  t.year = hi * 100 + lo;
  if (!TwoDigits(s, 5, t.month) || !TwoDigits(s, 8, t.day) || !TwoDigits(s, 11, t.hour) ||
      !TwoDigits(s, 14, t.minute) || !TwoDigits(s, 17, t.second))
    return std::nullopt;
  if (!t.IsValid()) return std::nullopt;
  return t;
}
