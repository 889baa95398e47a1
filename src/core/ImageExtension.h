// Alpha and fade shortcuts of UI pictures, and the "spread": a copy of the picture that grows and fades
// away over it (the level-up flourish, combo pops).
#pragma once

#include "engine/tween/Tween.h"

class Image;
class GameObject;

class ImageExtension {
 public:
  // Alpha only; red, green and blue kept.
  static void SetAlpha(Image* image, float alpha);
  // Alpha = from at once, then fades to `to` over `time` seconds.
  static TweenPtr DoFadeFromTo(Image* image, float from, float to, float time);
  // A copy named "Spread" over the picture (same place, size and rotation) grows to `scale` and fades
  // out over `time` seconds, then goes; the copy lets touches through. Returns the copy.
  static GameObject* Spread(Image* image, float scale, float time);
  // The same for a picture whose pivot is its bottom edge: the copy ("SpreadXY") is centred half the
  // picture's height above the pivot so it grows from the middle; its rotation is not copied.
  static GameObject* SpreadPivot0(Image* image, float scale, float time);
};
