/*
 * Sets up the engine's subsystems, steps them in a fixed order and shuts them down. Run works out
 * how long a frame lasts and passes that to RunFrame, which takes input, moves the game, lays out
 * the UI and draws. Drawing goes through RequestFrame, whose flag makes repeated requests for one
 * frame draw it once. Init has to succeed before frames are run.
 */
#include "engine/app/Engine.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/device/AppLifecycle.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/ScreenCapture.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/EngineComponents.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/LayoutSystem.h"

namespace {
EngineConfig g_config;
// Set at the end of a successful Init, so Shutdown does nothing after a failed one or when called
// twice.
bool g_ready = false;
std::function<void()> g_input_hook;
std::function<void()> g_pointer_feeder;
bool g_frame_drawn = false;  // the picture shows the last finished frame
}  // namespace

const EngineConfig& Engine::config() { return g_config; }
// Setting an empty function removes the hook, as RunFrame tests it before the call.
void Engine::SetInputHook(std::function<void()> hook) { g_input_hook = std::move(hook); }
void Engine::SetPointerFeeder(std::function<void()> feeder) { g_pointer_feeder = std::move(feeder); }

bool Engine::Init(const EngineConfig& config) {
  g_config = config;
  g_frame_drawn = false;
  Application::SetHeadless(config.headless);
  // The logical screen takes the window's shape (the UI fits itself to it).
  const Renderer::ViewRect logical = Renderer::LogicalSizeFor(config.window_w, config.window_h);
  // A failure returns before the provider and the listener below are registered.
  if (!Renderer::Init(config.headless, config.window_w, config.window_h, logical.w, logical.h)) return false;
  RegisterEngineComponents();
  ScreenCapture::SetProvider([](const std::string& path) { return Engine::SaveScreenshot(path); });
  // Preferences reach the disk when the app goes to the background, as a phone may end it there.
  AppLifecycle::AddListener([](bool paused) {
    if (paused) PlayerPrefs::Save();
  });
  DOTween::on_warning = [](const std::string& w) { Log::Warning(w); };
  g_ready = true;
  return true;
}

void Engine::RunFrame(float dt) {
  Input::BeginFrame();
  if (!g_config.headless) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      // Run checks for the quit between frames, so the current frame is still completed.
      if (ev.type == SDL_QUIT) Application::Quit();
      AppLifecycle::HandleEvent(ev);
      if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // Done while reading events, so the canvases are fitted to the new size later in this same
        // frame.
        const Renderer::ViewRect logical = Renderer::LogicalSizeFor(ev.window.data1, ev.window.data2);
        Renderer::SetLogicalSize(logical.w, logical.h);
      }
      Input::HandleEvent(ev);
    }
  }
  if (g_input_hook) g_input_hook();
  Time::Advance(dt);
  Canvas::FitAllToScreen();  // pointer hits see this frame's canvas sizes
  if (g_pointer_feeder) g_pointer_feeder();
  EventSystem::Process();
  Physics2D::Step();
  World::RunUpdate();
  RoutineRunner::Step();
  DOTween::Update(Time::deltaTime, Time::unscaledDeltaTime);
  World::RunLateUpdate();
  SceneManager::Step();
  World::EndOfFrame();
  LayoutSystem::Run();
  // Cleared only after layout: a screenshot requested earlier in the frame still gets the previous
  // picture, and one requested from here on draws the new state.
  g_frame_drawn = false;
  if (!g_config.headless) RequestFrame();
  ScreenCapture::EndOfFrame();  // captures asked for during the frame see the finished picture
  // Comes after the captures, which read the back buffer while it still holds this frame.
  if (!g_config.headless) Renderer::Present();
}

void Engine::RequestFrame() {
  if (g_frame_drawn) return;
  Renderer::RenderFrame();
  g_frame_drawn = true;
}

void Engine::Run(long max_frames, double max_seconds) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  // The time limit counts from this call, not from the start of the program.
  const double start_time = Time::unscaledTime;
  long frames = 0;
  while (!Application::quitRequested()) {
    if (max_frames > 0 && frames >= max_frames) break;
    // The small tolerance absorbs rounding in the summed steps, so a total a hair below the limit
    // does not cost an extra frame.
    if (max_seconds > 0 && Time::unscaledTime - start_time >= max_seconds - 1e-9) break;
    float dt = g_config.fixed_step;
    if (!g_config.headless) {
      // Pace to the target frame rate; a long stall counts as one long frame (time is capped by Time).
      const double target = 1.0 / (Time::targetFrameRate > 0 ? Time::targetFrameRate : 60);
      auto now = Clock::now();
      double elapsed = std::chrono::duration<double>(now - last).count();
      // At 30 frames per second the target is about 33.3 ms, so after 10 ms of work this sleeps
      // about 23.3 ms. The clock is read again because a sleep may last longer than asked.
      if (elapsed < target) {
        std::this_thread::sleep_for(std::chrono::duration<double>(target - elapsed));
        now = Clock::now();
        elapsed = std::chrono::duration<double>(now - last).count();
      }
      last = now;
      // The first frame has no earlier one to measure from, so it takes the target length.
      dt = static_cast<float>(frames == 0 ? target : elapsed);
    }
    RunFrame(dt);
    ++frames;
  }
}

bool Engine::SaveScreenshot(const std::string& path) {
  RequestFrame();
  return Renderer::SaveScreenshot(path);
}

void Engine::Shutdown() {
  if (!g_ready) return;
  PlayerPrefs::Save();
  // Tweens go before the world, because their setters can point into its objects.
  DOTween::Clear();
  World::Clear();
  Renderer::Shutdown();
  g_frame_drawn = false;
  g_ready = false;
}
