// The keyboard on the play screen: held Space taps at most ten times a second, through the finger's tap and
// only where a finger could reach the enemy; digits fire skills; Q W E R T open the tabs; Escape closes the
// topmost dialog, then the open panel; F11 switches full screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "app/DesktopKeys.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InputField.h"
#include "play/ScriptSkill.h"
#include "play/ScriptSkillButton.h"
#include "tests/play/PlayFixture.h"
#include "title/ScriptDisplayOption.h"
#include "title/ScriptHelp.h"
#include "title/ScriptOption.h"

namespace {
const std::string FR = "PlayScreen/FRCanvas/";

class DesktopKeysTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    ASSERT_TRUE(UntilPlay());
  }
  // Keys go in after the frame's input has been read, as real events do.
  static void Press(SDL_Keycode key) {
    Engine::SetInputHook([key] { Input::InjectKey(key); });
    Frame();
    Engine::SetInputHook(nullptr);
  }
  // Holds `key` for `seconds` of frames of length dt, and lets go; returns the taps the enemy took.
  static int Hold(SDL_Keycode key, float seconds, float dt) {
    DataManager* dm = DataManager::Instance();
    const int before = dm->GetCombo();
    Engine::SetInputHook([key] { Input::InjectKeyDown(key); });
    Engine::RunFrame(dt);
    Engine::SetInputHook(nullptr);
    for (int i = 1, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) Engine::RunFrame(dt);
    Engine::SetInputHook([key] { Input::InjectKeyUp(key); });
    Engine::RunFrame(dt);
    Engine::SetInputHook(nullptr);
    return dm->GetCombo() - before;
  }
};

TEST_F(DesktopKeysTest, HeldSpaceTapsTenTimesASecondAtAnyFrameRate) {
  CloseDialogs();
  DataManager::Instance()->combo = 0;
  // The first tap lands at once, then one every tenth of a second: 2 s held gives 20 (21 with the last
  // frame's), at 60 and at 30 frames a second alike.
  for (float dt : {1.0f / 60, 1.0f / 30}) {
    DataManager::Instance()->combo = 0;
    const int taps = Hold(SDLK_SPACE, 2, dt);
    EXPECT_GE(taps, 20) << "dt " << dt;
    EXPECT_LE(taps, 21) << "dt " << dt;
    Seconds(0.5f);
  }
  // A stall of a whole second while held brings one tap, not a burst to catch up.
  DataManager::Instance()->combo = 0;
  Engine::SetInputHook([] { Input::InjectKeyDown(SDLK_SPACE); });
  Frame();
  Engine::SetInputHook(nullptr);
  Engine::RunFrame(1);
  for (int i = 0; i < 5; ++i) Frame();
  Engine::SetInputHook([] { Input::InjectKeyUp(SDLK_SPACE); });
  Frame();
  Engine::SetInputHook(nullptr);
  EXPECT_EQ(DataManager::Instance()->GetCombo(), 2);  // the press, then one after the stall
  Seconds(0.5f);
  // Enter is the same key; and mashing it every frame is held to the same rate.
  DataManager::Instance()->combo = 0;
  for (int i = 0; i < 60; ++i) Press(SDLK_RETURN);
  EXPECT_GE(DataManager::Instance()->GetCombo(), 10);
  EXPECT_LE(DataManager::Instance()->GetCombo(), 11);
}

TEST_F(DesktopKeysTest, SpaceDoesNotTapThroughADialog) {
  // The options cover the field: a finger could not reach the enemy, nor can Space.
  CloseDialogs();
  ASSERT_NE(ScriptOption::Open(), nullptr);
  Seconds(0.5f);
  DataManager::Instance()->combo = 0;
  EXPECT_EQ(Hold(SDLK_SPACE, 1, 1.0f / 60), 0);
}

TEST_F(DesktopKeysTest, EscapeClosesTheTopmostDialogThenThePanel) {
  CloseDialogs();
  // A page over the options goes first, the options next.
  const struct {
    const char* name;
    bool (*open)();  // opens the page over the options; true when it is up
    bool (*shown)();
  } pages[] = {
      {"help", [] { return ScriptHelp::Open() != nullptr; }, [] { return ScriptHelp::Current() != nullptr; }},
      {"display", [] { return ScriptDisplayOption::Open() != nullptr; },
       [] { return ScriptDisplayOption::Current() != nullptr; }},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    ScriptOption* options = ScriptOption::Open();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(page.open());
    Frame();
    Press(SDLK_ESCAPE);
    EXPECT_FALSE(page.shown());  // on its way out
    EXPECT_FALSE(options->closing());
    // A second Escape while the page slides away reaches the options behind it.
    Press(SDLK_ESCAPE);
    EXPECT_TRUE(options->closing());
    Seconds(1);
    EXPECT_EQ(ScriptOption::Current(), nullptr);
  }

  // Then the open panel, as pressing its tab again would.
  Press(SDLK_w);
  ASSERT_EQ(Tabs()->GetOpenTab(), FooterTabs::TAB_CHARA);
  Press(SDLK_ESCAPE);
  EXPECT_EQ(Tabs()->GetOpenTab(), FooterTabs::TAB_NONE);
  // Nothing open: nothing happens.
  Press(SDLK_ESCAPE);
  EXPECT_EQ(Tabs()->GetOpenTab(), FooterTabs::TAB_NONE);
}

TEST_F(DesktopKeysTest, LettersOpenTheFiveTabsAndTheSameLetterClosesItsTab) {
  CloseDialogs();
  const struct {
    SDL_Keycode key;
    int tab;
  } cases[] = {{SDLK_q, FooterTabs::TAB_SKILL},   {SDLK_w, FooterTabs::TAB_CHARA}, {SDLK_e, FooterTabs::TAB_GACHA},
               {SDLK_r, FooterTabs::TAB_TENSEI}, {SDLK_t, FooterTabs::TAB_OTHER}};
  for (const auto& c : cases) {
    Press(c.key);
    Seconds(0.5f);
    EXPECT_EQ(Tabs()->GetOpenTab(), c.tab) << SDL_GetKeyName(c.key);
  }
  Press(SDLK_t);
  EXPECT_EQ(Tabs()->GetOpenTab(), FooterTabs::TAB_NONE);
}

TEST_F(DesktopKeysTest, DigitsFireTheSkillsThatAreReady) {
  CloseDialogs();
  // Skill 1 bought; skill 2 is still locked.
  SkillManager* sm = SkillManager::Instance();
  sm->AddLevel(0, 10 - sm->GetLevel(0));
  sm->Unlock();
  DataManager::Instance()->AddGold(BigInteger(1000000));
  dynamic_cast<ScriptSkill*>(sm->GetRow(1))->OnLevelUp(1);
  Frame();
  Press(SDLK_2);
  EXPECT_FALSE(sm->GetSkill(2));
  Press(SDLK_1);
  EXPECT_TRUE(sm->GetSkill(1));
  // Cooling down, the key does nothing more than the button would.
  auto* button = dynamic_cast<ScriptSkillButton*>(sm->GetButton(0));
  ASSERT_NE(button, nullptr);
  const int left = button->limit;
  Press(SDLK_1);
  EXPECT_EQ(button->limit, left);
}

TEST_F(DesktopKeysTest, TypingInATextFieldIsNotTakenForKeys) {
  CloseDialogs();
  ScriptOption* options = ScriptOption::Open();
  ASSERT_NE(options, nullptr);
  Frame();
  InputField* name = UiDump::FindByPath(FR + "Option/Window/Name")->GetComponent<InputField>();
  ASSERT_NE(name, nullptr);
  name->ActivateInputField();
  Press(SDLK_q);
  EXPECT_EQ(Tabs()->GetOpenTab(), FooterTabs::TAB_NONE);
  // Escape still closes the dialog.
  Press(SDLK_ESCAPE);
  EXPECT_TRUE(options->closing());
}

TEST_F(DesktopKeysTest, F11SwitchesFullScreenBackAndForth) {
  ASSERT_FALSE(Renderer::fullScreen());
  Press(SDLK_F11);
  EXPECT_TRUE(Renderer::fullScreen());
  Press(SDLK_F11);
  EXPECT_FALSE(Renderer::fullScreen());
}

}  // namespace
