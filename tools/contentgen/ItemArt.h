// Paints the named item pictures: coin and dia icons, equipment icons, the share and video offer
// pictures, card backgrounds and rarity frames in the six colours, and the title logo.
#pragma once

class ContentWriter;

class ItemArt {
 public:
  static constexpr int SCALE = 4;
  static void Generate(ContentWriter& out);
};
