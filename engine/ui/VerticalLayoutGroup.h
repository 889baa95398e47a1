// Stacks the children top to bottom (under childAlignment) with spacing between them.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  Component* CloneTo(GameObject* target) const override {
    auto* g = target->AddComponent<VerticalLayoutGroup>();
    CopyRowColumnTo(g);
    return g;
  }
};
