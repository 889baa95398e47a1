// Paints the named item pictures: coin and dia icons, equipment icons, the share and video offer
// pictures, card backgrounds and rarity frames in the six colours, and the title logo.
#pragma once
#include "Canvas.h"
#include "Color.h"

class ContentWriter;

class ItemArt {
 public:
  static constexpr int SCALE = 4;
  static void Generate(ContentWriter& out);
  // 16 x 16 art pixels each; other pictures (adverts, help pages) stamp them too.
  static Canvas Coin();
  static Canvas Gem();
  static Canvas CardBack(const Ramp& r);
};
