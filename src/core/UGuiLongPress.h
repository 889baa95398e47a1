// Holding a button down repeats its action, faster and faster: once at the press, again after 0.5 s,
// then at half the previous interval each time, down to every 0.01 s. Runs on real time, so it keeps
// going while game time is stopped.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"

class UGuiLongPress : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  static constexpr float MAX_TIME = 0.5f;    // the first interval
  static constexpr float MIN_TIME = 0.01f;   // the shortest interval
  static constexpr float MINUS_RATE = 0.5f;  // each repeat shortens the interval by this factor

  UIEvent<> onLongPress;  // the button's action, wired by the screen that owns the button

  float interval_action = MAX_TIME;
  double next_time = 0;  // real time of the next repeat
  bool pressed = false;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void Update() override;
  // A button hidden while held stops repeating (it would otherwise go on when shown again).
  void OnDisable() override;
  Component* CloneTo(GameObject* target) const override;
};
