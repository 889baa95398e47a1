// One finger on the screen as the game reads it: a stable id while it is down, where it is, and what it
// did this frame.
#pragma once

#include "engine/core/Math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;           // 0 for the first finger down (and for the mouse); reused once lifted
  Vector2 position;           // screen point in logical pixels, origin bottom-left, y up
  Vector2 deltaPosition;      // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};
