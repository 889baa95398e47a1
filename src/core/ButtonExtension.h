// Button flourishes: enabling with dimmed labels, the press bounce and the level-up burst.
#pragma once

#include <functional>

#include "engine/tween/Tween.h"

class Button;

class ButtonExtension {
 public:
  // Whether the button reacts; every direct child with a picture or a label goes to alpha 1 (enabled)
  // or 0.5 (not), colour kept. The button's own picture is left alone.
  static void SetEnable(Button* button, bool enable);
  // Scale (1, 1), up to `scale` and back in 0.1 s each way, then (1, 1) again.
  static TweenPtr Push(Button* button, float scale);
  // The level-up burst: sparkles ("Energy15", 3 s) at the button, "se_levelup", a push to 1.1 and a
  // spread of the button's picture to 1.8 over 0.5 s.
  static void LevelUp(Button* button);
  // Calls `action` for a press of the button, or for every repeat while it is held when it carries a
  // long-press component; only while the button can be pressed (a hold stops as the button greys out).
  static void OnPress(Button* button, std::function<void()> action);
  // Whether a press on the button would be taken: it is shown and can be pressed.
  static bool Pressable(const Button* button);
};
