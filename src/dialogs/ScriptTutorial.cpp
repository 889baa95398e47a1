/*
 * Leads a new player through the first session, one numbered step at a time. tutorial_no picks the
 * line in LINES, and SetNextLine brings a step up: Entry does its side effects, then the typing
 * restarts and the window moves. A step ends by a press on the page button (OnPage), by the name
 * being confirmed (OnName), or by StepCheck noticing each frame that the player did what was
 * asked. SetLock switches between a blocked screen and free play, and Copy puts the one control to
 * press on top of the blocker. tutorial_no must hold the new step before SetNextLine is called,
 * since Entry, the line and the window's place are read from it.
 */
#include "dialogs/ScriptTutorial.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/ImageExtension.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/Services.h"
#include "core/TransformExtension.h"
#include "dialogs/FooterTabs.h"
#include "dialogs/ScriptChara.h"
#include "dialogs/ScriptGacha.h"
#include "dialogs/ScriptStatus.h"
#include "dialogs/TimeManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Templates.h"
#include "core/UGuiLongPress.h"
#include "play/Drops.h"
#include "play/PlayManager.h"
#include "play/ScriptSkill.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "rules/SkillManager.h"
#include "save/DataManager.h"

namespace {
Ref<ScriptTutorial> g_current;

// The values index MOOD_SPRITES, so both must keep the same order.
enum Mood { NORMAL, SMILE, SURPRISED };
struct Line {
  const char* text;  // nullptr: the line before stays
  Mood mood;
};
// Every step's line; "\n" breaks the line in the window.
const Line LINES[ScriptTutorial::TUTORIAL_DONE] = {
    {"あーもう、説明が長すぎる！\n細かい事はどうでもいいわ！", SURPRISED},
    {"とにかくソラノハラに\nモンスターが攻め込んできたの！", SURPRISED},
    {"そうね、あなたなら信用できそうだわ。\n一緒に戦ってちょうだい！", SMILE},
    {"大丈夫、安心して。\n私が一から戦い方を教えるわ！", NORMAL},
    {"まず画面をタップして\nモンスターを攻撃してみて！", NORMAL},
    {"良いわね！\nモンスターにダメージを与えると\nコインを落とすのよ。", SMILE},
    {"コインは一定時間経つか、\n指でなぞることで回収できるの。", NORMAL},
    {"その調子で\nこのモンスターを倒してみて！", NORMAL},
    {"やるじゃない…！\nさすが私が見込んだだけあるわ！", SMILE},
    {"でも次のモンスターは手強そうね。\nこうなったらレベルアップよ！！", SURPRISED},
    {"コインを使ってレベルアップ、\nつまり攻撃力を上げることができるの。", NORMAL},
    {"画面左下の「スペル」のボタンを\nタップしてレベルを上げてみて！", NORMAL},
    {nullptr, NORMAL},
    {"これでタップの攻撃力が上がったわ。\nこの勢いでモンスターを倒すわよ！", SMILE},
    {"…もう次から次へと！\nさすがに１人じゃキツいわね。\n一緒に戦ってくれる仲間が欲しいわ。", SURPRISED},
    {"仲間を召喚するにはダイヤが必要なの。\n今回は私がプレゼントするわね！", SMILE},
    {"ダイヤは一定時間経つか、\n２回なぞることで回収できるわ。", NORMAL},
    {"ダイヤを回収したら画面下の\n「ガチャ」ボタンをタップして\nガチャを回してみて！", NORMAL},
    {nullptr, NORMAL},
    {nullptr, NORMAL},
    {"新キャラGETおめでとう！\n仲間たちはタップしなくても\n勝手に攻撃してくれるわ。", SMILE},
    {"次は仲間のレベルアップね。\n画面下の「仲間」ボタンをタップして\nレベルを上げてみて！", NORMAL},
    {nullptr, NORMAL},
    {"仲間の攻撃力が上がったわ！\nこうやってレベルアップを繰り返して\nどんどん強くしていくのよ。", SMILE},
    {"次にキャラアイコンをタップして\nステータス画面を表示してみて！", NORMAL},
    {"この画面で各キャラ最大５つまで\n装備品を身につけることができるわ。", NORMAL},
    {"どんな装備になるかはランダムよ。\nダイヤが貯まったら試してみて！", SMILE},
    {"さてと…そんなところかしらね。\n詳しい説明は画面上の「？」ボタンから\nいつでも確認できるわ。", NORMAL},
    {"…あっ、そうだ。\n最後にあなたの名前を聞かせて！", SURPRISED},
    {"名前はオプション画面で\nいつでも変更できるからね。", NORMAL},
    {nullptr, SMILE},  // the name the player gave, then "って言うのね。…"
    {"さぁ、ソラノハラを取り戻すため\nモンスター達を蹴散らすわよっ！！", SMILE},
    {nullptr, NORMAL},
    {"こ、これはソラノハラの住人！？\nどうやら暴走しているみたいだわ。", SURPRISED},
    {"…仕方ないけど、正気に戻すために\n今は戦うしかなさそうね。", NORMAL},
    {"ただ１つだけ気をつけて！\n彼女たちは弾幕を自在に操ってくるわ。", SURPRISED},
    {"弾幕を食らった仲間は\n一時的に行動不能になってしまうの。", NORMAL},
    {"行動不能になった仲間は一定時間経つか、\n指でなぞってあげることで復活するわ。", NORMAL},
    {"さぁ、これからが本番よ！\nあなたの力を見せてちょうだい！！", SMILE},
};
// SetNextLine puts the saved player name in front of this, which is why that step has no text in
// the table.
constexpr const char* NAME_LINE = "って言うのね。\nこれからよろしくね！";
constexpr const char* MOOD_SPRITES[] = {"Image/Tutorial/guide_normal", "Image/Tutorial/guide_smile",
                                        "Image/Tutorial/guide_surprised"};
constexpr float HAND_BOB = 20;
constexpr float OFF_SCREEN = 2000;  // how far the window flies up when the guide leaves
constexpr float NAME_SLIDE = 1400;
constexpr float WINDOW_OVER_PANEL_Y = 130;  // clear of the tallest footer panel

// Code points of a UTF-8 text, and its first `n` of them.
int CountCharacters(const std::string& s) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so \"あ\", three bytes long,
  // counts as one.
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
std::string LeadingCharacters(const std::string& s, int n) {
  // Stops at the first byte of the character after the n-th, so no character is cut in half. For
  // \"あい\" and n = 1 the loop breaks at byte 3 and returns \"あ\"; with n at or above the length
  // the whole text comes back.
  std::size_t i = 0;
  for (int seen = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == n) break;
  }
  return s.substr(0, i);
}

FooterTabs* Tabs() { return FooterTabs::Current(); }

// A refused write is logged; the guide goes on, and a restart resumes from the step saved before.
void SaveStep(int step) {
  DataManager* dm = DataManager::Current();
  if (!dm) return;
  try {
    dm->SetTutorial(step);
  } catch (const std::exception& e) {
    Log::Error("the tutorial step " + std::to_string(step) + " could not be saved: " + e.what());
  }
}
// Null for a tab number outside the footer list or a missing button; ShowTab and PointAt accept
// that and do nothing.
Transform* Tab(int tab) {
  FooterTabs* tabs = Tabs();
  if (!tabs || tab < 0 || tab >= static_cast<int>(tabs->footer_list.size())) return nullptr;
  Button* b = tabs->footer_list[static_cast<std::size_t>(tab)].get();
  return b ? b->transform() : nullptr;
}
// Counts a panel as open when its alpha is exactly 1, so a panel part way through a fade doesn't
// move the guide on.
bool Opened(const Ref<CanvasGroup>& group) { return group && group->alpha == 1.0f; }
}  // namespace

// Null means either a step outside the table or a step without a text of its own; SetNextLine
// treats both by keeping the line before.
const char* ScriptTutorial::LineOf(int step) {
  return step >= 0 && step < TUTORIAL_DONE ? LINES[step].text : nullptr;
}

ScriptTutorial* ScriptTutorial::Current() { return g_current.get(); }

void ScriptTutorial::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptTutorial> links("ScriptTutorial", {
      {"image_chara", &ScriptTutorial::image_chara},
      {"image_window", &ScriptTutorial::image_window},
      {"canvas_group", &ScriptTutorial::canvas_group},
      {"uiText", &ScriptTutorial::uiText},
      {"button_page", &ScriptTutorial::button_page},
      {"image_lock", &ScriptTutorial::image_lock},
      {"image_hand", &ScriptTutorial::image_hand},
      {"image_story", &ScriptTutorial::image_story},
      {"text_story", &ScriptTutorial::text_story},
      {"canvas_group_text", &ScriptTutorial::canvas_group_text},
      {"image_name", &ScriptTutorial::image_name},
      {"text_name", &ScriptTutorial::text_name},
      {"button_name", &ScriptTutorial::button_name},
      LinkTable<ScriptTutorial>::Value("intervalForCharacterDisplay"),
  });
  links.Bind(*this, p);
  // The interval is a plain number, not a link to a widget, so it is read here; a missing or
  // non-numeric value leaves the default in place.
  if (p.contains("intervalForCharacterDisplay") && p["intervalForCharacterDisplay"].is_number())
    intervalForCharacterDisplay = p["intervalForCharacterDisplay"].get<float>();
}

void ScriptTutorial::Awake() {
  g_current = Ref<ScriptTutorial>(this);
  // The overlay lies on the dialog layer under every dialog, so the gacha result, the status screen and
  // the login greeting open over the blocker and can be answered.
  if (PlayManager* pm = PlayManager::Current())
    if (Transform* layer = pm->GetFRCanvas()) {
      transform()->SetParent(layer, false);
      transform()->SetAsFirstSibling();
    }
  // Has to be read before any step moves the window: PlaceWindow and Entry bring it back to this
  // height.
  window_rest_y_ = image_window->transform()->localPosition().y;
  Ref<ScriptTutorial> self(this);
  if (button_page) button_page->onClick.AddListener([self] {
      if (self) self->OnPage();
    });
  if (button_name) button_name->onClick.AddListener([self] {
      if (self) self->OnName();
    });
}

void ScriptTutorial::OnDestroy() {
  if (tween_hand) tween_hand->Kill();
  if (GameObject* f = focus.get()) Destroy(f);
  // HandMove hangs the hand on the dialog layer, outside this object, so it wouldn't go away
  // together with the guide.
  if (image_hand) Destroy(image_hand->gameObject());
}

void ScriptTutorial::Start() {
  Log::Info("tutorial_start");
  DataManager* dm = DataManager::Current();
  // Without save data the guide counts as finished and removes itself.
  tutorial_no = dm ? dm->GetTutorial() : TUTORIAL_DONE;
  if (tutorial_no >= TUTORIAL_DONE) {
    Services::Get().adverts->ShowBanner();
    Destroy(gameObject());
    return;
  }
  // Only 0, 20 and 32 are saved on the way; any other value resumes from the save point below it.
  const int resume = tutorial_no >= TUTORIAL_BOSS        ? TUTORIAL_BOSS
                     : tutorial_no >= TUTORIAL_SAVE_CHARA ? TUTORIAL_SAVE_CHARA
                                                          : TUTORIAL_FIRST;
  if (resume != tutorial_no) {
    Log::Warning("the saved tutorial step " + std::to_string(tutorial_no) +
                 " is not one the game saves; resuming from " + std::to_string(resume));
    tutorial_no = resume;
  }
  // Update does nothing before this point, so a finished guide, which returned above, runs no step
  // checks.
  started_ = true;
  TransformExtension::DoRotateLoop(image_chara->transform(), 2, 2);
  tap_ok = true;
  // Moves the hand onto the dialog layer and starts its bobbing; it stays hidden until a step
  // points at something.
  HandMove(true);
  image_hand->gameObject()->SetActive(false);
  image_name->SetActive(false);

  // The tabs she has not explained yet stay hidden.
  ShowTab(FooterTabs::TAB_CHARA, tutorial_no > TUTORIAL_SAVE_CHARA);
  ShowTab(FooterTabs::TAB_GACHA, tutorial_no > TUTORIAL_GACHA_START_PREV);
  ShowTab(FooterTabs::TAB_SKILL, tutorial_no >= TUTORIAL_SKILL_LEVELUP);
  ShowTab(FooterTabs::TAB_TENSEI, tutorial_no >= TUTORIAL_BOSS);
  ShowTab(FooterTabs::TAB_OTHER, tutorial_no >= TUTORIAL_BOSS);
  StretchToScreen();

  if (tutorial_no == TUTORIAL_BOSS) {
    // The player fights on freely here with the window hidden, until StepCheck sees the boss
    // floor.
    SetLock(false, false);
  } else if (tutorial_no == TUTORIAL_FIRST) {
    Services::Get().adverts->HideBanner();
    image_window->SetActive(false);
    image_story->gameObject()->SetActive(true);
    StartCoroutine(Prologue());
    // Prologue brings up the first line and the banner itself once the story is over, so the rest
    // of Start must not run.
    return;
  } else {
    // The window's pulsing normally starts in Entry at step 0, which a resumed guide doesn't pass
    // through.
    TransformExtension::DoScaleUpDown(image_window->transform(), 1.1f);
  }
  SetNextLine();
  Services::Get().adverts->ShowBanner();
}

Routine ScriptTutorial::Prologue() {
  // The guide's music takes over once the play screen has started its own.
  co_await NextFrame();
  if (AudioManager* audio = AudioManager::Current()) {
    audio->StopBGM();
    audio->PlayBGM("bgm_tutorial");
  }
  // The story waits for the player's advert answer on a first start, so it is not told under the dialog.
  while (Services::Get().ad_consent && Services::Get().ad_consent->Pending()) co_await NextFrame();
  co_await Wait(1);
  DOFade(canvas_group_text.get(), 1, 0.5f);
  DOLocalMoveY(text_story->transform(), 1000, 6.5f)->SetRelative()->SetEase(Ease::Linear);
  // The same 6.5 s as the text's climb, so the story closes when the scrolling ends.
  co_await Wait(6.5f);
  ImageExtension::Spread(image_story.get(), 1.2f, 0.3f);
  image_story->gameObject()->SetActive(false);
  image_window->SetActive(true);
  SetNextLine();
  Services::Get().adverts->ShowBanner();
}

// The blocker stretches to the screen's shape; the prologue's picture grows by the same factor on both
// sides, so it covers the screen like a stage without being squashed.
void ScriptTutorial::StretchToScreen() {
  const float w = Screen::width(), h = Screen::height();
  // A zero width or height would end up as a divisor below.
  if (w <= 0 || h <= 0) return;
  // 0.5625 is 9:16, the shape the layout is measured against, and k is never below 1. A 1080 x
  // 2400 screen has 0.45, so it is tall and the blocker's height grows by 2.2222 / 1.7778 = 1.25.
  // A 1536 x 2048 screen has 0.75, so the width grows by 0.75 / 0.5625 = 1.33.
  const bool tall = w / h < 0.5625f;
  const float k = tall ? (h / w) / 1.7777778f : (w / h) / 0.5625f;
  if (RectTransform* lock = image_lock->transform()->AsRect()) {
    Vector2 size = lock->sizeDelta();
    (tall ? size.y : size.x) *= k;
    lock->SetSizeDelta(size);
  }
  if (RectTransform* story = image_story->transform()->AsRect()) story->SetSizeDelta(story->sizeDelta() * k);
}

void ScriptTutorial::ShowTab(int tab, bool show) {
  if (Transform* t = Tab(tab)) t->gameObject()->SetActive(show);
}

void ScriptTutorial::Update() {
  if (!started_) return;
  StepCheck();
  // With tap_ok off the typing rests, so taps meant for the field don't hurry a line along.
  if (tap_ok) Typing();
}

// Shows as many characters as the time since timeElapsed allows: a 20-character line timed at 2 s
// stands at 10 after one second. Completion is tested before the tap, so a tap shows the whole
// line in this frame and LineShown follows in a later one.
void ScriptTutorial::Typing() {
  const double now = Time::time;
  if (!is_comp && now - timeElapsed > timeUntilDisplay) {
    is_comp = true;
    LineShown();
  }
  // A tap while the line is typing shows the whole of it.
  if (!is_comp && Input::GetMouseButtonDown(0)) timeUntilDisplay = 0;
  const int length = CountCharacters(currentText);
  // A duration of 0, after a tap or for an empty line, counts as complete instead of being divided
  // by.
  const double part = timeUntilDisplay > 0 ? std::clamp((now - timeElapsed) / timeUntilDisplay, 0.0, 1.0) : 1.0;
  const int shown = static_cast<int>(part * length);
  // The text widget is touched only when the number of characters changes; the -1 set for a new
  // line forces the first update.
  if (shown != lastUpdateCharacter) {
    uiText->SetText(LeadingCharacters(currentText, shown));
    lastUpdateCharacter = shown;
  }
}

// Decides how the player may leave a line that has been fully typed. By default the page button
// becomes pressable after 0.1 s; steps that wait for an action hide it, and StepCheck moves them
// on.
void ScriptTutorial::LineShown() {
  if (page_enabled_) return;
  const int step = tutorial_no;
  switch (step) {
    case TUTORIAL_SKILL_LEVELUP:
    case TUTORIAL_GACHA_START:
    case TUTORIAL_CHARA_LEVELUP:
      // The player opens the tab with the window still up.
      SetLock(false, true);
      After(0.1f, false, [this] { button_page->gameObject()->SetActive(false); });
      break;
    case TUTORIAL_CHARA_STATUS:
      After(0.1f, false, [this] { button_page->gameObject()->SetActive(false); });
      // The blocker is still up at this step, so the character's picture is copied onto it to be
      // pressable.
      Copy(FirstCharaButton(true), 0, false, 0, false);
      break;
    case TUTORIAL_NAME_MOVE:
      // The page button stays dead here; OnName ends this step.
      break;
    default:
      After(0.1f, false, [this, step] {
        // The step may have changed during the 0.1 s, and the new line must not become pressable
        // before it is typed.
        if (tutorial_no != step) return;
        button_page->gameObject()->SetActive(true);
        button_page->SetInteractable(true);
        page_enabled_ = true;
      });
  }
}

// Brings up the step that tutorial_no now holds. Entry comes first and may hide the window or
// point the hand; then the typing state starts afresh.
void ScriptTutorial::SetNextLine() {
  Entry();
  const int step = tutorial_no;
  if (step == TUTORIAL_LAST - 1) {
    const DataManager* dm = DataManager::Current();
    currentText = (dm ? dm->GetName() : std::string()) + NAME_LINE;
  } else if (const char* line = LineOf(step)) {
    currentText = line;
  }
  if (step >= 0 && step < TUTORIAL_DONE)
    image_chara->SetSprite(CommonManager::GetSprite(MOOD_SPRITES[LINES[step].mood]));
  is_comp = false;
  timeUntilDisplay = intervalForCharacterDisplay * static_cast<float>(CountCharacters(currentText));
  timeElapsed = Time::time;
  lastUpdateCharacter = -1;
  // The button is present but dead while the line types; LineShown sets both the button and
  // page_enabled_, and OnPage asks for both.
  button_page->gameObject()->SetActive(true);
  button_page->SetInteractable(false);
  page_enabled_ = false;
  PlaceWindow();
}

// The lines said while a footer panel is open stand over the panel; the others at the foot of the field.
void ScriptTutorial::PlaceWindow() {
  const int s = tutorial_no;
  const bool over_panel = (s >= TUTORIAL_SKILL_LEVELUP && s <= TUTORIAL_GACHA) || s == TUTORIAL_GACHA_START ||
                          (s >= TUTORIAL_CHARA_LEVELUP && s < TUTORIAL_NAME);
  const float y = over_panel ? WINDOW_OVER_PANEL_Y : window_rest_y_;
  Transform* w = image_window->transform();
  // A window already within one unit of its place is left alone, so lines that share a place start
  // no needless move.
  if (s > TUTORIAL_LAST || std::abs(w->localPosition().y - y) < 1) return;  // after 31 it flies off and back itself
  DOLocalMoveY(w, y, 0.2f);
}

// What each step does as its line comes up.
void ScriptTutorial::Entry() {
  FooterTabs* tabs = Tabs();
  switch (tutorial_no) {
    case 0:
      if (AudioManager* audio = AudioManager::Current()) audio->PlayBGM("bgm_play");
      TransformExtension::DoScaleUpDown(image_window->transform(), 1.1f);
      PoolExtensions::GetInstance(PoolItem::_2D_PickItem_01, Vector3{0, 0, 0}, 3);
      break;
    case TUTORIAL_TAP:
      // The value at the start of the step. StepCheck compares against it, as it does with the
      // floors and levels recorded in the cases below.
      if (EnemyManager* em = EnemyManager::Current()) enemy_hp = em->GetHp();
      break;
    case TUTORIAL_SKILL:
      floor1 = Floor();
      break;
    case TUTORIAL_SKILL_LEVELUP:
      ShowTab(FooterTabs::TAB_SKILL, true);
      PointAt(Tab(FooterTabs::TAB_SKILL), {0, 0.8f});
      break;
    case TUTORIAL_SKILL_LEVELUP_MOVE: {
      // Blocks the whole screen and hides the window; the copy made below becomes the one control
      // to press.
      SetLock(true, false);
      SkillManager* sm = SkillManager::Current();
      // A missing manager, or a row of another type, gives null, which Copy logs.
      auto* row = sm ? dynamic_cast<ScriptSkill*>(sm->GetRow(SkillManager::SKILL_TAP)) : nullptr;
      Copy(row ? row->level_buttons.button_levelup.get() : nullptr, 0.3f, true, 0.1f, true);
      // Rests the hand until the copy exists; Copy then points it at the button and starts the
      // bobbing again.
      HandMove(false);
      skill_level = SkillLevel();
      break;
    }
    case TUTORIAL_GACHA:
      DestroyFocus();
      image_hand->gameObject()->SetActive(false);
      if (SkillManager* sm = SkillManager::Current()) sm->UpdateScriptSkill();
      floor2 = Floor();
      break;
    case TUTORIAL_GACHA_START_PREV:
      // Drops just what is missing for the gacha: a player who already holds GACHA_DIA or more
      // gets nothing here.
      if (DataManager* dm = DataManager::Current(); dm && dm->GetDia() < GACHA_DIA)
        if (Drops* drops = Drops::Current()) drops->DiaDrop(GACHA_DIA - dm->GetDia());
      break;
    case TUTORIAL_GACHA_START:
      ShowTab(FooterTabs::TAB_GACHA, true);
      PointAt(Tab(FooterTabs::TAB_GACHA), {0, 0.8f});
      break;
    case TUTORIAL_GACHA_START_MOVE:
      SetLock(true, false);
      Copy(tabs ? tabs->button_gacha.get() : nullptr, 0.3f, true, 0.1f, false);
      // The hand stays upright here and sits closer to its target, 0.3 above the tab instead of
      // 0.8.
      PointAt(Tab(FooterTabs::TAB_GACHA), {0, 0.3f}, false);
      break;
    case TUTORIAL_GACHA_START_OK:
      DestroyFocus();
      HandMove(false);
      image_hand->gameObject()->SetActive(false);
      // The hand is placed at 0.5 s and shown at 0.6 s, so it isn't seen at its old spot. Both
      // callbacks check the step, since the player may close the result sooner.
      After(0.5f, false, [this] {
        if (tutorial_no != TUTORIAL_GACHA_START_OK) return;
        if (Transform* tab = Tab(FooterTabs::TAB_GACHA)) {
          Vector3 p = tab->position();
          // under the result's close button, which is not in the middle of our dialog
          FooterTabs* t = Tabs();
          if (ScriptGacha* result = t ? t->GetGacha() : nullptr; result && result->button_close)
            p.x = result->button_close->transform()->position().x;
          image_hand->transform()->SetPosition({p.x, p.y + 2.6f, p.z});
        }
      });
      After(0.6f, false, [this] {
        if (tutorial_no != TUTORIAL_GACHA_START_OK) return;
        image_hand->gameObject()->SetActive(true);
        HandMove(true);
      });
      if (tabs) tabs->CloseTabAll();
      // Saved while the result is still open, one step early: after a restart the guide goes on
      // from the new character and doesn't ask for the gacha again.
      SaveStep(TUTORIAL_SAVE_CHARA);
      break;
    case TUTORIAL_SAVE_CHARA:
      image_hand->gameObject()->SetActive(false);
      break;
    case TUTORIAL_CHARA_LEVELUP:
      if (tabs) tabs->CloseTabAll();
      ShowTab(FooterTabs::TAB_CHARA, true);
      PointAt(Tab(FooterTabs::TAB_CHARA), {0, 0.8f});
      break;
    case TUTORIAL_CHARA_LEVELUP_MOVE:
      SetLock(true, false);
      Copy(FirstCharaButton(false), 0.3f, false, 0.1f, true);
      HandMove(false);
      chara_level = FirstCharaLevel();
      break;
    case TUTORIAL_CHARA_LEVELUP_MOVE + 1:
      DestroyFocus();
      image_hand->gameObject()->SetActive(false);
      break;
    case TUTORIAL_CHARA_STATUS:
      if (Button* icon = FirstCharaButton(true)) PointAt(icon->transform(), {0, 0.8f});
      break;
    case TUTORIAL_CHARA_STATUS_MOVE:
      DestroyFocus();
      transform()->SetAsLastSibling();  // over the status screen
      HandMove(false);
      image_hand->gameObject()->SetActive(false);
      break;
    case TUTORIAL_NAME - 1:
      DestroyFocus();
      if (tabs) {
        tabs->StatusClose();
        tabs->CloseTabAll();
      }
      break;
    case TUTORIAL_LAST - 1: {
      // The name panel is switched off after it has slid out, not before, or the slide wouldn't be
      // seen.
      Ref<GameObject> panel = image_name;
      DOLocalMoveX(image_name->transform(), -NAME_SLIDE, 0.2f)->OnComplete([panel] {
        if (panel) panel->SetActive(false);
      });
      DOLocalMoveY(image_window->transform(), window_rest_y_, 0.2f);
      break;
    }
    case TUTORIAL_LAST:
      ShowTab(FooterTabs::TAB_TENSEI, true);
      ShowTab(FooterTabs::TAB_OTHER, true);
      break;
    case TUTORIAL_BOSS + 1:
      SetLock(true, true);
      // The window flew 2000 units up when the guide stepped back at TUTORIAL_LAST, so it is set
      // straight back to its resting height before it fades in.
      TransformExtension::SetLocalPosY(image_window->transform(), window_rest_y_);
      TransformExtension::DoScaleUpDown(image_window->transform(), 1.1f);
      break;
    default:
      break;
  }
}

// Polled from Update for the steps that wait on the player. The recorded values come from Entry,
// so a step must have been brought up by SetNextLine for the comparison to mean anything.
void ScriptTutorial::StepCheck() {
  const int step = tutorial_no;
  FooterTabs* tabs = Tabs();
  bool met = false;
  switch (step) {
    case TUTORIAL_TAP:
      // Met once more than 2 points are gone or at most 1 is left. From 10, a drop to 8 isn't
      // enough and a drop to 7 is; the second test lets a very weak monster count too.
      if (EnemyManager* em = EnemyManager::Current())
        met = em->GetHp() + BigInteger(2) < enemy_hp || em->GetHp() <= BigInteger(1);
      break;
    case TUTORIAL_SKILL: met = Floor() > floor1; break;
    case TUTORIAL_SKILL_LEVELUP: met = tabs && Opened(tabs->canvas_group_skill); break;
    case TUTORIAL_SKILL_LEVELUP_MOVE: met = SkillLevel() > skill_level; break;
    case TUTORIAL_GACHA: met = Floor() > floor2; break;
    case TUTORIAL_GACHA_START: met = tabs && Opened(tabs->canvas_group_gacha); break;
    // The result screen appearing ends this step, and its disappearing ends the next.
    case TUTORIAL_GACHA_START_MOVE: met = tabs && tabs->GetGacha() != nullptr; break;
    case TUTORIAL_GACHA_START_OK: met = tabs && tabs->GetGacha() == nullptr; break;
    case TUTORIAL_CHARA_LEVELUP: met = tabs && Opened(tabs->canvas_group_chara); break;
    case TUTORIAL_CHARA_LEVELUP_MOVE: met = FirstCharaLevel() > chara_level; break;
    case TUTORIAL_CHARA_STATUS: met = ScriptStatus::GetOpen() != nullptr; break;
    case TUTORIAL_BOSS:
      // Every tenth floor qualifies: on floor 9 the guide keeps waiting, on floor 10 it returns.
      if (Floor() % 10 == 0) Tutorial();
      return;
    // The other steps move on by a press, not by what happens in the game.
    default: return;
  }
  if (!met) return;
  // Next would bring the window back with SetLock(true, true); here the gacha result is up, so the
  // step advances with the window kept hidden.
  if (step == TUTORIAL_GACHA_START_MOVE) {
    SetLock(true, false);
    ++tutorial_no;
    SetNextLine();
    return;
  }
  Next();
}

void ScriptTutorial::Tutorial() { Next(); }

// The lock comes before the new step's Entry, because Entry may hide the window again with its own
// SetLock. In the other order the window would cover steps that want it gone.
void ScriptTutorial::Next() {
  SetLock(true, true);
  ++tutorial_no;
  SetNextLine();
}

void ScriptTutorial::OnPage() {
  if (!page_enabled_ || !button_page->IsInteractable()) return;
  // One press per line, however quickly the finger comes back.
  page_enabled_ = false;
  button_page->SetInteractable(false);
  AudioManager::Se("se_ok");
  switch (tutorial_no) {
    // These steps end through StepCheck or OnName, so a page press must not skip them.
    case TUTORIAL_SKILL_LEVELUP_MOVE:
    case TUTORIAL_GACHA_START_MOVE:
    case TUTORIAL_GACHA_START_OK:
    case TUTORIAL_CHARA_LEVELUP_MOVE:
    case TUTORIAL_CHARA_STATUS:
    case TUTORIAL_NAME_MOVE:
      break;
    case TUTORIAL_GACHA:
      // The panel is closed as well, because the player goes back to fighting for this step.
      if (FooterTabs* tabs = Tabs()) tabs->CloseTabAll();
      SetLock(false, false);
      break;
    // The line has asked for an action in the game, so the press lifts the blocker and hides the
    // window instead of moving to the next step.
    case TUTORIAL_TAP:
    case TUTORIAL_SKILL:
    case TUTORIAL_SKILL_LEVELUP:
    case TUTORIAL_GACHA_START:
    case TUTORIAL_CHARA_LEVELUP:
      SetLock(false, false);
      break;
    case TUTORIAL_NAME: {
      // Fills in a ready-made name, so the player can confirm without typing.
      text_name->SetText("住人No." + std::to_string(CommonManager::GetRandomRange(111111, 999999, 0)));
      image_name->SetActive(true);
      TransformExtension::DOLocalMoveFromToX(image_name->transform(), NAME_SLIDE, 0, 0.2f, 0);
      tutorial_no = TUTORIAL_NAME_MOVE;
      SetNextLine();
      break;
    }
    case TUTORIAL_LAST: {
      // Goes to the waiting step without SetNextLine, as there is nothing to say until the boss
      // floor; clearing currentText keeps the old line from being typed again.
      tutorial_no = TUTORIAL_BOSS;
      SaveStep(TUTORIAL_BOSS);
      currentText.clear();
      uiText->SetText("");
      Ref<ScriptTutorial> self(this);
      DOLocalMoveY(image_window->transform(), OFF_SCREEN, 0.2f)->SetRelative()->OnComplete([self] {
        // The lock comes off after the flight: SetLock(false, false) hides the window at once and
        // would cut the movement short.
        if (self) self->SetLock(false, false);
      });
      After(0.5f, false, [] {
        if (TimeManager* tm = TimeManager::Current()) tm->Login(true);
      });
      break;
    }
    case TUTORIAL_LAST2: {
      tutorial_no = TUTORIAL_DONE;
      SaveStep(TUTORIAL_DONE);
      currentText.clear();
      uiText->SetText("");
      if (tween_hand) tween_hand->Kill();
      // The hand lives on the dialog layer and is removed at once, while the guide itself stays
      // until its window has flown off.
      Destroy(image_hand->gameObject());
      Ref<GameObject> me(gameObject());
      DOLocalMoveY(image_window->transform(), OFF_SCREEN, 0.2f)->SetRelative()->OnComplete([me] {
        if (me) Destroy(me.get());
      });
      Log::Info("tutorial_end");
      break;
    }
    default:
      ++tutorial_no;
      SetNextLine();
  }
}

void ScriptTutorial::OnName() {
  // Next changes the step, so a second press on the button is ignored.
  if (tutorial_no != TUTORIAL_NAME_MOVE) return;
  AudioManager::Se("se_ok");
  std::string name = text_name->text();
  const int length = CountCharacters(name);
  // Pads short names on the left to three characters, counted as characters and not bytes: \"あ\"
  // gets two spaces in front, an empty field becomes three spaces.
  if (length < 3) name = std::string(static_cast<std::size_t>(3 - length), ' ') + name;
  // Must come before Next, because the line that follows reads the name back from the save data.
  if (DataManager* dm = DataManager::Current()) dm->SetName(name);
  text_name->DeactivateInputField();
  Next();
}

// lock puts up the blocker, window shows the guide's window, and the two combine freely: both for
// a spoken line, the blocker alone for a copied control, the window alone while a tab is to be
// opened, neither for free play.
void ScriptTutorial::SetLock(bool lock, bool window) {
  if (lock) {
    image_lock->SetActive(true);
    if (window) {
      image_window->SetActive(true);
      Ref<ScriptTutorial> self(this);
      // The fade waits 0.5 s and lasts 0.2 s, and typing is allowed after that, so a line coming
      // out of free play starts about 0.7 s later.
      DOFade(canvas_group.get(), 1, 0.2f)->SetDelay(0.5f)->OnComplete([self] {
        if (self) self->tap_ok = true;
      });
      uiText->SetText("");
      lastUpdateCharacter = -1;
    } else {
      image_window->SetActive(false);
    }
    return;
  }
  tap_ok = false;
  image_lock->SetActive(false);
  if (window) {
    image_window->SetActive(true);
  } else {
    image_window->SetActive(false);
    // Leaves the group transparent, so the next SetLock(true, true) has something to fade in from.
    canvas_group->alpha = 0;
  }
}

void ScriptTutorial::HandMove(bool move) {
  Transform* hand = image_hand->transform();
  if (!move) {
    if (tween_hand) tween_hand->Kill();
    tween_hand = nullptr;
    return;
  }
  if (PlayManager* pm = PlayManager::Current())
    if (Transform* layer = pm->GetFRCanvas()) {
      // Keeps the world position, so changing the parent doesn't make the hand jump.
      if (hand->parent() != layer) hand->SetParent(layer, true);
      hand->SetAsLastSibling();
    }
  // The bobbing is relative, so a second tween beside the first would add its movement and make
  // the hand drift.
  if (tween_hand) tween_hand->Kill();
  tween_hand = DOLocalMoveY(hand, HAND_BOB, 0.5f)->SetRelative()->SetLoops(-1, LoopType::Yoyo);
}

// Puts the hand at a world-space offset from the control. The bobbing has to stop before the move
// and start after it, because the tween swings from the height at which it begins. With no control
// the hand stays as it was.
void ScriptTutorial::PointAt(Transform* control, Vector2 offset, bool upside_down) {
  if (!control) return;
  Transform* hand = image_hand->transform();
  hand->gameObject()->SetActive(true);
  hand->SetLocalEulerAngles({0, 0, upside_down ? 180.0f : 0.0f});
  HandMove(false);
  const Vector3 p = control->position();
  hand->SetPosition({p.x + offset.x, p.y + offset.y, p.z});
  HandMove(true);
}

// After `delay`, lays a copy of the control over the blocker, pressable `ready` seconds later.
// With `realtime` both waits go by the real clock. The original is looked up again through a Ref,
// and nothing is made if it is gone or the step has changed.
void ScriptTutorial::Copy(Button* control, float delay, bool realtime, float ready, bool point) {
  if (!control) {
    Log::Warning("tutorial: the control for step " + std::to_string(tutorial_no) + " is not on the screen");
    return;
  }
  Ref<Button> original(control);
  const int step = tutorial_no;
  After(delay, realtime, [this, original, step, ready, realtime, point] {
    if (!original || tutorial_no != step) return;
    // Removes the copy before, so one focus at most is on the blocker.
    DestroyFocus();
    GameObject* copy = Instantiate(original->gameObject(), image_lock->transform(), false);
    if (!copy) return;
    // The copy has another parent, so its place must be taken over in world space.
    copy->transform()->SetPosition(original->transform()->position());
    focus = Ref<GameObject>(copy);
    if (point) PointAt(copy->transform(), {0, 0.8f});
    // The copy's presses are the original's: one press, one action, whatever the original is wired to.
    if (auto* hold = copy->GetComponent<UGuiLongPress>()) hold->SetEnabled(false);
    Button* button = copy->GetComponent<Button>();
    if (!button) return;
    button->SetInteractable(false);
    button->onClick.AddListener([original] {
      Button* o = original.get();
      if (!o) return;
      // A control with a long-press part is fired through that part, the others through onClick;
      // invoking both could run the action twice.
      if (auto* hold = o->GetComponent<UGuiLongPress>()) hold->onLongPress.Invoke();
      else o->onClick.Invoke();
    });
    Ref<Button> b(button);
    After(ready, realtime, [b] {
      if (!b) return;
      b->SetInteractable(true);
      // The copy may have been taken while the original was dimmed.
      if (auto* group = b->GetComponent<CanvasGroup>()) group->alpha = 1;
    });
  });
}

void ScriptTutorial::DestroyFocus() {
  if (GameObject* f = focus.get()) Destroy(f);
  focus = nullptr;
}

// Nothing is handed back to cancel the wait, so a callback tied to one step has to compare
// tutorial_no itself, as Copy's does.
void ScriptTutorial::After(float seconds, bool realtime, std::function<void()> fn) {
  StartCoroutine(AfterRoutine(seconds, realtime, std::move(fn)));
}

Routine ScriptTutorial::AfterRoutine(float seconds, bool realtime, std::function<void()> fn) {
  if (realtime) co_await WaitRealtime(seconds);
  else co_await Wait(seconds);
  fn();
}

int ScriptTutorial::Floor() {
  const DataManager* dm = DataManager::Current();
  return dm ? dm->GetFloor() : 0;
}

int ScriptTutorial::SkillLevel() {
  const SkillManager* sm = SkillManager::Current();
  return sm ? sm->GetLevel(SkillManager::SKILL_TAP) : 0;
}

int ScriptTutorial::FirstCharaLevel() {
  const CharactorManager* cm = CharactorManager::Current();
  // Gives 0 when there is no character to look at. Entry and StepCheck both read through here, so
  // a missing list alone doesn't look like a level gained.
  if (!cm || cm->GetPlayerList().empty()) return 0;
  return cm->GetPlayerList().front()->GetLevel();
}

// The first character row's single level button, or its picture (which opens the status screen).
Button* ScriptTutorial::FirstCharaButton(bool status) const {
  FooterTabs* tabs = Tabs();
  if (!tabs || tabs->GetCharaRows().empty()) return nullptr;
  ScriptChara* row = tabs->GetCharaRows().front().get();
  if (!row) return nullptr;
  if (!status) return row->level_buttons.button_levelup.get();
  return row->image_chara ? row->image_chara->gameObject()->GetComponent<Button>() : nullptr;
}

// The same two conditions OnPage asks for, plus the button being visible on the screen.
bool ScriptTutorial::PageReady() const {
  return page_enabled_ && button_page && button_page->gameObject()->activeInHierarchy() &&
         button_page->IsInteractable();
}
bool ScriptTutorial::WindowShown() const { return image_window && image_window->activeInHierarchy(); }
bool ScriptTutorial::NameShown() const { return image_name && image_name->activeInHierarchy(); }
Button* ScriptTutorial::FocusButton() const {
  GameObject* f = focus.get();
  return f ? f->GetComponent<Button>() : nullptr;
}

// True while the blocker or the prologue's picture is up, and false in the steps where SetLock has
// freed the screen for the player.
bool ScriptTutorial::OnBackKey() {
  return (image_lock && image_lock->activeSelf()) || (image_story && image_story->gameObject()->activeSelf());
}
