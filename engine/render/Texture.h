// Pixels of one picture or atlas page: an SDL_Surface kept in memory, plus the renderer's copy, made on
// the first draw for the renderer that draws it and refreshed when the pixels change.
#pragma once

#include <cstdint>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

class Texture {
 public:
  // Takes ownership of the surface (converted to 32-bit ARGB, the renderers' own format, if it is not already).
  explicit Texture(SDL_Surface* surface);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  SDL_Surface* surface() const { return surface_; }

  // The renderer's texture, made (or re-uploaded after MarkDirty) on demand; linear filtering.
  SDL_Texture* Get(SDL_Renderer* renderer);
  // Pixels in the given rectangle changed; the renderer's copy is refreshed on the next Get.
  void MarkDirty(int x, int y, int w, int h);
  // Forgets the renderer's copy (the renderer is going away).
  void ReleaseGpu();

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Renderer* owner_ = nullptr;
  std::uint64_t generation_ = 0;  // renderer generation the texture was made for
  int width_ = 0, height_ = 0;
  int dirty_x0_ = 0, dirty_y0_ = 0, dirty_x1_ = 0, dirty_y1_ = 0;  // empty when x1 <= x0
};
