// A small deterministic random source (SplitMix64): every picture and sound comes from a fixed seed,
// so two builds give identical content.
#pragma once
#include <cstdint>

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform integer in lo..hi, both included.
  int Range(int lo, int hi) { return hi <= lo ? lo : lo + int(Next() % uint64_t(hi - lo + 1)); }
  // Uniform float in 0..1.
  float Unit() { return float(Next() >> 40) / float(1ull << 24); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  bool Chance(float p) { return Unit() < p; }

 private:
  uint64_t state_;
};
