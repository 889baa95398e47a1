// A finger for the keyboard. The arrows move a ring across the screen (steadily while held, faster with
// Shift); Enter puts the finger down where the ring is, holds it while held (a long press, or a drag when
// the arrows move it meanwhile) and lifts it on release. Tab and Shift+Tab jump the ring to the next or
// previous button a finger could press now, in reading order. Moving the real mouse hides the ring.
// The finger goes in as the mouse's own pointer, before the widgets see this frame's pointers, so every
// screen reacts to it exactly as to a finger.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class GameObject;
class Transform;

class KeyCursor {
 public:
  static constexpr float SPEED = 700;  // logical pixels a second
  static constexpr float FAST = 3;     // times faster with Shift
  static constexpr float RADIUS = 56;  // the ring, in logical pixels
  static constexpr int SORTING_ORDER = 1000;  // over every other canvas

  ~KeyCursor();
  // Once a frame before the widgets see the pointers; `layer` holds the ring (drawn over everything there).
  void Feed(Transform* layer);
  bool shown() const { return shown_; }
  bool pressing() const { return pressing_; }
  Vector2 position() const { return pos_; }
  // The centres of the buttons a finger could press now, in reading order (top row first, left to right).
  static std::vector<Vector2> PressableButtons();

 private:
  void Show(Transform* layer);
  void Hide();
  void Jump(bool forward);
  void PlaceRing();

  bool shown_ = false;
  bool pressing_ = false;
  Vector2 pos_;
  Vector2 last_hover_;
  Vector2 injected_at_{-1, -1};
  bool hover_known_ = false;
  Ref<GameObject> ring_;
};
