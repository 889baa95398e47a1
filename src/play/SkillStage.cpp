#include "play/SkillStage.h"

#include <vector>

#include "core/AudioManager.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "play/PlayManager.h"
#include "play/ScriptCutin.h"
#include "play/ScriptSkill.h"
#include "play/ScriptSkillButton.h"
#include "rules/SkillManager.h"

namespace {
PlayManager* Play() { return PlayManager::HasInstance() ? PlayManager::Instance() : nullptr; }
AudioManager* Audio() { return AudioManager::HasInstance() ? AudioManager::Instance() : nullptr; }

GameObject* TakeCutin(int skill) {
  PlayManager* pm = Play();
  Transform* layer = pm ? pm->GetFRCanvas() : nullptr;
  if (!layer) return nullptr;
  GameObject* obj = PoolExtensions::GetInstance(PoolItem::Cutin);
  if (!obj) return nullptr;
  obj->transform()->SetParent(layer, false);
  obj->transform()->SetAsLastSibling();
  auto* cutin = obj->GetComponent<ScriptCutin>();
  if (!cutin) cutin = obj->AddComponent<ScriptCutin>();
  cutin->SetData(skill);
  return obj;
}
}  // namespace

void SkillStage::Attach(SkillManager& sm) {
  // The rows and buttons of the scene being built (its roots are still asleep).
  std::vector<ScriptSkillButton*> buttons;
  std::vector<ScriptSkill*> rows;
  for (GameObject* root : World::Roots()) {
    if (!root || root->destroyed()) continue;
    root->GetComponentsInChildren(buttons, true);
    root->GetComponentsInChildren(rows, true);
  }
  for (ScriptSkillButton* b : buttons) {
    if (sm.GetButton(b->skill_type - 1)) Log::Warning("two skill buttons for skill " + std::to_string(b->skill_type));
    sm.SetButton(b->skill_type - 1, b);
  }
  for (ScriptSkill* r : rows) {
    if (sm.GetRow(r->skill)) Log::Warning("two skill rows for skill " + std::to_string(r->skill));
    sm.SetRow(r->skill, r);
  }

  SkillManager::Stage& st = sm.stage;
  st.take_cutin = TakeCutin;
  st.take_effect = [](const std::string& entry, Vector3 pos, float lifetime) -> GameObject* {
    const PoolItem item = PoolItem::FromName(entry);
    if (item.IsNone()) {
      Log::Warning("skill effect \"" + entry + "\" is not in the pool");
      return nullptr;
    }
    return PoolExtensions::GetInstance(item, pos, lifetime);
  };
  st.play_se = [](const std::string& name) {
    if (AudioManager* a = Audio()) a->PlaySE(name);
  };
  st.play_voice = [](const std::string& name) {
    if (AudioManager* a = Audio()) a->PlayVOICE(name);
  };
  st.damage_enemy = [](const BigInteger& val, Vector2 pos, bool cri, bool tap, int font, bool combo) {
    if (PlayManager* pm = Play()) pm->DamageEnemy(val, pos, cri, tap, font, combo);
  };
  st.redraw_tap = [] {
    if (PlayManager* pm = Play()) pm->UpdateTap();
  };
  // The knives are the knife actor's: it adds its thrower after this.
}
