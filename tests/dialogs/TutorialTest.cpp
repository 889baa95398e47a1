// The guide as a new player meets her: the game started headless from a fresh save, every line read to
// its end, and every step answered with a finger on the screen (the page arrow, the enemy, the footer
// tabs, the copies she lifts above the blocker, the gacha result, the name panel).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "dialogs/ScriptGacha.h"
#include "dialogs/ScriptLogin.h"
#include "tests/dialogs/LoginDialogs.h"
#include "dialogs/ScriptTutorial.h"
#include "dialogs/TimeManager.h"
#include "engine/device/AppLifecycle.h"
#include "engine/device/DeviceClock.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "online/AdmobManager.h"
#include "tests/play/PlayFixture.h"

namespace {
constexpr DateTime START{2025, 6, 1, 10, 0, 0};
constexpr const char* NAME_LINE = "って言うのね。\nこれからよろしくね！";

// The banner calls the guide makes, in order ('S' shown, 'H' hidden).
class RecordedAdverts : public IAdverts {
 public:
  std::string calls;
  void ShowBanner() override { calls += 'S'; }
  void HideBanner() override { calls += 'H'; }
  void ShowRewardAd(std::function<void()>, std::function<void()> on_fail) override { if (on_fail) on_fail(); }
  float BannerHeight() const override { return 0; }
};

enum Act {
  PAGE,        // read the line, press the page arrow
  PAGE_THEN_FIELD,  // then tap the field until she moves on (a hit, a defeat)
  TAB_SKILL,   // press the footer tab she points at once the window lets go
  TAB_GACHA,
  TAB_CHARA,
  LIFTED,      // press the copy she lifts above the blocker
  CLOSE_RESULT,
  NAME,        // empty the name she offers and press OK
};

class TutorialTest : public PlayFixture {
 protected:
  bool PastTheTutorial() const override { return false; }

  void SetUp() override {
    PlayFixture::SetUp();
    DeviceClock::SetFixed(START);
    Services::Get().adverts = &adverts_;
    ASSERT_TRUE(UntilPlay());
    ASSERT_NE(Guide(), nullptr);
  }

  static ScriptTutorial* Guide() { return ScriptTutorial::Current(); }
  static int Step() { return Guide() ? Guide()->tutorial_no : -1; }
  static std::string Shown() { return Guide()->uiText->GetText(); }
  static std::string Saved(const char* column) { return DataBaseManager::Instance()->GetString(column).value_or("<null>"); }

  // A finger down and up at a screen point, as the player's.
  static void TapAt(Vector2 at) {
    Engine::SetInputHook([at] { Input::InjectPointerDown(at); });
    Frame();
    Engine::SetInputHook([at] { Input::InjectPointerUp(at); });
    Frame();
    Engine::SetInputHook(nullptr);
  }
  // The same on a widget, which must be the one the finger meets there.
  static void TapOn(GameObject* g) {
    ASSERT_NE(g, nullptr);
    const Vector2 at = UiDump::ScreenPointOf(g);
    GameObject* hit = EventSystem::RaycastScreenPoint(at);
    ASSERT_EQ(hit, g) << (hit ? hit->Path() : std::string("nothing")) << " is over " << g->Path();
    TapAt(at);
  }
  static Vector2 Middle() { return {540, 960}; }
  static bool Music(const char* name) {
    AudioManager* audio = AudioManager::Instance();
    auto it = audio->_bgmDic.find(name);
    return it != audio->_bgmDic.end() && audio->_bgmSource.clip() == it->second;
  }

  // Until the line is fully shown; a tap halfway through shows the rest at once.
  static void ReadLine() {
    if (Guide()->is_comp) return;
    ASSERT_TRUE(FramesUntil([] { return Guide()->tap_ok && Guide()->lastUpdateCharacter > 0; }, 120));
    TapAt(Middle());
    ASSERT_TRUE(FramesUntil([] { return Guide()->is_comp; }, 5));
  }
  static void Page() {
    ASSERT_TRUE(FramesUntil([] { return Guide()->PageReady(); }, 60));
    TapOn(Guide()->button_page->gameObject());
  }
  // Taps the field a few times a second until the step moves on.
  static void TapField(int step) {
    for (int i = 0; i < 3000 && Step() == step; ++i) {
      TapAt({300, 1000});
      Frame();
    }
    ASSERT_NE(Step(), step) << "the field taps never moved the guide on";
  }
  static void PressWhenFree(GameObject* g, int step) {
    ASSERT_TRUE(FramesUntil([&] { return !Guide()->image_lock->activeSelf() && Guide()->is_comp; }, 600));
    TapOn(g);
    ASSERT_TRUE(FramesUntil([&] { return Step() != step; }, 60));
  }

  // One step answered as `act` says; `line` is what the window must show once it is read.
  void Answer(int step, Act act) {
    SCOPED_TRACE(step);
    ASSERT_EQ(Step(), step);
    if (const char* line = ScriptTutorial::LineOf(step)) {
      ASSERT_NO_FATAL_FAILURE(ReadLine());
      EXPECT_EQ(Shown(), line);
    }
    FooterTabs* tabs = Tabs();
    switch (act) {
      case PAGE: ASSERT_NO_FATAL_FAILURE(Page()); break;
      case PAGE_THEN_FIELD:
        ASSERT_NO_FATAL_FAILURE(Page());
        ASSERT_NO_FATAL_FAILURE(TapField(step));
        break;
      case TAB_SKILL: ASSERT_NO_FATAL_FAILURE(PressWhenFree(tabs->footer_list[FooterTabs::TAB_SKILL]->gameObject(), step)); break;
      case TAB_GACHA:
        // "collect the dia, then roll": the stones fly to the counter first
        ASSERT_TRUE(FramesUntil([] { return DataManager::Instance()->GetDia() >= ScriptTutorial::GACHA_DIA; }, 60 * 8));
        ASSERT_NO_FATAL_FAILURE(PressWhenFree(tabs->footer_list[FooterTabs::TAB_GACHA]->gameObject(), step));
        break;
      case TAB_CHARA: ASSERT_NO_FATAL_FAILURE(PressWhenFree(tabs->footer_list[FooterTabs::TAB_CHARA]->gameObject(), step)); break;
      case LIFTED: {
        ASSERT_TRUE(FramesUntil([] { return Guide()->FocusButton() && Guide()->FocusButton()->IsInteractable(); }, 120));
        TapOn(Guide()->FocusButton()->gameObject());
        ASSERT_TRUE(FramesUntil([&] { return Step() != step; }, 60)) << "the lifted copy did nothing";
        break;
      }
      case CLOSE_RESULT: {
        ScriptGacha* result = tabs->GetGacha();
        ASSERT_NE(result, nullptr);
        Seconds(1.5f);  // the result pops in and shows who came
        Shot("gacha-result");
        TapOn(result->button_close->gameObject());
        ASSERT_TRUE(FramesUntil([&] { return Step() != step; }, 120));
        break;
      }
      case NAME: {
        InputField* field = Guide()->text_name.get();
        ASSERT_TRUE(FramesUntil([] { return Guide()->is_comp; }, 600));
        Seconds(0.3f);  // the panel slides in
        Shot("name");
        EXPECT_TRUE(std::regex_match(field->text(), std::regex("住人No\\.[1-9][0-9]{5}"))) << field->text();
        TapOn(field->gameObject());
        for (int i = 0; i < 16; ++i) {
          Engine::SetInputHook([] { Input::InjectKey(SDLK_BACKSPACE); });
          Frame();
        }
        Engine::SetInputHook(nullptr);
        EXPECT_EQ(field->text(), "");
        TapOn(Guide()->button_name->gameObject());
        ASSERT_EQ(Step(), step + 1);
        break;
      }
    }
  }
  // Steps `from` to `to` (inclusive) as the player answers them.
  void Play(int from, int to) {
    struct Case {
      int step;
      Act act;
    };
    static const Case script[] = {
        {0, PAGE}, {1, PAGE}, {2, PAGE}, {3, PAGE}, {4, PAGE_THEN_FIELD}, {5, PAGE}, {6, PAGE},
        {7, PAGE_THEN_FIELD}, {8, PAGE}, {9, PAGE}, {10, PAGE}, {11, TAB_SKILL}, {12, LIFTED},
        {13, PAGE_THEN_FIELD}, {14, PAGE}, {15, PAGE}, {16, PAGE}, {17, TAB_GACHA}, {18, LIFTED},
        {19, CLOSE_RESULT}, {20, PAGE}, {21, TAB_CHARA}, {22, LIFTED}, {23, PAGE}, {24, LIFTED},
        {25, PAGE}, {26, PAGE}, {27, PAGE}, {28, PAGE}, {29, NAME}, {30, PAGE}, {31, PAGE},
        {33, PAGE}, {34, PAGE}, {35, PAGE}, {36, PAGE}, {37, PAGE}, {38, PAGE},
    };
    for (const Case& c : script)
      if (c.step >= from && c.step <= to) {
        ASSERT_NO_FATAL_FAILURE(Answer(c.step, c.act));
      }
  }
  // Until the prologue has made way for the first line.
  static bool UntilFirstLine() {
    return FramesUntil([] { return Guide() && Guide()->WindowShown() && !Guide()->image_story->gameObject()->activeSelf(); },
                       60 * 10);
  }

  void Restart(const std::string& sql, DateTime now) {
    ASSERT_NO_FATAL_FAILURE(Relaunch(sql, now, [this] { Services::Get().adverts = &adverts_; }));
  }
  static std::vector<ScriptLogin*> LoginDialogs() { return LoginDialogsOnScreen(); }
  static std::string Title(ScriptLogin* s) { return LoginTitle(s); }
  // The dialog's OK, once it has popped in.
  static GameObject* Ok(ScriptLogin* s) {
    Seconds(0.6f);
    return s->button_ok.Get(s->gameObject())->gameObject();
  }
  static void Shot(const char* name) {
    if (const char* keep = std::getenv("HK_KEEP_FRAMES")) {
      (void)keep;
      EXPECT_TRUE(Engine::SaveScreenshot(std::string("tutorial-") + name + ".png"));
    }
  }

  RecordedAdverts adverts_;
};

TEST_F(TutorialTest, AFreshSaveIsLedFromThePrologueThroughTheFirstBossAndGreetedTheNextDay) {
  DataManager* dm = DataManager::Instance();
  // The prologue plays without the banner and with the guide's own music, the tabs all hidden.
  Seconds(3);
  Shot("prologue");
  EXPECT_TRUE(Guide()->image_story->gameObject()->activeSelf());
  EXPECT_EQ(adverts_.calls, "H");
  EXPECT_TRUE(Music("bgm_tutorial"));
  for (const Ref<Button>& tab : Tabs()->footer_list) EXPECT_FALSE(tab->gameObject()->activeSelf());
  ASSERT_TRUE(UntilFirstLine());
  EXPECT_EQ(adverts_.calls, "HS");

  // A tap while the line types shows all of it; the arrow lights only a tenth of a second later.
  ASSERT_NO_FATAL_FAILURE(Answer(0, PAGE));
  EXPECT_TRUE(Music("bgm_play"));
  ASSERT_TRUE(FramesUntil([] { return Guide()->tap_ok && Guide()->lastUpdateCharacter > 2; }, 120));
  EXPECT_NE(Shown(), ScriptTutorial::LineOf(1));
  TapAt(Middle());
  Frame();
  EXPECT_EQ(Shown(), ScriptTutorial::LineOf(1));
  EXPECT_FALSE(Guide()->PageReady());
  Seconds(0.15f);
  EXPECT_TRUE(Guide()->PageReady());

  // While she talks the blocker keeps the finger off the enemy.
  const BigInteger hp = EnemyManager::Instance()->GetHp();
  for (int i = 0; i < 5; ++i) TapAt({300, 1000});
  EXPECT_EQ(EnemyManager::Instance()->GetHp(), hp);
  ASSERT_NO_FATAL_FAILURE(Play(1, 11));
  Seconds(0.5f);
  Shot("pointing");
  ASSERT_NO_FATAL_FAILURE(Play(12, 14));
  // Holding 3 dia when she gives the first roll's worth: 7 stones come, and they are kept.
  dm->AddDia(3 - dm->GetDia());
  ASSERT_NO_FATAL_FAILURE(Play(15, 16));
  ASSERT_TRUE(FramesUntil([&] { return dm->GetDia() == 10; }, 60 * 8)) << dm->GetDia();
  ASSERT_NO_FATAL_FAILURE(Play(17, 18));
  EXPECT_EQ(dm->GetDia(), 0);
  ASSERT_EQ(CharactorManager::Instance()->GetPlayerList().size(), 1u);
  ASSERT_NO_FATAL_FAILURE(Play(19, 19));
  EXPECT_EQ(dm->GetTutorial(), ScriptTutorial::TUTORIAL_SAVE_CHARA);
  EXPECT_EQ(Saved("TUTORIAL"), "20");
  ASSERT_NO_FATAL_FAILURE(Play(20, 23));
  ASSERT_NO_FATAL_FAILURE(ReadLine());
  Seconds(0.5f);
  Shot("status-icon");
  ASSERT_NO_FATAL_FAILURE(Play(24, 29));
  // An emptied name is three spaces, and her answer starts with them.
  EXPECT_EQ(dm->GetName(), "   ");
  ASSERT_NO_FATAL_FAILURE(ReadLine());
  EXPECT_EQ(Shown(), std::string("   ") + NAME_LINE);
  ASSERT_NO_FATAL_FAILURE(Page());

  // Floor 10 reached before her last main line brings no boss lines.
  dm->AddFloor(10 - dm->GetFloor());
  Seconds(1);
  ASSERT_EQ(Step(), ScriptTutorial::TUTORIAL_LAST);
  dm->AddFloor(1);
  ASSERT_NO_FATAL_FAILURE(Play(31, 31));
  EXPECT_EQ(Saved("TUTORIAL"), "32");
  // She lets go of the screen, the day is greeted, treasures still wait for her to finish.
  ASSERT_TRUE(FramesUntil([] { return LoginDialogs().size() == 1; }, 60));
  EXPECT_EQ(Title(LoginDialogs()[0]), "ログインボーナス\n1日目だぜ！");
  TapOn(Ok(LoginDialogs()[0]));
  ASSERT_TRUE(FramesUntil([] { return LoginDialogs().empty(); }, 60)) << Title(LoginDialogs()[0]) << LoginDialogs().size();
  EXPECT_EQ(Saved("LOGINCOUNT"), "1");
  EXPECT_FALSE(Guide()->image_lock->activeSelf());
  EXPECT_TRUE(TimeManager::Instance()->IsTutorial());
  Seconds(1);
  EXPECT_EQ(Step(), ScriptTutorial::TUTORIAL_BOSS);

  // The next floor that is a multiple of 10 is the first boss: she explains it.
  dm->AddFloor(19 - dm->GetFloor());
  EnemyManager::Instance()->SetHp(BigInteger(1));
  EnemyField::Current()->DamageEnemy(BigInteger(1), {-1.5f, 0}, false, false, 0, false);
  ASSERT_TRUE(FramesUntil([] { return Step() == ScriptTutorial::TUTORIAL_BOSS + 1; }, 120));
  EXPECT_EQ(dm->GetFloor(), 20);
  ASSERT_NO_FATAL_FAILURE(ReadLine());
  Seconds(1.5f);
  Shot("boss");
  ASSERT_NO_FATAL_FAILURE(Play(33, 38));
  EXPECT_EQ(Saved("TUTORIAL"), "39");
  ASSERT_TRUE(FramesUntil([] { return Guide() == nullptr && !TimeManager::Instance()->IsTutorial(); }, 60));
  for (const Ref<Button>& tab : Tabs()->footer_list) EXPECT_TRUE(tab->gameObject()->activeSelf());

  // The next day's start: no guide, the second login day, then the coins earned while away.
  AppLifecycle::Simulate(true);  // the save on the way out
  const BigInteger gold = dm->GetGold();
  ASSERT_NO_FATAL_FAILURE(Restart("select 1", START.AddSeconds(24 * 3600)));
  EXPECT_EQ(Guide(), nullptr);
  ASSERT_EQ(LoginDialogs().size(), 1u);
  EXPECT_EQ(Title(LoginDialogs()[0]), "ログインボーナス\n2日目だぜ！");
  TapOn(Ok(LoginDialogs()[0]));
  EXPECT_EQ(Saved("LOGINCOUNT"), "2");
  ASSERT_TRUE(FramesUntil([] { return LoginDialogs().size() == 1 && LoginDialogs()[0]->type == ScriptLogin::LOGIN_HOUR; }, 60));
  ScriptLogin* coins = LoginDialogs()[0];
  EXPECT_EQ(coins->coin, 1500);
  TapOn(Ok(coins));
  DataManager* again = DataManager::Instance();
  EXPECT_TRUE(FramesUntil([&] { return again->GetGold() > gold; }, 60 * 8));
}

TEST_F(TutorialTest, EscapeClosesNothingWhileSheHoldsTheScreen) {
  ASSERT_TRUE(UntilFirstLine());
  ASSERT_TRUE(Guide()->image_lock->activeSelf());
  const int step = Step();
  Tabs()->OnTab(FooterTabs::TAB_SKILL);
  Engine::SetInputHook([] { Input::InjectKey(SDLK_ESCAPE); });
  Frame();
  Engine::SetInputHook(nullptr);
  EXPECT_EQ(Tabs()->GetOpenTab(), FooterTabs::TAB_SKILL);
  EXPECT_EQ(Step(), step);
}

TEST_F(TutorialTest, QuittingResumesFromTheLastSavedStepAndLosesNothing) {
  ASSERT_TRUE(UntilFirstLine());
  ASSERT_NO_FATAL_FAILURE(Play(0, 24));
  ASSERT_NO_FATAL_FAILURE(ReadLine());
  ASSERT_EQ(Step(), ScriptTutorial::TUTORIAL_CHARA_STATUS_MOVE);
  CharactorManager* cm = CharactorManager::Instance();
  ASSERT_EQ(cm->GetPlayerList().size(), 1u);
  const int no = cm->GetPlayerList()[0]->GetNo(), level = cm->GetPlayerList()[0]->GetLevel();
  EXPECT_GT(level, 1);
  const int dia = DataManager::Instance()->GetDia(), floor = DataManager::Instance()->GetFloor();

  // Quit at 25: the next start is at line 20 with the character, its level, the dia and the floor kept.
  ASSERT_NO_FATAL_FAILURE(Restart("select 1", START.AddSeconds(60)));
  ASSERT_NE(Guide(), nullptr);
  EXPECT_EQ(Step(), ScriptTutorial::TUTORIAL_SAVE_CHARA);
  ASSERT_NO_FATAL_FAILURE(ReadLine());
  EXPECT_EQ(Shown(), ScriptTutorial::LineOf(ScriptTutorial::TUTORIAL_SAVE_CHARA));
  cm = CharactorManager::Instance();
  ASSERT_EQ(cm->GetPlayerList().size(), 1u);
  EXPECT_EQ(cm->GetPlayerList()[0]->GetNo(), no);
  EXPECT_EQ(cm->GetPlayerList()[0]->GetLevel(), level);
  Seconds(6);  // nothing drops for her lessons already given
  EXPECT_EQ(DataManager::Instance()->GetDia(), dia);
  EXPECT_EQ(DataManager::Instance()->GetFloor(), floor);
  // The tabs she has explained are there; the character tab waits for its line.
  FooterTabs* tabs = Tabs();
  EXPECT_TRUE(tabs->footer_list[FooterTabs::TAB_SKILL]->gameObject()->activeSelf());
  EXPECT_TRUE(tabs->footer_list[FooterTabs::TAB_GACHA]->gameObject()->activeSelf());
  EXPECT_FALSE(tabs->footer_list[FooterTabs::TAB_CHARA]->gameObject()->activeSelf());
  EXPECT_FALSE(tabs->footer_list[FooterTabs::TAB_TENSEI]->gameObject()->activeSelf());
  ASSERT_NO_FATAL_FAILURE(Page());
  ASSERT_NO_FATAL_FAILURE(Play(21, 22));
  EXPECT_GT(cm->GetPlayerList()[0]->GetLevel(), level);
}

// Before the first character joins nothing is saved: a restart plays the prologue again, and the dia she
// gives make up ten only when the player holds fewer.
TEST_F(TutorialTest, ARestartBeforeTheFirstCharacterStartsOverWithoutADoubleGift) {
  ASSERT_TRUE(UntilFirstLine());
  ASSERT_NO_FATAL_FAILURE(Play(0, 16));
  DataManager* dm = DataManager::Instance();
  ASSERT_TRUE(FramesUntil([&] { return dm->GetDia() == 10; }, 60 * 8)) << dm->GetDia();
  dm->AddDia(2);

  ASSERT_NO_FATAL_FAILURE(Restart("select 1", START.AddSeconds(60)));
  EXPECT_EQ(Step(), ScriptTutorial::TUTORIAL_FIRST);
  EXPECT_TRUE(Guide()->image_story->gameObject()->activeSelf());
  ASSERT_TRUE(UntilFirstLine());
  ASSERT_NO_FATAL_FAILURE(Play(0, 16));
  Seconds(6);
  EXPECT_EQ(DataManager::Instance()->GetDia(), 12);
}

// On a first start the advert consent dialog comes up over the prologue; the story waits under it and
// is told once the player has answered.
TEST_F(TutorialTest, TheStoryWaitsForTheAdvertAnswer) {
  ASSERT_NO_FATAL_FAILURE(Restart("update Main set TUTORIAL = 0", START.AddSeconds(60)));
  // Restart stores an answer; this start is a first one, with none.
  ASSERT_NO_FATAL_FAILURE(Relaunch("select 1", START.AddSeconds(120), [this] {
    Services::Get().adverts = &adverts_;
    AdConsent::Reset();
  }));
  ASSERT_TRUE(Guide()->image_story->gameObject()->activeSelf());
  const float story_y = Guide()->text_story->transform()->localPosition().y;
  ASSERT_TRUE(FramesUntil([] { return AdmobManager::Current() && AdmobManager::Current()->ConsentDialog(); }, 60 * 2));
  Seconds(10);
  EXPECT_TRUE(Guide()->image_story->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Guide()->text_story->transform()->localPosition().y, story_y) << "the story moved under the dialog";
  TapWidget("AdConsent/Window/No");
  Seconds(2);
  EXPECT_GT(Guide()->text_story->transform()->localPosition().y, story_y);
  ASSERT_TRUE(UntilFirstLine());
}

TEST_F(TutorialTest, AtStartTheSavedStepDecidesWhetherSheComes) {
  struct Case {
    const char* sql;
    int resume;  // the step the overlay starts at, or -1 for none
    int saved;   // the step in the save afterwards
    bool login;  // the day's greeting opens at start
  };
  const Case cases[] = {
      {"update Main set TUTORIAL = 0", 0, 0, false},
      {"update Main set TUTORIAL = 0, FLOOR = 3, BEST_FLOOR = 3", 0, 0, false},
      // progress from before the game had a guide
      {"update Main set TUTORIAL = 0, FLOOR = 57, BEST_FLOOR = 57", -1, 39, true},
      {"update Main set TUTORIAL = 0; insert into Charactor (NO, LEVEL, COUNT) values (5, 10, 1)", -1, 39, true},
      {"delete from Charactor; update Main set TUTORIAL = 20, FLOOR = 1, BEST_FLOOR = 1", 20, 20, false},
      {"update Main set TUTORIAL = 32", 32, 32, true},
      // steps the game never saves resume from the save point below, and the save is left as it was
      {"update Main set TUTORIAL = 25", 20, 25, false},
      {"update Main set TUTORIAL = 35", 32, 35, true},
      {"update Main set TUTORIAL = -4", 0, -4, false},
      {"update Main set TUTORIAL = 39", -1, 39, true},
  };
  int day = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    // Each start is a new day, so a greeting is due whenever one may open.
    ASSERT_NO_FATAL_FAILURE(Restart(c.sql, START.AddSeconds(++day * 24 * 3600)));
    EXPECT_EQ(Step(), c.resume);
    EXPECT_EQ(TimeManager::Instance()->IsTutorial(), c.resume >= 0);
    EXPECT_EQ(Saved("TUTORIAL"), std::to_string(c.saved));
    EXPECT_EQ(LoginDialogs().size(), c.login ? 1u : 0u);
    CloseDialogs();
  }
}

// The bot on a new save gets through the guide with her own buttons and plays on.
TEST_F(TutorialTest, TheBotFollowsTheGuideToTheEnd) {
  Autoplay bot(3);
  Engine::SetInputHook([&bot] { bot.Step(); });
  ASSERT_TRUE(FramesUntil([] { return Saved("TUTORIAL") == "39"; }, 60 * 600)) << Step();
  Engine::SetInputHook(nullptr);
  DataManager* dm = DataManager::Instance();
  EXPECT_GE(dm->GetFloor(), 10);
  EXPECT_EQ(Saved("LOGINCOUNT"), "1");
  EXPECT_TRUE(std::regex_match(dm->GetName(), std::regex("住人No\\.[1-9][0-9]{5}"))) << dm->GetName();
  EXPECT_FALSE(CharactorManager::Instance()->GetPlayerList().empty());
}
}  // namespace
