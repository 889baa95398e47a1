/*
 * Keeps one text field at a time in focus and edits its text at the end only. Typed text and
 * pastes run through Filter and Insert into text_, then UpdateDisplay writes the result to the
 * Text child and the placeholder before listeners hear of it. Activation and deactivation keep
 * three things in step: g_focused, the EventSystem's selection and SDL's text input. OnSelect and
 * OnDeselect lead back to those same two functions, so the focus changes before the selection and
 * a repeated call returns at once.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiDump.h"

namespace {
// Not owned. OnDestroy must clear it, or focused() would hand out a dead field.
InputField* g_focused = nullptr;

// Without SDL video, as in headless runs, text input and clipboard calls are skipped while focus
// and editing still work.
bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Splits UTF-8 into code points (as byte strings); malformed bytes are dropped.
template <class Fn>
void ForEachCharacter(const std::string& s, Fn fn) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
    // byte (0x80 to 0xBF) gives 0 and is skipped.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      ++i;
      continue;
    }
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) ok = ok && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    // Skips only the lead byte, so a good character behind it survives: C3 41 loses C3 and still
    // yields "A".
    if (!ok) {
      ++i;
      continue;
    }
    fn(s.substr(i, len));
    i += len;
  }
}
}  // namespace

InputField* InputField::focused() { return g_focused; }

std::size_t InputField::CountCharacters(const std::string& utf8) {
  std::size_t n = 0;
  // Counts the bytes that are not continuations (10xxxxxx): "é" is C3 A9 and adds 1.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// Continuation bytes go first, then the lead byte: E2 82 AC loses AC, 82 and E2 in one call. A
// symbol built from several code points needs several calls.
void InputField::PopCharacter(std::string& utf8) {
  while (!utf8.empty() && (static_cast<unsigned char>(utf8.back()) & 0xC0) == 0x80) utf8.pop_back();
  if (!utf8.empty()) utf8.pop_back();
}

std::string InputField::Filter(const std::string& utf8) const {
  std::string out;
  ForEachCharacter(utf8, [&](const std::string& ch) {
    const unsigned char c = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 1 && (c < 0x20 || c == 0x7F)) return;  // line breaks, tabs, control keys
    if (contentType == ContentType::IntegerNumber) {
      const bool digit = ch.size() == 1 && c >= '0' && c <= '9';
      // Insert only appends, so a minus can lead the number only while both the field and the
      // accepted part are empty: "-5-" typed into an empty field gives "-5".
      const bool minus = ch == "-" && text_.empty() && out.empty();
      if (!digit && !minus) return;
    } else if (contentType == ContentType::Alphanumeric) {
      if (ch.size() != 1 || !std::isalnum(c)) return;
    }
    out += ch;
  });
  return out;
}

// Appends what Filter accepts until the limit is reached; the rest is dropped, not the whole
// insert. With limit 5 and "abc" present, "defg" gives "abcde". If nothing was accepted, no event
// is sent.
void InputField::Insert(const std::string& utf8) {
  std::string next = text_;
  std::size_t count = CountCharacters(next);
  ForEachCharacter(Filter(utf8), [&](const std::string& ch) {
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) return;
    next += ch;
    ++count;
  });
  if (next == text_) return;
  text_ = std::move(next);
  UpdateDisplay();
  onValueChanged.Invoke(text_);
}

// Applies the limit and drops malformed bytes but does not call Filter, so contentType restricts
// typing and pasting, not text set from code.
void InputField::SetTextWithoutNotify(const std::string& utf8) {
  std::string next;
  std::size_t count = 0;
  ForEachCharacter(utf8, [&](const std::string& ch) {
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) return;
    next += ch;
    ++count;
  });
  text_ = std::move(next);
  UpdateDisplay();
}

void InputField::SetText(const std::string& utf8) {
  const std::string before = text_;
  SetTextWithoutNotify(utf8);
  // Compares the text after the cut: with limit 3, setting "abcd" over "abc" changes nothing and
  // sends no event.
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetTextComponent(Text* t) {
  text_component_.Set(t);
  UpdateDisplay();
}
void InputField::SetPlaceholder(Graphic* g) {
  placeholder_.Set(g);
  UpdateDisplay();
}

void InputField::UpdateDisplay() {
  std::string shown = text_;
  // One asterisk per code point, not per byte, so "é" shows a single one.
  if (contentType == ContentType::Password) shown.assign(CountCharacters(text_), '*');
  shown += composition_;
  if (Text* t = textComponent(); t && t->text != shown) t->text = shown;
  // A running composition hides the placeholder too, even while text_ is still empty.
  if (Graphic* p = placeholder()) p->SetEnabled(shown.empty());
}

void InputField::ActivateInputField() {
  if (isFocused() || !isActiveAndEnabled() || !IsInteractable() || readOnly) return;
  // The other field's edit ends first, so its onEndEdit is sent before this field takes the focus.
  if (g_focused) g_focused->DeactivateInputField();
  g_focused = this;
  composition_.clear();
  if (EventSystem::currentSelectedGameObject() != gameObject()) EventSystem::SetSelectedGameObject(gameObject());
  if (VideoUp()) {
    PlaceTextInputRect();
    SDL_StartTextInput();
  }
}

void InputField::DeactivateInputField() {
  if (!isFocused()) return;
  // Cleared before the selection changes, so an OnDeselect caused by that change stops at the
  // guard and onEndEdit is not sent twice. The event comes last, when listeners see a field that
  // is no longer focused.
  g_focused = nullptr;
  composition_.clear();
  UpdateDisplay();
  if (VideoUp()) SDL_StopTextInput();
  if (EventSystem::currentSelectedGameObject() == gameObject()) EventSystem::SetSelectedGameObject(nullptr);
  onEndEdit.Invoke(text_);
}

// Tells the IME where the field is, so its candidate list opens beside it.
void InputField::PlaceTextInputRect() {
  if (!rectTransform()) return;
  // The flip needs the box's top edge: at height 1920, a box with y 100 and h 80 gets y = 1920 -
  // 180 = 1740.
  const Rect box = UiDump::ScreenRectOf(gameObject());
  // Logical screen (y up) to SDL's logical window coordinates (y down), then to the window.
  const float x = box.x, y = Camera::pixelHeight - (box.y + box.h), w = box.w, h = box.h;
  SDL_Rect r{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
  if (SDL_Window* win = SDL_GetKeyboardFocus())
    if (SDL_Renderer* ren = SDL_GetRenderer(win)) {
      // Converting two opposite corners carries both the renderer's scale and its offset into the
      // rectangle. With no focused window or renderer, the logical rectangle is used as it is.
      int x0, y0, x1, y1;
      SDL_RenderLogicalToWindow(ren, x, y, &x0, &y0);
      SDL_RenderLogicalToWindow(ren, x + w, y + h, &x1, &y1);
      r = {x0, y0, x1 - x0, y1 - y0};
    }
  SDL_SetTextInputRect(&r);
}

void InputField::InjectText(const std::string& utf8) {
  ActivateInputField();
  // A field that refused the focus (disabled, read-only) gets no text, and neither does another
  // field that holds it.
  if (isFocused()) Input::InjectText(utf8);
}

void InputField::OnTextInput(const char* utf8) {
  if (!isFocused() || !utf8) return;
  composition_.clear();
  Insert(utf8);
  // Needed although Insert updates the display: Insert returns early when nothing was accepted,
  // and the old composition would stay on screen.
  UpdateDisplay();
}

void InputField::OnComposition(const char* utf8) {
  if (!isFocused()) return;
  composition_ = utf8 ? utf8 : "";
  UpdateDisplay();
}

void InputField::Backspace() {
  if (!isFocused() || !composition_.empty() || text_.empty()) return;  // the IME edits its own composition
  PopCharacter(text_);
  UpdateDisplay();
  onValueChanged.Invoke(text_);
}

void InputField::Submit() {
  if (!isFocused() || !composition_.empty()) return;  // Return confirms the IME's candidate first
  DeactivateInputField();
}

void InputField::Paste() {
  if (!isFocused() || !VideoUp() || !SDL_HasClipboardText()) return;
  char* clip = SDL_GetClipboardText();
  if (clip) {
    Insert(clip);
    // SDL hands over its own allocation, which must go back through SDL_free.
    SDL_free(clip);
  }
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateDisplay();
}

void InputField::OnDisable() {
  // A disabled field must not keep the keyboard; this also sends onEndEdit if it was being edited.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnDestroy() {
  if (g_focused == this) g_focused = nullptr;
}

void InputField::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  ActivateInputField();
}

void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

// Copies settings and text directly, without events. Listeners of onValueChanged and onEndEdit,
// the composition and the focus stay with the source.
Component* InputField::CloneTo(GameObject* target) const {
  auto* f = target->AddComponent<InputField>();
  CopySelectableTo(f);
  f->characterLimit = characterLimit;
  f->contentType = contentType;
  f->readOnly = readOnly;
  f->text_ = text_;
  text_component_.CopyTo(gameObject(), f->text_component_);
  placeholder_.CopyTo(gameObject(), f->placeholder_);
  return f;
}
