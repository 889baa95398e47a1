// The font and every glyph drawn so far: one SDL_ttf font per pixel size, glyph metrics, and glyph
// images rasterised once (white, tinted when drawn) into shared 1024 x 1024 atlas pages. Changing
// numbers only look up glyphs that are already there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Texture;
typedef struct _TTF_Font TTF_Font;

struct Glyph {
  float advance = 0;       // pen advance in pixels of its size
  bool measured = false;   // advance known
  bool rasterised = false; // image placed (or known to be empty)
  Texture* page = nullptr; // nullptr: nothing to draw (a space)
  int ax = 0, ay = 0, w = 0, h = 0;  // rectangle in the atlas page
  int left = 0, top = 0;   // image's top-left from the pen on the baseline: x right, y up
};

class FontFace {
 public:
  int size = 0;        // pixel size
  float ascent = 0;    // pixels above the baseline
  float descent = 0;   // pixels below the baseline (positive)
  float line_skip = 0; // baseline to baseline

  // Metrics only (no rasterising).
  const Glyph& Measure(char32_t cp);
  // Metrics and image, rasterised on first use.
  const Glyph& Image(char32_t cp);

 private:
  friend class GlyphCache;
  Glyph& Slot(char32_t cp);
  TTF_Font* font_ = nullptr;
  std::vector<std::unique_ptr<Glyph[]>> table_;  // by code point >> 8, 256 glyphs each
};

class GlyphCache {
 public:
  static constexpr int PAGE_SIZE = 1024;
  static constexpr int MAX_RASTER_SIZE = 256;  // bigger text scales this size up

  // The face of a pixel size (clamped to 1..MAX_RASTER_SIZE); nullptr when the font cannot be opened.
  static FontFace* Face(int pixel_size);
  // The pixel size to rasterise for text that appears `screen_px` tall: exact for small sizes, in
  // steps above, so that a growing number does not make a new face every frame.
  static int RasterSize(float screen_px);
  static bool available();

  static std::size_t glyphCount();  // glyph images made so far
  // Counts Clear calls: glyph pictures looked up before the last one are gone.
  static std::uint64_t generation();
  static int pageCount();
  static int faceCount();
  // Drops every face and page (tests; the renderer going away).
  static void Clear();

 private:
  friend class FontFace;
  static void Place(FontFace& face, Glyph& g, char32_t cp);
};
