// A small RGBA pixel buffer with the drawing moves of pixel art: filled shapes tested at pixel
// centres, shaded blobs lit from the upper left, one-pixel ink outlines, and whole-number upscaling.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Color.h"

class Canvas {
 public:
  Canvas() = default;
  Canvas(int w, int h, Color fill = Color());

  int Width() const { return w_; }
  int Height() const { return h_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  Color Get(int x, int y) const { return Inside(x, y) ? px_[size_t(y) * w_ + x] : Color(); }
  void Set(int x, int y, Color c) {
    if (Inside(x, y)) px_[size_t(y) * w_ + x] = c;
  }
  // Paints c over the pixel with its alpha.
  void Blend(int x, int y, Color c);
  // Paints only where the pixel is already opaque (keeps shading inside a shape).
  void SetIfOpaque(int x, int y, Color c) {
    if (Get(x, y).a > 0) Set(x, y, c);
  }
  const std::vector<Color>& Pixels() const { return px_; }

  // Limits Blend (and every shape) to a rectangle until ResetClip.
  void SetClip(int x, int y, int w, int h) { clip_x_ = x, clip_y_ = y, clip_w_ = w, clip_h_ = h; }
  void ResetClip() { clip_x_ = clip_y_ = 0, clip_w_ = clip_h_ = 1 << 30; }

  void Clear(Color c = Color());
  void FillRect(int x, int y, int w, int h, Color c);
  void FillEllipse(float cx, float cy, float rx, float ry, Color c);
  void FillCircle(float cx, float cy, float r, Color c) { FillEllipse(cx, cy, r, r, c); }
  // An ellipse in four shades: light spot towards the upper left, shadow towards the lower right.
  void ShadedEllipse(float cx, float cy, float rx, float ry, const Ramp& ramp, float light = 0.0f);
  void Ring(float cx, float cy, float r_outer, float r_inner, Color c);
  void FillPolygon(const std::vector<std::pair<float, float>>& pts, Color c);
  void FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2, Color c) {
    FillPolygon({{x0, y0}, {x1, y1}, {x2, y2}}, c);
  }
  void Line(float x0, float y0, float x1, float y1, Color c);
  void ThickLine(float x0, float y0, float x1, float y1, float width, Color c);
  void VerticalGradient(int y0, int y1, Color top, Color bottom, int bands);
  // Adds a one-pixel ring of c around every opaque pixel (8 neighbours when diagonal is set).
  void Outline(Color c, bool diagonal = false);
  // Darkens the lower-right rim of opaque areas by replacing it with shade.
  void RimShade(Color shade);
  void Blit(const Canvas& src, int x, int y, bool flip_x = false);
  // Moves every pixel by (dx, dy); what leaves the canvas is lost.
  void Shift(int dx, int dy);
  Canvas Scaled(int factor) const;
  // Bounding box of opaque pixels: x, y, w, h (all 0 when empty).
  void OpaqueBounds(int& x, int& y, int& w, int& h) const;

  // Writes an RGBA PNG, upscaled by factor with nearest neighbour. Returns false on failure.
  bool SavePng(const std::string& path, int factor) const;

 private:
  int w_ = 0, h_ = 0;
  std::vector<Color> px_;
  int clip_x_ = 0, clip_y_ = 0, clip_w_ = 1 << 30, clip_h_ = 1 << 30;
};
