/*
 * Keeps a picture's pixels in memory and copies them to the renderer when Get first needs them.
 * Changed areas gather in one dirty rectangle, which the next Get uploads and empties. The copy is
 * reused while both the renderer pointer and the renderer generation match; otherwise Get builds a
 * new one.
 */
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

// A failed conversion leaves surface_ null and the size 0 by 0; Get then returns null.
Texture::Texture(SDL_Surface* surface) {
  if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    surface = converted;
  }
  surface_ = surface;
  if (surface_) {
    width_ = surface_->w;
    height_ = surface_->h;
  }
}

Texture::~Texture() {
  ReleaseGpu();
  if (surface_) SDL_FreeSurface(surface_);
}

void Texture::ReleaseGpu() {
  // A texture of a renderer that was already destroyed went with it.
  if (texture_ && owner_ == Renderer::sdlRenderer() && generation_ == Renderer::generation()) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  owner_ = nullptr;
}

// Grows one bounding box: (0,0,4,4) then (10,2,4,4) gives x 0 to 14 and y 0 to 6.
void Texture::MarkDirty(int x, int y, int w, int h) {
  if (dirty_x1_ <= dirty_x0_) {
    dirty_x0_ = x, dirty_y0_ = y, dirty_x1_ = x + w, dirty_y1_ = y + h;
  } else {
    dirty_x0_ = std::min(dirty_x0_, x), dirty_y0_ = std::min(dirty_y0_, y);
    dirty_x1_ = std::max(dirty_x1_, x + w), dirty_y1_ = std::max(dirty_y1_, y + h);
  }
}

SDL_Texture* Texture::Get(SDL_Renderer* renderer) {
  if (!surface_ || !renderer) return nullptr;
  if (texture_ && (owner_ != renderer || generation_ != Renderer::generation())) {
    // After a generation change the old texture is already gone with its renderer, so it is just
    // forgotten.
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
    // The full upload above covers pending marks.
    dirty_x1_ = dirty_x0_ = 0;
    return texture_;
  }
  if (dirty_x1_ > dirty_x0_) {
    SDL_Rect r{dirty_x0_, dirty_y0_, dirty_x1_ - dirty_x0_, dirty_y1_ - dirty_y0_};
    // With pitch 256, x 10 and y 2 start at byte 2 * 256 + 10 * 4 = 552.
    const auto* px = static_cast<const Uint8*>(surface_->pixels) + r.y * surface_->pitch + r.x * 4;
    SDL_UpdateTexture(texture_, &r, px, surface_->pitch);
    dirty_x1_ = dirty_x0_ = 0;
  }
  return texture_;
}
