// Keeps a UI rectangle inside the device's safe area (clear of notches and rounded corners): its anchors
// follow the safe area's share of the screen, checked every frame. On a screen's canvas it makes the
// canvas cover the safe part, so that everything on it stays clear.
#pragma once

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class RectTransform;
class Canvas;

class SafeArea : public Component {
 public:
  RectTransform* rectTransform_ = nullptr;

  static Rect GetSafeArea();
  // The anchors (min, max) of `area` on a screen of w x h pixels.
  static std::pair<Vector2, Vector2> AnchorsFor(Rect area, float w, float h);

  void Awake() override;
  void Update() override;

 private:
  void Apply();
  Canvas* canvas_ = nullptr;
  Rect applied_{-1, -1, -1, -1};
  float applied_w_ = -1, applied_h_ = -1;
};
