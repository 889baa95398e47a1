// The help dialog: one scrolling page on how the game works, opened from the header's "？" button. It
// always opens at the top of the page.
#pragma once

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class ScrollRect;
class Button;

class ScriptHelp : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "pool/Help";
  static constexpr float CLOSE_Y = 1920;
  static constexpr float CLOSE_TIME = 0.2f;

  Ref<ScrollRect> scroll_rest;
  Ref<Button> button_close;

  // Opens the dialog on the play screen's dialog layer; while one is open (and not closing), that one.
  static ScriptHelp* Open();
  static ScriptHelp* Current();

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnClose();

  // Escape or the back key: what the close button does.
  bool OnBackKey() override;

 private:
  Routine Opening();
  bool closing_ = false;
};
