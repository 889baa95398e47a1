// The play screen drawn: the whole game started from the title with all 110 characters on the field, as in
// play_frame, then timed frame by frame while it draws.
//
//   BM_WindowFrame/0/0   Heavy: a real 540 x 960 window, the field kept at 150 coins, 15 bullets, 200 numbers
//   BM_WindowFrame/1/0   Steady: the same window in steady play (whatever the units' hits leave on the field)
//   BM_WindowFrame/2/0   Bare: the same window with the field emptied of coins, bullets and numbers
//   BM_WindowFrame/0/1   Heavy under the advert consent dialog of a first start, as play_frame sets it up
//   BM_HeadlessFrame/... the same frames drawn by the software rasteriser into 1080 x 1920
//
// Without the dialog the consent was answered before the start, as on every later start.
// The window needs a display: run under  xvfb-run -a -s "-screen 0 1080x1920x24"  (without one the
// window benchmarks are skipped with a message). The time column is the drawn frame alone: the scene
// submitted (RenderFrame), presented, and waited for with a one-pixel read-back, so that the renderer's
// own work (llvmpipe's threads under Xvfb) is counted. Counters: logic_ms is the frame's logic (apart),
// cpu_ms the process's CPU (every thread) from the start of drawing to the end of the wait, overdraw the
// pixels drawn over the screen's pixels, draw_calls and triangles the batches sent.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "app/GameComponents.h"
#include "app/GameServices.h"
#include "tests/GameScenes.h"
#include "core/CommonManager.h"
#include "core/GameRandom.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/Services.h"
#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/tween/DOTween.h"
#include "online/AdConsent.h"
#include "play/EnemyField.h"
#include "play/PlayManager.h"
#include "play/ScriptCoin.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

namespace {
constexpr float STEP = 1.0f / 60;
using Clock = std::chrono::steady_clock;

using bench::Forget;
using bench::ProcessCpuSeconds;

// A fresh data folder, every character written to the save, then the play screen with its greeting put
// away and an enemy too tough to fall. Headless or in a 540 x 960 window.
class Game {
 public:
  Game(bool headless, bool consent_dialog) {
    Log::SetQuiet(true);
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/hk_bench_window_XXXXXX";
    if (!mkdtemp(tmpl.data())) return;
    dir_ = tmpl;
    Forget();
    if (!consent_dialog && !bench::AnswerConsent(dir_)) return;
    if (!bench::StartGame(dir_, headless)) return;
    started_ = true;
    Engine::RunFrame(STEP);
    if (!bench::OwnEveryCharacter(100)) return;
    for (int i = 0; i < 900 && !bench::Playing(); ++i) Engine::RunFrame(STEP);
    if (!bench::Playing()) return;
    CommonManager::DestroyChildObject(PlayManager::Instance()->GetFRCanvas());
    EnemyManager::Instance()->SetHp(BigInteger("1000000000000000000000000000000"));
    for (int i = 0; i < 300; ++i) Engine::RunFrame(STEP);
    ready_ = CharactorManager::Instance()->GetPlayerList().size() == static_cast<std::size_t>(CharactorManager::MAX_CHARA);
  }
  ~Game() {
    Renderer::SetMeasuring(false);
    if (started_) Engine::Shutdown();
    Forget();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  bool ready() const { return ready_; }

 private:
  std::string dir_;
  bool started_ = false, ready_ = false;
};

using bench::Keep;

enum Field { HEAVY, STEADY, BARE };
const char* const FIELD_NAMES[] = {"Heavy", "Steady", "Bare"};

void SetField(Field field) {
  if (field == STEADY) return;
  const bool heavy = field == HEAVY;
  EnemyField* enemy_field = EnemyField::Instance();
  const BigInteger gold = DataManager::Instance()->GetGetGold();
  int n = 0;
  Keep("TextWhite", heavy ? 200 : 0, [&] {
    enemy_field->DamageEnemy(BigInteger(123456789) * (++n),
                             {GameRandom::Range(-3.0f, 3.0f), GameRandom::Range(-1.0f, 3.0f)}, false, false, 0, false);
  });
  Keep("Coin", heavy ? 150 : 0, [&] {
    if (ScriptCoin* coin = ScriptCoin::Take()) coin->SetValueAndPosition(gold, {GameRandom::Range(-3.0f, 3.0f), 1.0f});
  });
  Keep("Bullet", heavy ? 15 : 0, [] { PoolExtensions::GetInstance(PoolItem::Bullet, {GameRandom::Range(-3.0f, 3.0f), 4.0f, 0}); });
}

struct Totals {
  double logic = 0, submit = 0, present = 0, wait = 0, cpu = 0, pixels = 0;
  double draw_calls = 0, triangles = 0;
  long frames = 0;
};

void Report(benchmark::State& state, const Totals& t, bool window) {
  if (t.frames == 0) return;
  const double n = static_cast<double>(t.frames);
  const double screen = static_cast<double>(Renderer::logicalWidth()) * Renderer::logicalHeight();
  state.counters["logic_ms"] = t.logic / n * 1e3;
  state.counters["submit_ms"] = t.submit / n * 1e3;
  if (window) {
    state.counters["present_ms"] = t.present / n * 1e3;
    state.counters["wait_ms"] = t.wait / n * 1e3;
  }
  state.counters["cpu_ms"] = t.cpu / n * 1e3;
  state.counters["overdraw"] = t.pixels / n / screen;
  state.counters["draw_calls"] = t.draw_calls / n;
  state.counters["triangles"] = t.triangles / n;
}

// HK_BENCH_SHOT=prefix writes the frame as prefix<name>.png, to look at, and checks that it is the same,
// pixel for pixel, as the frame drawn with nothing left out as covered (in the window too: both are
// read back before they are shown).
void CheckPicture(const std::string& name, Field field) {
  const char* shot = std::getenv("HK_BENCH_SHOT");
  if (!shot || !*shot) return;
  SetField(field);
  Engine::RunFrame(STEP);
  Renderer::RenderFrame();
  Renderer::SaveScreenshot(std::string(shot) + name + ".png");
  const int hidden = Renderer::lastHiddenPieces();
  SDL_Surface* with = Renderer::CaptureFrame();
  Renderer::SetHideCovered(false);
  Renderer::RenderFrame();
  Renderer::SetHideCovered(true);
  SDL_Surface* without = Renderer::CaptureFrame();
  long differ = -1;
  if (with && without && with->w == without->w && with->h == without->h) {
    differ = 0;
    for (int y = 0; y < with->h; ++y)
      for (int x = 0; x < with->w; ++x)
        differ += static_cast<const Uint32*>(with->pixels)[y * with->pitch / 4 + x] !=
                  static_cast<const Uint32*>(without->pixels)[y * without->pitch / 4 + x];
  }
  std::fprintf(stderr, "%s: %d pieces hidden, %ld pixels differ from the frame drawn whole\n", name.c_str(), hidden,
               differ);
  SDL_FreeSurface(with);
  SDL_FreeSurface(without);
  Renderer::Present();
}

void BM_WindowFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"");
    return;
  }
  const Field field = static_cast<Field>(state.range(0));
  const bool dialog = state.range(1) != 0;
  const std::string name = std::string(FIELD_NAMES[field]) + (dialog ? " under the dialog" : "");
  Game game(false, dialog);
  if (!game.ready()) {
    state.SkipWithError("the play screen did not start with 110 units in a window (is there a display?)");
    return;
  }
  SDL_Renderer* renderer = Renderer::sdlRenderer();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  state.SetLabel(name + ", " + (info.name ? info.name : "?") + (field == HEAVY ? ", goal <= 6 ms" : ""));
  SetField(field);
  for (int i = 0; i < 30; ++i) Engine::RunFrame(STEP);
  CheckPicture("window " + name, field);
  Renderer::SetMeasuring(true);
  Totals t;
  Uint32 pixel = 0;
  const SDL_Rect one{0, 0, 1, 1};
  for (auto _ : state) {
    SetField(field);
    const auto t0 = Clock::now();
    Engine::RunFrame(STEP);  // logic, RenderFrame, Present
    const auto t1 = Clock::now();
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);  // waits for the renderer
    const double cpu_end = ProcessCpuSeconds();
    const auto t2 = Clock::now();
    const Renderer::Timing timing = Renderer::lastTiming();
    const RenderContext::Stats stats = Renderer::lastFrameStats();
    const double run = std::chrono::duration<double>(t1 - t0).count();
    const double wait = std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(timing.draw_seconds + timing.present_seconds + wait);
    t.logic += run - timing.draw_seconds - timing.present_seconds;
    t.submit += timing.draw_seconds;
    t.present += timing.present_seconds;
    t.wait += wait;
    t.cpu += cpu_end - timing.draw_start_cpu;
    t.pixels += stats.pixels;
    t.draw_calls += stats.draw_calls;
    t.triangles += stats.triangles;
    ++t.frames;
  }
  benchmark::DoNotOptimize(pixel);
  Report(state, t, true);
}
BENCHMARK(BM_WindowFrame)->Args({HEAVY, 0})->Args({STEADY, 0})->Args({BARE, 0})->Args({HEAVY, 1})->Unit(benchmark::kMillisecond)->UseManualTime();

// Headless a frame is drawn only when asked for: the logic runs, then the frame is asked for and timed.
void BM_HeadlessFrame(benchmark::State& state) {
  const Field field = static_cast<Field>(state.range(0));
  const bool dialog = state.range(1) != 0;
  const std::string name = std::string(FIELD_NAMES[field]) + (dialog ? "Dialog" : "");
  state.SetLabel(name);
  Game game(true, dialog);
  if (!game.ready()) {
    state.SkipWithError("the play screen did not start with 110 units");
    return;
  }
  SetField(field);
  for (int i = 0; i < 30; ++i) Engine::RunFrame(STEP);
  CheckPicture(name, field);
  Renderer::SetMeasuring(true);
  Totals t;
  for (auto _ : state) {
    SetField(field);
    const auto t0 = Clock::now();
    Engine::RunFrame(STEP);
    const auto t1 = Clock::now();
    Engine::RequestFrame();
    const double cpu_end = ProcessCpuSeconds();
    const Renderer::Timing timing = Renderer::lastTiming();
    const RenderContext::Stats stats = Renderer::lastFrameStats();
    state.SetIterationTime(timing.draw_seconds);
    t.logic += std::chrono::duration<double>(t1 - t0).count();
    t.submit += timing.draw_seconds;
    t.cpu += cpu_end - timing.draw_start_cpu;
    t.pixels += stats.pixels;
    t.draw_calls += stats.draw_calls;
    t.triangles += stats.triangles;
    ++t.frames;
  }
  Report(state, t, false);
}
BENCHMARK(BM_HeadlessFrame)->Args({HEAVY, 0})->Args({STEADY, 0})->Args({BARE, 0})->Args({HEAVY, 1})->Unit(benchmark::kMillisecond)->UseManualTime();
}  // namespace
