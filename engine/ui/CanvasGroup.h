// Alpha, interactivity and pointer blocking for a whole subtree of widgets.
#pragma once

#include "engine/core/Component.h"

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};
