#include "rules/LevelCostTable.h"

#include <algorithm>
#include <cmath>

#include "rules/PowerTerm.h"

BigInteger LevelCostTable::Cost(int k) {
  return BigFromInt(7LL * k) + PowerTerm::Truncated(1.04, static_cast<double>(k), 3.0);
}

void LevelCostTable::Build() {
  costs_.clear();
  prefix_.clear();
  costs_.reserve(LEVEL_MAX);
  prefix_.reserve(LEVEL_MAX + 1);
  prefix_.emplace_back(0);
  for (int k = 1; k <= LEVEL_MAX; ++k) {
    // Cost(k) built in place: inside the table 1.04^k × 3 always fits a double.
    BigInteger& c = costs_.emplace_back();
    mpz_set_d(c.get_mpz_t(), std::pow(1.04, static_cast<double>(k)) * 3.0);
    mpz_add_ui(c.get_mpz_t(), c.get_mpz_t(), 7UL * static_cast<unsigned long>(k));
    BigInteger& p = prefix_.emplace_back();
    mpz_add(p.get_mpz_t(), prefix_[prefix_.size() - 2].get_mpz_t(), c.get_mpz_t());
  }
}

BigInteger LevelCostTable::Get(int k) const {
  if (k >= 1 && k <= static_cast<int>(costs_.size())) return costs_[k - 1];
  return Cost(k);
}

BigInteger LevelCostTable::Prefix(int i) const { return prefix_[static_cast<std::size_t>(i)]; }

BigInteger LevelCostTable::Sum(int level, int range) const {
  BigInteger total(0);
  if (range <= 0) return total;
  long long last = static_cast<long long>(level) + range - 1;
  int table_end = built() ? LEVEL_MAX : 0;
  // The part inside the table from the running sums, the rest (below 1 or above 9999) level by level.
  long long lo = std::max<long long>(level, 1), hi = std::min<long long>(last, table_end);
  if (lo <= hi) total += Prefix(static_cast<int>(hi)) - Prefix(static_cast<int>(lo) - 1);
  for (long long k = level; k <= last && k < 1; ++k) total += Cost(static_cast<int>(k));
  for (long long k = std::max<long long>(level, table_end + 1); k <= last; ++k) total += Cost(static_cast<int>(k));
  return total;
}

LevelCostTable::Purchase LevelCostTable::Buy(int level, const BigInteger& budget) const {
  Purchase p;
  if (level < 1 || level > LEVEL_MAX - 1 || budget <= 0) return p;
  if (!built()) return BuyByWalk(level, budget);
  // Levels bought g satisfy level + g − 1 ≤ 9998 and prefix[level − 1 + g] − prefix[level − 1] ≤ budget;
  // the running sums grow strictly, so the largest such g is found by bisection.
  const BigInteger& base = prefix_[static_cast<std::size_t>(level - 1)];
  BigInteger limit = base + budget;
  int lo = 0, hi = LEVEL_MAX - level;  // g = hi reaches level 9999
  while (lo < hi) {
    int mid = lo + (hi - lo + 1) / 2;
    if (prefix_[static_cast<std::size_t>(level - 1 + mid)] <= limit)
      lo = mid;
    else
      hi = mid - 1;
  }
  p.gained = lo;
  p.spend = prefix_[static_cast<std::size_t>(level - 1 + lo)] - base;
  return p;
}

LevelCostTable::Purchase LevelCostTable::BuyByWalk(int level, const BigInteger& budget) const {
  Purchase p;
  p.spend = 0;
  if (level < 1) return p;
  while (level + p.gained <= LEVEL_MAX - 1) {
    BigInteger c = Get(level + p.gained);
    if (p.spend + c > budget) break;
    p.spend += c;
    ++p.gained;
  }
  return p;
}
