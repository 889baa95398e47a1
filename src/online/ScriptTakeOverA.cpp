/*
 * Shows the account's code and the day's password, and requests a password when there is none yet.
 * Start reads both values and sets which buttons can be used; OnOutput asks RankingManager for a
 * password and refreshes the texts when it has been stored. The copy buttons take their text from
 * the labels, so what is copied is what the player sees.
 */
#include "online/ScriptTakeOverA.h"

#include "core/ButtonExtension.h"
#include "core/CommonManager.h"
#include "engine/device/Clipboard.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "online/RankingManager.h"
#include "online/TakeOverDialog.h"
#include "save/DataManager.h"

namespace {
void Enable(const Ref<Button>& b, bool on) {
  if (b) ButtonExtension::SetEnable(b.get(), on);
}
std::string TextOf(const Ref<Text>& t) { return t ? t->text : ""; }
void SetText(const Ref<Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}
RankingManager* Ranking() { return RankingManager::HasInstance() ? RankingManager::Instance() : nullptr; }
}  // namespace

ScriptTakeOverA* ScriptTakeOverA::Open() { return TakeOverDialog::Create<ScriptTakeOverA>(TEMPLATE); }

void ScriptTakeOverA::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptTakeOverA> links("ScriptTakeOverA", {
      {"button_output", &ScriptTakeOverA::button_output},
      {"button_copy", &ScriptTakeOverA::button_copy},
      {"button_copy_psw", &ScriptTakeOverA::button_copy_psw},
      {"button_close", &ScriptTakeOverA::button_close},
      {"text_output_code", &ScriptTakeOverA::text_output_code},
      {"text_output_code_psw", &ScriptTakeOverA::text_output_code_psw}});
  links.Bind(*this, p);
}

void ScriptTakeOverA::Awake() {
  Ref<ScriptTakeOverA> self(this);
  auto wire = [&](const Ref<Button>& b, void (ScriptTakeOverA::*handler)()) {
    if (b) b->onClick.AddListener([self, handler] {
      if (self) (self.get()->*handler)();
    });
  };
  wire(button_output, &ScriptTakeOverA::OnOutput);
  wire(button_copy, &ScriptTakeOverA::OnCopy);
  wire(button_copy_psw, &ScriptTakeOverA::OnCopyPsw);
  wire(button_close, &ScriptTakeOverA::OnClose);
}

void ScriptTakeOverA::Start() {
  TakeOverDialog::Show(this);
  // Without a DataManager the code is empty, which turns off both copying it and issuing a
  // password.
  const std::string code = DataManager::HasInstance() ? DataManager::Instance()->GetNcmbId() : "";
  SetText(text_output_code, code);
  Enable(button_copy, !code.empty());
  RankingManager* rm = Ranking();
  const std::string psw = rm ? rm->GetTakeOverPsw() : "";
  SetText(text_output_code_psw, psw);
  Enable(button_copy_psw, !psw.empty());
  // One password a day: once issued it is shown again, not replaced. Without an account there is
  // nothing to issue.
  Enable(button_output, psw.empty() && !code.empty());
}

// Ignored while CommonManager is absent or its IsButton(1) holds, and while the button is off.
void ScriptTakeOverA::OnOutput() {
  if (!CommonManager::HasInstance() || CommonManager::Instance()->IsButton(1)) return;
  if (button_output && !button_output->interactable) return;
  TakeOverDialog::Press(button_output.get());
  // Turned off before the request starts, so further taps cannot issue a second password while the
  // first is being stored.
  Enable(button_output, false);
  RankingManager* rm = Ranking();
  if (!rm) return;
  Ref<ScriptTakeOverA> self(this);
  // The callback runs only after the password was stored. After a failure the button stays off
  // until the dialog is opened again and Start sets it anew.
  rm->MakeTakeOverCode([self] {
    if (!self) return;  // closed meanwhile: the password shows at the next opening
    TakeOverDialog::PlaySE("se_ok");
    RankingManager* rm = Ranking();
    // Read back from the manager, which holds the password that was just stored.
    SetText(self->text_output_code_psw, rm ? rm->GetTakeOverPsw() : "");
    Enable(self->button_copy, !TextOf(self->text_output_code).empty());
    Enable(self->button_copy_psw, true);
  });
}

// An empty label copies nothing, so the clipboard keeps what it had.
void ScriptTakeOverA::Copy(const Ref<Button>& button, const Ref<Text>& text) {
  const std::string s = TextOf(text);
  if (s.empty()) return;
  TakeOverDialog::Press(button.get());
  TakeOverDialog::PlaySE("se_ok");
  Clipboard::SetText(s);
}

void ScriptTakeOverA::OnCopy() { Copy(button_copy, text_output_code); }
void ScriptTakeOverA::OnCopyPsw() { Copy(button_copy_psw, text_output_code_psw); }

void ScriptTakeOverA::OnClose() {
  if (closing_) return;
  // Comes before closing_ is set, so a close that is held back here can be tried again later.
  if (CommonManager::HasInstance() && CommonManager::Instance()->IsButton(0)) return;
  closing_ = true;
  TakeOverDialog::Close(this);
}

bool ScriptTakeOverA::OnBackKey() {
  if (closing_) return false;
  // True is returned even when OnClose was held back by IsButton(0) and the dialog stays open.
  OnClose();
  return true;
}
