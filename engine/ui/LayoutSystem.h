// Runs the layout once a frame, before drawing: every active ContentSizeFitter and layout group, parents
// before children, the x axis for all of them and then the y axis (a label's height depends on the width
// it was given). Rectangles are written only when a value changes, so a settled screen costs little.
#pragma once

class Component;
class RectTransform;

class LayoutSystem {
 public:
  // The frame loop calls this after the scene switch and destruction, before drawing; game code may
  // call it to read sizes at once.
  static void Run();

  // What a rectangle asks of a layout group along an axis (0 = x, 1 = y), in canvas pixels: from its own
  // layout group, its widget (a label's text size) and a LayoutElement, which overrides the others.
  static float GetMinSize(RectTransform* rt, int axis);
  static float GetPreferredSize(RectTransform* rt, int axis);
  static float GetFlexibleSize(RectTransform* rt, int axis);
  // The three at once (one look-up).
  static void GetSizes(RectTransform* rt, int axis, float& min, float& preferred, float& flexible);

  // Layout groups and fitters enter and leave the run as they are enabled and disabled.
  static void Add(Component* c);
  static void Remove(Component* c);
  static void Clear();
};
