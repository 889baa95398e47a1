/*
 * Rasterises glyphs with SDL_ttf on first use and packs them into shared atlas pages. Face opens
 * and keeps one font per pixel size; its Measure fills in the advance, and Image also has Place
 * render the glyph, trim it and copy the ink into room found by Reserve. Faces, pages and counters
 * live in one shared state. Glyph entries point into its pages, so Clear drops both together and
 * raises the generation.
 */
#include "engine/render/GlyphCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace {
// One atlas texture filled left to right in rows; shelf_x and shelf_y mark where the next image
// goes and shelf_h is the tallest image in the current row, padding included.
struct Page {
  std::unique_ptr<Texture> texture;
  int shelf_x = 0, shelf_y = 0, shelf_h = 0;
};

struct State {
  // Held by pointer, so a FontFace handed out stays put when a larger size makes the vector grow.
  std::vector<std::unique_ptr<FontFace>> faces;  // by pixel size; empty slots not opened yet
  std::vector<std::unique_ptr<Page>> pages;
  std::size_t glyphs = 0;
  std::uint64_t generation = 1;
  bool ttf_ready = false;
  bool font_failed = false;
};
State& S() {
  static State s;
  return s;
}

constexpr int PAD = 1;

// Room for a w x h image; a full page starts the next one.
Page* Reserve(int w, int h, int& x, int& y) {
  auto& pages = S().pages;
  // The first pass tries the newest page and, if that is full, adds a fresh one for the second
  // pass. Earlier pages are not searched again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!pages.empty()) {
      Page& p = *pages.back();
      if (p.shelf_x + w + PAD > GlyphCache::PAGE_SIZE) {
        p.shelf_y += p.shelf_h + PAD;
        p.shelf_x = 0;
        p.shelf_h = 0;
      }
      if (p.shelf_y + h + PAD <= GlyphCache::PAGE_SIZE && w + PAD <= GlyphCache::PAGE_SIZE) {
        // On an empty page a 10 x 12 image lands at (1, 1) and leaves shelf_x at 11, so the next
        // starts at x = 12 with a one-pixel gap between them.
        x = p.shelf_x + PAD;
        y = p.shelf_y + PAD;
        p.shelf_x += w + PAD;
        p.shelf_h = std::max(p.shelf_h, h + PAD);
        return &p;
      }
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, GlyphCache::PAGE_SIZE, GlyphCache::PAGE_SIZE, 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0x00FFFFFF);  // white, fully transparent: filtering at glyph edges stays white
    auto page = std::make_unique<Page>();
    page->texture = std::make_unique<Texture>(s);
    pages.push_back(std::move(page));
  }
  return nullptr;
}
}  // namespace

bool GlyphCache::available() { return Face(16) != nullptr; }

int GlyphCache::RasterSize(float px) {
  int n = static_cast<int>(std::lround(px));
  if (n < 1) return 1;
  if (n <= 32) return n;
  // Larger text snaps to multiples of 4, 8 or 16 (the usual label sizes are exact).
  const int step = n <= 96 ? 4 : n <= 160 ? 8 : 16;
  // Rounds to the nearest step: 50 gives 52 / 4 * 4 = 52, and 98 gives 102 / 8 * 8 = 96.
  n = (n + step / 2) / step * step;
  return std::min(n, MAX_RASTER_SIZE);
}

FontFace* GlyphCache::Face(int pixel_size) {
  auto& s = S();
  pixel_size = std::clamp(pixel_size, 1, MAX_RASTER_SIZE);
  if (static_cast<std::size_t>(pixel_size) < s.faces.size() && s.faces[pixel_size]) return s.faces[pixel_size].get();
  // Checked after the lookup: a failure stops new sizes from being opened until Clear, while faces
  // already open still work.
  if (s.font_failed) return nullptr;
  if (!s.ttf_ready) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
      Log::Error(std::string("cannot start the font library: ") + TTF_GetError());
      s.font_failed = true;
      return nullptr;
    }
    s.ttf_ready = true;
  }
  const std::string file = Application::fontFile();
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixel_size);
  if (!font) {
    Log::Error("cannot open the font " + file + ": " + TTF_GetError());
    s.font_failed = true;
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  auto face = std::make_unique<FontFace>();
  face->font_ = font;
  face->size = pixel_size;
  face->ascent = static_cast<float>(TTF_FontAscent(font));
  // SDL_ttf reports the descent as a negative number; the field holds it positive.
  face->descent = static_cast<float>(-TTF_FontDescent(font));
  face->line_skip = static_cast<float>(TTF_FontLineSkip(font));
  if (s.faces.size() <= static_cast<std::size_t>(pixel_size)) s.faces.resize(pixel_size + 1);
  s.faces[pixel_size] = std::move(face);
  return s.faces[pixel_size].get();
}

// Finds or creates the entry for a code point: U+20AC is entry 0xAC of block 0x20. Blocks never
// move when the table grows, so Image can keep its reference across the call to Measure.
Glyph& FontFace::Slot(char32_t cp) {
  if (cp > 0x10FFFF) cp = 0xFFFD;
  const std::size_t hi = cp >> 8;
  if (hi >= table_.size()) table_.resize(hi + 1);
  auto& block = table_[hi];
  if (!block) block = std::make_unique<Glyph[]>(256);
  return block[cp & 0xFF];
}

const Glyph& FontFace::Measure(char32_t cp) {
  Glyph& g = Slot(cp);
  if (!g.measured) {
    g.measured = true;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = static_cast<float>(advance);
    else g.advance = static_cast<float>(size) * 0.5f;
  }
  return g;
}

const Glyph& FontFace::Image(char32_t cp) {
  Glyph& g = Slot(cp);
  if (!g.measured) Measure(cp);
  if (!g.rasterised) GlyphCache::Place(*this, g, cp);
  return g;
}

void GlyphCache::Place(FontFace& face, Glyph& g, char32_t cp) {
  // Set before anything can fail, so a glyph that cannot be drawn is not tried again; its page
  // stays null.
  g.rasterised = true;
  if (cp == ' ' || cp == '\t' || cp == 0x3000 || cp == '\n' || cp == '\r') return;
  SDL_Surface* img = TTF_RenderGlyph32_Blended(face.font_, cp, SDL_Color{255, 255, 255, 255});
  if (!img) return;
  SDL_Surface* argb = img->format->format == SDL_PIXELFORMAT_ARGB8888 ? img : SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb != img) SDL_FreeSurface(img);
  if (!argb) return;
  // Keep only the inked part.
  int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      if (row[x] >> 24) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  }
  if (x1 < 0) {
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return;
  }
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  int ax = 0, ay = 0;
  Page* page = Reserve(w, h, ax, ay);
  if (page) {
    SDL_Surface* dst = page->texture->surface();
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<Uint8*>(dst->pixels) + (ay + y) * dst->pitch + ax * 4,
                  static_cast<const Uint8*>(argb->pixels) + (y0 + y) * argb->pitch + x0 * 4, static_cast<std::size_t>(w) * 4);
    page->texture->MarkDirty(ax, ay, w, h);
    // The rendered picture has the pen at x = max(0, -minx) and the baseline at the font's ascent.
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(face.font_, cp, &minx, &maxx, &miny, &maxy, &advance);
    const int pen_x = minx < 0 ? -minx : 0;
    g.page = page->texture.get();
    g.ax = ax, g.ay = ay, g.w = w, g.h = h;
    // With minx = -2 the pen sits at column 2, so ink starting at column 0 gets left = -2.
    g.left = x0 - pen_x;
    // With ascent 30 and the first inked row at 8, the image's top is 22 pixels above the
    // baseline.
    g.top = static_cast<int>(face.ascent) - y0;
    ++S().glyphs;
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
}

std::size_t GlyphCache::glyphCount() { return S().glyphs; }
std::uint64_t GlyphCache::generation() { return S().generation; }
int GlyphCache::pageCount() { return static_cast<int>(S().pages.size()); }
int GlyphCache::faceCount() {
  int n = 0;
  for (auto& f : S().faces) n += f ? 1 : 0;
  return n;
}

void GlyphCache::Clear() {
  auto& s = S();
  // FontFace does not close its font itself, so this must come before the faces are dropped.
  for (auto& f : s.faces)
    if (f && f->font_) TTF_CloseFont(f->font_);
  s.faces.clear();
  s.pages.clear();
  s.glyphs = 0;
  ++s.generation;
  s.font_failed = false;
}
