#include "app/DesktopKeys.h"

#include <algorithm>
#include <vector>

#include "core/BackKey.h"
#include "core/Services.h"
#include "dialogs/FooterTabs.h"
#include "engine/core/GameObject.h"
#include "engine/app/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiDump.h"
#include "play/EnemyField.h"
#include "play/PlayManager.h"
#include "play/ScriptSkillButton.h"
#include "play/ScriptTapArea.h"

namespace {
bool AnyKey(std::initializer_list<SDL_Keycode> keys, bool (*state)(SDL_Keycode)) {
  return std::any_of(keys.begin(), keys.end(), state);
}

// What a finger pressing the middle of `target` would reach: the handler of `H` above the topmost widget there.
template <class H>
GameObject* FingerReaches(GameObject* target) {
  if (!target || !target->activeInHierarchy()) return nullptr;
  return EventSystem::GetEventHandler<H>(EventSystem::RaycastScreenPoint(UiDump::ScreenPointOf(target)));
}

// A button pressed as a finger would press it: only when nothing lies over it.
bool PressLikeFinger(Button* button) {
  if (!button || FingerReaches<IPointerClickHandler>(button->gameObject()) != button->gameObject()) return false;
  if (!button->IsInteractable()) return false;
  button->Press();
  return true;
}
}  // namespace

namespace {
DesktopKeys* g_feeding = nullptr;  // whose keyboard finger the engine feeds (a new play screen takes over)
}  // namespace

void DesktopKeys::OnEnable() {
  g_feeding = this;
  Engine::SetPointerFeeder([this] {
    if (!InputField::focused()) cursor_.Feed(Services::Get().layers->FrontLayer());
  });
}

void DesktopKeys::OnDisable() {
  if (g_feeding != this) return;
  g_feeding = nullptr;
  Engine::SetPointerFeeder(nullptr);
}

void DesktopKeys::Update() {
  if (Input::GetKeyDown(SDLK_F11)) Renderer::SetFullScreen(!Renderer::fullScreen());
  if (Input::GetKeyDown(SDLK_ESCAPE) || Input::GetKeyDown(SDLK_AC_BACK)) Back();
  // Letters and digits belong to a text field that has the keyboard.
  if (InputField::focused()) {
    tap_wait_ = 0;
    return;
  }
  TapKeys();
  for (int i = 0; i < static_cast<int>(std::size(SKILL_KEYS)); ++i)
    if (Input::GetKeyDown(SKILL_KEYS[i])) FireSkill(i + 1);
  for (int i = 0; i < static_cast<int>(std::size(TAB_KEYS)); ++i)
    if (Input::GetKeyDown(TAB_KEYS[i])) OpenTab(i);
}

void DesktopKeys::TapKeys() {
  const std::initializer_list<SDL_Keycode> space = {SDLK_SPACE}, enter = {SDLK_RETURN, SDLK_KP_ENTER};
  // A press and release inside one frame still counts once. Enter is the keyboard finger while it shows.
  const auto held = [](std::initializer_list<SDL_Keycode> keys) {
    return AnyKey(keys, &Input::GetKey) || AnyKey(keys, &Input::GetKeyDown);
  };
  const bool down = held(space) || (!cursor_.shown() && held(enter));
  tap_wait_ -= Time::unscaledDeltaTime;
  if (!down) {
    tap_wait_ = std::max(tap_wait_, 0.0f);
    return;
  }
  // A hair of slack for the frame times' rounding (six frames of 1/60 s make a tenth); nothing carries
  // over, so two taps are never closer than a tenth of a second, whatever the frame rate or a stall.
  if (tap_wait_ > 1e-4f) return;
  TapEnemy();
  tap_wait_ = TAP_INTERVAL;
}

bool DesktopKeys::TapEnemy() {
  EnemyField* field = EnemyField::Current();
  PlayManager* pm = PlayManager::Current();
  if (!field || !pm || !field->image_enemy) return false;
  GameObject* reached = FingerReaches<IPointerDownHandler>(field->image_enemy->gameObject());
  if (!reached || !reached->GetComponent<ScriptTapArea>()) return false;
  pm->OnTap();
  return true;
}

bool DesktopKeys::FireSkill(int skill_type) {
  PlayManager* pm = PlayManager::Current();
  if (!pm) return false;
  std::vector<ScriptSkillButton*> buttons;
  pm->gameObject()->GetComponentsInChildren(buttons);
  for (ScriptSkillButton* b : buttons)
    if (b->skill_type == skill_type) return PressLikeFinger(b->button_skill.get());
  return false;
}

bool DesktopKeys::OpenTab(int tab) {
  FooterTabs* tabs = FooterTabs::Current();
  if (!tabs || tab < 0 || tab >= static_cast<int>(tabs->footer_list.size())) return false;
  return PressLikeFinger(tabs->footer_list[static_cast<std::size_t>(tab)].get());
}

bool DesktopKeys::Back() {
  // Screens of their own over everything (the advert's video and consent) first.
  IBackKey* over = nullptr;
  World::ForEachObject([&](GameObject* obj) {
    if (over || obj->transform()->parent() || !obj->activeInHierarchy()) return;
    over = obj->GetComponent<IBackKey>();
  });
  if (over && over->OnBackKey()) return true;
  // Then the topmost dialog: the front layer's last children are drawn over the others.
  if (Transform* layer = Services::Get().layers->FrontLayer()) {
    for (int i = layer->childCount() - 1; i >= 0; --i) {
      GameObject* obj = layer->GetChild(i)->gameObject();
      if (!obj->activeInHierarchy()) continue;
      if (IBackKey* dialog = obj->GetComponent<IBackKey>(); dialog && dialog->OnBackKey()) return true;
    }
  }
  FooterTabs* tabs = FooterTabs::Current();
  if (!tabs) return false;
  if (tabs->OtherScaleShown()) {
    tabs->OnOtherScaleClose();
    return true;
  }
  if (tabs->GetOpenTab() == FooterTabs::TAB_NONE) return false;
  tabs->OnTab(tabs->GetOpenTab());  // as pressing the open tab again
  return true;
}
