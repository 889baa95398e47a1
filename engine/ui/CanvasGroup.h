// Alpha, interactivity and pointer blocking for a whole subtree of widgets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderNode.h"

class CanvasGroup : public RenderNode {
 public:
  CanvasGroup() : RenderNode(Role::Group) { watched_by_descendants_ = true; }

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void OnEnable() override;
  void OnDisable() override;

  // Moves when a group is enabled or disabled, or an enabled one's interactable or ignoreParentGroups
  // reads differently from the last call (the fields are plain: the call looks at every enabled group).
  // Widgets tinted under the groups compare it with what they saw.
  static std::uint64_t PollInteractivity();

  Component* CloneTo(GameObject* target) const override {
    auto* g = target->AddComponent<CanvasGroup>();
    g->alpha = alpha;
    g->interactable = interactable;
    g->blocksRaycasts = blocksRaycasts;
    g->ignoreParentGroups = ignoreParentGroups;
    g->SetEnabled(enabled());
    return g;
  }

 private:
  std::size_t watch_index_ = static_cast<std::size_t>(-1);
  bool seen_interactable_ = true;
  bool seen_ignore_parent_ = false;
};
