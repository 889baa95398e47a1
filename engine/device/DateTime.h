// A local calendar date and time of day, to the second, with the arithmetic the game's clocks need
// (seconds between two moments, a moment some seconds later). Local time is taken as it reads on the
// wall clock: a daylight-saving shift between two readings shows as an hour more or less.
#pragma once

#include <compare>
#include <cstdint>

struct DateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;

  auto operator<=>(const DateTime&) const = default;

  // Seconds since 1970/01/01 00:00:00 of the same wall clock.
  std::int64_t ToSeconds() const;
  static DateTime FromSeconds(std::int64_t seconds);
  DateTime AddSeconds(std::int64_t s) const { return FromSeconds(ToSeconds() + s); }
  // The same day at 00:00:00.
  DateTime Date() const { return {year, month, day, 0, 0, 0}; }
  // The login day as an integer: 2024/03/05 -> 20240305.
  int ToYmd() const { return year * 10000 + month * 100 + day; }
  bool IsValid() const;

  static int DaysInMonth(int year, int month);
};
