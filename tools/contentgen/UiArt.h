// Paints the screens' own pictures under "Image/UI/" (panels, buttons, bars, plates, badges, tab
// and menu icons, magic circles, doors, wings) and the effect sprites under "Image/Effect/".
#pragma once
#include "Canvas.h"
#include "Color.h"

class ContentWriter;

class UiArt {
 public:
  static constexpr int SCALE = 4;
  static void GenerateUi(ContentWriter& out);
  static void GenerateEffects(ContentWriter& out);
  // Rounded box with an ink rim, a light top edge and a darker bottom edge: panels, buttons, plates,
  // and every framed picture of the other generators.
  static Canvas Box(int w, int h, const Ramp& r, int radius, bool inner_line = false);
};
