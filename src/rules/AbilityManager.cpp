/*
 * Holds the ability values by rarity and kind and draws random abilities from them. GetData rolls
 * a rarity and a kind, while GetRareOver swaps the kind or gambles on a higher rarity. Both build
 * the template table on first use.
 */
#include "rules/AbilityManager.h"

#include <algorithm>

#include "rules/RuleRandom.h"

namespace {
// Rarity 1..8 × ATK, SPEED, CRI_SCALE, CRI_PERCENT.
constexpr int VALUES[AbilityManager::RARE_OVER][AbilityManager::ABILITY_MAX] = {
    {10, 20, 1, 3},   {20, 40, 2, 6},   {30, 60, 3, 9},    {40, 80, 4, 12},
    {50, 100, 5, 15}, {100, 200, 10, 30}, {110, 220, 11, 33}, {120, 240, 12, 36},
};
// Upper ends of the draw 1..100 for rarities 1..7.
constexpr int RARE_ROLL[7] = {25, 47, 67, 82, 92, 97, 100};
}  // namespace

int AbilityManager::TemplateValue(int rare, int kind) {
  if (rare < 1 || rare > RARE_OVER || kind < 0 || kind >= ABILITY_MAX) return 0;
  return VALUES[rare - 1][kind];
}

int AbilityManager::OverValue(int rare, int kind) {
  int b = TemplateValue(6, kind);
  // Each rarity above 6 adds a tenth of the rarity 6 value: for kind 0, rarity 8 gives 100 + 20 =
  // 120, as in the table.
  return b + static_cast<int>(static_cast<float>(rare - 6) * static_cast<float>(b) / 10.0f);
}

void AbilityManager::Init() {
  for (int r = 1; r <= RARE_OVER; ++r)
    for (int k = 0; k < ABILITY_MAX; ++k) ability_list[r - 1][k] = AbilityData(0, r, k, VALUES[r - 1][k], 0);
  built_ = true;
}

// Out-of-range arguments are clamped, but the table is not built here, so Init must have run.
const AbilityData& AbilityManager::GetTemplate(int rare, int kind) const {
  rare = std::clamp(rare, 1, static_cast<int>(RARE_OVER));
  kind = std::clamp(kind, 0, ABILITY_MAX - 1);
  return ability_list[rare - 1][kind];
}

AbilityData AbilityManager::GetData(int no, const AbilityData* current) {
  if (!built_) Init();
  int a = RuleRandom::Range(1, 101);
  // The index is the rarity minus one. A draw of 48 passes 25 and 47 and stops at index 2, rarity
  // 3; the last bound of 100 ends the loop.
  int i = 0;
  while (a > RARE_ROLL[i]) ++i;
  int kind;
  if (!current) {
    kind = RuleRandom::Range(0, ABILITY_MAX);
  } else {
    kind = RuleRandom::GetRandomRange(0, ABILITY_MAX - 1, current->GetKind());
    // A re-roll keeps at least the current rarity up to 7; from 8 on it gives rarity 7.
    i = current->GetRare() >= 8 ? 6 : std::max(i, current->GetRare() - 1);
  }
  return ability_list[i][kind];
}

AbilityData AbilityManager::GetRareOver(int no, const AbilityData* current, bool limit) {
  if (!built_) Init();
  if (!current) return GetData(no, nullptr);
  if (!limit) return GetRareOverAbilityData(current->GetRare(), RuleRandom::GetRandomRange(0, 3, current->GetKind()));
  // One draw in five can raise the rarity; otherwise the result falls to rarity 1.
  bool up = RuleRandom::Range(0, 5) == 0;
  if (up && current->GetRare() <= RARE_MAX - 1)
    return GetRareOverAbilityData(current->GetRare() + 1, RuleRandom::Range(0, ABILITY_MAX));
  return ability_list[0][RuleRandom::GetRandomRange(0, 3, current->GetKind())];
}

AbilityData AbilityManager::GetRareOverAbilityData(int rare, int kind) const {
  int value = rare >= 6 ? OverValue(rare, kind) : TemplateValue(rare, kind);
  return AbilityData(0, rare, kind, value, 0);
}
