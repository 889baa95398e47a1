// CommonManager: the draws' distributions under a fixed seed, the button gate, the waits for a tap and
// for "input ok", the touch spark, collider and child look-ups, and the single-instance rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "core/BigText.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"

namespace {

// Tests CommonManager in two ways: its static calls directly, and its timed behaviour through a
// component on a newly created object. The base fixture clears the world and seeds the random
// source before each test, so the statistical tests count the same draws on every run. The button
// gate, the waits and the touch spark advance when the test runs frames with Frame or Run. Pointer
// input is injected between two frames and takes effect in the second, so each of these tests
// injects first and steps afterwards.
class CommonManagerTest : public CoreFixture {
 protected:
  CommonManager* MakeManager(const std::string& name = "CommonManager") {
    return GameObject::Create(name)->AddComponent<CommonManager>();
  }
};

// Pearson's chi-squared statistic of observed counts against equal expected counts.
double ChiSquared(const std::vector<int>& counts) {
  // The counts must not be empty or all zero, because `expected` is a divisor. For {12, 8} the
  // expected count is 10 and the result is 4/10 + 4/10 = 0.8.
  double total = 0;
  for (int c : counts) total += c;
  const double expected = total / counts.size();
  double chi = 0;
  for (int c : counts) chi += (c - expected) * (c - expected) / expected;
  return chi;
}

TEST_F(CommonManagerTest, RangeWithAnExcludedValueNeverGivesItAndSpreadsEvenlyOverTheRest) {
  SCOPED_TRACE("seed " + std::to_string(SEED));
  std::array<int, 5> counts{};
  constexpr int N = 40000;
  for (int i = 0; i < N; ++i) {
    const int v = CommonManager::GetRandomRange(0, 4, 2);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 4);
    // The two asserts leave the test on a value outside 0..4, so the index stays inside the array.
    ++counts[v];
  }
  // The excluded value is checked by itself and left out of the chi-squared sum, where its zero
  // count would add a whole expected count.
  EXPECT_EQ(counts[2], 0);
  // Three degrees of freedom: 16.27 is the 0.1 % tail.
  EXPECT_LT(ChiSquared({counts[0], counts[1], counts[3], counts[4]}), 16.27);
}

TEST_F(CommonManagerTest, RangeWithTheExcludedValueOutsideCoversTheWholeRange) {
  SCOPED_TRACE("seed " + std::to_string(SEED));
  std::array<int, 5> counts{};
  // The excluded -1 lies outside 0..4, so all five values remain possible. at() throws on any
  // other value, which takes the place of range asserts here.
  for (int i = 0; i < 50000; ++i) ++counts.at(CommonManager::GetRandomRange(0, 4, -1));
  EXPECT_LT(ChiSquared({counts.begin(), counts.end()}), 18.47);  // four degrees of freedom, 0.1 % tail
  for (int c : counts) EXPECT_GT(c, 0);
}

TEST_F(CommonManagerTest, ExcludingAnEndOfTheRangeLeavesTheOtherValues) {
  struct Case {
    int start, end, not_value;
    std::vector<int> possible;
  };
  const Case cases[] = {
      {0, 4, 0, {1, 2, 3, 4}},
      {0, 4, 4, {0, 1, 2, 3}},
      {7, 8, 7, {8}},
      {5, 5, 5, {5}},  // nothing else to give: the one value, not a crash
      {-3, -1, -2, {-3, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end) + " not " + std::to_string(c.not_value));
    std::vector<int> seen;
    // The cases have at most four possible values, so the chance that 400 even draws miss a given
    // one is at most 0.75^400, about 1e-50.
    for (int i = 0; i < 400; ++i) {
      const int v = CommonManager::GetRandomRange(c.start, c.end, c.not_value);
      if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, c.possible);
  }
}

TEST_F(CommonManagerTest, ChanceDrawsHitTheirRates) {
  SCOPED_TRACE("seed " + std::to_string(SEED));
  constexpr int N = 100000;
  int three_in_100 = 0, one_in_2 = 0;
  for (int i = 0; i < N; ++i) {
    three_in_100 += CommonManager::GetRandom(3, 100);
    one_in_2 += CommonManager::GetRandom(1, 2);
  }
  // Four standard deviations of the binomial counts.
  EXPECT_NEAR(three_in_100, 3000, 216);
  // The deviation is sqrt(N * p * (1 - p)): sqrt(100000 * 0.5 * 0.5) = 158.1, times four is 632.
  // For p = 0.03 it is 53.9, which gives the 216 above.
  EXPECT_NEAR(one_in_2, 50000, 632);
}

TEST_F(CommonManagerTest, ChanceDrawsAtTheirBounds) {
  for (int i = 0; i < 200; ++i) {
    EXPECT_FALSE(CommonManager::GetRandom(0, 5));
    EXPECT_TRUE(CommonManager::GetRandom(5, 5));
    EXPECT_FALSE(CommonManager::GetRandom(1, 0));  // no outcomes: never, and no division by zero
  }
}

TEST_F(CommonManagerTest, TheSameSeedReplaysTheSameDraws) {
  auto draws = [] {
    std::vector<int> v;
    // Each element mixes a range draw with a chance draw, so the replay covers both kinds and
    // their shared order.
    for (int i = 0; i < 64; ++i) v.push_back(CommonManager::GetRandomRange(0, 1000, 500) + CommonManager::GetRandom(1, 3));
    return v;
  };
  GameRandom::Seed(7);
  const auto first = draws();
  GameRandom::Seed(7);
  EXPECT_EQ(draws(), first);
  GameRandom::Seed(8);
  EXPECT_NE(draws(), first);
  EXPECT_EQ(GameRandom::CurrentSeed(), 8u);
}

TEST_F(CommonManagerTest, GateLetsTheFirstPressThroughAndIgnoresPressesUntilItRunsOut) {
  CommonManager* cm = MakeManager();
  constexpr float DT = 0.05f;
  EXPECT_FALSE(cm->IsButton(0.2f));  // t = 0: goes ahead
  Run(0.1f, DT);
  // True means the press is to be ignored. Had this press restarted the 0.2 s, the gate would stay
  // shut until t = 0.3 and the check at 0.25 would fail.
  EXPECT_TRUE(cm->IsButton(0.2f));  // t = 0.1: ignored, and the gate is not pushed back
  Run(0.15f, DT);
  EXPECT_FALSE(cm->IsButton(0.2f));  // t = 0.25: open again
  // The press accepted just before has shut the gate again within the same frame. NotButton then
  // opens it without any time passing.
  EXPECT_TRUE(cm->IsButton(0.2f));
  cm->NotButton();
  EXPECT_FALSE(cm->IsButton(0.2f));
}

TEST_F(CommonManagerTest, GateCountdownStopsAtZero) {
  CommonManager* cm = MakeManager();
  cm->IsButton(0.01f);
  // One frame of 0.5 s overshoots the 0.01 s gate by far. The exact comparison with zero shows
  // that the remainder is not left at -0.49.
  Frame(0.5f);
  EXPECT_EQ(cm->is_button, 0.0f);
}

// Runs a routine to its end and notes the frame it ended in.
Routine Track(Routine inner, std::int64_t* ended) {
  // `ended` points at a local of the test and keeps its -1 until the inner routine is done.
  // TearDown drops unfinished routines without stepping them, so the pointer is not written after
  // the test body ends.
  co_await inner;
  *ended = Time::frameCount;
}

TEST_F(CommonManagerTest, WaitTapEndsInTheFrameThePointerGoesDown) {
  CommonManager* cm = MakeManager();
  std::int64_t ended = -1;
  cm->StartCoroutine(Track(CommonManager::WaitTap(), &ended));
  Run(0.5f, 0.1f);
  EXPECT_EQ(ended, -1);
  Input::InjectPointerDown({300, 300});
  Frame(0.1f);
  EXPECT_EQ(ended, Time::frameCount);
}

TEST_F(CommonManagerTest, WaitInputOkWaitsForTheFlagThenHalfASecondAndClearsIt) {
  CommonManager* cm = MakeManager();
  std::int64_t ended = -1;
  cm->StartCoroutine(Track(cm->WaitInputOk(), &ended));
  Run(1.0f, 0.1f);
  EXPECT_EQ(ended, -1);
  cm->InputOk();
  Run(0.4f, 0.1f);
  // After 0.4 s the half second is still running and the flag is still set, so it is cleared at
  // the end of the wait and not when it is noticed. Another 0.2 s passes the limit with a frame to
  // spare.
  EXPECT_EQ(ended, -1);
  EXPECT_TRUE(cm->is_input_ok);
  Run(0.2f, 0.1f);
  EXPECT_NE(ended, -1);
  EXPECT_FALSE(cm->is_input_ok);
}

TEST_F(CommonManagerTest, EveryNewTouchShowsTheSparkAtItsWorldPointForOneSecond) {
  struct Spawn {
    std::string name;
    Vector3 pos;
    float lifetime;
  };
  std::vector<Spawn> spawns;
  effects_.Use().spawn = [&](const std::string& name, Vector3 pos, float lifetime) {
    spawns.push_back({name, pos, lifetime});
  };
  MakeManager();
  Frame(0.1f);
  // On a screen of 1080 by 1920 this is a quarter of the size right of and above the centre. The
  // camera shows 10 units of height, so y becomes 0.25 * 10 = 2.5.
  Input::InjectPointerDown({810, 1440});  // three quarters across and up the screen
  Frame(0.1f);
  Frame(0.1f);  // still held: no second spark
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0].name, "_3D_Hit_03");
  EXPECT_NEAR(spawns[0].pos.x, Camera::worldWidth() * 0.25f, 1e-4);
  EXPECT_NEAR(spawns[0].pos.y, 2.5f, 1e-4);
  EXPECT_EQ(spawns[0].pos.z, 0.0f);
  EXPECT_EQ(spawns[0].lifetime, 1.0f);

  // The release gets a frame of its own, so that the tap after it counts as a new touch and not as
  // the old one still held.
  Input::InjectPointerUp({810, 1440});
  Frame(0.1f);
  Input::InjectTap({100, 100});
  Frame(0.1f);
  EXPECT_EQ(spawns.size(), 2u);
}

TEST_F(CommonManagerTest, NoPoolMeansNoSparkAndNoTrouble) {
  MakeManager();
  Input::InjectTap({540, 960});
  Frame(0.1f);
  Frame(0.1f);
  // The effects service was not put in, so getting here without a crash is the whole check.
  SUCCEED();
}

TEST_F(CommonManagerTest, TouchColliderIsTheOneUnderTheScreenPoint) {
  GameObject* coin = GameObject::Create("Coin");
  coin->transform()->SetPosition({1, 2, 0});
  coin->AddComponent<CircleCollider2D>()->radius = 0.3f;
  Frame(0.1f);
  const Vector3 on = Camera::WorldToScreenPoint({1, 2, 0});
  EXPECT_EQ(CommonManager::getTouchCollider2D(on.x, on.y), coin->GetComponent<CircleCollider2D>());
  const Vector3 off = Camera::WorldToScreenPoint({-1, 2, 0});
  EXPECT_EQ(CommonManager::getTouchCollider2D(off.x, off.y), nullptr);
  // Fresh does not reset Physics2D, so this test does it itself.
  Physics2D::Reset();
}

TEST_F(CommonManagerTest, DestroyChildObjectEmptiesTheParentButKeepsIt) {
  GameObject* list = GameObject::Create("List");
  for (int i = 0; i < 3; ++i) GameObject::Create("Row", list->transform());
  CommonManager::DestroyChildObject(list);
  // The count is read after a full frame, so children whose destruction waits for the end of the
  // frame are gone by then.
  Frame(0.1f);
  EXPECT_FALSE(list->destroyed());
  EXPECT_EQ(list->transform()->childCount(), 0);
}

TEST_F(CommonManagerTest, GetTextStopsAtTheShorterUnitTable) {
  // A number of 313 digits is past the last unit of GetText but still within that of
  // BigText::Short.
  const BigInteger big = BigParse(std::string(313, '1')).value();
  EXPECT_EQ(CommonManager::GetText(big), "∞");
  EXPECT_NE(BigText::Short(big), "∞");
  EXPECT_EQ(CommonManager::GetText(BigInteger(123456789)), "1.23億");
}

TEST_F(CommonManagerTest, ASecondManagerRemovesItselfAndTheFirstSurvivesSceneSwitches) {
  CommonManager* first = MakeManager("First");
  // The object is kept here instead of the component, because the component is the part that
  // disappears while its object stays.
  GameObject* second = MakeManager("Second")->gameObject();
  Frame(0.1f);
  EXPECT_EQ(CommonManager::Instance(), first);
  EXPECT_EQ(second->GetComponent<CommonManager>(), nullptr);
  EXPECT_TRUE(first->gameObject()->dontDestroyOnLoad());
  EXPECT_FALSE(second->dontDestroyOnLoad());
}

}  // namespace
