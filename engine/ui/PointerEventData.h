// What a pointer handler is told: where the pointer is and was pressed, how far it moved this frame,
// and which objects took the press and the drag.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class GameObject;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // screen point now
  Vector2 delta;          // movement since the previous frame
  Vector2 pressPosition;  // screen point where the pointer went down
  Vector2 scrollDelta;    // mouse wheel (scroll events only)
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;  // a handler may drop it (a slider follows the finger at once)
  bool used = false;  // a handler may mark the event as taken

  Ref<GameObject> pointerEnter;        // the object under the pointer (the raycast hit)
  Ref<GameObject> pointerPress;        // the object that took the press
  Ref<GameObject> pointerClick;        // the object that will get the click
  Ref<GameObject> pointerDrag;         // the object that takes the drag
  Ref<GameObject> pointerCurrentRaycast;  // the hit widget itself (may be a child of pointerPress)
  Ref<GameObject> pointerPressRaycast;    // the widget hit when the pointer went down
};
