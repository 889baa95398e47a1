// The skill rows, the skill buttons and the cut-in as the player meets them: the game started headless
// from the title on the simulated clock, gold given, rows and buttons read and pressed by their place in
// the play layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>

#include "engine/device/DeviceClock.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"
#include "engine/ui/EventSystem.h"
#include "tests/play/PlayFixture.h"
#include "play/ScriptCutin.h"
#include "play/ScriptSkill.h"
#include "play/ScriptSkillButton.h"

namespace {
const std::string ROWS = "PlayScreen/UICanvas/SkillPanel/View/Content/";
const std::string BAR = "PlayScreen/UICanvas/SkillBar/";
constexpr DateTime START{2025, 4, 1, 12, 0, 0};

class SkillsTest : public PlayFixture {
 protected:
  void SetUp() override {
    // One wall clock for the whole test, restarts included: noon on the first day.
    Time::Reset();
    DeviceClock::SetFixed(START);
    PlayFixture::SetUp();
    ASSERT_TRUE(UntilPlay());
    CloseLogin();
  }
  void TearDown() override {
    PlayFixture::TearDown();
    Time::Reset();
    DeviceClock::SetFixed(DeviceClock::DEFAULT_HEADLESS_START);
  }

  // Quits and starts again on the same save, the wall clock at `at`.
  void Restart(const DateTime& at) {
    DeviceClock::SetFixed(at);
    ASSERT_NO_FATAL_FAILURE(Reboot());
    ASSERT_TRUE(UntilPlay());
    CloseLogin();
  }
  // The day's login greeting stands over the field on every start; the player closes it.
  static void CloseLogin() {
    if (GameObject* login = UiDump::FindByPath("PlayScreen/FRCanvas/Login")) Destroy(login);
    Frame();
  }

  // Game time in coarse steps: routines and tweens only need to see the seconds pass.
  static void Wait(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.25f) Engine::RunFrame(0.25f);
  }

  // The same until the condition holds, at most `cap` seconds.
  template <class F>
  static bool Until(F done, float cap) {
    for (float t = 0; t < cap; t += 0.25f) {
      if (done()) return true;
      Engine::RunFrame(0.25f);
    }
    return done();
  }

  static ScriptSkill* Row(int skill) { return dynamic_cast<ScriptSkill*>(SkillManager::Instance()->GetRow(skill)); }
  static ScriptSkillButton* SkillButton(int skill) {
    return dynamic_cast<ScriptSkillButton*>(SkillManager::Instance()->GetButton(skill - 1));
  }
  static GameObject* At(const std::string& path) { return UiDump::FindByPath(path); }
  static bool Shown(const std::string& path) {
    GameObject* g = At(path);
    return g && g->activeInHierarchy();
  }
  static std::string Row(int skill, const std::string& part) { return ROWS + "Skill" + std::to_string(skill) + "/" + part; }

  // Sets the player's gold and redraws the rows, as the open panel's refresh would.
  static void SetGold(const BigInteger& gold) {
    DataManager* dm = DataManager::Instance();
    dm->AddGold(gold - dm->GetGold());
    HeaderCounters::Current()->UpdateGold();
    SkillManager::Instance()->UpdateScriptSkill();
  }
  static int SavedLevel(int skill) { return DataBaseManager::Instance()->GetSkill(skill); }
};

TEST_F(SkillsTest, ARowBuysLevelsForGoldAndTheCostLeavesTheCounter) {
  SkillManager* sm = SkillManager::Instance();
  DataManager* dm = DataManager::Instance();
  ASSERT_EQ(sm->GetLevel(0), 1);
  EXPECT_EQ(TextAt(Row(0, "Level")), "1");
  EXPECT_EQ(TextAt(Row(0, "ButtonLevel/Get")), "LvUP");
  EXPECT_EQ(TextAt(Row(0, "ButtonLevel/Cost")), "17");  // level 1 to 2

  const BigInteger cost10 = SkillManager::GetLevelUpGold(0, 1, 10);
  SetGold(cost10 + 5);
  Row(0)->OnLevelUp(10);
  EXPECT_EQ(sm->GetLevel(0), 11);
  EXPECT_EQ(SavedLevel(0), 11);
  EXPECT_EQ(dm->GetGold(), 5);
  EXPECT_EQ(TextAt("PlayScreen/UICanvas/Header/Gold"), "5");
  EXPECT_EQ(DataBaseManager::Instance()->GetString("COIN").value_or(""), "5");
  EXPECT_EQ(TextAt(Row(0, "Level")), "11");
  EXPECT_EQ(TextAt("PlayScreen/UICanvas/Header/Tap"), "タップ：" + CommonManager::GetText(sm->GetAtk(0)));

  // Five gold buys nothing: the level, the gold and the save stay as they were.
  Row(0)->OnLevelUp(1);
  EXPECT_EQ(sm->GetLevel(0), 11);
  EXPECT_EQ(dm->GetGold(), 5);
  EXPECT_FALSE(At(Row(0, "ButtonLevel"))->GetComponent<Button>()->interactable);
  EXPECT_FLOAT_EQ(At(Row(0, "ButtonLevel"))->GetComponent<CanvasGroup>()->alpha, 0.5f);
}

TEST_F(SkillsTest, ATapOnALevelButtonBuysOnceAndHoldingItKeepsBuying) {
  SkillManager* sm = SkillManager::Instance();
  SetGold(BigInteger(100000));
  Tabs()->OnTab(FooterTabs::TAB_SKILL);
  Wait(0.5f);
  TapWidget(Row(0, "ButtonLevel"));
  EXPECT_EQ(sm->GetLevel(0), 2);
  // Held down: one level at once, the next after half a second, then faster and faster.
  const Vector2 at = UiDump::ScreenPointOf(At(Row(0, "ButtonLevel")));
  Engine::SetInputHook([at] { Input::InjectPointerDown(at); });
  Frame();
  Engine::SetInputHook(nullptr);
  for (int i = 0; i < 24; ++i) Frame();
  EXPECT_EQ(sm->GetLevel(0), 3);
  for (int i = 0; i < 95; ++i) Frame();  // two seconds held
  Engine::SetInputHook([at] { Input::InjectPointerUp(at); });
  Frame();
  Engine::SetInputHook(nullptr);
  const int held = sm->GetLevel(0);
  EXPECT_GT(held, 3 + 15);  // a level a frame by the end
  EXPECT_EQ(SavedLevel(0), held);
  // Let go, it stops.
  Wait(1);
  EXPECT_EQ(sm->GetLevel(0), held);
}

TEST_F(SkillsTest, TheTenAndHundredButtonsShowOnlyWhenAffordable) {
  struct Case {
    int skill, level;
    BigInteger gold;
    bool ten, hundred, single;
  };
  // Skill 4 (highest level 1500) is uncovered first: the tap skill needs level 100.
  SkillManager* sm = SkillManager::Instance();
  sm->AddLevel(0, 99);
  sm->Unlock();
  sm->AddLevel(4, 1491);
  const BigInteger c1 = SkillManager::GetLevelUpGold(0, 100, 1), c10 = SkillManager::GetLevelUpGold(0, 100, 10),
                   c100 = SkillManager::GetLevelUpGold(0, 100, 100);
  const BigInteger plenty = BigInteger("1000000000000000000000000000000");
  for (const Case& c : {Case{0, 100, c1 - 1, false, false, false}, Case{0, 100, c1, false, false, true},
                        Case{0, 100, c10, true, false, true}, Case{0, 100, c100 - 1, true, false, true},
                        Case{0, 100, c100, true, true, true},
                        // not bought yet: only the single "GET" button, whatever the gold
                        Case{1, 0, plenty, false, false, true},
                        // nine levels short of the top: no 10 or 100 button, rich or not
                        Case{4, 1491, plenty, false, false, true}}) {
    SCOPED_TRACE("skill " + std::to_string(c.skill) + " gold " + c.gold.get_str());
    SetGold(c.gold);
    ASSERT_EQ(sm->GetLevel(c.skill), c.level);
    EXPECT_EQ(Shown(Row(c.skill, "Button10")), c.ten);
    EXPECT_EQ(Shown(Row(c.skill, "Button100")), c.hundred);
    GameObject* single = At(Row(c.skill, "ButtonLevel"));
    EXPECT_EQ(single->GetComponent<Button>()->interactable, c.single);
    EXPECT_FLOAT_EQ(single->GetComponent<CanvasGroup>()->alpha, c.single ? 1.0f : 0.5f);
  }
  EXPECT_EQ(TextAt(Row(1, "ButtonLevel/Get")), "GET");
  EXPECT_EQ(TextAt(Row(1, "Atk")), "----");
  EXPECT_EQ(TextAt(Row(4, "Atk")), "-79.55%");  // 500 + 5 × 1491 hundredths
  EXPECT_EQ(TextAt(Row(4, "ButtonLevel/Atk")), "(-0.05%)");

  // Nine single levels reach the top: the row says so and its button greys out.
  for (int i = 0; i < 9; ++i) Row(4)->OnLevelUp(1);
  EXPECT_EQ(sm->GetLevel(4), 1500);
  EXPECT_EQ(TextAt(Row(4, "ButtonLevel/Cost")), "LvMAX");
  EXPECT_EQ(TextAt(Row(4, "ButtonLevel/Atk")), "");
  EXPECT_FALSE(At(Row(4, "ButtonLevel"))->GetComponent<Button>()->interactable);
  EXPECT_FLOAT_EQ(At(Row(4, "ButtonLevel"))->GetComponent<CanvasGroup>()->alpha, 0.5f);
  // A held button that keeps firing past the top buys nothing more.
  const BigInteger gold = DataManager::Instance()->GetGold();
  Row(4)->OnLevelUp(1);
  EXPECT_EQ(sm->GetLevel(4), 1500);
  EXPECT_EQ(DataManager::Instance()->GetGold(), gold);
}

TEST_F(SkillsTest, StrengthsAndTimesAreWrittenAsTheRowsAndButtonsShowThem) {
  struct Case {
    int skill;
    int atk;
    const char* text;
  };
  for (const Case& c : {Case{3, 5030, "+50.30%"}, Case{1, 10100, "101.00倍"}, Case{4, 505, "-5.05%"},
                        Case{2, 505, "5.05倍"}, Case{7, 10100, "+101.00%"}})
    EXPECT_EQ(ScriptSkill::AtkText(c.skill, BigInteger(c.atk)), c.text) << "skill " << c.skill;
  EXPECT_EQ(ScriptSkillButton::TimeText(65), "01:05");
  EXPECT_EQ(ScriptSkillButton::TimeText(0), "00:00");
  EXPECT_EQ(ScriptSkillButton::TimeText(600), "10:00");
}

TEST_F(SkillsTest, ALockedRowUnlocksAtTheTapSkillsLevelAndBuyingShowsItsButton) {
  SkillManager* sm = SkillManager::Instance();
  EXPECT_TRUE(Shown(Row(1, "Unlock")));
  EXPECT_EQ(TextAt(Row(1, "Unlock/Text")), "天輪破陣Lv.10で解放");
  EXPECT_FALSE(Shown(Row(0, "Unlock")));
  // The bar holds seven buttons, all shrunk away until their skill is bought.
  for (int s = 1; s <= 7; ++s)
    EXPECT_EQ(At(BAR + "Skill" + std::to_string(s) + "/Button")->transform()->localScale().x, 0) << s;

  SetGold(SkillManager::GetLevelUpGold(0, 1, 8));
  Row(0)->OnLevelUp(1);
  for (int i = 0; i < 7; ++i) Row(0)->OnLevelUp(1);
  ASSERT_EQ(sm->GetLevel(0), 9);
  EXPECT_TRUE(Shown(Row(1, "Unlock")));  // one short

  SetGold(SkillManager::GetLevelUpGold(0, 9, 1) + SkillManager::GetLevelUpGold(1, 0, 1));
  Row(0)->OnLevelUp(1);
  EXPECT_FALSE(Shown(Row(1, "Unlock")));
  EXPECT_TRUE(Shown(Row(1, "Shadow")));  // uncovered, not bought
  EXPECT_TRUE(Shown(Row(2, "Unlock")));  // skill 2 waits for level 30
  EXPECT_EQ(TextAt(Row(1, "ButtonLevel/Cost")), "40");

  Row(1)->OnLevelUp(1);
  EXPECT_EQ(sm->GetLevel(1), 1);
  EXPECT_EQ(SavedLevel(1), 1);
  EXPECT_EQ(DataManager::Instance()->GetGold(), 0);
  EXPECT_FALSE(Shown(Row(1, "Shadow")));
  EXPECT_EQ(TextAt(Row(1, "ButtonLevel/Get")), "LvUP");
  EXPECT_EQ(TextAt(Row(1, "Atk")), "101.00倍");
  EXPECT_EQ(At(BAR + "Skill1/Button")->transform()->localScale().x, 1);
  EXPECT_TRUE(Shown(BAR + "Skill1/Button/Chara"));
  EXPECT_TRUE(SkillButton(1)->is_enable);
  EXPECT_FALSE(SkillButton(2)->is_enable);
}

}  // namespace
namespace {
// Buys skills with a rich purse, the tap skill first raised far enough to uncover them.
void Buy(std::initializer_list<int> skills, int tap_level) {
  SkillManager* sm = SkillManager::Instance();
  sm->AddLevel(0, tap_level - sm->GetLevel(0));
  sm->Unlock();
  DataManager* dm = DataManager::Instance();
  dm->AddGold(BigInteger(1000000));
  for (int s : skills) dynamic_cast<ScriptSkill*>(sm->GetRow(s))->OnLevelUp(1);
}
int MmSs(const std::string& mm_ss) {
  int m = -1, s = -1;
  return std::sscanf(mm_ss.c_str(), "%d:%d", &m, &s) == 2 ? m * 60 + s : -1;
}
std::int64_t SavedCoolSeconds(int skill) {
  auto t = DeviceClock::Parse(DataBaseManager::Instance()->GetCoolTime(skill));
  return t ? t->ToSeconds() : -1;
}
}  // namespace

TEST_F(SkillsTest, AReadySkillFiresThenCoolsDownAndComesBack) {
  Buy({3, 1}, 50);
  SkillManager* sm = SkillManager::Instance();
  PlayManager* pm = PlayManager::Instance();
  ScriptSkillButton* b = SkillButton(3);
  ASSERT_TRUE(b && b->is_enable);
  ASSERT_EQ(b->time_next_limit, 30);
  ASSERT_EQ(b->time_next_use, 180);
  Image* face = At(BAR + "Skill3/Button/Face")->GetComponent<Image>();
  Image* chara = At(BAR + "Skill3/Button/Chara")->GetComponent<Image>();
  Text* time = At(BAR + "Skill3/Button/Time")->GetComponent<Text>();
  EXPECT_EQ(time->GetText(), "");
  EXPECT_FLOAT_EQ(face->GetFillAmount(), 1);

  // The player taps the round button.
  const std::int64_t pressed_at = DeviceClock::Now().ToSeconds();
  ASSERT_EQ(EventSystem::RaycastScreenPoint(UiDump::ScreenPointOf(At(BAR + "Skill3/Button")))->Path(), BAR + "Skill3/Button");
  TapWidget(BAR + "Skill3/Button");
  ASSERT_TRUE(sm->GetSkill(3));
  EXPECT_TRUE(sm->GetUse());
  EXPECT_EQ(time->GetText(), "00:30");
  EXPECT_EQ(time->color, ScriptSkillButton::COLOR_EFFECT);
  EXPECT_FLOAT_EQ(face->GetFillAmount(), 1);
  // The save holds the end of effect and cool-down from the moment of the press.
  EXPECT_NEAR(SavedCoolSeconds(3), pressed_at + 30 + 180, 1);

  // The cut-in of skill 3 sweeps in on the dialog layer.
  GameObject* first = sm->GetCutin();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_EQ(first->transform()->parent(), pm->GetFRCanvas());
  EXPECT_EQ(first->GetComponent<ScriptCutin>()->text_title->GetText(), "紅焔連舞!!");
  // Skill 1 fired 0.3 s later pushes it out of sight and shows its own; both go back to the pool.
  Wait(0.25f);
  SkillButton(1)->OnSkill();
  GameObject* second = sm->GetCutin();
  ASSERT_NE(second, first);
  EXPECT_FLOAT_EQ(first->transform()->localPosition().y, 2000);
  EXPECT_TRUE(second->activeInHierarchy());
  Wait(1.0f);
  EXPECT_FALSE(first->activeInHierarchy());
  Wait(0.5f);
  EXPECT_FALSE(second->activeInHierarchy());

  // While a boss holds the field the yellow seconds stand still. (Skill 1's beam has felled the first
  // enemy: the next one is up first.)
  ASSERT_TRUE(Until([pm] { return pm->game_type == GAME_PLAY; }, 2));
  const int left = b->limit;
  pm->game_type = GAME_STOP;
  Wait(3);
  EXPECT_EQ(b->limit, left);
  pm->game_type = GAME_PLAY;

  // The effect runs out; the grey cool-down follows with a dimmed picture, and a press does nothing.
  ASSERT_TRUE(Until([b] { return !b->GetSkill(); }, 40));
  Frame();
  EXPECT_TRUE(b->GetCool());
  EXPECT_EQ(time->color, ScriptSkillButton::COLOR_COOL);
  EXPECT_EQ(chara->color, ScriptSkillButton::COLOR_DIM);
  EXPECT_NEAR(MmSs(time->GetText()), 180, 1);
  b->UseSkill();
  EXPECT_FALSE(b->GetSkill());
  Wait(90);
  EXPECT_NEAR(MmSs(time->GetText()), 90, 2);
  EXPECT_NEAR(face->GetFillAmount(), 0.5f, 0.02f);

  // And it is ready again.
  Wait(92);
  EXPECT_FALSE(b->GetCool());
  EXPECT_EQ(time->GetText(), "");
  EXPECT_FLOAT_EQ(face->GetFillAmount(), 1);
  EXPECT_EQ(chara->color, Color::white());
  EXPECT_EQ(face->color, ScriptSkillButton::COLOR_READY);
  b->OnSkill();
  EXPECT_TRUE(b->GetSkill());
}

TEST_F(SkillsTest, ACoolDownSurvivesARestartButTheEffectDoesNot) {
  Buy({1}, 10);
  SkillButton(1)->OnSkill();
  ASSERT_TRUE(SkillManager::Instance()->GetSkill(1));
  const std::int64_t saved = SavedCoolSeconds(1);
  ASSERT_NEAR(saved, DeviceClock::Now().ToSeconds() + 5 + 60, 1);
  Wait(2);

  // Quit in the middle of the effect; come back ten seconds later.
  Restart(DateTime::FromSeconds(DeviceClock::Now().ToSeconds() + 10));
  ScriptSkillButton* b = SkillButton(1);
  ASSERT_TRUE(b && b->is_enable);
  EXPECT_FALSE(b->GetSkill());
  EXPECT_TRUE(b->GetCool());
  EXPECT_EQ(SavedCoolSeconds(1), saved);
  Frame();
  const std::string shown = TextAt(BAR + "Skill1/Button/Time");
  EXPECT_NEAR(MmSs(shown), saved - DeviceClock::Now().ToSeconds(), 1) << shown;

  // Clearing the cool-downs (tensei, a video reward) makes it ready at once, and the save agrees.
  SkillManager::Instance()->SkillButtonReset();
  EXPECT_FALSE(b->GetCool());
  EXPECT_EQ(DataBaseManager::Instance()->GetCoolTime(1), "0001/01/01 00:00:00");
  Restart(DateTime::FromSeconds(DeviceClock::Now().ToSeconds() + 1));
  EXPECT_FALSE(SkillButton(1)->GetCool());
  SkillButton(1)->OnSkill();
  EXPECT_TRUE(SkillButton(1)->GetSkill());
}

namespace {
// How many different colours a screen box (logical pixels, y up from the bottom) holds in the frame.
int Colours(SDL_Surface* shot, Rect box) {
  const float kx = static_cast<float>(shot->w) / 1080, ky = static_cast<float>(shot->h) / 1920;
  std::set<Uint32> seen;
  for (int y = static_cast<int>(box.y * ky); y < static_cast<int>((box.y + box.h) * ky); ++y)
    for (int x = static_cast<int>(box.x * kx); x < static_cast<int>((box.x + box.w) * kx); ++x)
      if (x >= 0 && x < shot->w && y >= 0 && y < shot->h)
        seen.insert(static_cast<const Uint32*>(shot->pixels)[(shot->h - 1 - y) * (shot->pitch / 4) + x]);
  return static_cast<int>(seen.size());
}
Rect BoxOf(const std::string& path) {
  GameObject* g = UiDump::FindByPath(path);
  const Vector2 c = g ? UiDump::ScreenPointOf(g) : Vector2{-1000, -1000};
  const Vector2 size = g && g->rectTransform() ? g->rectTransform()->sizeDelta() : Vector2{0, 0};
  return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
}
}  // namespace

// A render check of what the player sees: one button ready, one in effect under its cut-in, one cooling
// down and four not bought; then the skill panel open over the bar. The frames are kept for a person.
TEST_F(SkillsTest, TheBarAndThePanelAreDrawn) {
  Buy({1, 2, 3}, 50);
  SkillButton(3)->OnSkill();
  Wait(31);
  SkillButton(2)->OnSkill();
  Wait(0.5f);
  Renderer::RenderFrame();
  Renderer::SaveScreenshot(::testing::TempDir() + "skills_bar.png");
  SDL_Surface* shot = Renderer::CaptureFrame();
  ASSERT_NE(shot, nullptr);
  for (int s = 1; s <= 3; ++s)
    EXPECT_GT(Colours(shot, BoxOf(BAR + "Skill" + std::to_string(s) + "/Button")), 15) << "skill " << s;
  EXPECT_GT(Colours(shot, BoxOf("PlayScreen/FRCanvas/Cutin/Band")), 20);
  SDL_FreeSurface(shot);

  // Opened and stretched to show the covered rows too.
  Tabs()->OnTab(FooterTabs::TAB_SKILL);
  Tabs()->OnSkillUpDown(true);
  Wait(1);
  Renderer::RenderFrame();
  Renderer::SaveScreenshot(::testing::TempDir() + "skills_panel.png");
  shot = Renderer::CaptureFrame();
  ASSERT_NE(shot, nullptr);
  for (int s = 0; s < 3; ++s) EXPECT_GT(Colours(shot, BoxOf(Row(s, "Title"))), 10) << "row " << s;
  EXPECT_GT(Colours(shot, BoxOf(Row(5, "Unlock/Text"))), 10);
  SDL_FreeSurface(shot);
}
