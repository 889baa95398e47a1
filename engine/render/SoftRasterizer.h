// Draws the frame's triangles into a 32-bit surface on the CPU, for headless runs: textured or solid,
// tinted, alpha-blended or additive, clipped to a rectangle. The frame is recorded first and then
// rasterised by several threads at once, each owning a band of rows, so every pixel still sees its
// triangles in the order they were drawn. (SDL's own software renderer needs 60-250 ms for a busy
// frame at 1080 x 1920; this needs a few.) Threads: one per core up to 16, or HK_RENDER_THREADS.
// Pictures are sampled at the nearest texel.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct SDL_Surface;
struct SDL_Vertex;

class SoftRasterizer {
 public:
  struct Clip {
    int x0, y0, x1, y1;  // pixels, x1/y1 exclusive
  };

  SoftRasterizer();
  ~SoftRasterizer();
  SoftRasterizer(const SoftRasterizer&) = delete;
  SoftRasterizer& operator=(const SoftRasterizer&) = delete;

  // Starts a frame into `target` (ARGB8888), cleared to the colour.
  void Begin(SDL_Surface* target, std::uint32_t clear_argb);
  // Records triangles; `texture` (ARGB8888) may be nullptr for solid colour.
  void Submit(const SDL_Vertex* vertices, int vertex_count, const int* indices, int index_count, SDL_Surface* texture,
              bool additive, Clip clip);
  // Rasterises everything recorded since Begin.
  void Finish();

  int threadCount() const { return static_cast<int>(workers_.size()) + 1; }

 private:
  struct Command {
    SDL_Surface* texture;
    bool additive;
    Clip clip;
  };
  // A triangle, or a parallelogram drawn in one pass; its corners are indices_[first...].
  struct Prim {
    int command;
    int first;
    bool quad;
  };
  void RasterBand(int band);
  void WorkerLoop(int band);

  SDL_Surface* target_ = nullptr;
  std::uint32_t clear_ = 0;
  std::vector<Command> commands_;
  std::vector<float> xy_, uv_;        // 2 per vertex
  std::vector<std::uint32_t> color_;  // packed RGBA per vertex
  std::vector<int> indices_;          // into the frame's vertex arrays
  std::vector<Prim> prims_;
  // Primitives by band of rows (in drawing order): a band's pixels stay in the cache while it is drawn.
  std::vector<std::vector<int>> bins_;
  int band_height_ = 32;

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::atomic<int> next_band_{0};
  int band_count_ = 0;
  std::uint64_t job_ = 0;
  int pending_ = 0;
  bool quit_ = false;
};
