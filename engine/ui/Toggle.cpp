/*
 * Keeps the check mark in step with is_on_: the setters and OnEnable end in ShowGraphic, and
 * clicks go through SetIsOn, the one path that tells listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

void Toggle::SetIsOn(bool on) {
  if (on == is_on_) return;
  is_on_ = on;
  ShowGraphic();
  // Comes last, so listeners find the new state already stored and shown.
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  is_on_ = on;
  ShowGraphic();
}

void Toggle::SetGraphic(Graphic* g) {
  graphic_.Set(g);
  ShowGraphic();
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!is_on_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic()) g->SetEnabled(is_on_);
}

Component* Toggle::CloneTo(GameObject* target) const {
  auto* t = target->AddComponent<Toggle>();
  CopySelectableTo(t);
  t->is_on_ = is_on_;
  graphic_.CopyTo(gameObject(), t->graphic_);
  return t;
}
