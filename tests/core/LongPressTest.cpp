// Holding a long-press button: the repeat times on real time (also with game time stopped), the floor
// of the interval, a short tap, and the component built from a layout and pressed through the pointer.
#include <gtest/gtest.h>

#include <vector>

#include "CoreFixture.h"
#include "core/CoreComponents.h"
#include "core/UGuiLongPress.h"
#include "engine/render/Canvas.h"
#include "engine/ui/EngineComponents.h"
#include "engine/ui/Templates.h"

namespace {

class LongPressTest : public CoreFixture {
 protected:
  UGuiLongPress* MakePress() {
    auto* lp = GameObject::Create("Button", nullptr, true)->AddComponent<UGuiLongPress>();
    lp->onLongPress.AddListener([this] { fired.push_back(Time::realtimeSinceStartup); });
    return lp;
  }
  std::vector<double> fired;  // real time of every repeat
};

TEST_F(LongPressTest, HoldingRepeatsFasterAndFasterOnRealTime) {
  // 1/64 s frames hit every repeat time exactly.
  constexpr float DT = 1.0f / 64;
  const std::vector<double> expected = {0, 0.5, 1.0, 1.25, 1.375, 1.4375, 1.46875, 1.484375};
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE("time scale " + std::to_string(scale));
    Fresh();
    fired.clear();
    Time::timeScale = scale;
    PointerEventData data;
    UGuiLongPress* lp = MakePress();
    lp->OnPointerDown(data);
    Run(2.0f, DT);
    ASSERT_GT(fired.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(fired[i], expected[i]) << "repeat " << i;
    // From then on the interval is below a frame: once every frame.
    for (std::size_t i = expected.size(); i < fired.size(); ++i) EXPECT_DOUBLE_EQ(fired[i] - fired[i - 1], DT);
    EXPECT_DOUBLE_EQ(fired.back(), 2.0);
    lp->OnPointerUp(data);
    const std::size_t held = fired.size();
    Run(1.0f, DT);
    EXPECT_EQ(fired.size(), held);
  }
}

TEST_F(LongPressTest, TheIntervalNeverDropsBelowOneHundredthOfASecond) {
  constexpr float DT = 1.0f / 1024;
  PointerEventData data;
  MakePress()->OnPointerDown(data);
  Run(2.0f, DT);
  std::size_t floor_from = 0;
  while (floor_from < fired.size() && fired[floor_from] < 1.484375) ++floor_from;
  ASSERT_LT(floor_from + 10, fired.size());
  for (std::size_t i = floor_from + 1; i < fired.size(); ++i) {
    const double gap = fired[i] - fired[i - 1];
    EXPECT_GE(gap, 0.01 - 1e-9);
    EXPECT_LT(gap, 0.01 + DT + 1e-9);
  }
}

TEST_F(LongPressTest, AShortTapFiresOnce) {
  PointerEventData data;
  UGuiLongPress* lp = MakePress();
  lp->OnPointerDown(data);
  Run(0.45f, 0.05f);
  lp->OnPointerUp(data);
  Run(1.0f, 0.05f);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(LongPressTest, HidingAHeldButtonStopsTheRepeats) {
  PointerEventData data;
  UGuiLongPress* lp = MakePress();
  lp->OnPointerDown(data);
  lp->gameObject()->SetActive(false);
  Run(1.0f, 0.05f);
  lp->gameObject()->SetActive(true);
  Run(1.0f, 0.05f);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(LongPressTest, ALayoutButtonWithTheComponentRepeatsWhileThePointerHoldsIt) {
  RegisterEngineComponents();
  RegisterCoreComponents();
  const nlohmann::json layout = nlohmann::json::parse(R"({
    "name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "LevelUp", "rect": {"sizeDelta": [300, 120]},
                  "components": [{"type": "Image"}, {"type": "Button"}, {"type": "UGuiLongPress"}]}]
  })");
  GameObject* canvas = Templates::InstantiateJson(layout, nullptr, "long press test");
  ASSERT_NE(canvas, nullptr);
  auto* lp = canvas->GetComponentInChildren<UGuiLongPress>();
  ASSERT_NE(lp, nullptr);
  lp->onLongPress.AddListener([this] { fired.push_back(Time::realtimeSinceStartup); });
  Canvas::FitAllToScreen();

  Frame(0.1f);
  Input::InjectPointerDown({540, 960});  // the middle of the screen, where the button is
  Run(1.1f, 0.1f);
  Input::InjectPointerUp({540, 960});
  Run(1.0f, 0.1f);
  // Down in the second frame (t = 0.2), then at 0.7 and 1.2.
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_NEAR(fired[1] - fired[0], 0.5, 1e-5);
  EXPECT_NEAR(fired[2] - fired[1], 0.5, 1e-5);
}

}  // namespace
