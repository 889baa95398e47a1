#include "engine/ui/Input.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/ui/InputField.h"

namespace {
enum class Kind { Down, Move, Up, Cancel };
struct Held {
  Kind kind;
  long long source;
  Vector2 pos;
};

struct State {
  std::vector<Input::PointerState> pointers;
  std::vector<Held> held;  // events that must wait for the next frame
  bool mouse_down[3] = {}, mouse_held[3] = {}, mouse_up[3] = {};
  Vector2 mouse_position;
  bool mouse_present = false;
  bool hover_valid = false;
  Vector2 hover;
  Vector2 scroll;
  std::vector<SDL_Keycode> keys_down;
  std::vector<SDL_Keycode> keys_held;
  bool replaying = false;
};
State& S() {
  static State s;
  return s;
}

Input::PointerState* Find(long long source) {
  for (auto& p : S().pointers)
    if (p.source == source) return &p;
  return nullptr;
}

int FreeFingerId() {
  for (int id = 0;; ++id) {
    bool used = false;
    for (auto& p : S().pointers) used = used || p.touch.fingerId == id;
    if (!used) return id;
  }
}

// SDL's window coordinates (already logical when the renderer has a logical size) to our screen points.
Vector2 FromWindow(float x, float y) { return {x, Camera::pixelHeight - y}; }

// Finger events are normalised; with a logical size SDL normalises them to the logical screen.
Vector2 FromFinger(float nx, float ny) { return {nx * Camera::pixelWidth, (1.0f - ny) * Camera::pixelHeight}; }

int MouseIndex(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

void CancelAll() {
  S().keys_held.clear();  // keys let go elsewhere never send their release here
  std::vector<long long> sources;
  for (auto& p : S().pointers)
    if (p.pressed) sources.push_back(p.source);
  for (long long s : sources) {
    Input::PointerState* p = Find(s);
    p->pressed = false;
    p->touch.phase = TouchPhase::Canceled;
    if (p->primary) {
      S().mouse_held[0] = false;
      S().mouse_up[0] = true;
    }
  }
}
}  // namespace

void Input::BeginFrame() {
  auto& s = S();
  std::erase_if(s.pointers, [](const PointerState& p) { return !p.pressed; });
  for (auto& p : s.pointers) {
    p.touch.phase = TouchPhase::Stationary;
    p.touch.deltaPosition = {0, 0};
    p.moved = false;
  }
  for (int i = 0; i < 3; ++i) s.mouse_down[i] = s.mouse_up[i] = false;
  s.scroll = {0, 0};
  s.keys_down.clear();
  // Replay what was held back; whatever clashes again waits one more frame, in order.
  auto held = std::move(s.held);
  s.held.clear();
  s.replaying = true;
  for (const Held& h : held) {
    if (!s.held.empty()) {
      s.held.push_back(h);
      continue;
    }
    switch (h.kind) {
      case Kind::Down: PointerDown(h.source, h.pos); break;
      case Kind::Move: PointerMove(h.source, h.pos); break;
      case Kind::Up: PointerUp(h.source, h.pos, false); break;
      case Kind::Cancel: PointerUp(h.source, h.pos, true); break;
    }
  }
  s.replaying = false;
}

void Input::Reset() {
  auto& s = S();
  s = State{};
}

void Input::PointerDown(long long source, Vector2 screen) {
  auto& s = S();
  if (!s.held.empty() && !s.replaying) {  // keep the order behind events already waiting
    s.held.push_back({Kind::Down, source, screen});
    return;
  }
  if (PointerState* p = Find(source)) {
    if (p->pressed) return;  // a second down without an up: ignore
    // It lifted this frame: the new press starts next frame, so both are seen.
    s.held.push_back({Kind::Down, source, screen});
    return;
  }
  PointerState p;
  p.source = source;
  p.pressed = true;
  p.touch.fingerId = FreeFingerId();
  p.touch.position = screen;
  p.touch.phase = TouchPhase::Began;
  bool has_primary = false;
  for (auto& q : s.pointers) has_primary = has_primary || (q.primary && q.pressed);
  if (!has_primary && !s.mouse_held[0] && !s.mouse_up[0]) {
    p.primary = true;
    s.mouse_down[0] = true;
    s.mouse_held[0] = true;
    s.mouse_position = screen;
  } else if (!has_primary) {
    // The primary lifted this frame: this press becomes primary next frame.
    s.held.push_back({Kind::Down, source, screen});
    return;
  }
  s.pointers.push_back(p);
}

void Input::PointerMove(long long source, Vector2 screen) {
  auto& s = S();
  if (!s.held.empty() && !s.replaying) {
    s.held.push_back({Kind::Move, source, screen});
    return;
  }
  PointerState* p = Find(source);
  if (!p || !p->pressed) {
    if (source == MOUSE_SOURCE) {
      s.hover = screen;
      s.hover_valid = true;
      if (!s.mouse_held[0]) s.mouse_position = screen;
    }
    return;
  }
  if (p->touch.position == screen) return;
  p->touch.deltaPosition += screen - p->touch.position;
  p->touch.position = screen;
  p->moved = true;
  if (p->touch.phase != TouchPhase::Began) p->touch.phase = TouchPhase::Moved;
  if (p->primary) s.mouse_position = screen;
  if (source == MOUSE_SOURCE) s.hover = screen;
}

void Input::PointerUp(long long source, Vector2 screen, bool canceled) {
  auto& s = S();
  if (!s.held.empty() && !s.replaying) {
    s.held.push_back({canceled ? Kind::Cancel : Kind::Up, source, screen});
    return;
  }
  PointerState* p = Find(source);
  if (!p || !p->pressed) return;
  if (p->touch.phase == TouchPhase::Began) {
    // Pressed and released within one frame: let the press be seen for a frame first.
    s.held.push_back({canceled ? Kind::Cancel : Kind::Up, source, screen});
    return;
  }
  if (p->touch.position != screen) {
    p->touch.deltaPosition += screen - p->touch.position;
    p->touch.position = screen;
    p->moved = true;
  }
  p->pressed = false;
  p->touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
  if (p->primary) {
    s.mouse_held[0] = false;
    s.mouse_up[0] = true;
    s.mouse_position = screen;
  }
  if (source == MOUSE_SOURCE) s.hover = screen;
}

void Input::HandleEvent(const SDL_Event& e) {
  auto& s = S();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a finger: the finger counts
      const Vector2 pos = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      s.mouse_present = true;
      const int b = MouseIndex(e.button.button);
      if (b == 0) {
        if (e.type == SDL_MOUSEBUTTONDOWN) PointerDown(MOUSE_SOURCE, pos);
        else PointerUp(MOUSE_SOURCE, pos, false);
      } else if (b > 0) {
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          s.mouse_down[b] = s.mouse_held[b] = true;
        } else {
          s.mouse_held[b] = false;
          s.mouse_up[b] = true;
        }
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      s.mouse_present = true;
      PointerMove(MOUSE_SOURCE, FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      s.scroll += Vector2(e.wheel.preciseX * sign, e.wheel.preciseY * sign);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's copy of the mouse: the mouse counts
      const Vector2 pos = FromFinger(e.tfinger.x, e.tfinger.y);
      const long long id = static_cast<long long>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) PointerDown(id, pos);
      else if (e.type == SDL_FINGERMOTION) PointerMove(id, pos);
      else PointerUp(id, pos, false);
      return;
    }
    case SDL_TEXTINPUT:
      if (InputField* f = InputField::focused()) f->OnTextInput(e.text.text);
      return;
    case SDL_TEXTEDITING:
      if (InputField* f = InputField::focused()) f->OnComposition(e.edit.text);
      return;
    case SDL_TEXTEDITING_EXT:  // a composition too long for the plain event
      if (InputField* f = InputField::focused()) f->OnComposition(e.editExt.text);
      return;
    case SDL_KEYDOWN: {
      // A held key's repeats reach a text field, but count once as a press.
      if (!e.key.repeat) s.keys_down.push_back(e.key.keysym.sym);
      if (std::find(s.keys_held.begin(), s.keys_held.end(), e.key.keysym.sym) == s.keys_held.end())
        s.keys_held.push_back(e.key.keysym.sym);
      InputField* f = InputField::focused();
      if (!f) return;
      const SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_BACKSPACE) f->Backspace();
      else if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_RETURN2) f->Submit();
      else if (k == SDLK_v && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI))) f->Paste();
      return;
    }
    case SDL_KEYUP:
      std::erase(s.keys_held, e.key.keysym.sym);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAll();
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      CancelAll();
      return;
    default:
      return;
  }
}

bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouse_down[b]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && (S().mouse_held[b] || S().mouse_down[b]); }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouse_up[b]; }
Vector2 Input::mousePosition() { return S().mouse_position; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::mousePresent() { return S().mouse_present; }

int Input::touchCount() { return static_cast<int>(S().pointers.size()); }
Touch Input::GetTouch(int index) {
  auto& v = S().pointers;
  if (index < 0 || index >= static_cast<int>(v.size())) return Touch{};
  return v[static_cast<std::size_t>(index)].touch;
}

bool Input::GetKeyDown(SDL_Keycode key) {
  auto& k = S().keys_down;
  return std::find(k.begin(), k.end(), key) != k.end();
}
bool Input::GetKey(SDL_Keycode key) {
  auto& k = S().keys_held;
  return std::find(k.begin(), k.end(), key) != k.end();
}

const std::vector<Input::PointerState>& Input::pointers() { return S().pointers; }
bool Input::hoverPosition(Vector2& out) {
  if (!S().hover_valid || S().mouse_held[0]) return false;
  out = S().hover;
  return true;
}

// Injected pointers carry float positions, so they enter the state machine just after SDL's integer
// window coordinates would have been converted; everything from there on is shared with real events.
void Input::InjectPointerDown(Vector2 screen) { PointerDown(MOUSE_SOURCE, screen); }
void Input::InjectPointerMove(Vector2 screen) { PointerMove(MOUSE_SOURCE, screen); }
void Input::InjectPointerUp(Vector2 screen) { PointerUp(MOUSE_SOURCE, screen, false); }
void Input::InjectTap(Vector2 screen) {
  PointerDown(MOUSE_SOURCE, screen);
  PointerUp(MOUSE_SOURCE, screen, false);  // held back to the next frame: a press is always seen first
}

void Input::InjectText(const std::string& utf8) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_TEXTINPUT;
  // SDL splits long text into several events of at most 31 bytes; so do we, on character boundaries.
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t n = 0;
    while (i + n < utf8.size()) {
      std::size_t len = 1;
      const unsigned char c = static_cast<unsigned char>(utf8[i + n]);
      if (c >= 0xF0) len = 4;
      else if (c >= 0xE0) len = 3;
      else if (c >= 0xC0) len = 2;
      if (n + len > sizeof(e.text.text) - 1) break;
      n += len;
    }
    if (n == 0) break;
    std::memset(e.text.text, 0, sizeof e.text.text);
    std::memcpy(e.text.text, utf8.data() + i, std::min(n, utf8.size() - i));
    HandleEvent(e);
    i += n;
  }
}

void Input::InjectKey(SDL_Keycode key) {
  InjectKeyDown(key);
  InjectKeyUp(key);
}
namespace {
void KeyEvent(SDL_Keycode key, bool down) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  Input::HandleEvent(e);
}
}  // namespace
void Input::InjectKeyDown(SDL_Keycode key) { KeyEvent(key, true); }
void Input::InjectKeyUp(SDL_Keycode key) { KeyEvent(key, false); }
