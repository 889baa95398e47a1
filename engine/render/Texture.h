// Pixels of one picture or atlas page: an SDL_Surface kept in memory, plus the renderer's copy, made on
// the first draw for the renderer that draws it and refreshed when the pixels change.
//
// A picture file's texture knows its size from the file's header and reads its pixels only when they are
// first needed (the first draw, or whoever asks for the surface): the many pictures a start-up merely
// holds or measures cost no decoding. A file whose pixels cannot be read says so once, then draws nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

class Texture {
 public:
  // Takes ownership of the surface (converted to 32-bit ARGB, the renderers' own format, if it is not already).
  explicit Texture(SDL_Surface* surface);
  // A picture file's encoded bytes and its size (from the file's header), decoded when the pixels are
  // first needed; `file` names it in messages.
  Texture(std::string file, std::vector<unsigned char> encoded, int width, int height);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels, read from the file first if they were not yet; nullptr if they cannot be read.
  SDL_Surface* surface() const;
  // True once the pixels are in memory (always for a texture made from a surface).
  bool decoded() const { return surface_ != nullptr; }
  const std::string& file() const { return file_; }

  // The renderer's texture, made (or re-uploaded after MarkDirty) on demand; linear filtering.
  SDL_Texture* Get(SDL_Renderer* renderer);
  // Pixels in the given rectangle changed; the renderer's copy is refreshed on the next Get.
  void MarkDirty(int x, int y, int w, int h);
  // Forgets the renderer's copy (the renderer is going away).
  void ReleaseGpu();

  // Picture files decoded (or tried) so far in this process: each file's texture counts once. Pictures
  // are decoded on the main thread only.
  static long decodeCount();
  // Seconds spent decoding them (wall time).
  static double decodeSeconds();

 private:
  bool Decode() const;

  std::string file_;                       // empty for a texture made from a surface
  mutable std::vector<unsigned char> encoded_;  // the file's bytes until they are decoded
  mutable SDL_Surface* surface_ = nullptr;  // read on first use for a file's texture
  mutable bool failed_ = false;             // the file's pixels could not be read (said once)
  SDL_Texture* texture_ = nullptr;
  SDL_Renderer* owner_ = nullptr;
  std::uint64_t generation_ = 0;  // renderer generation the texture was made for
  int width_ = 0, height_ = 0;
  int dirty_x0_ = 0, dirty_y0_ = 0, dirty_x1_ = 0, dirty_y1_ = 0;  // empty when x1 <= x0
};
