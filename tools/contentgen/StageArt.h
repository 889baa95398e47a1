// Paints the 25 stage backgrounds of "Image/Stage/": meadow, forest, beach, desert, town, cave and
// the rest, in portrait, with the middle kept calm where the enemy stands.
#pragma once
#include <string>

#include "Canvas.h"

class ContentWriter;

class StageArt {
 public:
  static constexpr int WIDTH = 180, HEIGHT = 320;  // art pixels
  static constexpr int SCALE = 3;                  // saved at 540 x 960
  static constexpr int STAGE_COUNT = 25;
  // Resource names in the game's stage order.
  static const char* const STAGE_NAMES[STAGE_COUNT];
  static const char* const STAGE_THEMES[STAGE_COUNT];

  // Background number index (0 .. STAGE_COUNT - 1) in art pixels; the same picture every call.
  static Canvas Draw(int index);
  static void Generate(ContentWriter& out);
};
