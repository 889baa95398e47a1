// Runs the layout once a frame, before drawing: every active ContentSizeFitter and layout group, parents
// before children, the x axis for all of them and then the y axis (a label's height depends on the width
// it was given). Rectangles are written only when a value changes, so a settled screen costs little.
#pragma once

#include <cstdint>

class Component;
class RectTransform;

// What a layout group or fitter reads along one axis: its rectangle and its parent's, the counters of
// its own and its children's rectangles, and its settings. The run keeps what it read the last time a
// controller changed nothing; while every value reads the same, running it again would change nothing
// either, and it is left out. Controllers that read widgets' own sizes (labels, LayoutElements, groups
// that size their children) are not summed up this way and run every frame.
struct LayoutInputs {
  static constexpr int MAX_SETTINGS = 24;
  float own_w = 0, own_h = 0, parent_w = 0, parent_h = 0;
  std::uint64_t own_version = 0, children_version = 0;
  int count = 0;
  float settings[MAX_SETTINGS] = {};
  bool operator==(const LayoutInputs& o) const;
};
struct LayoutSettled {
  LayoutInputs inputs[2];
  bool valid[2] = {false, false};
  void Forget() { valid[0] = valid[1] = false; }
};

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
  // LayoutElements change what a group reads from a child through plain fields: while any is enabled,
  // every controller runs every frame.
  static void ElementEnabled(bool on);
  // How many controllers the last Run laid out (the others had nothing new to read).
  static int lastRunCount();
};
