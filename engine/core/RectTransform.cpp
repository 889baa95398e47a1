/*
 * Works out a UI rectangle from anchors, pivot, size delta and the parent's rectangle, and feeds
 * the placement to the base class through the virtual localPosition. Two caches take part: rect_
 * for the size, and the base class's world map. Setters that can alter the rectangle mark rect_
 * first, then Changed marks the world maps and moves the layout counters.
 */
#include "engine/core/RectTransform.h"

#include <cmath>

void RectTransform::Changed() {
  MarkDirty();
  TouchLayout();
}

// The pivot picks a point between the two anchors. With parent r.x = -100 and r.w = 200, anchors 0
// and 1 and pivot 0.25, x is -50. Without a rectangle as parent it is the origin.
Vector2 RectTransform::AnchorReference() const {
  RectTransform* pr = parent_ ? parent_->AsRect() : nullptr;
  if (!pr) return {0, 0};
  const Rect r = pr->rect();
  const Vector2 amin{r.x + r.w * anchor_min_.x, r.y + r.h * anchor_min_.y};
  const Vector2 amax{r.x + r.w * anchor_max_.x, r.y + r.h * anchor_max_.y};
  return {amin.x + (amax.x - amin.x) * pivot_.x, amin.y + (amax.y - amin.y) * pivot_.y};
}

void RectTransform::RectChanged(bool force) {
  // Stopping early is right because rect() clears the parent's mark before the child's.
  if (rect_dirty_ && !force) return;
  rect_dirty_ = true;
  for (Transform* c : children_)
    if (RectTransform* r = c->AsRect()) r->RectChanged(force);
}

Rect RectTransform::rect() const {
  if (!rect_dirty_) return rect_;
  Vector2 size = size_delta_;
  // Anchors that differ stretch the size: parent width 200, anchors 0 and 1 and a delta of -20
  // give 180. Equal anchors leave the delta alone.
  if (RectTransform* pr = parent_ ? parent_->AsRect() : nullptr) {
    const Rect r = pr->rect();
    size.x += r.w * (anchor_max_.x - anchor_min_.x);
    size.y += r.h * (anchor_max_.y - anchor_min_.y);
  }
  rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  rect_dirty_ = false;
  return rect_;
}

Vector3 RectTransform::localPosition() const {
  const Vector2 ref = AnchorReference();
  return {ref.x + anchored_position_.x, ref.y + anchored_position_.y, local_position_.z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  const Vector2 ref = AnchorReference();
  anchored_position_ = {p.x - ref.x, p.y - ref.y};
  local_position_.z = p.z;
  Changed();
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchor_max_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchor_min_, v); }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  if (min != anchor_min_ || max != anchor_max_) RectChanged();
  anchor_min_ = min;
  anchor_max_ = max;
  Changed();
}
void RectTransform::SetPivot(Vector2 v) {
  if (v != pivot_) RectChanged();
  pivot_ = v;
  Changed();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  if (v != size_delta_) RectChanged();
  size_delta_ = v;
  Changed();
}
void RectTransform::SetAnchoredPosition(Vector2 v) { anchored_position_ = v; Changed(); }

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  const Rect r = rect();
  const Affine2D& m = localToWorld();
  out[0] = m.Apply({r.x, r.y, 0});
  out[1] = m.Apply({r.x, r.y + r.h, 0});
  out[2] = m.Apply({r.x + r.w, r.y + r.h, 0});
  out[3] = m.Apply({r.x + r.w, r.y, 0});
}

bool RectTransform::ContainsWorldPoint(Vector3 world) const {
  // A rectangle scaled to nothing covers no point (its inverse map would send every point inside).
  const Affine2D& m = localToWorld();
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
  const Vector3 local = InverseTransformPoint(world);
  return rect().Contains({local.x, local.y});
}
