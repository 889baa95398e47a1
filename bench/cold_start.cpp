// Start-up in the real window: the engine started on a save with every unit, the title with its own
// half second of real time, to the first play frame that takes taps, as a player who opens the game
// waits for it.
//   BM_ColdStartWindow     wall time to that frame, and the CPU of every thread of the process over it
//                          (the window's renderer, the software rasteriser's helpers, the audio thread);
//                          how long opening the window and loading the title took before the first frame,
//                          and the longest gap between two frames' starts (a frame over the 60 Hz pace)
//   BM_FirstDrawOfPicture  a stage background drawn for the first time: its pixels read from the file and,
//                          in the window, handed to the renderer; what a picture first shown mid-play costs
//   BM_CardGridFirstShown  the card tab opened for the first time: the slowest frame while its cards come
//                          into view and are unpacked, beside the slowest of a later opening
// The window needs a display: run it under  xvfb-run -a -s "-screen 0 1080x1920x24"  (without one the
// window benchmark skips and says so; the picture one then measures the decode alone).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchGame.h"
#include "app/GameComponents.h"
#include "app/GameServices.h"
#include "core/GameRandom.h"
#include "core/Services.h"
#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiDump.h"
#include "engine/tween/DOTween.h"
#include "play/PlayManager.h"
#include "rules/CharactorManager.h"
#include "rules/StageManager.h"
#include "save/DataBaseManager.h"
#include "tests/GameScenes.h"

namespace {
constexpr const char* NO_DISPLAY =
    "no display: run it under xvfb-run -a -s \"-screen 0 1080x1920x24\" to time the window";

bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

using bench::Forget;
using bench::Playing;
double ProcessCpu() { return bench::ProcessCpuSeconds(); }
double ThreadCpu() { return bench::ThreadCpuSeconds(); }
bool Start(const std::string& dir, bool headless) { return bench::StartGame(dir, headless); }

// A data folder whose save has met the guide and owns every unit, made headless once.
std::string MakeSave() {
  Log::SetQuiet(true);
  std::string tmpl = std::filesystem::temp_directory_path().string() + "/hk_bench_cold_XXXXXX";
  if (!mkdtemp(tmpl.data())) return {};
  bool ok = Start(tmpl, true);
  if (ok) {
    Engine::RunFrame(1.0f / 60);
    ok = bench::OwnEveryCharacter(100);
    for (int i = 0; ok && i < 900 && !Playing(); ++i) Engine::RunFrame(1.0f / 60);
    ok = ok && Playing();
  }
  Engine::Shutdown();
  Forget();
  if (!ok) {
    std::filesystem::remove_all(tmpl);
    return {};
  }
  return tmpl;
}

void BM_ColdStartWindow(benchmark::State& state) {
  if (!HasDisplay()) {
    state.SkipWithError(NO_DISPLAY);
    return;
  }
  const std::string dir = MakeSave();
  if (dir.empty()) {
    state.SkipWithError("the save with every unit could not be made");
    return;
  }
  double wall = 0, cpu = 0, main_cpu = 0, open = 0, longest_gap = 0, decode_s = 0;
  long frames = 0, decoded = 0;
  for (auto _ : state) {
    Resources::Clear();  // a new process reads its pictures afresh
    const long decoded_before = Texture::decodeCount();
    const double decode_s_before = Texture::decodeSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ProcessCpu(), m0 = ThreadCpu();
    bool ok = Start(dir, false);
    const auto t_started = std::chrono::steady_clock::now();
    long n = 0;
    double longest = 0;
    if (ok) {
      // The engine's own paced loop, stopped at the top of the first frame that takes taps. A frame
      // that takes longer than the pace shows as a longer gap between two frames' starts.
      auto last = t_started;
      Engine::SetInputHook([&] {
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        last = now;
        if (Playing()) Application::Quit();
        else ++n;
      });
      Engine::Run(1800, 0);
      ok = Playing();
    }
    const double c1 = ProcessCpu(), m1 = ThreadCpu();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    const long decoded_now = Texture::decodeCount() - decoded_before;
    decode_s += Texture::decodeSeconds() - decode_s_before;
    state.PauseTiming();
    Engine::Shutdown();
    Forget();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the window did not open, or the play screen did not start");
      break;
    }
    wall += seconds, cpu += c1 - c0, main_cpu += m1 - m0;
    open += std::chrono::duration<double>(t_started - t0).count();
    longest_gap = std::max(longest_gap, longest);
    frames = n, decoded = decoded_now;
  }
  std::filesystem::remove_all(dir);
  if (const auto it = static_cast<double>(state.iterations()); it > 0) {
    state.counters["wall_s"] = wall / it;
    state.counters["cpu_all_threads_s"] = cpu / it;
    state.counters["cpu_main_thread_s"] = main_cpu / it;
    state.counters["window_and_title_open_s"] = open / it;
    state.counters["decode_ms"] = decode_s / it * 1000;
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["longest_frame_gap_ms"] = longest_gap * 1000;
  state.counters["pictures_decoded"] = static_cast<double>(decoded);
  state.SetLabel("goal <= 1.0 s including the title's 0.5 s");
}
BENCHMARK(BM_ColdStartWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_FirstDrawOfPicture(benchmark::State& state) {
  Log::SetQuiet(true);
  const bool window = HasDisplay();
  EngineConfig config;
  config.headless = !window;
  if (!Engine::Init(config)) {
    state.SkipWithError("the renderer could not be started");
    return;
  }
  const std::string path = StageManager::STAGE_PATHS[0];
  SDL_Renderer* renderer = Renderer::sdlRenderer();
  int w = 0, h = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Resources::Clear();
    SpritePtr sp = Resources::LoadSprite(path);  // the size only: no pixels yet
    state.ResumeTiming();
    if (!sp || !sp->texture) {
      state.SkipWithError("the stage background is missing");
      break;
    }
    // What the first draw of it costs: the pixels, and in the window the renderer's copy.
    const bool ok = window ? sp->texture->Get(renderer) != nullptr : sp->texture->surface() != nullptr;
    if (!ok) {
      state.SkipWithError("the stage background could not be read");
      break;
    }
    w = sp->w, h = sp->h;
    state.PauseTiming();
    sp.reset();
    Resources::Clear();
    state.ResumeTiming();
  }
  Engine::Shutdown();
  state.counters["width"] = w;
  state.counters["height"] = h;
  state.SetLabel(window ? "decode and hand to the window's renderer" : "decode only (no display)");
}
BENCHMARK(BM_FirstDrawOfPicture)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(30);
// The card tab opened for the first time after a start: the frames that bring the grid in unpack the
// cards as they come into view. Timed is the slowest of those frames (logic and drawing); the slowest
// frame of the same opening once every card is unpacked is the yardstick beside it.
void BM_CardGridFirstShown(benchmark::State& state) {
  const bool window = HasDisplay();
  const std::string dir = MakeSave();
  if (dir.empty()) {
    state.SkipWithError("the save with every unit could not be made");
    return;
  }
  const auto frame = [window] {
    const auto t0 = std::chrono::steady_clock::now();
    Engine::RunFrame(1.0f / 60);
    if (!window) Engine::RequestFrame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  // Opens the tab and lets its panel come in: the slowest frame meanwhile.
  const auto open = [&](const char* tab_path) {
    Button* tab = nullptr;
    if (GameObject* g = UiDump::FindByPath(tab_path)) tab = g->GetComponent<Button>();
    if (!tab) return -1.0;
    tab->Press();
    double slowest = 0;
    for (int i = 0; i < 30; ++i) slowest = std::max(slowest, frame());
    return slowest;
  };
  double first = 0, again = 0, decode_s = 0;
  long decoded = 0;
  for (auto _ : state) {
    Resources::Clear();
    bool ok = Start(dir, !window);
    for (int i = 0; ok && i < 900 && !Playing(); ++i) Engine::RunFrame(1.0f / 60);
    for (int i = 0; ok && i < 60; ++i) Engine::RunFrame(1.0f / 60);  // the first play frames settle
    const long d0 = Texture::decodeCount();
    const double s0 = Texture::decodeSeconds();
    const double slowest_first = ok && Playing() ? open("PlayScreen/UICanvas/Footer/TabOther") : -1;
    decoded = Texture::decodeCount() - d0;
    decode_s += Texture::decodeSeconds() - s0;
    // Away to the skills and back: the same opening with every card unpacked.
    const double slowest_again = slowest_first >= 0 && open("PlayScreen/UICanvas/Footer/TabSkill") >= 0
                                     ? open("PlayScreen/UICanvas/Footer/TabOther")
                                     : -1;
    Engine::Shutdown();
    Forget();
    if (slowest_again < 0) {
      state.SkipWithError("the play screen or its tabs did not come");
      break;
    }
    state.SetIterationTime(slowest_first);
    first += slowest_first, again += slowest_again;
  }
  std::filesystem::remove_all(dir);
  if (const auto it = static_cast<double>(state.iterations()); it > 0) {
    state.counters["slowest_frame_first_ms"] = first / it * 1000;
    state.counters["slowest_frame_again_ms"] = again / it * 1000;
    state.counters["decode_ms"] = decode_s / it * 1000;
  }
  state.counters["pictures_decoded"] = static_cast<double>(decoded);
  state.SetLabel(window ? "in the window" : "headless, every frame drawn (no display)");
}
BENCHMARK(BM_CardGridFirstShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}  // namespace
