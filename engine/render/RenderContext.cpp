#include "engine/render/RenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/Camera.h"
#include "engine/render/SoftRasterizer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

static_assert(sizeof(SDL_Vertex) == 20 && offsetof(SDL_Vertex, color) == 8 && offsetof(SDL_Vertex, tex_coord) == 12,
              "the batch's vertex layout must match SDL_Vertex");

void RenderContext::Begin(SDL_Renderer* renderer, float screen_w, float screen_h, SoftRasterizer* software) {
  renderer_ = renderer;
  soft_ = software;
  screen_w_ = screen_w;
  screen_h_ = screen_h;
  half_w_ = screen_w * 0.5f;
  half_h_ = screen_h * 0.5f;
  cam_x_ = Camera::position.x;
  cam_y_ = Camera::position.y;
  ppu_ = screen_h / Camera::worldHeight();
  bound_ = nullptr;
  bound_sdl_ = nullptr;
  bound_additive_ = false;
  batch_open_ = false;
  vertices_.clear();
  indices_.clear();
  clips_.clear();
  ResetEffects();
  stats_ = {};
  if (renderer_) SDL_RenderSetClipRect(renderer_, nullptr);
}

void RenderContext::End() {
  Flush();
  clips_.clear();
  if (renderer_ && !soft_) SDL_RenderSetClipRect(renderer_, nullptr);
  batch_open_ = false;
  bound_ = nullptr;
  bound_sdl_ = nullptr;
}

float RenderContext::ScreenScale(const Affine2D& m) const {
  return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)) * ppu_;
}

void RenderContext::Flush() {
  if (!vertices_.empty() && soft_) {
    const ScreenRect c = currentClip();
    const SoftRasterizer::Clip clip{static_cast<int>(std::floor(c.x0)), static_cast<int>(std::floor(c.y0)),
                                    static_cast<int>(std::ceil(c.x1)), static_cast<int>(std::ceil(c.y1))};
    soft_->Submit(reinterpret_cast<const SDL_Vertex*>(vertices_.data()), static_cast<int>(vertices_.size()),
                  indices_.data(), static_cast<int>(indices_.size()), bound_ ? bound_->surface() : nullptr,
                  bound_additive_, clip);
    ++stats_.draw_calls;
    stats_.triangles += static_cast<int>(indices_.size() / 3);
  } else if (!vertices_.empty() && renderer_) {
    if (bound_) {
      bound_sdl_ = bound_->Get(renderer_);  // uploads glyphs added to an atlas page since it was bound
      if (bound_sdl_) SDL_SetTextureBlendMode(bound_sdl_, bound_additive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, bound_additive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    }
    if (!bound_ || bound_sdl_) {
      SDL_RenderGeometry(renderer_, bound_sdl_, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                         static_cast<int>(vertices_.size()), indices_.data(), static_cast<int>(indices_.size()));
      ++stats_.draw_calls;
      stats_.triangles += static_cast<int>(indices_.size() / 3);
    }
  }
  vertices_.clear();
  indices_.clear();
}

bool RenderContext::Bind(Texture* texture) {
  const bool additive = additive_ > 0;
  if (batch_open_ && texture == bound_ && additive == bound_additive_) return true;
  Flush();
  bound_ = texture;
  bound_additive_ = additive;
  batch_open_ = true;
  bound_sdl_ = nullptr;
  if (texture && soft_) {
    if (!texture->surface()) {
      batch_open_ = false;
      return false;
    }
  } else if (texture && renderer_) {
    bound_sdl_ = texture->Get(renderer_);
    if (!bound_sdl_) {
      batch_open_ = false;
      return false;
    }
  }
  return true;
}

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
  auto q = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  out[0] = q(r), out[1] = q(g), out[2] = q(b), out[3] = q(a);
}

void RenderContext::PushQuad(const Vector3 corners[4], const float uv[8], Color color) {
  Out o[4];
  for (int i = 0; i < 4; ++i) {
    const Vector2 s = WorldToScreen(corners[i]);
    o[i].x = s.x, o[i].y = s.y;
    o[i].u = uv[i * 2], o[i].v = uv[i * 2 + 1];
  }
  // Nothing of it on the screen: skip it before it costs the renderer anything.
  const ScreenRect clip = currentClip();
  if ((o[0].x < clip.x0 && o[1].x < clip.x0 && o[2].x < clip.x0 && o[3].x < clip.x0) ||
      (o[0].x > clip.x1 && o[1].x > clip.x1 && o[2].x > clip.x1 && o[3].x > clip.x1) ||
      (o[0].y < clip.y0 && o[1].y < clip.y0 && o[2].y < clip.y0 && o[3].y < clip.y0) ||
      (o[0].y > clip.y1 && o[1].y > clip.y1 && o[2].y > clip.y1 && o[3].y > clip.y1))
    return;
  // SDL's software renderer copies a screen-aligned quad as a plain rectangle and would lose a quarter
  // turn of the picture inside it: a tiny nudge sends such quads down its triangle path instead.
  if (o[0].y == o[1].y && o[0].x == o[3].x && o[1].x == o[2].x && o[2].y == o[3].y) o[1].x += 0.001f;
  std::uint8_t rgba[4];
  ResolveColor(color, rgba);
  if (rgba[3] == 0 && additive_ <= 0) return;
  const int base = static_cast<int>(vertices_.size());
  for (auto& v : o) {
    v.r = rgba[0], v.g = rgba[1], v.b = rgba[2], v.a = rgba[3];
    vertices_.push_back(v);
  }
  const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices_.insert(indices_.end(), idx, idx + 6);
}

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
  PushQuad(corners, uv, color);
}

void RenderContext::DrawRect(const Vector3 corners[4], Color color) {
  if (!Bind(nullptr)) return;
  const float uv[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  PushQuad(corners, uv, color);
}

void RenderContext::DrawTextureQuad(Texture* texture, const Vector3 corners[4], float u0, float v0, float u1, float v1,
                                    Color color) {
  if (!Bind(texture)) return;
  const float uv[8] = {u0, v1, u0, v0, u1, v0, u1, v1};
  PushQuad(corners, uv, color);
}

void RenderContext::DrawTriangles(Texture* texture, const RenderVertex* vertices, int vertex_count, const int* indices,
                                  int index_count) {
  if (vertex_count <= 0 || index_count <= 0) return;
  if (!Bind(texture)) return;
  const int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < vertex_count; ++i) {
    const Vector2 s = WorldToScreen(vertices[i].position);
    Out o;
    o.x = s.x, o.y = s.y;
    o.u = vertices[i].u, o.v = vertices[i].v;
    std::uint8_t rgba[4];
    ResolveColor(vertices[i].color, rgba);
    o.r = rgba[0], o.g = rgba[1], o.b = rgba[2], o.a = rgba[3];
    vertices_.push_back(o);
  }
  for (int i = 0; i < index_count; ++i)
    if (indices[i] >= 0 && indices[i] < vertex_count) indices_.push_back(base + indices[i]);
  // A bad index list must not leave a broken triangle in the batch.
  indices_.resize(indices_.size() - (indices_.size() % 3));
}

void RenderContext::DrawSimple(const Sprite* sprite, const Affine2D& m, Rect r, Color color) {
  const Vector3 c[4] = {m.Apply({r.x, r.y, 0}), m.Apply({r.x, r.y + r.h, 0}), m.Apply({r.x + r.w, r.y + r.h, 0}),
                        m.Apply({r.x + r.w, r.y, 0})};
  if (sprite) DrawSprite(*sprite, c, color);
  else DrawRect(c, color);
}

void RenderContext::DrawSliced(const Sprite& sprite, const Affine2D& m, Rect r, Color color, float border_scale,
                               bool fill_center) {
  if (sprite.w <= 0 || sprite.h <= 0) return;
  float l = sprite.border_l * border_scale, rr = sprite.border_r * border_scale;
  float b = sprite.border_b * border_scale, t = sprite.border_t * border_scale;
  // A rectangle smaller than its borders shrinks the borders, as a button squeezed by a layout would.
  if (l + rr > r.w && l + rr > 0) {
    const float f = r.w / (l + rr);
    l *= f, rr *= f;
  }
  if (b + t > r.h && b + t > 0) {
    const float f = r.h / (b + t);
    b *= f, t *= f;
  }
  const float xs[4] = {r.x, r.x + l, r.x + r.w - rr, r.x + r.w};
  const float ys[4] = {r.y, r.y + b, r.y + r.h - t, r.y + r.h};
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
  origin &= 3;
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    Rect part = r;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (method == FillMethod::Horizontal) {
      part.w = r.w * amount;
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
  const float start = clockwise ? cw_start : cw_start - total;
  const float sweep = total * amount;
  const float deg = Mathf::PI / 180.0f;
  auto at = [&](float a) { return RayExit(r, centre, {std::cos(a * deg), std::sin(a * deg)}); };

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
    if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f) continue;
    float rel = (std::atan2(dy, dx) / deg - start) * dir;
    rel = std::fmod(rel, 360.0f);
    if (rel < 0) rel += 360.0f;
    if (rel > 1e-4f && rel < sweep - 1e-4f) found[nf++] = {rel, p};
  }
  for (int i = 1; i < nf; ++i)  // at most four: a plain insertion sort
    for (int k = i; k > 0 && found[k].rel < found[k - 1].rel; --k) std::swap(found[k], found[k - 1]);
  for (int i = 0; i < nf; ++i) pts[n++] = found[i].p;
  pts[n++] = at(start + dir * sweep);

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
  for (int i = 1; i < n; ++i) {
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
  DrawTriangles(sprite ? sprite->texture.get() : nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(),
                static_cast<int>(idx.size()));
}

void RenderContext::ApplyClip() {
  if (!renderer_ || soft_) return;  // the rasteriser takes the clip with each batch
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const ScreenRect& c = clips_.back();
  SDL_Rect r;
  r.x = static_cast<int>(std::floor(c.x0));
  r.y = static_cast<int>(std::floor(c.y0));
  r.w = std::max(0, static_cast<int>(std::ceil(c.x1)) - r.x);
  r.h = std::max(0, static_cast<int>(std::ceil(c.y1)) - r.y);
  if (r.w == 0 || r.h == 0) r = {-10, -10, 1, 1};  // nothing visible (an empty rectangle would mean "no clip")
  SDL_RenderSetClipRect(renderer_, &r);
}

void RenderContext::PushClip(ScreenRect rect) {
  Flush();
  const ScreenRect cur = currentClip();
  rect.x0 = std::max(rect.x0, cur.x0), rect.y0 = std::max(rect.y0, cur.y0);
  rect.x1 = std::min(rect.x1, cur.x1), rect.y1 = std::min(rect.y1, cur.y1);
  if (rect.x1 < rect.x0) rect.x1 = rect.x0;
  if (rect.y1 < rect.y0) rect.y1 = rect.y0;
  clips_.push_back(rect);
  ApplyClip();
}

void RenderContext::PushClipWorld(const Vector3 corners[4]) {
  ScreenRect r{1e30f, 1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 4; ++i) {
    const Vector2 s = WorldToScreen(corners[i]);
    r.x0 = std::min(r.x0, s.x), r.y0 = std::min(r.y0, s.y);
    r.x1 = std::max(r.x1, s.x), r.y1 = std::max(r.y1, s.y);
  }
  PushClip(r);
}

void RenderContext::PopClip() {
  if (clips_.empty()) return;
  Flush();
  clips_.pop_back();
  ApplyClip();
}
