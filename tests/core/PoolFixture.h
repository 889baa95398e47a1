// Shared set-up of the pool tests: an empty world with the real layouts and pictures, a fresh pool, the
// log recorded (warnings and errors), and a frame step in the game loop's order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "app/GameServices.h"
#include "core/Services.h"
#include "core/PoolCache.h"
#include "core/PoolExtensions.h"
#include "core/PoolIndex.h"
#include "core/PoolItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/EngineComponents.h"

class PoolFixture : public ::testing::Test {
 protected:
  std::vector<std::string> problems;  // warning and error lines

  void SetUp() override {
    Fresh();
    RegisterEngineComponents();
    RegisterGameComponents();  // the templates carry the game's scripts (coins, units, dialogs)
    InstallGameServices();
    Camera::pixelWidth = 1080;
    Camera::pixelHeight = 1920;
    Log::SetQuiet(true);
    Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level != LogLevel::Info) problems.push_back(line);
    });
  }
  void TearDown() override {
    Fresh();
    Log::SetSink(nullptr);
    Log::SetQuiet(false);
  }
  static void Fresh() {
    World::Clear();
    RoutineRunner::Clear();
    DOTween::Clear();
    Time::Reset();
    PoolCache::ResetInstance();
    Services::Reset();
  }

  static void Frame(float dt) {
    Time::Advance(dt);
    World::RunUpdate();
    RoutineRunner::Step();
    DOTween::Update(Time::deltaTime, Time::unscaledDeltaTime);
    World::RunLateUpdate();
    World::EndOfFrame();
  }
  static void Run(float seconds, float dt) {
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) Frame(dt);
  }

  static PoolCache* Pool() { return PoolCache::Instance(); }
  static const PoolCache::CacheDescriptor& Desc(PoolItem e) { return *Pool()->Descriptor(e); }
};
