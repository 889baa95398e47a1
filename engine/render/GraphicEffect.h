// Base of the effects that change how the widget on the same object draws (outline, brightness).
#pragma once

#include "engine/render/RenderNode.h"

class GraphicEffect : public RenderNode {
 public:
  GraphicEffect() : RenderNode(Role::Effect) {}
};
