// One game frame on the simulated clock for the online tests, and running frames until the game's own
// backend client has answered what a test waits for.
#pragma once

#include <functional>

#include "OnlineHelpers.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/DOTween.h"
#include "online/BackendClient.h"

inline void StepGameFrame() {
  Time::Advance(0.02f);
  World::RunUpdate();
  RoutineRunner::Step();
  DOTween::Update(Time::deltaTime, Time::unscaledDeltaTime);
  World::RunLateUpdate();
  World::EndOfFrame();
}

// Game frames until `done`, the game's client polled by its manager each frame.
inline bool RunGameUntil(const std::function<bool()>& done) {
  return PumpUntil(BackendClient::Shared(), done, StepGameFrame);
}
