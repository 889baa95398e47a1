/*
 * Launches pooled knives, each run by one coroutine from its appearance to its return to the pool.
 * Throw fetches the object and SetData starts the routine, which places the knife, aims it at a
 * random point, waits, sends it off and deals the damage while it is still moving. The damage
 * comes from a timed step in the routine and not from a collision, so the waits and the length of
 * the move have to be kept in step.
 */
#include "play/ScriptKnife.h"
#include "play/EnemyField.h"

#include <cmath>
#include <functional>

#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/GameRandom.h"
#include "core/ImageExtension.h"
#include "core/PlayerSettings.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/TransformExtension.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/tween/DOShortcuts.h"
#include "play/PlayManager.h"
#include "play/RangeManager.h"
#include "rules/SkillManager.h"
#include "save/DataManager.h"

void ScriptKnife::Throw(int slot) {
  GameObject* obj = PoolExtensions::GetInstance(PoolItem::Knife);
  if (!obj) return;  // the pool said why
  if (auto* knife = obj->GetComponent<ScriptKnife>()) {
    knife->SetData(slot);
  } else {
    Log::Error("the Knife template has no ScriptKnife; the knife is put back");
    PoolItem::FreeInstance(obj);
  }
}

Vector2 ScriptKnife::StartPoint(int pos, float max_x) {
  // With a base of 0.5 and a height of 1.5 the bands are 0.5 to 2 for slot 0, -2.5 to -1 for slot
  // 1, 2 to 3.5 for slot 2 and -1 to 0.5 for slot 3, so together they cover -2.5 to 3.5 without a
  // gap. The outer two stay further from the right edge: a max_x of 2.5 lets them reach 2.
  switch (pos) {
    case 0:
      return {GameRandom::Range(1.0f, max_x), POS_BASE + GameRandom::Range(0.0f, POS_RANGE)};
    case 1:
      return {GameRandom::Range(1.0f, 0.8f * max_x), POS_BASE + GameRandom::Range(-2 * POS_RANGE, -POS_RANGE)};
    case 2:
      return {GameRandom::Range(1.0f, 0.8f * max_x), POS_BASE + GameRandom::Range(POS_RANGE, 2 * POS_RANGE)};
    case 3:
      return {GameRandom::Range(1.0f, max_x), POS_BASE + GameRandom::Range(-POS_RANGE, 0.0f)};
    default:
      return {0, 0};
  }
}

float ScriptKnife::GetAngle(Vector2 p, Vector2 q) {
  // The angle is 0 when q lies straight above p and 90 when q lies straight to the left, which
  // suits a picture drawn pointing up.
  return static_cast<float>(std::atan2(p.y - q.y, p.x - q.x)) * 57.29578f + 90;
}

void ScriptKnife::Awake() {
  for (Transform* ch : transform()->children()) {
    GameObject* g = ch->gameObject();
    if (g->name == "Blade") image_knife = g->GetComponent<Image>();
    if (g->name == "Trail") trail = g;
  }
  if (!image_knife) image_knife = GetComponent<Image>();
}

Component* ScriptKnife::CloneTo(GameObject* target) const { return target->AddComponent<ScriptKnife>(); }

void ScriptKnife::SetData(int pos) {
  // A reused knife may still have its trail on from the last flight; it stays off until the knife
  // is sent off.
  if (trail) trail->SetActive(false);
  StartCoroutine(KnifeRoutine(pos));
}

Routine ScriptKnife::KnifeRoutine(int pos) {
  Transform* me = transform();
  if (PlayManager* pm = PlayManager::Current()) {
    me->SetParent(pm->GetFWCanvas(), false);
    me->SetAsLastSibling();  // drawn over everything else in front
  }
  RangeManager* rm = RangeManager::Current();
  const float max_x = rm ? rm->GetScreenMaxX() : RangeManager::SCREEN_LIMIT_X;
  const Vector2 start = StartPoint(pos, max_x);
  // Placed after the change of parent, so the new parent cannot shift the world position.
  me->SetPosition({start.x, start.y, 0});
  TransformExtension::DOScaleFromToX(me, 0, 1, 0.2f, 0);

  // A point on the enemy.
  const Vector2 target{GameRandom::Range(-1.0f, 1.0f) - 1.5f, GameRandom::Range(-0.5f, 1.5f)};
  me->SetEulerZ(GetAngle(start, target));
  if (image_knife) ImageExtension::Spread(image_knife.get(), 2, 0.5f);
  const float spin = CommonManager::GetRandom(1, 2) ? 360.0f : -360.0f;
  // A full relative turn ends on the angle it began with, so skipping it for reduced motion leaves
  // the aim unchanged. It takes 0.3 s and is over before the move starts at 0.5 s.
  if (!PlayerSettings::ReduceMotion()) DORotate(me, {0, 0, spin}, 0.3f)->SetRelative();
  AudioManager::Se("se_knife_pre");
  co_await Wait(0.5f);

  if (trail) trail->SetActive(true);
  const Vector2 end = target - start * 3;
  DOMove(me, {end.x, end.y, 0}, 0.8f);
  co_await Wait(0.2f);

  AudioManager::Se("se_knife");
  // The strike point is calculated, not read from the moving knife: start (2, 1) and target (-1,
  // 1) give (-1, 0).
  const Vector2 hit = (target - start) / 3;
  if (DataManager* dm = DataManager::Current(); dm && dm->GetEffectAttack() == 1)
    PoolExtensions::GetInstance(PoolItem::_2D_DarkHit_01, {hit.x, hit.y, 0}, 2.0f);
  // The attack is read at the moment of the strike, so a change since the throw counts.
  // Multiplying before the division keeps the precision: 1000 at 250 percent gives 2500.
  if (SkillManager* sm = SkillManager::Current()) {
    // The tap attack times skill 2's value in percent.
    const BigInteger damage = sm->GetAtk(SkillManager::SKILL_TAP) * sm->GetAtk(SkillManager::SKILL_KESTI) / 100;
    if (EnemyField* field = EnemyField::Current()) field->DamageEnemy(damage, hit, true, true, 120, false);
  }
  // Together with the 0.2 s before the strike this makes up the 0.8 s of the move, so the knife is
  // freed as it arrives.
  co_await Wait(0.6f);
  PoolItem::FreeInstance(gameObject());
}
