/*
 * Builds tweens whose getter and setter read and write one property of a transform, UI rectangle,
 * graphic or canvas group. The lambdas hold the raw pointer, so the link that Bind sets is what
 * keeps a tween from outliving its target. A null target skips Bind and gets an already killed
 * tween from Nothing. Starting a shortcut does not stop an earlier one on the same property, so a
 * caller that wants to replace a motion kills the old tween first.
 */
#include "engine/tween/DOShortcuts.h"

#include "engine/core/GameObject.h"
#include "engine/render/Graphic.h"
#include "engine/ui/CanvasGroup.h"

namespace {
// Ties a tween to its component: killed with the object, found by the component as id.
template <class T>
TweenPtr Bind(TweenPtr tw, T* target) {
  // A null tween passes straight through, so the calls below can rely on tw.
  if (!tw) return tw;
  tw->SetId(target);
  // Chosen at compile time: a type with its own token() is linked to that, any other type to its
  // game object's token. In the second case a component without a game object still gets its id,
  // but no link.
  if constexpr (requires { target->token(); }) {
    tw->SetLink(target->token());  // a component can go before its object
  } else if (GameObject* go = target->gameObject()) {
    tw->SetLink(go->token());
  }
  return tw;
}

// A null target gets a tween that does nothing, so callers can chain safely.
TweenPtr Nothing() {
  // Built through DOTween::To like a real tween, so the result is a non-null object that takes
  // further settings. It is killed before it is returned, and its setter is empty, so no value is
  // written anywhere. It carries no id, since Bind is not involved.
  float dummy = 0;
  auto tw = DOTween::To([dummy] { return dummy; }, [](float) {}, 0.0f, 0.0f);
  tw->Kill();
  return tw;
}

// Replaces one axis and keeps the others: (1, 2, 3) with x = 5 becomes (5, 2, 3). The single-axis
// shortcuts apply it to the value read at that very step, not to one saved at the start, so an x
// tween and a y tween can run together on one transform without undoing each other.
Vector3 WithX(Vector3 v, float x) { return {x, v.y, v.z}; }
Vector3 WithY(Vector3 v, float y) { return {v.x, y, v.z}; }
}  // namespace

TweenPtr DOMove(Transform* t, Vector3 end, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, duration), t);
}
TweenPtr DOMoveX(Transform* t, float end, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->position().x; }, [t](float x) { t->SetPosition(WithX(t->position(), x)); },
                          end, duration),
              t);
}
TweenPtr DOMoveY(Transform* t, float end, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->position().y; }, [t](float y) { t->SetPosition(WithY(t->position(), y)); },
                          end, duration),
              t);
}
// The local variants work relative to the parent, so the object still follows a parent that moves
// during the tween; the world variants above keep writing a world position instead.
TweenPtr DOLocalMove(Transform* t, Vector3 end, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end,
                          duration),
              t);
}
TweenPtr DOLocalMoveX(Transform* t, float end, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->localPosition().x; },
                          [t](float x) { t->SetLocalPosition(WithX(t->localPosition(), x)); }, end, duration),
              t);
}
TweenPtr DOLocalMoveY(Transform* t, float end, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->localPosition().y; },
                          [t](float y) { t->SetLocalPosition(WithY(t->localPosition(), y)); }, end, duration),
              t);
}
TweenPtr DOScale(Transform* t, Vector3 end, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, duration),
              t);
}
// The null check is left to the vector overload. The z scale is driven to the same end as x and y.
TweenPtr DOScale(Transform* t, float end, float duration) { return DOScale(t, Vector3{end, end, end}, duration); }
TweenPtr DOScaleX(Transform* t, float end, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->localScale().x; },
                          [t](float x) { t->SetLocalScale(WithX(t->localScale(), x)); }, end, duration),
              t);
}
TweenPtr DOScaleY(Transform* t, float end, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->localScale().y; },
                          [t](float y) { t->SetLocalScale(WithY(t->localScale(), y)); }, end, duration),
              t);
}
// Takes just the z angle from end_euler: (0, 0, 90) and (45, 30, 90) give the same tween.
// DOLocalRotate below is the one that drives all three angles.
TweenPtr DORotate(Transform* t, Vector3 end_euler, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->eulerZ(); }, [t](float z) { t->SetEulerZ(z); }, end_euler.z, duration), t);
}
TweenPtr DOLocalRotate(Transform* t, Vector3 end_euler, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->localEulerAngles(); }, [t](Vector3 e) { t->SetLocalEulerAngles(e); },
                          end_euler, duration),
              t);
}
// The whole position belongs to the jump, which writes x, y and z together; a DOMoveX on the same
// transform would compete with it for x.
TweenPtr DOJump(Transform* t, Vector3 end, float jump_power, int num_jumps, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::Jump([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, jump_power,
                            num_jumps, duration),
              t);
}
TweenPtr DOLocalJump(Transform* t, Vector3 end, float jump_power, int num_jumps, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::Jump([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end,
                            jump_power, num_jumps, duration),
              t);
}
// The list is taken by value and moved on, so the caller's own vector is untouched unless it was
// moved in. The path's resolution stays at the default of DOTween::Path, 10.
TweenPtr DOPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type) {
  if (!t) return Nothing();
  return Bind(DOTween::Path([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); },
                            std::move(waypoints), duration, type),
              t);
}
TweenPtr DOLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type) {
  if (!t) return Nothing();
  return Bind(DOTween::Path([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); },
                            std::move(waypoints), duration, type),
              t);
}
// Works on the local scale, so it competes with a DOScale running on the same transform.
TweenPtr DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  if (!t) return Nothing();
  return Bind(DOTween::Punch([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, punch,
                             duration, vibrato, elasticity),
              t);
}
// Shakes the local position, despite the plain name, so a moving parent still carries the object
// along. Randomness, snapping and fade-out are not offered here and keep the defaults of
// DOTween::Shake: 90, off and on.
TweenPtr DOShakePosition(Transform* t, float duration, Vector3 strength, int vibrato) {
  if (!t) return Nothing();
  return Bind(DOTween::Shake([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); },
                             duration, strength, vibrato),
              t);
}

TweenPtr DOSizeDelta(RectTransform* t, Vector2 end, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->sizeDelta(); }, [t](Vector2 v) { t->SetSizeDelta(v); }, end, duration), t);
}
TweenPtr DOAnchorPos(RectTransform* t, Vector2 end, float duration) {
  if (!t) return Nothing();
  return Bind(
      DOTween::To([t] { return t->anchoredPosition(); }, [t](Vector2 v) { t->SetAnchoredPosition(v); }, end, duration),
      t);
}
// The setter reads the current y at each step, so this can run beside DOAnchorPosY but not beside
// DOAnchorPos, which writes both axes.
TweenPtr DOAnchorPosX(RectTransform* t, float end, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->anchoredPosition().x; },
                          [t](float x) { t->SetAnchoredPosition({x, t->anchoredPosition().y}); }, end, duration),
              t);
}
TweenPtr DOAnchorPosY(RectTransform* t, float end, float duration) {
  if (!t) return Nothing();
  return Bind(DOTween::To([t] { return t->anchoredPosition().y; },
                          [t](float y) { t->SetAnchoredPosition({t->anchoredPosition().x, y}); }, end, duration),
              t);
}

// Writes all four channels, alpha included. Run together with DOFade on the same graphic, the two
// both set alpha and the one that steps last in a frame wins.
TweenPtr DOColor(Graphic* g, Color end, float duration) {
  if (!g) return Nothing();
  return Bind(DOTween::To([g] { return g->color; }, [g](Color c) { g->color = c; }, end, duration), g);
}
// Touches alpha alone, so a tint set by other code during the fade is kept.
TweenPtr DOFade(Graphic* g, float end_alpha, float duration) {
  if (!g) return Nothing();
  return Bind(DOTween::To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, end_alpha, duration), g);
}
TweenPtr DOFade(CanvasGroup* g, float end_alpha, float duration) {
  if (!g) return Nothing();
  return Bind(DOTween::To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, end_alpha, duration), g);
}
