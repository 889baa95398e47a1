#include "app/Autoplay.h"

#include "online/AdmobManager.h"

#include "core/BigText.h"
#include "core/ButtonExtension.h"
#include "dialogs/FooterTabs.h"
#include "dialogs/ScriptLogin.h"
#include "dialogs/ScriptGacha.h"
#include "dialogs/ScriptStatus.h"
#include "dialogs/ScriptTensei.h"
#include "dialogs/ScriptTutorial.h"
#include "dialogs/TimeManager.h"
#include "engine/ui/Button.h"
#include "dialogs/ScriptOtherGet.h"
#include "title/ScriptReview.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "play/PlayManager.h"
#include "play/ScriptSkill.h"
#include "rules/CharactorManager.h"
#include "rules/SkillManager.h"
#include "save/DataManager.h"

Autoplay::Autoplay(std::uint64_t seed) : rng_(static_cast<std::uint32_t>(seed)) {}

void Autoplay::Step() {
  // The bot answers the advert consent dialog as a cautious player would: no personalised adverts.
  if (AdmobManager* ads = AdmobManager::Current(); ads && ads->ConsentDialog()) {
    ads->OnConsentAnswer(false);
    return;
  }
  ++frame_;
  if (!PlayManager::Current()) return;
  // A finger down on one frame and up on a later one: about eight taps a second, near the enemy.
  if (pressed_) {
    Input::InjectPointerUp(Input::mousePosition());
    pressed_ = false;
    return;
  }
  if (frame_ % 7 == 0) {
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    const Vector3 world{-1.5f + jitter(rng_), 0.3f + jitter(rng_), 0};
    const Vector3 screen = Camera::WorldToScreenPoint(world);
    Input::InjectPointerDown({screen.x, screen.y});
    pressed_ = true;
    ++taps_;
  }
  // A card won stands over the field until its OK is pressed: a second later, as a player would.
  if (frame_ % 60 == 30)
    if (ScriptOtherGet* card = ScriptOtherGet::Current(); card && !card->Closing()) card->OnClose();
  // The review prompt a new card may bring up: "later".
  if (frame_ % 60 == 45)
    if (ScriptReview* review = ScriptReview::Current()) review->OnButton(ScriptReview::ANSWER_LATER);
  // The guide's lessons come first: until she lets go of the screen the bot does what she asks.
  if (frame_ % 20 == 10) FollowGuide();
  if (ScriptTutorial* guide = ScriptTutorial::Current(); guide && guide->tutorial_no < ScriptTutorial::TUTORIAL_BOSS)
    return ProgressLine();
  // The login greeting stands over the field: OK a second later.
  if (frame_ % 60 == 20 && TimeManager::HasInstance())
    if (ScriptLogin* login = TimeManager::Instance()->script_login.get()) login->OnLoginOk();
  if (frame_ % 120 == 0) TryLevelUp();
  if (frame_ % 180 == 90) TryGacha();
  if (tensei_floor_ > 0 && frame_ % 30 == 15) TryTensei();
  if (frame_ % 180 == 150) TryRosterLevelUp();
  ProgressLine();
}

void Autoplay::ProgressLine() {
  if (Time::time >= next_report_) {
    next_report_ += 10;
    if (DataManager* dm = DataManager::Instance())
      Log::Info("autoplay: " + std::to_string(static_cast<int>(Time::time)) + " s, floor " +
                std::to_string(dm->GetFloor()) + ", gold " + BigText::Long(dm->GetGold()) + ", dia " +
                std::to_string(dm->GetDia()) + ", taps " + std::to_string(taps_) + ", tap skill levels bought " +
                std::to_string(levels_bought_));
  }
}

// The guide's lessons through the screen's own buttons: her page arrow once it lights up, the footer tab
// she points at, the copy of the control she lifts above the blocker, the gacha result's close, the name
// panel's OK with the name she offers.
void Autoplay::FollowGuide() {
  ScriptTutorial* guide = ScriptTutorial::Current();
  if (!guide) return;
  if (guide->PageReady()) {
    guide->button_page->Press();
    return;
  }
  if (guide->NameShown() && guide->tutorial_no == ScriptTutorial::TUTORIAL_NAME_MOVE) {
    guide->button_name->Press();
    return;
  }
  if (Button* focus = guide->FocusButton(); focus && focus->IsInteractable()) {
    focus->Press();
    return;
  }
  FooterTabs* tabs = FooterTabs::Current();
  if (!tabs) return;
  int tab = FooterTabs::TAB_NONE;
  switch (guide->tutorial_no) {
    case ScriptTutorial::TUTORIAL_SKILL_LEVELUP: tab = FooterTabs::TAB_SKILL; break;
    case ScriptTutorial::TUTORIAL_GACHA_START: tab = FooterTabs::TAB_GACHA; break;
    case ScriptTutorial::TUTORIAL_CHARA_LEVELUP: tab = FooterTabs::TAB_CHARA; break;
    case ScriptTutorial::TUTORIAL_GACHA_START_OK:
      if (ScriptGacha* result = tabs->GetGacha(); result && result->button_close) result->button_close->Press();
      return;
    default: return;
  }
  // Pressed once the line is read and the window lets go of the screen.
  if (!guide->image_lock->activeSelf() && tabs->GetOpenTab() != tab)
    tabs->footer_list[static_cast<std::size_t>(tab)]->Press();
}

// One level of the tap skill with its row's single button, as a player looking at the skill panel would
// buy it: the row drawn for the gold at hand, then the press (a dimmed button takes none). The row's own
// handler pays, uncovers the rows the new level unlocks, redraws them and saves.
void Autoplay::TryLevelUp() {
  SkillManager* sm = SkillManager::Current();
  auto* row = sm ? dynamic_cast<ScriptSkill*>(sm->GetRow(SkillManager::SKILL_TAP)) : nullptr;
  if (!row) return;
  const int before = sm->GetLevel(SkillManager::SKILL_TAP);
  row->UpdateData();
  row->level_buttons.Press(1);
  if (sm->GetLevel(SkillManager::SKILL_TAP) > before) ++levels_bought_;
}

// Rolls the gacha whenever the dia allow it, and puts the result away on the next try.
void Autoplay::TryGacha() {
  FooterTabs* tabs = FooterTabs::Current();
  DataManager* dm = DataManager::Current();
  if (!tabs || !dm) return;
  if (tabs->GetGacha()) {
    tabs->GachaClose();
    return;
  }
  if (dm->GetDia() >= FooterTabs::USE_GACHA_DIA) {
    tabs->UpdateGacha();  // the panel as it looks when opened: the button lit for the dia at hand
    const int before = dm->GetDia();
    tabs->OnGachaStart();
    if (dm->GetDia() < before) ++rolls_;
  }
}

// The roster's all-level-up button, pressed a second after the gacha's (the game takes one button press in
// half a second).
void Autoplay::TryRosterLevelUp() {
  FooterTabs* tabs = FooterTabs::Current();
  CharactorManager* cm = CharactorManager::Current();
  Button* button = tabs ? tabs->button_chara_all_level_up.get() : nullptr;
  if (!cm || !ButtonExtension::Pressable(button)) return;
  const int before = cm->GetAllLevel();
  button->onClick.Invoke();
  if (cm->GetAllLevel() > before) ++level_ups_;
}

// Answers the login dialog, then opens the tensei dialog, confirms it and takes the card.
void Autoplay::TryTensei() {
  if (TimeManager::HasInstance())
    if (ScriptLogin* login = TimeManager::Instance()->script_login.get()) {
      login->OnLoginOk();
      return;
    }
  FooterTabs* tabs = FooterTabs::Current();
  DataManager* dm = DataManager::Current();
  if (!tabs || !dm) return;
  ScriptTensei* dialog = tabs->GetTensei();
  if (!dialog) {
    if (dm->GetFloor() >= tensei_floor_) tabs->OnTenseiReady();
    return;
  }
  const bool ok_shown = dialog->button_ok && dialog->button_ok->gameObject()->activeSelf();
  if (ok_shown) {
    // The flash rises once OK is taken; until then it is pressed again.
    if (!(dialog->image_flash && dialog->image_flash->gameObject()->activeSelf())) dialog->OnOk();
  } else if (dialog->button_ok2 && dialog->button_ok2->gameObject()->activeSelf() && !dialog->is_ok &&
             !(dialog->image_door_left && dialog->image_door_left->gameObject()->activeSelf())) {
    // The card is taken once the doors have opened on it, as a player sees it.
    dialog->OnOk2();
    Log::Info("autoplay: tensei " + std::to_string(dm->GetTensei()) + " taken");
  }
}

void Autoplay::Report() const {
  if (DataManager* dm = DataManager::Current())
    Log::Info("autoplay finished: floor " + std::to_string(dm->GetFloor()) + ", best floor " +
              std::to_string(dm->GetBestFloor()) + ", gold " + BigText::Long(dm->GetGold()) + ", taps " +
              std::to_string(taps_) + ", tap skill levels bought " + std::to_string(levels_bought_) + ", gacha rolls " +
              std::to_string(rolls_) + ", roster level-ups " + std::to_string(level_ups_));
}
