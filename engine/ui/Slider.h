// A value between minValue and maxValue set by pressing or dragging along the widget: the fill rectangle
// grows with it and the handle follows it. Whole-number sliders snap (volume 0 to 10).
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  UIEvent<float> onValueChanged;
  Direction direction = Direction::LeftToRight;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);

  RectTransform* fillRect() const { return fill_.Get(gameObject()); }
  RectTransform* handleRect() const { return handle_.Get(gameObject()); }
  void SetFillRect(RectTransform* r);
  void SetHandleRect(RectTransform* r);

  void OnEnable() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  Component* CloneTo(GameObject* target) const override;

 private:
  float ClampValue(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(Vector2 screen);
  int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  WidgetRef<RectTransform> fill_, handle_;
  Vector2 offset_;  // where on the handle it was grabbed, so grabbing it off-centre does not jump
};
