// Shared set-up of the UI tests: a clean world, input and event state each test, screen-sized canvases,
// plain widgets, and a frame step in the main loop's order (input, pointer events, Update, routines,
// LateUpdate, destruction, layout).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/ui/EngineComponents.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/UiDump.h"

struct UiFixture : ::testing::Test {
  std::vector<std::string> errors;

  void SetUp() override {
    World::Clear();
    Time::Reset();
    Input::Reset();
    EventSystem::Reset();
    LayoutSystem::Clear();
    Camera::position = {0, 0, -10};
    Camera::orthographicSize = 5;
    Camera::pixelWidth = 1080;
    Camera::pixelHeight = 1920;
    RegisterEngineComponents();
    Log::SetQuiet(true);
    Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Error) errors.push_back(line);
    });
  }
  void TearDown() override {
    World::Clear();
    Input::Reset();
    EventSystem::Reset();
    Log::SetSink(nullptr);
    Log::SetQuiet(false);
  }

  // One frame; `inject` runs where the loop lets the bot inject input.
  void Frame(const std::function<void()>& inject = nullptr, float dt = 1.0f / 60) {
    Input::BeginFrame();
    if (inject) inject();
    Time::Advance(dt);
    EventSystem::Process();
    World::RunUpdate();
    RoutineRunner::Step();
    World::RunLateUpdate();
    World::EndOfFrame();
    LayoutSystem::Run();
  }
  void Tap(Vector2 screen) {
    Frame([&] { Input::InjectTap(screen); });
    Frame();
  }
  // Press, move in `steps` frames to `to`, release there.
  void Drag(Vector2 from, Vector2 to, int steps = 5) {
    Frame([&] { Input::InjectPointerDown(from); });
    for (int i = 1; i <= steps; ++i) {
      const Vector2 p = from + (to - from) * (static_cast<float>(i) / steps);
      Frame([&] { Input::InjectPointerMove(p); });
    }
    Frame([&] { Input::InjectPointerUp(to); });
  }

  // A screen-sized root canvas.
  static GameObject* MakeCanvas(const std::string& name, int order = 0) {
    GameObject* g = GameObject::Create(name, nullptr, true);
    g->AddComponent<Canvas>()->sortingOrder = order;
    return g;
  }
  // A centred rectangle; `pos` is its centre relative to the parent's centre, in canvas pixels.
  static GameObject* MakeRect(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr, true);
    g->rectTransform()->SetSizeDelta(size);
    g->rectTransform()->SetAnchoredPosition(pos);
    return g;
  }
  static GameObject* MakeImage(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* g = MakeRect(parent, name, pos, size);
    g->AddComponent<Image>();
    return g;
  }
  // Screen point of a canvas-pixel offset from the screen centre.
  static Vector2 Screen(float x, float y) { return {540 + x, 960 + y}; }
};
