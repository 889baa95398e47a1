// Lays the children out in cells of one size, row by row from the start corner (or column by column),
// with a fixed number of columns or rows, or as many columns as fit the width.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayout(int axis, float& min, float& preferred, float& flexible) override;
  void SetLayout(int axis) override;
  int WriteSettings(float* out) const override;
  Component* CloneTo(GameObject* target) const override;

 private:
  void CellCounts(int n, int& columns, int& rows) const;
};
