// A picture: a rectangle of a texture with a pivot, as loaded from the game's resources.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"

struct SDL_Surface;
class Texture;  // pixels in memory plus the renderer's copy, made on first draw (engine/render/Texture.h)

class Sprite {
 public:
  std::string name;
  std::shared_ptr<Texture> texture;
  int x = 0, y = 0, w = 0, h = 0;  // pixel rectangle in the texture, top-left origin
  Vector2 pivot{0.5f, 0.5f};       // 0..1 of the rectangle, y up (0.5, 0 = bottom centre)
  float pixelsPerUnit = 100.0f;    // world size = pixels / pixelsPerUnit
  // Nine-slice borders in pixels (left, bottom, right, top) for sliced UI images; 0 = none.
  float border_l = 0, border_b = 0, border_r = 0, border_t = 0;

  Vector2 worldSize() const { return {w / pixelsPerUnit, h / pixelsPerUnit}; }
};

using SpritePtr = std::shared_ptr<Sprite>;
