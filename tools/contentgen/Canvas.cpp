/*
 * Holds a grid of colours and paints into it pixel by pixel. Filled shapes and lines work out
 * which pixels they cover and pass each one to Blend, which drops what falls off the canvas or
 * outside the clip rectangle and mixes the rest by alpha. Outline, RimShade and Shift build a
 * second buffer and swap it in, so their own output never feeds back into the scan. SavePng
 * enlarges the finished grid as it writes it out.
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

Canvas::Canvas(int w, int h, Color fill) : w_(w), h_(h), px_(size_t(w) * h, fill) {}

void Canvas::Blend(int x, int y, Color c) {
  if (!Inside(x, y) || c.a == 0) return;
  if (x < clip_x_ || y < clip_y_ || x >= clip_x_ + clip_w_ || y >= clip_y_ + clip_h_) return;
  Color& d = px_[size_t(y) * w_ + x];
  // An opaque source, or an empty pixel below, needs no mixing. Replacing the whole pixel also
  // keeps the colour hidden in a fully transparent pixel from leaking into a soft edge.
  if (c.a == 255 || d.a == 0) {
    d = c;
    return;
  }
  float sa = c.a / 255.0f, da = d.a / 255.0f;
  // Colours are stored without alpha multiplied in, so the weighted sum is divided by the combined
  // alpha. That is above zero here because c.a is not 0. Value 200 at alpha 128 over an opaque 100
  // gives 150.
  float oa = sa + da * (1 - sa);
  auto ch = [&](uint8_t s, uint8_t t) { return uint8_t(std::lround((s * sa + t * da * (1 - sa)) / oa)); };
  d = Color(ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), uint8_t(std::lround(oa * 255)));
}

void Canvas::Clear(Color c) { std::fill(px_.begin(), px_.end(), c); }

void Canvas::FillRect(int x, int y, int w, int h, Color c) {
  for (int j = std::max(0, y); j < std::min(h_, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(w_, x + w); ++i) Blend(i, j, c);
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, Color c) {
  if (rx <= 0 || ry <= 0) return;
  int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
  int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      if (dx * dx + dy * dy <= 1.0f) Blend(x, y, c);
    }
}

void Canvas::ShadedEllipse(float cx, float cy, float rx, float ry, const Ramp& ramp, float light) {
  if (rx <= 0 || ry <= 0) return;
  int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
  int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      float d = dx * dx + dy * dy;
      if (d > 1.0f) continue;
      // Distance from a light spot up-left, and how far towards the lower-right rim.
      float lx = dx + 0.45f, ly = dy + 0.5f;
      float spot = lx * lx + ly * ly;
      float rim = (dx * 0.6f + dy * 0.8f) + d * 0.5f;
      // Ramp entries run from 0, the darkest, to 3, the lightest. Later tests override earlier
      // ones, so the light spot wins. Raising light widens the spot and also pulls both shadow
      // bands inwards; at the centre, with light 0, shade 2 remains.
      int shade = 2;
      if (rim > 0.95f - light * 0.3f) shade = 1;
      if (rim > 1.25f - light * 0.3f && d > 0.55f) shade = 0;
      if (spot < 0.16f + light * 0.2f) shade = 3;
      Blend(x, y, ramp[shade]);
    }
}

void Canvas::Ring(float cx, float cy, float ro, float ri, Color c) {
  int x0 = int(std::floor(cx - ro)), x1 = int(std::ceil(cx + ro));
  int y0 = int(std::floor(cy - ro)), y1 = int(std::ceil(cy + ro));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float d = std::sqrt(dx * dx + dy * dy);
      if (d <= ro && d >= ri) Blend(x, y, c);
    }
}

void Canvas::FillPolygon(const std::vector<std::pair<float, float>>& pts, Color c) {
  if (pts.size() < 3) return;
  float miny = pts[0].second, maxy = miny;
  for (auto& p : pts) miny = std::min(miny, p.second), maxy = std::max(maxy, p.second);
  for (int y = int(std::floor(miny)); y <= int(std::ceil(maxy)); ++y) {
    float sy = y + 0.5f;
    std::vector<float> xs;
    for (size_t i = 0; i < pts.size(); ++i) {
      auto [ax, ay] = pts[i];
      auto [bx, by] = pts[(i + 1) % pts.size()];
      // Each edge includes one end and leaves out the other, so a corner lying exactly on the scan
      // line is not counted twice and crossings stay in pairs. Level edges never match, which also
      // rules out a division by zero.
      if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) xs.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
    }
    std::sort(xs.begin(), xs.end());
    // Fills between pairs of crossings, so overlapping parts of a polygon cancel out. Crossings at
    // 9 and 23 paint columns 9 to 22, the pixels whose centres lie between them.
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      for (int x = int(std::ceil(xs[k] - 0.5f)); x <= int(std::floor(xs[k + 1] - 0.5f)); ++x) Blend(x, y, c);
  }
}

void Canvas::Line(float x0, float y0, float x1, float y1, Color c) {
  int ax = int(std::floor(x0)), ay = int(std::floor(y0)), bx = int(std::floor(x1)), by = int(std::floor(y1));
  int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
  int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1, err = dx + dy;
  // Integer Bresenham stepping: both end pixels are painted, and the loop stops on exact equality,
  // which works because the end points were floored to whole pixels first.
  for (;;) {
    Blend(ax, ay, c);
    if (ax == bx && ay == by) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, ax += sx;
    if (e2 <= dx) err += dx, ay += sy;
  }
}

void Canvas::ThickLine(float x0, float y0, float x1, float y1, float width, Color c) {
  float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction to build a normal from, so it becomes a dot of the same
  // width.
  if (len < 1e-4f) {
    FillCircle(x0, y0, width / 2, c);
    return;
  }
  float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  FillPolygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

void Canvas::VerticalGradient(int y0, int y1, Color top, Color bottom, int bands) {
  // Banded with a checker dither at each band edge: reads as pixel art, not as a smooth blur.
  bands = std::max(1, bands);
  for (int y = std::max(0, y0); y < std::min(h_, y1); ++y) {
    // Measured from the unclamped y0, so a gradient that starts above the canvas enters it at the
    // right band. With rows 0 to 39 and 4 bands, row 9 gives fb 0.9: band 0, with every other
    // pixel taken from band 1. Set is used, so the clip rectangle has no effect.
    float t = float(y - y0) / std::max(1, y1 - y0);
    float fb = t * bands;
    int band = std::min(bands - 1, int(fb));
    float frac = fb - band;
    for (int x = 0; x < w_; ++x) {
      int b = band;
      if (frac > 0.8f && band + 1 < bands && ((x + y) & 1)) b = band + 1;
      Set(x, y, Color::Mix(top, bottom, bands == 1 ? 0.0f : float(b) / (bands - 1)));
    }
  }
}

void Canvas::Outline(Color c, bool diagonal) {
  // Neighbours are read from the untouched buffer. Writing in place would let fresh ink count as
  // shape and spread across the canvas.
  std::vector<Color> out = px_;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      if (Get(x, y).a > 40) continue;
      bool near = Get(x - 1, y).a > 40 || Get(x + 1, y).a > 40 || Get(x, y - 1).a > 40 || Get(x, y + 1).a > 40;
      if (diagonal && !near)
        near = Get(x - 1, y - 1).a > 40 || Get(x + 1, y - 1).a > 40 || Get(x - 1, y + 1).a > 40 ||
               Get(x + 1, y + 1).a > 40;
      if (near) out[size_t(y) * w_ + x] = c;
    }
  px_.swap(out);
}

void Canvas::RimShade(Color shade) {
  std::vector<Color> out = px_;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (Get(x, y).a > 40 && (Get(x + 1, y).a <= 40 || Get(x, y + 1).a <= 40)) out[size_t(y) * w_ + x] = shade;
  px_.swap(out);
}

void Canvas::Blit(const Canvas& src, int x, int y, bool flip_x) {
  // Goes through Blend, so see-through source pixels leave the target alone and the target's clip
  // applies.
  for (int j = 0; j < src.h_; ++j)
    for (int i = 0; i < src.w_; ++i) Blend(x + i, y + j, src.Get(flip_x ? src.w_ - 1 - i : i, j));
}

void Canvas::Shift(int dx, int dy) {
  std::vector<Color> out(px_.size());
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (Inside(x - dx, y - dy)) out[size_t(y) * w_ + x] = Get(x - dx, y - dy);
  px_.swap(out);
}

Canvas Canvas::Scaled(int f) const {
  Canvas s(w_ * f, h_ * f);
  for (int y = 0; y < s.h_; ++y)
    for (int x = 0; x < s.w_; ++x) s.px_[size_t(y) * s.w_ + x] = px_[size_t(y / f) * w_ + x / f];
  return s;
}

void Canvas::OpaqueBounds(int& bx, int& by, int& bw, int& bh) const {
  // The bounds start inside out, so the first visible pixel sets all four, and x1 still at -1
  // means none was found. Even the faintest alpha counts here.
  int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (px_[size_t(y) * w_ + x].a > 0) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  if (x1 < 0) {
    bx = by = bw = bh = 0;
    return;
  }
  bx = x0, by = y0, bw = x1 - x0 + 1, bh = y1 - y0 + 1;
}

bool Canvas::SavePng(const std::string& path, int factor) const {
  factor = std::max(1, factor);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_ * factor, h_ * factor, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by pitch because a surface may pad them beyond four bytes per pixel. The
    // RGBA32 format keeps the bytes in r, g, b, a order on either endianness.
    auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      const Color& c = px_[size_t(y / factor) * w_ + x / factor];
      row[x * 4 + 0] = c.r, row[x * 4 + 1] = c.g, row[x * 4 + 2] = c.b, row[x * 4 + 3] = c.a;
    }
  }
  SDL_UnlockSurface(s);
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}
