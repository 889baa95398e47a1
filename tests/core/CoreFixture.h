// Shared set-up of the common-service tests: an empty world, a fresh clock and tween library, forgotten
// managers and pool slots, a seeded random source, and a frame step in the game loop's order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/CommonManager.h"
#include "core/Services.h"
#include "core/GameRandom.h"
#include "rules/StageManager.h"
#include "core/TextManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "save/DataManager.h"
#include "tests/TestServices.h"

class CoreFixture : public ::testing::Test {
 protected:
  static constexpr std::uint64_t SEED = 20240611;

  // What a test wants the effects and the front layer to be (Use() puts them in).
  TestEffects effects_;
  TestLayers layers_;

  void SetUp() override { Fresh(); }
  void TearDown() override { Fresh(); }

  static void Fresh() {
    World::Clear();
    RoutineRunner::Clear();
    DOTween::Clear();
    Time::Reset();
    Input::Reset();
    EventSystem::Reset();
    Camera::position = {0, 0, -10};
    Camera::orthographicSize = 5;
    Singletons::ForgetAll();
    Services::Reset();
    GameRandom::Seed(SEED);
  }

  // One frame of `dt` seconds, in the order the game loop runs it. Input begins the next frame at the
  // end, so what a test injects between two frames is seen by the second, as the loop's input hook is.
  static void Frame(float dt) {
    Time::Advance(dt);
    EventSystem::Process();
    World::RunUpdate();
    RoutineRunner::Step();
    DOTween::Update(Time::deltaTime, Time::unscaledDeltaTime);
    World::RunLateUpdate();
    World::EndOfFrame();
    Input::BeginFrame();
  }
  static void Run(float seconds, float dt) {
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) Frame(dt);
  }
};
