// Putting the game back to nothing between tests, in one call: every object, the scenes, the tweens, the
// clock, every manager's instance and the services. A fixture that keeps some of this (a clock it set
// itself) resets the rest on its own.
#pragma once

#include "core/Services.h"
#include "core/SingletonBehaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Text.h"
#include "engine/tween/DOTween.h"

inline void ResetGameForTests() {
  World::Clear();
  SceneManager::Reset();
  DOTween::Clear();
  DOTween::reduce_motion = false;
  Text::SetGlobalScale(1);
  Time::Reset();
  Singletons::ForgetAll();
  Services::Reset();
}
