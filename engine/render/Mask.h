// Clips the object's children to its rectangle (the screen-aligned box around it): scroll lists, gauges
// that grow inside a frame. The object's own widget is drawn unclipped, or hidden when showMaskGraphic
// is off. Pointer hits outside the rectangle do not reach the clipped widgets.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/render/RenderNode.h"

class Mask : public RenderNode {
 public:
  Mask() : RenderNode(Role::Mask) {}
  bool showMaskGraphic = true;

  Component* CloneTo(GameObject* target) const override {
    auto* m = target->AddComponent<Mask>();
    m->showMaskGraphic = showMaskGraphic;
    m->SetEnabled(enabled());
    return m;
  }
};
