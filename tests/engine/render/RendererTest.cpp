// Whole frames drawn headless: a canvas with a picture and Japanese text over a world sprite, draw
// order, canvas groups, masks, fills, effects, and the letterboxed window.
#include <gtest/gtest.h>

#include "engine/render/BrightnessEffect.h"
#include "engine/render/Image.h"
#include "engine/render/Mask.h"
#include "engine/render/Outline.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/render/RenderFixture.h"

namespace {
// BLACK is also the clear colour set by the fixture, so a pixel near it means that nothing was
// drawn there. `Near` compares red, green and blue only.
const Rgba BLACK{0, 0, 0, 255}, RED{220, 30, 30, 255}, BLUE{30, 60, 220, 255}, GREEN{30, 200, 60, 255};
}

using RendererTest = RenderFixture;

TEST_F(RendererTest, CanvasImageJapaneseTextAndWorldSpriteAppearWhereTheyBelong) {
  MakePicture("Image/panel", 64, 64, RED);
  MakePicture("Image/ball", 100, 100, BLUE);

  // A world sprite one unit left and two down of the centre: 192 screen pixels per unit.
  GameObject* ball = GameObject::Create("Ball");
  // The view is 10 units high (twice the orthographic size of 5) on 1920 pixels, hence 192 per
  // unit. Position (-1, -2) is therefore canvas point (-192, -384).
  ball->AddComponent<SpriteRenderer>()->sprite = Resources::LoadSprite("Image/ball");
  ball->transform()->SetPosition({-1, -2, 0});

  GameObject* canvas = MakeCanvas();
  // Centred at y 500 and 200 tall, the panel spans y 400 to 600. The points at 590 and 620 below
  // lie just inside and just outside its upper edge.
  GameObject* panel = MakeWidget("Panel", canvas, {0, 500}, {400, 200});
  panel->AddComponent<Image>()->sprite = Resources::LoadSprite("Image/panel");
  // The box covers screen x 90 to 990 and y 880 to 1040, which is where the pixel counts below get
  // their limits.
  GameObject* label = MakeWidget("Label", canvas, {0, 0}, {900, 160});
  auto* text = label->AddComponent<Text>();
  text->text = "ハコニワタップ 12345";
  text->fontSize = 80;
  text->alignment = TextAnchor::MiddleCenter;

  Renderer::RenderFrame();
  const std::string png = Save("scene");

  EXPECT_TRUE(Near(CanvasPixel(0, 500), RED)) << CanvasPixel(0, 500);
  EXPECT_TRUE(Near(CanvasPixel(0, 590), RED));
  EXPECT_TRUE(Near(CanvasPixel(0, 620), BLACK)) << "the panel is 200 tall around y 500";
  EXPECT_TRUE(Near(CanvasPixel(-192, -384), BLUE)) << CanvasPixel(-192, -384);
  // The ball reaches 96 pixels from its centre, so 110 to the right is already background.
  EXPECT_TRUE(Near(CanvasPixel(-192 + 110, -384), BLACK)) << "the ball is 100 pixels at 100 per unit: 192 on screen";
  // The text: white strokes inside its box, none far above it.
  const int inked = CountDiffering(90, 960 - 60, 990, 960 + 60, BLACK);
  // The scanned area is 900 x 120 = 108000 pixels, so 3000 is below three percent: enough to prove
  // there are strokes without depending on the font's exact shapes.
  EXPECT_GT(inked, 3000) << "text pixels in the label's box";
  // Screen rows 700 to 800 lie between the panel, which ends at 560, and the label, which starts
  // at 880. Only text straying from its box could leave ink here.
  EXPECT_EQ(CountDiffering(90, 700, 990, 800, BLACK), 0);
  // Several separate glyphs: columns with ink come in more than ten runs across the line.
  int runs = 0;
  bool in_ink = false;
  // Scans one column at a time and counts a run whenever ink follows a blank column. The line has
  // twelve characters besides the space, while one solid block in place of the text would give a
  // single run.
  for (int x = 90; x < 990; ++x) {
    const bool ink = CountDiffering(x, 960 - 50, x + 1, 960 + 50, BLACK) > 0;
    if (ink && !in_ink) ++runs;
    in_ink = ink;
  }
  EXPECT_GT(runs, 10);
  KeepOnFailure(png);
}

TEST_F(RendererTest, DrawOrderFollowsSortingOrderThenHierarchy) {
  // Two overlapping canvases: the higher sorting order is on top whichever was made first.
  GameObject* top = MakeCanvas("Top", 5);
  // Made first but given order 5, so drawing in order of creation would wrongly put the red box on
  // top. A covers x -100 to 100 and B -50 to 150: the centre lies in both, x 130 only in B.
  MakeWidget("A", top, {0, 0}, {200, 200})->AddComponent<Image>()->color = {0, 1, 0, 1};
  GameObject* under = MakeCanvas("Under", 0);
  MakeWidget("B", under, {50, 0}, {200, 200})->AddComponent<Image>()->color = {1, 0, 0, 1};
  // In one canvas, later siblings cover earlier ones.
  GameObject* c3 = MakeCanvas("Third", 9);
  // Both are centred on the same point. Second reaches 50 pixels out and First 100, so the centre
  // shows the later sibling and x 80 the earlier one.
  MakeWidget("First", c3, {0, 600}, {200, 200})->AddComponent<Image>()->color = {1, 0, 0, 1};
  MakeWidget("Second", c3, {0, 600}, {100, 100})->AddComponent<Image>()->color = {0, 0, 1, 1};
  // World sprites: higher sortingOrder on top; the canvas draws over every sprite.
  MakePicture("Image/dot", 100, 100, {255, 255, 255, 255});
  auto sprite = Resources::LoadSprite("Image/dot");
  GameObject* s1 = GameObject::Create("S1");
  auto* r1 = s1->AddComponent<SpriteRenderer>();
  // The sprite made first gets the higher order, so that again creation order alone would give the
  // wrong result.
  r1->sprite = sprite, r1->color = {1, 1, 0, 1}, r1->sortingOrder = 2;
  GameObject* s2 = GameObject::Create("S2");
  auto* r2 = s2->AddComponent<SpriteRenderer>();
  r2->sprite = sprite, r2->color = {0, 1, 1, 1}, r2->sortingOrder = 1;
  s1->transform()->SetPosition({0, -3, 0});
  // 0.3 units are about 58 pixels, so S2 covers x -38 to 154 and S1 -96 to 96. The point checked
  // at x 20 is in both, and y -576 is -3 units.
  s2->transform()->SetPosition({0.3f, -3, 0});

  Renderer::RenderFrame();
  const std::string png = Save("order");
  EXPECT_TRUE(Near(CanvasPixel(0, 0), {0, 255, 0, 255})) << CanvasPixel(0, 0);
  EXPECT_TRUE(Near(CanvasPixel(130, 0), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(CanvasPixel(0, 600), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(CanvasPixel(80, 600), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(CanvasPixel(20, -576), {255, 255, 0, 255})) << CanvasPixel(20, -576);
  KeepOnFailure(png);
}

TEST_F(RendererTest, CanvasGroupsFadeTheirSubtree) {
  struct Case {
    float outer, inner;
    bool ignore_parent;
    int want_red;  // expected red channel of a white-on-black widget, ±20
  };
  // The expected red is 255 times the product of both alphas, or times the inner one alone when
  // parents are ignored: 0.5 x 0.5 gives 64, while 0.2 and 0.5 with the parent ignored give 128.
  // The case with outer 0 and an ignored parent would fail if drawing skipped a whole subtree as
  // soon as its group was invisible.
  const Case cases[] = {{1, 1, false, 255}, {0.5f, 1, false, 128}, {0.5f, 0.5f, false, 64}, {0, 1, false, 0},
                        {0, 1, true, 255},  {0.2f, 0.5f, true, 128}};
  for (const Case& c : cases) {
    // Objects of the previous case would otherwise still be drawn in this frame.
    World::Clear();
    GameObject* canvas = MakeCanvas();
    GameObject* outer = MakeWidget("Outer", canvas, {0, 0}, {300, 300});
    outer->AddComponent<CanvasGroup>()->alpha = c.outer;
    GameObject* inner = MakeWidget("Inner", outer, {0, 0}, {200, 200});
    auto* g = inner->AddComponent<CanvasGroup>();
    g->alpha = c.inner;
    g->ignoreParentGroups = c.ignore_parent;
    // An image with no sprite and no colour set draws plain white, so over the black background
    // the red channel reads directly as the widget's alpha.
    inner->AddComponent<Image>();
    Renderer::RenderFrame();
    EXPECT_NEAR(CanvasPixel(0, 0).r, c.want_red, 20) << "outer " << c.outer << " inner " << c.inner;
  }
}

TEST_F(RendererTest, MaskClipsChildrenToItsRectangle) {
  GameObject* canvas = MakeCanvas();
  GameObject* frame = MakeWidget("Frame", canvas, {0, 0}, {200, 200});
  frame->AddComponent<Mask>()->showMaskGraphic = false;
  frame->AddComponent<Image>()->color = {0, 0, 1, 1};  // hidden: showMaskGraphic is off
  // Reaches 300 pixels to each side but only 50 up and down, inside a mask of 100 each way. So x
  // 150 tests the cut, and y 80 is a spot where only the mask's own blue could show.
  MakeWidget("Wide", frame, {0, 0}, {600, 100})->AddComponent<Image>()->color = {0, 1, 0, 1};
  // A sibling that comes after the masked frame, there to show that the clip ends with the mask's
  // subtree.
  MakeWidget("Outside", canvas, {0, -300}, {100, 100})->AddComponent<Image>()->color = {1, 0, 0, 1};
  Renderer::RenderFrame();
  EXPECT_TRUE(Near(CanvasPixel(90, 0), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(CanvasPixel(150, 0), BLACK)) << "cut at the mask's edge";
  EXPECT_TRUE(Near(CanvasPixel(0, 80), BLACK)) << "the mask's own picture is hidden";
  EXPECT_TRUE(Near(CanvasPixel(0, -300), {255, 0, 0, 255})) << "after the mask nothing is clipped";

  // Hits follow the clipping: a point of the wide child outside the mask does not reach it.
  auto* wide = frame->transform()->Find("Wide")->gameObject()->GetComponent<Image>();
  // `Raycast` takes a world point, so canvas pixels are multiplied by the size of one pixel in
  // world units.
  const float u = 1.0f / 192;
  EXPECT_TRUE(wide->Raycast({90 * u, 0, 0}));
  EXPECT_FALSE(wide->Raycast({150 * u, 0, 0}));
}

TEST_F(RendererTest, FilledImagesUncoverTheirAmount) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    Vector2 lit, dark;  // canvas points inside a 200 x 200 image at the centre
  };
  // The image spans -100 to 100 both ways. Horizontal from origin 1 with 0.25 lights x 50 to 100,
  // so 80 is lit and 20 dark; vertical from origin 0 with 0.3 lights y -100 to -40. Radial360 from
  // origin 2 starts at the top, and half a clockwise turn covers the right side. For Radial90 the
  // sweep turns about the lower left corner from the left edge, so half of it lights what lies
  // above the diagonal.
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.5f, {-50, 0}, {50, 0}},
      {FillMethod::Horizontal, 1, 0.25f, {80, 0}, {20, 0}},
      {FillMethod::Vertical, 0, 0.3f, {0, -80}, {0, 0}},
      {FillMethod::Vertical, 1, 0.5f, {0, 50}, {0, -50}},
      // From six o'clock clockwise: a quarter covers the lower left.
      {FillMethod::Radial360, 0, 0.25f, {-50, -50}, {50, -50}},
      {FillMethod::Radial360, 0, 0.75f, {50, 50}, {50, -50}},
      {FillMethod::Radial360, 2, 0.5f, {50, 0}, {-50, 0}},
      {FillMethod::Radial90, 0, 0.5f, {-20, 80}, {80, -20}},
      {FillMethod::Radial180, 0, 0.5f, {-50, 0}, {50, 0}},
  };
  for (const Case& c : cases) {
    World::Clear();
    GameObject* canvas = MakeCanvas();
    auto* img = MakeWidget("Fill", canvas, {0, 0}, {200, 200})->AddComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    Renderer::RenderFrame();
    // A scoped enum does not print by itself, so the number goes into the failure message.
    const int m = static_cast<int>(c.method);
    EXPECT_TRUE(Near(CanvasPixel(c.lit.x, c.lit.y), {255, 255, 255, 255})) << "method " << m << " origin " << c.origin;
    EXPECT_TRUE(Near(CanvasPixel(c.dark.x, c.dark.y), BLACK)) << "method " << m << " origin " << c.origin;
  }
}

TEST_F(RendererTest, SlicedImageKeepsItsBorders) {
  // The frame made here is 2 pixels wide, inside the 4-pixel border listed below, so the border
  // strips also hold 2 pixels of blue.
  MakePicture("Image/frame", 32, 32, {0, 0, 255, 255}, {255, 255, 255, 255});
  WriteFile("Image/frame.json", R"({"sprites":[{"name":"frame","x":0,"y":0,"w":32,"h":32,"border":[4,4,4,4]}]})");
  GameObject* canvas = MakeCanvas();
  auto* img = MakeWidget("Box", canvas, {0, 0}, {400, 200})->AddComponent<Image>();
  img->sprite = Resources::LoadSprite("Image/frame");
  img->type = Image::Type::Sliced;
  Renderer::RenderFrame();
  // The white 2-pixel frame stays 2 pixels wide at every size; stretched whole it would be 25 wide.
  EXPECT_TRUE(Near(CanvasPixel(-199, 0), {255, 255, 255, 255})) << CanvasPixel(-199, 0);
  // The box starts at x -200, so this is 10 pixels in. Stretched as a whole, the frame would be 2
  // x 400 / 32 = 25 pixels wide and this point white.
  EXPECT_TRUE(Near(CanvasPixel(-190, 0), {0, 0, 255, 255})) << CanvasPixel(-190, 0);
  EXPECT_TRUE(Near(CanvasPixel(0, 0), {0, 0, 255, 255}));
}

TEST_F(RendererTest, OutlineAndBrightnessChangeHowAWidgetDraws) {
  GameObject* canvas = MakeCanvas();
  GameObject* a = MakeWidget("Outlined", canvas, {-300, 0}, {100, 100});
  a->AddComponent<Image>()->color = {1, 1, 1, 1};
  auto* o = a->AddComponent<Outline>();
  o->effectColor = {1, 0, 0, 1};
  // The picture ends 50 pixels from its centre and the outline 6 further, at 56. The points tested
  // at 53 and 60 lie on either side of that edge.
  o->effectDistance = {6, -6};
  struct Case {
    float brightness;
    int want;
  };
  // Brightness multiplies the colour: grey 0.5 x 1.5 x 255 is about 192. At 3 the product would be
  // about 382 and must stop at 255 instead of wrapping round.
  const Case cases[] = {{1, 128}, {0.5f, 64}, {1.5f, 192}, {0, 0}, {3, 255}};
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 5; ++i) {
    // Steps of 120 for boxes 100 wide leave gaps of 20, so each reading at a centre belongs to one
    // box. Both loops run over the five entries of `cases`.
    GameObject* b = MakeWidget("Bright", canvas, {-100.0f + i * 120, 0}, {100, 100});
    b->AddComponent<Image>()->color = {0.5f, 0.5f, 0.5f, 1};
    b->AddComponent<BrightnessEffect>()->brightness = cases[i].brightness;
  }
  Renderer::RenderFrame();
  EXPECT_TRUE(Near(CanvasPixel(-300, 0), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(CanvasPixel(-300 + 53, 0), {255, 0, 0, 255})) << "outline just outside the picture";
  EXPECT_TRUE(Near(CanvasPixel(-300, 60), BLACK)) << "no outline further out";
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(CanvasPixel(-100.0f + i * 120, 0).g, cases[i].want, 12) << "brightness " << cases[i].brightness;
}

TEST_F(RendererTest, RotatedAndMirroredSpritesKeepTheirPictureTheRightWayRound) {
  // Left half red, right half blue.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
  // Painted by hand, as `MakePicture` can only make one colour with a frame around it, which would
  // look the same mirrored.
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  SDL_Rect right{50, 0, 50, 100};
  SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  IMG_SavePNG(s, (content_ / "Image/half.png").string().c_str());
  SDL_FreeSurface(s);
  auto half = Resources::LoadSprite("Image/half");
  struct Case {
    bool flip;
    float angle;
    Vector2 red_at;  // screen offset from the sprite's centre, canvas pixels
  };
  // Angles turn counter-clockwise with y up: 90 degrees take the red half from the left to below
  // the centre, 180 to the right.
  const Case cases[] = {{false, 0, {-50, 0}}, {true, 0, {50, 0}}, {false, 90, {0, -50}}, {false, 180, {50, 0}}};
  for (const Case& c : cases) {
    // Clears the objects only; `half` was loaded once before the loop and serves every case.
    World::Clear();
    GameObject* g = GameObject::Create("Half");
    auto* r = g->AddComponent<SpriteRenderer>();
    r->sprite = half;
    r->flipX = c.flip;
    g->transform()->SetLocalEulerAngles({0, 0, c.angle});
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(CanvasPixel(c.red_at.x, c.red_at.y), {255, 0, 0, 255}))
        << "flip " << c.flip << " angle " << c.angle << " " << CanvasPixel(c.red_at.x, c.red_at.y);
    // The opposite point must be blue, so a sprite drawn all in red cannot pass.
    EXPECT_TRUE(Near(CanvasPixel(-c.red_at.x, -c.red_at.y), {0, 0, 255, 255})) << "flip " << c.flip << " angle " << c.angle;
  }
}

TEST_F(RendererTest, RootCanvasFitsTheScreenByTheMatchRule) {
  struct Case {
    int w, h;
    float match;
    Vector2 size;  // canvas pixels
    float unit;    // world units per canvas pixel
  };
  // Match 0 scales by width / 1080 and match 1 by height / 1920. At 540 x 960 the scale is 0.5, so
  // the canvas is still 1080 x 1920. The world size of a canvas pixel is the view's 10 units over
  // the canvas height: 10 / 2400 = 1 / 240 in the second case.
  const Case cases[] = {
      {1080, 1920, 1, {1080, 1920}, 1.0f / 192},
      {1080, 2400, 0, {1080, 2400}, 1.0f / 240},   // taller than 9:16: match the width
      {1440, 1920, 1, {1440, 1920}, 1.0f / 192},   // wider: match the height
      {540, 960, 1, {1080, 1920}, 1.0f / 192},     // half size: same canvas, same world size
      {1080, 1920, 0.5f, {1080, 1920}, 1.0f / 192},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Renderer::Init(true, 540, 960, c.w, c.h));
    World::Clear();
    GameObject* g = MakeCanvas();
    g->GetComponent<Canvas>()->matchWidthOrHeight = c.match;
    // Away from the origin, so that the check on `position().x` proves the canvas follows the
    // camera.
    Camera::position = {0.5f, -1, -10};
    // Called directly, since the sizes are read without drawing a frame.
    Canvas::FitAllToScreen();
    RectTransform* rt = g->rectTransform();
    EXPECT_NEAR(rt->size().x, c.size.x, 0.5f) << c.w << "x" << c.h;
    EXPECT_NEAR(rt->size().y, c.size.y, 0.5f) << c.w << "x" << c.h;
    EXPECT_NEAR(rt->localScale().x, c.unit, 1e-6f);
    EXPECT_NEAR(rt->position().x, 0.5f, 1e-5f);
    // The canvas covers the camera's view exactly.
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Corners 0 and 2 are the lower left and upper right. Their height difference is the full
    // view, twice the orthographic size of 5.
    EXPECT_NEAR(corners[2].y - corners[0].y, 10, 1e-3f);
    Camera::position = {0, 0, -10};
  }
}

TEST(RendererLetterbox, LogicalScreenIsCentredInAnyWindow) {
  struct Case {
    int w, h;
    Renderer::ViewRect want;
  };
  // The smaller of the two scales wins and the rest is split evenly. For 1000 x 960 it is 960 /
  // 1920 = 0.5, giving a width of 540 and bars of (1000 - 540) / 2 = 230. A window of size zero
  // must give an empty rectangle.
  const Case cases[] = {{540, 960, {0, 0, 540, 960}},
                        {1000, 960, {230, 0, 540, 960}},   // wide window: bars left and right
                        {540, 1200, {0, 120, 540, 960}},   // tall window: bars above and below
                        {1080, 1920, {0, 0, 1080, 1920}},
                        {0, 0, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    const auto r = Renderer::LetterboxRect(c.w, c.h);
    EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
  }
}

TEST(RendererWindow, WindowKeepsTheLogicalSizeAndCapturesItsPicture) {
  // A window on SDL's display-less video driver: the same code as the desktop, no display needed.
  const char* old = SDL_getenv("SDL_VIDEODRIVER");
  // Copied into a string because the pointer from `SDL_getenv` need not stay valid once the
  // variable is changed.
  const std::string saved = old ? old : "";
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  const bool opened = Renderer::Init(false, 600, 960);
  if (saved.empty()) SDL_setenv("SDL_VIDEODRIVER", "", 1);
  else SDL_setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  // Checked only after the driver variable has been set again, because a failed ASSERT leaves the
  // test at once.
  ASSERT_TRUE(opened);
  int lw = 0, lh = 0;
  // The window is 600 x 960, but drawing code must go on seeing the same 1080 x 1920 coordinates.
  SDL_RenderGetLogicalSize(Renderer::sdlRenderer(), &lw, &lh);
  EXPECT_EQ(lw, 1080);
  EXPECT_EQ(lh, 1920);
  World::Clear();
  Renderer::clearColor = {1, 1, 1, 1};
  Renderer::RenderFrame();
  SDL_Surface* shot = Renderer::CaptureFrame();
  ASSERT_NE(shot, nullptr);
  // The capture leaves out the letterbox bars: at scale 0.5 the picture is 540 wide, and the 30
  // pixels on each side of the window are not part of it.
  EXPECT_EQ(shot->w, 540);
  EXPECT_EQ(shot->h, 960);
  Uint8 r, g, b;
  // The pitch is in bytes, so it is divided by 4 to step in 32-bit pixels. Row 480, column 270 is
  // the middle of the picture, where the white clear colour must show.
  SDL_GetRGB(static_cast<const Uint32*>(shot->pixels)[480 * (shot->pitch / 4) + 270], shot->format, &r, &g, &b);
  EXPECT_GT(r, 200);
  // The captured surface belongs to the caller, who has to free it.
  SDL_FreeSurface(shot);
  Renderer::clearColor = Color::black();
  // There is no fixture here to tidy up, so the window is closed and the headless renderer started
  // again by the test itself.
  Renderer::Shutdown();
  ASSERT_TRUE(Renderer::Init(true));
}
