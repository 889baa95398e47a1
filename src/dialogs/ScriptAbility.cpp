/*
 * Shows one equipment slot of a character and lets the player lock what is worn there. SetData
 * looks the unit up by its number and UpdateData paints the slot from it; the ability is fetched
 * through GetAbilityData at each use, so another UpdateData is enough to show a changed one. A
 * press on the roll button is passed to the ScriptStatus among the parents, while the lock is
 * switched and saved here. For a filled slot, painting and lock switching both go through
 * UpdateLock, which also decides whether the roll is greyed.
 */
#include "dialogs/ScriptAbility.h"

#include <cstdio>
#include <string>

#include "core/AudioManager.h"
#include "core/ButtonExtension.h"
#include "core/CommonManager.h"
#include "core/GreyedNotice.h"
#include "core/ImageExtension.h"
#include "core/TransformExtension.h"
#include "dialogs/ScriptStatus.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Templates.h"
#include "play/ScriptPlayer.h"
#include "rules/AbilityData.h"
#include "rules/AbilityManager.h"
#include "rules/CharactorManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"
#include "save/SqliteException.h"

namespace {
void PlaySE(const char* name) {
  if (AudioManager::HasInstance()) AudioManager::Instance()->PlaySE(name);
}
// Without a DataManager the balance counts as 0; prices start at 5, so the roll is then greyed.
int Dia() { return DataManager::HasInstance() ? DataManager::Instance()->GetDia() : 0; }

// Accepts a null reference, which the optional text_empty may be, and leaves an object alone that
// is already in the wanted state.
template <class R>
void Show(const R& ref, bool on) {
  if (ref && ref->gameObject()->activeSelf() != on) ref->gameObject()->SetActive(on);
}
}  // namespace

std::string ScriptAbility::EffectText(int kind, int value) {
  switch (kind) {
    case AbilityManager::ABILITY_ATK: return "攻撃+" + std::to_string(value) + "%";
    case AbilityManager::ABILITY_SPEED: {
      char buf[32];
      // A speed value counts hundredths of a second: 20 becomes 0.2. %g drops trailing zeros, so
      // 100 reads 1 rather than 1.000000.
      std::snprintf(buf, sizeof buf, "%g", static_cast<double>(static_cast<float>(value) / 100.0f));
      return std::string("速度-") + buf + "秒";
    }
    case AbilityManager::ABILITY_CRI_SCALE: return "会心+" + std::to_string(value) + "倍";
    case AbilityManager::ABILITY_CRI_PERCENT: return "会心率+" + std::to_string(value) + "%";
    default: return "";
  }
}

const char* ScriptAbility::IconPath(int kind) {
  switch (kind) {
    case AbilityManager::ABILITY_ATK: return "Image/sword";
    case AbilityManager::ABILITY_SPEED: return "Image/boots";
    case AbilityManager::ABILITY_CRI_SCALE: return "Image/axe";
    case AbilityManager::ABILITY_CRI_PERCENT: return "Image/necklace";
    default: return nullptr;
  }
}

void ScriptAbility::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptAbility> links("ScriptAbility", {
      {"text_no", &ScriptAbility::text_no},
      {"image_icon", &ScriptAbility::image_icon},
      {"text_name", &ScriptAbility::text_name},
      {"image_rare", &ScriptAbility::image_rare},
      {"text_ability", &ScriptAbility::text_ability},
      {"button_ability", &ScriptAbility::button_ability},
      {"text_dia", &ScriptAbility::text_dia},
      {"image_lock", &ScriptAbility::image_lock},
      {"grid_layout_group_rare", &ScriptAbility::grid_layout_group_rare},
      {"text_empty", &ScriptAbility::text_empty, Templates::Need::Optional},
      LinkTable<ScriptAbility>::Value("id")
  });
  links.Bind(*this, p);
  // The type is tested before the value is read, so a text or a fraction ends in the log and not
  // in a conversion. A rejected id leaves the default, slot 1.
  if (auto it = p.find("id"); it != p.end() && it->is_number_integer() && it->get<int>() >= 1) id = it->get<int>();
  else Log::Error(Templates::Context(gameObject()) + ": an ability slot needs its \"id\", a slot number from 1");
}

void ScriptAbility::Awake() {
  Ref<ScriptAbility> self(this);
  // The roll belongs to the status screen, which knows the price and the rarity-over window.
  button_ability->onClick.AddListener([self] {
    if (!self) return;
    // With no status screen among the parents the press does nothing.
    if (ScriptStatus* status = self->gameObject()->GetComponentInParent<ScriptStatus>()) status->OnAbility(self->id);
  });
  // Greyed out, the roll says whether the lock or the dia hold it back.
  button_ability->gameObject()->AddComponent<GreyedNotice>()->reason = [self]() -> std::string {
    if (!self) return "";
    // The lock is named before the price, because more dia would not free a locked slot.
    const AbilityData* a = self->GetAbilityData();
    if (a && a->GetLock() == 1) return "ロック中の装備は変えられません（鍵をタップで解除）";
    return GreyedNotice::DiaNeeded("装備", GetUseDia(self->id), Dia());
  };
  // The lock image reacts to taps if its object also carries a Button; otherwise it merely shows
  // the state.
  if (Button* lock = image_lock->gameObject()->GetComponent<Button>())
    lock->onClick.AddListener([self] {
      if (self) self->OnLock();
    });
}

// Null has two causes, an empty slot or no unit for the character, and callers treat both as
// empty.
AbilityData* ScriptAbility::GetAbilityData() const {
  ScriptPlayer* unit = script_player.get();
  return unit ? unit->GetAbilityData(id) : nullptr;
}

void ScriptAbility::SetData(int chara_no_) {
  chara_no = chara_no_;
  CharactorManager* cm = CharactorManager::HasInstance() ? CharactorManager::Instance() : nullptr;
  // The cast passes null through, so an unknown character number, or one whose data is no
  // ScriptPlayer, gives an empty slot.
  script_player = Ref<ScriptPlayer>(cm ? dynamic_cast<ScriptPlayer*>(cm->GetPlayerData(chara_no)) : nullptr);
  UpdateData();
}

void ScriptAbility::UpdateData() {
  text_no->SetText("装備" + std::to_string(id));
  text_dia->SetText(std::to_string(GetUseDia(id)));
  // All stars go dark first, since the ability shown before may have had more of them than the new
  // one.
  for (const Ref<Image>& star : image_rare) Show(star, false);

  const AbilityData* a = GetAbilityData();
  Show(text_empty, !a);
  if (!a) {
    Show(image_icon, false);
    Show(image_lock, false);
    text_ability->SetText("");
    text_name->SetText("");
    // Slots fill in order: only the first empty one can be rolled.
    ScriptPlayer* unit = script_player.get();
    // With slots 1 and 2 filled, slot 3 offers the roll and slot 4 hides its button, because slot
    // 3 holds nothing yet.
    const bool next = id == 1 || (unit && unit->GetAbilityData(id - 1));
    Show(button_ability, next);
    if (next) ButtonExtension::SetEnable(button_ability.get(), Dia() >= GetUseDia(id));
    return;
  }

  Show(image_lock, true);
  // This also enables or greys the roll button through SetEnableGet, so the filled branch needs no
  // SetEnable of its own.
  UpdateLock();
  Show(button_ability, true);
  text_name->SetText(a->GetName(chara_no));
  TransformExtension::SetLocalPosY(text_name->transform(), NAME_Y);
  Show(image_icon, true);
  const int rare = a->GetRare();
  // An ability without a rarity shows its name and lock, but no icon, stars or effect.
  if (rare <= 0) {
    Show(image_icon, false);
    text_ability->SetText("");
    return;
  }
  // The second bound keeps a rarity above the number of linked stars inside the vector: rarity 12
  // with 10 stars lights 10.
  for (int i = 0; i < rare && i < static_cast<int>(image_rare.size()); ++i) Show(image_rare[static_cast<std::size_t>(i)], true);
  // From rarity 9 the stars take a second line and the name moves up.
  TransformExtension::SetLocalPosY(text_name->transform(), rare > 8 ? NAME_Y_TWO_LINES : NAME_Y);
  text_ability->SetText(EffectText(a->GetKind(), a->GetValue()));
  // A kind without an icon path keeps the sprite that was set before.
  if (const char* icon = IconPath(a->GetKind())) image_icon->SetSprite(CommonManager::GetSprite(icon));
}

// Switches the lock in memory first, then writes the whole slot to the save. Any lock value other
// than 1 counts as open, so a tap closes it.
void ScriptAbility::OnLock() {
  AbilityData* a = GetAbilityData();
  if (!a) return;
  // Kept so that a failed save can put the old state back.
  const int was = a->GetLock();
  if (was == 1) {
    a->SetLock(0);
    PlaySE("se_close");
  } else {
    a->SetLock(1);
    PlaySE("se_levelup");
    ImageExtension::Spread(image_lock.get(), 1.8f, 0.5f);
  }
  if (DataBaseManager* db = DataBaseManager::Instance()) {
    try {
      db->SetAbility(chara_no, id, a->GetKind(), a->GetRare(), a->GetValue(), a->GetLock());
    } catch (const SqliteException& e) {
      // What the player sees stays what the save holds.
      a->SetLock(was);
      Log::Error("character " + std::to_string(chara_no) + ", slot " + std::to_string(id) +
                 ": the lock could not be saved: " + e.what());
    }
  }
  // Runs after the save attempt, so the picture and the roll button follow the state that stood,
  // even when the switch was taken back.
  UpdateLock();
}

void ScriptAbility::UpdateLock() {
  const AbilityData* a = GetAbilityData();
  // An open lock stays faintly visible at 0.3, so the player can still find it to tap.
  ImageExtension::SetAlpha(image_lock.get(), a && a->GetLock() == 1 ? 1.0f : 0.3f);
  SetEnableGet();
}

void ScriptAbility::SetEnableGet() {
  const AbilityData* a = GetAbilityData();
  const bool locked = a && a->GetLock() == 1;
  // Slot 3 costs 15 dia: with 14 the button is grey, with 15 it is live unless the slot is locked.
  ButtonExtension::SetEnable(button_ability.get(), Dia() >= GetUseDia(id) && !locked);
}

// Not a plain getter: each call starts the spreading of the icon again, so ask once for each
// effect.
Vector2 ScriptAbility::GetEffectPosition() {
  ImageExtension::Spread(image_icon.get(), 3, 1.5f);
  return image_icon->transform()->position().xy();
}
