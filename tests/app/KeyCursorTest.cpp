// The keyboard finger on the whole game: the arrows bring up a ring and move it (kept on screen), Tab jumps
// it between the buttons a finger could press, Enter is the finger there (press, long press, drag), the
// real mouse sends it away, and without it Enter taps the enemy as before.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/DesktopKeys.h"
#include "core/UGuiLongPress.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "play/ScriptCoin.h"
#include "tests/play/PlayFixture.h"
#include "title/ScriptOption.h"

namespace {
class KeyCursorTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    ASSERT_TRUE(UntilPlay());
    CloseDialogs();
    Seconds(0.5f);
  }
  static const KeyCursor& Cursor() {
    const DesktopKeys* keys = nullptr;
    World::ForEachObject([&](GameObject* obj) {
      if (!keys) keys = obj->GetComponent<DesktopKeys>();
    });
    EXPECT_NE(keys, nullptr);
    return keys->cursor();
  }
  // Keys and pointers go in after the frame's input has been read, as real events do.
  static void Inject(const std::function<void()>& events) {
    Engine::SetInputHook(events);
    Frame();
    Engine::SetInputHook(nullptr);
  }
  static void Press(SDL_Keycode key) { Inject([key] { Input::InjectKey(key); }); }
  // Holds the keys for `seconds` (with `during` run every frame), then lets them go.
  static void Hold(std::vector<SDL_Keycode> keys, float seconds, const std::function<void()>& during = {}) {
    Inject([&] {
      for (SDL_Keycode k : keys) Input::InjectKeyDown(k);
    });
    for (int i = 1, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) {
      Frame();
      if (during) during();
    }
    Inject([&] {
      for (SDL_Keycode k : keys) Input::InjectKeyUp(k);
    });
  }
  // Tabs forward until the ring sits on `target`'s middle; false when a whole round never got there.
  static bool TabTo(GameObject* target) {
    for (int i = 0; i < 200; ++i) {
      Press(SDLK_TAB);
      const Vector2 want = UiDump::ScreenPointOf(target);
      if (std::hypot(Cursor().position().x - want.x, Cursor().position().y - want.y) < 1) return true;
    }
    return false;
  }
  static GameObject* Ring() { return UiDump::FindByPath(FR + "KeyCursor"); }
  static inline const std::string FR = "PlayScreen/FRCanvas/";
};
}  // namespace

TEST_F(KeyCursorTest, ArrowsBringUpTheRingAndItStaysOnScreen) {
  // Nothing of it until an arrow is pressed: the screen looks as it always did.
  EXPECT_FALSE(Cursor().shown());
  EXPECT_EQ(Ring(), nullptr);
  Press(SDLK_RIGHT);
  ASSERT_TRUE(Cursor().shown());
  ASSERT_NE(Ring(), nullptr);
  EXPECT_TRUE(Ring()->activeInHierarchy());
  const Vector2 start = Cursor().position();
  // Steadily while held, three times as fast with Shift.
  Hold({SDLK_RIGHT}, 0.25f);
  const float slow = Cursor().position().x - start.x;
  EXPECT_NEAR(slow, KeyCursor::SPEED * 0.25f, KeyCursor::SPEED / 30);
  const Vector2 mid = Cursor().position();
  Hold({SDLK_LEFT, SDLK_LSHIFT}, 0.1f);
  EXPECT_NEAR(mid.x - Cursor().position().x, KeyCursor::SPEED * KeyCursor::FAST * 0.1f,
              KeyCursor::SPEED * KeyCursor::FAST / 30);
  // Pushed against every edge, it stays inside, and the ring is drawn where the finger would press.
  const float w = static_cast<float>(Renderer::logicalWidth()), h = static_cast<float>(Renderer::logicalHeight());
  const struct {
    std::vector<SDL_Keycode> keys;
    Vector2 corner;
  } pushes[] = {{{SDLK_LEFT, SDLK_UP, SDLK_LSHIFT}, {0, h - 1}}, {{SDLK_RIGHT, SDLK_DOWN, SDLK_LSHIFT}, {w - 1, 0}}};
  for (const auto& push : pushes) {
    Hold(push.keys, 1.5f);
    EXPECT_EQ(Cursor().position().x, push.corner.x);
    EXPECT_EQ(Cursor().position().y, push.corner.y);
    const Vector2 drawn = UiDump::ScreenPointOf(Ring());
    EXPECT_NEAR(drawn.x, push.corner.x, 1);
    EXPECT_NEAR(drawn.y, push.corner.y, 1);
  }
}

TEST_F(KeyCursorTest, TabReachesADialogButtonAndEnterPressesItAsAFinger) {
  ScriptOption* options = ScriptOption::Open();
  ASSERT_NE(options, nullptr);
  Seconds(0.5f);
  // Tab and Shift+Tab go round the buttons a finger could press: under the dialog, the footer's tabs
  // cannot be reached, the dialog's close button can.
  ASSERT_TRUE(TabTo(options->button_close->gameObject()));
  const Vector2 on_close = Cursor().position();
  Press(SDLK_TAB);
  EXPECT_NE(Cursor().position(), on_close);
  Inject([] {
    Input::InjectKeyDown(SDLK_LSHIFT);
    Input::InjectKey(SDLK_TAB);
  });
  Inject([] { Input::InjectKeyUp(SDLK_LSHIFT); });
  EXPECT_EQ(Cursor().position(), on_close);
  for (const Vector2& b : KeyCursor::PressableButtons())
    for (const auto& tab : Tabs()->footer_list) EXPECT_NE(b, UiDump::ScreenPointOf(tab->gameObject()));
  // Enter: the finger goes down and up on the button, which closes the options.
  const int combo = DataManager::Instance()->GetCombo();
  Press(SDLK_RETURN);
  Frame();
  EXPECT_TRUE(options->closing());
  EXPECT_EQ(DataManager::Instance()->GetCombo(), combo);  // not a tap on the enemy as well
}

TEST_F(KeyCursorTest, EnterHeldOnALevelButtonKeepsRepeating) {
  DataManager::Instance()->AddGold(BigInteger(1000000000000000));  // every level button can be pressed
  Frame();
  Press(SDLK_q);  // the skills' panel
  Seconds(1);
  // The first level button a finger could press now, in the ring's own order (the world's order of
  // objects follows their addresses and would pick a different button from run to run).
  const std::vector<Vector2> pressable = KeyCursor::PressableButtons();
  UGuiLongPress* level = nullptr;
  for (auto at = pressable.begin(); !level && at != pressable.end(); ++at)
    World::ForEachObject([&](GameObject* obj) {
      auto* lp = obj->GetComponent<UGuiLongPress>();
      if (!level && lp && obj->activeInHierarchy() && UiDump::ScreenPointOf(obj) == *at) level = lp;
    });
  ASSERT_NE(level, nullptr);
  int repeats = 0;
  level->onLongPress.AddListener([&] { ++repeats; });
  ASSERT_TRUE(TabTo(level->gameObject()));
  // At the press, after 0.5 s, then faster: well over three in a second and a half.
  Hold({SDLK_RETURN}, 1.5f);
  EXPECT_GE(repeats, 4);
  EXPECT_FALSE(level->pressed);  // let go with the key
}

TEST_F(KeyCursorTest, ADragWithEnterHeldSweepsUpCoins) {
  DataManager::Instance()->SetEffectCoin(1);
  std::vector<ScriptCoin*> coins;
  for (int i = 0; i < 5; ++i) {
    ScriptCoin* c = ScriptCoin::Take();
    ASSERT_NE(c, nullptr);
    c->SetValueAndPosition(BigInteger(7), {0, 0});
    coins.push_back(c);
  }
  Seconds(0.5f);
  // Bring the ring to the row where the coins lie, at the left edge.
  Press(SDLK_LEFT);
  const float row = Camera::WorldToScreenPoint(coins[0]->transform()->position()).y;
  const SDL_Keycode toward = row > Cursor().position().y ? SDLK_UP : SDLK_DOWN;
  Inject([&] { Input::InjectKeyDown(toward); });
  for (int i = 0; i < 600 && std::fabs(Cursor().position().y - row) > 10; ++i) Frame();
  Inject([&] { Input::InjectKeyUp(toward); });
  Hold({SDLK_LEFT, SDLK_LSHIFT}, 1);
  for (ScriptCoin* c : coins) ASSERT_FALSE(c->is_get);
  // Finger down and across the field.
  Inject([] { Input::InjectKeyDown(SDLK_RETURN); });
  Hold({SDLK_RIGHT}, 2);
  Inject([] { Input::InjectKeyUp(SDLK_RETURN); });
  for (ScriptCoin* c : coins) EXPECT_TRUE(c->is_get);
  EXPECT_FALSE(Cursor().pressing());
}

TEST_F(KeyCursorTest, TheMouseSendsTheRingAwayAndEnterTapsTheEnemyAgain) {
  DataManager* dm = DataManager::Instance();
  Press(SDLK_DOWN);
  ASSERT_TRUE(Cursor().shown());
  // While it shows, Space still taps, Enter does not (the ring is over empty sky, not the enemy).
  Hold({SDLK_UP}, 1);
  dm->combo = 0;
  Press(SDLK_SPACE);
  EXPECT_EQ(dm->GetCombo(), 1);
  Seconds(0.2f);
  // The mouse moves: the ring goes, and Enter taps the enemy again.
  Inject([] { Input::InjectPointerMove({100, 100}); });
  Frame();
  EXPECT_FALSE(Cursor().shown());
  EXPECT_FALSE(Ring()->activeInHierarchy());
  dm->combo = 0;
  Press(SDLK_RETURN);
  EXPECT_EQ(dm->GetCombo(), 1);
}
