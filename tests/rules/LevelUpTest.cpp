// The all-level-up purchase: the fast form (running sums and bisection) must buy exactly what the walk
// level by level buys, for any level and budget, up to the 9999 ceiling.
#include <gtest/gtest.h>

#include <random>

#include "rules/LevelCostTable.h"
#include "tests/Seeds.h"

namespace {
const LevelCostTable& Table() {
  static const LevelCostTable t = LevelCostTable::Built();
  return t;
}
}  // namespace

TEST(LevelUpTest, BudgetExamples) {
  // 1,000 gold between two characters: 500 each buys eleven levels for 499.
  auto p = Table().Buy(1, BigInteger(500));
  EXPECT_EQ(p.gained, 11);
  EXPECT_EQ(p.spend, 499);
  // Exactly the price of ten levels buys ten; one gold less buys nine.
  EXPECT_EQ(Table().Buy(1, BigInteger(418)).gained, 10);
  EXPECT_EQ(Table().Buy(1, BigInteger(417)).gained, 9);
  EXPECT_EQ(Table().Buy(1, BigInteger(9)).gained, 0);
  EXPECT_EQ(Table().Buy(1, BigInteger(0)).gained, 0);
  // The ceiling: 9999 gains nothing, 9998 at most one level, whatever the budget.
  BigInteger rich = BigInteger(1) << 2000;
  EXPECT_EQ(Table().Buy(9999, rich).gained, 0);
  EXPECT_EQ(Table().Buy(9998, rich).gained, 1);
  EXPECT_EQ(Table().Buy(9998, rich).spend, Table().Get(9998));
  EXPECT_EQ(Table().Buy(1, rich).gained, 9998);
  EXPECT_EQ(Table().BuyByWalk(1, rich).gained, 9998);
  // A damaged level below 1 buys nothing.
  EXPECT_EQ(Table().Buy(0, rich).gained, 0);
  EXPECT_EQ(Table().BuyByWalk(-3, rich).gained, 0);
}

TEST(LevelUpTest, FastFormEqualsTheWalk) {
  // The edge levels, and six random levels on each seed.
  std::vector<int> levels = {1, 2, 11, 500, 724, 5000, 9000, 9997, 9998, 9999};
  for (unsigned seed : TEST_SEEDS) {
    std::mt19937 rng(seed);
    for (int i = 0; i < 6; ++i) levels.push_back(std::uniform_int_distribution<int>(1, 9999)(rng));
  }
  std::mt19937 rng(TEST_SEEDS[0]);
  gmp_randclass big_rng(gmp_randinit_default);
  big_rng.seed(TEST_SEEDS[0]);
  for (int level : levels) {
    // Budgets around the price of a few, many and all remaining levels, and exact prices.
    std::vector<BigInteger> budgets = {0, 1, 1000};
    for (int range : {1, 2, 37, 500, 9999 - level}) {
      if (range < 1) continue;
      BigInteger exact = Table().Sum(level, range);
      budgets.push_back(exact);
      budgets.push_back(exact - 1);
      budgets.push_back(exact + 1);
    }
    for (int k = 0; k < 5; ++k) budgets.push_back(big_rng.get_z_bits(std::uniform_int_distribution<int>(1, 600)(rng)));
    for (const BigInteger& b : budgets) {
      auto fast = Table().Buy(level, b);
      auto walk = Table().BuyByWalk(level, b);
      ASSERT_EQ(fast.gained, walk.gained) << "level " << level << " budget " << b.get_str();
      ASSERT_EQ(fast.spend, walk.spend) << "level " << level << " budget " << b.get_str();
    }
  }
}
