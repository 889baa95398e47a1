// A row or a column of children with spacing between them. Where the group controls a child's size it
// gives it its preferred size (plus a share of the spare room for flexible or force-expanded children);
// otherwise it keeps the child's size and only places it.
#pragma once

#include "engine/ui/LayoutGroup.h"

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  void CalculateLayout(int axis, float& min, float& preferred, float& flexible) override;
  void SetLayout(int axis) override;
  bool ControlsChildSizes() const override { return childControlWidth || childControlHeight; }
  int WriteSettings(float* out) const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  void CopyRowColumnTo(HorizontalOrVerticalLayoutGroup* other) const;

 private:
  void ChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;
  // What these children ask of the group's parent together (CalculateLayout on a list already made).
  void Totals(const std::vector<RectTransform*>& children, int axis, float& min, float& preferred,
              float& flexible) const;
  bool vertical_;
};
