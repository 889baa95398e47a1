// Tells the player why a greyed-out button does nothing: pressed while its button cannot be used, it
// shows the reason as the play screen's grey floating notice just above the button.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"

class GreyedNotice : public Component, public IPointerClickHandler {
 public:
  // The reason to show now ("" shows nothing); asked only while the button is greyed out.
  std::function<std::string()> reason;

  void OnPointerClick(PointerEventData& data) override;
  // Shows the reason if the button on this object is greyed out; returns what was shown.
  std::string Explain();

  // "<what>にはダイヤがN個必要です（あとM個）": the reason of a button that waits for dia.
  static std::string DiaNeeded(const std::string& what, int price, int owned);
};
