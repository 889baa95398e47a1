// Paints the chibi characters: the 110 roster pictures of the sheet "Image/kiridot" and the
// sixteen story and skill pictures of "Image/kirisd_16" (skill heroines, chests, offer hosts).
#pragma once
#include <string>
#include <vector>

#include "Canvas.h"
#include "ChibiLook.h"

class ContentWriter;

class CharacterArt {
 public:
  static constexpr int SIZE = 32;   // art pixels per character
  static constexpr int SCALE = 4;   // saved at 128 x 128
  static constexpr int ROSTER = 110;

  // The looks of the roster, all different, from a fixed seed.
  static std::vector<ChibiLook> RosterLooks();
  static Canvas Draw(const ChibiLook& look);
  static void Generate(ContentWriter& out, const std::vector<std::string>& names);

 private:
  static Canvas Chest(bool dia);
};
