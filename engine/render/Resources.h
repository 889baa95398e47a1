// Loads pictures by resource path from the content folder, once, and keeps them.
//   "Image/icon_Coin"           a single picture (Image/icon_Coin.png)
//   "Image/kiridot"              a sheet: Image/kiridot.png + Image/kiridot.json naming its pictures
//   "Image/Enemy/"               a folder: every picture in it, sorted by file name
//   "Image/kirisd_16#kirisd_16_0" one named picture of a sheet
#pragma once

#include <string>
#include <vector>

#include "engine/render/Sprite.h"

class Resources {
 public:
  // One picture; a sheet path gives its first picture. Missing: nullptr and a warning.
  static SpritePtr LoadSprite(const std::string& path);
  // The picture called `name` in a sheet. Missing: nullptr and a warning.
  static SpritePtr LoadSprite(const std::string& sheet_path, const std::string& name);
  // Every picture of a sheet, or of a folder (path ending in '/'), in order. Missing: empty.
  static std::vector<SpritePtr> LoadAllSprites(const std::string& path);
  // True if a picture, sheet or folder exists at the path.
  static bool Exists(const std::string& path);
  // Forgets every loaded picture (tests that swap the content folder).
  static void Clear();
};
