// What an opaque picture hides completely is left out of the frame: the picture stays the same as the
// frame drawn whole, and what was hidden shows again as soon as its cover goes or turns see-through.
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "engine/render/Mask.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixture.h"

namespace {
const Rgba RED{220, 30, 30, 255}, BLUE{30, 60, 220, 255};

// Pixels of the frame just drawn that differ from the same scene drawn with nothing left out.
long DifferFromWholeFrame() {
  SDL_Surface* with = Renderer::CaptureFrame();
  Renderer::SetHideCovered(false);
  Renderer::RenderFrame();
  Renderer::SetHideCovered(true);
  SDL_Surface* whole = Renderer::CaptureFrame();
  long differ = -1;
  if (with && whole) {
    differ = 0;
    for (int y = 0; y < with->h; ++y)
      for (int x = 0; x < with->w; ++x)
        differ += static_cast<const Uint32*>(with->pixels)[y * with->pitch / 4 + x] !=
                  static_cast<const Uint32*>(whole->pixels)[y * whole->pitch / 4 + x];
  }
  SDL_FreeSurface(with);
  SDL_FreeSurface(whole);
  return differ;
}
}  // namespace

class CoveredTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    MakePicture("Image/red", 32, 32, RED);
    MakePicture("Image/blue", 32, 32, BLUE);
    MakePicture("Image/framed", 32, 32, BLUE, {0, 0, 0, 0});  // a see-through edge
    canvas_ = MakeCanvas();
  }
  // A red picture with a 400 x 400 cover over it (the cover's kind set by the caller).
  Image* Scene(Vector2 under_size = {200, 200}) {
    under_ = MakeWidget("Under", canvas_, {0, 0}, under_size);
    under_->AddComponent<Image>()->sprite = Resources::LoadSprite("Image/red");
    cover_ = MakeWidget("Cover", canvas_, {0, 0}, {400, 400});
    return cover_->AddComponent<Image>();
  }
  GameObject* canvas_ = nullptr;
  GameObject* under_ = nullptr;
  GameObject* cover_ = nullptr;
};

TEST_F(CoveredTest, OnlyWhatAnOpaqueUprightCoverHidesWhollyIsLeftOut) {
  struct Case {
    const char* name;
    const char* sprite;  // nullptr: a plain colour
    float alpha, turn;
    Vector2 under_size;
    bool hidden;
    Rgba centre;
  };
  const Case cases[] = {
      {"opaque picture", "Image/blue", 1, 0, {200, 200}, true, BLUE},
      {"plain colour", nullptr, 1, 0, {200, 200}, true, {255, 255, 255, 255}},
      {"see-through colour", "Image/blue", 0.5f, 0, {200, 200}, false, {125, 45, 125, 255}},
      {"picture with see-through texels", "Image/framed", 1, 0, {200, 200}, false, BLUE},
      {"turned cover", "Image/blue", 1, 10, {200, 200}, false, BLUE},
      {"cover smaller than the picture", "Image/blue", 1, 0, {420, 200}, false, BLUE},
      {"picture just inside the cover", "Image/blue", 1, 0, {396, 396}, true, BLUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World::Clear();
    canvas_ = MakeCanvas();
    Image* cover = Scene(c.under_size);
    if (c.sprite) cover->sprite = Resources::LoadSprite(c.sprite);
    cover->color.a = c.alpha;
    cover_->transform()->SetLocalEulerAngles({0, 0, c.turn});
    Renderer::RenderFrame();
    EXPECT_EQ(Renderer::lastHiddenPieces() > 0, c.hidden) << Renderer::lastHiddenPieces();
    EXPECT_TRUE(Near(CanvasPixel(0, 0), c.centre, 12)) << CanvasPixel(0, 0);
    EXPECT_EQ(DifferFromWholeFrame(), 0);
  }
}

TEST_F(CoveredTest, HiddenPictureShowsAgainWhenItsCoverGoesOrTurnsSeeThrough) {
  Image* cover = Scene();
  cover->sprite = Resources::LoadSprite("Image/blue");
  struct Step {
    const char* name;
    bool active;
    float alpha;
    Rgba centre, beyond;  // on the red picture, and beside it under the cover
  };
  const Rgba BLACK{0, 0, 0, 255};
  const Step steps[] = {
      {"covered", true, 1, BLUE, BLUE},
      {"cover see-through", true, 0.5f, {125, 45, 125, 255}, {15, 30, 110, 255}},
      {"cover gone", false, 1, RED, BLACK},
      {"covered again", true, 1, BLUE, BLUE},
      {"cover fully transparent", true, 0, RED, BLACK},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    cover_->SetActive(s.active);
    cover->color.a = s.alpha;
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(CanvasPixel(0, 0), s.centre, 12)) << CanvasPixel(0, 0);
    EXPECT_TRUE(Near(CanvasPixel(150, 150), s.beyond, 12)) << "beside the red picture " << CanvasPixel(150, 150);
    EXPECT_EQ(DifferFromWholeFrame(), 0);
  }
}

// A cover under a mask paints only inside the mask's rounded rectangle: what lies against the mask's
// edge is drawn, and the frame stays the same either way.
TEST_F(CoveredTest, CoverInsideAMaskHidesOnlyWhatLiesWellInsideTheMask) {
  GameObject* masked = MakeWidget("Masked", canvas_, {0, 0}, {300.5f, 300.5f});
  masked->AddComponent<Mask>();
  GameObject* edge = MakeWidget("AgainstTheEdge", masked, {0, 0}, {600, 600});
  edge->AddComponent<Image>()->sprite = Resources::LoadSprite("Image/red");
  GameObject* inner = MakeWidget("WellInside", masked, {0, 0}, {100, 100});
  inner->AddComponent<Image>()->sprite = Resources::LoadSprite("Image/red");
  GameObject* cover = MakeWidget("Cover", masked, {0, 0}, {800, 800});
  cover->AddComponent<Image>()->sprite = Resources::LoadSprite("Image/blue");
  Renderer::RenderFrame();
  EXPECT_EQ(Renderer::lastHiddenPieces(), 1) << "only the picture well inside the mask";
  EXPECT_TRUE(Near(CanvasPixel(0, 0), BLUE, 12));
  EXPECT_TRUE(Near(CanvasPixel(0, 200), {0, 0, 0, 255}, 12)) << "the mask clips the cover";
  EXPECT_EQ(DifferFromWholeFrame(), 0);
}

TEST_F(CoveredTest, MeasuringCountsThePixelsSentInsideTheScreen) {
  Renderer::SetMeasuring(true);
  // A full-screen plain colour reaching past the screen, and a 100 x 100 picture on top of it.
  MakeWidget("Back", canvas_, {0, 0}, {1300, 2100})->AddComponent<Image>()->color = {0.2f, 0.2f, 0.2f, 1};
  MakeWidget("Top", canvas_, {0, 0}, {100, 100})->AddComponent<Image>()->sprite = Resources::LoadSprite("Image/blue");
  Renderer::RenderFrame();
  EXPECT_NEAR(Renderer::lastFrameStats().pixels, 1080.0 * 1920 + 100 * 100, 1.0);
  Renderer::SetMeasuring(false);
}
