/*
 * Works in the viewport's local space: UpdateBounds brings the view and the content into it, and
 * CalculateOffset compares the two to find the shift that closes a gap at an end. Dragging and the
 * wheel propose a position, correct it by that offset and write it through
 * SetContentAnchoredPosition. LateUpdate moves the content when no drag holds it, measures the
 * speed while one does, and then reports changes. The bounds are a snapshot, so they must be
 * refreshed after the content moves and before an offset is taken from them.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace {
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far the content goes when pulled `over` pixels past its end: less and less the further it goes.
float RubberDelta(float over, float view_size) {
  // The result nears view_size but never reaches it. With a 200 pixel view, a pull of 100 gives (1
  // - 1 / 1.275) * 200, about 43. An empty view gives 0, which also avoids the division.
  if (view_size <= 0) return 0;
  const float sign = over < 0 ? -1.0f : 1.0f;
  return (1 - 1 / (std::fabs(over) * 0.55f / view_size + 1)) * view_size * sign;
}

// A critically damped spring towards `target` (velocity kept between frames).
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt) {
  // The floor keeps omega finite when the elasticity is zero.
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2 / smooth_time;
  const float x = omega * dt;
  const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}
}  // namespace

RectTransform* ScrollRect::viewport() const {
  RectTransform* v = viewport_.Get(gameObject());
  return v ? v : rectTransform();
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewport();
  RectTransform* c = content();
  if (!view) return;
  const Rect vr = view->rect();
  view_bounds_ = {{vr.x, vr.y}, {vr.x + vr.w, vr.y + vr.h}};
  if (!c) {
    // With no content the two bounds are equal, so no offset arises and nothing counts as hidden.
    content_bounds_ = view_bounds_;
    return;
  }
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  // Starts inside out, so the first corner sets both ends. Taking all four corners keeps the box
  // right for rotated or scaled content too.
  Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vector2 mx{-mn.x, -mn.y};
  for (const Vector3& w : corners) {
    const Vector3 l = view->InverseTransformPoint(w);
    mn = {std::min(mn.x, l.x), std::min(mn.y, l.y)};
    mx = {std::max(mx.x, l.x), std::max(mx.y, l.y)};
  }
  // Content smaller than the view counts as filling it, placed by its pivot (a short list stays on top).
  const Vector2 pivot = c->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    // A view 300 high with content 100 high leaves an excess of 200. With pivot y = 1 all of it
    // goes below the content, so its top edge remains the one that is held against the view.
    const float excess = At(view_bounds_.size(), axis) - (At(mx, axis) - At(mn, axis));
    if (excess > 0) {
      const float p = At(pivot, axis);
      At(mn, axis) -= excess * p;
      At(mx, axis) += excess * (1 - p);
    }
  }
  content_bounds_ = {mn, mx};
}

// Returns the shift that, added after moving the content by `delta`, makes it cover the view
// again; zero on an axis that is covered or switched off. Passing a delta tests a move before it
// is made. UpdateBounds pads small content to the view's size, so a gap can show at one end only.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{0, 0};
  if (movementType == MovementType::Unrestricted) return offset;
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !horizontal : !vertical) continue;
    const float mn = At(content_bounds_.min, axis) + At(delta, axis);
    const float mx = At(content_bounds_.max, axis) + At(delta, axis);
    const float min_offset = At(view_bounds_.min, axis) - mn;  // > 0: content's low end is inside the view
    const float max_offset = At(view_bounds_.max, axis) - mx;  // < 0: content's high end is outside
    if (axis == 0) {
      // A negative min_offset is a gap at the low end: with the view from 0 and the content from
      // 20 it is -20, which moves the content back left. The small tolerance keeps rounding from
      // starting a spring.
      if (min_offset < -0.001f) offset.x = min_offset;
      else if (max_offset > 0.001f) offset.x = max_offset;
    } else {
      if (max_offset > 0.001f) offset.y = max_offset;
      else if (min_offset < -0.001f) offset.y = min_offset;
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* c = content();
  if (!c) return;
  const Vector2 now = c->anchoredPosition();
  // An axis that is switched off keeps its present position, whatever the caller worked out for
  // it.
  if (!horizontal) p.x = now.x;
  if (!vertical) p.y = now.y;
  if (p != now) {
    c->SetAnchoredPosition(p);
    UpdateBounds();
  }
}

bool ScrollRect::LocalCursor(Vector2 screen, Vector2& out) const {
  RectTransform* view = viewport();
  if (!view) return false;
  const Vector3 l = view->InverseTransformPoint(Camera::ScreenToWorldPoint(Vector3(screen.x, screen.y, 0)));
  out = {l.x, l.y};
  return true;
}

// Drops the speed left from an earlier glide before a drag begins.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!isActiveAndEnabled() || !content()) return;
  UpdateBounds();
  // From where the finger went down: the content moves exactly as far as the finger, threshold included.
  if (!LocalCursor(data.pressPosition, pointer_start_)) return;
  content_start_ = content()->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || !isActiveAndEnabled() || !content()) return;
  Vector2 cursor;
  if (!LocalCursor(data.position, cursor)) return;
  UpdateBounds();
  // Measured from the start of the drag and not from the last frame, so corrections at the ends
  // don't add up and the content meets the finger again on the way back.
  Vector2 position = content_start_ + (cursor - pointer_start_);
  // The bounds describe the content where it is now, so the offset is asked for the step from
  // there to the new position.
  const Vector2 offset = CalculateOffset(position - content()->anchoredPosition());
  // This puts the content exactly at its end, which is all that Clamped needs. Elastic then gives
  // back a damped part of the pull: an offset of -100 in a 200 pixel view leaves the content about
  // 43 past the end.
  position += offset;
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view_bounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view_bounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

// The velocity stays as LateUpdate measured it, and becomes the glide.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& data) {
  if (!isActiveAndEnabled() || !content()) return;
  UpdateBounds();
  Vector2 delta = data.scrollDelta;
  delta.y = -delta.y;  // the wheel turned away from the user shows what is above
  // A view that scrolls one way only takes the stronger wheel direction, so a plain vertical wheel
  // also moves a horizontal list.
  if (vertical && !horizontal && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
  if (horizontal && !vertical && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
  Vector2 position = content()->anchoredPosition() + delta * scrollSensitivity;
  // Only Clamped is stopped here. Elastic content may pass its end, and LateUpdate springs it
  // back.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content()->anchoredPosition());
  // Lasts until the end of the next LateUpdate, where it makes the spring three times slower.
  scrolling_ = true;
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  scrolling_ = false;
  velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content();
  if (!c) return;
  UpdateBounds();
  const float dt = Time::unscaledDeltaTime;
  const Vector2 offset = CalculateOffset({0, 0});
  if (!dragging_ && dt > 0 && (offset != Vector2{0, 0} || velocity != Vector2{0, 0})) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      // Each axis is handled alone: one can spring back while the other still glides. The spring
      // aims at position plus offset, which is the end itself.
      if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
        float speed = At(velocity, axis);
        const float smooth = scrolling_ ? elasticity * 3 : elasticity;
        At(position, axis) = SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), speed, smooth, dt);
        if (std::fabs(speed) < 1) speed = 0;
        At(velocity, axis) = speed;
      } else if (inertia) {
        float& v = At(velocity, axis);
        // Raising the rate to dt makes the slowdown independent of the frame rate: at 0.135, a
        // speed of 1000 falls to 135 after one second, however many frames that took.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        At(position, axis) += v * dt;
      } else {
        At(velocity, axis) = 0;
      }
    }
    // The glide may have carried the content past an end, so the offset is taken again for the new
    // position.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0 && has_prev_) {
    // Needs prev_position_ from the previous frame, so it must run before the block below replaces
    // it. The blend evens out jerky movement: at 60 frames a second each frame contributes about a
    // sixth of its own speed.
    const Vector2 fresh = (c->anchoredPosition() - prev_position_) / dt;
    velocity = Vector2{Mathf::Lerp(velocity.x, fresh.x, std::min(1.0f, dt * 10)),
                       Mathf::Lerp(velocity.y, fresh.y, std::min(1.0f, dt * 10))};
  }
  if (!has_prev_ || view_bounds_ != prev_view_bounds_ || content_bounds_ != prev_content_bounds_ ||
      c->anchoredPosition() != prev_position_) {
    // The first pass only records the state; there is nothing yet to compare it with. The prev_
    // fields are stored before the handlers run, so a handler that moves the content causes
    // another report next frame.
    const bool first = !has_prev_;
    prev_view_bounds_ = view_bounds_;
    prev_content_bounds_ = content_bounds_;
    prev_position_ = c->anchoredPosition();
    has_prev_ = true;
    if (!first) onValueChanged.Invoke(normalizedPosition());
  }
  scrolling_ = false;
}

float ScrollRect::horizontalNormalizedPosition() {
  UpdateBounds();
  // The part of the content that doesn't fit in the view. Content 1000 wide in a view of 400 hides
  // 600; starting 150 left of the view, it stands at 0.25.
  const float hidden = content_bounds_.size().x - view_bounds_.size().x;
  // Nothing to scroll, so the division is avoided and the answer is one end or the other.
  if (hidden <= 0.001f) return view_bounds_.min.x > content_bounds_.min.x ? 1.0f : 0.0f;
  return (view_bounds_.min.x - content_bounds_.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() {
  UpdateBounds();
  const float hidden = content_bounds_.size().y - view_bounds_.size().y;
  if (hidden <= 0.001f) return view_bounds_.min.y > content_bounds_.min.y ? 1.0f : 0.0f;
  return (view_bounds_.min.y - content_bounds_.min.y) / hidden;
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalizedPositionAxis(p.x, 0);
  SetNormalizedPositionAxis(p.y, 1);
}

void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
  RectTransform* c = content();
  if (!c) return;
  UpdateBounds();
  const float hidden = At(content_bounds_.size(), axis) - At(view_bounds_.size(), axis);
  // The reverse of the getters: with 600 hidden, 0.25 puts the content's low end 150 below the
  // view's. The value is not clamped, and the horizontal and vertical switches are not consulted.
  const float wanted_min = At(view_bounds_.min, axis) - value * hidden;
  const float shift = wanted_min - At(content_bounds_.min, axis);
  if (std::fabs(shift) <= 0.01f) return;
  Vector2 pos = c->anchoredPosition();
  At(pos, axis) += shift;
  c->SetAnchoredPosition(pos);
  // Otherwise a running glide would carry the content away from the position just set.
  // onValueChanged is left to LateUpdate.
  At(velocity, axis) = 0;
  UpdateBounds();
}

// Copies settings and references only; the velocity, the drag state and the onValueChanged
// handlers are not carried over.
Component* ScrollRect::CloneTo(GameObject* target) const {
  auto* s = target->AddComponent<ScrollRect>();
  s->horizontal = horizontal;
  s->vertical = vertical;
  s->movementType = movementType;
  s->elasticity = elasticity;
  s->inertia = inertia;
  s->decelerationRate = decelerationRate;
  s->scrollSensitivity = scrollSensitivity;
  content_.CopyTo(gameObject(), s->content_);
  viewport_.CopyTo(gameObject(), s->viewport_);
  s->SetEnabled(enabled());
  return s;
}
