// A one-line text entry: a click focuses it and opens the system's text input (the phone keyboard, the
// desktop IME); typed text goes in up to characterLimit characters, Backspace takes one character off,
// Return or a press elsewhere ends the edit. Its Text child shows the text (or the IME's composition
// after it), the placeholder shows while it is empty.
#pragma once

#include <string>

#include "engine/render/Text.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, Alphanumeric, Password };

  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;
  int characterLimit = 0;  // in characters (code points); 0 = no limit
  ContentType contentType = ContentType::Standard;
  bool readOnly = false;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit) and tells onValueChanged if it changed.
  void SetText(const std::string& utf8);
  void SetTextWithoutNotify(const std::string& utf8);

  Text* textComponent() const { return text_component_.Get(gameObject()); }
  Graphic* placeholder() const { return placeholder_.Get(gameObject()); }
  void SetTextComponent(Text* t);
  void SetPlaceholder(Graphic* g);

  bool isFocused() const { return focused() == this; }
  void ActivateInputField();
  void DeactivateInputField();
  // The field being edited, if any.
  static InputField* focused();

  // Headless typing: focuses the field and sends the text through the same path as the keyboard's.
  void InjectText(const std::string& utf8);

  // Keyboard input (Input routes SDL's text and key events here while the field is focused).
  void OnTextInput(const char* utf8);
  void OnComposition(const char* utf8);
  void Backspace();
  void Submit();
  void Paste();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerClick(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;
  Component* CloneTo(GameObject* target) const override;

  // Code points in a UTF-8 string, and the string without its last code point.
  static std::size_t CountCharacters(const std::string& utf8);
  static void PopCharacter(std::string& utf8);

 private:
  std::string Filter(const std::string& utf8) const;
  void Insert(const std::string& utf8);
  void UpdateDisplay();
  void PlaceTextInputRect();

  std::string text_;
  std::string composition_;
  WidgetRef<Text> text_component_;
  WidgetRef<Graphic> placeholder_;
};
