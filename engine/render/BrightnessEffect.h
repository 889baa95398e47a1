// Lightens or darkens the widget on the same object: brightness 1 draws it as it is, 1.5 half again as
// bright (the flash of a hit enemy), 0.5 at half brightness, 0 black.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/render/GraphicEffect.h"

class BrightnessEffect : public GraphicEffect {
 public:
  float brightness = 1;

  float GetBrightness() const { return brightness; }
  void SetBrightness(float b) { brightness = b; }

  Component* CloneTo(GameObject* target) const override {
    auto* e = target->AddComponent<BrightnessEffect>();
    e->brightness = brightness;
    e->SetEnabled(enabled());
    return e;
  }
};
