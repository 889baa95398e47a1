/*
 * Keeps a value within a range and shows it through the anchors of the fill and handle rectangles.
 * A pointer position becomes a fraction of the track in UpdateDrag, then a value in
 * SetNormalizedValue, and ends in Set, as the other setters do. Set clamps, stores, redraws and
 * notifies, in that order.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace {
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// A point in a rectangle's local space (pivot at the origin).
Vector2 LocalPoint(RectTransform* rt, Vector2 screen) {
  const Vector3 world = Camera::ScreenToWorldPoint(Vector3(screen.x, screen.y, 0));
  const Vector3 local = rt->InverseTransformPoint(world);
  return {local.x, local.y};
}

void SetAnchorsIfChanged(RectTransform* rt, Vector2 mn, Vector2 mx) {
  if (rt->anchorMin() != mn || rt->anchorMax() != mx) rt->SetAnchors(mn, mx);
}
}  // namespace

float Slider::ClampValue(float v) const {
  // The ends are sorted first because std::clamp needs them in order, and a slider may have its
  // minimum above its maximum.
  float r = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (whole_) r = std::round(r);
  return r;
}

void Slider::Set(float v, bool notify) {
  const float nv = ClampValue(v);
  const bool changed = nv != value_;
  value_ = nv;
  // Runs even when the value is the same, since a changed range moves the handle without changing
  // the value.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // An empty range has no fraction to give, and dividing by it would fail. Otherwise a value of 15
  // in 10..30 gives 0.25.
  if (std::fabs(max_ - min_) < 1e-12f) return 0;
  return Mathf::Clamp01((value_ - min_) / (max_ - min_));
}
void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(min_, max_, Mathf::Clamp01(t))); }

void Slider::SetMinValue(float v) {
  min_ = v;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
}

void Slider::SetFillRect(RectTransform* r) {
  fill_.Set(r);
  UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
  handle_.Set(r);
  UpdateVisuals();
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings the value and the rectangles into line without notifying.
  Set(value_, false);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  // Where the value sits along the widget, 0 at the start edge of its direction.
  const float at = reversed() ? 1 - t : t;
  if (RectTransform* f = fillRect()) {
    Vector2 mn{0, 0}, mx{1, 1};
    // Picks the one anchor edge that follows the value. At t = 0.25 the fill spans 0 to 0.25, or
    // 0.75 to 1 when reversed.
    float& moving = axis() == 0 ? (reversed() ? mn.x : mx.x) : (reversed() ? mn.y : mx.y);
    moving = at;  // the fill spans from the start edge to the value
    SetAnchorsIfChanged(f, mn, mx);
  }
  if (RectTransform* h = handleRect()) {
    Vector2 mn{0, 0}, mx{1, 1};
    // Both anchors meet at the value on the slider's axis, while the other axis stays stretched
    // across the parent.
    if (axis() == 0) mn.x = mx.x = at;
    else mn.y = mx.y = at;
    SetAnchorsIfChanged(h, mn, mx);
  }
}

void Slider::UpdateDrag(Vector2 screen) {
  RectTransform* area = nullptr;
  // Anchors are fractions of the parent, so the pointer is measured against the handle's parent,
  // then the fill's, and the widget's own rectangle as a last resort.
  if (RectTransform* h = handleRect(); h && h->parent()) area = h->parent()->AsRect();
  if (!area)
    if (RectTransform* f = fillRect(); f && f->parent()) area = f->parent()->AsRect();
  if (!area) area = rectTransform();
  if (!area) return;
  const Rect r = area->rect();
  const float size = axis() == 0 ? r.w : r.h;
  if (size <= 0) return;
  const Vector2 p = LocalPoint(area, screen) - offset_;
  // The rectangle's start need not be 0: with r.x = -100 and a width of 200, a point at -50 gives
  // 0.25.
  float t = (Axis(p, axis()) - (axis() == 0 ? r.x : r.y)) / size;
  t = Mathf::Clamp01(t);
  SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (!IsInteractable()) return;
  // Cleared first, because a press beside the handle goes through UpdateDrag, which subtracts it.
  offset_ = {0, 0};
  RectTransform* h = handleRect();
  Vector3 world = Camera::ScreenToWorldPoint(Vector3(data.position.x, data.position.y, 0));
  if (h && h->ContainsWorldPoint(world)) {
    const Vector2 local = LocalPoint(h, data.position);
    const Rect hr = h->rect();
    const Vector2 centre{hr.x + hr.w / 2, hr.y + hr.h / 2};
    // Remembers where the handle was gripped, so a press on it changes nothing and the drag
    // doesn't snap its centre to the finger.
    offset_ = local - centre;
  } else {
    UpdateDrag(data.position);
  }
}

void Slider::OnDrag(PointerEventData& data) {
  // Asked on each move, so a slider disabled in the middle of a drag stops following.
  if (!IsInteractable()) return;
  UpdateDrag(data.position);
}

// A slider takes the drag at once (no threshold): the thumb follows the finger from the first move.
void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

Component* Slider::CloneTo(GameObject* target) const {
  auto* s = target->AddComponent<Slider>();
  CopySelectableTo(s);
  s->direction = direction;
  // Written directly, because the setters would clamp the value against a range only partly
  // copied.
  s->min_ = min_;
  s->max_ = max_;
  s->whole_ = whole_;
  s->value_ = value_;
  fill_.CopyTo(gameObject(), s->fill_);
  handle_.CopyTo(gameObject(), s->handle_);
  return s;
}
