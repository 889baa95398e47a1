// The draws behind every roll: exclusion of the previous choice, chances, ranges, and repeatability.
#include <gtest/gtest.h>

#include <map>

#include "rules/RuleRandom.h"
#include "tests/Seeds.h"

TEST(RuleRandomTest, RangeWithoutOneValue) {
  for (unsigned seed : TEST_SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RuleRandom::Seed(seed);
    const int n = 20000;
    std::map<int, int> seen;
    for (int i = 0; i < n; ++i) ++seen[RuleRandom::GetRandomRange(0, 4, 2)];
    EXPECT_EQ(seen.count(2), 0u);
    ASSERT_EQ(seen.size(), 4u);
    double chi = 0;
    for (auto [v, c] : seen) chi += (c - n / 4.0) * (c - n / 4.0) / (n / 4.0);
    EXPECT_LT(chi, 16.27);  // 3 degrees of freedom, 0.1 %
  }
  // An excluded value outside the range excludes nothing.
  std::map<int, int> all;
  for (int i = 0; i < 2000; ++i) ++all[RuleRandom::GetRandomRange(0, 4, -1)];
  EXPECT_EQ(all.size(), 5u);
  EXPECT_EQ(all.begin()->first, 0);
  EXPECT_EQ(all.rbegin()->first, 4);
  // A range whose only value is excluded still answers.
  EXPECT_EQ(RuleRandom::GetRandomRange(3, 3, 3), 3);
}

TEST(RuleRandomTest, ChancesAndRanges) {
  for (unsigned seed : TEST_SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RuleRandom::Seed(seed);
    const int n = 100000;
    int hits = 0, halves = 0;
    for (int i = 0; i < n; ++i) {
      hits += RuleRandom::GetRandom(3, 100);
      halves += RuleRandom::GetRandom(1, 2);
    }
    // Within about five standard deviations.
    EXPECT_NEAR(hits, 3000, 5 * std::sqrt(n * 0.03 * 0.97));
    EXPECT_NEAR(halves, 50000, 5 * std::sqrt(n * 0.25));
  }
  EXPECT_FALSE(RuleRandom::GetRandom(5, 0));
  EXPECT_TRUE(RuleRandom::GetRandom(100, 100));
  for (int i = 0; i < 1000; ++i) {
    int r = RuleRandom::Range(1, 101);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 100);
  }
  EXPECT_EQ(RuleRandom::Range(4, 4), 4);
}

TEST(RuleRandomTest, SameSeedSameDraws) {
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 20; ++i) v.push_back(RuleRandom::GetRandomRange(0, 17, i % 18));
    return v;
  };
  RuleRandom::Seed(42);
  auto a = draw();
  RuleRandom::Seed(42);
  EXPECT_EQ(draw(), a);
}
