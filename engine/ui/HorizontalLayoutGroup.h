// Lines the children up left to right (under childAlignment) with spacing between them.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  Component* CloneTo(GameObject* target) const override {
    auto* g = target->AddComponent<HorizontalLayoutGroup>();
    CopyRowColumnTo(g);
    return g;
  }
};
