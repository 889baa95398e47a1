// Paints the help page's small framed pictures under "Image/Help/": tapping, the combo gauge,
// coins, a boss and its bullets, the hero row, an ability, the gacha, a card and tensei.
#pragma once

class ContentWriter;

class HelpArt {
 public:
  static constexpr int W = 64, H = 48, SCALE = 4;  // saved at 256 x 192
  static void Generate(ContentWriter& out);
};
