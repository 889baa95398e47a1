// A line chart drawn into the widget's rectangle: a few series of points in their own units, each
// scaled from its own value range to the rectangle's height (so a floor and a count of digits can
// share one chart), over faint horizontal grid lines. Lines are solid quads of lineWidth canvas pixels
// with a square at every point, so joints and a lone point show. Text around it (axes, legend) is up to
// the screen that holds it.
#pragma once

#include <vector>

#include "engine/render/Graphic.h"

class LineChart : public Graphic {
 public:
  struct Series {
    std::vector<Vector2> points;  // x in the chart's x range, y in the series' own range
    Color color = Color::white();
    float min_y = 0, max_y = 1;
  };

  float lineWidth = 6;
  Color gridColor = {1, 1, 1, 0.25f};
  int gridLines = 4;  // lines between the bottom and the top edge (both edges drawn too)
  float minX = 0, maxX = 1;

  LineChart() { raycastTarget = false; color = {0, 0, 0, 0}; }

  // Sets series `index` (growing the list as needed).
  void SetSeries(int index, Series series);
  void ClearSeries() { series_.clear(); }
  int seriesCount() const { return static_cast<int>(series_.size()); }
  const Series& series(int index) const { return series_.at(static_cast<std::size_t>(index)); }
  void SetXRange(float min_x, float max_x) {
    minX = min_x;
    maxX = max_x;
  }

  // Where a point of a series lands in the widget's local canvas pixels (a value outside the ranges is
  // held at the edge; an empty range puts everything in the middle).
  Vector2 LocalPosition(const Series& s, Vector2 point) const;

  void Draw(RenderContext& ctx, Color tint) override;
  Component* CloneTo(GameObject* target) const override;

 private:
  std::vector<Series> series_;
};
