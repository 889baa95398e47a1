// The one game clock: frame time, unscaled frame time, time scale and frame count.
// The loop advances it with an explicit step; nothing reads the wall clock behind its back.
#pragma once

#include <cstdint>

class Time {
 public:
  static float deltaTime;             // scaled frame time (0 while timeScale is 0)
  static float unscaledDeltaTime;     // frame time regardless of the time scale
  static float timeScale;             // 1 = normal, 0 = game time frozen
  static double time;                 // scaled seconds since start
  static double unscaledTime;         // unscaled seconds since start
  static double realtimeSinceStartup; // same clock as unscaledTime (real time of the run)
  static std::int64_t frameCount;
  static float maximumDeltaTime;      // a long stall counts as at most this much game time
  static int targetFrameRate;

  // Starts a new frame that lasted `unscaled_dt` seconds.
  static void Advance(float unscaled_dt);
  static void Reset();
};
