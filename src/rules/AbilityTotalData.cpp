/*
 * Stores a character's ability rolls in memory and in the save, and sums the slots into totals per
 * kind. A single roll and a whole new list both end in UpdateTotal, so the totals match the slots
 * when the call returns. Code that changes a slot through the pointer from GetAbilityData has to
 * call UpdateTotal itself.
 */
#include "rules/AbilityTotalData.h"

#include "engine/core/Log.h"
#include "rules/AbilityManager.h"

void AbilityTotalData::AddData(int chara_no, int no, int kind, int rare_, int value, int is_lock) {
  if (no < 1) {
    Log::Warning("AbilityTotalData: slot " + std::to_string(no) + " does not exist; roll not stored");
    return;
  }
  auto* db = DataBaseManager::Instance();
  if (static_cast<int>(ability_list.size()) < no) {
    // The status screen only fills the next empty slot.
    ability_list.emplace_back(no, rare_, kind, value, is_lock);
    if (db) db->AddAbility(chara_no, no, kind, rare_, value, is_lock);
  } else {
    ability_list[no - 1].SetData(no, rare_, kind, value);  // the lock stays as it was in memory
    if (db) db->SetAbility(chara_no, no, kind, rare_, value, is_lock);
  }
  UpdateTotal();
}

void AbilityTotalData::SetList(const std::vector<AbilityData>& list) {
  ability_list = list;
  UpdateTotal();
}

// The order of the rows becomes the order of the slots. GetAbilityData finds a slot by position,
// not by its stored number, so the rows must come in slot order without gaps.
void AbilityTotalData::SetList(const std::vector<DataBaseManager::AbilityRow>& rows) {
  std::vector<AbilityData> list;
  list.reserve(rows.size());
  for (const auto& r : rows) list.emplace_back(r.no, r.rare, r.kind, r.value, r.lock);
  SetList(list);
}

AbilityData* AbilityTotalData::GetAbilityData(int id) {
  if (id < 1 || id > static_cast<int>(ability_list.size())) return nullptr;
  return &ability_list[id - 1];
}

void AbilityTotalData::UpdateTotal() {
  // Starting from zero lets this run again at no harm. A kind outside the four adds to no total,
  // but its rarity still counts.
  atk = speed = cri_scale = cri_percent = rare = 0;
  for (const AbilityData& a : ability_list) {
    switch (a.GetKind()) {
      case AbilityManager::ABILITY_ATK: atk += a.GetValue(); break;
      case AbilityManager::ABILITY_SPEED: speed += a.GetValue(); break;
      case AbilityManager::ABILITY_CRI_SCALE: cri_scale += a.GetValue(); break;
      case AbilityManager::ABILITY_CRI_PERCENT: cri_percent += a.GetValue(); break;
      default: break;
    }
    rare += a.GetRare();
  }
}
