// A root of UI drawing. Canvases draw after the world's sprites, in sortingOrder, each in hierarchy
// order; pointer raycasts test them front to back. The object's RectTransform is sized to the screen
// in canvas pixels (1080 wide or 1920 tall by the screen-fitting rule) and scaled into world units.
#pragma once

#include "engine/core/Component.h"

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  // Reference resolution and matching rule of the screen fitting: 0 = match width, 1 = match height.
  float referenceWidth = 1080, referenceHeight = 1920;
  float matchWidthOrHeight = 1;
  // A nested canvas only overrides the draw order; the root one fits the screen.
  bool isRootCanvas() const;
};
