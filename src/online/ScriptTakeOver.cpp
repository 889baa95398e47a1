/*
 * Runs a menu whose two choices each open another dialog and then close the menu. Bind fills the
 * button links, Awake attaches the handlers and Start hands the menu to TakeOverDialog to be
 * shown. The closing_ flag makes the first choice final.
 */
#include "online/ScriptTakeOver.h"

#include "engine/ui/Button.h"
#include "online/ScriptTakeOverA.h"
#include "online/ScriptTakeOverB.h"
#include "online/TakeOverDialog.h"

ScriptTakeOver* ScriptTakeOver::Open() { return TakeOverDialog::Create<ScriptTakeOver>(TEMPLATE); }

void ScriptTakeOver::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptTakeOver> links("ScriptTakeOver", {
      {"button_a", &ScriptTakeOver::button_a},
      {"button_b", &ScriptTakeOver::button_b},
      {"button_close", &ScriptTakeOver::button_close}});
  links.Bind(*this, p);
}

void ScriptTakeOver::Awake() {
  Ref<ScriptTakeOver> self(this);
  auto wire = [&](const Ref<Button>& b, void (ScriptTakeOver::*handler)()) {
    // The Ref is tested at each click, so a click after the menu is gone does nothing.
    if (b) b->onClick.AddListener([self, handler] {
      if (self) (self.get()->*handler)();
    });
  };
  wire(button_a, &ScriptTakeOver::OnA);
  wire(button_b, &ScriptTakeOver::OnB);
  wire(button_close, &ScriptTakeOver::OnClose);
}

void ScriptTakeOver::Start() { TakeOverDialog::Show(this); }

// OnClose sets closing_, so a second tap during the closing cannot open another dialog.
void ScriptTakeOver::OnA() {
  if (closing_) return;
  ScriptTakeOverA::Open();
  OnClose();
}

void ScriptTakeOver::OnB() {
  if (closing_) return;
  ScriptTakeOverB::Open();
  OnClose();
}

void ScriptTakeOver::OnClose() {
  if (closing_) return;
  closing_ = true;
  TakeOverDialog::Close(this);
}

bool ScriptTakeOver::OnBackKey() {
  if (closing_) return false;
  OnClose();
  return true;
}
