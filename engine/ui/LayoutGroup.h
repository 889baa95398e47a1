// Base of the layout groups: places the object's active children inside its rectangle less the padding.
// Children are anchored to the top-left corner and given a position (and, where the group controls it,
// a size). The LayoutSystem runs every group once a frame, parents before children, x before y.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Text.h"
#include "engine/ui/LayoutSystem.h"

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // What the group asks of its own parent along an axis (0 = x, 1 = y), in canvas pixels.
  virtual void CalculateLayout(int axis, float& min, float& preferred, float& flexible) = 0;
  // Places the children along an axis.
  virtual void SetLayout(int axis) = 0;

  void OnEnable() override;
  void OnDisable() override;

  // Whether the group gives its children sizes from what they ask for (then it reads their widgets).
  virtual bool ControlsChildSizes() const { return false; }
  // Writes the group's settings as numbers (at most LayoutInputs::MAX_SETTINGS) and returns how many.
  virtual int WriteSettings(float* out) const;
  // The layout run's record of the last time the group changed nothing.
  LayoutSettled settled;

  // The children that take part: active, with a UI rectangle, not marked ignoreLayout. The list is the
  // group's own and is filled again at the next call.
  const std::vector<RectTransform*>& RectChildren() const;
  // Anchors the child to the parent's top-left on that axis and puts its edge `pos` pixels in from the
  // parent's left (x) or top (y) edge; `size` < 0 keeps its size.
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size = -1);

 protected:
  // 0 = start (left/top), 0.5 = middle, 1 = end, from childAlignment.
  float AlignmentOnAxis(int axis) const;
  // Where content of the given size (padding excluded) starts along the axis under childAlignment.
  float StartOffset(int axis, float required_without_padding) const;
  float Size(int axis) const;
  void CopyLayoutGroupTo(LayoutGroup* other) const;

 private:
  mutable std::vector<RectTransform*> children_;  // kept between calls so that a frame allocates nothing
};
