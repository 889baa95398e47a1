// The random draws of the progression rules (gacha-free rolls: enemy pictures, bosses, abilities).
// They come from the game's one seedable source (GameRandom); tests seed it and print the seed.
#pragma once

#include <cstdint>
#include <random>

class RuleRandom {
 public:
  static void Seed(std::uint32_t seed);
  static std::mt19937_64& Engine();

  // True with chance num in all: r uniform over 0 .. all − 1, r < num. all ≤ 0 gives false.
  static bool GetRandom(int num, int all);
  // Uniform over start .. end (both included) but never `not_value`. When not_value lies outside the
  // range every value is possible. A range whose only value is not_value gives that value (callers
  // always leave another one).
  static int GetRandomRange(int start, int end, int not_value);
  // Uniform over min .. max − 1 (max excluded), like the engine's integer range; max ≤ min gives min.
  static int Range(int min, int max);
};
