// Anything that puts pixels on the screen: UI widgets (Graphic) and world renderers (sprites, particles).
// Outside a canvas drawables are sorted by sortingOrder; inside one they draw in hierarchy order.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderNode.h"

class RenderContext;

class Drawable : public RenderNode {
 public:
  Drawable() : RenderNode(Role::Drawable) {}
  // Draws with the inherited alpha of CanvasGroups already folded into `tint`.
  virtual void Draw(RenderContext& ctx, Color tint) {}
  // Order among world drawables (outside canvases); higher draws later, on top.
  virtual int SortingOrder() const { return 0; }
};
