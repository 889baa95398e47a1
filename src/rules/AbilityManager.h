// Holds the ability templates (four kinds for each of eight rarities) and makes the rolls that fill or
// re-roll a character's ability slot: the ordinary roll and the over-limit roll of rarity 7 and above.
#pragma once

#include <array>

#include "core/SingletonBehaviour.h"
#include "rules/AbilityData.h"

class AbilityManager : public SingletonBehaviour<AbilityManager> {
 public:
  static constexpr int ABILITY_ATK = 0, ABILITY_SPEED = 1, ABILITY_CRI_SCALE = 2, ABILITY_CRI_PERCENT = 3,
                       ABILITY_MAX = 4, ABILITY_DIA = 5;
  static constexpr int RARE_OVER = 8, RARE_MAX = 10;

  void Start() override { Init(); }
  void Init();

  // The ordinary roll: rarity 1..7 by 25/22/20/15/10/5/3 %, a kind other than the slot's; a re-roll never
  // lowers the rarity (a slot of rarity 8 or more gets 7). Returns the template to copy into the slot.
  AbilityData GetData(int no, const AbilityData* current);
  // The over-limit roll for a slot of rarity 7 or more: keep the rarity with another kind, or (limit)
  // try for one rarity more, 1 in 5, and fall back to rarity 1 otherwise.
  AbilityData GetRareOver(int no, const AbilityData* current, bool limit);
  // A new unlocked ability of that rarity and kind with the over-limit value (the template value below 6).
  AbilityData GetRareOverAbilityData(int rare, int kind) const;
  // b + (r − 6) × b ÷ 10 in single precision, truncated; b the rarity-6 value of the kind.
  static int OverValue(int rare, int kind);
  // Template value of rarity 1..8 and kind 0..3; 0 otherwise.
  static int TemplateValue(int rare, int kind);

  const AbilityData& GetTemplate(int rare, int kind) const;

 private:
  std::array<std::array<AbilityData, ABILITY_MAX>, RARE_OVER> ability_list{};
  bool built_ = false;
};
