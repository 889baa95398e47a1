#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// Listeners are code bound to the original's objects; a copy starts with none.
Component* Button::CloneTo(GameObject* target) const {
  auto* b = target->AddComponent<Button>();
  CopySelectableTo(b);
  return b;
}
