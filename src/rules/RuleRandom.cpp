#include "rules/RuleRandom.h"

namespace {
std::mt19937 engine{5489u};

int Uniform(int lo, int hi) {  // lo .. hi, both included; hi ≥ lo
  return std::uniform_int_distribution<int>(lo, hi)(engine);
}
}  // namespace

void RuleRandom::Seed(std::uint32_t seed) { engine.seed(seed); }

std::mt19937& RuleRandom::Engine() { return engine; }

bool RuleRandom::GetRandom(int num, int all) {
  if (all <= 0) return false;
  return Uniform(0, all - 1) < num;
}

int RuleRandom::GetRandomRange(int start, int end, int not_value) {
  if (end <= start) return start;
  if (not_value < start || not_value > end) return Uniform(start, end);
  int r = Uniform(start, end - 1);
  return r >= not_value ? r + 1 : r;
}

int RuleRandom::Range(int min, int max) {
  if (max <= min) return min;
  return Uniform(min, max - 1);
}
