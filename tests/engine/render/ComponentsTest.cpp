// Layout properties of the drawing components, copies made by Instantiate, and the flip-book and
// particle effects stepped on the game clock.
#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/render/BrightnessEffect.h"
#include "engine/render/Image.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentRegistry.h"
#include "tests/engine/render/RenderFixture.h"

using RenderComponentsTest = RenderFixture;

namespace {
// Plays one game frame by hand. The clock moves first so that both update passes work with the new
// time, and the frame is closed before the caller looks at the result.
void Step(float dt) {
  Time::Advance(dt);
  World::RunUpdate();
  World::RunLateUpdate();
  World::EndOfFrame();
}
}  // namespace

TEST_F(RenderComponentsTest, LayoutPropertiesReachTheComponents) {
  RegisterRenderComponents();
  // One 128 x 64 page holds two pictures of different size: `a` is 64 x 64 and `b` 64 x 32, so the
  // size taken on below shows which one was picked.
  MakePicture("Image/kirisd_16", 128, 64, {10, 20, 30, 255});
  WriteFile("Image/kirisd_16.json", R"({"sprites":[{"name":"a","x":0,"y":0,"w":64,"h":64},{"name":"b","x":64,"y":0,"w":64,"h":32}]})");
  GameObject* canvas = MakeCanvas();
  GameObject* g = MakeWidget("W", canvas, {0, 0}, {10, 10});

  // The part after `#` names a picture within the sheet. The widget starts at 10 x 10, and
  // `nativeSize` has to resize it to that picture's own size.
  auto* img = static_cast<Image*>(ComponentRegistry::Create(
      "Image", g, nlohmann::json::parse(R"({"sprite":"Image/kirisd_16#b","color":[1,0,0,0.5],"imageType":"Filled",
        "fillMethod":"Horizontal","fillOrigin":"Right","fillAmount":0.25,"raycastTarget":false,"nativeSize":true})")));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->sprite->name, "b");
  EXPECT_EQ(img->color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(img->type, Image::Type::Filled);
  EXPECT_EQ(img->fillMethod, FillMethod::Horizontal);
  // The word "Right" ends up as the number 1, the same origin number RendererTest uses for a
  // horizontal fill that starts at the right.
  EXPECT_EQ(img->fillOrigin, 1);
  EXPECT_FLOAT_EQ(img->fillAmount, 0.25f);
  EXPECT_FALSE(img->raycastTarget);
  EXPECT_EQ(g->rectTransform()->sizeDelta(), (Vector2{64, 32}));

  // The text goes on the same widget as the image. `wrap` has no field of its own name: false
  // becomes the horizontal overflow mode checked below.
  auto* text = static_cast<Text*>(ComponentRegistry::Create(
      "Text", g, nlohmann::json::parse(R"({"text":"タップ","fontSize":48,"color":"#FFEB04","alignment":"LowerRight",
        "wrap":false,"verticalOverflow":"Overflow","lineSpacing":1.5,"richText":false})")));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "タップ");
  EXPECT_EQ(text->fontSize, 48);
  // The green pair of #FFEB04 is 0xEB = 235, so the channel is 235 / 255, about 0.92.
  EXPECT_NEAR(text->color.g, 0xEB / 255.0f, 1e-4f);
  EXPECT_EQ(text->alignment, TextAnchor::LowerRight);
  EXPECT_EQ(text->horizontalOverflow, HorizontalWrapMode::Overflow);
  EXPECT_EQ(text->verticalOverflow, VerticalWrapMode::Overflow);
  EXPECT_FALSE(text->supportRichText);
  EXPECT_FALSE(text->raycastTarget) << "labels let taps through unless asked";

  // Three numbers are enough for a colour here, while the two given in the next test are refused.
  auto* outline = static_cast<Outline*>(
      ComponentRegistry::Create("Outline", g, nlohmann::json::parse(R"({"effectColor":[0,0,0],"effectDistance":[2,-2]})")));
  EXPECT_EQ(outline->effectDistance, (Vector2{2, -2}));
  EXPECT_EQ(outline->effectColor, Color::black());
  auto* group = static_cast<CanvasGroup*>(
      ComponentRegistry::Create("CanvasGroup", g, nlohmann::json::parse(R"({"alpha":0.3,"blocksRaycasts":false})")));
  EXPECT_FLOAT_EQ(group->alpha, 0.3f);
  EXPECT_FALSE(group->blocksRaycasts);

  // The layout gives only a sorting order, yet the canvas must come out with `overrideSorting` on,
  // or its order would not count against the parent's. Having a canvas above it, it is not a root.
  GameObject* nested = MakeWidget("Nested", canvas, {0, 0}, {10, 10});
  auto* c = static_cast<Canvas*>(ComponentRegistry::Create("Canvas", nested, nlohmann::json::parse(R"({"sortingOrder":3})")));
  EXPECT_TRUE(c->overrideSorting);
  EXPECT_FALSE(c->isRootCanvas());

  for (const char* type : {"Image", "Text", "SpriteRenderer", "Canvas", "CanvasGroup", "Outline", "BrightnessEffect",
                           "SpriteAnimator", "ParticleEmitter", "Mask", "RectMask2D"})
    EXPECT_TRUE(ComponentRegistry::Has(type)) << type;
}

TEST_F(RenderComponentsTest, UnusableValuesWarnAndKeepTheDefault) {
  RegisterRenderComponents();
  std::vector<std::string> warnings;
  // The sink holds `warnings` by reference, so it may only stay in place while this function runs.
  Log::SetSink([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Warning) warnings.push_back(line);
  });
  GameObject* g = MakeWidget("W", MakeCanvas(), {0, 0}, {10, 10});
  // Four values, each unusable in its own way: a word for a number, an unknown name, a colour with
  // too few numbers and a number for a string. Each must give one warning, hence the four expected
  // below.
  auto* text = static_cast<Text*>(ComponentRegistry::Create(
      "Text", g, nlohmann::json::parse(R"({"fontSize":"big","alignment":"Sideways","color":[1,2],"text":5})")));
  // The sink goes before the first ASSERT, because a failed ASSERT returns at once and would leave
  // the log calling into a dead vector.
  Log::SetSink(nullptr);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->fontSize, 14);
  EXPECT_EQ(text->alignment, TextAnchor::UpperLeft);
  EXPECT_EQ(text->color, Color::white());
  EXPECT_EQ(text->text, "");
  EXPECT_EQ(warnings.size(), 4u);
  // The size check above lets the test go on after a failure, so this one guards the access to
  // `warnings[0]`.
  ASSERT_FALSE(warnings.empty());
  // The warning must name the object by its path in the hierarchy, canvas first, so that a bad
  // layout entry can be found.
  EXPECT_NE(warnings[0].find("Canvas/W"), std::string::npos) << warnings[0];
}

TEST_F(RenderComponentsTest, InstantiateCopiesWidgetsAndEffects) {
  GameObject* canvas = MakeCanvas();
  GameObject* src = MakeWidget("Number", canvas, {0, 0}, {200, 60});
  auto* t = src->AddComponent<Text>();
  t->text = "<size=30>万</size>";
  t->fontSize = 40;
  t->color = {1, 0, 0, 1};
  src->AddComponent<BrightnessEffect>()->brightness = 1.5f;
  src->AddComponent<CanvasGroup>()->alpha = 0.5f;
  // Every value compared below was set on the source after its component was added, so a copy that
  // merely adds fresh components would fail on the text and colour.
  GameObject* copy = Instantiate(src, canvas->transform());
  ASSERT_TRUE(copy->GetComponent<Text>());
  EXPECT_EQ(copy->GetComponent<Text>()->text, t->text);
  EXPECT_EQ(copy->GetComponent<Text>()->color, t->color);
  EXPECT_FLOAT_EQ(copy->GetComponent<BrightnessEffect>()->brightness, 1.5f);
  EXPECT_FLOAT_EQ(copy->GetComponent<CanvasGroup>()->alpha, 0.5f);
}

TEST_F(RenderComponentsTest, SpriteAnimatorStepsThroughItsSheet) {
  MakePicture("Image/fx", 64, 16, {255, 255, 255, 255});
  WriteFile("Image/fx.json", R"({"sprites":[{"name":"f0","x":0,"y":0,"w":16,"h":16},{"name":"f1","x":16,"y":0,"w":16,"h":16},
    {"name":"f2","x":32,"y":0,"w":16,"h":16},{"name":"f3","x":48,"y":0,"w":16,"h":16}]})");
  // The animator is driven twice: here it changes the picture of a SpriteRenderer, further down
  // that of an Image.
  GameObject* g = GameObject::Create("Fx");
  auto* r = g->AddComponent<SpriteRenderer>();
  auto* a = g->AddComponent<SpriteAnimator>();
  a->Load("Image/fx");
  // Ten frames a second give each picture 0.1 s, so the four pictures last 0.4 s.
  a->frameRate = 10;
  a->loop = false;
  a->destroyOnEnd = true;
  a->Play();
  EXPECT_EQ(r->sprite->name, "f0");
  // 0.15 s is one and a half frames, which shows f1. The next step makes it 0.25 s, which shows
  // f2.
  Step(0.15f);
  EXPECT_EQ(r->sprite->name, "f1");
  Step(0.1f);
  EXPECT_EQ(r->sprite->name, "f2");
  // The Ref is taken while the object still lives. After the next step the total is 0.45 s, past
  // the end at 0.4 s, and `g` itself may no longer be used.
  Ref<GameObject> ref(g);
  Step(0.2f);
  EXPECT_FALSE(ref) << "a one-shot effect removes itself at the end";

  GameObject* h = GameObject::Create("Loop");
  auto* img = h->AddComponent<Image>();
  auto* b = h->AddComponent<SpriteAnimator>();
  b->Load("Image/fx");
  b->frameRate = 10;
  b->Play();
  // Five frames in a loop of four: 5 mod 4 = 1, so f1 shows. `loop` is not set here, so this also
  // relies on looping being the default.
  for (int i = 0; i < 5; ++i) Step(0.1f);
  EXPECT_EQ(img->sprite->name, "f1") << "five frames into a four-frame loop";
  EXPECT_TRUE(b->isPlaying());
}

TEST_F(RenderComponentsTest, ParticlesBurstFlyFallAndDie) {
  GameObject* g = GameObject::Create("Sparks");
  auto* e = g->AddComponent<ParticleEmitter>();
  // Stopped before the set-up and played after the last setting, so that the counts below come
  // from these values alone.
  e->Stop(true);
  e->seed = 7;
  e->burstCount = 30;
  // Equal minimum and maximum take the chance out of lifetime and speed, so one formula holds for
  // all the particles.
  e->lifetimeMin = e->lifetimeMax = 1.1f;
  e->speedMin = e->speedMax = 2;
  e->angle = 90;
  e->spread = 0;
  e->gravity = {0, -4};
  e->destroyWhenDone = true;
  e->Play();
  EXPECT_EQ(e->particleCount(), 30);
  Step(0.25f);
  ASSERT_EQ(e->particleCount(), 30);
  // Straight up at 2, slowed by gravity: vy = 2 - 4t.
  EXPECT_NEAR(e->particles()[0].velocity.y, 1.0f, 1e-4f);
  EXPECT_NEAR(e->particles()[0].velocity.x, 0.0f, 1e-4f);
  // The bound is loose on purpose: a single 0.25 s step moves a particle 0.25 if speed is updated
  // before position and 0.5 the other way round.
  EXPECT_GT(e->particles()[0].position.y, 0.2f);

  // Drawn as quads around the object: the frame shows something.
  Renderer::RenderFrame();
  EXPECT_GT(Renderer::lastFrameStats().triangles, 0);

  Ref<GameObject> ref(g);
  // These bring the age to 1.0 s, still under the lifetime of 1.1 s. The step after them reaches
  // 1.25 s, and the object goes with its last particles.
  for (int i = 0; i < 3; ++i) Step(0.25f);  // a frame counts at most a third of a second
  EXPECT_TRUE(ref);
  Step(0.25f);
  EXPECT_FALSE(ref) << "gone once every particle has died";

  // Continuous emission: about rate × time particles, never more than the cap.
  GameObject* f = GameObject::Create("Fountain");
  auto* c = f->AddComponent<ParticleEmitter>();
  c->Stop(true);
  c->burstCount = 0;
  c->rateOverTime = 100;
  c->duration = 1;
  c->loop = true;
  c->lifetimeMin = c->lifetimeMax = 10;
  c->maxParticles = 150;
  c->Play();
  // Ten steps of 0.05 s are 0.5 s, at 100 a second about 50 particles. None has died, since each
  // lives 10 s.
  for (int i = 0; i < 10; ++i) Step(0.05f);
  EXPECT_NEAR(c->particleCount(), 50, 2);
  // Now 2.5 s have passed, which would make 250 without the cap of 150. One `duration` of 1 s
  // would stop at about 100, so reaching the cap also needs `loop`.
  for (int i = 0; i < 40; ++i) Step(0.05f);
  EXPECT_EQ(c->particleCount(), 150);
}
