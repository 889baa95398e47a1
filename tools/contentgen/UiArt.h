// Paints the screens' own pictures under "Image/UI/" (panels, buttons, bars, plates, badges, tab
// and menu icons, magic circles, doors, wings) and the effect sprites under "Image/Effect/".
#pragma once

class ContentWriter;

class UiArt {
 public:
  static constexpr int SCALE = 4;
  static void GenerateUi(ContentWriter& out);
  static void GenerateEffects(ContentWriter& out);
};
