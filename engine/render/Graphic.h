// Base of every drawn UI widget (Image, Text): colour, whether it catches the pointer, and drawing
// into its RectTransform. Widgets live under a Canvas and draw in hierarchy order.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

class RenderContext;  // engine/render/RenderContext.h
class Canvas;

class Graphic : public Drawable {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  Graphic() { graphic_ = this; }

  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
  float GetAlpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  // Draws with the inherited alpha of CanvasGroups (and effects) already folded into `tint`.
  void Draw(RenderContext& ctx, Color tint) override {}
  // Whether a world point hits this widget: inside its rectangle and inside every mask above it.
  virtual bool Raycast(Vector3 world_point) const;
  Canvas* canvas() const;

  // What a layout group asks of a widget (canvas pixels); -1 = no preference.
  virtual float preferredWidth() const { return -1; }
  virtual float preferredHeight() const { return -1; }

 protected:
  // Copies the base fields onto a clone.
  void CopyGraphicTo(Graphic* other) const {
    other->color = color;
    other->raycastTarget = raycastTarget;
    other->SetEnabled(enabled());
  }
};
