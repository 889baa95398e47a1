// Base of every drawn UI widget (Image, Text): colour, whether it catches the pointer, and drawing
// into its RectTransform. Widgets live under a Canvas and draw in hierarchy order.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class RenderContext;  // engine/render/RenderContext.h
class Canvas;

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
  float GetAlpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  // Draws with the inherited alpha of CanvasGroups (and effects) already folded into `tint`.
  virtual void Draw(RenderContext& ctx, Color tint) {}
  // Whether a world point hits this widget (its rectangle by default).
  virtual bool Raycast(Vector3 world_point) const;
  Canvas* canvas() const;
};
