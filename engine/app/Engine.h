// The main loop: one frame = input, time, pointer events, trigger contacts, Update, routines, tweens,
// LateUpdate, scene switch, end-of-frame destruction, layout and drawing. The window build paces itself to
// the target frame rate on the real clock and draws every frame; the headless build steps a simulated clock
// by 1/60 s and draws a frame only when something asks for its pixels (a screenshot, a screen capture, a
// render check calling RequestFrame), since nobody looks at the others.
#pragma once

#include <functional>
#include <string>

struct EngineConfig {
  bool headless = false;
  int window_w = 540, window_h = 960;
  float fixed_step = 1.0f / 60.0f;  // headless frame time
};

class Engine {
 public:
  static bool Init(const EngineConfig& config);
  // One frame of `dt` seconds (the real loop measures it; headless passes the fixed step).
  static void RunFrame(float dt);
  // Runs until Application::Quit, or until `max_frames` frames / `max_seconds` seconds have run (<= 0: no limit).
  static void Run(long max_frames, double max_seconds);
  // Makes the picture (the window's back buffer, or headless the off-screen surface) show the last finished
  // frame, drawing it now if it was not drawn yet. Call before reading pixels outside a captured frame.
  static void RequestFrame();
  // Writes the last finished frame as PNG (drawn on demand, as RequestFrame). False with a logged reason.
  static bool SaveScreenshot(const std::string& path);
  static void Shutdown();
  static const EngineConfig& config();
  // Called once per frame right after input is read (the autoplay bot injects its taps here).
  static void SetInputHook(std::function<void()> hook);
  // Called once per frame after the input hook and the clock step, before pointers reach the widgets: a
  // pointer the game makes up itself (the keyboard's cursor) goes in here and is seen in the same frame.
  static void SetPointerFeeder(std::function<void()> feeder);
};
