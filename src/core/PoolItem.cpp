/*
 * Turns catalogue entries into templates and releases pooled objects. The lookups by id and by
 * name read the constant table ALL, while Get and GetShortName go through the Id to the shared
 * PoolIndex, which holds the templates and row names. The two FreeInstance forms do not use the
 * catalogue: one deactivates the object itself, the other hands it to PoolCache with a delay.
 */
#include "core/PoolItem.h"

#include <algorithm>
#include <cctype>

#include "core/PoolCache.h"
#include "core/PoolIndex.h"
#include "engine/core/GameObject.h"

namespace {
// Position in this table must equal the entry's Id, because FromId indexes it directly: Coin has
// Id 20 and stands at ALL[20]. None is left out.
constexpr std::array<PoolItem, PoolItem::COUNT> ALL = {
    PoolItem::_2D_AirExplode_03,
    PoolItem::_2D_BoostAttack_01,
    PoolItem::_2D_BoostSpeed_01,
    PoolItem::_2D_Buff_01,
    PoolItem::_2D_Buff_03,
    PoolItem::_2D_Charge_03,
    PoolItem::_2D_DarkHit_01,
    PoolItem::_2D_PickItem_01,
    PoolItem::_2D_PickItem_03,
    PoolItem::_2D_PickItem_04,
    PoolItem::_2D_Recovery_01,
    PoolItem::_2D_Sing_01,
    PoolItem::_2D_ThunderMagic_01,
    PoolItem::_3D_Hit_03,
    PoolItem::Ability1,
    PoolItem::AdClosePresent,
    PoolItem::Bullet,
    PoolItem::ButtonSkill1,
    PoolItem::Chara,
    PoolItem::charge1,
    PoolItem::Coin,
    PoolItem::Coin_01,
    PoolItem::Cutin,
    PoolItem::DataText,
    PoolItem::Dia,
    PoolItem::e_fire_hit_1,
    PoolItem::e_lightning_hit_1,
    PoolItem::effect_levelup,
    PoolItem::effect_shield,
    PoolItem::Energy10,
    PoolItem::Energy15,
    PoolItem::Energy16,
    PoolItem::Energy2,
    PoolItem::Energy21,
    PoolItem::Energy5,
    PoolItem::Energy7,
    PoolItem::Firework_02,
    PoolItem::flashA,
    PoolItem::Gacha,
    PoolItem::God_ray_03,
    PoolItem::heal_lv3,
    PoolItem::Heal3,
    PoolItem::Heal4,
    PoolItem::Heal6,
    PoolItem::Help,
    PoolItem::hit_blue_2,
    PoolItem::hit_orange_2,
    PoolItem::hit_yellow_2,
    PoolItem::ImageEnemy,
    PoolItem::Knife,
    PoolItem::Login,
    PoolItem::Movie,
    PoolItem::Option,
    PoolItem::Other,
    PoolItem::OtherGet,
    PoolItem::Player,
    PoolItem::punch_1,
    PoolItem::punch_2,
    PoolItem::Ranking,
    PoolItem::RankingDetail,
    PoolItem::Review,
    PoolItem::Skill,
    PoolItem::SkillUp,
    PoolItem::Status,
    PoolItem::TakeOver,
    PoolItem::TakeOverA,
    PoolItem::TakeOverB,
    PoolItem::Tensei,
    PoolItem::TextBlack,
    PoolItem::TextError,
    PoolItem::TextTap,
    PoolItem::TextWhite,
    PoolItem::TextYellow,
    PoolItem::thander_lv5,
    PoolItem::timeMagicFast,
    PoolItem::timeMagicReturn,
    PoolItem::timeMagicStop,
    PoolItem::Treasure,
};
}  // namespace

const std::array<PoolItem, PoolItem::COUNT>& PoolItem::All() { return ALL; }

// Both bounds are tested before the cast, so -1 and 78 give None and 77 gives Treasure.
PoolItem PoolItem::FromId(int id) { return id >= 0 && id < COUNT ? ALL[static_cast<std::size_t>(id)] : None; }

// Linear search with an exact, case-sensitive match: "Coin" finds id 20, "coin" gives None.
PoolItem PoolItem::FromName(std::string_view name) {
  for (const PoolItem& item : ALL)
    if (item.Name == name) return item;
  return None;
}

GameObject* PoolItem::Get() const {
  // Tested first, so None does not cause the index to be read.
  if (IsNone()) return nullptr;
  return PoolIndex::Instance().GetTemplate(Id);
}

std::string PoolItem::GetShortName() const {
  const PoolIndexRow* row = PoolIndex::Instance().Row(Id);
  if (!row) return {};
  std::string s;
  s.reserve(row->name.size());
  for (char c : row->name) {
    // std::isalnum is undefined for negative char values, hence the unsigned copy. The 0x80 test
    // drops the bytes of non-ASCII UTF-8 characters whatever the locale: "Coin (1)" becomes
    // "Coin1".
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80 && (std::isalnum(u) || c == '_')) s.push_back(c);
  }
  return s;
}

void PoolItem::FreeInstance(GameObject* obj) {
  if (obj) obj->SetActive(false);
}

void PoolItem::FreeInstance(GameObject* obj, float seconds) {
  if (!obj) return;
  // Without a PoolCache no release is scheduled and the object stays as it is.
  if (PoolCache* pool = PoolCache::Instance()) pool->DelayedFree(obj, seconds);
}
