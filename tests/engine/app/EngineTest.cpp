// The headless main loop draws only when pixels are asked for: a render check, a screenshot, a capture
// asked for during a frame. What it then draws is the last finished frame.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/ScreenCapture.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace {
// Runs the engine headless with one red square on a canvas and reads the middle pixel of what was
// drawn to tell a rendered frame from a skipped one. SetUp clears the world and the capture state
// before starting the engine. Each test then recolours the shared image, runs frames and looks at
// the offscreen surface, a saved PNG or both.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder, which
    // TearDown deletes whole.
    dir_ = std::filesystem::temp_directory_path() / ("hk_engine_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    World::Clear();
    ScreenCapture::Reset();
    EngineConfig config;
    config.headless = true;
    ASSERT_TRUE(Engine::Init(config));
    GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    GameObject* box = GameObject::Create("Box", canvas->transform(), true);
    box->rectTransform()->SetSizeDelta({400, 400});
    image_ = box->AddComponent<Image>();
    image_->color = {1, 0, 0, 1};
  }
  void TearDown() override {
    Engine::Shutdown();
    ScreenCapture::Reset();
    std::filesystem::remove_all(dir_);
  }
  // The centre pixel of a surface as 0xRRGGBB.
  static Uint32 Centre(SDL_Surface* s) {
    // A missing surface or unreadable PNG gives 0xDEAD, a value no test expects, so it fails the
    // comparison instead of passing as black.
    if (!s) return 0xDEAD;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    // Pitch counts bytes, so dividing by 4 gives the row length in pixels even when rows are
    // padded.
    const Uint32 px = static_cast<const Uint32*>(argb->pixels)[(argb->h / 2) * (argb->pitch / 4) + argb->w / 2];
    SDL_FreeSurface(argb);
    return px & 0xFFFFFFu;
  }
  static Uint32 CentreOfPng(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    const Uint32 c = Centre(s);
    if (s) SDL_FreeSurface(s);
    return c;
  }
  std::filesystem::path dir_;
  Image* image_ = nullptr;
};

TEST_F(EngineTest, HeadlessFramesDrawOnlyWhenPixelsAreAskedFor) {
  Engine::RunFrame(1.0f / 60);
  EXPECT_EQ(Centre(Renderer::offscreenSurface()), 0u) << "a headless frame nobody looks at stays undrawn";
  Engine::RequestFrame();
  EXPECT_EQ(Centre(Renderer::offscreenSurface()), 0xFF0000u);

  image_->color = {0, 0, 1, 1};
  Engine::RunFrame(1.0f / 60);
  EXPECT_EQ(Centre(Renderer::offscreenSurface()), 0xFF0000u) << "the blue frame was not asked for";
  const std::string shot = (dir_ / "shot.png").string();
  ASSERT_TRUE(Engine::SaveScreenshot(shot));
  EXPECT_EQ(CentreOfPng(shot), 0x0000FFu) << "a screenshot shows the last finished frame";
}

TEST_F(EngineTest, ACaptureAskedForDuringAFrameShowsThatFrame) {
  Engine::RunFrame(1.0f / 60);
  image_->color = {0, 1, 0, 1};
  const std::string shot = (dir_ / "capture.png").string();
  ScreenCapture::CaptureScreenshot(shot);
  Engine::RunFrame(1.0f / 60);
  EXPECT_EQ(CentreOfPng(shot), 0x00FF00u);
  // The frame after it is drawn only when asked for again.
  image_->color = {1, 1, 1, 1};
  // The capture request was used up by the frame before, so this white frame leaves the surface
  // green.
  Engine::RunFrame(1.0f / 60);
  EXPECT_EQ(Centre(Renderer::offscreenSurface()), 0x00FF00u);
}
}  // namespace
