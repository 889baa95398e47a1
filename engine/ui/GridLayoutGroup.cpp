#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace {
// Rounds up, so a part-filled line counts as a line: 7 children in lines of 3 give (7 + 2) / 3 =
// 3.
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::CellCounts(int n, int& columns, int& rows) const {
  const int cc = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    columns = cc;
    rows = CeilDiv(n, cc);
  } else if (constraint == Constraint::FixedRowCount) {
    rows = cc;
    columns = CeilDiv(n, cc);
  } else {
    // A line has one gap fewer than cells, so one spacing is added before dividing: 320 wide with
    // cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 keeps rounding from
    // losing a cell that fits exactly.
    const float w = Size(0) - padding.horizontal() + spacing.x + 0.001f;
    const float h = Size(1) - padding.vertical() + spacing.y + 0.001f;
    // A step of zero or less can't be divided by, so all children go on one line; otherwise at
    // least one column is kept.
    columns = cellSize.x + spacing.x <= 0 ? n : std::max(1, static_cast<int>(std::floor(w / (cellSize.x + spacing.x))));
    rows = cellSize.y + spacing.y <= 0 ? n : std::max(1, static_cast<int>(std::floor(h / (cellSize.y + spacing.y))));
  }
}

int GridLayoutGroup::WriteSettings(float* out) const {
  int n = LayoutGroup::WriteSettings(out);
  out[n++] = cellSize.x;
  out[n++] = cellSize.y;
  out[n++] = spacing.x;
  out[n++] = spacing.y;
  out[n++] = static_cast<float>(startCorner);
  out[n++] = static_cast<float>(startAxis);
  out[n++] = static_cast<float>(constraint);
  out[n++] = static_cast<float>(constraintCount);
  return n;
}

void GridLayoutGroup::CalculateLayout(int axis, float& min, float& preferred, float& flexible) {
  const int n = static_cast<int>(RectChildren().size());
  const int cc = std::max(1, constraintCount);
  flexible = 0;
  if (axis == 0) {
    // When Flexible, the minimum is one column and the preferred width aims at a square: 7
    // children round the root up to 3 columns.
    int min_cols = 1, pref_cols = 1;
    if (constraint == Constraint::FixedColumnCount) min_cols = pref_cols = cc;
    else if (constraint == Constraint::FixedRowCount) min_cols = pref_cols = CeilDiv(n, cc);
    else pref_cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
    min = padding.horizontal() + (cellSize.x + spacing.x) * min_cols - spacing.x;
    preferred = padding.horizontal() + (cellSize.x + spacing.x) * pref_cols - spacing.x;
    return;
  }
  int rows = 1;
  if (constraint == Constraint::FixedColumnCount) {
    rows = CeilDiv(n, cc);
  } else if (constraint == Constraint::FixedRowCount) {
    rows = cc;
  } else {
    const float w = Size(0) - padding.horizontal() + spacing.x + 0.001f;
    const int cols = std::max(1, static_cast<int>(std::floor(w / std::max(1e-3f, cellSize.x + spacing.x))));
    rows = CeilDiv(n, cols);
  }
  min = preferred = padding.vertical() + (cellSize.y + spacing.y) * rows - spacing.y;
}

// Both axes are placed in the y pass, once the widths above are settled.
void GridLayoutGroup::SetLayout(int axis) {
  if (axis != 1) return;
  const auto& children = RectChildren();
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  int columns, rows;
  CellCounts(n, columns, rows);
  const bool by_rows = startAxis == Axis::Horizontal;
  const int per_line = std::max(1, by_rows ? columns : rows);
  int used_cols, used_rows;
  if (by_rows) {
    // The block is measured by the lines in use, so alignment ignores empty cells: 3 children
    // where 5 columns fit count as 3 wide. The early return keeps n at least 1, as the clamp
    // bounds need.
    used_cols = std::clamp(columns, 1, n);
    used_rows = std::clamp(rows, 1, CeilDiv(n, per_line));
  } else {
    used_rows = std::clamp(rows, 1, n);
    used_cols = std::clamp(columns, 1, CeilDiv(n, per_line));
  }
  const float need_w = used_cols * cellSize.x + (used_cols - 1) * spacing.x;
  const float need_h = used_rows * cellSize.y + (used_rows - 1) * spacing.y;
  const float start_x = StartOffset(0, need_w), start_y = StartOffset(1, need_h);
  const bool from_right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  const bool from_bottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
  for (int i = 0; i < n; ++i) {
    // With 3 per line by rows, index 5 lands at x 2, y 1; starting from the right with 3 columns
    // in use mirrors x to 0.
    int x = by_rows ? i % per_line : i / per_line;
    int y = by_rows ? i / per_line : i % per_line;
    if (from_right) x = used_cols - 1 - x;
    if (from_bottom) y = used_rows - 1 - y;
    SetChildAlongAxis(children[static_cast<std::size_t>(i)], 0, start_x + (cellSize.x + spacing.x) * x, cellSize.x);
    SetChildAlongAxis(children[static_cast<std::size_t>(i)], 1, start_y + (cellSize.y + spacing.y) * y, cellSize.y);
  }
}

Component* GridLayoutGroup::CloneTo(GameObject* target) const {
  auto* g = target->AddComponent<GridLayoutGroup>();
  CopyLayoutGroupTo(g);
  g->cellSize = cellSize;
  g->spacing = spacing;
  g->startCorner = startCorner;
  g->startAxis = startAxis;
  g->constraint = constraint;
  g->constraintCount = constraintCount;
  return g;
}
