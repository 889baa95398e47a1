#include "online/ScriptTakeOver.h"

#include "engine/ui/Button.h"
#include "online/ScriptTakeOverA.h"
#include "online/ScriptTakeOverB.h"
#include "online/TakeOverDialog.h"

ScriptTakeOver* ScriptTakeOver::Open() { return TakeOverDialog::Create<ScriptTakeOver>(TEMPLATE); }

void ScriptTakeOver::Bind(const nlohmann::json& p) {
  GameObject* me = gameObject();
  auto comp = [&](const char* key, auto& out) { Templates::LinkComponent(me, p, key, out, "take-over menu"); };
  comp("button_a", button_a);
  comp("button_b", button_b);
  comp("button_close", button_close);
}

void ScriptTakeOver::Awake() {
  Ref<ScriptTakeOver> self(this);
  auto wire = [&](const Ref<Button>& b, void (ScriptTakeOver::*handler)()) {
    if (b) b->onClick.AddListener([self, handler] {
      if (self) (self.get()->*handler)();
    });
  };
  wire(button_a, &ScriptTakeOver::OnA);
  wire(button_b, &ScriptTakeOver::OnB);
  wire(button_close, &ScriptTakeOver::OnClose);
}

void ScriptTakeOver::Start() { TakeOverDialog::Show(this); }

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
