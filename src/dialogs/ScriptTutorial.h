// The guide's overlay on the play screen: the prologue, then 39 lines typed into her message window, with
// the screen locked between them, the footer tabs opened one by one as she explains them, a bobbing hand
// pointing at the control to use, copies of that control above the blocker, and the name panel. The step
// reached is saved at three points (20, 32, 39) so a restart resumes from there.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "core/BigInteger.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

class Button;
class CanvasGroup;
class GameObject;
class Image;
class InputField;
class Text;
class Transform;

class ScriptTutorial : public Component, public IBackKey {
 public:
  static constexpr int TUTORIAL_FIRST = 0;
  static constexpr int TUTORIAL_TAP = 4;
  static constexpr int TUTORIAL_SKILL = 7;
  static constexpr int TUTORIAL_SKILL_LEVELUP = 11;
  static constexpr int TUTORIAL_SKILL_LEVELUP_MOVE = 12;
  static constexpr int TUTORIAL_GACHA = 13;
  static constexpr int TUTORIAL_GACHA_START_PREV = 16;
  static constexpr int TUTORIAL_GACHA_START = 17;
  static constexpr int TUTORIAL_GACHA_START_MOVE = 18;
  static constexpr int TUTORIAL_GACHA_START_OK = 19;
  static constexpr int TUTORIAL_CHARA_LEVELUP = 21;
  static constexpr int TUTORIAL_CHARA_LEVELUP_MOVE = 22;
  static constexpr int TUTORIAL_CHARA_STATUS = 24;
  static constexpr int TUTORIAL_CHARA_STATUS_MOVE = 25;
  static constexpr int TUTORIAL_NAME = 28;
  static constexpr int TUTORIAL_NAME_MOVE = 29;
  static constexpr int TUTORIAL_LAST = 31;
  static constexpr int TUTORIAL_BOSS = 32;
  static constexpr int TUTORIAL_LAST2 = 38;
  static constexpr int TUTORIAL_DONE = 39;  // saved once the last line is read
  // Saved when the first character has joined: a restart from here on skips the first fights.
  static constexpr int TUTORIAL_SAVE_CHARA = 20;
  static constexpr int GACHA_DIA = 10;  // what the guide makes sure the player holds for the first roll

  // The line of a step, or nullptr for a step that keeps the line before it (30 is made from the name).
  static const char* LineOf(int step);

  // The overlay while it runs (one at a time).
  static ScriptTutorial* Current();

  // Overlay widgets.
  Ref<Image> image_chara;          // the guide
  Ref<GameObject> image_window;    // the message window
  Ref<CanvasGroup> canvas_group;   // its fade
  Ref<Text> uiText;                // the line being typed
  Ref<Button> button_page;         // the page button
  Ref<GameObject> image_lock;      // the full-screen blocker
  Ref<Image> image_hand;           // the pointing hand
  Ref<Image> image_story;          // the prologue's picture
  Ref<Text> text_story;            // the prologue's scrolling text
  Ref<CanvasGroup> canvas_group_text;
  Ref<GameObject> image_name;      // the name panel
  Ref<InputField> text_name;       // its entry field
  Ref<Button> button_name;         // its OK button
  float intervalForCharacterDisplay = 0.15f;  // seconds per typed character

  // State.
  int tutorial_no = 0;
  bool tap_ok = false;   // the typing runs
  bool is_comp = false;  // the line is fully shown
  std::string currentText;
  float timeUntilDisplay = 0;
  double timeElapsed = 0;
  int lastUpdateCharacter = -1;
  TweenPtr tween_hand;
  Ref<GameObject> focus;  // the control copied above the blocker
  BigInteger enemy_hp;
  int floor1 = 0, floor2 = 0, skill_level = 0, chara_level = 0;

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnPage();
  void OnName();
  // The first boss floor after the main part: the boss lines.
  void Tutorial();

  // What the player can do at this moment, as the screen shows it (the autoplay bot reads these).
  bool PageReady() const;
  bool WindowShown() const;
  bool NameShown() const;
  // Escape or the back key while she holds the screen (the prologue, her lines): nothing, and nothing
  // behind her closes either; once she lets go, the key passes on.
  bool OnBackKey() override;
  Button* FocusButton() const;

 private:
  void SetNextLine();
  void Typing();
  void StepCheck();
  void LineShown();
  void Entry();
  void SetLock(bool lock, bool window);
  void HandMove(bool move);
  void PointAt(Transform* control, Vector2 offset, bool upside_down = true);
  Routine Prologue();
  // Copies `control` above the blocker after `delay` seconds (real time or game time) as `focus`; its
  // presses go to the original. The copy can be pressed `ready` seconds after it appears; with `point`
  // the hand points at it then.
  void Copy(Button* control, float delay, bool realtime, float ready, bool point);
  void DestroyFocus();
  void Next();  // one step on, locked with the window
  void ShowTab(int tab, bool show);
  void StretchToScreen();
  // Runs `fn` after `seconds` (real time when `realtime`), unless the overlay has gone by then.
  void After(float seconds, bool realtime, std::function<void()> fn);
  Routine AfterRoutine(float seconds, bool realtime, std::function<void()> fn);

  static int Floor();
  static int SkillLevel();
  static int FirstCharaLevel();
  Button* FirstCharaButton(bool status) const;

  void PlaceWindow();
  bool page_enabled_ = false;
  float window_rest_y_ = 0;  // where the window stands in the layout
  bool started_ = false;
};
