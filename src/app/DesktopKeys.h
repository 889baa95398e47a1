// The keyboard on a desktop. Space or Enter taps the enemy, at most ten times a second while held, through
// the same tap a finger gives (combo and criticals included) and only where a finger could reach it; 1-7
// fire the skill buttons, Q W E R T open the footer's five tabs, Escape (or the phone's back key) closes the
// topmost dialog, else the card zoom, else the open panel, and F11 switches full screen. While a text field
// has the keyboard only Escape and F11 count. The arrows bring up a keyboard finger (app/KeyCursor); while it
// shows, Enter is that finger and only Space taps the enemy. Lives on the play screen.
#pragma once

#include <SDL.h>

#include "app/KeyCursor.h"
#include "engine/core/Component.h"

class DesktopKeys : public Component {
 public:
  static constexpr float TAP_INTERVAL = 0.1f;  // seconds between two taps of a held key
  static constexpr SDL_Keycode SKILL_KEYS[] = {SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_5, SDLK_6, SDLK_7};
  static constexpr SDL_Keycode TAB_KEYS[] = {SDLK_q, SDLK_w, SDLK_e, SDLK_r, SDLK_t};

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  const KeyCursor& cursor() const { return cursor_; }

  // Each of these is what its key does; true when something happened.
  static bool TapEnemy();
  static bool FireSkill(int skill_type);
  static bool OpenTab(int tab);
  static bool Back();

 private:
  void TapKeys();
  float tap_wait_ = 0;  // until the next tap of a held key
  KeyCursor cursor_;
};
