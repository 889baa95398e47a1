// What a drawable receives while the frame is drawn: world-to-screen mapping, quad and triangle
// helpers, nine-slice and fill helpers for UI pictures, a clip-rectangle stack for masks, and the effect
// state the renderer sets around a widget (outline colour and offset, brightness).
// The frame's geometry is kept until End: then whatever an opaque rectangle drawn later hides completely
// (a panel, a full-screen picture) is left out, and the rest goes out in drawing order, consecutive
// pieces of one texture, blend mode and clip as one SDL_RenderGeometry call.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

struct SDL_Renderer;
struct SDL_Texture;
class Sprite;
class Texture;
class SoftRasterizer;

// How a filled picture grows with its fill amount (hit-point bars, cool-down dials).
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// One corner of a triangle: world position, texture coordinates (0..1, v down) and colour.
struct RenderVertex {
  Vector3 position;
  float u = 0, v = 0;
  Color color;
};

class RenderContext {
 public:
  // Clip rectangle in logical screen pixels (top-left origin, y down).
  struct ScreenRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  struct Stats {
    int draw_calls = 0;
    int triangles = 0;
    // Logical screen pixels covered by what was sent (each triangle's area inside its clip, counted as
    // often as it is drawn over); only counted while measuring is on.
    double pixels = 0;
  };
  // Counting the pixels costs a little per triangle: only benchmarks switch it on.
  void SetMeasuring(bool on) { measuring_ = on; }

  // --- frame set-up (the Renderer calls these) ---
  // With `software` set, batches go to that rasteriser instead of SDL (headless frames).
  void Begin(SDL_Renderer* renderer, float screen_w, float screen_h, SoftRasterizer* software = nullptr);
  void End();
  const Stats& stats() const { return stats_; }

  // --- mapping ---
  // World point to logical screen pixels (origin top-left, y down, as SDL draws).
  Vector2 WorldToScreen(Vector3 world) const {
    return {(world.x + offset_.x - cam_x_) * ppu_ + half_w_, half_h_ - (world.y + offset_.y - cam_y_) * ppu_};
  }
  float screenPixelsPerUnit() const { return ppu_; }
  // Screen pixels per local unit of a transform (its uniform part): sizes text rasterisation.
  float ScreenScale(const Affine2D& local_to_world) const;

  // --- drawing in world space; corners are lower-left, upper-left, upper-right, lower-right ---
  void DrawSprite(const Sprite& sprite, const Vector3 corners[4], Color color);
  // A part of a sprite: u, v from 0 to 1 across the sprite, v up (0 = bottom).
  void DrawSpriteRegion(const Sprite& sprite, const Vector3 corners[4], float u0, float v0, float u1, float v1, Color color);
  // A solid colour quad.
  void DrawRect(const Vector3 corners[4], Color color);
  // A quad of a texture with texture coordinates (0..1, v down): glyphs and atlas pieces.
  void DrawTextureQuad(Texture* texture, const Vector3 corners[4], float u0, float v0, float u1, float v1, Color color);
  // Triangles of one texture (nullptr = solid colour); `indices` name corners of `vertices`.
  void DrawTriangles(Texture* texture, const RenderVertex* vertices, int vertex_count, const int* indices, int index_count);

  // --- drawing into a rectangle of a transform's local space ---
  // The whole sprite stretched over the rectangle (solid colour with no sprite).
  void DrawSimple(const Sprite* sprite, const Affine2D& local_to_world, Rect rect, Color color);
  // Nine-slice: the borders keep their size (border pixels × border_scale local units), the middle stretches.
  void DrawSliced(const Sprite& sprite, const Affine2D& local_to_world, Rect rect, Color color, float border_scale,
                  bool fill_center = true);
  // The part of the rectangle that `amount` (0..1) uncovers. Origins: horizontal 0 left, 1 right; vertical
  // 0 bottom, 1 top; radial 90 the corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; radial
  // 180 the edge 0 bottom, 1 left, 2 top, 3 right; radial 360 the start 0 bottom, 1 right, 2 top, 3 left.
  void DrawFilled(const Sprite* sprite, const Affine2D& local_to_world, Rect rect, FillMethod method, int origin,
                  float amount, bool clockwise, Color color);

  // --- clipping (masks) ---
  // Clips to the screen box around four world corners, inside the current clip.
  void PushClipWorld(const Vector3 corners[4]);
  void PushClip(ScreenRect rect);
  void PopClip();
  bool hasClip() const { return !clips_.empty(); }
  ScreenRect currentClip() const { return clips_.empty() ? ScreenRect{0, 0, screen_w_, screen_h_} : clips_.back(); }

  // --- effect state around one widget's Draw (the Renderer sets and resets these) ---
  // Added to every world position drawn (outline copies).
  void SetWorldOffset(Vector3 offset) { offset_ = offset; }
  // Replaces every colour drawn by `c` (alpha times the drawn alpha when use_alpha).
  void SetColorOverride(Color c, bool use_alpha) {
    has_override_ = true;
    override_ = c;
    override_alpha_ = use_alpha;
  }
  void ClearColorOverride() { has_override_ = false; }
  // Brightness below 1 darkens the colours; the part above 1 is drawn by an additive pass.
  void SetBrightness(float b) { brightness_ = b; }
  void SetAdditive(float amount) { additive_ = amount; }
  void ResetEffects() {
    offset_ = {};
    has_override_ = false;
    brightness_ = 1;
    additive_ = 0;
  }

  // Pieces of the frame left out because something opaque drawn later covers them (last frame's count).
  int hiddenPieces() const { return hidden_; }
  // On by default; off draws everything, covered or not (the same picture, for comparing).
  void SetHideCovered(bool on) { hide_covered_ = on; }

 private:
  struct Out {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
  };
  // Pieces drawn one after another with one texture, blend and clip: a batch as it was drawn, sent
  // as it is unless something of it is hidden.
  struct Run {
    int first_vertex, first_index, first_piece;
    int vertex_count = 0, index_count = 0, piece_count = 0, hidden = 0;  // vertices up to the last piece's end
    Texture* texture;
    bool additive;
    int clip;  // into clip_list_, -1 = the whole screen
  };
  // One quad or one triangle list as drawn, with where it lands on the screen.
  struct Piece {
    int first_vertex, vertex_count, first_index, index_count;  // indices count from its run's first vertex
    int run;
    bool occluder;  // paints every pixel of `cover` with an opaque colour
    bool hidden;
    ScreenRect box;   // its bounds inside its clip
    ScreenRect cover;
  };
  bool Bind(Texture* texture);  // chooses the texture of the next pieces; false = skip drawing
  void ResolveColor(Color c, std::uint8_t out[4]) const;
  // What the quad shows, for telling whether it hides what lies under it: nothing (a plain colour),
  // a texture not looked into (glyphs, atlas pieces) or a part of a sprite (opaque where none of its
  // texels is see-through).
  struct Shows {
    const Sprite* sprite = nullptr;
    bool unknown = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // texels read
  };
  void PushQuad(const Vector3 corners[4], const float uv[8], Color color, const Shows& shows);
  // Whether PushQuad would keep the quad (some of it on the screen, not fully transparent).
  bool QuadShows(const Vector3 corners[4], Color color) const;
  // The first vertex of the run a piece starting at `first_vertex` joins (a new run when the state changed).
  int RunFor(int first_vertex);
  void AddPiece(int first_vertex, int first_index, ScreenRect box, bool occluder, ScreenRect cover);
  void HideCovered();
  void Submit();
  // One batch out to the renderer, under a clip of clip_list_.
  void Send(const Out* vertices, int vertex_count, const int* indices, int index_count, Texture* texture, bool additive,
            int clip);
  void ApplyClip(int clip);

  SDL_Renderer* renderer_ = nullptr;
  SoftRasterizer* soft_ = nullptr;
  float screen_w_ = 0, screen_h_ = 0, half_w_ = 0, half_h_ = 0;
  float cam_x_ = 0, cam_y_ = 0, ppu_ = 1;

  Texture* bound_ = nullptr;
  bool bound_additive_ = false;
  std::vector<Out> vertices_;  // the frame's, in drawing order
  std::vector<int> indices_;
  std::vector<Piece> pieces_;
  std::vector<Run> runs_;
  std::vector<ScreenRect> clips_;  // the stack of clips in force
  std::vector<int> clip_ids_;      // the same stack as indices into clip_list_
  std::vector<ScreenRect> clip_list_;  // every clip pushed this frame
  std::vector<Out> batch_vertices_;
  std::vector<int> batch_indices_;
  std::vector<int> occluders_;
  int hidden_ = 0;
  bool hide_covered_ = true;
  bool any_occluder_ = false;
  std::vector<RenderVertex> scratch_;
  std::vector<int> scratch_idx_;

  Vector3 offset_{};
  bool has_override_ = false;
  bool override_alpha_ = true;
  Color override_;
  float brightness_ = 1;
  float additive_ = 0;
  Stats stats_;
  bool measuring_ = false;
};
