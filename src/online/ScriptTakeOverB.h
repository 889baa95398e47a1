// The entry dialog of the take-over: the code and the password typed or pasted, the take-over started,
// and the reason shown when it is refused (this device's own code, a take-over too recent, a bad code or
// password, a used password).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Button;
class InputField;
class Text;

class ScriptTakeOverB : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "pool/TakeOverB";
  static constexpr const char* MESSAGE_SAME_DEVICE = "同じ端末から発行された引継ぎデータです。";
  static constexpr const char* MESSAGE_TOO_SOON = "しばらく日にちを空けてから引継ぎを実行してください。";
  static constexpr const char* MESSAGE_ERROR = "不正なアカウントです。";
  static constexpr const char* MESSAGE_USED = "引継ぎ済みのアカウントです。";

  Ref<Button> button_paste, button_paste_psw, button_input, button_close;
  Ref<Text> text_error;
  Ref<InputField> input_field_output_code, input_field_output_code_psw;
  Ref<Text> text_input_code, text_input_code_psw;

  static ScriptTakeOverB* Open();

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Start() override;

  void OnPaste();
  void OnPastePsw();
  void OnInputCode();
  void OnInput();
  void Error();
  void Use();
  void OnClose();

  // What the two fields hold, as typed (surrounding blanks of a paste taken off).
  std::string GetCode() const;
  std::string GetPassword() const;

  // Escape or the back key: what the close button does.
  bool OnBackKey() override;

 private:
  void Paste(const Ref<Button>& button, const Ref<InputField>& field);
  bool closing_ = false;
};
