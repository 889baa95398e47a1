// Alpha, interactivity and pointer blocking for a whole subtree of widgets.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderNode.h"

// Holds a subtree's settings as plain fields and takes the Group role as a RenderNode, marked as
// watched by its descendants. CloneTo copies the settings to the new component first and its
// enabled state last.
class CanvasGroup : public RenderNode {
 public:
  CanvasGroup() : RenderNode(Role::Group) { watched_by_descendants_ = true; }

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  Component* CloneTo(GameObject* target) const override {
    auto* g = target->AddComponent<CanvasGroup>();
    g->alpha = alpha;
    g->interactable = interactable;
    g->blocksRaycasts = blocksRaycasts;
    g->ignoreParentGroups = ignoreParentGroups;
    g->SetEnabled(enabled());
    return g;
  }
};
