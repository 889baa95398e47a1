/*
 * Keeps a picture as an ARGB8888 surface in memory and makes the renderer's copy of it on demand.
 * A texture given encoded bytes decodes them the first time its surface is wanted; Get then
 * uploads the whole picture once and afterwards just the area marked dirty. The renderer's copy is
 * valid for one renderer and one generation, and is made again when either changes.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace {
// Totals over all textures, failed decodes included; atomic so that decodes on several threads can
// add to them.
std::atomic<long> g_decoded{0};
std::atomic<long long> g_decode_ns{0};

// Takes over the surface: on conversion the one passed in is freed, so callers may use only the
// result, which is null if converting failed.
SDL_Surface* ToArgb(SDL_Surface* surface) {
  if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    surface = converted;
  }
  return surface;
}
}  // namespace

long Texture::decodeCount() { return g_decoded.load(); }
double Texture::decodeSeconds() { return static_cast<double>(g_decode_ns.load()) * 1e-9; }

Texture::Texture(SDL_Surface* surface) {
  surface_ = ToArgb(surface);
  if (surface_) {
    width_ = surface_->w;
    height_ = surface_->h;
  }
}

// The size is known before any pixel is decoded, so it can be asked for without paying for the
// decode.
Texture::Texture(std::string file, std::vector<unsigned char> encoded, int width, int height)
    : file_(std::move(file)), encoded_(std::move(encoded)), width_(width), height_(height) {}

SDL_Surface* Texture::surface() const {
  // failed_ keeps a broken picture from being tried and logged again on each call.
  if (!surface_ && !failed_ && !file_.empty()) Decode();
  return surface_;
}

bool Texture::Decode() const {
  ++g_decoded;
  const auto started = std::chrono::steady_clock::now();
  // Its destructor adds the elapsed time on each way out, failures included.
  struct Clock {
    std::chrono::steady_clock::time_point t0;
    ~Clock() { g_decode_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count(); }
  } clock{started};
  std::vector<unsigned char> bytes = std::move(encoded_);  // no longer needed, whatever comes of them
  encoded_ = {};
  // SDL reads straight from this memory without copying, so bytes must live until loading ends.
  // The 1 passed to IMG_Load_RW closes rw even when loading fails.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    failed_ = true;
    Log::Warning("cannot read picture " + file_ + ": " + IMG_GetError());
    return false;
  }
  s = ToArgb(s);
  if (!s) {
    failed_ = true;
    Log::Warning("cannot read picture " + file_ + ": " + SDL_GetError());
    return false;
  }
  // The sheet's rectangles were fitted to the size the header gave; other pixels would not match them.
  if (s->w != width_ || s->h != height_) {
    failed_ = true;
    Log::Warning("cannot read picture " + file_ + ": its pixels are " + std::to_string(s->w) + "x" +
                 std::to_string(s->h) + ", its header said " + std::to_string(width_) + "x" + std::to_string(height_));
    SDL_FreeSurface(s);
    return false;
  }
  surface_ = s;
  return true;
}

Texture::~Texture() {
  ReleaseGpu();
  if (surface_) SDL_FreeSurface(surface_);
}

// Destroying a renderer frees its textures, so a second destroy must be avoided. The pointer alone
// does not prove it is the same renderer, since a new one may get the same address; hence the
// generation.
void Texture::ReleaseGpu() {
  // A texture of a renderer that was already destroyed went with it.
  if (texture_ && owner_ == Renderer::sdlRenderer() && generation_ == Renderer::generation()) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  owner_ = nullptr;
}

// Grows a single bounding box, empty while x1 <= x0. Two 10 x 10 marks at x 0 and x 50 in the same
// rows upload 60 x 10.
void Texture::MarkDirty(int x, int y, int w, int h) {
  if (dirty_x1_ <= dirty_x0_) {
    dirty_x0_ = x, dirty_y0_ = y, dirty_x1_ = x + w, dirty_y1_ = y + h;
  } else {
    dirty_x0_ = std::min(dirty_x0_, x), dirty_y0_ = std::min(dirty_y0_, y);
    dirty_x1_ = std::max(dirty_x1_, x + w), dirty_y1_ = std::max(dirty_y1_, y + h);
  }
}

// The result stays owned by this object. Null means no renderer, no readable pixels or a failed
// creation.
SDL_Texture* Texture::Get(SDL_Renderer* renderer) {
  if (!renderer || !surface()) return nullptr;
  if (texture_ && (owner_ != renderer || generation_ != Renderer::generation())) {
    if (generation_ == Renderer::generation()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  if (!texture_) {
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!texture_) {
      Log::Error(std::string("cannot make a texture: ") + SDL_GetError());
      return nullptr;
    }
    SDL_UpdateTexture(texture_, nullptr, surface_->pixels, surface_->pitch);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    owner_ = renderer;
    generation_ = Renderer::generation();
    // The full upload already carried any marked changes.
    dirty_x1_ = dirty_x0_ = 0;
    return texture_;
  }
  if (dirty_x1_ > dirty_x0_) {
    SDL_Rect r{dirty_x0_, dirty_y0_, dirty_x1_ - dirty_x0_, dirty_y1_ - dirty_y0_};
    // First byte of the rectangle at 4 bytes a pixel: x 50, y 2 with a pitch of 4096 is 8192 +
    // 200.
    const auto* px = static_cast<const Uint8*>(surface_->pixels) + r.y * surface_->pitch + r.x * 4;
    SDL_UpdateTexture(texture_, &r, px, surface_->pitch);
    dirty_x1_ = dirty_x0_ = 0;
  }
  return texture_;
}
