/*
 * Fills triangles and parallelograms row by row into a 32-bit surface, with the rows shared out
 * among threads. A frame runs Begin, then Submit as often as needed, then Finish: Submit copies
 * the vertices and turns the indices into primitives, Finish sorts those into bands of rows, and
 * RasterBand clears and draws one band. The threads, including the one that calls Finish, take
 * band numbers from one atomic counter, so each row has a single writer and pixels need no lock.
 * Textures are held as bare pointers from Submit on, so they must stay alive until Finish returns.
 */
#include "engine/render/SoftRasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// Gives a * b / 255 rounded, without a division, for factors of 0..255. 255 * 255 yields 255 again
// and 128 * 128 yields 64, so full tint leaves a channel unchanged.
inline std::uint32_t Mul255(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

struct Vert {
  float x, y, u, v;
  std::uint32_t rgba;  // r | g << 8 | b << 16 | a << 24
};

// Blends `src` over `dst` with coverage a (0..256), red and blue in one multiply, green in another.
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst, std::uint32_t a) {
  // A channel darker than the target makes the difference wrap below zero. The masks drop the
  // borrowed bits, so the sum still comes out right: 0 over 255 at a = 128 gives 127. At a = 256
  // the result is exactly src, at 0 exactly dst.
  const std::uint32_t drb = dst & 0xFF00FF, dg = dst & 0xFF00;
  const std::uint32_t rb = (drb + ((((src & 0xFF00FF) - drb) * a) >> 8)) & 0xFF00FF;
  const std::uint32_t g = (dg + ((((src & 0xFF00) - dg) * a) >> 8)) & 0xFF00;
  return 0xFF000000u | rb | g;
}

// Each channel is capped by itself, so that a bright one cannot carry into its neighbour: 200 plus
// 100 at a = 256 stays at 255.
inline std::uint32_t Add(std::uint32_t src, std::uint32_t dst, std::uint32_t a) {
  const std::uint32_t r = std::min<std::uint32_t>(255, ((dst >> 16) & 0xFF) + ((((src >> 16) & 0xFF) * a) >> 8));
  const std::uint32_t g = std::min<std::uint32_t>(255, ((dst >> 8) & 0xFF) + ((((src >> 8) & 0xFF) * a) >> 8));
  const std::uint32_t b = std::min<std::uint32_t>(255, (dst & 0xFF) + (((src & 0xFF) * a) >> 8));
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

struct SpanArgs {
  const std::uint32_t* tex;
  // pitch counts pixels, not bytes, so iy * pitch + ix indexes tex directly.
  int pitch, tw, th;
  std::int32_t u, v, du, dv;  // texel coordinates, 16.16
  std::uint32_t color;        // ARGB tint
};

// One row of pixels. TINT: the colour is not opaque white; CLAMP: the row may sample past the picture.
template <bool TEXTURED, bool TINT, bool ADDITIVE, bool CLAMP>
void FillSpan(std::uint32_t* dst, int count, const SpanArgs& s) {
  const std::uint32_t ca = s.color >> 24, cr = (s.color >> 16) & 0xFF, cg = (s.color >> 8) & 0xFF, cb = s.color & 0xFF;
  if constexpr (!TEXTURED) {
    // Stretches alpha from 0..255 to 0..256 so that the blend can shift by 8 instead of dividing:
    // 127 stays 127, 128 becomes 129 and 255 becomes 256, which is full coverage.
    const std::uint32_t a = ca + (ca >> 7);
    for (int i = 0; i < count; ++i) dst[i] = ADDITIVE ? Add(s.color, dst[i], a) : Over(s.color, dst[i], a);
    return;
  } else if (!CLAMP && s.dv == 0) {
    // A row that stays on one texel row (unturned pictures and text): step along it only.
    const std::uint32_t* src = s.tex + (s.v >> 16) * s.pitch;
    std::int32_t u = s.u;
    for (int i = 0; i < count; ++i, u += s.du) {
      std::uint32_t t = src[u >> 16];
      std::uint32_t ta = t >> 24;
      if (ta == 0) continue;
      if constexpr (TINT) {
        ta = Mul255(ta, ca);
        // The tinted texel loses its alpha byte; ta carries the alpha from here on, and the solid
        // case below has to put 0xFF back.
        t = (Mul255((t >> 16) & 0xFF, cr) << 16) | (Mul255((t >> 8) & 0xFF, cg) << 8) | Mul255(t & 0xFF, cb);
      }
      if constexpr (ADDITIVE) dst[i] = Add(t, dst[i], ta + (ta >> 7));
      else if (ta == 255) dst[i] = t | 0xFF000000u;
      else dst[i] = Over(t, dst[i], ta + (ta >> 7));
    }
  } else {
    std::int32_t u = s.u, v = s.v;
    for (int i = 0; i < count; ++i, u += s.du, v += s.dv) {
      int ix = u >> 16, iy = v >> 16;
      // Samples outside the picture repeat its edge: with tw = 64, column -1 reads 0 and column 64
      // reads 63.
      if constexpr (CLAMP) ix = std::clamp(ix, 0, s.tw - 1), iy = std::clamp(iy, 0, s.th - 1);
      std::uint32_t t = s.tex[iy * s.pitch + ix];
      std::uint32_t ta = t >> 24;
      if (ta == 0) continue;
      if constexpr (TINT) {
        ta = Mul255(ta, ca);
        t = (Mul255((t >> 16) & 0xFF, cr) << 16) | (Mul255((t >> 8) & 0xFF, cg) << 8) | Mul255(t & 0xFF, cb);
      }
      // One blend for partial and solid texels alike: glyph edges mix them unpredictably.
      if constexpr (ADDITIVE) dst[i] = Add(t, dst[i], ta + (ta >> 7));
      else if (ta == 255) dst[i] = t | 0xFF000000u;
      else dst[i] = Over(t, dst[i], ta + (ta >> 7));
    }
  }
}

using SpanFn = void (*)(std::uint32_t*, int, const SpanArgs&);

// ceil for screen-sized values without a library call (the baseline x86-64 has no rounding instruction).
inline int CeilInt(float f) {
  // Written as a negated range test so that a NaN, which fails both comparisons, lands here too.
  // Converting such values to int would be undefined.
  if (!(f > -1e8f && f < 1e8f)) return f > 0 ? 100000000 : -100000000;
  const int i = static_cast<int>(f);
  // The cast cuts toward zero, so one is added only where that went below f: 2.3 gives 2 and then
  // 3, while -2.3 gives -2 and stays.
  return i + (static_cast<float>(i) < f ? 1 : 0);
}

using SpanFn = void (*)(std::uint32_t*, int, const SpanArgs&);

template <bool TEXTURED, bool TINT, bool ADDITIVE>
SpanFn PickClamp(bool clamp) {
  return clamp ? FillSpan<TEXTURED, TINT, ADDITIVE, true> : FillSpan<TEXTURED, TINT, ADDITIVE, false>;
}

// Turns the run-time choices into one template instance per primitive, which keeps these tests out
// of the pixel loops. Solid fills ignore tint and clamp: their colour is used directly and nothing
// is sampled.
SpanFn PickSpan(bool textured, bool tint, bool additive, bool clamp) {
  if (!textured) return additive ? FillSpan<false, true, true, false> : FillSpan<false, true, false, false>;
  if (additive) return tint ? PickClamp<true, true, true>(clamp) : PickClamp<true, false, true>(clamp);
  return tint ? PickClamp<true, true, false>(clamp) : PickClamp<true, false, false>(clamp);
}

// What a primitive needs to fill its rows: the span routine, texel planes and the target.
class RowFiller {
 public:
  // False when there is nothing to draw (no area, fully transparent).
  bool Setup(const Vert& p0, const Vert& p1, const Vert& p2, SDL_Surface* target, SDL_Surface* texture, bool additive,
             int clip_x0, int clip_x1) {
    // Twice the signed area of the three corners. Either winding is drawn, because the sign
    // cancels out in the planes below; a value near zero is refused since 1 / area would blow up.
    const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    if (std::fabs(area) < 1e-6f) return false;
    // Flat colour: the first corner's (every quad the engine draws is one colour).
    const std::uint32_t col = p0.rgba;
    const std::uint32_t cr = col & 0xFF, cg = (col >> 8) & 0xFF, cb = (col >> 16) & 0xFF, ca = col >> 24;
    if (ca == 0 && !additive) return false;
    // Vert keeps red in the lowest byte while the surface keeps blue there, so the two swap
    // places: opaque red 0xFF0000FF becomes 0xFFFF0000.
    args_.color = (ca << 24) | (cr << 16) | (cg << 8) | cb;
    textured_ = texture != nullptr;
    const bool tint = col != 0xFFFFFFFFu;
    ox_ = p0.x, oy_ = p0.y;
    if (textured_) {
      args_.tex = static_cast<const std::uint32_t*>(texture->pixels);
      args_.pitch = texture->pitch / 4;
      args_.tw = texture->w, args_.th = texture->h;
      const float inv = 1.0f / area;
      // Texel coordinates as planes over the screen.
      const float tw = static_cast<float>(args_.tw), th = static_cast<float>(args_.th);
      const float u0 = p0.u * tw, u1 = p1.u * tw, u2 = p2.u * tw;
      const float v0 = p0.v * th, v1 = p1.v * th, v2 = p2.v * th;
      // Solves for the change of u and v per pixel in x and y. For corners (10,10), (10,30),
      // (74,30) with u of 0, 0 and 64 texels, area is -1280 and dudx_ is -1280 / -1280 = 1, while
      // dudy_ is 0: one texel per pixel across, none down.
      dudx_ = ((u1 - u0) * (p2.y - p0.y) - (u2 - u0) * (p1.y - p0.y)) * inv;
      dudy_ = ((u2 - u0) * (p1.x - p0.x) - (u1 - u0) * (p2.x - p0.x)) * inv;
      dvdx_ = ((v1 - v0) * (p2.y - p0.y) - (v2 - v0) * (p1.y - p0.y)) * inv;
      dvdy_ = ((v2 - v0) * (p1.x - p0.x) - (v1 - v0) * (p2.x - p0.x)) * inv;
      bu_ = u0, bv_ = v0;
      args_.du = static_cast<std::int32_t>(dudx_ * 65536.0f);
      args_.dv = static_cast<std::int32_t>(dvdx_ * 65536.0f);
      // 64 bits wide because a picture of 32768 texels shifted by 16 no longer fits in a signed
      // 32-bit value.
      max_u_ = static_cast<std::int64_t>(args_.tw) << 16;
      max_v_ = static_cast<std::int64_t>(args_.th) << 16;
    }
    // Both variants are chosen here because Row decides for each row whether clamping is needed.
    clamped_ = PickSpan(textured_, tint, additive, true);
    unclamped_ = PickSpan(textured_, tint, additive, false);
    pixels_ = static_cast<std::uint32_t*>(target->pixels);
    tpitch_ = target->pitch / 4;
    clip_x0_ = clip_x0, clip_x1_ = clip_x1;
    return true;
  }

  // Fills row y between the edge crossings `left` and `right` (pixel centres inside are covered).
  void Row(int y, float left, float right) {
    // A pixel counts when its centre lies at or after left and before right. Crossings of 10.2 and
    // 12.5 give x0 = 10 and x1 = 12, so pixels 10 and 11 are filled. With the right end exclusive,
    // neighbours sharing an edge neither overlap nor leave a gap.
    const int x0 = std::max(clip_x0_, CeilInt(left - 0.5f));
    const int x1 = std::min(clip_x1_, CeilInt(right - 0.5f));
    if (x0 >= x1) return;
    SpanFn span = unclamped_;
    if (textured_) {
      const float px = x0 + 0.5f - ox_, py = y + 0.5f - oy_;
      // The start is worked out afresh from the planes for each row, so the rounding of du and dv
      // cannot build up from row to row.
      const std::int64_t u = static_cast<std::int64_t>((bu_ + dudx_ * px + dudy_ * py) * 65536.0f);
      const std::int64_t v = static_cast<std::int64_t>((bv_ + dvdx_ * px + dvdy_ * py) * 65536.0f);
      // The coordinate of the last pixel, found with the same integer step the span uses, hence x1
      // - x0 - 1 steps and not x1 - x0.
      const std::int64_t ue = u + static_cast<std::int64_t>(args_.du) * (x1 - x0 - 1);
      const std::int64_t ve = v + static_cast<std::int64_t>(args_.dv) * (x1 - x0 - 1);
      // Both ends inside the picture: every texel between is too, no clamping needed.
      if (std::min(u, ue) < 0 || std::max(u, ue) >= max_u_ || std::min(v, ve) < 0 || std::max(v, ve) >= max_v_) {
        span = clamped_;
        // Limits the start to 2^30 either way, which is 16384 texels, so that it fits the 32-bit
        // fields.
        args_.u = static_cast<std::int32_t>(std::clamp<std::int64_t>(u, -(1LL << 30), 1LL << 30));
        args_.v = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -(1LL << 30), 1LL << 30));
      } else {
        args_.u = static_cast<std::int32_t>(u);
        args_.v = static_cast<std::int32_t>(v);
      }
    }
    span(pixels_ + y * tpitch_ + x0, x1 - x0, args_);
  }

 private:
  // Setup fills in the colour, the picture and the steps; Row rewrites u and v for each textured
  // row. Every raster call makes a RowFiller of its own, so threads do not share this state.
  SpanArgs args_{};
  SpanFn clamped_ = nullptr, unclamped_ = nullptr;
  bool textured_ = false;
  float dudx_ = 0, dudy_ = 0, dvdx_ = 0, dvdy_ = 0, bu_ = 0, bv_ = 0, ox_ = 0, oy_ = 0;
  std::int64_t max_u_ = 0, max_v_ = 0;
  std::uint32_t* pixels_ = nullptr;
  int tpitch_ = 0, clip_x0_ = 0, clip_x1_ = 0;
};

// Splits the triangle at its middle vertex: the long edge a-c bounds one side of every row, a-b
// and then b-c the other. row0 and row1 cut the work to the caller's band. Crossings are computed
// from the row's centre, not stepped from the row before, so a triangle spread over several bands
// keeps its shape.
void RasterTriangle(const Vert& p0, const Vert& p1, const Vert& p2, SDL_Surface* target, SDL_Surface* texture,
                    bool additive, int clip_x0, int clip_x1, int row0, int row1) {
  // Vertices from top to bottom.
  const Vert* a = &p0;
  const Vert* b = &p1;
  const Vert* c = &p2;
  if (b->y < a->y) std::swap(a, b);
  if (c->y < a->y) std::swap(a, c);
  if (c->y < b->y) std::swap(b, c);
  row0 = std::max(row0, CeilInt(a->y - 0.5f));
  row1 = std::min(row1, CeilInt(c->y - 0.5f));
  if (row0 >= row1) return;
  RowFiller fill;
  // Setup gets the corners in the caller's order, not the sorted one, because the first corner
  // supplies the colour.
  if (!fill.Setup(p0, p1, p2, target, texture, additive, clip_x0, clip_x1)) return;
  // Edges as slopes, worked out once.
  const float slope_ac = (c->x - a->x) / (c->y - a->y);
  // A flat edge gets slope 0 instead of a division by zero. slope_ac needs no such test: with c
  // level with a, the row range is empty and the function has returned.
  const float slope_ab = b->y > a->y ? (b->x - a->x) / (b->y - a->y) : 0;
  const float slope_bc = c->y > b->y ? (c->x - b->x) / (c->y - b->y) : 0;
  for (int y = row0; y < row1; ++y) {
    const float sy = y + 0.5f;
    const float xl = a->x + (sy - a->y) * slope_ac;
    const float xs = sy < b->y ? a->x + (sy - a->y) * slope_ab : b->x + (sy - b->y) * slope_bc;
    // The middle vertex may lie on either side of the long edge, so the two crossings are put in
    // order here.
    fill.Row(y, std::min(xl, xs), std::max(xl, xs));
  }
}

// A parallelogram (every sprite and glyph quad) in one pass: one span per row instead of two.
void RasterQuad(const Vert q[4], SDL_Surface* target, SDL_Surface* texture, bool additive, int clip_x0, int clip_x1,
                int row0, int row1) {
  float top = q[0].y, bottom = q[0].y;
  for (int k = 1; k < 4; ++k) top = std::min(top, q[k].y), bottom = std::max(bottom, q[k].y);
  row0 = std::max(row0, CeilInt(top - 0.5f));
  row1 = std::min(row1, CeilInt(bottom - 0.5f));
  if (row0 >= row1) return;
  RowFiller fill;
  // Three corners are enough: in a parallelogram the fourth follows from them, and so do its texel
  // coordinates when the texture is mapped evenly.
  if (!fill.Setup(q[0], q[1], q[2], target, texture, additive, clip_x0, clip_x1)) return;
  struct Edge {
    float y0, y1, x0, slope;  // from the upper end (y0) to the lower (y1)
  } edges[4];
  int n = 0;
  for (int k = 0; k < 4; ++k) {
    const Vert* a = &q[k];
    const Vert* b = &q[(k + 1) & 3];
    if (a->y == b->y) continue;  // a flat edge crosses no row centre on its own
    if (b->y < a->y) std::swap(a, b);
    edges[n++] = {a->y, b->y, a->x, (b->x - a->x) / (b->y - a->y)};
  }
  for (int y = row0; y < row1; ++y) {
    const float sy = y + 0.5f;
    float left = 1e30f, right = -1e30f;
    for (int k = 0; k < n; ++k) {
      const Edge& e = edges[k];
      // Both ends are included, so a row through a corner may meet two edges there; taking the
      // minimum and maximum makes the repeated crossing harmless. If no edge is met, left stays
      // above right and the row is skipped.
      if (sy < e.y0 || sy > e.y1) continue;
      const float x = e.x0 + (sy - e.y0) * e.slope;
      left = std::min(left, x), right = std::max(right, x);
    }
    if (left <= right) fill.Row(y, left, right);
  }
}

// Whether six indices from `i` draw the quad b, b+1, b+2, b+3 as a parallelogram of one colour.
bool IsParallelogram(const float* xy, const std::uint32_t* color, const int* idx) {
  // Colours and corners from b to b + 3 are read without a range check, so the caller has to test
  // that range first, as Submit does.
  const int b = idx[0];
  if (idx[1] != b + 1 || idx[2] != b + 2 || idx[3] != b || idx[4] != b + 2 || idx[5] != b + 3) return false;
  if (color[b] != color[b + 1] || color[b] != color[b + 2] || color[b] != color[b + 3]) return false;
  const float* p = xy + static_cast<std::size_t>(b) * 2;
  // In a parallelogram both diagonals share a midpoint, so corners 0 + 2 equal corners 1 + 3. For
  // (0,0), (0,20), (64,20), (64,0) the x sums are 64 and 64, the y sums 20 and 20. A hundredth of
  // a pixel is allowed for rounding.
  return std::fabs(p[0] + p[4] - p[2] - p[6]) < 0.01f && std::fabs(p[1] + p[5] - p[3] - p[7]) < 0.01f;
}

int ThreadsWanted() {
  if (const char* env = std::getenv("HK_RENDER_THREADS"))
    if (int n = std::atoi(env); n > 0) return std::min(n, 32);
  // Reached when the variable is unset, not a number or not positive. hardware_concurrency may
  // return 0 for unknown, which counts as one thread.
  const unsigned hw = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(hw == 0 ? 1u : hw, 1u, 16u));
}
}  // namespace

SoftRasterizer::SoftRasterizer() {
  const int n = ThreadsWanted();
  // Starts at 1 because the thread that calls Finish does a share of the work itself; with n = 1
  // there are no workers at all.
  for (int i = 1; i < n; ++i) workers_.emplace_back([this, i] { WorkerLoop(i); });
}

SoftRasterizer::~SoftRasterizer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that a worker cannot test quit_, miss the change and then sleep
    // through the notification.
    quit_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

// Only stores the target and colour and empties the lists; the pixels are first touched in Finish,
// where each band is cleared by the thread that draws it.
void SoftRasterizer::Begin(SDL_Surface* target, std::uint32_t clear_argb) {
  target_ = target;
  clear_ = clear_argb;
  commands_.clear();
  prims_.clear();
  xy_.clear();
  uv_.clear();
  color_.clear();
  indices_.clear();
}

void SoftRasterizer::Submit(const SDL_Vertex* vertices, int vertex_count, const int* indices, int index_count,
                            SDL_Surface* texture, bool additive, Clip clip) {
  if (vertex_count <= 0 || index_count < 3 || !target_) return;
  // Cutting the clip to the target here keeps the row and column ranges inside the surface, which
  // the fill loops do not check again.
  clip.x0 = std::max(clip.x0, 0), clip.y0 = std::max(clip.y0, 0);
  clip.x1 = std::min(clip.x1, target_->w), clip.y1 = std::min(clip.y1, target_->h);
  if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
  // Texels are read as 32-bit ARGB words, so a picture in another format is skipped whole. An
  // empty one would leave the clamp in FillSpan without a valid range.
  if (texture && (texture->format->format != SDL_PIXELFORMAT_ARGB8888 || texture->w <= 0 || texture->h <= 0)) return;
  // Indices count from this call's first vertex; adding base makes them count over the whole
  // frame. With 8 vertices already recorded, index 2 becomes 10.
  const int base = static_cast<int>(color_.size());
  for (int i = 0; i < vertex_count; ++i) {
    const SDL_Vertex& v = vertices[i];
    xy_.push_back(v.position.x);
    xy_.push_back(v.position.y);
    uv_.push_back(v.tex_coord.x);
    uv_.push_back(v.tex_coord.y);
    color_.push_back(static_cast<std::uint32_t>(v.color.r) | (static_cast<std::uint32_t>(v.color.g) << 8) |
                     (static_cast<std::uint32_t>(v.color.b) << 16) | (static_cast<std::uint32_t>(v.color.a) << 24));
  }
  // The index the command will have once it is pushed at the end of this function; the primitives
  // refer to it already.
  const int cmd = static_cast<int>(commands_.size());
  for (int i = 0; i + 2 < index_count;) {
    // Tries a quad first: indices 0 1 2 0 2 3 become one primitive with four corners. Otherwise
    // only three indices are used up, so a quad may still start at the next triangle. The range
    // test must come before IsParallelogram, which reads the corners.
    if (i + 5 < index_count && indices[i] >= 0 && indices[i] + 3 < vertex_count &&
        IsParallelogram(xy_.data() + static_cast<std::size_t>(base) * 2, color_.data() + base, indices + i)) {
      prims_.push_back({cmd, static_cast<int>(indices_.size()), true});
      for (int k = 0; k < 4; ++k) indices_.push_back(base + indices[i] + k);
      i += 6;
      continue;
    }
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    i += 3;
    if (a < 0 || b < 0 || c < 0 || a >= vertex_count || b >= vertex_count || c >= vertex_count) continue;
    prims_.push_back({cmd, static_cast<int>(indices_.size()), false});
    indices_.push_back(base + a);
    indices_.push_back(base + b);
    indices_.push_back(base + c);
  }
  commands_.push_back({texture, additive, clip});
}

void SoftRasterizer::RasterBand(int band) {
  // The last band may be shorter: a height of 100 gives bands from rows 0, 32, 64 and 96, the last
  // with 4 rows. The recorded lists are only read here, as other threads are reading them too.
  const int y0 = band * band_height_, y1 = std::min(target_->h, y0 + band_height_);
  // Clear this band's rows, then draw every triangle's part in them, in order.
  SDL_Rect rows{0, y0, target_->w, y1 - y0};
  SDL_FillRect(target_, &rows, clear_);
  for (const int pi : bins_[static_cast<std::size_t>(band)]) {
    const Prim& prim = prims_[static_cast<std::size_t>(pi)];
    const Command& cmd = commands_[static_cast<std::size_t>(prim.command)];
    const int r0 = std::max(y0, cmd.clip.y0), r1 = std::min(y1, cmd.clip.y1);
    if (r0 >= r1) continue;
    Vert v[4];
    for (int k = 0; k < (prim.quad ? 4 : 3); ++k) {
      const int n = indices_[static_cast<std::size_t>(prim.first + k)];
      v[k] = {xy_[n * 2], xy_[n * 2 + 1], uv_[n * 2], uv_[n * 2 + 1], color_[n]};
    }
    if (prim.quad) RasterQuad(v, target_, cmd.texture, cmd.additive, cmd.clip.x0, cmd.clip.x1, r0, r1);
    else RasterTriangle(v[0], v[1], v[2], target_, cmd.texture, cmd.additive, cmd.clip.x0, cmd.clip.x1, r0, r1);
  }
}

void SoftRasterizer::Finish() {
  if (!target_) return;
  SDL_LockSurface(target_);
  const int h = target_->h;
  // Bands of rows small enough to stay in the cache, taken in turn by the threads.
  band_count_ = std::max(1, (h + band_height_ - 1) / band_height_);
  // The bins only grow, and clearing them keeps their memory for the next frame; those beyond
  // band_count_ are left empty.
  if (bins_.size() < static_cast<std::size_t>(band_count_)) bins_.resize(static_cast<std::size_t>(band_count_));
  for (auto& b : bins_) b.clear();
  const int count = static_cast<int>(prims_.size());
  for (int t = 0; t < count; ++t) {
    const Prim& prim = prims_[static_cast<std::size_t>(t)];
    float lo = 1e30f, hi = -1e30f;
    for (int k = 0; k < (prim.quad ? 4 : 3); ++k) {
      const float y = xy_[static_cast<std::size_t>(indices_[static_cast<std::size_t>(prim.first + k)]) * 2 + 1];
      lo = std::min(lo, y), hi = std::max(hi, y);
    }
    if (!(hi >= 0 && lo < h)) continue;  // off the screen (or not a number)
    // One row of margin on either side; a band too many costs little, since the raster functions
    // work out the exact rows. A primitive from y = 40 to 70 goes into bands 39 / 32 = 1 and 71 /
    // 32 = 2.
    const int b0 = std::max(0, static_cast<int>(lo - 1) / band_height_);
    const int b1 = std::min(band_count_ - 1, static_cast<int>(hi + 1) / band_height_);
    for (int b = b0; b <= b1; ++b) bins_[static_cast<std::size_t>(b)].push_back(t);
  }
  // Has to be reset before job_ changes, because a worker starts taking bands as soon as it sees a
  // new job.
  next_band_ = 0;
  if (!workers_.empty()) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = static_cast<int>(workers_.size());
    ++job_;
  }
  wake_.notify_all();
  for (int band; (band = next_band_.fetch_add(1)) < band_count_;) RasterBand(band);
  if (!workers_.empty()) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits for every worker to report, not just for the bands to run out: one may still be
    // drawing, and a late one must not take bands from the next frame's counter.
    done_.wait(lock, [this] { return pending_ == 0; });
  }
  SDL_UnlockSurface(target_);
}

void SoftRasterizer::WorkerLoop(int) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Comparing job numbers makes stray wake-ups harmless and gives each worker one turn per
      // frame, even if the notification came before it was waiting.
      wake_.wait(lock, [&] { return quit_ || job_ != seen; });
      if (quit_) return;
      seen = job_;
    }
    // fetch_add hands each band to one thread only; a thread that draws a number past the end is
    // finished with the frame.
    for (int band; (band = next_band_.fetch_add(1)) < band_count_;) RasterBand(band);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }
}
