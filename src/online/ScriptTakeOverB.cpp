/*
 * Takes a code and password typed or pasted from another device and starts the take-over. Each
 * change of a field passes through OnInputCode, which turns the input button on or off. OnInput
 * makes the checks that need no server first, then leaves the rest to RankingManager, whose two
 * callbacks write the reason for a refusal into the error text.
 */
#include "online/ScriptTakeOverB.h"

#include "core/ButtonExtension.h"
#include "engine/device/Clipboard.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "online/RankingManager.h"
#include "online/TakeOverDialog.h"
#include "save/DataManager.h"

namespace {
void Enable(const Ref<Button>& b, bool on) {
  if (b) ButtonExtension::SetEnable(b.get(), on);
}
// Copied text often comes with a line break or blanks around it; they are never part of a code.
std::string Trimmed(const std::string& s) {
  const char* blanks = " \t\r\n";
  const std::size_t a = s.find_first_not_of(blanks);
  // Blank-only text has to leave here, as substr would throw on npos. Otherwise " AB12\r\n" gives
  // a first index of 1 and a last of 4, so 4 characters are kept: "AB12". Blanks inside the text
  // stay.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}
}  // namespace

ScriptTakeOverB* ScriptTakeOverB::Open() { return TakeOverDialog::Create<ScriptTakeOverB>(TEMPLATE); }

void ScriptTakeOverB::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptTakeOverB> links("ScriptTakeOverB", {
      {"button_paste", &ScriptTakeOverB::button_paste},
      {"button_paste_psw", &ScriptTakeOverB::button_paste_psw},
      {"button_input", &ScriptTakeOverB::button_input},
      {"button_close", &ScriptTakeOverB::button_close},
      {"text_error", &ScriptTakeOverB::text_error},
      {"input_field_output_code", &ScriptTakeOverB::input_field_output_code},
      {"input_field_output_code_psw", &ScriptTakeOverB::input_field_output_code_psw},
      {"text_input_code", &ScriptTakeOverB::text_input_code},
      {"text_input_code_psw", &ScriptTakeOverB::text_input_code_psw}});
  links.Bind(*this, p);
}

void ScriptTakeOverB::Awake() {
  Ref<ScriptTakeOverB> self(this);
  auto wire = [&](const Ref<Button>& b, void (ScriptTakeOverB::*handler)()) {
    if (b) b->onClick.AddListener([self, handler] {
      if (self) (self.get()->*handler)();
    });
  };
  wire(button_paste, &ScriptTakeOverB::OnPaste);
  wire(button_paste_psw, &ScriptTakeOverB::OnPastePsw);
  wire(button_input, &ScriptTakeOverB::OnInput);
  wire(button_close, &ScriptTakeOverB::OnClose);
  // Both fields share one listener because the button's state depends on the two together.
  for (const Ref<InputField>* f : {&input_field_output_code, &input_field_output_code_psw})
    if (*f) (*f)->onValueChanged.AddListener([self](const std::string&) {
      if (self) self->OnInputCode();
    });
}

void ScriptTakeOverB::Start() {
  TakeOverDialog::Show(this);
  Enable(button_input, false);
  if (text_error) text_error->SetText("");
}

std::string ScriptTakeOverB::GetCode() const {
  return input_field_output_code ? Trimmed(input_field_output_code->text()) : "";
}
std::string ScriptTakeOverB::GetPassword() const {
  return input_field_output_code_psw ? Trimmed(input_field_output_code_psw->text()) : "";
}

void ScriptTakeOverB::Paste(const Ref<Button>& button, const Ref<InputField>& field) {
  TakeOverDialog::Press(button.get());
  TakeOverDialog::PlaySE("se_ok");
  // Set without a notification, so the listener from Awake does not run; the call to OnInputCode
  // below updates the button instead.
  if (field) field->SetTextWithoutNotify(Trimmed(Clipboard::GetText()));
  OnInputCode();
}

void ScriptTakeOverB::OnPaste() { Paste(button_paste, input_field_output_code); }
void ScriptTakeOverB::OnPastePsw() { Paste(button_paste_psw, input_field_output_code_psw); }

// Either field is enough to turn the button on; OnInput itself turns away an empty code.
void ScriptTakeOverB::OnInputCode() { Enable(button_input, !GetCode().empty() || !GetPassword().empty()); }

void ScriptTakeOverB::OnInput() {
  const std::string code = GetCode();
  if (code.empty()) return;
  if (button_input && !button_input->interactable) return;
  TakeOverDialog::Press(button_input.get());
  // Stays off after a refusal until a field is edited or pasted into, so the same input is not
  // sent twice by repeated taps.
  Enable(button_input, false);
  const std::string own = DataManager::HasInstance() ? DataManager::Instance()->GetNcmbId() : "";
  // An empty own id means this device has no account to compare with, so the check is skipped.
  if (!own.empty() && code == own) {
    if (text_error) text_error->SetText(MESSAGE_SAME_DEVICE);
    return;
  }
  // Compares today with the date of the last completed take-over on this device; refused attempts
  // do not write that date. The check is static and needs no RankingManager instance.
  if (RankingManager::IsTakeOverTooSoon()) {
    if (text_error) text_error->SetText(MESSAGE_TOO_SOON);
    return;
  }
  if (!RankingManager::HasInstance()) return;
  Ref<ScriptTakeOverB> self(this);
  // The first callback reports a failed login, an unknown password or a save that could not be
  // loaded, the second a password already used. On success neither runs, because the application
  // quits.
  RankingManager::Instance()->TakeOver(
      code, GetPassword(),
      [self] {
        if (self) self->Error();
      },
      [self] {
        if (self) self->Use();
      });
}

void ScriptTakeOverB::Error() {
  if (text_error) text_error->SetText(MESSAGE_ERROR);
}

void ScriptTakeOverB::Use() {
  if (text_error) text_error->SetText(MESSAGE_USED);
}

// Closing does not cancel a take-over under way; once the dialog is gone, the callbacks find an
// empty Ref and write no message.
void ScriptTakeOverB::OnClose() {
  if (closing_) return;
  closing_ = true;
  TakeOverDialog::Close(this);
}

bool ScriptTakeOverB::OnBackKey() {
  if (closing_) return false;
  OnClose();
  return true;
}
