// A scroll view: dragging moves its content inside the viewport, which clips it; released, the content
// glides on and slows down, and springs back when pulled past its ends (elastic) or stops at them
// (clamped). normalizedPosition reads and sets where it stands: (0, 0) bottom-left, y = 1 the top.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/WidgetRef.h"

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;         // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity left after one second of gliding
  float scrollSensitivity = 60.0f;  // canvas pixels per wheel step
  Vector2 velocity;                 // canvas pixels per second
  UIEvent<Vector2> onValueChanged;

  RectTransform* content() const { return content_.Get(gameObject()); }
  // The clipping rectangle; its own rectangle when none is set.
  RectTransform* viewport() const;
  void SetContent(RectTransform* r) { content_.Set(r); }
  void SetViewport(RectTransform* r) { viewport_.Set(r); }

  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition();
  float verticalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }
  void StopMovement() { velocity = {0, 0}; }
  bool dragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;
  void OnDisable() override;
  void LateUpdate() override;
  Component* CloneTo(GameObject* target) const override;

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 p);
  void SetNormalizedPositionAxis(float value, int axis);
  bool LocalCursor(Vector2 screen, Vector2& out) const;

  WidgetRef<RectTransform> content_, viewport_;
  Bounds view_bounds_, content_bounds_, prev_view_bounds_, prev_content_bounds_;
  Vector2 prev_position_;
  bool has_prev_ = false;
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 pointer_start_;
  Vector2 content_start_;
};
