// The character list of the play screen at its longest: a scroll view whose content holds 300 rows
// (a picture, two labels and a button each) under a vertical layout group and a content size fitter.
// Measured: one layout pass over the settled list, one pass after the rows changed size, and one
// pointer raycast into the list (what a tap costs the event system).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {
constexpr int ROWS = 300;

GameObject* Rect(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
  GameObject* g = GameObject::Create(name, parent->transform(), true);
  g->rectTransform()->SetSizeDelta(size);
  g->rectTransform()->SetAnchoredPosition(pos);
  return g;
}

struct List {
  GameObject* content;
};

List BuildList() {
  World::Clear();
  LayoutSystem::Clear();
  GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
  canvas->AddComponent<Canvas>();
  GameObject* scroll = Rect(canvas, "Scroll", {0, -400}, {1065, 1260});
  scroll->AddComponent<Image>();
  auto* sr = scroll->AddComponent<ScrollRect>();
  GameObject* content = Rect(scroll, "Content", {0, 0}, {0, 0});
  RectTransform* rt = content->rectTransform();
  rt->SetAnchors({0, 1}, {1, 1});
  rt->SetPivot({0.5f, 1});
  auto* v = content->AddComponent<VerticalLayoutGroup>();
  v->childForceExpandHeight = false;
  v->spacing = 8;
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  sr->SetContent(rt);
  for (int i = 0; i < ROWS; ++i) {
    GameObject* row = Rect(content, "Chara" + std::to_string(i), {0, 0}, {1065, 180});
    row->AddComponent<Image>();
    Rect(row, "Icon", {-420, 0}, {150, 150})->AddComponent<Image>()->raycastTarget = false;
    Rect(row, "Name", {-100, 40}, {400, 60})->AddComponent<Text>()->text = "キャラクター";
    Rect(row, "Level", {-100, -40}, {400, 60})->AddComponent<Text>()->text = "Lv.9999";
    GameObject* button = Rect(row, "LevelUp", {380, 0}, {260, 140});
    button->AddComponent<Image>();
    button->AddComponent<Button>();
  }
  LayoutSystem::Run();
  return {content};
}
}  // namespace

static void BM_LayoutSettledList(benchmark::State& state) {
  Log::SetQuiet(true);
  BuildList();
  for (auto _ : state) LayoutSystem::Run();
  World::Clear();
}
BENCHMARK(BM_LayoutSettledList);

static void BM_LayoutAfterRowsResize(benchmark::State& state) {
  Log::SetQuiet(true);
  List list = BuildList();
  float h = 180;
  for (auto _ : state) {
    h = h == 180 ? 200 : 180;
    for (Transform* row : list.content->transform()->children()) row->AsRect()->SetSizeDelta({1065, h});
    LayoutSystem::Run();
  }
  World::Clear();
}
BENCHMARK(BM_LayoutAfterRowsResize);

static void BM_RaycastIntoList(benchmark::State& state) {
  Log::SetQuiet(true);
  BuildList();
  for (auto _ : state) benchmark::DoNotOptimize(EventSystem::RaycastScreenPoint({900, 500}));
  World::Clear();
}
BENCHMARK(BM_RaycastIntoList);
