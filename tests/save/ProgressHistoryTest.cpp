// The progress chart's history: sampled at a gap that doubles as the list is thinned, kept in the
// preferences across a restart, started over for another save, and a damaged text kept aside.
#include <climits>
#include <cmath>

#include "engine/device/PlayerPrefs.h"
#include "save/ProgressHistory.h"
#include "tests/engine/device/PrefsFixture.h"

namespace {
struct ProgressHistoryTest : PrefsFixture {
  static BigInteger Pow10(unsigned long n) {
    BigInteger v;
    mpz_ui_pow_ui(v.get_mpz_t(), 10, n);
    return v;
  }
};
}  // namespace

TEST_F(ProgressHistoryTest, FirstPointAtOnceThenOneAGap) {
  EXPECT_TRUE(ProgressHistory::Points().empty());
  EXPECT_TRUE(ProgressHistory::Record(500, 12, BigInteger(1000)));
  EXPECT_FALSE(ProgressHistory::Record(559, 13, BigInteger(2000)));
  EXPECT_TRUE(ProgressHistory::Record(560, 14, BigInteger(0)));
  ASSERT_EQ(ProgressHistory::Points().size(), 2u);
  EXPECT_EQ(ProgressHistory::Points()[0].play_time, 500);
  EXPECT_DOUBLE_EQ(ProgressHistory::Points()[0].gold_log10, 3);
  EXPECT_EQ(ProgressHistory::Points()[1].best_floor, 14);
  EXPECT_DOUBLE_EQ(ProgressHistory::Points()[1].gold_log10, 0);
}

TEST_F(ProgressHistoryTest, ManyPointsAreThinnedAndSurviveARestart) {
  // A long game sampled every 3 s (the automatic save) with gold up to 300 digits.
  long long recorded = 0;
  for (long long t = 0; t <= 200 * 3600; t += 3)
    if (ProgressHistory::Record(t, static_cast<int>(t / 60), Pow10(static_cast<unsigned long>(t / 2400)))) ++recorded;
  const auto points = ProgressHistory::Points();
  EXPECT_LE(points.size(), static_cast<std::size_t>(ProgressHistory::MAX_POINTS));
  EXPECT_GT(points.size(), static_cast<std::size_t>(ProgressHistory::MAX_POINTS / 2));
  EXPECT_EQ(points.front().play_time, 0);
  EXPECT_GT(points.back().play_time, 200 * 3600 - ProgressHistory::Interval());
  EXPECT_GT(ProgressHistory::Interval(), ProgressHistory::FIRST_INTERVAL);
  EXPECT_LT(recorded, 200 * 60);
  // Evenly spread: no gap between kept points is more than twice the smallest.
  long long smallest = LLONG_MAX, largest = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    smallest = std::min(smallest, points[i].play_time - points[i - 1].play_time);
    largest = std::max(largest, points[i].play_time - points[i - 1].play_time);
  }
  EXPECT_LE(largest, 2 * smallest);
  EXPECT_NEAR(points.back().gold_log10, static_cast<double>(points.back().play_time / 2400), 1e-9);

  // A restart reads the same points and the same gap back from the file.
  const long long interval = ProgressHistory::Interval();
  PlayerPrefs::Reload();
  ASSERT_EQ(ProgressHistory::Points().size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(ProgressHistory::Points()[i].play_time, points[i].play_time);
    EXPECT_EQ(ProgressHistory::Points()[i].best_floor, points[i].best_floor);
    EXPECT_NEAR(ProgressHistory::Points()[i].gold_log10, points[i].gold_log10, 1e-4);
  }
  EXPECT_EQ(ProgressHistory::Interval(), interval);
}

TEST_F(ProgressHistoryTest, AnotherSaveStartsOverAndADamagedTextIsKeptAside) {
  ProgressHistory::Record(1000, 50, BigInteger(5));
  ProgressHistory::Record(2000, 60, BigInteger(5));
  // Play time went back: a taken-over or new save.
  EXPECT_TRUE(ProgressHistory::Record(30, 1, BigInteger(0)));
  ASSERT_EQ(ProgressHistory::Points().size(), 1u);
  EXPECT_EQ(ProgressHistory::Points()[0].play_time, 30);

  for (const char* bad : {"v1 60 10:5:1.0 oops", "v2 60", "v1 60 50:1:0 40:1:0", "v1 60 10:-1:0", "v1 0"}) {
    SCOPED_TRACE(bad);
    PlayerPrefs::SetString(ProgressHistory::KEY, bad);
    EXPECT_TRUE(ProgressHistory::Points().empty());
    EXPECT_EQ(PlayerPrefs::GetString(std::string(ProgressHistory::KEY) + "_damaged"), bad);
    EXPECT_TRUE(ProgressHistory::Record(100, 2, BigInteger(3)));
    EXPECT_EQ(ProgressHistory::Points().size(), 1u);
  }
}

TEST_F(ProgressHistoryTest, LogarithmOfBigValues) {
  EXPECT_DOUBLE_EQ(ProgressHistory::Log10(BigInteger(0)), 0);
  EXPECT_DOUBLE_EQ(ProgressHistory::Log10(BigInteger(-7)), 0);
  EXPECT_NEAR(ProgressHistory::Log10(BigInteger(2)), std::log10(2.0), 1e-12);
  EXPECT_NEAR(ProgressHistory::Log10(Pow10(383) * 5), 383 + std::log10(5.0), 1e-9);
}
