/*
 * Places transforms and starts tweens on them. The from-to motions write the start value first and
 * then return a tween to the target, so the object already stands at its start while the delay
 * runs. The position setters put z at 0. Motions of two steps are built as sequences, and Bind
 * gives those the transform as id and the object's life as their limit.
 */
#include "core/TransformExtension.h"

#include "core/PlayerSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/DOShortcuts.h"

void TransformExtension::SetPos(Transform* t, float x, float y) { t->SetPosition({x, y, 0}); }

void TransformExtension::SetPosX(Transform* t, float x) { t->SetPosition({x, t->position().y, 0}); }

void TransformExtension::SetLocalPosX(Transform* t, float x) { t->SetLocalPosition({x, t->localPosition().y, 0}); }

void TransformExtension::SetLocalPosY(Transform* t, float y) { t->SetLocalPosition({t->localPosition().x, y, 0}); }

void TransformExtension::SetLocalPosXY(Transform* t, float x, float y) { t->SetLocalPosition({x, y, 0}); }

TweenPtr TransformExtension::DOLocalMoveFromX(Transform* t, float from, float time, float delay) {
  // Read before the jump, because this is where the slide has to end.
  const float back_to = t->localPosition().x;
  SetLocalPosX(t, from);
  return DOLocalMoveX(t, back_to, time)->SetDelay(delay);
}

TweenPtr TransformExtension::DOLocalMoveFromToX(Transform* t, float from, float to, float time, float delay) {
  SetLocalPosX(t, from);
  return DOLocalMoveX(t, to, time)->SetDelay(delay);
}

TweenPtr TransformExtension::DOLocalMoveFromToY(Transform* t, float from, float to, float time, float delay) {
  SetLocalPosY(t, from);
  return DOLocalMoveY(t, to, time)->SetDelay(delay);
}

TweenPtr TransformExtension::DOScaleFromTo(Transform* t, float from, float to, float time, float delay) {
  t->SetLocalScale({from, from, 0});
  return DOScale(t, to, time)->SetDelay(delay);
}

TweenPtr TransformExtension::DOScaleFromToX(Transform* t, float from, float to, float time, float delay) {
  t->SetLocalScale({from, t->localScale().y, 0});
  return DOScaleX(t, to, time)->SetDelay(delay);
}

TweenPtr TransformExtension::DoRotateLoop(Transform* t, float z, float time) {
  Vector3 e = t->localEulerAngles();
  e.z += z;
  t->SetLocalEulerAngles(e);
  // The far end is −z itself, not a turn relative to the start: an upright object given z = 10
  // starts at 10 and swings between 10 and −10.
  return DOLocalRotate(t, {e.x, e.y, -z}, time)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo);
}

namespace {
// A sequence answers to DOTween::Kill(transform) like the shortcuts do, and ends with the object.
TweenPtr Bind(const SequencePtr& seq, Transform* t) { return seq->SetId(t)->SetLink(t->gameObject()->token()); }
}  // namespace

TweenPtr TransformExtension::DoScaleUpDown(Transform* t, float scale) {
  t->SetLocalScale({0, 0, 0});
  // Calm motion: straight to full size, no swing past it.
  if (PlayerSettings::ReduceMotion()) return DOScale(t, 1.0f, 0.4f);
  SequencePtr seq = DOTween::Sequence();
  // Appended tweens run one after the other, 0.4 s in total, the same length as the calm version.
  seq->Append(DOScale(t, scale, 0.2f))->Append(DOScale(t, 1.0f, 0.2f));
  return Bind(seq, t);
}

TweenPtr TransformExtension::DoScaleUpDownNow(Transform* t, float scale) {
  // Taken before any tween runs, so the second leg returns to it: x = 0.8 with a factor of 1.5
  // goes to 1.2 and back to 0.8.
  const Vector3 s = t->localScale();
  SequencePtr seq = DOTween::Sequence();
  seq->Append(DOScale(t, Vector3{s.x * scale, s.y * scale, 0}, 0.2f))->Append(DOScale(t, Vector3{s.x, s.y, 0}, 0.2f));
  return Bind(seq, t);
}

TweenPtr TransformExtension::Jump(Transform* t, float power, float x, float y) {
  // Two yoyo loops are one trip out and back. The hop starts at 0.1 s, when the squash is at its
  // deepest, and lands at 0.5 s.
  DOScale(t, Vector3{x, y, 0}, 0.1f)->SetLoops(2, LoopType::Yoyo);
  return DOLocalMoveY(t, power, 0.2f)->SetRelative()->SetLoops(2, LoopType::Yoyo)->SetDelay(0.1f);
}
