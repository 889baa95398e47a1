// The pointer and keyboard as the game reads them, frame by frame, like a phone's touch API: fingers
// with phases, the primary finger also seen as mouse button 0, and typed text for the focused InputField.
// Screen points are logical pixels (1080 x 1920 by default), origin bottom-left, y up (see Camera).
//
// Real SDL events and injected ones (tests, the autoplay bot) take the same path: both end in the
// pointer state machine below, so a test tap is exactly a player's tap.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Touch.h"

class Input {
 public:
  // Starts a frame: ended fingers leave, held ones become Stationary, the frame's flags clear and
  // events held back from the previous frame (a press and release within one frame) are applied.
  static void BeginFrame();
  // Feeds one SDL event (mouse, finger, wheel, text, keys, focus).
  static void HandleEvent(const SDL_Event& event);
  // Forgets every finger, key and held-back event (tests, scene resets).
  static void Reset();

  // Mouse button 0 follows the primary pointer (the mouse, or the first finger down); 1 and 2 are the
  // right and middle mouse buttons.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  static Vector2 mouseScrollDelta();  // wheel this frame, y > 0 = away from the user
  static bool mousePresent();         // a real mouse has reported a position (hover is meaningful)

  static int touchCount();
  static Touch GetTouch(int index);  // index 0 .. touchCount()-1, in the order the fingers went down

  static bool GetKeyDown(SDL_Keycode key);  // pressed this frame (the phone's back key is SDLK_AC_BACK)
  static bool GetKey(SDL_Keycode key);      // held down now (pressed this frame included)

  // Injection for headless runs: the pointer is finger 0 (the mouse).
  static void InjectPointerDown(Vector2 screen);
  static void InjectPointerMove(Vector2 screen);
  static void InjectPointerUp(Vector2 screen);
  // Down this frame, up at the start of the next.
  static void InjectTap(Vector2 screen);
  // Typed text and editing keys, through the same path as SDL_TEXTINPUT and SDL_KEYDOWN.
  static void InjectText(const std::string& utf8);
  // A key pressed and let go (InjectKey), or its two halves for a held key.
  static void InjectKey(SDL_Keycode key);
  static void InjectKeyDown(SDL_Keycode key);
  static void InjectKeyUp(SDL_Keycode key);

  // Every pointer known this frame, including those that ended in it (the EventSystem reads these).
  struct PointerState {
    Touch touch;
    bool pressed = false;
    bool moved = false;  // position changed this frame
    bool primary = false;
    long long source = 0;  // SDL finger id, or MOUSE_SOURCE
  };
  static const std::vector<PointerState>& pointers();
  // The mouse position when no button is held, for hover (enter/exit) events.
  static bool hoverPosition(Vector2& out);

  static constexpr long long MOUSE_SOURCE = -1;

 private:
  static void PointerDown(long long source, Vector2 screen);
  static void PointerMove(long long source, Vector2 screen);
  static void PointerUp(long long source, Vector2 screen, bool canceled);
};
