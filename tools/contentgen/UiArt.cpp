/*
 * Paints the interface and effect pictures in code on small canvases and hands them to a
 * ContentWriter with a resource name and a scale. The local helpers and Box build the shapes that
 * several pictures share, while the two Generate methods paint the one-off shapes inline. Colours
 * come from palette ramps, with index 0 used for the darkest shade and 3 for the highlight.
 * Painting order matters: later shapes cover earlier ones, and Outline is called after the shapes
 * it has to surround.
 */
#include "UiArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "ContentWriter.h"
#include "Palette.h"
#include "Rng.h"

using namespace palette;

namespace {

constexpr float PI = 3.14159265f;


// The callback paints only the fills and details. The ink outline is added here, after it returns,
// so the icons share one rim and a callback should leave room for it at the canvas edge.
Canvas Icon16(const std::function<void(Canvas&)>& paint) {
  Canvas c(16, 16);
  paint(c);
  c.Outline(INK);
  return c;
}

Canvas Star(bool filled) {
  Canvas c(10, 10);
  std::vector<std::pair<float, float>> pts;
  for (int k = 0; k < 10; ++k) {
    // Even points lie on the outer radius and odd ones on the inner, which gives five tips.
    // Starting at minus a quarter turn puts the first tip at the top, at (5, 0.6), because y grows
    // downwards.
    float a = -PI / 2 + k * PI / 5, rad = k % 2 ? 2.0f : 4.6f;
    pts.push_back({5 + std::cos(a) * rad, 5.2f + std::sin(a) * rad});
  }
  c.FillPolygon(pts, filled ? GOLD[2] : GRAY[1]);
  if (filled) c.Set(4, 3, GOLD[3]), c.Set(3, 4, GOLD[3]);
  c.Outline(INK);
  return c;
}

Canvas MagicCircle(const Ramp& r) {
  Canvas c(64, 64);
  Color a = r[3].WithAlpha(230), b = r[2].WithAlpha(200);
  c.Ring(32, 32, 31, 29.5f, a);
  c.Ring(32, 32, 26, 25, b);
  c.Ring(32, 32, 14, 13, a);
  for (int k = 0; k < 6; ++k) {
    // Each chord spans a third of a turn. The even k join into one triangle and the odd k into a
    // second one turned by 60 degrees, so together they form a six-pointed star inside the rings.
    float a0 = k * PI / 3, a1 = a0 + 2 * PI / 3;
    c.Line(32 + std::cos(a0) * 25, 32 + std::sin(a0) * 25, 32 + std::cos(a1) * 25, 32 + std::sin(a1) * 25, b);
  }
  for (int k = 0; k < 24; ++k) {
    float a0 = k * PI / 12;
    // The 24 dots stand 15 degrees apart at radius 27.7, which places them in the gap between the
    // outer ring (29.5 and up) and the middle one (up to 26).
    c.FillRect(int(32 + std::cos(a0) * 27.7f), int(32 + std::sin(a0) * 27.7f), 1, 1, a);
  }
  c.FillCircle(32, 32, 4, b);
  return c;
}

Canvas Door(bool left) {
  Canvas c(32, 64);
  c.FillRect(0, 0, 32, 64, INK);
  c.FillRect(1, 1, 30, 62, BROWN[2]);
  // Plank seams fall at x = 1, 7, 13, 19 and 25, inside the one-pixel ink frame.
  for (int x = 1; x < 31; x += 6) c.FillRect(x, 1, 1, 62, BROWN[1]);
  c.FillRect(1, 10, 30, 3, GOLD[1]);
  c.FillRect(1, 50, 30, 3, GOLD[1]);
  // The knob sits on the edge where the two doors meet: x = 27 on the left door, and its mirror 31
  // - 27 = 4 on the right one.
  c.FillCircle(left ? 27 : 4, 32, 2.2f, GOLD[2]);
  return c;
}

Canvas Wing(bool left) {
  Canvas c(16, 16);
  c.FillPolygon({{15, 10}, {8, 2}, {1, 3}, {2, 7}, {5, 8}, {2, 10}, {6, 12}, {4, 14}, {12, 14}}, WHITE);
  c.Line(14, 10, 6, 4, SNOW[1]);
  c.Line(13, 12, 5, 10, SNOW[1]);
  c.Outline(INK);
  // Both wings come from the one drawing above, so a change to the polygon reaches both. The right
  // wing is that drawing copied to a new canvas with Blit's last flag set.
  if (!left) {
    Canvas m(16, 16);
    m.Blit(c, 0, 0, true);
    return m;
  }
  return c;
}

// Soft round glow in stepped alpha: pixel art, not a blur.
void Glow(Canvas& c, float cx, float cy, float r, Color col, int steps = 4) {
  // The circles shrink from r down to r / steps, each with 28% of the colour's alpha. With r = 14
  // and 4 steps the radii are 14, 10.5, 7 and 3.5, so the centre lies under all four and the rim
  // under one.
  for (int s = steps; s >= 1; --s) c.FillCircle(cx, cy, r * s / steps, col.WithAlpha(uint8_t(col.a * 0.28f)));
}

// The glow goes down first, then the rays, then the core, which hides the bases of the rays. Long
// and short rays take turns, so an even number of rays keeps that pattern unbroken all the way
// round.
Canvas Burst(const Ramp& r, int rays, float inner, int size = 32) {
  Canvas c(size, size);
  float m = size / 2.0f;
  Glow(c, m, m, m * 0.7f, r[3]);
  for (int k = 0; k < rays; ++k) {
    // On a 32-pixel canvas m is 16, so even rays reach 15 pixels from the centre and odd ones
    // 11.25.
    float a = k * 2 * PI / rays, l = (k % 2 ? 0.75f : 1.0f) * (m - 1);
    c.FillTriangle(m + std::cos(a - 0.2f) * inner, m + std::sin(a - 0.2f) * inner, m + std::cos(a) * l, m + std::sin(a) * l,
                   m + std::cos(a + 0.2f) * inner, m + std::sin(a + 0.2f) * inner, r[2]);
  }
  c.FillCircle(m, m, inner + 1, r[3]);
  c.FillCircle(m, m, inner * 0.6f, WHITE);
  return c;
}

}  // namespace

// Colours each pixel by how deep it lies in the shape. The same rounded outline is tested at
// several insets, and each later test that passes overrides the colour chosen before it. Pixels
// outside the outline are never set, so the corners keep the canvas's initial state.
Canvas UiArt::Box(int w, int h, const Ramp& r, int radius, bool inner_line) {
  Canvas c(w, h);
  auto inside = [&](int x, int y, int inset) {
    int rr = std::max(0, radius - inset);
    int x0 = inset, y0 = inset, x1 = w - 1 - inset, y1 = h - 1 - inset;
    if (x < x0 || y < y0 || x > x1 || y > y1) return false;
    // Clamping finds the nearest point of the rectangle that holds the corner centres. Along a
    // straight side the distance to it stays within the radius, so only the corners get cut. In a
    // 24 x 24 box with radius 5, pixel (0, 0) is measured from (5, 5): 50 exceeds 25.5, so it is
    // left out, while (1, 2) gives 16 + 9 = 25 and stays in.
    int cx = std::clamp(x, x0 + rr, x1 - rr), cy = std::clamp(y, y0 + rr, y1 - rr);
    float dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= rr * rr + 0.5f;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!inside(x, y, 0)) continue;
      Color col = INK;
      if (inside(x, y, 1)) col = y < h / 2 ? r[2] : Color::Mix(r[2], r[1], 0.35f);
      // These tests look at the neighbours above and below, so the light and dark edges bend round
      // the corners with the shape. In the middle column of a 24-pixel-high box, row 1 is light
      // and rows 21 and 22 are dark.
      if (inside(x, y, 1) && !inside(x, y - 1, 1)) col = r[3];
      if (inside(x, y, 1) && !inside(x, y + 2, 1)) col = r[0];
      // Inset 3 without inset 4 is a line one pixel wide. In that same box it runs along rows 3
      // and 20, just clear of the dark bottom edge.
      if (inner_line && inside(x, y, 3) && !inside(x, y, 4)) col = r[3];
      c.Set(x, y, col);
    }
  return c;
}

void UiArt::GenerateUi(ContentWriter& out) {
  const int S = SCALE;
  // In the sliced pictures of this method the last argument is the box's corner radius times
  // SCALE, here 5 * 4 = 20. Change both together, or the margin no longer matches the rounded
  // corner.
  out.SlicedPicture("Image/UI/panel", Box(24, 24, SAND, 5, true), S, 20);
  out.SlicedPicture("Image/UI/panel_dark", Box(24, 24, NAVY, 5, true), S, 20);
  out.Picture("Image/UI/panel_title", Box(48, 12, ORANGE, 4), S);
  out.SlicedPicture("Image/UI/button_green", Box(24, 12, GREEN, 4), S, 16);
  out.SlicedPicture("Image/UI/button_blue", Box(24, 12, SKY, 4), S, 16);
  out.SlicedPicture("Image/UI/button_red", Box(24, 12, RED, 4), S, 16);
  out.SlicedPicture("Image/UI/button_yellow", Box(24, 12, GOLD, 4), S, 16);
  out.SlicedPicture("Image/UI/button_gray", Box(24, 12, GRAY, 4), S, 16);
  out.SlicedPicture("Image/UI/button_pink", Box(24, 12, PINK, 4), S, 16);
  out.SlicedPicture("Image/UI/plate_header", Box(64, 16, NAVY, 3, true), S, 12);
  out.SlicedPicture("Image/UI/plate_footer", Box(64, 16, BROWN, 3, true), S, 12);
  out.SlicedPicture("Image/UI/plate_floor", Box(32, 12, PURPLE, 6), S, 24);
  out.SlicedPicture("Image/UI/plate_name", Box(48, 10, DARK, 5), S, 20);
  out.SlicedPicture("Image/UI/row", Box(48, 16, SNOW, 3), S, 12);
  out.SlicedPicture("Image/UI/frame", Box(16, 16, GOLD, 3), S, 12);
  out.SlicedPicture("Image/UI/bar_back", Box(32, 6, DARK, 2), S, 8);
  out.SlicedPicture("Image/UI/bar_fill_hp", Box(32, 6, RED, 2), S, 8);
  out.SlicedPicture("Image/UI/bar_fill_green", Box(32, 6, GREEN, 2), S, 8);
  out.SlicedPicture("Image/UI/bar_fill_yellow", Box(32, 6, GOLD, 2), S, 8);
  {
    // A radius of 7 in a 16-pixel box leaves almost no straight side, so the result looks round
    // but keeps the lighting of the other buttons.
    Canvas c = Box(16, 16, SKY, 7);
    out.Picture("Image/UI/button_round", c, S);
  }
  {
    Canvas c(24, 24);
    // The ink disc is one pixel larger in radius than the shaded one on top of it, and what still
    // shows is the rim. The rarity badges below get their rim the same way.
    c.FillCircle(12, 12, 11.5f, INK);
    c.ShadedEllipse(12, 12, 10.5f, 10.5f, SNOW, 0.2f);
    c.Ring(12, 12, 10.5f, 9, GOLD[2]);
    out.Picture("Image/UI/skill_button", c, S);
  }
  // The loop index picks both the colour and the name suffix, so RARITY and RARITY_COLOR_NAME must
  // be in the same order and have at least six entries.
  for (int r = 0; r < 6; ++r) {
    Canvas c(16, 16);
    c.FillCircle(8, 8, 7.5f, INK);
    c.ShadedEllipse(8, 8, 6.5f, 6.5f, RARITY[r], 0.2f);
    out.Picture(std::string("Image/UI/badge_") + RARITY_COLOR_NAME[r], c, S);
  }
  out.Picture("Image/UI/badge_count", Box(20, 10, RED, 5), S);
  out.Picture("Image/UI/badge_new", Box(20, 10, GOLD, 5), S);
  out.Picture("Image/UI/star", Star(true), S);
  out.Picture("Image/UI/star_empty", Star(false), S);
  out.Picture("Image/UI/check", Icon16([](Canvas& c) {
                // Both strokes share the point (7, 12), so the tick has no gap at its corner.
                c.ThickLine(3, 8, 7, 12, 2.5f, GREEN[2]);
                c.ThickLine(7, 12, 13, 3, 2.5f, GREEN[2]);
              }), S);
  out.Picture("Image/UI/lock", Icon16([](Canvas& c) {
                // The shackle is a whole ring. The body is painted after it from row 7 down and
                // hides the ring's lower part.
                c.Ring(8, 6, 4, 2.5f, GRAY[2]);
                c.FillRect(3, 7, 10, 7, GOLD[2]);
                c.FillRect(3, 7, 10, 1, GOLD[3]);
                c.FillRect(7, 9, 2, 3, INK);
              }), S);
  out.Picture("Image/UI/close", Icon16([](Canvas& c) {
                c.FillCircle(8, 8, 7, RED[1]);
                c.ThickLine(5, 5, 11, 11, 2, WHITE);
                c.ThickLine(11, 5, 5, 11, 2, WHITE);
              }), S);
  out.Picture("Image/UI/arrow_left", Icon16([](Canvas& c) {
                // The four arrows are one shape. Right mirrors left with x becoming 16 - x, down
                // mirrors up in the same way with y, and up is left with x and y swapped, so an
                // edit to one needs the matching edit in the others.
                c.FillPolygon({{2, 8}, {10, 1}, {10, 5}, {14, 5}, {14, 11}, {10, 11}, {10, 15}}, GOLD[2]);
              }), S);
  out.Picture("Image/UI/arrow_right", Icon16([](Canvas& c) {
                c.FillPolygon({{14, 8}, {6, 1}, {6, 5}, {2, 5}, {2, 11}, {6, 11}, {6, 15}}, GOLD[2]);
              }), S);
  out.Picture("Image/UI/arrow_up", Icon16([](Canvas& c) { c.FillPolygon({{8, 2}, {15, 10}, {11, 10}, {11, 14}, {5, 14}, {5, 10}, {1, 10}}, GOLD[2]); }), S);
  out.Picture("Image/UI/arrow_down", Icon16([](Canvas& c) { c.FillPolygon({{8, 14}, {15, 6}, {11, 6}, {11, 2}, {5, 2}, {5, 6}, {1, 6}}, GOLD[2]); }), S);
  // Footer tabs.
  out.Picture("Image/UI/tab_skill", Icon16([](Canvas& c) {
                c.FillPolygon({{9, 1}, {3, 9}, {7, 9}, {5, 15}, {13, 6}, {9, 6}, {11, 1}}, GOLD[2]);
              }), S);
  out.Picture("Image/UI/tab_chara", Icon16([](Canvas& c) {
                c.ShadedEllipse(8, 6, 4, 4, SKIN);
                c.FillRect(7, 1, 6, 3, BROWN[2]);
                c.ShadedEllipse(8, 14, 6, 4, SKY);
              }), S);
  out.Picture("Image/UI/tab_gacha", Icon16([](Canvas& c) {
                c.ShadedEllipse(8, 8, 6.5f, 6.5f, PINK);
                // The clip limits the second ball to the lower half, which gives two colours with
                // one shared edge. It must be reset before the band is drawn, because the band
                // starts at row 7, above the clipped area.
                c.SetClip(0, 8, 16, 8);
                c.ShadedEllipse(8, 8, 6.5f, 6.5f, SNOW);
                c.ResetClip();
                c.FillRect(1, 7, 14, 2, INK_SOFT);
                c.FillCircle(8, 8, 1.5f, GOLD[2]);
              }), S);
  out.Picture("Image/UI/tab_tensei", Icon16([](Canvas& c) {
                c.Ring(8, 8, 6.5f, 4.5f, PURPLE[2]);
                c.FillTriangle(10, 0, 15, 3, 10, 6, PURPLE[2]);
                c.FillCircle(8, 8, 2, GOLD[3]);
              }), S);
  out.Picture("Image/UI/tab_card", Icon16([](Canvas& c) {
                // The back card is painted first. The front one lies 4 pixels to the right and 2
                // up, so the back card shows at the left and bottom.
                c.FillRect(2, 3, 8, 11, BLUE[2]);
                c.FillRect(6, 1, 8, 11, RED[2]);
                c.FillRect(7, 2, 6, 9, RED[3]);
                c.FillCircle(10, 6.5f, 2, GOLD[2]);
              }), S);
  // Menu buttons of the header.
  out.Picture("Image/UI/icon_status", Icon16([](Canvas& c) {
                c.FillRect(2, 2, 12, 12, SNOW[2]);
                for (int k = 0; k < 3; ++k) c.FillRect(4, 4 + k * 3, 8, 1, NAVY[2]);
              }), S);
  out.Picture("Image/UI/icon_ranking", Icon16([](Canvas& c) {
                c.FillPolygon({{3, 3}, {13, 3}, {12, 8}, {8, 10}, {4, 8}}, GOLD[2]);
                c.FillRect(7, 10, 2, 3, GOLD[1]);
                c.FillRect(4, 13, 8, 2, BROWN[2]);
                c.Set(6, 4, GOLD[3]);
              }), S);
  out.Picture("Image/UI/icon_option", Icon16([](Canvas& c) {
                for (int k = 0; k < 8; ++k) {
                  float a = k * PI / 4;
                  // Eight teeth stand 45 degrees apart and reach 5.5 + 1.6 = 7.1 pixels from the
                  // centre. The disc painted afterwards covers their inner halves, so only the
                  // bumps stick out.
                  c.FillCircle(8 + std::cos(a) * 5.5f, 8 + std::sin(a) * 5.5f, 1.6f, GRAY[2]);
                }
                c.FillCircle(8, 8, 5, GRAY[2]);
                c.FillCircle(8, 8, 2, GRAY[0]);
              }), S);
  out.Picture("Image/UI/icon_help", Icon16([](Canvas& c) {
                c.FillCircle(8, 8, 7, SKY[2]);
                c.Ring(8, 6, 3, 1.6f, WHITE);
                // Background colour painted over the ring's lower left opens it into the hook of
                // the question mark. The stem and the dot follow.
                c.FillRect(5, 6, 3, 2, SKY[2]);
                c.FillRect(7, 8, 2, 2, WHITE);
                c.FillRect(7, 11, 2, 2, WHITE);
              }), S);
  out.Picture("Image/UI/icon_review", Icon16([](Canvas& c) {
                // Two circles make the lobes of the heart, and the triangle fills the space
                // between them down to the point.
                c.FillCircle(5.5f, 6, 3.5f, PINK[2]);
                c.FillCircle(10.5f, 6, 3.5f, PINK[2]);
                c.FillTriangle(2.2f, 7.5f, 13.8f, 7.5f, 8, 14, PINK[2]);
                c.Set(4, 4, WHITE);
              }), S);
  out.Picture("Image/UI/finger", Icon16([](Canvas& c) {
                c.FillRect(6, 1, 3, 8, SKIN[2]);
                c.FillRect(4, 7, 9, 7, SKIN[2]);
                c.FillRect(4, 13, 9, 1, SKIN[1]);
              }), S);
  out.Picture("Image/UI/magic_circle", MagicCircle(SKY), S);
  out.Picture("Image/UI/magic_circle_great", MagicCircle(RED), S);
  {
    Canvas band(32, 8, WHITE);
    // Only the first and last rows are tinted, so every column is the same and the band can repeat
    // sideways without a seam.
    for (int x = 0; x < 32; ++x) band.Set(x, 0, SNOW[1]), band.Set(x, 7, SNOW[1]);
    out.Picture("Image/UI/warning_band", band, S);
  }
  {
    Canvas sh(32, 8);
    sh.FillEllipse(16, 4, 15.5f, 3.5f, INK.WithAlpha(110));
    sh.FillEllipse(16, 4, 11, 2.4f, INK.WithAlpha(60));
    out.Picture("Image/UI/shadow", sh, S);
  }
  out.Picture("Image/UI/door_left", Door(true), S);
  out.Picture("Image/UI/door_right", Door(false), S);
  out.Picture("Image/UI/wing_left", Wing(true), S);
  out.Picture("Image/UI/wing_right", Wing(false), S);
  {
    Canvas cut(64, 16);
    // The band rises 2 pixels from left to right but is 14 pixels high at both ends. The two gold
    // strips use the same slope, so they stay one pixel thick along its edges.
    cut.FillPolygon({{0, 2}, {64, 0}, {64, 14}, {0, 16}}, NAVY[1].WithAlpha(220));
    cut.FillPolygon({{0, 2}, {64, 0}, {64, 1}, {0, 3}}, GOLD[2]);
    cut.FillPolygon({{0, 15}, {64, 13}, {64, 14}, {0, 16}}, GOLD[2]);
    out.Picture("Image/UI/cutin_band", cut, S);
  }
  out.Picture("Image/UI/white", Canvas(8, 8, WHITE), S);
  // Speech bubbles of the review prompt, tails at the lower left (the game mirrors the first).
  {
    Canvas c(64, 40);
    // Both ink shapes are painted before both white ones. Finishing the ellipse before starting
    // the tail would leave an ink line across the place where they join.
    c.FillEllipse(33, 17, 30.5f, 16.5f, INK);
    c.FillPolygon({{11, 25}, {22, 29}, {3, 39}}, INK);
    c.FillEllipse(33, 17, 29.5f, 15.5f, WHITE);
    c.FillPolygon({{12.5f, 25.5f}, {20.5f, 28.5f}, {5.5f, 37}}, WHITE);
    // The clip keeps the grey ring to row 24 and below, so it shades only the underside of the
    // bubble.
    c.SetClip(0, 24, 64, 16);
    c.Ring(33, 15, 29.5f, 27.5f, SNOW[1]);
    c.ResetClip();
    c.FillEllipse(16, 8, 4, 2, SNOW[2]);
    out.Picture("Image/UI/hukidashi", c, S);
  }
  {
    Canvas c(64, 40);
    const float puffs[][3] = {{14, 18, 10}, {26, 11, 11}, {40, 10, 11}, {52, 17, 10}, {44, 25, 10}, {28, 25, 10}, {33, 18, 14}};
    for (auto& p : puffs) c.FillCircle(p[0], p[1], p[2], CREAM);
    c.FillCircle(9, 33, 3.2f, CREAM);
    c.FillCircle(4, 38, 1.8f, CREAM);
    // The shading needs its own loop after all puffs are down, or a later puff would cover the
    // shade of an earlier one. The puff at (14, 18) with radius 10 gets a shade of radius 5 at
    // (15, 20).
    for (auto& p : puffs) c.FillCircle(p[0] + 1, p[1] + 2, p[2] * 0.5f, Color::Mix(CREAM, SAND[2], 0.35f).WithAlpha(120));
    // One outline at the end runs round the joined puffs, so no ink shows where they overlap.
    c.Outline(INK);
    out.Picture("Image/UI/hukidashi2", c, S);
  }
  // The consent dialog's mark: a shield with a tick.
  out.Picture("Image/UI/consent", Icon16([](Canvas& c) {
                c.FillPolygon({{8, 1}, {14, 3}, {14, 8}, {8, 15}, {2, 8}, {2, 3}}, BLUE[2]);
                // This lighter shape stops at x = 8, the shield's middle, so only the left half
                // looks lit.
                c.FillPolygon({{8, 2.5f}, {8, 13}, {3.5f, 8}, {3.5f, 4}}, SKY[2]);
                c.ThickLine(5, 8, 7.5f, 10.5f, 1.8f, WHITE);
                c.ThickLine(7.5f, 10.5f, 11.5f, 5, 1.8f, WHITE);
              }), S);
}

// Paints the effect sprites one block at a time. Each block has its own canvases, so blocks can be
// moved or removed without touching the others, and pic adds the shared folder and scale.
void UiArt::GenerateEffects(ContentWriter& out) {
  const int S = SCALE;
  auto pic = [&](const std::string& name, const Canvas& c) { out.Picture("Image/Effect/" + name, c, S); };
  {
    Canvas c(9, 9);
    c.FillPolygon({{4.5f, 0}, {5.5f, 3.5f}, {9, 4.5f}, {5.5f, 5.5f}, {4.5f, 9}, {3.5f, 5.5f}, {0, 4.5f}, {3.5f, 3.5f}}, GOLD[3]);
    c.Set(4, 4, WHITE);
    pic("spark", c);
  }
  {
    Canvas c(32, 32);
    // The strong outer band ends at radius 13.5, where the faint one begins, so the ring fades
    // inwards without a gap.
    c.Ring(16, 16, 15.5f, 13.5f, WHITE.WithAlpha(230));
    c.Ring(16, 16, 13.5f, 12, WHITE.WithAlpha(110));
    pic("ring", c);
  }
  {
    Canvas c(32, 32);
    for (int k = 0; k < 3; ++k) {
      float r0 = 14 - k * 1.6f;
      // At the largest radius, 14, a step of 0.02 radians moves 0.28 pixels, so the arc has no
      // holes. The three arcs have radii 14, 12.4 and 10.8 and alphas 255, 195 and 135, with the
      // middle one white.
      for (float a = -2.4f; a < 0.6f; a += 0.02f)
        c.Blend(int(16 + std::cos(a) * r0), int(18 + std::sin(a) * r0), (k == 1 ? WHITE : SKY[3]).WithAlpha(uint8_t(255 - k * 60)));
    }
    pic("slash", c);
  }
  {
    Canvas c(16, 64);
    // Every row of the beam is the same, so stretching it along its length does not change its
    // look.
    c.FillRect(0, 0, 16, 64, SKY[2].WithAlpha(110));
    c.FillRect(3, 0, 10, 64, SKY[3].WithAlpha(200));
    c.FillRect(6, 0, 4, 64, WHITE);
    pic("beam", c);
  }
  {
    Canvas c(16, 64);
    std::vector<std::pair<float, float>> bolt = {{9, 0}, {3, 26}, {8, 26}, {4, 64}, {13, 22}, {8, 22}, {13, 0}};
    // The bolt gets its own canvas so that the soft outline is made from its shape alone. The
    // thinner white core goes on after the copy and therefore has no outline of its own.
    Canvas glow(16, 64);
    glow.FillPolygon(bolt, GOLD[3]);
    glow.Outline(GOLD[2].WithAlpha(150), true);
    c.Blit(glow, 0, 0);
    c.FillPolygon({{10, 2}, {6, 24}, {9, 24}, {6, 56}, {11, 24}, {8, 24}, {12, 2}}, WHITE);
    pic("lightning", c);
  }
  pic("hit_flash", Burst(SNOW, 8, 5));
  pic("hit_blue", Burst(SKY, 10, 4));
  pic("hit_orange", Burst(ORANGE, 10, 4));
  pic("hit_yellow", Burst(GOLD, 10, 4));
  pic("hit_dark", Burst(PURPLE, 6, 5));
  pic("punch", Burst(RED, 6, 6));
  pic("fire_hit", Burst(LAVA, 12, 5));
  {
    Canvas c(32, 32), arrow(32, 32);
    Glow(c, 16, 18, 14, GOLD[3]);
    // The arrow is outlined on a separate canvas. Outlining it on c would take in the glow's shape
    // as well. The heal cross below is built the same way.
    arrow.FillPolygon({{16, 3}, {26, 14}, {20, 14}, {20, 26}, {12, 26}, {12, 14}, {6, 14}}, GOLD[2]);
    arrow.FillPolygon({{16, 6}, {22, 13}, {16, 13}}, GOLD[3]);
    arrow.Outline(ORANGE[1]);
    c.Blit(arrow, 0, 0);
    pic("levelup", c);
  }
  {
    Canvas c(32, 32), cross(32, 32);
    Glow(c, 16, 16, 14, GREEN[3]);
    cross.FillRect(12, 5, 8, 22, GREEN[2]);
    cross.FillRect(5, 12, 22, 8, GREEN[2]);
    cross.FillRect(13, 6, 3, 20, GREEN[3]);
    cross.Outline(WHITE);
    c.Blit(cross, 0, 0);
    pic("heal", c);
  }
  {
    Canvas c(32, 32);
    Glow(c, 16, 16, 15, RED[3], 5);
    pic("buff_glow_red", c);
    Canvas g(32, 32);
    Glow(g, 16, 16, 15, SKY[3], 5);
    pic("buff_glow_blue", g);
    Canvas y(32, 32);
    Glow(y, 16, 16, 15, GOLD[3], 5);
    pic("buff_glow_yellow", y);
  }
  {
    Canvas c(32, 32);
    // The rings have outer radii 15, 10.5 and 6 and are each 1.5 pixels wide, with the middle one
    // a shade darker.
    for (int k = 0; k < 3; ++k) c.Ring(16, 16, 15 - k * 4.5f, 13.5f - k * 4.5f, PURPLE[3 - k % 2].WithAlpha(200));
    for (int k = 0; k < 8; ++k) {
      float a = k * PI / 4;
      // Each line ends 0.6 radians further round than it starts, which turns plain spokes into a
      // swirl.
      c.Line(16 + std::cos(a) * 6, 16 + std::sin(a) * 6, 16 + std::cos(a + 0.6f) * 14, 16 + std::sin(a + 0.6f) * 14, PINK[3]);
    }
    pic("charge", c);
  }
  {
    Canvas c(32, 32);
    std::vector<std::pair<float, float>> hex;
    for (int k = 0; k < 6; ++k) hex.push_back({16 + std::cos(k * PI / 3) * 15, 16 + std::sin(k * PI / 3) * 15});
    c.FillPolygon(hex, SKY[3].WithAlpha(90));
    Canvas rim(32, 32);
    rim.FillPolygon(hex, WHITE);
    Canvas in(32, 32);
    std::vector<std::pair<float, float>> hex2;
    for (auto& p : hex) hex2.push_back({16 + (p.first - 16) * 0.85f, 16 + (p.second - 16) * 0.85f});
    in.FillPolygon(hex2, WHITE);
    // rim and in serve only as masks. A pixel in the full hexagon but not in the 85% one belongs
    // to the border, which is about 15 - 12.75 = 2.25 pixels wide at the corners. Set then gives
    // it the solid colour in place of the see-through fill.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (rim.Get(x, y).a && !in.Get(x, y).a) c.Set(x, y, SKY[3]);
    pic("shield", c);
  }
  {
    Canvas c(32, 64);
    // All five rays start at the bottom centre. Their top edges are 6 pixels wide and centred at x
    // = 2, 9, 16, 23 and 30, so they overlap near the source and part towards the top.
    for (int k = 0; k < 5; ++k) c.FillTriangle(16, 64, 16 + (k - 2) * 7 - 3, 0, 16 + (k - 2) * 7 + 3, 0, GOLD[3].WithAlpha(70));
    pic("god_ray", c);
  }
  {
    Canvas c(32, 32);
    c.Ring(16, 16, 15, 13.5f, GOLD[3]);
    for (int k = 0; k < 12; ++k) {
      float a = k * PI / 6;
      c.FillRect(int(16 + std::cos(a) * 11), int(16 + std::sin(a) * 11), 1, 1, GOLD[3]);
    }
    // The hands point straight up and to the right, which reads as three o'clock. The longer one
    // is the minute hand.
    c.ThickLine(16, 16, 16, 6, 1.5f, GOLD[3]);
    c.ThickLine(16, 16, 23, 16, 1.5f, GOLD[3]);
    pic("clock", c);
  }
  {
    Canvas c(16, 16);
    c.ThickLine(2, 14, 12, 4, 2.5f, SNOW[2]);
    c.Line(3, 13, 12, 4, WHITE);
    c.FillTriangle(11, 3, 15, 1, 13, 5, SNOW[3]);
    c.ThickLine(1, 12, 4, 15, 1.6f, GOLD[1]);
    c.Outline(INK);
    pic("knife", c);
  }
  const Ramp bullets[4] = {RED, SKY, GREEN, PURPLE};
  // The index becomes part of the resource name, so reordering the ramps changes which colour each
  // bullet number has. The fireworks below work the same way.
  for (int k = 0; k < 4; ++k) {
    Canvas c(12, 12);
    Glow(c, 6, 6, 6, bullets[k][3]);
    c.FillCircle(6, 6, 4, bullets[k][2]);
    c.FillCircle(5, 5, 2, WHITE);
    pic("bullet_" + std::to_string(k), c);
  }
  {
    Canvas c(8, 8);
    c.FillCircle(4, 4, 3.5f, WHITE.WithAlpha(140));
    c.FillCircle(4, 4, 2, WHITE);
    pic("particle", c);
    Canvas s(16, 16);
    Rng rng(77);
    for (int k = 0; k < 5; ++k) s.FillCircle(rng.Range(4.f, 12.f), rng.Range(4.f, 12.f), rng.Range(2.5f, 4.5f), SNOW[2 + k % 2].WithAlpha(200));
    pic("smoke", s);
  }
  {
    const Ramp fire[4] = {PINK, GOLD, SKY, GREEN};
    for (int k = 0; k < 4; ++k) {
      Canvas c(16, 16);
      // Twelve sparks stand 30 degrees apart on two circles, the brighter ones outside at radius 6
      // and the others at 4.
      for (int a = 0; a < 12; ++a) {
        float ang = a * PI / 6;
        c.FillRect(int(8 + std::cos(ang) * 6), int(8 + std::sin(ang) * 6), 1, 1, fire[k][3]);
        c.FillRect(int(8 + std::cos(ang) * 4), int(8 + std::sin(ang) * 4), 1, 1, fire[k][2]);
      }
      c.FillCircle(8, 8, 1.5f, WHITE);
      pic("firework_" + std::to_string(k), c);
    }
  }
  {
    // Coin turning: four frames in one sheet.
    std::vector<NamedCanvas> frames;
    // Half-widths for a coin seen from the front, half turned, edge on and half turned again, so
    // the last frame leads back into the first.
    const float widths[4] = {7, 5, 2, 5};
    for (int k = 0; k < 4; ++k) {
      Canvas c(16, 16);
      c.ShadedEllipse(8, 8, widths[k], 7, GOLD, 0.2f);
      // The edge-on frame, with half-width 2, is too narrow for the inner highlight and goes
      // without it.
      if (widths[k] > 4) c.FillEllipse(8, 8, widths[k] * 0.5f, 4, GOLD[3]);
      c.Outline(INK);
      frames.push_back({"coin_spin_" + std::to_string(k), c});
    }
    out.Sheet("Image/Effect/coin_spin", frames, S);
  }
}
