// A pressable widget: a press and a release on it, without the pointer having been taken by a drag
// (a scroll view around it), is a click and calls every onClick listener.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;

  void OnPointerClick(PointerEventData& data) override;
  // Clicks from code, as a press would (nothing happens when not interactable).
  void Press();
  Component* CloneTo(GameObject* target) const override;
};
