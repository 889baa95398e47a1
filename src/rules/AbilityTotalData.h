// One character's abilities, slot by slot, and their totals per kind (attack %, speed, critical scale,
// critical chance) with the sum of their rarities, which the character's unit turns into its numbers.
#pragma once

#include <vector>

#include "rules/AbilityData.h"
#include "save/DataBaseManager.h"

class AbilityTotalData {
 public:
  // Stores a roll in slot `no`: a slot past the end is added (and inserted in the save), an existing one
  // is overwritten except its lock (and updated in the save with the given lock).
  void AddData(int chara_no, int no, int kind, int rare, int value, int is_lock);
  void SetList(const std::vector<AbilityData>& list);
  void SetList(const std::vector<DataBaseManager::AbilityRow>& rows);
  // Slot id (1-based); none past the end.
  AbilityData* GetAbilityData(int id);
  void UpdateTotal();

  int GetAtk() const { return atk; }
  int GetSpeed() const { return speed; }
  int GetCriScale() const { return cri_scale; }
  int GetCriPercent() const { return cri_percent; }
  int GetRare() const { return rare; }
  const std::vector<AbilityData>& GetList() const { return ability_list; }

  int atk = 0;
  int speed = 0;
  int cri_scale = 0;
  int cri_percent = 0;
  int rare = 0;
  std::vector<AbilityData> ability_list;
};
