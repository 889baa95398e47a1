// The player's progress over play time for the statistics chart: best floor and gold, sampled with the
// automatic save. Kept in the preferences (prefs.json) as a short text, at most MAX_POINTS points: when
// the list is full every other point goes and the sampling gap doubles, so the whole history stays on
// the chart at an even spacing however long the player plays. Gold is kept as its decimal logarithm
// (the chart draws it on a log scale; exact gold has up to 384 digits and would not fit a few hundred
// times in a small file).
#pragma once

#include <string>
#include <vector>

#include "core/BigInteger.h"

class ProgressHistory {
 public:
  struct Point {
    long long play_time = 0;  // seconds
    int best_floor = 0;
    double gold_log10 = 0;  // log10 of the gold, 0 for no gold
    bool operator==(const Point&) const = default;
  };

  static constexpr int MAX_POINTS = 240;
  static constexpr long long FIRST_INTERVAL = 60;  // seconds of play between points at the start
  static constexpr const char* KEY = "progress_history";

  // The points kept, oldest first.
  static const std::vector<Point>& Points();
  // Seconds of play that must pass before the next point is kept.
  static long long Interval();

  // Keeps a point for this moment when the gap has passed since the last one (the first always is);
  // true when one was kept (and the preferences were written). Play time that went back means another
  // save is now in use (a take-over or a new game): its history starts over.
  static bool Record(long long play_time, int best_floor, const BigInteger& gold);
  static void Clear();

  // log10 of a big integer, good to a few decimals at any size (0 for values below 1).
  static double Log10(const BigInteger& value);
  // The stored text and back; a damaged text reads as no points (and says why in `error`).
  static std::string Encode(const std::vector<Point>& points, long long interval);
  static bool Decode(const std::string& text, std::vector<Point>& points, long long& interval, std::string& error);
};
