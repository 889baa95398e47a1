// An 8-bit RGBA colour and the four-step shade ramps every picture is painted with.
#pragma once
#include <algorithm>
#include <cstdint>

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr Color() = default;
  constexpr Color(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;

  // Hex literal 0xRRGGBB, always opaque.
  static constexpr Color Hex(uint32_t rgb) {
    return Color(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
  }
  constexpr Color WithAlpha(uint8_t alpha) const { return Color(r, g, b, alpha); }
  // Straight blend between two colours, t in 0..1.
  static Color Mix(Color x, Color y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto m = [t](uint8_t p, uint8_t q) { return uint8_t(p + (q - p) * t + 0.5f); };
    return Color(m(x.r, y.r), m(x.g, y.g), m(x.b, y.b), m(x.a, y.a));
  }
};

// Four shades of one hue, darkest first: 0 shadow, 1 base-dark, 2 base, 3 light.
struct Ramp {
  Color c[4];
  constexpr Color operator[](int i) const { return c[std::clamp(i, 0, 3)]; }
};
