// One headless frame of a busy screen: 2,000 sprites that move and turn every frame in the world and
// 200 number labels on a canvas that show new numbers every frame, drawn by the software renderer into
// the off-screen 1080 x 1920 surface. The argument is the sprites' size on the screen in pixels.
// The rasteriser splits the surface among threads: the CPU column is the whole process's CPU time (every
// rasteriser thread), the time column the wall-clock time of a frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/render/Texture.h"

namespace {
constexpr int SPRITES = 2000;
constexpr int LABELS = 200;

// A round coin-like picture with soft edges, made in memory.
SpritePtr MakeCoinSprite(int px) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, px, px, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* pixels = static_cast<Uint32*>(s->pixels);
  const float r = px * 0.5f;
  for (int y = 0; y < px; ++y)
    for (int x = 0; x < px; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      const int a = d > r ? 0 : d > r - 1 ? static_cast<int>((r - d) * 255) : 255;
      pixels[y * (s->pitch / 4) + x] = (static_cast<Uint32>(a) << 24) | 0xF0C030u;
    }
  auto sp = std::make_shared<Sprite>();
  sp->texture = std::make_shared<Texture>(s);
  sp->w = sp->h = px;
  return sp;
}

struct Scene {
  std::vector<Transform*> sprites;
  std::vector<Text*> labels;
};

Scene Build(int screen_px) {
  World::Clear();
  Scene scene;
  // 100 sprite pixels per unit and 192 screen pixels per unit: scale the picture to the wanted size.
  SpritePtr coin = MakeCoinSprite(64);
  const float scale = screen_px / (64.0f / 100.0f * 192.0f);
  for (int i = 0; i < SPRITES; ++i) {
    GameObject* g = GameObject::Create("Coin");
    g->AddComponent<SpriteRenderer>()->sprite = coin;
    g->transform()->SetLocalScale({scale, scale, 1});
    scene.sprites.push_back(g->transform());
  }
  GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
  canvas->AddComponent<Canvas>();
  for (int i = 0; i < LABELS; ++i) {
    GameObject* g = GameObject::Create("Number", canvas->transform(), true);
    g->rectTransform()->SetSizeDelta({240, 50});
    g->rectTransform()->SetAnchoredPosition({-420.0f + (i % 5) * 210, -900.0f + (i / 5) * 45});
    auto* t = g->AddComponent<Text>();
    t->fontSize = 40;
    t->alignment = TextAnchor::MiddleCenter;
    scene.labels.push_back(t);
  }
  return scene;
}

void Animate(Scene& scene, int frame) {
  for (int i = 0; i < SPRITES; ++i) {
    const float t = frame * 0.02f + i * 0.37f;
    scene.sprites[i]->SetLocalPosition({2.6f * std::sin(t * 0.7f + i), 4.8f * std::cos(t * 0.5f + i * 0.3f), 0});
    scene.sprites[i]->SetLocalEulerAngles({0, 0, std::fmod(t * 90.0f, 360.0f)});
  }
  for (int i = 0; i < LABELS; ++i)
    scene.labels[i]->SetText(std::to_string(1000003LL * (frame + 1) * (i + 7) % 99999999) + "<size=30>万</size>");
}

void BM_RenderFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  if (!Renderer::initialized() && !Renderer::Init(true)) {
    state.SkipWithError("no renderer");
    return;
  }
  Scene scene = Build(static_cast<int>(state.range(0)));
  int frame = 0;
  Animate(scene, frame);
  Renderer::RenderFrame();  // glyphs for every digit are made once, before timing
  for (auto _ : state) {
    Animate(scene, ++frame);
    Renderer::RenderFrame();
  }
  const auto stats = Renderer::lastFrameStats();
  state.counters["draw_calls"] = stats.draw_calls;
  state.counters["triangles"] = stats.triangles;
  World::Clear();
}
BENCHMARK(BM_RenderFrame)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same frame without the sprites turning: screen-aligned quads take the software renderer's
// rectangle-copy path.
void BM_RenderFrameUnrotated(benchmark::State& state) {
  Log::SetQuiet(true);
  if (!Renderer::initialized() && !Renderer::Init(true)) {
    state.SkipWithError("no renderer");
    return;
  }
  Scene scene = Build(static_cast<int>(state.range(0)));
  int frame = 0;
  for (auto _ : state) {
    Animate(scene, ++frame);
    for (Transform* t : scene.sprites) t->SetLocalEulerAngles({0, 0, 0});
    Renderer::RenderFrame();
  }
  World::Clear();
}
BENCHMARK(BM_RenderFrameUnrotated)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}  // namespace
