// Draws the widget on the same object four more times underneath, offset by effectDistance in canvas
// pixels and tinted with effectColor: a thin outline around text or a picture.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/GraphicEffect.h"

class Outline : public GraphicEffect {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
  bool useGraphicAlpha = true;  // the outline fades with the widget

  Component* CloneTo(GameObject* target) const override {
    auto* o = target->AddComponent<Outline>();
    o->effectColor = effectColor;
    o->effectDistance = effectDistance;
    o->useGraphicAlpha = useGraphicAlpha;
    o->SetEnabled(enabled());
    return o;
  }
};
