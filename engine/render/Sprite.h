// A picture: a rectangle of a texture with a pivot, as loaded from the game's resources.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

  // Whether every texel of a rectangle of the texture (x1/y1 exclusive) is fully opaque. Worked out once
  // per rectangle and texture and remembered (the renderer asks each frame).
  bool RegionOpaque(int x0, int y0, int x1, int y1) const;

 private:
  struct OpaqueRegion {
    int x0, y0, x1, y1;
    bool opaque;
  };
  mutable std::weak_ptr<Texture> opaque_texture_;  // the texture the regions were read from
  mutable std::vector<OpaqueRegion> opaque_regions_;
};

using SpritePtr = std::shared_ptr<Sprite>;
