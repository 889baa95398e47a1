// Overrides what a layout group reads from one child: its minimum, preferred and flexible sizes (canvas
// pixels; -1 = not set), or leaves it out of the layout altogether.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutSystem.h"

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;

  void OnEnable() override { LayoutSystem::ElementEnabled(true); }
  void OnDisable() override { LayoutSystem::ElementEnabled(false); }

  Component* CloneTo(GameObject* target) const override {
    auto* e = target->AddComponent<LayoutElement>();
    e->ignoreLayout = ignoreLayout;
    e->minWidth = minWidth;
    e->minHeight = minHeight;
    e->preferredWidth = preferredWidth;
    e->preferredHeight = preferredHeight;
    e->flexibleWidth = flexibleWidth;
    e->flexibleHeight = flexibleHeight;
    e->SetEnabled(enabled());
    return e;
  }
};
