// The device's local date and time. Real runs read the system clock in the local time zone; tests and
// the headless runner fix a start moment that then advances with the game's unscaled clock, so a
// simulated day passes in simulated seconds. Also the one date-time text form the save uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/device/DateTime.h"

class DeviceClock {
 public:
  // Now, local time.
  static DateTime Now();
  // From now on Now() = start + (Time::unscaledTime at this call .. Time::unscaledTime).
  static void SetFixed(const DateTime& start);
  // Back to the system clock.
  static void UseSystemClock();
  // A headless run that fixed nothing starts at DEFAULT_HEADLESS_START; a window run reads the system.
  static bool IsFixed();
  static constexpr DateTime DEFAULT_HEADLESS_START{2025, 4, 1, 9, 0, 0};

  // "yyyy/MM/dd HH:mm:ss", zero-padded.
  static std::string Format(const DateTime& t);
  // The exact form above back into a moment; anything else (other separators, out-of-range fields,
  // 31 February, trailing text) gives nullopt.
  static std::optional<DateTime> Parse(std::string_view text);
  // Today's date as yyyymmdd (the login day).
  static int TodayYmd() { return Now().ToYmd(); }
};
