/*
 * Shared motions for pooled pieces, all driven by tweens. A piece is placed on the field layer,
 * may turn or wait there, and is moved to the front layer when it flies to its counter, where its
 * arrival returns it to the pool. Turns and delayed calls carry the piece's transform as their id,
 * which is how StopMotions finds them.
 */
#include "play/CurrencyFlight.h"

#include <algorithm>
#include <cmath>

#include "core/GameRandom.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "engine/core/GameObject.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "play/PlayManager.h"

namespace {
Transform* FrontLayer() {
  PlayManager* pm = PlayManager::Current();
  return pm ? pm->GetFWCanvas() : nullptr;
}
// Where pieces lie: over the enemy, under the open panel's rows.
Transform* FieldLayer() {
  PlayManager* pm = PlayManager::Current();
  Transform* drop = pm ? pm->GetDropCanvas() : nullptr;
  // With no drop layer the front layer serves instead; without a play screen both are null and
  // callers keep the present parent.
  return drop ? drop : FrontLayer();
}
}  // namespace

void CurrencyFlight::PutOnField(Transform* t, Vector3 world) {
  if (!t) return;
  if (Transform* layer = FieldLayer()) t->SetParent(layer, false);
  // The world position is set after the parent, since reparenting without keeping it would move
  // the piece.
  t->SetPosition(world);
}

Text* CurrencyFlight::PlusText(Vector3 world, float life) {
  GameObject* obj = PoolExtensions::GetInstance(PoolItem::TextBlack, {0, 0, 0}, life);
  Text* label = obj ? obj->GetComponent<Text>() : nullptr;
  if (!label) return nullptr;
  if (Transform* layer = FrontLayer()) obj->transform()->SetParent(layer, false);
  obj->transform()->SetAsLastSibling();
  obj->transform()->SetPosition(world);
  return label;
}

TweenPtr CurrencyFlight::FlyTo(GameObject* piece, Vector3 target, float rise, float time) {
  if (!piece) return nullptr;
  Transform* t = piece->transform();
  // On its way to the counter it flies over everything, panels included.
  if (Transform* layer = FrontLayer()) t->SetParent(layer, true);
  const Vector3 from = t->position();
  // The swing goes away from the middle: a piece at x = 0.5 passes through x between 1.5 and 2.5,
  // one at -0.5 through -2.5 to -1.5. Zero counts as right.
  const float kx = from.x >= 0 ? GameRandom::Range(1.0f, 2.0f) : GameRandom::Range(-2.0f, -1.0f);
  const float ky = GameRandom::Range(-0.5f, rise);
  std::vector<Vector3> path = {{from.x + kx, from.y + ky, 0}, target};
  return DOPath(t, std::move(path), time, PathType::CatmullRom)
      ->SetEase(Ease::InOutCubic)
      ->OnComplete([piece] { PoolItem::FreeInstance(piece); });
}

TweenPtr CurrencyFlight::HalfTurn(Transform* t) {
  if (!t) return nullptr;
  // The engine draws in 2D: the turn about y shows as the face's width following |cos| of the angle.
  return DOTween::To([t] { return t->localEulerAngles().y; },
                     [t](float y) {
                       Vector3 e = t->localEulerAngles();
                       e.y = y;
                       t->SetLocalEulerAngles(e);
                       Vector3 s = t->localScale();
                       // Width is taken from the height, not from the width written last time, so
                       // it can't shrink step by step. At height 1 it is 1 at 0 degrees, 0.5 at
                       // 60, 0.05 at 90 and 1 again at 180.
                       s.x = std::abs(s.y) * std::max(0.05f, std::abs(std::cos(y * Mathf::PI / 180.0f)));
                       t->SetLocalScale(s);
                     },
                     180.0f, TURN_TIME)
      ->SetRelative()
      ->SetId(t)
      ->SetLink(t->gameObject()->token());
}

TweenPtr CurrencyFlight::Later(Transform* t, float seconds, std::function<void()> action) {
  if (!t) return nullptr;
  // The id lets StopMotions cancel the call, and the link ends it with the object.
  return DOTween::DelayedCall(seconds, std::move(action), false)->SetId(t)->SetLink(t->gameObject()->token());
}

void CurrencyFlight::StopMotions(Transform* t) {
  if (t) DOTween::Kill(t);
}
