#include "core/UGuiLongPress.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void UGuiLongPress::OnPointerDown(PointerEventData&) {
  pressed = true;
  onLongPress.Invoke();
  interval_action = MAX_TIME;
  next_time = Time::realtimeSinceStartup + MAX_TIME;
}

void UGuiLongPress::OnPointerUp(PointerEventData&) { pressed = false; }

void UGuiLongPress::Update() {
  if (!pressed) return;
  const double now = Time::realtimeSinceStartup;
  if (now < next_time) return;
  onLongPress.Invoke();
  next_time = now + interval_action;
  interval_action = std::max(interval_action * MINUS_RATE, MIN_TIME);
}

void UGuiLongPress::OnDisable() { pressed = false; }

Component* UGuiLongPress::CloneTo(GameObject* target) const {
  // The listeners belong to the screen that wired this copy's original; the copy's owner wires its own.
  auto* c = target->AddComponent<UGuiLongPress>();
  c->SetEnabled(enabled());
  return c;
}
