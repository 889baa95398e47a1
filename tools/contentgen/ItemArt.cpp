/*
 * Builds each picture from fixed shapes on its own canvas and returns it; Generate passes them to
 * the writer at four times their drawn size. The icons lay down base colours first, then
 * highlights and details, and finish with an ink outline, so a shape added after that call would
 * have no edge. One loop makes the card backs and rarity frames in six colours. The logo is set
 * from a small pixel font and laid over a separately outlined garden.
 */
#include "ItemArt.h"

#include <cmath>
#include <string>
#include <vector>

#include "Canvas.h"
#include "ContentWriter.h"
#include "Palette.h"

using namespace palette;

namespace {



Canvas Bird() {
  // Our own share mark: a round sky badge with a small white bird in flight.
  Canvas c(24, 24);
  // Radius 11 round the centre of a 24-pixel canvas leaves one free pixel at each side, which the
  // outline at the end needs.
  c.ShadedEllipse(12, 12, 11, 11, SKY, 0.1f);
  c.FillEllipse(12, 13, 5.5f, 4, WHITE);
  c.FillCircle(16, 9.5f, 2.8f, WHITE);
  c.FillTriangle(18, 9, 21, 9.5f, 18, 11, GOLD[2]);
  c.FillTriangle(6, 10, 12, 12, 8, 15, WHITE);
  c.FillTriangle(9, 5, 14, 11, 8, 12, SNOW[2]);
  c.FillTriangle(6, 14, 3, 16, 7, 17, WHITE);
  c.Set(16, 9, INK);
  c.Outline(INK);
  return c;
}

Canvas Movie() {
  Canvas c(24, 24);
  c.FillRect(2, 6, 20, 15, NAVY[2]);
  c.FillRect(4, 8, 16, 11, SKY[2]);
  c.FillRect(4, 8, 16, 2, SKY[3]);
  c.FillTriangle(10, 10, 10, 17, 16, 13.5f, WHITE);
  c.Line(8, 2, 11, 6, GRAY[2]);
  c.Line(16, 2, 13, 6, GRAY[2]);
  c.FillRect(6, 21, 3, 2, NAVY[1]);
  c.FillRect(15, 21, 3, 2, NAVY[1]);
  c.Outline(INK);
  return c;
}

Canvas Sword() {
  Canvas c(16, 16);
  // The blade is painted first so that the guard and the grip cover its lower end.
  c.ThickLine(4, 12, 13, 3, 2.4f, SNOW[2]);
  c.Line(5, 11, 13, 3, SNOW[3]);
  c.ThickLine(2, 10, 6, 14, 1.6f, GOLD[1]);
  c.ThickLine(2, 14, 4, 12, 1.6f, BROWN[1]);
  c.Outline(INK);
  return c;
}

Canvas Axe() {
  Canvas c(16, 16);
  c.ThickLine(3, 14, 11, 4, 1.6f, BROWN[2]);
  c.FillPolygon({{8, 3}, {12, 1}, {15, 5}, {14, 9}, {11, 7}}, GRAY[2]);
  c.Line(12, 1, 15, 5, GRAY[3]);
  c.Line(14, 9, 15, 5, GRAY[1]);
  c.Outline(INK);
  return c;
}

Canvas Boots() {
  Canvas c(16, 16);
  c.FillRect(4, 2, 6, 9, BROWN[2]);
  c.FillRect(4, 2, 6, 2, BROWN[3]);
  c.FillRect(4, 10, 10, 3, BROWN[2]);
  c.FillEllipse(12, 11.5f, 2.5f, 1.8f, BROWN[2]);
  c.FillRect(4, 13, 11, 1, BROWN[0]);
  // Little wings for speed.
  c.FillTriangle(4, 5, 0, 3, 1, 8, SNOW[3]);
  c.FillRect(4, 7, 6, 1, GOLD[2]);
  c.Outline(INK);
  return c;
}

Canvas Necklace() {
  Canvas c(16, 16);
  // The ring has radius 6 about y 6 and would reach row 0. Starting the clip at row 3 cuts off its
  // top, so the chain hangs open.
  c.SetClip(0, 3, 16, 13);
  c.Ring(8, 6, 6, 5, GOLD[2]);
  c.ResetClip();
  c.ShadedEllipse(8, 11.5f, 3, 3.2f, RED, 0.3f);
  c.FillRect(7, 7, 2, 2, GOLD[1]);
  c.Outline(INK);
  return c;
}

// Card background: rarity colour with rays and a soft lighter middle.

// Rarity frame: a border in the rarity colour, clear inside; rarer frames carry corner gems.
Canvas RareFrame(const Ramp& r, int rarity) {
  Canvas c(48, 64);
  // Each rectangle is filled whole and the next one covers its middle, so only the nested borders
  // stay visible.
  c.FillRect(0, 0, 48, 64, INK);
  c.FillRect(1, 1, 46, 62, r[1]);
  c.FillRect(2, 2, 44, 60, r[2]);
  c.FillRect(2, 2, 44, 1, r[3]);
  c.FillRect(2, 2, 1, 60, r[3]);
  // Ink covers x 4 to 43 and y 4 to 59, and the loops then clear x 5 to 42 and y 5 to 58. That
  // leaves a one-pixel ink line round the opening.
  c.FillRect(4, 4, 40, 56, INK);
  for (int y = 5; y < 59; ++y)
    for (int x = 5; x < 43; ++x) c.Set(x, y, Color());
  // Rarities 1 and 2 get no gems, 3 and 4 get two, 5 and 6 get four.
  int gems = rarity >= 5 ? 4 : rarity >= 3 ? 2 : 0;
  const std::pair<int, int> corners[4] = {{3, 3}, {44, 3}, {3, 60}, {44, 60}};
  for (int k = 0; k < gems; ++k) {
    // With two gems, k * 3 picks corners 0 and 3, the top left and bottom right. With four, k
    // visits each corner in turn.
    auto [x, y] = corners[rarity >= 5 ? k : k * 3];
    c.FillCircle(x + 0.5f, y + 0.5f, 3, INK);
    c.ShadedEllipse(x + 0.5f, y + 0.5f, 2.2f, 2.2f, rarity == 6 ? PINK : GOLD);
  }
  if (rarity == 6) {
    c.FillPolygon({{18, 0}, {21, 3}, {24, 0}, {27, 3}, {30, 0}, {30, 5}, {18, 5}}, GOLD[2]);
    c.FillRect(18, 5, 13, 1, INK);
  }
  return c;
}

// Hand-drawn katakana for the logo, 12 x 12 each ('#' is ink).
const char* const GLYPHS[7][12] = {
    {"............", "...##...##..", "...##...##..", "..##.....##.", "..##.....##.", ".##.......##", ".##.......##",
     "##.........#", "##..........", "............", "............", "............"},
    {"............", ".##########.", ".##########.", ".........##.", ".........##.", ".........##.", ".........##.",
     ".........##.", ".##########.", ".##########.", "............", "............"},
    {"............", "..########..", "..########..", "............", "............", "............", "............",
     "############", "############", "............", "............", "............"},
    {"............", ".##########.", ".##########.", ".##......##.", ".##......##.", ".........##.", "........##..",
     ".......##...", "......##....", "....###.....", "...##.......", "............"},
    {"....##......", "...########.", "..##.....##.", ".##......##.", "##.##...##..", "....##.##...", ".....###....",
     "....###.....", "...##.......", ".##.........", "............", "............"},
    {"............", "............", "............", ".##.##..##..", ".##.##..##..", "..#..#..##..", "........##..",
     ".......##...", ".....###....", "....##......", "............", "............"},
    {".........##.", "........#..#", ".#######.##.", ".########...", "........##..", "........##..", ".......##...",
     "......##....", ".....##.....", "...###......", "..##........", "............"},
};

Canvas TitleLogo() {
  const int GW = 12, GAP = 2;
  const Ramp hues[7] = {PINK, ORANGE, GOLD, GREEN, SKY, PURPLE, RED};
  // Seven letters at a step of 14, plus 8, give a width of 106. The letters start at x 4 and no
  // higher than y 5, so there is a margin on each side for the three outlines below.
  Canvas text(7 * (GW + GAP) + 8, 24);
  for (int g = 0; g < 7; ++g) {
    int ox = 4 + g * (GW + GAP), oy = 5 + ((g % 2) ? 2 : 0);
    // Exactly 12 characters are read from each of 12 rows, so a glyph row must never be shorter
    // than that.
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < GW; ++x)
        if (GLYPHS[g][y][x] == '#') text.Set(ox + x, oy + y, hues[g][y < 3 ? 2 : 1]);
  }
  // The order makes the layers: ink against the letters, then a white band, then ink again on the
  // outside.
  text.Outline(INK);
  text.Outline(WHITE, true);
  text.Outline(INK);
  // The little box garden beneath the name.
  Canvas c(text.Width() + 8, 44);
  int bx = c.Width() / 2;
  c.FillPolygon({{bx - 30.f, 30}, {bx + 30.f, 30}, {bx + 26.f, 42}, {bx - 26.f, 42}}, BROWN[2]);
  c.FillRect(bx - 30, 28, 60, 3, GREEN[2]);
  c.FillRect(bx - 30, 28, 60, 1, GREEN[3]);
  c.FillRect(bx - 26, 36, 52, 1, BROWN[1]);
  for (int k = -2; k <= 2; ++k) c.ShadedEllipse(bx + k * 12.f, 26, 4, 3.5f, k % 2 ? GREEN : LIME);
  // The garden is outlined before the text is laid on it, because the text already carries its own
  // rings and would gain another.
  c.Outline(INK);
  c.Blit(text, 4, 0);
  // Spelling out std::pair on the first entry gives the list its element type, so the others can
  // be bare braces.
  for (auto [x, y] : {std::pair{2, 4}, {c.Width() - 3, 6}, {c.Width() - 8, 30}}) {
    c.Set(x, y, GOLD[3]), c.Set(x - 1, y, GOLD[2]), c.Set(x + 1, y, GOLD[2]), c.Set(x, y - 1, GOLD[2]), c.Set(x, y + 1, GOLD[2]);
  }
  return c;
}

}  // namespace

Canvas ItemArt::Coin() {
  Canvas c(16, 16);
  c.ShadedEllipse(8, 8, 7, 7, GOLD, 0.2f);
  c.Ring(8, 8, 5.2f, 4.2f, GOLD[1]);
  // A little star stamped in the middle.
  c.FillPolygon({{8, 4.5f}, {9, 7}, {11.5f, 7}, {9.5f, 8.6f}, {10.3f, 11.2f}, {8, 9.6f}, {5.7f, 11.2f}, {6.5f, 8.6f}, {4.5f, 7}, {7, 7}}, GOLD[3]);
  c.Outline(INK);
  return c;
}

Canvas ItemArt::Gem() {
  Canvas c(16, 16);
  // This base colour stays visible wherever no facet covers it: the lower left face and the small
  // triangle at the top middle.
  c.FillPolygon({{4, 2}, {12, 2}, {15, 6}, {8, 15}, {1, 6}}, SKY[1]);
  c.FillPolygon({{4, 2}, {8, 2}, {6, 6}, {1, 6}}, SKY[3]);
  c.FillPolygon({{8, 2}, {12, 2}, {15, 6}, {10, 6}}, SKY[2]);
  c.FillPolygon({{6, 6}, {10, 6}, {8, 15}}, SKY[2]);
  c.FillPolygon({{10, 6}, {15, 6}, {8, 15}}, BLUE[2]);
  c.Set(4, 4, WHITE), c.Set(5, 3, WHITE);
  c.Outline(INK);
  return c;
}

Canvas ItemArt::CardBack(const Ramp& r) {
  Canvas c(48, 64);
  c.VerticalGradient(0, 64, r[3], r[1], 6);
  for (int k = 0; k < 12; ++k) {
    float a = k * 3.14159265f / 6;
    // Twelve rays start 30 degrees apart and are 0.22 radians wide, about 13 degrees, so the gaps
    // are wider than the rays. A length of 60 passes the farthest corner, which is about 42 pixels
    // from the centre.
    c.FillTriangle(24, 30, 24 + std::cos(a) * 60, 30 + std::sin(a) * 60, 24 + std::cos(a + 0.22f) * 60, 30 + std::sin(a + 0.22f) * 60, WHITE.WithAlpha(45));
  }
  c.FillEllipse(24, 30, 18, 20, WHITE.WithAlpha(60));
  // The first test picks diagonals 8 pixels apart and the second keeps them only in every other 8
  // x 8 tile. Pixel (8, 0) is lightened, while (0, 0) and (8, 8) are not.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 48; ++x)
      if ((x + y) % 8 == 0 && (x / 8 + y / 8) % 2) c.Blend(x, y, WHITE.WithAlpha(40));
  return c;
}

void ItemArt::Generate(ContentWriter& out) {
  out.Picture("Image/icon_Coin", Coin(), SCALE);
  out.Picture("Image/icon_Gem", Gem(), SCALE);
  out.Picture("Image/twitter", Bird(), SCALE);
  out.Picture("Image/movie", Movie(), SCALE);
  out.Picture("Image/sword", Sword(), SCALE);
  out.Picture("Image/axe", Axe(), SCALE);
  out.Picture("Image/boots", Boots(), SCALE);
  out.Picture("Image/necklace", Necklace(), SCALE);
  out.Picture("Image/title_logo", TitleLogo(), SCALE);
  // RareFrame expects a rarity from 1 to 6 while the colour tables count from 0, hence r + 1. The
  // colour name and the ramp must stay in the same order, or files get the wrong colour.
  for (int r = 0; r < 6; ++r) {
    std::string colour = RARITY_COLOR_NAME[r];
    out.Picture("Image/Card/" + colour, CardBack(RARITY[r]), SCALE);
    out.Picture("Image/Card/rare_" + colour, RareFrame(RARITY[r], r + 1), SCALE);
  }
}
