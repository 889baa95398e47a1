// Chooses how a root canvas scales to the screen: on a screen taller than 9:16 the UI keeps its
// reference width (the extra height goes to the field), otherwise its reference height (the extra width
// shows more background on both sides). The world camera follows, so that a world unit stays 192 canvas
// pixels and the field's actors line up with the UI.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class CanvasScreenAutoFix : public Component {
 public:
  static constexpr float PORTRAIT = 0.5625f;  // 9:16
  static constexpr float CANVAS_PIXELS_PER_UNIT = 192;

  // 0 (match width) when w / h < 9:16, else 1 (match height).
  static float MatchFor(float w, float h);

  void Awake() override;
  void Update() override;

 private:
  void Fit();
  float fitted_w_ = -1, fitted_h_ = -1;
  Vector2 fitted_area_{-1, -1};
};
