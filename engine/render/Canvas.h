// A root of UI drawing. Canvases draw after the world's sprites, in sortingOrder, each in hierarchy
// order; pointer raycasts test them front to back. The object's RectTransform is sized to the screen
// in canvas pixels (1080 wide or 1920 tall by the screen-fitting rule) and scaled into world units.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderNode.h"

class Canvas : public RenderNode {
 public:
  Canvas() : RenderNode(Role::Canvas) {}

  int sortingOrder = 0;
  // Reference resolution and matching rule of the screen fitting: 0 = match width, 1 = match height.
  float referenceWidth = 1080, referenceHeight = 1920;
  float matchWidthOrHeight = 1;
  // A nested canvas with overrideSorting draws its subtree in the canvas order by its own sortingOrder;
  // without it the subtree draws in place with its parent canvas.
  bool overrideSorting = false;
  // A nested canvas only overrides the draw order; the root one fits the screen.
  bool isRootCanvas() const;

  // The part of the screen a root canvas covers, as fractions of the screen (min, max): the whole screen
  // unless a safe area was given. Its scale and size follow that part.
  void SetScreenArea(Vector2 min, Vector2 max);
  Vector2 screenAreaMin() const { return area_min_; }
  Vector2 screenAreaMax() const { return area_max_; }
  // The covered part's size in screen pixels.
  Vector2 screenAreaPixels() const;

  // Screen pixels per canvas pixel under the fitting rule, for the current screen size.
  float scaleFactor() const;
  // Sizes and places a root canvas on the screen (only touches the transform when something changed).
  void FitToScreen();
  // Fits every active root canvas; the frame loop calls this before input and before drawing.
  static void FitAllToScreen();

  void Awake() override;
  Component* CloneTo(GameObject* target) const override;

 private:
  Vector2 area_min_{0, 0}, area_max_{1, 1};
};
