/*
 * Collects everything drawn between Begin and End as screen-pixel triangles, then sends it in
 * drawing order to SDL or to the software rasteriser. A Draw call binds its texture, and PushQuad
 * or DrawTriangles projects the corners, drops what cannot show and appends vertices and indices.
 * RunFor groups neighbours that share texture, blend mode and clip into a run, and AddPiece
 * records each shape as a piece of that run. End first marks pieces lying under later opaque ones,
 * then Submit passes the rest to Send. Indices count from the first vertex of their run, and clips
 * are referred to by their position in clip_list_ until the frame is sent.
 */
#include "engine/render/RenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/Camera.h"
#include "engine/render/SoftRasterizer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

// Send reinterprets the batch's vertices as SDL_Vertex, so position in bytes 0 to 7, colour in 8
// to 11 and texture coordinates in 12 to 19 are relied on.
static_assert(sizeof(SDL_Vertex) == 20 && offsetof(SDL_Vertex, color) == 8 && offsetof(SDL_Vertex, tex_coord) == 12,
              "the batch's vertex layout must match SDL_Vertex");

// Has to come before the frame's first draw or clip: it empties the batch and the clip stack and
// takes the camera position once for the frame. When both targets are given, the software
// rasteriser is the one that gets the triangles.
void RenderContext::Begin(SDL_Renderer* renderer, float screen_w, float screen_h, SoftRasterizer* software) {
  renderer_ = renderer;
  soft_ = software;
  screen_w_ = screen_w;
  screen_h_ = screen_h;
  half_w_ = screen_w * 0.5f;
  half_h_ = screen_h * 0.5f;
  cam_x_ = Camera::position.x;
  cam_y_ = Camera::position.y;
  // Pixels per world unit: a screen 1080 pixels high showing 10 world units gives 108.
  ppu_ = screen_h / Camera::worldHeight();
  bound_ = nullptr;
  bound_additive_ = false;
  vertices_.clear();
  indices_.clear();
  pieces_.clear();
  runs_.clear();
  clips_.clear();
  clip_ids_.clear();
  clip_list_.clear();
  ResetEffects();
  stats_ = {};
  hidden_ = 0;
  any_occluder_ = false;
  if (renderer_) SDL_RenderSetClipRect(renderer_, nullptr);
}

// HideCovered has to run before Submit, which reads the hidden counts, and the lists are emptied
// only after Submit has read them. The statistics stay readable until the next Begin.
void RenderContext::End() {
  HideCovered();
  Submit();
  vertices_.clear();
  indices_.clear();
  pieces_.clear();
  runs_.clear();
  clips_.clear();
  clip_ids_.clear();
  if (renderer_ && !soft_) SDL_RenderSetClipRect(renderer_, nullptr);
  bound_ = nullptr;
}

// The root of the determinant is the mean scale of both axes, unchanged by rotation: a matrix
// scaling by 2 and 8 gives 4, times ppu_. The absolute value lets mirrored matrices through.
float RenderContext::ScreenScale(const Affine2D& m) const {
  return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)) * ppu_;
}

namespace {
// The area of a triangle inside a clip rectangle (the triangle cut by each edge in turn).
double ClippedArea(const float* a, const float* b, const float* c, const RenderContext::ScreenRect& clip) {
  // Two buffers of nine points, swapped after each edge. Every cut of a convex shape adds at most
  // one corner, so a triangle ends with no more than seven.
  float poly[2][18];
  int n = 3;
  poly[0][0] = a[0], poly[0][1] = a[1], poly[0][2] = b[0], poly[0][3] = b[1], poly[0][4] = c[0], poly[0][5] = c[1];
  int cur = 0;
  for (int edge = 0; edge < 4 && n > 0; ++edge) {
    const float* in = poly[cur];
    float* out = poly[cur ^ 1];
    int m = 0;
    auto inside = [&](const float* p) {
      switch (edge) {
        case 0: return p[0] >= clip.x0;
        case 1: return p[0] <= clip.x1;
        case 2: return p[1] >= clip.y0;
        default: return p[1] <= clip.y1;
      }
    };
    auto cross = [&](const float* p, const float* q, float* o) {
      const float bound = edge == 0 ? clip.x0 : edge == 1 ? clip.x1 : edge == 2 ? clip.y0 : clip.y1;
      const int axis = edge < 2 ? 0 : 1;
      // Called only when p and q lie on different sides of the bound, so the divisor is not zero.
      // With the bound at 0, p at -2 and q at 6, t is 0.25.
      const float t = (bound - p[axis]) / (q[axis] - p[axis]);
      o[0] = p[0] + (q[0] - p[0]) * t, o[1] = p[1] + (q[1] - p[1]) * t;
    };
    for (int i = 0; i < n && m < 8; ++i) {
      const float* p = in + i * 2;
      const float* q = in + ((i + 1) % n) * 2;
      const bool ip = inside(p), iq = inside(q);
      if (ip) out[m * 2] = p[0], out[m * 2 + 1] = p[1], ++m;
      if (ip != iq && m < 9) cross(p, q, out + m * 2), ++m;
    }
    n = m;
    cur ^= 1;
  }
  // Shoelace sum over the remaining corners; its sign depends on the winding, hence the absolute
  // value. A triangle cut away completely has n = 0 and gives 0.
  double area = 0;
  const float* p = poly[cur];
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    area += static_cast<double>(p[i * 2]) * p[j * 2 + 1] - static_cast<double>(p[j * 2]) * p[i * 2 + 1];
  }
  return std::fabs(area) * 0.5;
}
}  // namespace

void RenderContext::HideCovered() {
  if (!hide_covered_ || !any_occluder_) return;
  // From the last piece back: a piece inside an occluder drawn after it cannot show. The few largest
  // occluders are kept; a piece partly under several of them is drawn.
  constexpr std::size_t MAX_OCCLUDERS = 8;
  // A cover stretched to 1e30 both sideways and up or down overflows to infinity here, so it ranks
  // as largest and is never displaced by the replacement below.
  auto area = [](const ScreenRect& r) { return (r.x1 - r.x0) * (r.y1 - r.y0); };
  occluders_.clear();
  // Counting down means occluders_ holds only pieces drawn after the current one. The test comes
  // before the decrement because the index is unsigned.
  for (std::size_t i = pieces_.size(); i-- > 0;) {
    Piece& p = pieces_[i];
    // The renderers round a clip to whole pixels (of the window's size too): a pixel the piece paints
    // lies less than a pixel and a half outside its box.
    constexpr float M = 1.5f;
    // A box from 10 to 20 therefore needs a cover reaching at least from 8.5 to 21.5.
    const ScreenRect b{p.box.x0 - M, p.box.y0 - M, p.box.x1 + M, p.box.y1 + M};
    for (int o : occluders_) {
      const ScreenRect& c = pieces_[o].cover;
      if (b.x0 >= c.x0 && b.y0 >= c.y0 && b.x1 <= c.x1 && b.y1 <= c.y1) {
        p.hidden = true;
        // The count per run lets Submit send untouched runs without copying and skip those hidden
        // completely.
        ++runs_[p.run].hidden;
        ++hidden_;
        break;
      }
    }
    // A hidden piece need not become an occluder: whatever lies under it also lies under the
    // larger cover that hid it.
    if (p.hidden || !p.occluder) continue;
    const float a = area(p.cover);
    if (occluders_.size() < MAX_OCCLUDERS) {
      occluders_.push_back(static_cast<int>(i));
    } else {
      auto smallest = std::min_element(occluders_.begin(), occluders_.end(),
                                        [&](int x, int y) { return area(pieces_[x].cover) < area(pieces_[y].cover); });
      if (area(pieces_[*smallest].cover) < a) *smallest = static_cast<int>(i);
    }
  }
}

void RenderContext::Submit() {
  // Runs with nothing hidden go out as they were drawn; the visible pieces of the others are gathered,
  // together with what follows in the same state.
  batch_vertices_.clear();
  batch_indices_.clear();
  // The run whose texture, blend mode and clip the gathered pieces share; null while nothing is
  // being gathered. It points into runs_, which must not grow during the loop.
  const Run* pending = nullptr;
  auto send_pending = [&] {
    if (pending && !batch_vertices_.empty())
      Send(batch_vertices_.data(), static_cast<int>(batch_vertices_.size()), batch_indices_.data(),
           static_cast<int>(batch_indices_.size()), pending->texture, pending->additive, pending->clip);
    batch_vertices_.clear();
    batch_indices_.clear();
    pending = nullptr;
  };
  for (const Run& r : runs_) {
    if (pending && (r.texture != pending->texture || r.additive != pending->additive || r.clip != pending->clip))
      send_pending();
    // Indices already count from the run's first vertex, so a run with nothing hidden can be sent
    // straight from the frame's lists.
    if (!pending && r.hidden == 0) {
      Send(vertices_.data() + r.first_vertex, r.vertex_count, indices_.data() + r.first_index, r.index_count, r.texture,
           r.additive, r.clip);
      continue;
    }
    if (r.hidden == r.piece_count && !pending) continue;
    pending = &r;
    for (int k = 0; k < r.piece_count; ++k) {
      const Piece& p = pieces_[r.first_piece + k];
      if (p.hidden) continue;
      const std::size_t v = batch_vertices_.size(), i = batch_indices_.size();
      batch_vertices_.resize(v + static_cast<std::size_t>(p.vertex_count));
      std::copy_n(vertices_.data() + p.first_vertex, p.vertex_count, batch_vertices_.data() + v);
      batch_indices_.resize(i + static_cast<std::size_t>(p.index_count));
      // Moves an index from its run's numbering to the gathered batch's. With the run at vertex
      // 100, the piece at 108 and the copy placed at 4, the shift is -4, so index 8 becomes 4.
      const int shift = static_cast<int>(v) + r.first_vertex - p.first_vertex;
      const int* from = indices_.data() + p.first_index;
      int* to = batch_indices_.data() + i;
      for (int n = 0; n < p.index_count; ++n) to[n] = from[n] + shift;
    }
  }
  send_pending();
}

void RenderContext::Send(const Out* vertices, int vertex_count, const int* indices, int index_count, Texture* texture,
                         bool additive, int clip_id) {
  if (vertex_count <= 0 || index_count <= 0) return;
  // A negative id means that no clip was pushed, which leaves the whole screen.
  const ScreenRect c = clip_id < 0 ? ScreenRect{0, 0, screen_w_, screen_h_} : clip_list_[clip_id];
  // Adds up triangle areas inside the clip, so overlaps count again: two quads filling a 100 by
  // 100 screen give 20000 pixels.
  if (measuring_) {
    for (int i = 0; i + 2 < index_count; i += 3) {
      const Out &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &d = vertices[indices[i + 2]];
      const float pa[2] = {a.x, a.y}, pb[2] = {b.x, b.y}, pd[2] = {d.x, d.y};
      stats_.pixels += ClippedArea(pa, pb, pd, c);
    }
  }
  // The clip is rounded outwards to whole pixels: 10.3 to 20.2 becomes 10 to 21. HideCovered's
  // margin and AddPiece's inset allow for this rounding, so they have to change together.
  if (soft_) {
    const SoftRasterizer::Clip clip{static_cast<int>(std::floor(c.x0)), static_cast<int>(std::floor(c.y0)),
                                    static_cast<int>(std::ceil(c.x1)), static_cast<int>(std::ceil(c.y1))};
    soft_->Submit(reinterpret_cast<const SDL_Vertex*>(vertices), vertex_count, indices, index_count,
                  texture ? texture->surface() : nullptr, additive, clip);
    ++stats_.draw_calls;
    stats_.triangles += index_count / 3;
  } else if (renderer_) {
    ApplyClip(clip_id);
    SDL_Texture* sdl = nullptr;
    if (texture) {
      sdl = texture->Get(renderer_);  // uploads glyphs added to an atlas page since it was last sent
      // The blend mode is stored on the texture, and one texture may be drawn both ways within a
      // frame, so it is set for each batch.
      if (sdl) SDL_SetTextureBlendMode(sdl, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    } else {
      // SDL takes the blend mode of geometry without a texture from the renderer's draw state.
      SDL_SetRenderDrawBlendMode(renderer_, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    }
    // A batch whose texture cannot be had is left out and not counted; passing null instead would
    // paint plain coloured shapes.
    if (!texture || sdl) {
      SDL_RenderGeometry(renderer_, sdl, reinterpret_cast<const SDL_Vertex*>(vertices), vertex_count, indices,
                         index_count);
      ++stats_.draw_calls;
      stats_.triangles += index_count / 3;
    }
  }
}

// Only notes the state for the next piece; RunFor turns it into a run, and nothing is sent to the
// renderer's draw queue here. False tells the caller to append nothing. With neither a renderer
// nor a rasteriser the batch is still built.
bool RenderContext::Bind(Texture* texture) {
  bound_ = texture;
  bound_additive_ = additive_ > 0;
  if (texture && soft_) return texture->surface() != nullptr;
  if (texture && renderer_) return texture->Get(renderer_) != nullptr;
  return true;
}

// Returns the first vertex of the run that the new piece joins, which the caller subtracts from
// its indices. Call it before appending the piece's indices, since a new run starts at the current
// end of that list.
int RenderContext::RunFor(int first_vertex) {
  const int clip = clip_ids_.empty() ? -1 : clip_ids_.back();
  // Clips are compared by id, not by rectangle, so pushing an equal rectangle again still starts a
  // new run. Only the last run can be joined, which keeps the drawing order.
  if (runs_.empty() || runs_.back().texture != bound_ || runs_.back().additive != bound_additive_ ||
      runs_.back().clip != clip) {
    Run r;
    r.first_vertex = first_vertex;
    r.first_index = static_cast<int>(indices_.size());
    r.first_piece = static_cast<int>(pieces_.size());
    r.texture = bound_;
    r.additive = bound_additive_;
    r.clip = clip;
    runs_.push_back(r);
  }
  return runs_.back().first_vertex;
}

// Call after RunFor and after the piece's vertices and indices have been appended: both counts are
// taken from the current ends of the lists. The cover is read only for an occluder.
void RenderContext::AddPiece(int first_vertex, int first_index, ScreenRect box, bool occluder, ScreenRect cover) {
  Piece p;
  p.first_vertex = first_vertex;
  p.vertex_count = static_cast<int>(vertices_.size()) - first_vertex;
  p.first_index = first_index;
  p.index_count = static_cast<int>(indices_.size()) - first_index;
  if (p.vertex_count <= 0 || p.index_count <= 0) return;
  p.run = static_cast<int>(runs_.size()) - 1;
  Run& run = runs_.back();
  // Measured by position and not summed: a piece dropped by the return above leaves its vertices
  // behind, and the indices of the next piece in the run count past them.
  run.vertex_count = first_vertex + p.vertex_count - run.first_vertex;  // to its last piece's end
  run.index_count += p.index_count;
  ++run.piece_count;
  const ScreenRect c = currentClip();
  // Only the part inside the clip has to be covered for the piece to be hidden.
  p.box = {std::max(box.x0, c.x0), std::max(box.y0, c.y0), std::min(box.x1, c.x1), std::min(box.y1, c.y1)};
  p.hidden = false;
  p.occluder = false;
  if (occluder) {
    // Under a clip only what lies well inside it is sure to be painted (it is rounded to whole pixels).
    const float in = clip_ids_.empty() ? 0.0f : 2.0f;
    // With a clip from 100 to 300 and a cover from 50 to 250, the part relied on runs from 102 to
    // 250.
    ScreenRect r{std::max(cover.x0, c.x0 + in), std::max(cover.y0, c.y0 + in), std::min(cover.x1, c.x1 - in),
                 std::min(cover.y1, c.y1 - in)};
    // Beyond the screen's edge there is nothing to hide: an edge on it reaches out.
    if (r.x0 <= 0) r.x0 = -1e30f;
    // Without this, a box starting at 0, which HideCovered widens to -1.5, would never fit inside
    // a cover that also starts at 0.
    if (r.y0 <= 0) r.y0 = -1e30f;
    if (r.x1 >= screen_w_) r.x1 = 1e30f;
    if (r.y1 >= screen_h_) r.y1 = 1e30f;
    if (r.x1 > r.x0 && r.y1 > r.y0) {
      p.occluder = true;
      p.cover = r;
      any_occluder_ = true;
    }
  }
  pieces_.push_back(p);
}

// The override comes first and replaces the colour; its alpha is either multiplied by the widget's
// or used alone. Additive strength or brightness then scales red, green and blue but not alpha,
// and brightness has no effect while additive drawing is on.
void RenderContext::ResolveColor(Color c, std::uint8_t out[4]) const {
  float r = c.r, g = c.g, b = c.b, a = c.a;
  if (has_override_) {
    r = override_.r, g = override_.g, b = override_.b;
    a = override_alpha_ ? override_.a * c.a : override_.a;
  }
  if (additive_ > 0) {
    const float k = std::min(additive_, 1.0f);
    r *= k, g *= k, b *= k;
  } else if (brightness_ < 1) {
    const float k = std::max(brightness_, 0.0f);
    r *= k, g *= k, b *= k;
  }
  // Adding a half rounds to the nearest byte: 0.5 becomes 128. Values outside 0 to 1 are clamped
  // first.
  auto q = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  out[0] = q(r), out[1] = q(g), out[2] = q(b), out[3] = q(a);
}

// Corners go round the quad as bottom-left, top-left, top-right, bottom-right, with one u, v pair
// for each in the same order. Bind must have been called before, because the run takes its state
// from there.
void RenderContext::PushQuad(const Vector3 corners[4], const float uv[8], Color color, const Shows& shows) {
  Out o[4];
  for (int i = 0; i < 4; ++i) {
    const Vector2 s = WorldToScreen(corners[i]);
    o[i].x = s.x, o[i].y = s.y;
    o[i].u = uv[i * 2], o[i].v = uv[i * 2 + 1];
  }
  // Nothing of it on the screen: skip it before it costs the renderer anything.
  const ScreenRect clip = currentClip();
  // Rejects only when all four corners lie beyond the same edge. A slanted quad that passes by a
  // corner of the clip is still kept, which costs a little but loses nothing visible.
  if ((o[0].x < clip.x0 && o[1].x < clip.x0 && o[2].x < clip.x0 && o[3].x < clip.x0) ||
      (o[0].x > clip.x1 && o[1].x > clip.x1 && o[2].x > clip.x1 && o[3].x > clip.x1) ||
      (o[0].y < clip.y0 && o[1].y < clip.y0 && o[2].y < clip.y0 && o[3].y < clip.y0) ||
      (o[0].y > clip.y1 && o[1].y > clip.y1 && o[2].y > clip.y1 && o[3].y > clip.y1))
    return;
  std::uint8_t rgba[4];
  ResolveColor(color, rgba);
  // Tested after rounding, so an alpha of 0.001 already counts as invisible.
  if (rgba[3] == 0 && additive_ <= 0) return;
  const ScreenRect box{std::min({o[0].x, o[1].x, o[2].x, o[3].x}), std::min({o[0].y, o[1].y, o[2].y, o[3].y}),
                       std::max({o[0].x, o[1].x, o[2].x, o[3].x}), std::max({o[0].y, o[1].y, o[2].y, o[3].y})};
  // An upright rectangle of opaque colour paints every pixel inside it.
  const bool upright = o[0].y == o[3].y && o[1].y == o[2].y && o[0].x == o[1].x && o[2].x == o[3].x;
  // RegionOpaque stands last because it may have to scan pixels; translucent, additive or turned
  // quads never get that far.
  const bool occluder = upright && rgba[3] == 255 && additive_ <= 0 && !shows.unknown &&
                        (!shows.sprite || shows.sprite->RegionOpaque(shows.x0, shows.y0, shows.x1, shows.y1));
  // SDL's software renderer copies a screen-aligned quad as a plain rectangle and would lose a quarter
  // turn of the picture inside it: a tiny nudge sends such quads down its triangle path instead.
  if (o[0].y == o[1].y && o[0].x == o[3].x && o[1].x == o[2].x && o[2].y == o[3].y) o[1].x += 0.001f;
  const int first_vertex = static_cast<int>(vertices_.size());
  // The quad's first vertex within its run: at vertex 44 in a run starting at 40, base is 4 and
  // the indices are 4, 5, 6 and 4, 6, 7.
  const int base = first_vertex - RunFor(first_vertex);
  const int first_index = static_cast<int>(indices_.size());
  for (auto& v : o) {
    v.r = rgba[0], v.g = rgba[1], v.b = rgba[2], v.a = rgba[3];
    vertices_.push_back(v);
  }
  const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices_.insert(indices_.end(), idx, idx + 6);
  AddPiece(first_vertex, first_index, box, occluder, box);
}

// Repeats PushQuad's alpha and clip tests without touching the texture or the batch. Keep the two
// in step: if this one were stricter, a picture not yet decoded would stay missing where PushQuad
// would have drawn it.
bool RenderContext::QuadShows(const Vector3 corners[4], Color color) const {
  std::uint8_t rgba[4];
  ResolveColor(color, rgba);
  if (rgba[3] == 0 && additive_ <= 0) return false;
  const ScreenRect clip = currentClip();
  Vector2 s[4];
  for (int i = 0; i < 4; ++i) s[i] = WorldToScreen(corners[i]);
  return !((s[0].x < clip.x0 && s[1].x < clip.x0 && s[2].x < clip.x0 && s[3].x < clip.x0) ||
           (s[0].x > clip.x1 && s[1].x > clip.x1 && s[2].x > clip.x1 && s[3].x > clip.x1) ||
           (s[0].y < clip.y0 && s[1].y < clip.y0 && s[2].y < clip.y0 && s[3].y < clip.y0) ||
           (s[0].y > clip.y1 && s[1].y > clip.y1 && s[2].y > clip.y1 && s[3].y > clip.y1));
}

void RenderContext::DrawSprite(const Sprite& sprite, const Vector3 corners[4], Color color) {
  DrawSpriteRegion(sprite, corners, 0, 0, 1, 1, color);
}

// u and v are fractions of the sprite, with v rising from its bottom edge, while texture rows
// count from the top; hence 1 - v. For a sprite 64 high at y 32 of a 128-pixel texture, v 0 maps
// to 0.75 and v 1 to 0.25.
void RenderContext::DrawSpriteRegion(const Sprite& sprite, const Vector3 corners[4], float u0, float v0, float u1,
                                     float v1, Color color) {
  Texture* tex = sprite.texture.get();
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
  // A picture still in its file is read only once some of it shows: not under a hidden panel, not out of view.
  if (!tex->decoded() && !QuadShows(corners, color)) return;
  if (!Bind(tex)) return;
  const float iw = 1.0f / tex->width(), ih = 1.0f / tex->height();
  const float tu0 = (sprite.x + u0 * sprite.w) * iw, tu1 = (sprite.x + u1 * sprite.w) * iw;
  const float tv_bottom = (sprite.y + (1 - v0) * sprite.h) * ih, tv_top = (sprite.y + (1 - v1) * sprite.h) * ih;
  const float uv[8] = {tu0, tv_bottom, tu0, tv_top, tu1, tv_top, tu1, tv_bottom};
  // The texels it shows, and one more round them that a smoothly scaled picture also reads.
  Shows shows;
  shows.sprite = &sprite;
  // Showing u 0.25 to 0.5 of a 128-pixel-wide texture gives 31 to 65, the end being exclusive.
  // Taking min and max keeps the range in order when u0 is greater than u1.
  shows.x0 = static_cast<int>(std::floor(std::min(tu0, tu1) * tex->width())) - 1;
  shows.x1 = static_cast<int>(std::ceil(std::max(tu0, tu1) * tex->width())) + 1;
  shows.y0 = static_cast<int>(std::floor(std::min(tv_bottom, tv_top) * tex->height())) - 1;
  shows.y1 = static_cast<int>(std::ceil(std::max(tv_bottom, tv_top) * tex->height())) + 1;
  PushQuad(corners, uv, color, shows);
}

// Tells whether every texel in the half-open range has full alpha. Answers are remembered per
// range for as long as the sprite keeps the same texture object, so pixels changed in place are
// not looked at again for a remembered range.
bool Sprite::RegionOpaque(int x0, int y0, int x1, int y1) const {
  if (!texture) return false;
  // The same texture object (a new one at the old one's address has another owner): no reference taken.
  if (opaque_texture_.owner_before(texture) || texture.owner_before(opaque_texture_) || opaque_texture_.expired()) {
    opaque_texture_ = texture;
    opaque_regions_.clear();
  }
  for (const OpaqueRegion& r : opaque_regions_)
    if (r.x0 == x0 && r.y0 == y0 && r.x1 == x1 && r.y1 == y1) return r.opaque;
  const SDL_Surface* surface = texture->surface();
  // Not remembered, so a surface that turns up later is still examined.
  if (!surface) return false;
  bool opaque = true;
  // The extra texel round the region may fall outside the texture and is cut off: -1 to 65 on a
  // 64-pixel-wide one checks 0 to 64. A range entirely outside counts as not opaque.
  const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
  const int cx1 = std::min(x1, surface->w), cy1 = std::min(y1, surface->h);
  if (cx1 <= cx0 || cy1 <= cy0) opaque = false;
  for (int y = cy0; y < cy1 && opaque; ++y) {
    // Rows are stepped by pitch, in bytes, because a row may be padded. The test needs 32-bit
    // pixels with alpha in the top byte.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = cx0; x < cx1; ++x)
      if ((row[x] >> 24) != 0xFF) {
        opaque = false;
        break;
      }
  }
  if (opaque_regions_.size() >= 16) opaque_regions_.clear();  // a picture drawn in ever new pieces
  opaque_regions_.push_back({x0, y0, x1, y1, opaque});
  return opaque;
}

void RenderContext::DrawRect(const Vector3 corners[4], Color color) {
  if (!Bind(nullptr)) return;
  const float uv[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  PushQuad(corners, uv, color, Shows{});
}

// Here v runs down the texture, so v0 goes to the top corners, unlike in DrawSpriteRegion. Its
// opacity is marked unknown: the quad can be hidden by others but never hides them.
void RenderContext::DrawTextureQuad(Texture* texture, const Vector3 corners[4], float u0, float v0, float u1, float v1,
                                    Color color) {
  if (!Bind(texture)) return;
  const float uv[8] = {u0, v1, u0, v0, u1, v0, u1, v1};
  Shows unknown;
  unknown.unknown = true;
  PushQuad(corners, uv, color, unknown);
}

// Indices count from the start of the given vertices. Vertices are appended while the box is
// measured and taken back if nothing shows, which has to happen before RunFor so that no run is
// opened for them.
void RenderContext::DrawTriangles(Texture* texture, const RenderVertex* vertices, int vertex_count, const int* indices,
                                  int index_count) {
  if (vertex_count <= 0 || index_count <= 0) return;
  if (!Bind(texture)) return;
  const int base = static_cast<int>(vertices_.size());
  ScreenRect box{1e30f, 1e30f, -1e30f, -1e30f};
  bool seen = additive_ > 0;
  for (int i = 0; i < vertex_count; ++i) {
    const Vector2 s = WorldToScreen(vertices[i].position);
    Out o;
    o.x = s.x, o.y = s.y;
    o.u = vertices[i].u, o.v = vertices[i].v;
    std::uint8_t rgba[4];
    ResolveColor(vertices[i].color, rgba);
    o.r = rgba[0], o.g = rgba[1], o.b = rgba[2], o.a = rgba[3];
    seen = seen || o.a > 0;
    vertices_.push_back(o);
    box.x0 = std::min(box.x0, s.x), box.y0 = std::min(box.y0, s.y);
    box.x1 = std::max(box.x1, s.x), box.y1 = std::max(box.y1, s.y);
  }
  const ScreenRect clip = currentClip();
  if (!seen || box.x1 < clip.x0 || box.x0 > clip.x1 || box.y1 < clip.y0 || box.y0 > clip.y1) {
    vertices_.resize(static_cast<std::size_t>(base));  // nothing of it shows
    return;
  }
  const int first_index = static_cast<int>(indices_.size());
  // The vertices are already in the list, so base, not its current end, is where a new run has to
  // begin.
  const int shift = base - RunFor(base);
  // An index outside the given vertices is left out; if that leaves five of six, the trim below
  // cuts the list to three.
  for (int i = 0; i < index_count; ++i)
    if (indices[i] >= 0 && indices[i] < vertex_count) indices_.push_back(shift + indices[i]);
  // A bad index list must not leave a broken triangle in the batch.
  indices_.resize(indices_.size() - ((indices_.size() - static_cast<std::size_t>(first_index)) % 3));
  // Never an occluder: the triangles need not fill their bounding box.
  AddPiece(base, first_index, box, false, box);
}

void RenderContext::DrawSimple(const Sprite* sprite, const Affine2D& m, Rect r, Color color) {
  const Vector3 c[4] = {m.Apply({r.x, r.y, 0}), m.Apply({r.x, r.y + r.h, 0}), m.Apply({r.x + r.w, r.y + r.h, 0}),
                        m.Apply({r.x + r.w, r.y, 0})};
  if (sprite) DrawSprite(*sprite, c, color);
  else DrawRect(c, color);
}

void RenderContext::DrawSliced(const Sprite& sprite, const Affine2D& m, Rect r, Color color, float border_scale,
                               bool fill_center) {
  // Also keeps the divisions by the sprite's size below from dividing by zero.
  if (sprite.w <= 0 || sprite.h <= 0) return;
  float l = sprite.border_l * border_scale, rr = sprite.border_r * border_scale;
  float b = sprite.border_b * border_scale, t = sprite.border_t * border_scale;
  // A rectangle smaller than its borders shrinks the borders, as a button squeezed by a layout would.
  if (l + rr > r.w && l + rr > 0) {
    // Borders of 30 and 30 in a rectangle 40 wide shrink to 20 each; the middle column then has no
    // width and is skipped.
    const float f = r.w / (l + rr);
    l *= f, rr *= f;
  }
  if (b + t > r.h && b + t > 0) {
    const float f = r.h / (b + t);
    b *= f, t *= f;
  }
  const float xs[4] = {r.x, r.x + l, r.x + r.w - rr, r.x + r.w};
  const float ys[4] = {r.y, r.y + b, r.y + r.h - t, r.y + r.h};
  // Texture fractions use the unscaled borders, so border_scale changes how thick a border is
  // drawn, not which part of the picture it shows. A border of 30 on a sprite 90 wide ends at one
  // third.
  const float us[4] = {0, sprite.border_l / sprite.w, 1 - sprite.border_r / sprite.w, 1};
  const float vs[4] = {0, sprite.border_b / sprite.h, 1 - sprite.border_t / sprite.h, 1};
  for (int iy = 0; iy < 3; ++iy)
    for (int ix = 0; ix < 3; ++ix) {
      if (ix == 1 && iy == 1 && !fill_center) continue;
      if (xs[ix + 1] - xs[ix] <= 0 || ys[iy + 1] - ys[iy] <= 0) continue;
      const Vector3 c[4] = {m.Apply({xs[ix], ys[iy], 0}), m.Apply({xs[ix], ys[iy + 1], 0}),
                            m.Apply({xs[ix + 1], ys[iy + 1], 0}), m.Apply({xs[ix + 1], ys[iy], 0})};
      DrawSpriteRegion(sprite, c, us[ix], vs[iy], us[ix + 1], vs[iy + 1], color);
    }
}

namespace {
// Where a ray from `c` (inside or on the edge of the rectangle) leaves it.
Vector2 RayExit(Rect r, Vector2 c, Vector2 d) {
  // The smallest distance to an edge that the ray heads for. Axes with almost no movement are
  // skipped to avoid dividing by zero, and a ray without direction returns c. From (50, 25) in a
  // 100 by 50 rectangle at the origin, direction (1, 0) gives t = 50 and the point (100, 25).
  float t = 1e30f;
  if (d.x > 1e-7f) t = std::min(t, (r.x + r.w - c.x) / d.x);
  if (d.x < -1e-7f) t = std::min(t, (r.x - c.x) / d.x);
  if (d.y > 1e-7f) t = std::min(t, (r.y + r.h - c.y) / d.y);
  if (d.y < -1e-7f) t = std::min(t, (r.y - c.y) / d.y);
  if (t > 1e29f) t = 0;
  return {c.x + d.x * t, c.y + d.y * t};
}
}  // namespace

void RenderContext::DrawFilled(const Sprite* sprite, const Affine2D& m, Rect r, FillMethod method, int origin,
                               float amount, bool clockwise, Color color) {
  amount = Mathf::Clamp01(amount);
  if (amount <= 0 || r.w <= 0 || r.h <= 0) return;
  // Keeps the origin within the four-entry tables below; 5 becomes 1.
  origin &= 3;
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    Rect part = r;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (method == FillMethod::Horizontal) {
      part.w = r.w * amount;
      // The picture is uncovered, not squeezed: 0.25 of a width of 200 from the right draws 50
      // pixels starting 150 in, with u from 0.75 to 1.
      if (origin == 1) part.x = r.x + r.w - part.w, u0 = 1 - amount;
      else u1 = amount;
    } else {
      part.h = r.h * amount;
      if (origin == 1) part.y = r.y + r.h - part.h, v0 = 1 - amount;
      else v1 = amount;
    }
    const Vector3 c[4] = {m.Apply({part.x, part.y, 0}), m.Apply({part.x, part.y + part.h, 0}),
                          m.Apply({part.x + part.w, part.y + part.h, 0}), m.Apply({part.x + part.w, part.y, 0})};
    if (sprite) DrawSpriteRegion(*sprite, c, u0, v0, u1, v1, color);
    else DrawRect(c, color);
    return;
  }

  // Radial: a fan from the centre point over the swept part of the rectangle.
  Vector2 centre;
  // Angles are in degrees, counterclockwise from the right. cw_start is where a clockwise fill
  // begins: Radial90 with origin 0 turns about the bottom-left corner from 90 (up) towards 0
  // (right).
  float cw_start = 0, total = 360;
  const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f, x1 = r.x + r.w, y1 = r.y + r.h;
  if (method == FillMethod::Radial90) {
    total = 90;
    const Vector2 corners[4] = {{r.x, r.y}, {r.x, y1}, {x1, y1}, {x1, r.y}};
    const float starts[4] = {90, 0, -90, 180};
    centre = corners[origin], cw_start = starts[origin];
  } else if (method == FillMethod::Radial180) {
    total = 180;
    const Vector2 edges[4] = {{cx, r.y}, {r.x, cy}, {cx, y1}, {x1, cy}};
    const float starts[4] = {180, 90, 0, 270};
    centre = edges[origin], cw_start = starts[origin];
  } else {
    const float starts[4] = {-90, 0, 90, 180};
    centre = {cx, cy}, cw_start = starts[origin];
  }
  const float dir = clockwise ? -1.0f : 1.0f;
  // A counterclockwise fill covers the same arc from its other end: in that Radial90 case it
  // starts at 0 and rises to 90.
  const float start = clockwise ? cw_start : cw_start - total;
  const float sweep = total * amount;
  const float deg = Mathf::PI / 180.0f;
  auto at = [&](float a) { return RayExit(r, centre, {std::cos(a * deg), std::sin(a * deg)}); };

  // At most six are used: the start, up to four corners and the end.
  Vector2 pts[8];
  int n = 0;
  pts[n++] = at(start);
  struct Corner {
    float rel;
    Vector2 p;
  } found[4];
  int nf = 0;
  const Vector2 rc[4] = {{r.x, r.y}, {r.x, y1}, {x1, y1}, {x1, r.y}};
  for (const Vector2& p : rc) {
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    // For Radial90 the centre is itself a corner and has no direction from there.
    if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f) continue;
    // How many degrees the sweep turns before it reaches this corner, brought into 0 to 360. In a
    // square filled clockwise from the top by half, the top-right corner at 45 gives 45 and is
    // kept; the top-left at 135 gives -45, so 315, past the sweep of 180.
    float rel = (std::atan2(dy, dx) / deg - start) * dir;
    rel = std::fmod(rel, 360.0f);
    if (rel < 0) rel += 360.0f;
    // Corners at the very start or end are left out, since at() already supplies those points and
    // a repeat would make an empty triangle.
    if (rel > 1e-4f && rel < sweep - 1e-4f) found[nf++] = {rel, p};
  }
  for (int i = 1; i < nf; ++i)  // at most four: a plain insertion sort
    for (int k = i; k > 0 && found[k].rel < found[k - 1].rel; --k) std::swap(found[k], found[k - 1]);
  for (int i = 0; i < nf; ++i) pts[n++] = found[i].p;
  pts[n++] = at(start + dir * sweep);

  // Kept between calls to reuse their memory; DrawTriangles copies the contents into the batch, so
  // the next fill may overwrite them.
  auto& verts = scratch_;
  auto& idx = scratch_idx_;
  verts.clear();
  idx.clear();
  const Texture* tex = sprite ? sprite->texture.get() : nullptr;
  auto vertex = [&](Vector2 p) {
    RenderVertex v;
    v.position = m.Apply({p.x, p.y, 0});
    v.color = color;
    if (tex && tex->width() > 0 && tex->height() > 0) {
      const float u = (p.x - r.x) / r.w, vv = (p.y - r.y) / r.h;
      v.u = (sprite->x + u * sprite->w) / tex->width();
      v.v = (sprite->y + (1 - vv) * sprite->h) / tex->height();
    }
    verts.push_back(v);
  };
  vertex(centre);
  for (int i = 0; i < n; ++i) vertex(pts[i]);
  // Vertex 0 is the centre and the outline takes 1 to n, so neighbouring outline points form n - 1
  // triangles. The corners must be sorted by angle first, or these would overlap.
  for (int i = 1; i < n; ++i) {
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
  DrawTriangles(sprite ? sprite->texture.get() : nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(),
                static_cast<int>(idx.size()));
}

void RenderContext::ApplyClip(int clip_id) {
  if (!renderer_ || soft_) return;  // the rasteriser takes the clip with each batch
  if (clip_id < 0) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const ScreenRect& c = clip_list_[clip_id];
  SDL_Rect r;
  r.x = static_cast<int>(std::floor(c.x0));
  r.y = static_cast<int>(std::floor(c.y0));
  // The width comes from the rounded edges: 10.3 to 20.2 gives x 10 and width 11, the same pixels
  // the rasteriser is given.
  r.w = std::max(0, static_cast<int>(std::ceil(c.x1)) - r.x);
  r.h = std::max(0, static_cast<int>(std::ceil(c.y1)) - r.y);
  if (r.w == 0 || r.h == 0) r = {-10, -10, 1, 1};  // nothing visible (an empty rectangle would mean "no clip")
  SDL_RenderSetClipRect(renderer_, &r);
}

// A nested clip can only shrink the current one. If the two do not meet, an empty rectangle is
// still pushed, so that each push keeps its matching PopClip.
void RenderContext::PushClip(ScreenRect rect) {
  const ScreenRect cur = currentClip();
  rect.x0 = std::max(rect.x0, cur.x0), rect.y0 = std::max(rect.y0, cur.y0);
  rect.x1 = std::min(rect.x1, cur.x1), rect.y1 = std::min(rect.y1, cur.y1);
  if (rect.x1 < rect.x0) rect.x1 = rect.x0;
  if (rect.y1 < rect.y0) rect.y1 = rect.y0;
  clips_.push_back(rect);
  clip_ids_.push_back(static_cast<int>(clip_list_.size()));
  // This list only grows during a frame: runs keep the id after the clip is popped, and Send looks
  // the rectangle up at End.
  clip_list_.push_back(rect);
}

// Clips to the upright box round the projected corners, so a square 100 pixels wide turned by 45
// degrees clips to about 141 by 141.
void RenderContext::PushClipWorld(const Vector3 corners[4]) {
  ScreenRect r{1e30f, 1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 4; ++i) {
    const Vector2 s = WorldToScreen(corners[i]);
    r.x0 = std::min(r.x0, s.x), r.y0 = std::min(r.y0, s.y);
    r.x1 = std::max(r.x1, s.x), r.y1 = std::max(r.y1, s.y);
  }
  PushClip(r);
}

// Both stacks shrink together, while the entry in clip_list_ stays for the runs that use it. A pop
// with nothing pushed does nothing.
void RenderContext::PopClip() {
  if (clips_.empty()) return;
  clips_.pop_back();
  clip_ids_.pop_back();
}
