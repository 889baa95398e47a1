// A transform for UI: a rectangle placed by anchors in its parent's rectangle, a pivot, a size delta and
// an anchored position, all in canvas pixels.
#pragma once

#include "engine/core/Transform.h"

class RectTransform : public Transform {
 public:
  using Transform::Transform;

  Vector2 anchorMin() const { return anchor_min_; }
  Vector2 anchorMax() const { return anchor_max_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return size_delta_; }
  Vector2 anchoredPosition() const { return anchored_position_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSize(float w, float h) { SetSizeDelta({w, h}); }  // for fixed (non-stretched) anchors

  // The rectangle in this transform's own space (pivot at the origin).
  Rect rect() const;
  Vector2 size() const { Rect r = rect(); return {r.w, r.h}; }
  // The four world-space corners: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector3 out[4]) const;
  // True if a world point lies inside the rectangle.
  bool ContainsWorldPoint(Vector3 world) const;

  Vector3 localPosition() const override;
  void SetLocalPosition(Vector3 p) override;
  RectTransform* AsRect() override { return this; }

 private:
  friend class Transform;
  Vector2 AnchorReference() const;  // where the anchors put the pivot before anchoredPosition
  void Changed();
  // The size changed (or the parent did): this rectangle and the rectangles inside it are worked out
  // again when next asked. `force` also reaches children that are already marked.
  void RectChanged(bool force = false);

  Vector2 anchor_min_{0.5f, 0.5f};
  Vector2 anchor_max_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 size_delta_{100, 100};
  Vector2 anchored_position_{0, 0};
  mutable Rect rect_;
  mutable bool rect_dirty_ = true;  // when set, so is every child rectangle's
};
