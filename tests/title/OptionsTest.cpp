// The header's buttons and the dialogs they open, played through the real game headless: options
// (volumes, effect switches, name, play time, statistics), the display and controls page (notation,
// access switches, progress chart), help, the review prompt, and the screen fitting at several window
// shapes.
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "../play/PlayFixture.h"
#include "app/HeaderButtons.h"
#include "core/NotYet.h"
#include "core/PlayerSettings.h"
#include "dialogs/FooterTabs.h"
#include "dialogs/TimeManager.h"
#include "play/HeaderCounters.h"
#include "engine/audio/HeadlessBackend.h"
#include "engine/device/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "online/ScriptRanking.h"
#include "title/CanvasScreenAutoFix.h"
#include "title/SafeArea.h"
#include "engine/render/LineChart.h"
#include "save/ProgressHistory.h"
#include "title/ScriptDisplayOption.h"
#include "title/ScriptHelp.h"
#include "title/ScriptOption.h"
#include "title/ScriptReview.h"
#include "title/TitleGUI.h"

namespace {
constexpr const char* HEADER = "PlayScreen/UICanvas/Header/Buttons/";
constexpr const char* FR = "PlayScreen/FRCanvas/";

class RecordingSharing : public ISharing {
 public:
  std::vector<std::pair<int, std::string>> shared;
  void Share(int kind, int, const std::string& text) override { shared.emplace_back(kind, text); }
};
class RecordingLinks : public IOutboundLinks {
 public:
  std::vector<std::string> opened;
  void Review() override { opened.push_back("review"); }
  void OpenMailer() override { opened.push_back("mailer"); }
  void BGMTwitter() override { opened.push_back("bgm"); }
  void Developer() override { opened.push_back("developer"); }
  void Follow() override { opened.push_back("follow"); }
  void Privacy() override { opened.push_back("privacy"); }
};
class RecordingTakeOver : public ITakeOverMenu {
 public:
  int opened = 0;
  void Open() override { ++opened; }
};

template <class T>
int OnLayer() {
  Transform* layer = PlayManager::Instance()->GetFRCanvas();
  int n = 0;
  for (int i = 0; i < layer->childCount(); ++i)
    if (GameObject* g = layer->GetChild(i)->gameObject(); !g->destroyed() && g->GetComponent<T>()) ++n;
  return n;
}

// Active objects anywhere whose name holds `part` (pool copies carry their entry's name).
int ActiveNamed(const std::string& part) {
  int n = 0;
  std::function<void(Transform*)> walk = [&](Transform* t) {
    GameObject* g = t->gameObject();
    if (!g->activeInHierarchy() || g->destroyed()) return;
    if (g->name.find(part) != std::string::npos) ++n;
    for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
  };
  for (GameObject* r : World::Roots()) walk(r->transform());
  return n;
}
}  // namespace

class OptionsTest : public PlayFixture {
 protected:
  // Ends this run and starts the game again on the same data folder, as a player reopening it.
  void Restart(int window_w = 540, int window_h = 960) {
    Engine::Shutdown();
    Forget();
    Services::Reset();
    Application::SetPersistentDataPath(dir_);
    EngineConfig config;
    config.headless = true;
    config.window_w = window_w;
    config.window_h = window_h;
    ASSERT_TRUE(Engine::Init(config));
    RegisterGameComponents();
    InstallGameServices();
    RegisterGameScenes();
    SceneManager::LoadScene("title");
    ASSERT_TRUE(UntilPlay());
    CloseDialogs();
  }
  void Start() {
    ASSERT_TRUE(UntilPlay());
    CloseDialogs();
  }
  ScriptOption* OpenOption() {
    TapWidget(std::string(HEADER) + "Option");
    Seconds(0.5f);
    return ScriptOption::Current();
  }
  // The options dialog, then its "表示と操作" button.
  ScriptDisplayOption* OpenDisplay() {
    if (!OpenOption()) return nullptr;
    TapWidget(std::string(FR) + "Option/Window/ButtonDisplay");
    Seconds(0.5f);
    return ScriptDisplayOption::Current();
  }
  static void CloseAll() {
    if (ScriptDisplayOption* page = ScriptDisplayOption::Current()) page->OnClose();
    if (ScriptOption* option = ScriptOption::Current()) option->OnClose();
    Seconds(0.6f);
  }
  static std::string HeaderGold() { return HeaderCounters::Current()->text_gold->GetText(); }
};

TEST_F(OptionsTest, EachHeaderButtonOpensItsDialogOnceAtATime) {
  Start();
  HeaderButtons* buttons = UiDump::FindByPath("PlayScreen/UICanvas/Header/Buttons")->GetComponent<HeaderButtons>();
  struct Case {
    const char* button;
    void (HeaderButtons::*press)();
    std::function<int()> count;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"Option", &HeaderButtons::OnOption, OnLayer<ScriptOption>, [] { ScriptOption::Current()->OnClose(); }},
      {"Help", &HeaderButtons::OnHelp, OnLayer<ScriptHelp>, [] { ScriptHelp::Current()->OnClose(); }},
      {"Ranking", &HeaderButtons::OnRanking, OnLayer<ScriptRanking>, [] { ScriptRanking::Open()->OnRankingClose(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A quick second press (before the dialog's shade covers the button) opens nothing more.
    TapWidget(std::string(HEADER) + c.button);
    (buttons->*c.press)();
    Seconds(0.5f);
    EXPECT_EQ(c.count(), 1);
    c.close();
    Seconds(0.6f);
    EXPECT_EQ(c.count(), 0);
    // Once it is gone, the button works again.
    TapWidget(std::string(HEADER) + c.button);
    Seconds(0.5f);
    EXPECT_EQ(c.count(), 1);
    c.close();
    Seconds(0.6f);
  }
  RecordingSharing sharing;
  Services::Get().sharing = &sharing;
  TapWidget(std::string(HEADER) + "Twitter");
  ASSERT_EQ(sharing.shared.size(), 1u);
  EXPECT_EQ(sharing.shared[0], (std::pair<int, std::string>{HeaderButtons::TYPE_TWITTER_NORMAL, ""}));  // floor 1: no boss
  EXPECT_EQ(HeaderButtons::ShareText(40, "ドラゴン"), "ドラゴン");
  EXPECT_EQ(HeaderButtons::ShareText(41, "スライム"), "");
}

TEST_F(OptionsTest, VolumesReachTheChannelsAndSurviveARestart) {
  Start();
  ScriptOption* option = OpenOption();
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(TextAt(std::string(FR) + "Option/Window/Version"), std::string("v.") + HK_APP_VERSION);
  // A press on the middle of the voice bar sets it by the finger: half way is 5.
  TapWidget(std::string(FR) + "Option/Window/VolumeVoice/Slider");
  EXPECT_EQ(AudioManager::Instance()->GetVolumeVOICE(), 5);
  EXPECT_EQ(option->text_voice->GetText(), "50%");
  option->slider_voice->SetValue(7);
  option->slider_se->SetValue(0);
  option->slider_bgm->SetValue(10);
  AudioManager* am = AudioManager::Instance();
  EXPECT_EQ(am->GetVolumeVOICE(), 7);
  EXPECT_EQ(am->GetVolumeSE(), 0);
  EXPECT_EQ(am->GetVolumeBGM(), 10);
  EXPECT_EQ(option->text_voice->GetText(), "70%");
  EXPECT_EQ(option->text_se->GetText(), "0%");
  EXPECT_EQ(option->text_bgm->GetText(), "100%");
  auto* out = dynamic_cast<HeadlessBackend*>(am->GetBackend());
  ASSERT_NE(out, nullptr);
  EXPECT_FLOAT_EQ(out->channel(0).volume, 1.0f);    // music
  EXPECT_FLOAT_EQ(out->channel(1).volume, 0.0f);    // effects
  EXPECT_FLOAT_EQ(out->channel(151).volume, 0.7f);  // voices

  Restart();
  EXPECT_EQ(AudioManager::Instance()->GetVolumeVOICE(), 7);
  EXPECT_EQ(AudioManager::Instance()->GetVolumeSE(), 0);
  EXPECT_EQ(AudioManager::Instance()->GetVolumeBGM(), 10);
  option = OpenOption();
  ASSERT_NE(option, nullptr);
  EXPECT_FLOAT_EQ(option->slider_voice->value(), 7);
  EXPECT_EQ(option->text_voice->GetText(), "70%");
}

TEST_F(OptionsTest, EachEffectSwitchFlipsIsKeptAndHidesItsEffect) {
  Start();
  DataManager* dm = DataManager::Instance();
  struct Case {
    const char* row;
    std::function<int()> value;
  };
  const Case cases[] = {
      {"EffectAttack", [dm] { return dm->GetEffectAttack(); }},
      {"EffectCoin", [dm] { return dm->GetEffectCoin(); }},
      {"EffectHeal", [dm] { return dm->GetEffectHeal(); }},
      {"EffectDamage", [dm] { return dm->GetEffectDamage(); }},
      {"EffectBoss", [dm] { return dm->GetEffectBoss(); }},
  };
  ScriptOption* option = OpenOption();
  ASSERT_NE(option, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const std::string box = std::string(FR) + "Option/Window/" + c.row + "/Box";
    GameObject* check = UiDump::FindByPath(box + "/Check");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(c.value(), 1);
    EXPECT_TRUE(check->activeSelf());
    TapWidget(box);
    EXPECT_EQ(c.value(), 0);
    EXPECT_FALSE(check->activeSelf());
  }
  option->OnClose();
  Seconds(0.5f);
  // Switched off, a tap shows neither the hit burst nor the damage number.
  PlayManager* pm = PlayManager::Instance();
  const int bursts = ActiveNamed("hit_"), numbers = ActiveNamed("TextTap");
  pm->OnTap();
  Frame();
  EXPECT_EQ(ActiveNamed("hit_"), bursts);
  EXPECT_EQ(ActiveNamed("TextTap"), numbers);

  Restart();
  dm = DataManager::Instance();
  EXPECT_EQ(dm->GetEffectAttack() + dm->GetEffectCoin() + dm->GetEffectHeal() + dm->GetEffectDamage() + dm->GetEffectBoss(), 0);
  // And on again: the burst and the number come back.
  option = OpenOption();
  ASSERT_NE(option, nullptr);
  for (const char* row : {"EffectAttack", "EffectDamage"}) TapWidget(std::string(FR) + "Option/Window/" + row + "/Box");
  EXPECT_EQ(dm->GetEffectAttack(), 1);
  EXPECT_EQ(dm->GetEffectDamage(), 1);
  EXPECT_TRUE(UiDump::FindByPath(std::string(FR) + "Option/Window/EffectAttack/Box/Check")->activeSelf());
  option->OnClose();
  Seconds(0.5f);
  const int bursts_on = ActiveNamed("hit_"), numbers_on = ActiveNamed("TextTap");
  PlayManager::Instance()->OnTap();
  Frame();
  EXPECT_GT(ActiveNamed("hit_"), bursts_on);
  EXPECT_GT(ActiveNamed("TextTap"), numbers_on);
}

TEST_F(OptionsTest, NamesArePaddedToThreeAndOtherwiseKeptAsTyped) {
  Start();
  const std::string twelve = "はこにわタップの勇者さまだ";  // 13 characters: the field keeps 12
  const struct {
    std::string typed, stored;
  } cases[] = {
      {"", "   "},
      {"ab", " ab"},
      {"abcd", "abcd"},
      {"\"o'k\" <b>&;!", "\"o'k\" <b>&;!"},
      {"はこにわタップの勇者さま", "はこにわタップの勇者さま"},
  };
  ScriptOption* option = OpenOption();
  ASSERT_NE(option, nullptr);
  InputField* field = option->input_field_name.get();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    field->SetText(c.typed);
    field->ActivateInputField();
    field->Submit();
    EXPECT_EQ(DataManager::Instance()->GetName(), c.stored);
    EXPECT_EQ(field->text(), c.stored);
    Frame();
    EXPECT_EQ(option->text_name->GetText(), c.stored);  // shown as typed, markup and all
    EXPECT_FALSE(option->text_name->supportRichText);
  }
  // Typing goes in by characters, not bytes: twelve Japanese ones fit, the thirteenth does not.
  field->SetText("");
  field->ActivateInputField();
  field->InjectText(twelve);
  field->Submit();
  EXPECT_EQ(InputField::CountCharacters(DataManager::Instance()->GetName()), 12u);
  EXPECT_EQ(DataManager::Instance()->GetName(), "はこにわタップの勇者さま");
  Restart();
  EXPECT_EQ(DataManager::Instance()->GetName(), "はこにわタップの勇者さま");
}

TEST_F(OptionsTest, PlayTimeReadsInHoursMinutesSecondsAndKeepsTicking) {
  for (const auto& [seconds, text] : std::vector<std::pair<long long, std::string>>{
           {3725, "01：02：05"}, {360000, "100：00：00"}, {0, "00：00：00"}, {59, "00：00：59"}})
    EXPECT_EQ(ScriptOption::PlayTimeText(seconds), text) << seconds;
  Start();
  DataManager::Instance()->play_time = 3725;
  DataManager::Instance()->best_floor = 345;
  DataManager::Instance()->tensei = 2;
  ScriptOption* option = OpenOption();
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->text_play_time->GetText(), "01：02：05");
  Seconds(2.05f);
  EXPECT_EQ(option->text_play_time->GetText(), "01：02：07");
  EXPECT_EQ(option->text_best_floor->GetText(), "345F");
  EXPECT_EQ(option->text_tensei->GetText(), "2回");
  for (const auto& [label, unit] : std::vector<std::pair<Text*, std::string>>{
           {option->text_chara.get(), "体"}, {option->text_other.get(), "種"}, {option->text_play_date.get(), "日"},
           {option->text_total_enemy.get(), "匹"}, {option->text_total_dia.get(), "個"}}) {
    const std::string& t = label->GetText();
    ASSERT_GT(t.size(), unit.size());
    EXPECT_EQ(t.substr(t.size() - unit.size()), unit);
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(t[0]))) << t;
  }
}

TEST_F(OptionsTest, LinkButtonsAndTakeOverReachTheirFeatures) {
  Start();
  RecordingLinks links;
  RecordingTakeOver take_over;
  Services::Get().links = &links;
  Services::Get().take_over = &take_over;
  ScriptOption* option = OpenOption();
  ASSERT_NE(option, nullptr);
  for (const char* b : {"ButtonMailer", "ButtonBGM", "ButtonDeveloper", "ButtonFollow", "ButtonPrivacy", "ButtonReview"})
    TapWidget(std::string(FR) + "Option/Window/" + b);
  EXPECT_EQ(links.opened, (std::vector<std::string>{"mailer", "bgm", "developer", "follow", "privacy", "review"}));
  EXPECT_EQ(DataManager::Instance()->GetReview(), 1);
  TapWidget(std::string(FR) + "Option/Window/ButtonTakeOver");
  EXPECT_EQ(take_over.opened, 1);
  Seconds(0.5f);
  EXPECT_EQ(OnLayer<ScriptOption>(), 0);  // the options make way for the take-over menu
}

// The game's own link file gives no store page, follow page or music author: those buttons are not
// offered, the ones with an address are.
TEST_F(OptionsTest, ALinkWithoutAnAddressIsNotOffered) {
  Start();
  ASSERT_NE(OpenOption(), nullptr);
  const struct {
    const char* button;
    bool shown;
  } cases[] = {{"ButtonMailer", true}, {"ButtonDeveloper", true}, {"ButtonPrivacy", true},
               {"ButtonReview", false}, {"ButtonFollow", false}, {"ButtonBGM", false}};
  for (const auto& c : cases) {
    GameObject* button = UiDump::FindByPath(std::string(FR) + "Option/Window/" + c.button);
    ASSERT_NE(button, nullptr) << c.button;
    EXPECT_EQ(button->activeSelf(), c.shown) << c.button;
  }
}

TEST_F(OptionsTest, HelpAlwaysOpensAtTheTopOfItsPage) {
  Start();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    TapWidget(std::string(HEADER) + "Help");
    Seconds(0.5f);
    ScriptHelp* help = ScriptHelp::Current();
    ASSERT_NE(help, nullptr);
    ScrollRect* scroll = help->scroll_rest.get();
    EXPECT_TRUE(scroll->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    // The page is longer than its window, and the reader scrolls to its end before closing.
    RectTransform* content = scroll->content();
    ASSERT_NE(content, nullptr);
    EXPECT_GT(content->rect().h, scroll->gameObject()->rectTransform()->rect().h * 2);
    scroll->SetVerticalNormalizedPosition(0);
    Frame();
    EXPECT_LT(scroll->verticalNormalizedPosition(), 0.01f);
    TapWidget(std::string(FR) + "Help/Window/ButtonClose");
    Seconds(0.5f);
    EXPECT_EQ(OnLayer<ScriptHelp>(), 0);
  }
}

TEST_F(OptionsTest, EachReviewAnswerStoresWhatItShouldAcrossARestart) {
  const struct {
    const char* button;
    int review_now, stored, review_after_restart;
    bool store_page;
  } cases[] = {
      {"ButtonRate", 1, 1, 1, true},
      {"ButtonLater", 0, 0, 0, false},
      {"ButtonNever", 0, 1, 1, false},  // this run may still ask; the next start never does
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Restart();
    RecordingLinks links;
    Services::Get().links = &links;
    DataManager* dm = DataManager::Instance();
    dm->review = 0;
    DataBaseManager::Instance()->SetData("REVIEW", 0);
    // The gacha result and the card dialog open it through the review service, once at a time.
    Services::Get().review->Open();
    Services::Get().review->Open();
    Frame();
    EXPECT_TRUE(Services::Get().review->IsOpen());
    EXPECT_EQ(OnLayer<ScriptReview>(), 1);
    Seconds(1.6f);  // the bubbles have popped up
    TapWidget(std::string(FR) + "Review/Window/" + c.button);
    Seconds(0.4f);
    EXPECT_EQ(OnLayer<ScriptReview>(), 0);
    EXPECT_EQ(dm->GetReview(), c.review_now);
    EXPECT_EQ(DataBaseManager::Instance()->GetInt("REVIEW"), c.stored);
    EXPECT_EQ(links.opened.size(), c.store_page ? 1u : 0u);
    Services::Get().links = &NotYet::Links();
    Restart();
    EXPECT_EQ(DataManager::Instance()->GetReview(), c.review_after_restart);
  }
}

TEST_F(OptionsTest, FittingChoosesWidthOrHeightAndKeepsToTheSafeArea) {
  for (const auto& [w, h, match] : std::vector<std::tuple<float, float, float>>{
           {1080, 1920, 1}, {1080, 2400, 0}, {1920, 1080, 1}, {1080, 1921, 0}})
    EXPECT_EQ(CanvasScreenAutoFix::MatchFor(w, h), match) << w << "x" << h;
  const auto [min, max] = SafeArea::AnchorsFor({0, 0, 1080, 2400}, 1080, 2400);
  EXPECT_EQ(min, (Vector2{0, 0}));
  EXPECT_EQ(max, (Vector2{1, 1}));

  // The header, the footer and an open options window lie wholly on the screen (and in its safe area),
  // whatever the window's shape; the field's canvas covers the whole screen.
  const struct {
    int w, h;
    Rect safe;  // in logical screen pixels; w 0 = the whole screen
  } shapes[] = {{1080, 1920, {}}, {1080, 2400, {}}, {1920, 1080, {}}, {1080, 2400, {0, 90, 1080, 2190}}};
  for (const auto& s : shapes) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << (s.safe.w > 0 ? " with a cut-out" : ""));
    Screen::Reset();
    Restart(s.w, s.h);
    if (s.safe.w > 0) {
      Screen::SetSafeArea(s.safe);
      Frame();
      Frame();
    }
    const Rect safe = Screen::safeArea();
    const float sw = Screen::width(), sh = Screen::height();
    EXPECT_NEAR(sw / sh, static_cast<float>(s.w) / s.h, 0.01f);
    OpenOption();
    for (const char* path : {"PlayScreen/UICanvas/Header", "PlayScreen/UICanvas/Footer", "PlayScreen/FRCanvas/Option/Window"}) {
      const Rect r = UiDump::ScreenRectOf(UiDump::FindByPath(path));
      EXPECT_GE(r.x, safe.x - 1) << path;
      EXPECT_GE(r.y, safe.y - 1) << path;
      EXPECT_LE(r.x + r.w, safe.x + safe.w + 1) << path;
      EXPECT_LE(r.y + r.h, safe.y + safe.h + 1) << path;
      EXPECT_GT(r.w, 0) << path;
    }
    const Rect field = UiDump::ScreenRectOf(UiDump::FindByPath("PlayScreen/Canvas"));
    EXPECT_NEAR(field.w, sw, 1);
    EXPECT_NEAR(field.h, sh, 1);
  }
  Screen::Reset();
}

TEST_F(OptionsTest, TheRefusalScreenSpeaksJapanese) {
  for (const char* why : {"database is locked", "file is not a database", "attempt to write a readonly database",
                          "database or disk is full", "no save manager", ""}) {
    const std::string reason = TitleGUI::PlayerReason(why);
    EXPECT_FALSE(reason.empty()) << why;
    for (char ch : reason) EXPECT_FALSE(std::isalpha(static_cast<unsigned char>(ch))) << why << ": " << reason;
  }
  EXPECT_NE(TitleGUI::PlayerReason("database is locked"), TitleGUI::PlayerReason("file is not a database"));
}

// Render check: each dialog draws its window with text on it. HK_KEEP_FRAMES=1 keeps the pictures
// (options.png, help.png, review.png in the working folder) for a person to look at.
TEST_F(OptionsTest, TheDialogsDrawTheirWindowsAndTexts) {
  Start();
  const struct {
    const char* name;
    std::function<void()> open;
    const char* window;
  } dialogs[] = {
      {"options", [] { ScriptOption::Open(); }, "Option/Window"},
      {"display", [] { ScriptDisplayOption::Open(); }, "DisplayOption/Window"},
      {"help", [] { ScriptHelp::Open(); }, "Help/Window"},
      {"review", [] { ScriptReview::Open(); }, "Review/Window"},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.name);
    CloseDialogs();
    d.open();
    Seconds(1.8f);
    const std::string png = std::getenv("HK_KEEP_FRAMES") ? std::string(d.name) + ".png" : dir_ + "/" + d.name + ".png";
    ASSERT_TRUE(Engine::SaveScreenshot(png));
    SDL_Surface* s = Renderer::offscreenSurface();
    ASSERT_NE(s, nullptr);
    // The window's title plate shows its heading: many differing pixels across the middle of the plate.
    const Rect r = UiDump::ScreenRectOf(UiDump::FindByPath(std::string(FR) + d.window + "/Title/TextTitle"));
    const int y = static_cast<int>(s->h - (r.y + r.h / 2)), x0 = static_cast<int>(r.x + r.w / 2 - 150);
    const auto* px = static_cast<const Uint32*>(s->pixels);
    int changes = 0;
    for (int x = x0; x < x0 + 300; ++x) changes += px[y * (s->pitch / 4) + x] != px[y * (s->pitch / 4) + x + 1];
    EXPECT_GT(changes, 20);
  }
}

// A greyed-out button pressed tells what it waits for, in the grey notice over the dialogs.
TEST_F(OptionsTest, GreyedButtonsSayWhyWhenPressed) {
  Start();
  DataManager* dm = DataManager::Instance();
  auto notice = [](const std::string& part) {
    Transform* layer = PlayManager::Instance()->GetFRCanvas();
    for (Transform* c : layer->children())
      if (Text* t = c->gameObject()->GetComponent<Text>(); t && c->gameObject()->activeSelf() && t->GetText().find(part) != std::string::npos)
        return true;
    return false;
  };
  const struct {
    int tab;
    const char* button;
    std::function<void()> set;
    const char* says;
  } cases[] = {
      {FooterTabs::TAB_GACHA, "GachaPanel/Button", [dm] { dm->AddDia(7 - dm->GetDia()); }, "あと3個"},
      {FooterTabs::TAB_TENSEI, "TenseiPanel/Button", [dm] { dm->floor = 500; }, "501階からです（あと1階）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    c.set();
    Tabs()->OnTab(c.tab);
    Seconds(0.4f);
    EXPECT_FALSE(notice(c.says));
    TapWidget(std::string("PlayScreen/UICanvas/") + c.button);
    EXPECT_TRUE(notice(c.says));
    Tabs()->CloseTabAll();
    Seconds(1.2f);  // the notice has faded away
  }
  // Usable, the button does its work and says nothing.
  dm->floor = 501;
  Tabs()->OnTab(FooterTabs::TAB_TENSEI);
  Seconds(0.4f);
  TapWidget("PlayScreen/UICanvas/TenseiPanel/Button");
  EXPECT_FALSE(notice("501階"));
}

// Gold and dia never run under the next icon or the new buttons, however long they grow.
TEST_F(OptionsTest, TheHeaderFitsItsNumbers) {
  Start();
  HeaderCounters* pm = HeaderCounters::Current();
  ASSERT_NE(pm, nullptr);
  DataManager* dm = DataManager::Instance();
  auto right_of = [](const char* path) {
    const Rect r = UiDump::ScreenRectOf(UiDump::FindByPath(std::string("PlayScreen/UICanvas/Header/") + path));
    return r.x + r.w;
  };
  auto left_of = [](const char* path) {
    return UiDump::ScreenRectOf(UiDump::FindByPath(std::string("PlayScreen/UICanvas/Header/") + path)).x;
  };
  for (const std::string& digits :
       std::vector<std::string>{"1", "12345678901234567", "123456789012345678901234", std::string(300, '9')}) {
    SCOPED_TRACE(digits.size());
    dm->AddGold(*BigParse(digits) - dm->GetGold());
    dm->AddDia(2000000000 - dm->GetDia());
    pm->UpdateGold();
    pm->UpdateDia(0, 0);
    Frame();
    Text* gold = pm->text_gold.get();
    Text* dia = pm->text_dia.get();
    const float scale = UiDump::ScreenRectOf(gold->gameObject()).w / gold->rectTransform()->rect().w;
    // The drawn text ends inside its box, and its box ends before the dia icon.
    EXPECT_LE(gold->preferredWidth(), gold->rectTransform()->rect().w + 0.5f) << gold->GetText();
    EXPECT_LE(right_of("Gold"), left_of("DiaIcon"));
    EXPECT_LE(dia->preferredWidth(), dia->rectTransform()->rect().w + 0.5f) << dia->GetText();
    EXPECT_GE(gold->GetFontSize(), 20);
    EXPECT_GT(scale, 0);
  }
  EXPECT_LE(right_of("ComboAtk"), left_of("Buttons/Option"));
}

// Each notation chosen on the page rewrites the header at once and is what the next start shows; the
// Japanese units give back exactly the text of before.
TEST_F(OptionsTest, TheNotationChosenOnTheDisplayPageRewritesTheHeaderAndIsKept) {
  Start();
  DataManager* dm = DataManager::Instance();
  dm->AddGold(*BigParse("123456789012345678901234") - dm->GetGold());
  HeaderCounters::Current()->UpdateGold();
  Seconds(4);  // the automatic save writes the gold
  const std::string japanese = HeaderGold();
  EXPECT_EQ(japanese, "1234垓5678京9012兆3456億7890万");
  ScriptDisplayOption* page = OpenDisplay();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->text_sample[0]->GetText(), "12.34京");
  EXPECT_EQ(page->text_sample[3]->GetText(), "123aa");
  struct Case {
    const char* row;
    const char* gold;
  };
  const Case cases[] = {{"NotationScientific", "1.23456e23"},
                        {"NotationEngineering", "123.456e21"},
                        {"NotationJapanese", "1234垓5678京9012兆3456億7890万"},
                        {"NotationLetters", "123.456ac"}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].row);
    TapWidget(std::string(FR) + "DisplayOption/Window/" + cases[i].row);
    EXPECT_EQ(HeaderGold(), cases[i].gold);
    int marked = 0;
    for (const auto& mark : page->image_notation) marked += mark->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(marked, 1);
  }
  EXPECT_TRUE(page->image_notation[3]->gameObject()->activeSelf());

  Restart();
  EXPECT_EQ(HeaderGold(), "123.456ac");
  page = OpenDisplay();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->image_notation[3]->gameObject()->activeSelf());
  EXPECT_FALSE(page->image_notation[0]->gameObject()->activeSelf());
  TapWidget(std::string(FR) + "DisplayOption/Window/NotationJapanese");
  EXPECT_EQ(HeaderGold(), japanese);
}

TEST_F(OptionsTest, EachAccessSwitchFlipsAndIsKept) {
  Start();
  struct Case {
    const char* row;
    bool (*value)();
  };
  const Case cases[] = {{"SwitchReduceMotion", PlayerSettings::ReduceMotion},
                        {"SwitchLargerText", PlayerSettings::LargerText},
                        {"SwitchRarityMarks", PlayerSettings::RarityMarks},
                        {"SwitchBandPatterns", PlayerSettings::BandPatterns}};
  ScriptDisplayOption* page = OpenDisplay();
  ASSERT_NE(page, nullptr);
  auto mark = [](const Case& c) {
    return UiDump::FindByPath(std::string(FR) + "DisplayOption/Window/" + c.row + "/Box/Check")->activeSelf();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_FALSE(c.value());
    EXPECT_FALSE(mark(c));
    TapWidget(std::string(FR) + "DisplayOption/Window/" + c.row + "/Box");
    EXPECT_TRUE(c.value());
    EXPECT_TRUE(mark(c));
  }
  Restart();
  ASSERT_NE(OpenDisplay(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_TRUE(c.value());
    EXPECT_TRUE(mark(c));
    TapWidget(std::string(FR) + "DisplayOption/Window/" + c.row + "/Box");
    EXPECT_FALSE(c.value());
  }
}

// The chart shows what the automatic save kept: nothing yet, one point, many, and the same after a restart.
TEST_F(OptionsTest, TheProgressChartShowsTheKeptHistory) {
  Start();
  // The automatic save would add points of its own at the few seconds played so far.
  TimeManager::Instance()->SetEnabled(false);
  ProgressHistory::Clear();
  ScriptDisplayOption* page = OpenDisplay();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->text_chart_empty->gameObject()->activeInHierarchy());
  EXPECT_FALSE(page->chart->gameObject()->activeSelf());
  EXPECT_EQ(page->chart->seriesCount(), 0);
  CloseAll();

  // One point: each line is a single dot.
  ProgressHistory::Record(60, 3, BigInteger(500));
  page = OpenDisplay();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->text_chart_empty->gameObject()->activeInHierarchy());
  ASSERT_EQ(page->chart->seriesCount(), 2);
  EXPECT_EQ(page->chart->series(0).points.size(), 1u);
  EXPECT_EQ(page->text_floor_top->GetText(), "3F");
  EXPECT_EQ(page->text_gold_top->GetText(), "1000");
  EXPECT_EQ(page->text_gold_bottom->GetText(), "100");
  CloseAll();

  // Many: an hour of play.
  BigInteger gold(500);
  for (int minute = 2; minute <= 61; ++minute) {
    gold *= 7;
    ProgressHistory::Record(60LL * minute, 3 * minute, gold);
  }
  page = OpenDisplay();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->chart->seriesCount(), 2);
  EXPECT_EQ(page->chart->series(1).points.size(), 61u);
  EXPECT_EQ(page->text_floor_top->GetText(), "183F");
  EXPECT_EQ(page->text_time->GetText(), "プレイ時間 1分 〜 1時間01分");
  EXPECT_EQ(page->text_gold_top->GetText(), "100.00恒");  // 500 × 7^60 is 2.5e53: the top is 10^54
  TapWidget(std::string(FR) + "DisplayOption/Window/NotationScientific");
  EXPECT_EQ(page->text_gold_top->GetText(), "1.00e54");
  CloseAll();

  // Two hours played: the last save before quitting keeps one more point, and the next start shows them all.
  DataManager::Instance()->play_time = 7200;
  TimeManager::Instance()->Save();
  Restart();
  page = OpenDisplay();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->chart->series(1).points.size(), 62u);
  EXPECT_EQ(page->text_gold_top->GetText(), "1.00e54");
}

// Playing is what fills the chart: the automatic save keeps a point a minute.
TEST_F(OptionsTest, PlayAddsAPointToTheChartEveryMinute) {
  Start();
  const std::size_t before = ProgressHistory::Points().size();
  Seconds(125);
  EXPECT_GE(ProgressHistory::Points().size(), before + 2);
  EXPECT_LE(ProgressHistory::Points().size(), before + 4);
  EXPECT_EQ(ProgressHistory::Points().back().best_floor, DataManager::Instance()->GetBestFloor());
}
