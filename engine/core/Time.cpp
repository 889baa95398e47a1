/*
 * Advance derives all clocks from one step, and Reset restarts them but keeps the frame cap and
 * target rate.
 */
#include "engine/core/Time.h"

#include <algorithm>

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::timeScale = 1;
double Time::time = 0;
double Time::unscaledTime = 0;
double Time::realtimeSinceStartup = 0;
std::int64_t Time::frameCount = 0;
float Time::maximumDeltaTime = 1.0f / 3.0f;
int Time::targetFrameRate = 60;

void Time::Advance(float unscaled_dt) {
  unscaled_dt = std::max(0.0f, unscaled_dt);
  unscaledDeltaTime = unscaled_dt;
  // Capped before scaling: a 0.5 s frame at scale 2 gives about 0.667, while unscaled time gains
  // the full 0.5.
  deltaTime = std::min(unscaled_dt, maximumDeltaTime) * std::max(0.0f, timeScale);
  unscaledTime += unscaled_dt;
  realtimeSinceStartup = unscaledTime;
  time += deltaTime;
  ++frameCount;
}

void Time::Reset() {
  deltaTime = unscaledDeltaTime = 0;
  timeScale = 1;
  time = unscaledTime = realtimeSinceStartup = 0;
  frameCount = 0;
}
