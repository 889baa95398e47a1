// The tweening library on a test-owned clock: timing, loops, kills, links, sequences, delayed calls and the
// callbacks that change the set of tweens while it is being updated.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/DOTween.h"

namespace {

// Drives tweens through DOTween::Update in steps of a known length, so each expected value follows
// from elapsed time, duration and curve. The fixture supplies getters and setters bound to its own
// fields or to a test's locals, counters for writes, and logs for events and warnings. The tween
// manager is static state shared by the whole process, so the fixture empties it around each test,
// and tests that walk a table of cases empty it again before each row. The usual path is to create
// a tween, advance it with Step, then check the value, the callback counts and the state of the
// handle. The plain easing tests call EaseEvaluate directly and need no manager.
constexpr float DT = 0.1f;

class TweenTest : public ::testing::Test {
 public:
  void SetUp() override {
    DOTween::Clear();
    // The hook captures this, and gtest builds a new fixture object for each test. TearDown has to
    // detach it, or a later warning would be pushed into a destroyed vector.
    DOTween::on_warning = [this](const std::string& message) { warnings.push_back(message); };
  }
  void TearDown() override {
    // The test body's locals are already gone here, while leftover tweens may still hold
    // references to them, so the list is emptied before anything can call Update again.
    DOTween::Clear();
    DOTween::on_warning = nullptr;
  }

  // Moves both clocks by the same amount: Step(5) is half a second of game time and of real time.
  static void Step(int frames, float dt = DT) { Step(frames, dt, dt); }
  // The two clocks can differ: a dt of 0 with an unscaled_dt of 0.1 is a frozen game in which real
  // time still passes.
  static void Step(int frames, float dt, float unscaled_dt) {
    for (int i = 0; i < frames; ++i) DOTween::Update(dt, unscaled_dt);
  }

  // A linear float tween of `value`, counting the setter calls.
  TweenPtr ValueTo(float end, float duration) {
    // The comma stores v first and then counts the call. Counting writes catches a setter call
    // that happens to store the value already there, which a look at value alone would miss.
    // Linear easing makes the result end * elapsed / duration when starting from 0.
    return DOTween::To([this] { return value; }, [this](float v) { value = v, ++sets; }, end, duration)
        ->SetEase(Ease::Linear);
  }
  TweenPtr MoveTo(float& target, float end, float duration) {
    // Capturing the reference parameter binds to the caller's variable, so the closures stay valid
    // after MoveTo returns, but that variable must outlive every Update that still steps the
    // tween.
    return DOTween::To([&target] { return target; }, [&target](float v) { target = v; }, end, duration)
        ->SetEase(Ease::Linear);
  }
  std::function<Vector3()> GetPos() {
    return [this] { return pos; };
  }
  std::function<void(Vector3)> SetPos() {
    return [this](Vector3 v) { pos = v; };
  }
  TweenCallback Log(std::string event) {
    // The event name is copied into the closure, since the parameter is gone by the time the
    // callback fires.
    return [this, event] { events.push_back(event); };
  }

  float value = 0;
  int sets = 0;
  Vector3 pos;
  std::vector<std::string> events;
  std::vector<std::string> warnings;
};

// --- easing ---

TEST(TweenEase, EveryCurveIsExactlyZeroAtTheStartAndOneAtTheEnd) {
  for (Ease ease : ALL_EASES) {
    SCOPED_TRACE(EaseName(ease));
    // Exact equality on purpose: a curve computed with powers or sines may miss 0 or 1 by a
    // rounding error, and a tween could then stop just beside its end. Inputs outside 0..1 are
    // clamped to the same ends.
    EXPECT_EQ(EaseEvaluate(ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseEvaluate(ease, 1.0f), 1.0f);
    EXPECT_EQ(EaseEvaluate(ease, -0.5f), 0.0f);
    EXPECT_EQ(EaseEvaluate(ease, 1.5f), 1.0f);
    // No jump at the pinned ends (the expo and circle curves are steep there, hence the margin).
    EXPECT_NEAR(EaseEvaluate(ease, 1e-6f), 0.0f, 2e-3f);
    EXPECT_NEAR(EaseEvaluate(ease, 1 - 1e-6f), 1.0f, 2e-3f);
  }
}

TEST(TweenEase, CurvesHaveTheirKnownShapeAtTheMiddle) {
  // The values follow from the formulas: InQuad is 0.5^2 = 0.25, InExpo is 2^-5 = 0.03125, InCirc
  // is 1 - sqrt(1 - 0.25) = 0.13397. An Out curve mirrors its In curve, so the two add up to 1 at
  // the middle, and an InOut curve passes through 0.5.
  const struct {
    Ease ease;
    float at_half;
  } cases[] = {
      {Ease::Linear, 0.5f},         {Ease::InSine, 0.29289322f},   {Ease::OutSine, 0.70710677f},
      {Ease::InOutSine, 0.5f},      {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},      {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
      {Ease::InQuart, 0.0625f},     {Ease::OutQuart, 0.9375f},     {Ease::InQuint, 0.03125f},
      {Ease::OutQuint, 0.96875f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
      {Ease::InOutExpo, 0.5f},      {Ease::InCirc, 0.13397460f},   {Ease::OutCirc, 0.86602540f},
      {Ease::InBack, -0.0876975f},  {Ease::OutBack, 1.0876975f},   {Ease::InOutBack, 0.5f},
      {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f}, {Ease::InOutElastic, 0.5f},
      {Ease::InBounce, 0.234375f},  {Ease::OutBounce, 0.765625f},  {Ease::InOutBounce, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_NEAR(EaseEvaluate(c.ease, 0.5f), c.at_half, 1e-5f);
  }
  // With the back formula 1 + (s + 1)u^3 + s*u^2 and u = 0.8 - 1 = -0.2, an overshoot s of 3 gives
  // 1.088, against about 1.046 for the default.
  EXPECT_GT(EaseEvaluate(Ease::OutBack, 0.8f, 3.0f), EaseEvaluate(Ease::OutBack, 0.8f));  // more overshoot
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanBeChanged) {
  // Built without ValueTo, which would set Linear and hide the default. Halfway, OutQuad gives 1 -
  // 0.5^2 = 0.75.
  DOTween::To([this] { return value; }, [this](float v) { value = v; }, 1, 1);
  Step(5);
  EXPECT_NEAR(value, 0.75f, 1e-5f);

  // Read for tweens made from here on: the next one reaches 0.5^2 = 0.25 at its half.
  DOTween::default_ease = Ease::InQuad;
  float other = 0;
  DOTween::To([&] { return other; }, [&](float v) { other = v; }, 1, 1);
  Step(5);
  EXPECT_NEAR(other, 0.25f, 1e-5f);
}

TEST_F(TweenTest, CustomCurveShapesTheTween) {
  // The later SetEase replaces the Linear that ValueTo set; 10 * 0.5^3 = 1.25.
  ValueTo(10, 1)->SetEase([](float t) { return t * t * t; });
  Step(5);
  EXPECT_NEAR(value, 1.25f, 1e-4f);
}

// --- timing ---

TEST_F(TweenTest, CompletesOnTheFrameItsTimeRunsOut) {
  // The frame count is (delay + duration) / dt, rounded up: 0.2 s at 0.25 s a frame takes one
  // frame, and 0.7 + 0.3 s at 1/30 takes 30. Repeated float additions need not hit the total
  // exactly, so finishing must tolerate a tiny rounding error instead of slipping to the next
  // frame.
  const struct {
    float duration, delay, dt;
    int frames;
  } cases[] = {
      {1.0f, 0.0f, 0.1f, 10},        {0.5f, 0.0f, 1 / 60.0f, 30}, {1.0f, 0.5f, 0.1f, 15},
      {0.2f, 0.0f, 0.25f, 1},        {0.0f, 0.0f, 0.1f, 1},       {0.3f, 0.7f, 1 / 30.0f, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "duration " << c.duration << " delay " << c.delay << " dt " << c.dt);
    DOTween::Clear();
    value = 0;
    int completes = 0;
    TweenPtr t = ValueTo(10, c.duration)->SetDelay(c.delay)->OnComplete([&] { ++completes; });
    // Rows with one frame take no step here, so the checks below also show that a tween of zero
    // duration finishes on its first Update and not when it is created.
    Step(c.frames - 1, c.dt);
    EXPECT_FALSE(t->IsComplete());
    EXPECT_EQ(completes, 0);
    EXPECT_LT(value, 10);
    Step(1, c.dt);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->IsActive());
  }
}

TEST_F(TweenTest, DelayKeepsTheValueAndTheRestOfTheFrameCounts) {
  int starts = 0;
  ValueTo(10, 1)->SetDelay(0.25f)->OnStart([&] { ++starts; });
  Step(2);
  // Not even the unchanged start value may be written during the delay, hence the check on the
  // number of setter calls.
  EXPECT_EQ(sets, 0);
  EXPECT_EQ(starts, 0);
  Step(1);  // 0.3 s: 0.05 s into the tween
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  Step(20);
  EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, RelativeEndIsAddedToTheValueReadAfterTheDelay) {
  value = 1;
  ValueTo(5, 1)->SetRelative()->SetDelay(0.5f);
  Step(2);
  value = 2;  // someone else moves it during the delay
  Step(20);
  // 2 + 5. Had the start been read when the tween was made, the result would be 1 + 5 = 6.
  EXPECT_EQ(value, 7.0f);
}

TEST_F(TweenTest, FromJumpsToTheGivenValueAtOnceAndReturns) {
  value = 3;
  // From swaps the ends: the tween runs from 10 back to the 3 read now, so halfway it stands at
  // 6.5.
  ValueTo(10, 1)->From();
  EXPECT_EQ(value, 10.0f);  // before any Update
  Step(5);
  EXPECT_NEAR(value, 6.5f, 1e-4f);
  Step(5);
  EXPECT_EQ(value, 3.0f);

  // With true the given value is an offset from the current one: it starts at 3 + 2 = 5 and
  // returns to 3.
  ValueTo(2, 1)->From(true);
  EXPECT_EQ(value, 5.0f);
  Step(10);
  EXPECT_EQ(value, 3.0f);
}

TEST_F(TweenTest, EveryValueKindLandsExactlyOnItsEnd) {
  Vector2 v2{0.1f, 0.2f};
  Vector3 v3{0.3f, 0.1f, 0.7f};
  Color color{0.1f, 0.2f, 0.3f, 1};
  int count = 3;
  // The ends are compared exactly below, because start + (end - start) can differ from end in the
  // last bit for fractions like these. OutBack also passes its end on the way and still has to
  // land on it.
  DOTween::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{0.7f, -0.3f}, 0.7f)->SetEase(Ease::OutBack);
  DOTween::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3{1.1f, 2.3f, -0.9f}, 0.3f);
  DOTween::To([&] { return color; }, [&](Color c) { color = c; }, Color{0.9f, 0.7f, 0.3f, 0}, 0.2f)
      ->SetEase(Ease::InOutSine);
  DOTween::ToInt([&] { return count; }, [&](int c) { count = c; }, 1000, 0.5f);
  // At 0.3 s the integer tween, 0.5 s long, is still under way; the ten steps after the checks run
  // out the longest duration here, 0.7 s.
  Step(3);
  EXPECT_GT(count, 3);
  EXPECT_LT(count, 1000);
  Step(10);
  EXPECT_EQ(v2, (Vector2{0.7f, -0.3f}));
  EXPECT_EQ(v3, (Vector3{1.1f, 2.3f, -0.9f}));
  EXPECT_EQ(color, (Color{0.9f, 0.7f, 0.3f, 0}));
  EXPECT_EQ(count, 1000);
}

// --- loops ---

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  // Four frames make one loop of a second. Frame 6 is 1.5 s: Restart is halfway up again at 0.5,
  // while Incremental has added a whole loop and stands at 1 + 0.5. Yoyo at frame 5 is 0.25 s into
  // the way back, at 0.75; it ends at 0 after an even number of loops and at 1 after an odd one.
  const struct {
    const char* name;
    int loops;
    LoopType type;
    std::vector<std::pair<int, float>> samples;  // (frame of 0.25 s, value)
    float end;
  } cases[] = {
      {"restart x3", 3, LoopType::Restart, {{2, 0.5f}, {6, 0.5f}, {11, 0.75f}}, 1},
      {"yoyo x2 (there and back)", 2, LoopType::Yoyo, {{2, 0.5f}, {5, 0.75f}, {7, 0.25f}}, 0},
      {"yoyo x3", 3, LoopType::Yoyo, {{6, 0.5f}, {9, 0.25f}}, 1},
      {"incremental x3", 3, LoopType::Incremental, {{2, 0.5f}, {6, 1.5f}, {10, 2.5f}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DOTween::Clear();
    value = 0;
    int steps = 0, completes = 0;
    ValueTo(1, 1)
        ->SetLoops(c.loops, c.type)
        ->OnStepComplete([&] { ++steps; })
        ->OnComplete([&] { ++completes; });
    int frame = 0;
    for (const auto& [at, expected] : c.samples) {
      // Samples name absolute frames, so only the distance from the previous sample is stepped.
      Step(at - frame, 0.25f);
      frame = at;
      EXPECT_NEAR(value, expected, 1e-5f) << "at frame " << at;
    }
    Step(4 * c.loops - frame, 0.25f);
    EXPECT_EQ(value, c.end);
    // The last loop counts as a step too, in addition to firing OnComplete.
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(TweenTest, InfiniteLoopKeepsGoingAndCannotBeCompleted) {
  int steps = 0, completes = 0, kills = 0;
  TweenPtr t = ValueTo(1, 1)
                   ->SetLoops(-1, LoopType::Yoyo)
                   ->OnStepComplete([&] { ++steps; })
                   ->OnComplete([&] { ++completes; })
                   ->OnKill([&] { ++kills; });
  // 100 loops are finished and the next one, again a forward one, is 0.25 s in, so value is 0.25.
  Step(401, 0.25f);  // 100.25 s
  EXPECT_TRUE(t->IsPlaying());
  EXPECT_EQ(steps, 100);
  EXPECT_NEAR(value, 0.25f, 1e-4f);
  EXPECT_TRUE(std::isinf(t->Duration()));

  t->Complete();  // a loop without end has nothing to complete to
  EXPECT_TRUE(t->IsPlaying());
  EXPECT_EQ(completes, 0);

  // Asking for completion changes nothing on an endless loop: it is a plain kill that fires OnKill
  // alone.
  t->Kill(true);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
}

// --- ending a tween ---

TEST_F(TweenTest, KillCompleteAndKillWithCompleteFireTheRightCallbacks) {
  // Used purely as an identity for SetId and the calls by target; nothing is read or written
  // through it.
  const void* target = &value;
  const struct {
    const char* name;
    bool auto_kill;
    std::function<void(const TweenPtr&)> end;
    int completes, kills;
    bool active;
    float value;
  } cases[] = {
      {"Kill", true, [](const TweenPtr& t) { t->Kill(); }, 0, 1, false, 5},
      {"Kill(complete)", true, [](const TweenPtr& t) { t->Kill(true); }, 1, 1, false, 10},
      {"Complete", true, [](const TweenPtr& t) { t->Complete(); }, 1, 1, false, 10},
      {"Complete, no auto-kill", false, [](const TweenPtr& t) { t->Complete(); }, 1, 0, true, 10},
      {"DOTween::Kill(target)", true, [&](const TweenPtr&) { DOTween::Kill(target); }, 0, 1, false, 5},
      {"DOTween::Kill(target, true)", true, [&](const TweenPtr&) { DOTween::Kill(target, true); }, 1, 1, false, 10},
      {"DOTween::Complete(target)", true, [&](const TweenPtr&) { DOTween::Complete(target); }, 1, 1, false, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DOTween::Clear();
    value = 0;
    int completes = 0, kills = 0;
    TweenPtr t = ValueTo(10, 1)
                     ->SetId(target)
                     ->SetAutoKill(c.auto_kill)
                     ->OnComplete([&] { ++completes; })
                     ->OnKill([&] { ++kills; });
    Step(5);
    c.end(t);
    c.end(t);  // a second time changes nothing
    // A second of further frames shows that the ended tween stays put: a plain kill at 0.5 s
    // leaves value at 5, while completing moves it to 10. With auto-kill off, completing leaves
    // the tween active and OnKill silent.
    Step(10);
    EXPECT_EQ(completes, c.completes);
    EXPECT_EQ(kills, c.kills);
    EXPECT_EQ(t->IsActive(), c.active);
    EXPECT_NEAR(value, c.value, 1e-4f);
  }
}

TEST_F(TweenTest, KilledTweenIgnoresEveryCall) {
  int calls = 0;
  TweenPtr t = ValueTo(10, 1);
  Step(2);
  t->Kill();
  Step(1);  // dropped by the manager; the handle stays usable
  const int sets_before = sets;
  t->SetEase(Ease::OutBack)->SetDelay(1)->SetLoops(3)->OnComplete([&] { ++calls; })->SetRelative();
  t->Restart();
  t->Goto(0.5f, true);
  t->Complete();
  t->Play();
  t->Kill(true);
  Step(20);
  // On a live tween Restart, Goto and Complete move the value, so an unchanged setter count shows
  // that each of them was ignored.
  EXPECT_EQ(sets, sets_before);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(t->IsPlaying());
}

TEST_F(TweenTest, ExpiredLinkEndsTheTweenWithoutTouchingTheTarget) {
  auto owner = std::make_shared<int>(0);
  int callbacks = 0;
  TweenPtr t = ValueTo(10, 1)
                   ->SetLink(owner)
                   ->OnUpdate([&] { ++callbacks; })
                   ->OnComplete([&] { ++callbacks; })
                   ->OnKill([&] { ++callbacks; });
  Step(3);
  const int sets_before = sets, callbacks_before = callbacks;
  // This was the only strong reference. A link that shared ownership would keep the object alive
  // and never expire, so the tween can only watch it.
  owner.reset();  // the object is destroyed
  Step(1);
  EXPECT_FALSE(t->IsActive());
  t->Complete();
  Step(10);
  EXPECT_EQ(sets, sets_before);
  // Even OnKill stays silent, since callbacks may refer to the object that has just gone.
  EXPECT_EQ(callbacks, callbacks_before);
  EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, ExpiredLinkEndsAPausedTweenToo) {
  auto owner = std::make_shared<int>(0);
  TweenPtr t = ValueTo(10, 1)->SetLink(owner);
  // A paused tween does not advance, so its link has to be checked apart from its progress, or it
  // would stay in the list after its owner is gone.
  t->Pause();
  owner.reset();
  Step(1);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, TweensAreFoundByTheirTarget) {
  float a = 0, a2 = 0, b = 0;
  MoveTo(a, 1, 1)->SetId(&a);
  MoveTo(a2, 1, 1)->SetId(&a);
  MoveTo(b, 1, 1)->SetId(&b);
  Step(5);
  EXPECT_TRUE(DOTween::IsTweening(&a));
  // Both tweens made with this id are killed, and the result is their count.
  EXPECT_EQ(DOTween::Kill(&a), 2);
  EXPECT_FALSE(DOTween::IsTweening(&a));
  EXPECT_TRUE(DOTween::IsTweening(&b));
  // A null target matches nothing; it does not stand for all tweens, and b plays on.
  EXPECT_EQ(DOTween::Kill(nullptr), 0);
  EXPECT_EQ(DOTween::Pause(&b), 1);
  // With true, paused tweens do not count. Complete by target still reaches this one further down
  // and takes it to its end.
  EXPECT_FALSE(DOTween::IsTweening(&b, true));
  Step(3);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_EQ(DOTween::Complete(&b), 1);
  EXPECT_EQ(b, 1.0f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FALSE(DOTween::IsTweening(&b));
}

TEST_F(TweenTest, PauseGotoRestartAndRewind) {
  // Auto-kill is off so that the tween survives its end; a killed one would ignore the Rewind
  // below.
  TweenPtr t = ValueTo(10, 1)->SetAutoKill(false);
  Step(3);
  t->Pause();
  Step(3);
  EXPECT_NEAR(value, 3, 1e-4f);
  EXPECT_FALSE(t->IsPlaying());
  t->Play();
  Step(2);
  EXPECT_NEAR(value, 5, 1e-4f);

  // Goto writes the value at once, without an Update, and leaves a running tween paused unless its
  // second argument asks it to play.
  t->Goto(0.8f);
  EXPECT_NEAR(value, 8, 1e-4f);
  EXPECT_FALSE(t->IsPlaying());
  EXPECT_NEAR(t->Elapsed(), 0.8f, 1e-6f);

  t->Restart();
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(t->IsPlaying());
  Step(10);
  EXPECT_EQ(value, 10);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_TRUE(t->IsActive());  // no auto-kill: it waits at its end

  // Back to the start and paused: the five frames that follow do not move it, whereas Restart
  // above went on playing.
  t->Rewind();
  EXPECT_EQ(value, 0);
  Step(5);
  EXPECT_EQ(value, 0);
}

// --- time scale ---

TEST_F(TweenTest, DelayedCallFollowsScaledOrRealTime) {
  const struct {
    const char* name;
    int kind;  // 0: default, 1: real time, 2: game time
    float dt, unscaled_dt;
    bool fired;
  } cases[] = {
      {"default ignores the time scale", 0, 0, 0.1f, true},
      {"real time while the game is frozen", 1, 0, 0.1f, true},
      {"game time while the game is frozen", 2, 0, 0.1f, false},
      {"game time while the game runs", 2, 0.1f, 0.1f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DOTween::Clear();
    int calls = 0;
    auto call = [&] { ++calls; };
    // The short call leaves the flag out, so the default itself is tested; the other kinds pass
    // true for real time and false for game time.
    if (c.kind == 0) DOTween::DelayedCall(1, call);
    else DOTween::DelayedCall(1, call, c.kind == 1);
    Step(9, c.dt, c.unscaled_dt);
    EXPECT_EQ(calls, 0);
    Step(1, c.dt, c.unscaled_dt);
    EXPECT_EQ(calls, c.fired ? 1 : 0);
    // Another second passes to show that the call fires once and does not repeat, and that a call
    // on frozen game time is still waiting.
    Step(10, c.dt, c.unscaled_dt);
    EXPECT_EQ(calls, c.fired ? 1 : 0);
  }
}

TEST_F(TweenTest, IgnoringTheTimeScaleKeepsATweenRunningWhileFrozen) {
  float frozen = 0;
  // Only this tween takes the unscaled clock. The plain one beside it follows dt, which is 0 here,
  // unlike a delayed call, whose default is real time.
  ValueTo(10, 1)->SetUpdate(true);
  MoveTo(frozen, 10, 1);
  Step(5, 0, 0.1f);
  EXPECT_NEAR(value, 5, 1e-4f);
  EXPECT_EQ(frozen, 0);
}

// --- callbacks that change the set of tweens ---

TEST_F(TweenTest, TweenCreatedByACallbackStartsOnTheNextUpdate) {
  float b = 0;
  TweenPtr second;
  ValueTo(1, 0.2f)->OnComplete([&] { second = MoveTo(b, 1, 1); });
  Step(2);
  ASSERT_TRUE(second);
  EXPECT_EQ(b, 0);  // not stepped during the Update that made it
  Step(1);
  EXPECT_NEAR(b, 0.1f, 1e-5f);
}

TEST_F(TweenTest, KillAllFromACallbackStopsTheRestOfTheFrame) {
  float others[3] = {};
  // This tween was made first and is stepped first, so the others are killed before their first
  // step and stay at 0 instead of reaching 0.1.
  ValueTo(1, 1)->OnUpdate([] { DOTween::KillAll(); });
  for (float& o : others) MoveTo(o, 1, 1);
  Step(3);
  for (float o : others) EXPECT_EQ(o, 0);
  EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, TweenThatKillsItselfIsNotTouchedAgain) {
  TweenPtr t = ValueTo(10, 1);
  t->OnUpdate([&] {
    if (value > 2.5f) t->Kill();
  });
  Step(10);
  // The values are 1, 2 and 3; the third passes 2.5 and OnUpdate kills the tween right after that
  // write, so the setter runs three times.
  EXPECT_EQ(sets, 3);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, CallbackCanKillAndCompleteOthersByTarget) {
  float later = 0, done = 0;
  // Fires in the second frame, before the two tweens made after it are stepped. The first has
  // moved for one frame by then and stops at 0.1; the second jumps to its end inside the callback.
  ValueTo(1, 0.2f)->OnComplete([&] {
    DOTween::Kill(&later);
    DOTween::Complete(&done);
  });
  MoveTo(later, 1, 1)->SetId(&later);
  MoveTo(done, 1, 1)->SetId(&done);
  Step(2);
  EXPECT_NEAR(later, 0.1f, 1e-5f);  // killed before its step of the second frame
  EXPECT_EQ(done, 1.0f);
  Step(5);
  EXPECT_NEAR(later, 0.1f, 1e-5f);
}

TEST_F(TweenTest, UpdateCalledFromACallbackIsIgnored) {
  // If the inner call were obeyed, it would step this tween again, which would fire OnUpdate
  // again, and so on without end. Ignored, it leaves one frame's progress: 10 * 0.1 = 1.
  ValueTo(10, 1)->OnUpdate([] { DOTween::Update(0.5f, 0.5f); });
  Step(1);
  EXPECT_NEAR(value, 1, 1e-5f);
}

// Kills outside the update, at any places of a long list of tweens (one place, several, the ends, one
// killed from another's callback): the killed ones stop and let go of what they held, the rest play on.
TEST_F(TweenTest, KillsAnywhereInALongListLeaveTheRestPlaying) {
  constexpr int N = 24;
  struct Case {
    const char* what;
    std::vector<int> killed;
  };
  const Case cases[] = {
      {"the last", {N - 1}},
      {"the first", {0}},
      {"one in the middle", {11}},
      {"a late one, then an early one", {20, 3}},
      {"every third", {0, 3, 6, 9, 12, 15, 18, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DOTween::Clear();
    float values[N] = {};
    std::vector<TweenPtr> tweens;
    // Each tween's OnComplete holds one reference, so use_count tells how many callbacks are still
    // stored.
    auto held = std::make_shared<int>(0);
    for (int i = 0; i < N; ++i) tweens.push_back(MoveTo(values[i], 10, 2)->OnComplete([held] {}));
    Step(6);
    for (int k : c.killed) tweens[static_cast<std::size_t>(k)]->Kill();
    // A tween added after the kills runs with the rest.
    float late = 0;
    MoveTo(late, 10, 2);
    Step(6);
    std::vector<bool> dead(N, false);
    for (int k : c.killed) dead[static_cast<std::size_t>(k)] = true;
    for (int i = 0; i < N; ++i) {
      SCOPED_TRACE("tween " + std::to_string(i));
      EXPECT_NEAR(values[i], dead[static_cast<std::size_t>(i)] ? 3 : 6, 1e-4f);
    }
    EXPECT_NEAR(late, 3, 1e-4f);
    // The survivors plus the late one: killing two of 24 leaves 23 playing. Survivors have run 12
    // frames of 0.1 s at 5 per second and stand at 6; killed ones stopped after 6 frames at 3,
    // which is also where the late one is.
    EXPECT_EQ(DOTween::TotalPlayingTweens(), N + 1 - static_cast<int>(c.killed.size()));
    // The vector still owns the killed tweens, so the count falls only if Kill itself drops the
    // callbacks rather than waiting for the tween object to be destroyed. The late tween holds no
    // reference.
    EXPECT_EQ(held.use_count(), 1 + N - static_cast<long>(c.killed.size()));
  }
  // One tween's callback kills another further down the list in mid-update.
  DOTween::Clear();
  float a = 0, b = 0, d = 0;
  MoveTo(a, 10, 1);
  TweenPtr victim;
  // victim is captured by reference because it is assigned after this callback is made. It comes
  // later in the list, so it is killed in the first frame before its own step and d stays 0.
  MoveTo(b, 10, 1)->OnUpdate([&] {
    if (victim) victim->Kill();
  });
  victim = MoveTo(d, 10, 1);
  Step(6);
  EXPECT_NEAR(a, 6, 1e-4f);
  EXPECT_NEAR(b, 6, 1e-4f);
  EXPECT_EQ(d, 0);
  EXPECT_FALSE(victim->IsActive());
}

TEST_F(TweenTest, FinishedTweenLetsGoOfWhatItsCallbacksHeld) {
  auto held = std::make_shared<int>(0);
  TweenPtr t = ValueTo(1, 0.1f);
  t->OnComplete([held, t] {});  // holds the tween itself too: a cycle the library must break
  Step(2);
  // t is still in scope, so the reference was released by clearing the callbacks at the end of the
  // tween, not by destroying it.
  EXPECT_EQ(held.use_count(), 1);
}

TEST_F(TweenTest, CapacityOverflowStillWorksAndWarnsOnce) {
  // The capacity is a starting size and not a limit: the 20 moves and 3 delayed calls below go
  // well past it, still run to their ends, and cause one warning in total.
  DOTween::SetTweensCapacity(4, 1);
  float values[10] = {};
  int calls = 0;
  for (float& v : values) MoveTo(v, 1, 0.5f);
  for (int i = 0; i < 3; ++i) DOTween::DelayedCall(0.5f, [&] { ++calls; });
  // Queued on the same variables behind the first moves. Each waits 0.5 s and reads its start only
  // then, so it goes on from 1 up to 2.
  for (float& v : values) MoveTo(v, 2, 0.5f)->SetDelay(0.5f);
  Step(10);
  for (float v : values) EXPECT_EQ(v, 2.0f);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

// --- motions ---

TEST_F(TweenTest, JumpHopsOverTheLineAndLandsOnTheEnd) {
  pos = {0, 1, 0};
  DOTween::Jump(GetPos(), SetPos(), Vector3{2, 3, 4}, 1, 1, 1)->SetEase(Ease::Linear);
  Step(5);
  EXPECT_NEAR(pos.x, 1, 1e-5f);
  EXPECT_NEAR(pos.y, 2 + 1, 1e-5f);  // halfway up the line, plus the full hop
  EXPECT_NEAR(pos.z, 2, 1e-5f);
  Step(5);
  EXPECT_EQ(pos, (Vector3{2, 3, 4}));

  // The end is an offset here: {2, 3, 4} plus {-0.5, 0, 0}. The line is therefore level at y = 3,
  // and two hops in one second touch it at the half.
  DOTween::Jump(GetPos(), SetPos(), Vector3{-0.5f, 0, 0}, 1, 2, 1)->SetRelative()->SetEase(Ease::Linear);
  Step(5);
  EXPECT_NEAR(pos.y, 3, 1e-5f);  // between two hops: back on the line
  Step(5);
  EXPECT_EQ(pos, (Vector3{1.5f, 3, 4}));
}

TEST_F(TweenTest, LinearPathMovesAtAnEvenSpeed) {
  pos = {0, 0, 0};
  // The start point counts as part of the path, so the pieces are 1 and 3 long. Time is shared out
  // by length: halfway is one unit up the second piece. Equal time per piece would put it at the
  // corner, with y at 0.
  DOTween::Path(GetPos(), SetPos(), {{1, 0, 0}, {1, 3, 0}}, 1)->SetEase(Ease::Linear);
  Step(5);  // half of the 4 units: 2 along
  EXPECT_NEAR(pos.x, 1, 1e-5f);
  EXPECT_NEAR(pos.y, 1, 1e-5f);
  Step(5);
  EXPECT_EQ(pos, (Vector3{1, 3, 0}));
}

TEST_F(TweenTest, RelativeCurvedPathPassesItsWaypointsAndEndsExactly) {
  pos = {-1.2f, 0.5f, 0};
  DOTween::Path(GetPos(), SetPos(), {{1, 2, 0}, {2, 0, 0}}, 1, PathType::CatmullRom)
      ->SetRelative()
      ->SetEase(Ease::Linear);
  float closest = 1e9f;
  // The waypoint is reached between frames, so it is looked for with fine steps: straight lines
  // through the points measure about 4.5 units, or roughly 0.0045 a frame, well inside the 0.01
  // allowed. As an offset from the start, the first waypoint is {-0.2, 2.5, 0}.
  for (int i = 0; i < 1000; ++i) {
    DOTween::Update(0.001f, 0.001f);
    closest = std::min(closest, (pos - Vector3{-0.2f, 2.5f, 0}).Length());
  }
  EXPECT_LT(closest, 0.01f);
  EXPECT_EQ(pos, (Vector3{-1.2f + 2, 0.5f, 0}));
}

TEST_F(TweenTest, ShakeAndPunchStayNearAndComeBackExactly) {
  const Vector3 home{1, 2, 0};
  const struct {
    const char* name;
    // Takes the fixture as a TweenTest reference, which works because its helpers are public: a
    // test body is a derived class and could not reach protected members through a reference to
    // the base.
    std::function<void(TweenTest&)> start;
    float reach;
  } cases[] = {
      {"shake", [](TweenTest& f) { DOTween::Shake(f.GetPos(), f.SetPos(), 1, Vector3{0.3f, 0.3f, 0}, 30); }, 0.3f},
      {"punch", [](TweenTest& f) { DOTween::Punch(f.GetPos(), f.SetPos(), Vector3{0.2f, 0, 0}, 0.5f); }, 0.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DOTween::Clear();
    pos = home;
    c.start(*this);
    float farthest = 0;
    for (int i = 0; i < 99; ++i) {
      DOTween::Update(0.01f, 0.01f);
      farthest = std::max(farthest, (pos - home).Length());
    }
    // The lower bound keeps a motion that does nothing from passing. The upper one applies to the
    // length of the offset, so a shake of 0.3 on both axes stays within 0.3 and may not reach the
    // 0.42 of the diagonal.
    EXPECT_GT(farthest, c.reach * 0.3f);
    EXPECT_LE(farthest, c.reach * 1.01f + 1e-4f);
    Step(5);
    EXPECT_EQ(pos, home);
  }
}

// Calm motion: shakes and punches hold their target where it is, and a curve that swings past its end
// plays as the plain one, also on a tween already running when the switch changes.
TEST_F(TweenTest, ReduceMotionStillsShakesAndOvershoot) {
  const Vector3 home{1, 2, 0};
  DOTween::reduce_motion = true;
  pos = home;
  DOTween::Shake(GetPos(), SetPos(), 1, Vector3{0.3f, 0.3f, 0}, 30);
  DOTween::Punch(GetPos(), SetPos(), Vector3{0.2f, 0, 0}, 0.5f);
  for (int i = 0; i < 120; ++i) {
    DOTween::Update(0.01f, 0.01f);
    // Compared exactly and in every frame, through the ends of both motions, so not even a small
    // tremor or a last correction is allowed.
    ASSERT_EQ(pos, home) << "frame " << i;
  }
  for (Ease e : ALL_EASES) {
    const Ease calm = WithoutOvershoot(e);
    for (float t = 0; t <= 1; t += 0.05f) {
      const float v = EaseEvaluate(calm, t);
      EXPECT_GE(v, -1e-6f) << EaseName(e) << " at " << t;
      EXPECT_LE(v, 1 + 1e-6f) << EaseName(e) << " at " << t;
    }
  }
  DOTween::reduce_motion = false;
  ValueTo(1, 1)->SetEase(Ease::OutBack);
  float highest = 0;
  for (int i = 0; i < 100; ++i) {
    if (i == 50) DOTween::reduce_motion = true;  // switched on halfway: the rest stays under the end
    Step(1);
    if (i >= 50) {
      EXPECT_LE(value, 1 + 1e-6f) << "frame " << i;
    }
    highest = std::max(highest, value);
  }
  // OutBack alone reaches about 1.088 at its middle.
  EXPECT_GT(highest, 1.05f);  // before the switch it did swing past
  DOTween::reduce_motion = false;
}

TEST_F(TweenTest, ShakeRepeatsUnderTheSameSeed) {
  std::vector<Vector3> runs[2];
  for (auto& run : runs) {
    // Seeding again before each run is what makes the two comparable. A run lasts ten steps of
    // 0.05 s, the whole shake, so the first one is over before the second starts writing to pos.
    DOTween::SetRandomSeed(7);
    pos = {};
    DOTween::Shake(GetPos(), SetPos(), 0.5f, Vector3{1, 1, 0});
    for (int i = 0; i < 10; ++i) {
      DOTween::Update(0.05f, 0.05f);
      run.push_back(pos);
    }
  }
  EXPECT_EQ(runs[0], runs[1]);
}

// --- sequences ---

TEST_F(TweenTest, SequencePlacesAppendJoinAndInsert) {
  float x = 0, y = 0, z = 0;
  SequencePtr s = DOTween::Sequence();
  // Join starts together with the tween appended before it and Insert uses an absolute time: x
  // runs 0..1 s, y 0..0.5, the second x move 1..2, z 0.25..0.75. At 0.5 s z is therefore halfway.
  // The second x move reads its start when its turn comes; read at creation, it would run from 0
  // and give 1 at 1.5 s instead of 1.5.
  s->Append(MoveTo(x, 1, 1))->Join(MoveTo(y, 1, 0.5f))->Append(MoveTo(x, 2, 1))->Insert(0.25f, MoveTo(z, 1, 0.5f));
  EXPECT_FLOAT_EQ(s->Duration(), 2);
  Step(5);
  EXPECT_NEAR(x, 0.5f, 1e-5f);
  EXPECT_EQ(y, 1.0f);
  EXPECT_NEAR(z, 0.5f, 1e-5f);
  Step(10);
  EXPECT_NEAR(x, 1.5f, 1e-5f);  // the second move started from where the first ended
  Step(5);
  EXPECT_EQ(x, 2.0f);
  EXPECT_EQ(z, 1.0f);
  EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenTest, SequencePrependsAndLeavesIntervals) {
  float x = 0, y = 0;
  SequencePtr s = DOTween::Sequence();
  // Each prepend pushes everything already placed to the right. The result is y at 0..0.5 s, two
  // gaps up to 1.5, then x at 1.5..2, so at 1.7 s x is at 0.2 / 0.5 = 0.4.
  s->AppendInterval(0.5f)->Append(MoveTo(x, 1, 0.5f))->PrependInterval(0.5f)->Prepend(MoveTo(y, 1, 0.5f));
  EXPECT_FLOAT_EQ(s->Duration(), 2);
  Step(10);
  EXPECT_EQ(y, 1.0f);
  EXPECT_EQ(x, 0.0f);
  Step(7);
  EXPECT_NEAR(x, 0.4f, 1e-5f);
}

TEST_F(TweenTest, SequenceFiresCallbacksInTimelineOrder) {
  SequencePtr s = DOTween::Sequence();
  float a = 0, b = 0;
  s->Append(MoveTo(a, 1, 0.5f)->OnStart(Log("a start"))->OnComplete(Log("a done")))
      ->AppendCallback(Log("after a"))
      ->InsertCallback(0, Log("at 0"))
      ->Append(MoveTo(b, 1, 0.5f)->OnComplete(Log("b done")))
      ->InsertCallback(0.75f, Log("at 0.75"));
  s->OnStart(Log("start"))->OnComplete(Log("done"));
  Step(3);
  // The first tween and the inserted callback share time 0, and the one added first goes first.
  // The same order puts "a done" before "after a" at 0.5 s.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "a start", "at 0"}));
  Step(20);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "a start", "at 0", "a done", "after a", "at 0.75", "b done",
                                              "done"}));
}

TEST_F(TweenTest, CompletingASequencePlaysEverythingThroughAtOnce) {
  float a = 0, b = 0;
  SequencePtr s = DOTween::Sequence();
  s->Append(MoveTo(a, 1, 1)->OnComplete(Log("a")))->AppendCallback(Log("cb"))->Append(MoveTo(b, 2, 1));
  s->OnComplete(Log("done"));
  Step(2);
  // At 0.2 s the rest of the timeline is run in order, with callbacks, before the sequence's own
  // OnComplete.
  s->Complete();
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 2.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"a", "cb", "done"}));
}

TEST_F(TweenTest, NestedSequenceRestartsWithItsParent) {
  float p = 0;
  SequencePtr inner = DOTween::Sequence();
  inner->Append(MoveTo(p, 1, 0.5f))->AppendCallback(Log("inner"));
  SequencePtr outer = DOTween::Sequence();
  outer->Append(inner)->AppendCallback(Log("outer"))->SetLoops(2, LoopType::Restart);
  EXPECT_TRUE(inner->IsNested());
  Step(3);
  EXPECT_NEAR(p, 0.6f, 1e-5f);
  Step(4);  // 0.7 s: 0.2 s into the second loop, back from the start
  // 0.2 of 0.5 s. The inner move goes back to its first start of 0 in the new loop; reading it
  // afresh would find 1 and the value would not move.
  EXPECT_NEAR(p, 0.4f, 1e-5f);
  Step(3);
  EXPECT_EQ(p, 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"inner", "outer", "inner", "outer"}));
}

TEST_F(TweenTest, CallbacksAtTheStartFireEveryLoopAtEveryDepth) {
  float p = 0;
  SequencePtr inner = DOTween::Sequence();
  inner->PrependCallback(Log("inner at 0"))->Append(MoveTo(p, 1, 0.5f));
  SequencePtr outer = DOTween::Sequence();
  outer->Append(inner)->InsertCallback(0, Log("outer at 0"))->SetLoops(3, LoopType::Restart);
  // Three loops of 0.5 s. A callback at time 0 lies right on the seam between loops, where it
  // could be skipped or fired twice; each is expected once a loop, the inner one first because it
  // was added first.
  Step(15);
  EXPECT_EQ(events, (std::vector<std::string>{"inner at 0", "outer at 0", "inner at 0", "outer at 0", "inner at 0",
                                              "outer at 0"}));
  outer->Kill();

  events.clear();
  SequencePtr replay = DOTween::Sequence();
  // Auto-kill is off because the sequence is over after 0.2 s, and Restart does nothing on a
  // killed one.
  replay->AppendCallback(Log("at 0"))->AppendInterval(0.2f)->SetAutoKill(false);
  Step(3);
  replay->Restart();
  Step(3);
  EXPECT_EQ(events, (std::vector<std::string>{"at 0", "at 0"}));
}

TEST_F(TweenTest, SequenceYoyoesAndEasesAsAWhole) {
  float x = 0, y = 0;
  DOTween::Sequence()->Append(MoveTo(x, 1, 1))->SetLoops(2, LoopType::Yoyo);
  DOTween::Sequence()->Append(MoveTo(y, 1, 1))->SetEase(Ease::InQuad);
  Step(5);
  // Without SetEase a sequence runs its timeline evenly. On the other one the curve bends the
  // timeline itself: at half time it stands at 0.5^2 = 0.25 s, and the linear child gives 0.25.
  EXPECT_NEAR(x, 0.5f, 1e-5f);
  EXPECT_NEAR(y, 0.25f, 1e-5f);
  Step(10);
  EXPECT_NEAR(x, 0.5f, 1e-5f);
  EXPECT_EQ(y, 1.0f);
  Step(5);
  EXPECT_EQ(x, 0.0f);
}

TEST_F(TweenTest, SequenceOwnsItsChildrenAndRefusesLateChanges) {
  float x = 0;
  TweenPtr child = MoveTo(x, 1, 1);
  SequencePtr s = DOTween::Sequence();
  s->Append(child);
  child->Pause();      // the sequence drives it, not the caller
  child->Complete();
  EXPECT_EQ(x, 0.0f);
  // The child is no longer counted by itself once a sequence has taken it.
  EXPECT_EQ(DOTween::TotalActiveTweens(), 1);

  Step(1);
  float other = 0;
  s->Append(MoveTo(other, 5, 1));  // already playing: refused (the tween plays on its own)
  EXPECT_FALSE(warnings.empty());
  EXPECT_FLOAT_EQ(s->Duration(), 1);
  DOTween::Sequence()->Append(child);  // a child cannot move to another sequence
  Step(20);
  EXPECT_EQ(x, 1.0f);
}

TEST_F(TweenTest, SequenceChildWhoseTargetIsGoneIsSkipped) {
  float x = 0, y = 0;
  auto owner = std::make_shared<int>(0);
  SequencePtr s = DOTween::Sequence();
  s->Append(MoveTo(x, 1, 0.5f)->SetLink(owner))->Append(MoveTo(y, 1, 0.5f))->OnComplete(Log("done"));
  Step(2);
  owner.reset();
  Step(10);
  // The linked move stops where it was at 0.2 s, 0.4 of the way. Its time slot remains, the second
  // move runs as planned, and the sequence still completes.
  EXPECT_NEAR(x, 0.4f, 1e-5f);
  EXPECT_EQ(y, 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"done"}));
}

TEST_F(TweenTest, KillingASequenceFromItsOwnCallbackStopsIt) {
  float x = 0, y = 0;
  SequencePtr s = DOTween::Sequence();
  // The callback holds the sequence that holds the callback, a cycle that Kill has to break. It
  // fires at 0.5 s, exactly where the y move would begin, and that move must not take a step after
  // the kill.
  s->Append(MoveTo(x, 1, 0.5f))->AppendCallback([s] { s->Kill(); })->Append(MoveTo(y, 1, 0.5f));
  Step(10);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_FALSE(s->IsActive());
  s.reset();  // the callback held the sequence; nothing leaks or crashes when it goes
  Step(1);
}

}  // namespace
