/*
 * Turns a card's rarity and defeat count into its gold percent and pictures, and counts new
 * defeats. The lookups go through Find, so a rarity outside the table gives 0 or an empty text
 * instead of a read past its end. The constructor and Add both refresh the stored percent; code
 * that writes count or rare directly must call UpdateData.
 */
#include "rules/CardData.h"

#include <array>

#include "engine/render/Resources.h"
#include "save/DataBaseManager.h"

namespace {
struct Rarity {
  const char* letter;
  const char* back;
  const char* frame;
  int percent;
};
constexpr std::array<Rarity, CardData::RARE_MAX> RARITIES = {{
    {"E", "Image/Card/gray", "Image/Card/rare_gray", 10},
    {"D", "Image/Card/green", "Image/Card/rare_green", 20},
    {"C", "Image/Card/blue", "Image/Card/rare_blue", 30},
    {"B", "Image/Card/purple", "Image/Card/rare_purple", 50},
    {"A", "Image/Card/red", "Image/Card/rare_red", 100},
    {"S", "Image/Card/yellow", "Image/Card/rare_yellow", 200},
}};

const Rarity* Find(int rare) { return rare >= 1 && rare <= CardData::RARE_MAX ? &RARITIES[rare - 1] : nullptr; }
}  // namespace

int CardData::GetRarePercent(int rare) {
  const Rarity* r = Find(rare);
  return r ? r->percent : 0;
}
std::string CardData::GetRareString(int rare) {
  const Rarity* r = Find(rare);
  return r ? r->letter : "";
}
std::string CardData::GetBackPath(int rare) {
  const Rarity* r = Find(rare);
  return r ? r->back : "";
}
std::string CardData::GetRarePath(int rare) {
  const Rarity* r = Find(rare);
  return r ? r->frame : "";
}

int CardData::CalcPercent(int rare, int count) {
  int base = GetRarePercent(rare);
  // The division comes first and drops the remainder: rarity 3 with 4 defeats gives 30 + 3 × 3 =
  // 39. A count of 0 still gives the base, so a caller that sums cards must leave out those not
  // owned.
  if (count > 1) return base + (count - 1) * (base / 10);
  return base;
}

CardData::CardData(std::string name_, SpritePtr sprite_, int count_, int rare_)
    : name(std::move(name_)), sprite(std::move(sprite_)), count(count_), rare(rare_) {
  UpdateData();
}

void CardData::Add(int val) {
  if (val != 0) {
    count += val;
  } else {
    count += 1;
    auto* db = DataBaseManager::Instance();
    // The count has already been raised, so 1 means there was no earlier defeat and the row must
    // be inserted, not updated.
    if (count > 1) {
      if (db) db->UpdateEnemy(name, count);
    } else {
      new_flag = true;  // the first defeat: its row is new too
      if (db) db->AddEnemy(name, count);
    }
  }
  UpdateData();
}

void CardData::UpdateData() { percent = CalcPercent(rare, count); }

void CardData::UpdateGUI() {
  if (on_redraw) on_redraw();
}

bool CardData::GetNew() {
  bool was = new_flag;
  new_flag = false;
  return was;
}

SpritePtr CardData::GetBack() const {
  std::string path = GetBackPath(rare);
  return path.empty() ? nullptr : Resources::LoadSprite(path);
}

SpritePtr CardData::GetRareFrame() const {
  std::string path = GetRarePath(rare);
  return path.empty() ? nullptr : Resources::LoadSprite(path);
}
