// The game's one random source: a seedable 64-bit Mersenne Twister behind static draws. Every roll of
// the game (drops, criticals, pictures, the title background) comes from here, so a test that seeds it
// replays the same run.
#pragma once

#include <cstdint>
#include <random>

class GameRandom {
 public:
  // Restarts the sequence; the same seed gives the same draws.
  static void Seed(std::uint64_t seed);
  // The seed of the current sequence (a fresh one from the device until Seed is called), for log lines.
  static std::uint64_t CurrentSeed();
  static std::mt19937_64& Engine();

  // Uniform integer over min .. max, both included; max < min gives min.
  static int Range(int min, int max);
  // Uniform float over [0, 1).
  static float Value01();
  // Uniform float over [min, max).
  static float Range(float min, float max);
};
