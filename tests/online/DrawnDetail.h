// For render checks of dialogs: how much is drawn in a box of the headless frame.
#pragma once

#include <SDL.h>

#include <algorithm>

#include "engine/render/Renderer.h"

// Pixels in a box (screen pixels, y down) that differ from their row's first pixel: drawn detail.
inline int DrawnDetail(int x0, int y0, int x1, int y1) {
  SDL_Surface* s = Renderer::offscreenSurface();
  if (!s) return 0;
  const auto* px = static_cast<const Uint32*>(s->pixels);
  const int stride = s->pitch / 4;
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(s->h, y1); ++y)
    for (int x = std::max(0, x0) + 1; x < std::min(s->w, x1); ++x)
      if (px[y * stride + x] != px[y * stride + std::max(0, x0)]) ++n;
  return n;
}
