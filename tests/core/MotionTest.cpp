// The motion extensions on a test-owned clock: slide-ins and scale-ins from a given value, the pendulum,
// the pop-in and pulse, the hop, button pushes and dimming, the level-up burst, the spreading copies,
// the floating numbers and the notice text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "core/AudioManager.h"
#include "core/ButtonExtension.h"
#include "core/ImageExtension.h"
#include "core/RichTextExtension.h"
#include "core/TextExtension.h"
#include "core/TransformExtension.h"
#include "engine/core/Application.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/HeadlessBackend.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"

namespace {

// Checks the tween helpers by starting a motion, stepping frames of DT seconds and comparing
// position, scale and colour with values worked out from the arguments. Values read before the
// first frame show what a call sets at once; values read later show the delays, turning points and
// ends. Run only advances the clock, while Watch also calls a function after each frame to collect
// peaks or samples at given times. Copies that remove themselves are followed through a Ref, which
// turns false once the object is gone.
constexpr float DT = 0.01f;
// Room for the float error that builds up when many steps of 0.01 s are added.
constexpr float EPS = 2e-3f;

class MotionTest : public CoreFixture {
 protected:
  // The third argument of Create asks for a UI object, which has the rectTransform that the size
  // is set on.
  static GameObject* MakeUI(const std::string& name, Transform* parent = nullptr, Vector2 size = {100, 100}) {
    GameObject* g = GameObject::Create(name, parent, true);
    g->rectTransform()->SetSizeDelta(size);
    return g;
  }
  // Runs `seconds` of frames, calling `each` after every one.
  static void Watch(float seconds, const std::function<void()>& each) {
    // Adding 0.5 rounds to the nearest count. Without it a quotient such as 49.9999 would be cut
    // to 49 and the motion would be read one frame early.
    const int frames = static_cast<int>(seconds / DT + 0.5f);
    for (int i = 0; i < frames; ++i) {
      Frame(DT);
      each();
    }
  }
  static GameObject* FindRoot(const std::string& name) {
    for (GameObject* g : World::Roots())
      if (g->name == name && !g->destroyed()) return g;
    return nullptr;
  }
};

// Each case holds the call, the one component it moves, and the value expected before any frame
// and after the motion.
TEST_F(MotionTest, FromToMotionsJumpToTheStartAndArriveAfterDelayAndTime) {
  struct Case {
    const char* name;
    std::function<TweenPtr(Transform*)> start;
    std::function<float(Transform*)> read;
    float at_once, at_end;
  };
  auto x = [](Transform* t) { return t->localPosition().x; };
  auto y = [](Transform* t) { return t->localPosition().y; };
  auto sx = [](Transform* t) { return t->localScale().x; };
  auto sy = [](Transform* t) { return t->localScale().y; };
  using TE = TransformExtension;
  // The `at_once` values differ from what the panel starts with, so a call that sets nothing fails
  // at once. DOLocalMoveFromX takes no target: it ends at x = 3, where the panel stood when it was
  // called.
  const Case cases[] = {
      {"DOLocalMoveFromX", [](Transform* t) { return TE::DOLocalMoveFromX(t, -5, 0.5f, 0.2f); }, x, -5, 3},
      {"DOLocalMoveFromToX", [](Transform* t) { return TE::DOLocalMoveFromToX(t, -5, 8, 0.5f, 0.2f); }, x, -5, 8},
      {"DOLocalMoveFromToY", [](Transform* t) { return TE::DOLocalMoveFromToY(t, 1920, 0, 0.5f, 0.2f); }, y, 1920, 0},
      {"DOScaleFromTo", [](Transform* t) { return TE::DOScaleFromTo(t, 0, 1.5f, 0.5f, 0.2f); }, sy, 0, 1.5f},
      {"DOScaleFromToX", [](Transform* t) { return TE::DOScaleFromToX(t, 0.2f, 1, 0.5f, 0.2f); }, sx, 0.2f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the panel and tween of the case before and restarts the clock.
    Fresh();
    Transform* t = GameObject::Create("Panel")->transform();
    t->SetLocalPosition({3, 4, 7});
    t->SetLocalScale({1, 2, 1});
    TweenPtr tween = c.start(t);
    ASSERT_TRUE(tween && tween->IsActive());
    // No frame has run yet, so the call itself must place the panel. Otherwise it would be seen at
    // its old place during the delay.
    EXPECT_NEAR(c.read(t), c.at_once, EPS);
    Run(0.2f, DT);  // the delay: still at the start
    EXPECT_NEAR(c.read(t), c.at_once, EPS);
    // Delay and duration add up to 0.2 + 0.5 = 0.7 s, which is exactly the time run so far.
    Run(0.5f, DT);
    EXPECT_NEAR(c.read(t), c.at_end, EPS);
  }
}

TEST_F(MotionTest, SlideInKeepsTheOtherAxisAndFlattensDepth) {
  Transform* t = GameObject::Create("Panel")->transform();
  t->SetLocalPosition({3, 4, 7});
  TransformExtension::DOLocalMoveFromToX(t, -5, 8, 0.5f, 0);
  // The y of 4 is kept and the depth of 7 becomes 0. The two setters below flatten the depth as
  // well.
  EXPECT_EQ(t->localPosition(), Vector3(-5, 4, 0));
  TransformExtension::SetPosX(t, 2);
  EXPECT_EQ(t->position(), Vector3(2, 4, 0));
  TransformExtension::SetLocalPosXY(t, 6, 7);
  EXPECT_EQ(t->localPosition(), Vector3(6, 7, 0));
}

TEST_F(MotionTest, RotateLoopSwingsBetweenPlusAndMinusTheAngleOneWayPerPeriod) {
  GameObject* g = GameObject::Create("Finger");
  Transform* t = g->transform();
  TransformExtension::DoRotateLoop(t, 10, 1);
  EXPECT_FLOAT_EQ(t->localEulerAngles().z, 10);
  // The limits start the wrong way round so that the first sample replaces both.
  float lo = 1e9f, hi = -1e9f;
  std::vector<float> at_whole_seconds;
  int frame = 0;
  Watch(4.0f, [&] {
    const float z = t->localEulerAngles().z;
    lo = std::min(lo, z), hi = std::max(hi, z);
    // A hundred frames of 0.01 s make one second, so the four samples fall on the turning points:
    // -10, 10, -10, 10.
    if (++frame % 100 == 0) at_whole_seconds.push_back(z);
  });
  EXPECT_NEAR(lo, -10, EPS);
  EXPECT_NEAR(hi, 10, EPS);
  ASSERT_EQ(at_whole_seconds.size(), 4u);
  // The swing covers 20 degrees in a second, or 0.2 in a frame, so a tolerance of 0.05 notices a
  // turn that comes one frame early or late.
  EXPECT_NEAR(at_whole_seconds[0], -10, 0.05f);
  EXPECT_NEAR(at_whole_seconds[1], 10, 0.05f);
  EXPECT_NEAR(at_whole_seconds[2], -10, 0.05f);
  EXPECT_NEAR(at_whole_seconds[3], 10, 0.05f);
  Run(0.5f, DT);
  // At 4.5 s it is halfway from 10 down to -10: 10 - 20 * 0.5 = 0.
  EXPECT_NEAR(t->localEulerAngles().z, 0, 0.05f);  // linear: the middle at half a period

  // The loop has no end of its own, so it must stop when its target is destroyed. Two frames leave
  // time for the object to go and for its tween to be dropped.
  Destroy(g);
  Frame(DT);
  Frame(DT);
  EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

TEST_F(MotionTest, PopInGrowsFromNothingPastItsSizeAndSettlesAtOne) {
  Transform* t = GameObject::Create("Dialog")->transform();
  TransformExtension::DoScaleUpDown(t, 1.2f);
  // The scale is zero before any frame runs, so the dialog does not flash up at full size.
  EXPECT_EQ(t->localScale().x, 0);
  Run(0.2f, DT);
  // The first 0.2 s grow to the given 1.2, and the second 0.2 s shrink to 1.
  EXPECT_NEAR(t->localScale().x, 1.2f, EPS);
  Run(0.2f, DT);
  EXPECT_NEAR(t->localScale().x, 1.0f, EPS);
  EXPECT_NEAR(t->localScale().y, 1.0f, EPS);
}

TEST_F(MotionTest, PulseFromTheCurrentScaleReturnsToIt) {
  Transform* t = GameObject::Create("Icon")->transform();
  t->SetLocalScale({0.8f, 0.8f, 1});
  TransformExtension::DoScaleUpDownNow(t, 1.2f);
  float peak = 0;
  Watch(0.5f, [&] { peak = std::max(peak, t->localScale().x); });
  // The argument multiplies the scale the icon has at the call: 0.8 * 1.2 = 0.96. Taken as an
  // absolute scale it would give a peak of 1.2.
  EXPECT_NEAR(peak, 0.96f, EPS);
  EXPECT_NEAR(t->localScale().x, 0.8f, EPS);
  EXPECT_NEAR(t->localScale().y, 0.8f, EPS);
}

TEST_F(MotionTest, JumpSquashesAtOnceThenHopsAndLandsWhereItWas) {
  Transform* t = GameObject::Create("Chest")->transform();
  t->SetLocalPosition({1, 2, 0});
  // The arguments are the height of the hop and the squashed x and y scales. The squash ends at
  // 0.1 s, the top is reached at 0.3 s and the landing at 0.5 s.
  TweenPtr hop = TransformExtension::Jump(t, 0.5f, 1.2f, 0.8f);
  ASSERT_TRUE(hop);
  Run(0.1f, DT);
  EXPECT_NEAR(t->localScale().x, 1.2f, EPS);
  EXPECT_NEAR(t->localScale().y, 0.8f, EPS);
  EXPECT_NEAR(t->localPosition().y, 2, EPS);  // the hop waits for the squash
  Run(0.2f, DT);
  // The height is added to the resting place: 2 + 0.5 = 2.5.
  EXPECT_NEAR(t->localPosition().y, 2.5f, EPS);
  Run(0.2f, DT);
  EXPECT_NEAR(t->localPosition().y, 2, EPS);
  EXPECT_NEAR(t->localScale().x, 1, EPS);
  // Landing also ends the returned tween, so its owner can use it to tell when the hop is over.
  EXPECT_FALSE(hop->IsActive());
}

TEST_F(MotionTest, TwoQuickPushesEndAtScaleOne) {
  auto* button = MakeUI("Button")->AddComponent<Button>();
  Transform* t = button->transform();
  ButtonExtension::Push(button, 1.2f);
  Run(0.05f, DT);
  // Makes sure that the second push arrives while the first one still has the button enlarged.
  EXPECT_GT(t->localScale().x, 1.05f);
  ButtonExtension::Push(button, 1.2f);
  float peak = 0;
  Watch(0.5f, [&] { peak = std::max(peak, t->localScale().x); });
  // A second push that multiplied the enlarged scale would peak above 1.05 * 1.2 = 1.26. It has to
  // peak at 1.2 and come back to 1, or quick presses would leave the button bigger and bigger.
  EXPECT_NEAR(peak, 1.2f, 0.02f);
  EXPECT_FLOAT_EQ(t->localScale().x, 1);
  EXPECT_FLOAT_EQ(t->localScale().y, 1);
}

TEST_F(MotionTest, DisablingDimsTheDirectChildrenButKeepsTheirColours) {
  auto* button = MakeUI("Button")->AddComponent<Button>();
  auto* own = button->gameObject()->AddComponent<Image>();
  own->color = {0.2f, 0.4f, 0.6f, 1};
  auto* label = MakeUI("Text", button->transform())->AddComponent<Text>();
  label->color = {1, 0.5f, 0.25f, 1};
  auto* icon = MakeUI("Icon", button->transform())->AddComponent<Image>();
  // A grandchild of the button, there to show that the dimming does not go further down than one
  // level.
  auto* deep = MakeUI("Deep", icon->transform())->AddComponent<Text>();

  ButtonExtension::SetEnable(button, false);
  EXPECT_FALSE(button->interactable);
  // Alpha is the only part that changes, and it does so within the call, since no frame is run in
  // this test.
  EXPECT_EQ(label->color, Color(1, 0.5f, 0.25f, 0.5f));
  EXPECT_EQ(icon->color.a, 0.5f);
  EXPECT_EQ(deep->color.a, 1.0f);  // only direct children
  EXPECT_EQ(own->color.a, 1.0f);

  ButtonExtension::SetEnable(button, true);
  EXPECT_TRUE(button->interactable);
  EXPECT_EQ(label->color, Color(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(icon->color.a, 1.0f);
}

TEST_F(MotionTest, SpreadCopiesThePictureInPlaceGrowsFadesAndGoes) {
  GameObject* panel = MakeUI("Panel");
  panel->transform()->SetLocalPosition({5, 6, 0});
  GameObject* g = MakeUI("Icon", panel->transform(), {200, 100});
  g->transform()->SetLocalPosition({10, 20, 0});
  g->transform()->SetLocalEulerAngles({0, 0, 30});
  auto* image = g->AddComponent<Image>();
  // An empty sprite is enough, because the check compares pointers. With no sprite at all, a copy
  // that forgot it would still look equal.
  image->sprite = std::make_shared<Sprite>();

  GameObject* copy = ImageExtension::Spread(image, 1.8f, 0.5f);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Spread");
  // The copy hangs under the same parent, so the offset of the panel applies to both pictures and
  // their world positions agree.
  EXPECT_EQ(copy->transform()->parent(), panel->transform());
  auto* ci = copy->GetComponent<Image>();
  EXPECT_EQ(ci->sprite, image->sprite);
  EXPECT_FALSE(ci->raycastTarget);
  EXPECT_NEAR(copy->transform()->position().x, g->transform()->position().x, EPS);
  EXPECT_NEAR(copy->transform()->position().y, g->transform()->position().y, EPS);
  EXPECT_NEAR(copy->transform()->eulerZ(), 30, EPS);
  EXPECT_EQ(copy->rectTransform()->size(), Vector2(200, 100));

  // The raw pointers `copy` and `ci` must not be used once this Ref is false.
  Ref<GameObject> alive(copy);
  Run(0.25f, DT);
  // Half of the 0.5 s has passed. The wide limits accept any easing but still refuse a fade that
  // has not begun or is already over.
  EXPECT_GT(ci->color.a, 0.1f);
  EXPECT_LT(ci->color.a, 0.9f);
  Run(0.3f, DT);
  EXPECT_FALSE(alive);
  // The motion belongs to the copy, so the scale and alpha of the original stay as they were.
  EXPECT_EQ(g->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(image->color.a, 1.0f);
}

TEST_F(MotionTest, SpreadOfABottomPivotPictureIsCentredOverItAndUpright) {
  GameObject* g = MakeUI("Chara", nullptr, {200, 100});
  g->rectTransform()->SetPivot({0.5f, 0});
  g->transform()->SetLocalPosition({10, 20, 0});
  g->transform()->SetLocalEulerAngles({0, 0, 30});
  auto* image = g->AddComponent<Image>();
  GameObject* copy = ImageExtension::SpreadPivot0(image, 2, 0.4f);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "SpreadXY");
  // The pivot is at the bottom edge and the height is 100, so the centre lies 50 above it: y = 20
  // + 50 = 70. The tilt of 30 degrees is left out on purpose; following it would put the centre
  // near (-15, 63.3).
  EXPECT_EQ(copy->transform()->localPosition(), Vector3(10, 70, 0));
  EXPECT_EQ(copy->transform()->localEulerAngles().z, 0);
  Run(0.4f, DT);
  EXPECT_NEAR(copy->transform()->localScale().x, 2, EPS);
}

TEST_F(MotionTest, FadeFromToStartsAtOnceAndKeepsTheColour) {
  auto* image = MakeUI("Flash")->AddComponent<Image>();
  image->color = {0.3f, 0.6f, 0.9f, 1};
  ImageExtension::DoFadeFromTo(image, 0, 0.8f, 0.5f);
  // Alpha takes its start value before the first frame, while red, green and blue are not touched.
  EXPECT_EQ(image->color, Color(0.3f, 0.6f, 0.9f, 0));
  Run(0.5f, DT);
  EXPECT_NEAR(image->color.a, 0.8f, EPS);
  EXPECT_EQ(image->color.r, 0.3f);
}

TEST_F(MotionTest, LevelUpSparklesPlaysItsSoundPushesAndSpreads) {
  std::vector<std::string> effects;
  effects_.Use().spawn = [&](const std::string& name, Vector3 pos, float lifetime) {
    effects.push_back(name + " " + std::to_string(pos.x) + " " + std::to_string(lifetime));
  };
  // A headless audio manager over a content folder holding the one sound asked for.
  const std::string saved_content = Application::contentPath();
  const std::filesystem::path content =
      std::filesystem::temp_directory_path() / ("hk_core_levelup_" + std::to_string(::getpid()));
  std::filesystem::create_directories(content / "Audio/SE");
  // 4410 samples at 44100 Hz make a clip of 0.1 s. The constant level does not matter, because the
  // test looks for the play event and not for the sound.
  ASSERT_TRUE(AudioClip::FromSamples("", 44100, 1, std::vector<std::int16_t>(4410, 3000))
                  ->SaveWav((content / "Audio/SE/se_levelup.wav").string()));
  Application::SetContentPath(content.string());
  const bool headless = Application::headless();
  Application::SetHeadless(true);
  TestVolumes volumes;
  volumes.Use().read = [](const std::string&) { return std::optional<int>(7); };
  // The content path, headless mode and volumes are set before the manager is created, so that it
  // starts up with them.
  AudioManager::ResetInstance();
  auto* audio = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
  auto* out = dynamic_cast<HeadlessBackend*>(audio->GetBackend());
  ASSERT_NE(out, nullptr);

  GameObject* row = MakeUI("Row");
  GameObject* g = MakeUI("LevelUp", row->transform());
  g->transform()->SetPosition({1.5f, 0, 0});
  g->AddComponent<Image>();
  auto* button = g->AddComponent<Button>();
  ButtonExtension::LevelUp(button);

  // to_string prints six decimals. The effect appears at the x of the button, 1.5, and stays for 3
  // s.
  EXPECT_EQ(effects, std::vector<std::string>{"Energy15 1.500000 3.000000"});
  EXPECT_EQ(out->EventsOf(HeadlessBackend::EventKind::Play, "se_levelup").size(), 1u);
  // The button and its spreading copy share the row, with the copy added behind it as the second
  // child.
  ASSERT_EQ(row->transform()->childCount(), 2);
  EXPECT_EQ(row->transform()->GetChild(1)->gameObject()->name, "Spread");
  Run(0.1f, DT);
  EXPECT_NEAR(g->transform()->localScale().x, 1.1f, EPS);

  // The clean-up is done here and not left to TearDown, because `volumes` is a local of this body
  // and would be gone by then. The content path is put back before its folder is deleted.
  World::Clear();
  Services::Reset();
  AudioManager::ResetInstance();
  Application::SetHeadless(headless);
  Application::SetContentPath(saved_content);
  std::error_code ec;
  std::filesystem::remove_all(content, ec);
}

// --- number labels ---

TEST_F(MotionTest, NumberTextWrappersPutTheFormsIntoTheLabel) {
  auto* label = MakeUI("Label")->AddComponent<Text>();
  // 385 digits are more than the unit names cover, so the forms below show the overflow sign.
  const BigInteger huge = BigParse(std::string(385, '9')).value();
  TextExtension::SetText(label, BigInteger(123456), "HP ", "!");
  // 123456 is 12.3456万, and the decimals are cut after two places. Rounding would give 12.35.
  EXPECT_EQ(label->text, "HP 12.34万!");
  TextExtension::SetText(label, huge, "HP ", "!");
  EXPECT_EQ(label->text, "HP ∞!");
  TextExtension::SetTextGold(label, BigInteger(100000000));
  // The gold form keeps every digit in groups of four, with the zeros of the lower groups written
  // out.
  EXPECT_EQ(label->text, "1億0000万0000");
  RichTextExtension::SetText(label, BigInteger(500), 40, "+");
  EXPECT_EQ(label->text, "+500");
  EXPECT_EQ(label->fontSize, 40);
  RichTextExtension::SetText(label, BigInteger(19999), 40);
  // 19999 is 1.9999万, and this form cuts it to one decimal, so it shows 1.9 and not 2.0. The
  // decimal and the unit are written at size 30 next to a main size of 40.
  EXPECT_EQ(label->text, "1.<size=30>9</size><size=30>万</size>");
  RichTextExtension::SetText(label, huge, 0, "+", "G");
  EXPECT_EQ(label->text, "∞");  // the rich form shows the overflow bare
  EXPECT_EQ(label->fontSize, 0);
}

TEST_F(MotionTest, MoveUpWithTheClearColourKeepsTheLabelsColourButOpaque) {
  auto* label = MakeUI("Damage")->AddComponent<Text>();
  label->color = {0.2f, 0.4f, 0.6f, 0.3f};
  label->fontSize = 33;
  // A clear colour and a size of 0 both mean that the label keeps its own. Alpha is the exception:
  // it goes from 0.3 to 1, so that the later fade starts from a fully visible number.
  RichTextExtension::MoveUp(label, Color::clear(), 0, 1);
  EXPECT_EQ(label->color, Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(label->fontSize, 33);

  auto* other = MakeUI("Crit")->AddComponent<Text>();
  RichTextExtension::MoveUp(other, Color(1, 0, 0, 1), 60, 1);
  EXPECT_EQ(other->color, Color(1, 0, 0, 1));
  EXPECT_EQ(other->fontSize, 60);
}

TEST_F(MotionTest, FloatingNumbersMoveScaleAndFadeOnTheirSchedules) {
  auto* up = MakeUI("Up")->AddComponent<Text>();
  auto* grow = MakeUI("Grow")->AddComponent<Text>();
  auto* hop = MakeUI("Hop")->AddComponent<Text>();
  // The three labels share one starting point, so their paths can be compared: up by 1.5, in
  // place, and half a unit to the left.
  for (Text* t : {up, grow, hop}) t->transform()->SetPosition({1, 2, 0});
  RichTextExtension::MoveUp(up, Color::clear(), 40, 1.5f);
  RichTextExtension::ScaleUp(grow, Color::clear(), 40, 1.5f);
  RichTextExtension::MoveJump(hop, Color::clear(), 40, 1.5f);
  // These scales are set by the calls before any frame runs: ScaleUp starts at normal size and
  // MoveJump at double size.
  EXPECT_EQ(grow->transform()->localScale(), Vector3(1, 1, 0));
  EXPECT_EQ(hop->transform()->localScale(), Vector3(2, 2, 0));

  float up_peak = 0, hop_high = 0;
  float hop_alpha_at_04 = 0, up_alpha_at_05 = 0;
  int frame = 0;
  Watch(0.8f, [&] {
    ++frame;
    up_peak = std::max(up_peak, up->transform()->localScale().x);
    hop_high = std::max(hop_high, hop->transform()->position().y);
    // Frame 40 is t = 0.4 and frame 50 is t = 0.5. Both samples must still be opaque, which shows
    // that the fades come late in the motions.
    if (frame == 40) hop_alpha_at_04 = hop->color.a;
    if (frame == 50) up_alpha_at_05 = up->color.a;
    // The hop is over at 0.7 s, earlier than the other two, so it is checked here. It has landed
    // at x = 1 - 0.5 = 0.5, at the height it started from.
    if (frame == 70) {
      EXPECT_NEAR(hop->transform()->position().x, 0.5f, EPS);
      EXPECT_NEAR(hop->transform()->position().y, 2, EPS);
      EXPECT_NEAR(hop->transform()->localScale().x, 1, EPS);
      EXPECT_NEAR(hop->color.a, 0, EPS);
    }
  });
  // The rising label swells to 1.3 on the way and is back at 1 by the end, so the peak has to be
  // collected while it moves.
  EXPECT_NEAR(up_peak, 1.3f, EPS);
  EXPECT_NEAR(up->transform()->localScale().x, 1, EPS);
  // The last argument of MoveUp is the distance: 2 + 1.5 = 3.5.
  EXPECT_NEAR(up->transform()->position().y, 3.5f, EPS);
  EXPECT_NEAR(up->color.a, 0, EPS);
  EXPECT_NEAR(up_alpha_at_05, 1, EPS);
  EXPECT_NEAR(grow->transform()->localScale().x, 1.2f, EPS);
  EXPECT_NEAR(grow->transform()->position().y, 2, EPS);  // grows in place
  EXPECT_NEAR(grow->color.a, 0, EPS);
  EXPECT_NEAR(hop_alpha_at_04, 1, EPS);
  // The hop starts and lands at y = 2, so its height shows only in the collected peak.
  EXPECT_GT(hop_high, 2.5f);
  // The motions leave the labels to their owners.
  for (Text* t : {up, grow, hop}) EXPECT_FALSE(t->gameObject()->destroyed());
}

TEST_F(MotionTest, LabelSpreadIsACopyThatGrowsFadesLateAndGoes) {
  GameObject* panel = MakeUI("Combo");
  GameObject* g = MakeUI("Count", panel->transform());
  g->transform()->SetLocalPosition({30, 40, 0});
  auto* label = g->AddComponent<Text>();
  label->text = "100";
  GameObject* copy = RichTextExtension::Spread(label, 2, 0.3f);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->parent(), panel->transform());
  EXPECT_EQ(copy->transform()->localPosition(), Vector3(30, 40, 0));
  auto* ct = copy->GetComponent<Text>();
  ASSERT_NE(ct, nullptr);
  EXPECT_EQ(ct->text, "100");
  Ref<GameObject> alive(copy);
  Run(0.15f, DT);
  EXPECT_NEAR(ct->color.a, 1, EPS);  // the fade waits for the second half
  // This brings the time to 0.29 s, one frame before the copy goes at 0.3 s, so its label can
  // still be read. With linear motion the alpha would be about 0.07 and the scale about 1.97.
  Run(0.14f, DT);
  EXPECT_LT(ct->color.a, 0.2f);
  EXPECT_GT(copy->transform()->localScale().x, 1.9f);
  // Goes past the end, to 0.34 s. From here on `copy` and `ct` point to an object that is gone.
  Run(0.05f, DT);
  EXPECT_FALSE(alive);
  EXPECT_EQ(g->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(label->color.a, 1.0f);
}

// --- the notice ---

TEST_F(MotionTest, NoticeRisesGreyOverTheDialogsFadesAndGoes) {
  GameObject* layer = MakeUI("fr_canvas");
  // Moving the layer off the origin separates world from local positions. If the notice took its
  // arguments as a local position, its world y would be 1 - 1 = 0 and not the -1 checked below.
  layer->transform()->SetLocalPosition({0, 1, 0});
  layers_.Use().front = layer->transform();
  auto* tm = GameObject::Create("TextManager")->AddComponent<TextManager>();
  Text* label = tm->SetTextError("動画の在庫がありません\nしばらくお待ちください", 0.5f, -1);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->transform()->parent(), layer->transform());
  EXPECT_EQ(label->text, "動画の在庫がありません\nしばらくお待ちください");
  EXPECT_EQ(label->color, Color(0.7f, 0.7f, 0.7f, 1));
  EXPECT_EQ(label->transform()->position(), Vector3(0.5f, -1, 0));
  Ref<GameObject> alive(label->gameObject());
  // At 0.8 s the text is still fully opaque, so the fade fits into the last fifth of the second.
  Run(0.8f, DT);
  EXPECT_NEAR(label->color.a, 1, EPS);
  // At 0.99 s the notice has risen by about 0.2, from -1 to -0.8. The wider tolerance covers the
  // last bit of the way still to go.
  Run(0.19f, DT);
  EXPECT_NEAR(label->transform()->position().y, -0.8f, 0.01f);
  // The time is now 1.02 s, just past the life of one second, and a notice that did not come from
  // a pool is destroyed.
  Run(0.03f, DT);
  EXPECT_FALSE(alive);
}

TEST_F(MotionTest, NoticeFromThePoolGoesBackToThePool) {
  GameObject* layer = MakeUI("fr_canvas");
  layers_.Use().front = layer->transform();
  auto* pooled = MakeUI("TextError")->AddComponent<Text>();
  std::vector<Text*> released;
  // With this hook in place SetTextError takes the given label instead of making a new one, and
  // moves it under the front layer.
  effects_.Use().take_notice = [pooled] { return pooled; };
  effects_.release_notice = [&](Text* t) { released.push_back(t); };
  auto* tm = GameObject::Create("TextManager")->AddComponent<TextManager>();
  EXPECT_EQ(tm->SetTextError("x", 0, 0), pooled);
  EXPECT_EQ(pooled->transform()->parent(), layer->transform());
  Run(1.05f, DT);
  // The list must hold the label exactly once: a second release could hand the same label to two
  // notices later. The object itself stays alive for its next use.
  EXPECT_EQ(released, std::vector<Text*>{pooled});
  EXPECT_FALSE(pooled->gameObject()->destroyed());
}

TEST_F(MotionTest, NoticeWithoutADialogLayerIsSkipped) {
  auto* tm = GameObject::Create("TextManager")->AddComponent<TextManager>();
  // No layer service has been put in at this point. The second call has the service but a null
  // front layer, and both must return null without making a label.
  EXPECT_EQ(tm->SetTextError("x", 0, 0), nullptr);
  layers_.Use().front = nullptr;
  EXPECT_EQ(tm->SetTextError("x", 0, 0), nullptr);
}

}  // namespace
