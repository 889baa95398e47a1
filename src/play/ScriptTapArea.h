// The field under the enemy: a press is a tap, a finger moving over it carries the tap trigger (which
// sweeps up coins), and lifting or leaving parks the trigger off screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"

class ScriptTapArea : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerExitHandler,
                      public IDragHandler {
 public:
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
};
