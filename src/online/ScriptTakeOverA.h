// The issue dialog of the take-over: shows this device's code (the account's custom id) and the day's
// password, issues a password once a day, and copies either to the clipboard.
#pragma once

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Button;
class Text;

class ScriptTakeOverA : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "pool/TakeOverA";

  Ref<Button> button_output, button_copy, button_copy_psw, button_close;
  Ref<Text> text_output_code, text_output_code_psw;

  static ScriptTakeOverA* Open();

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Start() override;

  void OnOutput();
  void OnCopy();
  void OnCopyPsw();
  void OnClose();

  // Escape or the back key: what the close button does.
  bool OnBackKey() override;

 private:
  void Copy(const Ref<Button>& button, const Ref<Text>& text);
  bool closing_ = false;
};
