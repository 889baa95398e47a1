// The gold of every character level: cost(k) to go from level k to k + 1 for k = 1 .. 9999, with running
// sums so that the price of many levels, and how many levels a budget buys, take one lookup or a binary
// search instead of a walk level by level.
#pragma once

#include <vector>

#include "core/BigInteger.h"

class LevelCostTable {
 public:
  static constexpr int LEVEL_MAX = 9999;

  // What one character gets from a budget: levels gained and gold spent.
  struct Purchase {
    int gained = 0;
    BigInteger spend;
  };

  // cost(k) = 7 × k + 1.04^k × 3.0 truncated; any k, beyond the table too.
  static BigInteger Cost(int k);

  // Fills cost(1) .. cost(9999) and their running sums.
  void Build();
  // A table already built.
  static LevelCostTable Built() {
    LevelCostTable t;
    t.Build();
    return t;
  }
  bool built() const { return !costs_.empty(); }
  // cost(k) from the table for 1 ≤ k ≤ 9999, from the formula otherwise.
  BigInteger Get(int k) const;
  // cost(level) + … + cost(level + range − 1); 0 when range ≤ 0.
  BigInteger Sum(int level, int range) const;

  // The all-level-up purchase for one character at `level` with `budget`: keep buying the next level
  // while the level being left is at most 9998 and the gold lasts. A character below level 1 buys nothing.
  Purchase Buy(int level, const BigInteger& budget) const;
  // The same purchase walked one level at a time (the plain reading of the rule; tests compare the two).
  Purchase BuyByWalk(int level, const BigInteger& budget) const;

  const std::vector<BigInteger>& costs() const { return costs_; }

 private:
  // prefix_[i] = cost(1) + … + cost(i); prefix_[0] = 0.
  BigInteger Prefix(int i) const;

  std::vector<BigInteger> costs_;   // entry k − 1 = cost(k)
  std::vector<BigInteger> prefix_;  // LEVEL_MAX + 1 entries
};
