// Layout groups and the content size fitter: where the children end up, in canvas pixels.
#include <functional>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace {
// The child's rectangle in its parent's space, measured from the parent's top-left corner (y down):
// {left, top, width, height}.
struct Placed {
  float left, top, w, h;
};
// Both rects are relative to their own pivot with y up, and localPosition joins the two spaces.
// The left edge is a plain difference, while the top is the parent's top edge minus the child's
// top edge, which turns y downwards. For a parent rect of {-250, -155, 500, 310} and a 200x100
// child centred at (-140, 75), left is -140 - 100 + 250 = 10 and top is 155 - 125 = 30. Scale and
// rotation are not taken into account.
Placed PlacedIn(GameObject* parent, GameObject* child) {
  const Rect pr = parent->rectTransform()->rect();
  const Rect cr = child->rectTransform()->rect();
  const Vector3 p = child->rectTransform()->localPosition();
  return {p.x + cr.x - pr.x, (pr.y + pr.h) - (p.y + cr.y + cr.h), cr.w, cr.h};
}
void ExpectPlaced(GameObject* parent, GameObject* child, Placed want) {
  SCOPED_TRACE(child->name);
  const Placed got = PlacedIn(parent, child);
  EXPECT_NEAR(got.left, want.left, 0.01);
  EXPECT_NEAR(got.top, want.top, 0.01);
  EXPECT_NEAR(got.w, want.w, 0.01);
  EXPECT_NEAR(got.h, want.h, 0.01);
}
}  // namespace

using LayoutTest = UiFixture;

TEST_F(LayoutTest, VerticalGroupStacksRowsAndTheFitterSizesTheContent) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* list = MakeRect(canvas, "List", {0, 0}, {500, 100});
  auto* v = list->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom: the rows start at 10 and 30, and 500 - 10 - 20 leaves
  // 470 across.
  v->padding = {10, 20, 30, 40};
  v->spacing = 5;
  // With no forced expansion, spare height stays outside the block of rows, so the gaps remain 5
  // even in the 600-high list below.
  v->childForceExpandHeight = false;
  v->childForceExpandWidth = false;
  // Only the height is fitted; the width stays 500, and the starting height of 100 is replaced.
  list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  GameObject* a = MakeRect(list, "A", {0, 0}, {200, 100});
  GameObject* b = MakeRect(list, "B", {0, 0}, {300, 50});
  GameObject* hidden = MakeRect(list, "Hidden", {0, 0}, {300, 70});
  // An inactive row must add neither its 70 nor a gap, otherwise the fitted height would be 385
  // instead of 310.
  hidden->SetActive(false);
  GameObject* c = MakeRect(list, "C", {0, 0}, {100, 80});
  c->rectTransform()->SetPivot({0, 0});  // the pivot does not move it
  Frame();
  EXPECT_NEAR(list->rectTransform()->rect().h, 30 + 100 + 5 + 50 + 5 + 80 + 40, 0.01);
  // Each top is the one before plus that row's height and the gap: 30, 30 + 100 + 5 = 135, 135 +
  // 50 + 5 = 190.
  ExpectPlaced(list, a, {10, 30, 200, 100});
  ExpectPlaced(list, b, {10, 135, 300, 50});
  ExpectPlaced(list, c, {10, 190, 100, 80});

  // In a taller list, centred: the block of rows and each row move to the middle.
  list->GetComponent<ContentSizeFitter>()->SetEnabled(false);
  // The fitter has to be off by now, or it would bring the height back to 310.
  list->rectTransform()->SetSizeDelta({500, 600});
  v->childAlignment = TextAnchor::MiddleCenter;
  Frame();
  // The 310 already includes the padding, so 290 is spare and half of it, 145, goes above the
  // rows: the first top is 175.
  const float top = 30 + (600 - 310) / 2.0f;
  ExpectPlaced(list, a, {10 + (470 - 200) / 2.0f, top, 200, 100});
  ExpectPlaced(list, b, {10 + (470 - 300) / 2.0f, top + 105, 300, 50});
  ExpectPlaced(list, c, {10 + (470 - 100) / 2.0f, top + 160, 100, 80});

  // Controlling the sizes: rows stretch across, heights come from what each row asks for.
  v->childAlignment = TextAnchor::UpperLeft;
  v->childControlWidth = true;
  v->childForceExpandWidth = true;
  // From here the heights given to MakeRect no longer count; only a preferred height does, and A
  // alone gets one.
  v->childControlHeight = true;
  a->AddComponent<LayoutElement>()->preferredHeight = 60;
  Frame();
  // Rows without height still get their gaps: 30 + 60 + 5 = 95, then 95 + 0 + 5 = 100.
  ExpectPlaced(list, a, {10, 30, 470, 60});
  ExpectPlaced(list, b, {10, 95, 470, 0});  // asks for nothing: no height
  ExpectPlaced(list, c, {10, 100, 470, 0});
}

TEST_F(LayoutTest, HorizontalGroupSharesSpareRoomAmongFlexibleChildren) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* row = MakeRect(canvas, "Row", {0, 0}, {1000, 100});
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->childControlWidth = true;
  h->childControlHeight = true;
  // Off, so that the icon stays at its preferred 100 and the spare width goes to the flexible
  // label alone.
  h->childForceExpandWidth = false;
  h->spacing = 20;
  GameObject* icon = MakeRect(row, "Icon", {0, 0}, {10, 10});
  auto* ie = icon->AddComponent<LayoutElement>();
  ie->preferredWidth = 100;
  GameObject* label = MakeRect(row, "Label", {0, 0}, {10, 10});
  auto* le = label->AddComponent<LayoutElement>();
  le->preferredWidth = 200;
  le->flexibleWidth = 1;
  Frame();
  ExpectPlaced(row, icon, {0, 0, 100, 100});
  // The preferred widths and the gap use 320 of 1000; the label takes the other 680 on top of its
  // 200, and starts after the icon and the gap at 120.
  ExpectPlaced(row, label, {120, 0, 880, 100});
}

TEST_F(LayoutTest, GridFillsRowsFromTheUpperLeft) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* grid = MakeRect(canvas, "Stars", {0, 0}, {800, 400});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {10, 20};
  g->padding = {5, 0, 7, 0};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  // The width of 800 has room for seven columns, so a third cell ending the row shows that the
  // constraint decides.
  g->constraintCount = 3;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(MakeRect(grid, "Cell" + std::to_string(i), {0, 0}, {1, 1}));
  Frame();
  // Columns are 110 apart and rows 70 apart. Cell 4 is in column 1 of row 1, so it lands at 5 +
  // 110 = 115 and 7 + 70 = 77. The 1x1 size of the cells is replaced by cellSize.
  const Placed want[5] = {{5, 7, 100, 50}, {115, 7, 100, 50}, {225, 7, 100, 50}, {5, 77, 100, 50}, {115, 77, 100, 50}};
  for (int i = 0; i < 5; ++i) ExpectPlaced(grid, cells[static_cast<std::size_t>(i)], want[i]);
  // Axis 1 is the height: five cells in three columns need two rows.
  EXPECT_NEAR(LayoutSystem::GetPreferredSize(grid->rectTransform(), 1), 7 + 50 + 20 + 50, 0.01);

  // From the lower right, the first cell takes the last place.
  g->startCorner = GridLayoutGroup::Corner::LowerRight;
  Frame();
  // Columns and rows are mirrored inside the same 3x2 block, which itself stays at the upper left.
  // Cell 4 goes from row 1 to row 0 and keeps the middle column, and the empty place is now the
  // top left one.
  ExpectPlaced(grid, cells[0], {225, 77, 100, 50});
  ExpectPlaced(grid, cells[4], {115, 7, 100, 50});
}

// A list that has settled (nothing laid out any more) still follows every change of what it reads,
// whichever way it was made: the row under the changed one, or the list's own height, moves.
TEST_F(LayoutTest, SettledListFollowsEveryChangeOfWhatItReads) {
  struct Case {
    const char* what;
    std::function<void(GameObject* list, VerticalLayoutGroup*, GameObject* a, GameObject* b)> change;
    float b_top;   // where row B ends up
    float list_h;  // the fitted list height
  };
  // Rows A (100) and B (50) under 10 of padding with 5 of spacing: B at 115, the list 10+100+5+50+10.
  const Case cases[] = {
      {"nothing", [](GameObject*, VerticalLayoutGroup*, GameObject*, GameObject*) {}, 115, 175},
      {"row A grows", [](GameObject*, VerticalLayoutGroup*, GameObject* a, GameObject*) { a->rectTransform()->SetSizeDelta({200, 130}); }, 145, 205},
      {"row A hidden", [](GameObject*, VerticalLayoutGroup*, GameObject* a, GameObject*) { a->SetActive(false); }, 10, 70},
      {"row A destroyed", [](GameObject*, VerticalLayoutGroup*, GameObject* a, GameObject*) { Destroy(a); }, 10, 70},
      {"rows swapped", [](GameObject*, VerticalLayoutGroup*, GameObject*, GameObject* b) { b->transform()->SetAsFirstSibling(); }, 10, 175},
      {"row B moved by hand", [](GameObject*, VerticalLayoutGroup*, GameObject*, GameObject* b) { b->rectTransform()->SetAnchoredPosition({40, -300}); }, 115, 175},
      {"spacing set on the field", [](GameObject*, VerticalLayoutGroup* v, GameObject*, GameObject*) { v->spacing = 25; }, 135, 195},
      {"padding set on the field", [](GameObject*, VerticalLayoutGroup* v, GameObject*, GameObject*) { v->padding.top = 30; }, 135, 195},
      {"a row added between",
       [](GameObject* list, VerticalLayoutGroup*, GameObject*, GameObject* b) {
         MakeRect(list, "New", {0, 0}, {100, 20})->transform()->SetSiblingIndex(b->transform()->GetSiblingIndex());
       },
       140, 200},
      {"row A ignored through a LayoutElement",
       [](GameObject*, VerticalLayoutGroup*, GameObject* a, GameObject*) { a->AddComponent<LayoutElement>()->ignoreLayout = true; }, 10, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World::Clear();
    LayoutSystem::Clear();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* list = MakeRect(canvas, "List", {0, 0}, {500, 10});
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    v->padding = {10, 10, 10, 10};
    v->spacing = 5;
    v->childForceExpandHeight = false;
    list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    GameObject* a = MakeRect(list, "A", {0, 0}, {200, 100});
    GameObject* b = MakeRect(list, "B", {0, 0}, {200, 50});
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(LayoutSystem::lastRunCount(), 0);  // settled: both left out
    c.change(list, v, a, b);
    Frame();
    Frame();
    EXPECT_NEAR(PlacedIn(list, b).top, c.b_top, 0.01);
    EXPECT_NEAR(list->rectTransform()->rect().h, c.list_h, 0.01);
  }
}

// Where a group sizes its children from their widgets, a label that grows pushes its neighbour along.
TEST_F(LayoutTest, GrowingLabelPushesItsNeighbourInASizingRow) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* row = MakeRect(canvas, "Row", {0, 0}, {1000, 100});
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->childControlWidth = true;
  h->childForceExpandWidth = false;
  GameObject* label = MakeRect(row, "Label", {0, 0}, {10, 100});
  Text* text = label->AddComponent<Text>();
  text->fontSize = 40;
  text->horizontalOverflow = HorizontalWrapMode::Overflow;
  text->text = "12";
  GameObject* next = MakeRect(row, "Next", {0, 0}, {10, 100});
  Text* next_text = next->AddComponent<Text>();
  next_text->fontSize = 40;
  next_text->horizontalOverflow = HorizontalWrapMode::Overflow;
  next_text->text = "x";
  for (int i = 0; i < 3; ++i) Frame();
  const float before = PlacedIn(row, next).left;
  EXPECT_GT(before, 0);
  EXPECT_NEAR(before, PlacedIn(row, label).w, 0.01);
  text->text = "123456789";
  Frame();
  EXPECT_GT(PlacedIn(row, next).left, before + 50);
  EXPECT_NEAR(PlacedIn(row, next).left, PlacedIn(row, label).w, 0.01);
}
