// Hands an object's pointer events to code that listens for them, without a script of its own: the
// field's tap area calls the tap on a press, follows the finger on a drag and lets go on release.
// It takes presses and drags like any handler, so it keeps them from a scroll view above it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  UIEvent<PointerEventData&> onPointerDown, onPointerUp, onPointerClick, onPointerEnter, onPointerExit;
  UIEvent<PointerEventData&> onBeginDrag, onDrag, onEndDrag;

  void OnPointerDown(PointerEventData& d) override { onPointerDown.Invoke(d); }
  void OnPointerUp(PointerEventData& d) override { onPointerUp.Invoke(d); }
  void OnPointerClick(PointerEventData& d) override { onPointerClick.Invoke(d); }
  void OnPointerEnter(PointerEventData& d) override { onPointerEnter.Invoke(d); }
  void OnPointerExit(PointerEventData& d) override { onPointerExit.Invoke(d); }
  void OnBeginDrag(PointerEventData& d) override { onBeginDrag.Invoke(d); }
  void OnDrag(PointerEventData& d) override { onDrag.Invoke(d); }
  void OnEndDrag(PointerEventData& d) override { onEndDrag.Invoke(d); }

  // Listeners are code bound to the original; a copy starts with none.
  Component* CloneTo(GameObject* target) const override {
    auto* t = target->AddComponent<EventTrigger>();
    t->SetEnabled(enabled());
    return t;
  }
};
