// The take-over menu: issue a code on this device (the issue dialog) or enter one from another device
// (the entry dialog). The options dialog opens it.
#pragma once

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Button;

class ScriptTakeOver : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "pool/TakeOver";

  Ref<Button> button_a, button_b, button_close;

  // Opens the menu on the play screen's dialog layer; nullptr (logged) when its layout cannot be built.
  static ScriptTakeOver* Open();

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Start() override;

  void OnA();
  void OnB();
  void OnClose();

  // Escape or the back key: what the close button does.
  bool OnBackKey() override;

 private:
  bool closing_ = false;
};
