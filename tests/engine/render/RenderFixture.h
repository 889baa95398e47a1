// Shared set-up of the drawing tests: a headless renderer, an empty world, a content folder in a
// temporary directory with a few pictures made on the spot, and pixel reading from the frame.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/GlyphCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Resources.h"

struct Rgba {
  int r, g, b, a;
};

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Clear();
    Time::Reset();
    Resources::Clear();
    Camera::position = {0, 0, -10};
    Camera::orthographicSize = 5;
    Renderer::clearColor = Color::black();
    content_ = std::filesystem::temp_directory_path() /
               ("hk_render_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(content_ / "Image");
    saved_content_ = Application::contentPath();
    Application::SetContentPath(content_.string());
    ASSERT_TRUE(Renderer::Init(true));
  }
  void TearDown() override {
    World::Clear();
    Resources::Clear();
    Application::SetContentPath(saved_content_);
    std::error_code ec;
    if (!keep_) std::filesystem::remove_all(content_, ec);
  }

  // A picture of one colour (with an optional frame of another) under the content folder.
  void MakePicture(const std::string& rel, int w, int h, Rgba fill, Rgba frame = {-1, 0, 0, 0}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, fill.a));
    if (frame.r >= 0) {
      const Uint32 f = SDL_MapRGBA(s->format, frame.r, frame.g, frame.b, frame.a);
      SDL_Rect edges[4] = {{0, 0, w, 2}, {0, h - 2, w, 2}, {0, 0, 2, h}, {w - 2, 0, 2, h}};
      for (auto& e : edges) SDL_FillRect(s, &e, f);
    }
    const auto path = content_ / (rel + ".png");
    std::filesystem::create_directories(path.parent_path());
    IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
  }
  void WriteFile(const std::string& rel, const std::string& text) {
    std::ofstream(content_ / rel) << text;
  }

  static GameObject* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
    GameObject* g = GameObject::Create(name, nullptr, true);
    g->AddComponent<Canvas>()->sortingOrder = order;
    return g;
  }
  // A UI child of fixed size at a canvas-pixel offset from the parent's centre.
  static GameObject* MakeWidget(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create(name, parent->transform(), true);
    g->rectTransform()->SetSizeDelta(size);
    g->rectTransform()->SetAnchoredPosition(pos);
    return g;
  }

  // Pixel of the last frame at logical screen coordinates (top-left origin).
  static Rgba Pixel(int x, int y) {
    SDL_Surface* s = Renderer::offscreenSurface();
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {-1, -1, -1, -1};
    const Uint32 px = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
  }
  // Pixel at a canvas-pixel offset from the screen centre (y up), on a 1080 x 1920 screen.
  static Rgba CanvasPixel(float x, float y) { return Pixel(static_cast<int>(540 + x), static_cast<int>(960 - y)); }
  // Pixels in a screen box whose colour differs from `bg` by more than a little.
  static int CountDiffering(int x0, int y0, int x1, int y1, Rgba bg) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Rgba p = Pixel(x, y);
        if (std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 60) ++n;
      }
    return n;
  }
  // Saves the frame; on failure the caller keeps it and prints the path.
  std::string Save(const std::string& name) {
    const std::string path = (content_ / (name + ".png")).string();
    Renderer::SaveScreenshot(path);
    return path;
  }
  // HK_KEEP_FRAMES=1 keeps every frame, for a person to look at.
  void KeepOnFailure(const std::string& png) {
    if (HasFailure() || std::getenv("HK_KEEP_FRAMES")) {
      keep_ = true;
      std::cout << "frame kept for a look: " << png << "\n";
    }
  }

  std::filesystem::path content_;
  std::string saved_content_;
  bool keep_ = false;
};

inline bool Near(Rgba p, Rgba want, int tol = 40) {
  return std::abs(p.r - want.r) <= tol && std::abs(p.g - want.g) <= tol && std::abs(p.b - want.b) <= tol;
}
inline std::ostream& operator<<(std::ostream& o, Rgba p) {
  return o << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}
