/*
 * Draws the chart as flat quads: the background, then the grid, then each series in list order.
 * LocalPosition maps data points into the rectangle, and Draw builds squares and line segments
 * around those local positions. The object's transform is applied only when a quad is handed to
 * the context, so widths stay in canvas pixels.
 */
#include "engine/render/LineChart.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/RenderContext.h"

namespace {
float Fraction(float v, float lo, float hi) {
  // Written as a negated test so that equal, reversed and NaN bounds all give the middle and never
  // reach the division.
  if (!(hi > lo)) return 0.5f;
  return std::clamp((v - lo) / (hi - lo), 0.0f, 1.0f);
}
}  // namespace

void LineChart::SetSeries(int index, Series series) {
  if (index < 0) return;
  // Skipped indices become default series without points, which draw nothing.
  if (static_cast<std::size_t>(index) >= series_.size()) series_.resize(static_cast<std::size_t>(index) + 1);
  series_[static_cast<std::size_t>(index)] = std::move(series);
}

Vector2 LineChart::LocalPosition(const Series& s, Vector2 p) const {
  RectTransform* rt = rectTransform();
  const Rect r = rt ? rt->rect() : Rect{};
  // Half a line inside every edge, so the lines are not cut by the rectangle.
  const float inset = lineWidth / 2;
  // A rectangle narrower than the line leaves no room to plot, so the extent stops at 0 instead of
  // going negative.
  const float w = std::max(0.0f, r.w - 2 * inset), h = std::max(0.0f, r.h - 2 * inset);
  return {r.x + inset + Fraction(p.x, minX, maxX) * w, r.y + inset + Fraction(p.y, s.min_y, s.max_y) * h};
}

void LineChart::Draw(RenderContext& ctx, Color tint) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  if (r.w <= 0 || r.h <= 0) return;
  const Affine2D& m = transform()->localToWorld();
  if (color.a > 0) ctx.DrawSimple(nullptr, m, r, color * tint);
  if (gridLines >= 0 && gridColor.a > 0) {
    const float thick = std::max(1.0f, lineWidth / 3);
    for (int i = 0; i <= gridLines + 1; ++i) {
      // With 4 grid lines, i runs from 0 to 5. Taking thick off the height keeps the top line
      // inside the rectangle.
      const float y = r.y + (r.h - thick) * static_cast<float>(i) / static_cast<float>(gridLines + 1);
      ctx.DrawSimple(nullptr, m, Rect{r.x, y, r.w, thick}, gridColor * tint);
    }
  }
  const float half = lineWidth / 2;
  for (const Series& s : series_) {
    const Color c = s.color * tint;
    for (std::size_t i = 0; i < s.points.size(); ++i) {
      const Vector2 a = LocalPosition(s, s.points[i]);
      // A square at every point: it fills the joints and shows a lone point (twice as large).
      const float dot = s.points.size() == 1 ? lineWidth : half;
      ctx.DrawSimple(nullptr, m, Rect{a.x - dot, a.y - dot, 2 * dot, 2 * dot}, c);
      if (i + 1 == s.points.size()) break;
      const Vector2 b = LocalPosition(s, s.points[i + 1]);
      const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
      // Coinciding points have no direction, and dividing by len would give NaN corners.
      if (len <= 0) continue;
      const float nx = -dy / len * half, ny = dx / len * half;
      const Vector3 corners[4] = {m.Apply({a.x + nx, a.y + ny, 0}), m.Apply({b.x + nx, b.y + ny, 0}),
                                  m.Apply({b.x - nx, b.y - ny, 0}), m.Apply({a.x - nx, a.y - ny, 0})};
      ctx.DrawRect(corners, c);
    }
  }
}

Component* LineChart::CloneTo(GameObject* target) const {
  auto* c = target->AddComponent<LineChart>();
  CopyGraphicTo(c);
  c->lineWidth = lineWidth;
  c->gridColor = gridColor;
  c->gridLines = gridLines;
  c->minX = minX;
  c->maxX = maxX;
  c->series_ = series_;
  return c;
}
