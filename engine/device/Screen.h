// The screen the game draws on, in logical pixels (origin bottom-left), and its safe area: the part not
// covered by notches and rounded corners. A window has no such cover, so there the safe area is the
// whole screen; headless runs and tests can set both to stand in for a phone.
#pragma once

#include "engine/core/Math.h"

class Screen {
 public:
  // The logical screen (the camera's pixel size) unless SetSize gave another.
  static float width();
  static float height();
  // x, y, width, height in screen pixels; the full screen unless SetSafeArea gave another.
  static Rect safeArea();

  static void SetSize(float w, float h);
  static void SetSafeArea(Rect area);
  // Back to the camera's size and the full-screen safe area.
  static void Reset();
};
