/*
 * Runs a pooled bullet that bursts into coins when an object tagged "Tap" enters it. SetColor
 * picks the look and restarts the guard time, Update counts that down, and OnTriggerEnter2D
 * ignores contact until it has run out. A catch returns the object to the pool, and OnDisable
 * stops the tweens on its transform.
 */
#include "play/ScriptBullet.h"

#include "core/AudioManager.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Templates.h"
#include "play/ScriptCoin.h"
#include "save/DataManager.h"

void ScriptBullet::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptBullet> links("ScriptBullet", {{"color", &ScriptBullet::color}});
  links.Bind(*this, p);
  // A wrong number of looks is only logged; the loops over them go by the real size.
  if (color.size() != COLOR_MAX)
    Log::Error("ScriptBullet on " + gameObject()->name + ": " + std::to_string(color.size()) + " looks, wants " +
               std::to_string(COLOR_MAX));
}

Component* ScriptBullet::CloneTo(GameObject* target) const {
  auto* c = target->AddComponent<ScriptBullet>();
  c->color.resize(color.size());
  for (std::size_t i = 0; i < color.size(); ++i) color[i].CopyTo(gameObject(), c->color[i]);
  c->SetEnabled(enabled());
  return c;
}

void ScriptBullet::SetColor(int val) {
  color_index = val;
  // An index that matches no look hides them all.
  for (std::size_t i = 0; i < color.size(); ++i)
    if (Transform* look = color[i].Get(gameObject())) look->gameObject()->SetActive(static_cast<int>(i) == val);
  time = CATCH_TIME;
}

void ScriptBullet::Update() { time -= Time::deltaTime; }

void ScriptBullet::OnDisable() {
  // Back in the pool: whatever still moved it stops (its routines end with it on their own).
  DOTween::Kill(transform());
}

void ScriptBullet::OnTriggerEnter2D(Collider2D* other) {
  if (time > 0 || !other || !other->gameObject() || other->gameObject()->tag != "Tap") return;
  const Vector3 at = transform()->position();
  PoolExtensions::GetInstance(PoolItem::effect_shield, at, 2.0f);
  if (DataManager* dm = DataManager::Current()) {
    // Read once, so each coin carries this same full amount; when Take yields no coin, that one is
    // skipped.
    const BigInteger gold = dm->GetGetGold();
    for (int i = 0; i < CATCH_COINS; ++i)
      if (ScriptCoin* coin = ScriptCoin::Take()) {
        coin->SetValueAndPosition(gold, {at.x, at.y});
        coin->Muteki();
      }
  }
  if (AudioManager* audio = AudioManager::Current()) audio->PlaySE("se_levelup");
  PoolItem::FreeInstance(gameObject());
}
