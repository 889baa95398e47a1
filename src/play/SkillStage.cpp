/*
 * Carries out the skill manager's requests on the play screen. Attach hands over the buttons and
 * rows once; the other methods forward single requests. The stage keeps no state and looks up the
 * play manager, audio, enemy field or header at each call, so a request whose target is absent is
 * dropped or answered with null.
 */
#include "play/SkillStage.h"
#include "play/EnemyField.h"

#include <vector>

#include "core/AudioManager.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/DOTween.h"
#include "play/HeaderCounters.h"
#include "play/PlayManager.h"
#include "play/ScriptCutin.h"
#include "play/ScriptKnife.h"
#include "play/ScriptSkill.h"
#include "play/ScriptSkillButton.h"
#include "rules/SkillManager.h"

GameObject* SkillStage::TakeCutin(int skill) {
  PlayManager* pm = PlayManager::Current();
  Transform* layer = pm ? pm->GetFRCanvas() : nullptr;
  if (!layer) return nullptr;
  // The layer is checked first, so no cut-in is taken from the pool without a place to put it.
  GameObject* obj = PoolExtensions::GetInstance(PoolItem::Cutin);
  if (!obj) return nullptr;
  obj->transform()->SetParent(layer, false);
  obj->transform()->SetAsLastSibling();
  auto* cutin = obj->GetComponent<ScriptCutin>();
  // Added only when absent, so a reused pool object does not collect a second cut-in component.
  if (!cutin) cutin = obj->AddComponent<ScriptCutin>();
  cutin->SetData(skill);
  return obj;
}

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
    // Skill types start at 1 and button slots at 0, so skill 3 goes to slot 2. A duplicate is
    // still handed over after the warning.
    if (sm.GetButton(b->skill_type - 1)) Log::Warning("two skill buttons for skill " + std::to_string(b->skill_type));
    sm.SetButton(b->skill_type - 1, b);
  }
  for (ScriptSkill* r : rows) {
    // Rows use the skill number unshifted, because skill 0 has a row but no button.
    if (sm.GetRow(r->skill)) Log::Warning("two skill rows for skill " + std::to_string(r->skill));
    sm.SetRow(r->skill, r);
  }

}

GameObject* SkillStage::TakeEffect(const std::string& entry, Vector3 pos, float lifetime) {
  const PoolItem item = PoolItem::FromName(entry);
  if (item.IsNone()) {
    Log::Warning("skill effect \"" + entry + "\" is not in the pool");
    return nullptr;
  }
  return PoolExtensions::GetInstance(item, pos, lifetime);
}

void SkillStage::PlaySe(const std::string& name) {
  if (AudioManager* a = AudioManager::Current()) a->PlaySE(name);
}

void SkillStage::PlayVoice(const std::string& name) {
  if (AudioManager* a = AudioManager::Current()) a->PlayVOICE(name);
}

void SkillStage::DamageEnemy(const BigInteger& val, Vector2 pos, bool cri, bool tap, int font, bool combo) {
  if (EnemyField* field = EnemyField::Current()) field->DamageEnemy(val, pos, cri, tap, font, combo);
}

void SkillStage::TakeKnife(int slot) { ScriptKnife::Throw(slot); }

void SkillStage::RedrawTap() {
  if (HeaderCounters* header = HeaderCounters::Current()) header->UpdateTap();
}

void SkillStage::After(float delay, std::function<void()> fn, bool ignore_time_scale) {
  // The delayed call is not tied to an object here, so the function must check for itself that
  // what it captured still exists.
  DOTween::DelayedCall(delay, std::move(fn), ignore_time_scale);
}
