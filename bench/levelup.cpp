// The all-level-up purchase for 110 characters at level 1 with a share that reaches level 9,000 each:
// running sums and bisection against the walk level by level; and building the cost table at start.
#include <benchmark/benchmark.h>

#include "rules/LevelCostTable.h"

namespace {
constexpr int TARGETS = 110;

const LevelCostTable& Table() {
  static const LevelCostTable t = LevelCostTable::Built();
  return t;
}

// Each character's share: exactly the gold of levels 1 → 9,000.
BigInteger Share() { return Table().Sum(1, 8999); }

template <LevelCostTable::Purchase (LevelCostTable::*Buy)(int, const BigInteger&) const>
void AllLevelUp(benchmark::State& state) {
  const LevelCostTable& table = Table();
  BigInteger budget = Share();
  for (auto _ : state) {
    BigInteger total = 0;
    int gained = 0;
    for (int i = 0; i < TARGETS; ++i) {
      LevelCostTable::Purchase p = (table.*Buy)(1, budget);
      gained += p.gained;
      total += p.spend;
    }
    if (gained != TARGETS * 8999) state.SkipWithError("wrong number of levels");
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * TARGETS);
}

void BM_AllLevelUpFast(benchmark::State& state) { AllLevelUp<&LevelCostTable::Buy>(state); }
void BM_AllLevelUpWalk(benchmark::State& state) { AllLevelUp<&LevelCostTable::BuyByWalk>(state); }

// The gold of 1, 10 and 100 levels for every character, as the character rows ask.
void BM_LevelUpGoldRows(benchmark::State& state) {
  const LevelCostTable& table = Table();
  for (auto _ : state)
    for (int i = 0; i < TARGETS; ++i)
      for (int range : {1, 10, 100}) benchmark::DoNotOptimize(table.Sum(1 + i * 90, range));
}

void BM_BuildCostTable(benchmark::State& state) {
  for (auto _ : state) {
    LevelCostTable t;
    t.Build();
    benchmark::DoNotOptimize(t.costs().back());
  }
}
}  // namespace

BENCHMARK(BM_AllLevelUpFast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllLevelUpWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelUpGoldRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildCostTable)->Unit(benchmark::kMillisecond);
