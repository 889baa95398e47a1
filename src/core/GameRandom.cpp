#include "core/GameRandom.h"

#include <algorithm>
#include <cmath>

namespace {
struct Source {
  std::uint64_t seed;
  std::mt19937_64 engine;
  Source() : seed((static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()), engine(seed) {}
};
Source& S() {
  static Source s;
  return s;
}
}  // namespace

void GameRandom::Seed(std::uint64_t seed) {
  S().seed = seed;
  S().engine.seed(seed);
}

std::uint64_t GameRandom::CurrentSeed() { return S().seed; }

std::mt19937_64& GameRandom::Engine() { return S().engine; }

int GameRandom::Range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max)(S().engine);
}

float GameRandom::Value01() {
  // 24 random bits: every float in [0, 1) on that grid, never 1 itself.
  return static_cast<float>(S().engine() >> 40) * (1.0f / 16777216.0f);
}

float GameRandom::Range(float min, float max) {
  if (max <= min) return min;
  // Rounding may land on max itself; the range stays half-open.
  return std::min(min + (max - min) * Value01(), std::nextafter(max, min));
}
