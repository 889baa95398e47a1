// The line chart widget: each series scaled from its own range into the rectangle, a lone point drawn
// as a dot, an empty chart only its grid, values outside the ranges held at the edges.
#include "engine/render/LineChart.h"
#include "tests/engine/render/RenderFixture.h"

namespace {
const Rgba BLACK{0, 0, 0, 255}, GREEN{0, 255, 0, 255}, RED{255, 0, 0, 255}, GREY{128, 128, 128, 255};

class LineChartTest : public RenderFixture {
 protected:
  // A 400 x 200 chart at the screen's centre, x from 0 to 10, lines 8 pixels wide.
  LineChart* Chart() {
    auto* chart = MakeWidget("Chart", MakeCanvas(), {0, 0}, {400, 200})->AddComponent<LineChart>();
    chart->lineWidth = 8;
    chart->gridColor = {0.5f, 0.5f, 0.5f, 1};
    chart->gridLines = 1;
    chart->SetXRange(0, 10);
    return chart;
  }
};
}  // namespace

TEST_F(LineChartTest, SeriesLonePointAndEmptyChart) {
  struct Case {
    const char* what;
    std::vector<std::vector<Vector2>> series;  // green 0..1, then red 0..100
    std::vector<std::pair<Vector2, Rgba>> expect;  // canvas points from the centre
  };
  const Case cases[] = {
      {"no points: the grid only (bottom, middle, top)", {},
       {{{0, -98}, GREY}, {{0, 0}, GREY}, {{0, 98}, GREY}, {{0, 50}, BLACK}, {{-100, -50}, BLACK}}},
      {"one point: a dot where it belongs", {{{5, 0.75f}}},
       {{{0, 48}, GREEN}, {{6, 54}, GREEN}, {{0, 20}, BLACK}, {{40, 48}, BLACK}}},
      {"two series, each on its own range",
       {{{0, 0}, {5, 0.5f}, {10, 1}}, {{0, 100}, {10, 0}}},
       {{{-98, -48}, GREEN}, {{98, 48}, GREEN}, {{-98, 48}, RED}, {{98, -48}, RED}, {{-98, 20}, BLACK},
        {{60, 90}, BLACK}}},
      {"values outside the ranges stay at the edges", {{{-5, -3}, {20, 7}}},
       {{{-196, -96}, GREEN}, {{196, 96}, GREEN}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World::Clear();
    LineChart* chart = Chart();
    for (std::size_t i = 0; i < c.series.size(); ++i)
      chart->SetSeries(static_cast<int>(i), {c.series[i], i == 0 ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1}, 0, i == 0 ? 1.0f : 100.0f});
    Renderer::RenderFrame();
    for (const auto& [at, want] : c.expect)
      EXPECT_TRUE(Near(CanvasPixel(at.x, at.y), want)) << "at " << at.x << "," << at.y << ": " << CanvasPixel(at.x, at.y);
    KeepOnFailure(Save("chart"));
  }
}
