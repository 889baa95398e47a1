#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/LayoutSystem.h"

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  if (!control) {
    const Rect r = child->rect();
    min = preferred = axis == 0 ? r.w : r.h;
    flexible = 0;
  } else {
    LayoutSystem::GetSizes(child, axis, min, preferred, flexible);
  }
  // Raises a rigid child to a share of 1 but leaves a larger share as it is.
  if (expand) flexible = std::max(flexible, 1.0f);
}

int HorizontalOrVerticalLayoutGroup::WriteSettings(float* out) const {
  int n = LayoutGroup::WriteSettings(out);
  out[n++] = spacing;
  out[n++] = childControlWidth;
  out[n++] = childControlHeight;
  out[n++] = childForceExpandWidth;
  out[n++] = childForceExpandHeight;
  return n;
}

void HorizontalOrVerticalLayoutGroup::CalculateLayout(int axis, float& min, float& preferred, float& flexible) {
  Totals(RectChildren(), axis, min, preferred, flexible);
}

void HorizontalOrVerticalLayoutGroup::Totals(const std::vector<RectTransform*>& children, int axis, float& min,
                                             float& preferred, float& flexible) const {
  const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
  // True for a row's height and a column's width, the axis on which children don't follow one
  // another.
  const bool across = vertical_ != (axis == 1);
  float total_min = pad, total_pref = pad, total_flex = 0;
  for (RectTransform* c : children) {
    float mn, pf, fx;
    ChildSizes(c, axis, mn, pf, fx);
    if (across) {
      total_min = std::max(mn + pad, total_min);
      total_pref = std::max(pf + pad, total_pref);
      total_flex = std::max(fx, total_flex);
    } else {
      total_min += mn + spacing;
      total_pref += pf + spacing;
      total_flex += fx;
    }
  }
  if (!across && !children.empty()) {
    // The loop adds a spacing after each child, one too many: sizes 50 and 70 with spacing 10 and
    // padding 20 sum to 160, then 150.
    total_min -= spacing;
    total_pref -= spacing;
  }
  min = total_min;
  preferred = std::max(total_min, total_pref);
  flexible = total_flex;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  const auto& children = RectChildren();
  const float size = Size(axis);
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const float align = AlignmentOnAxis(axis);
  const bool across = vertical_ != (axis == 1);
  const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
  if (across) {
    const float inner = size - pad;
    for (RectTransform* c : children) {
      float mn, pf, fx;
      ChildSizes(c, axis, mn, pf, fx);
      // With size 200 and padding 20, a child preferring 120 gets 120, while a flexible one fills
      // the inner 180. A minimum above the inner room wins over it.
      const float required = std::clamp(inner, mn, fx > 0 ? size : pf);
      const float start = StartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(c, axis, start, required);
      } else {
        const Rect r = c->rect();
        const float own = axis == 0 ? r.w : r.h;
        SetChildAlongAxis(c, axis, start + (required - own) * align);
      }
    }
    return;
  }
  float min_total, pref_total, flex_total;
  Totals(children, axis, min_total, pref_total, flex_total);
  float pos = axis == 0 ? padding.left : padding.top;
  float per_flexible = 0;
  const float surplus = size - pref_total;
  // Spare room either shifts the whole block by the alignment or, if some child is flexible, is
  // split by share: 90 spare over a total of 3 gives 30 per unit.
  if (surplus > 0) {
    if (flex_total == 0) pos = StartOffset(axis, pref_total - pad);
    else per_flexible = surplus / flex_total;
  }
  float squeeze = 0;  // 0 = every child at its minimum, 1 = at its preferred size
  // Totals of 100 and 200 in a size of 150 give 0.5, so each child sits halfway. Below the minimum
  // it stays 0 and the children overflow. Equal totals would divide by zero, hence the other
  // branch.
  if (min_total != pref_total) squeeze = std::clamp((size - min_total) / (pref_total - min_total), 0.0f, 1.0f);
  else squeeze = 1;
  for (RectTransform* c : children) {
    float mn, pf, fx;
    ChildSizes(c, axis, mn, pf, fx);
    const float child_size = mn + (pf - mn) * squeeze + fx * per_flexible;
    if (control) {
      SetChildAlongAxis(c, axis, pos, child_size);
    } else {
      const Rect r = c->rect();
      const float own = axis == 0 ? r.w : r.h;
      SetChildAlongAxis(c, axis, pos + (child_size - own) * align);
    }
    // Advances by the slot, not by the child's own size, which may differ when the group doesn't
    // control it.
    pos += child_size + spacing;
  }
}

// vertical_ is not copied, because the constructor of the target's own type sets it.
void HorizontalOrVerticalLayoutGroup::CopyRowColumnTo(HorizontalOrVerticalLayoutGroup* other) const {
  CopyLayoutGroupTo(other);
  other->spacing = spacing;
  other->childControlWidth = childControlWidth;
  other->childControlHeight = childControlHeight;
  other->childForceExpandWidth = childForceExpandWidth;
  other->childForceExpandHeight = childForceExpandHeight;
}
