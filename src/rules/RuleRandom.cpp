#include "rules/RuleRandom.h"

#include "core/CommonManager.h"
#include "core/GameRandom.h"

// The rules draw from the game's one random source, so a seeded run replays exactly.
void RuleRandom::Seed(std::uint32_t seed) { GameRandom::Seed(seed); }

std::mt19937_64& RuleRandom::Engine() { return GameRandom::Engine(); }

bool RuleRandom::GetRandom(int num, int all) { return CommonManager::GetRandom(num, all); }

int RuleRandom::GetRandomRange(int start, int end, int not_value) {
  return CommonManager::GetRandomRange(start, end, not_value);
}

int RuleRandom::Range(int min, int max) { return max <= min ? min : GameRandom::Range(min, max - 1); }
