/*
 * Paints one background scene per stage in code and hands each finished canvas to the content
 * writer under that stage's name. Generate walks the stage indices and calls Draw, which makes a
 * canvas and a random generator seeded from the index, then runs the painter at that position in
 * THEMES. Painters build a scene from back to front out of the small helpers above them, so the
 * order of calls decides what hides what. The canvas and the generator are the only state passed
 * along: an added, removed or reordered random draw changes what later draws in that scene
 * receive.
 */
#include "StageArt.h"

#include <cmath>
#include <functional>

#include "Canvas.h"
#include "ContentWriter.h"
#include "Palette.h"
#include "Rng.h"

using namespace palette;

// Index i here, in STAGE_THEMES and in THEMES describes the same stage, so the three lists must be
// reordered together. The string also becomes the last part of the output path, so changing it
// changes where the picture is written.
const char* const StageArt::STAGE_NAMES[STAGE_COUNT] = {
    "background_5",  "background_57", "background_25", "background_58", "background_19",
    "background_33", "background_26", "background_56", "background_66", "background_46",
    "background_28", "background_54", "background_55", "background_52", "background_74",
    "background_62", "background_31", "background_61", "background_16", "background_59",
    "36W58PICGNQ",   "41C58PICMjE",   "background_67", "background_71", "background_64"};

const char* const StageArt::STAGE_THEMES[STAGE_COUNT] = {
    "草原", "森", "海辺", "砂漠", "町", "洞窟", "雪原", "夕焼けの丘", "沼地", "城門", "王の間", "火山", "水晶洞窟",
    "夜の町", "桜の庭", "氷の洞窟", "遺跡", "空の島", "竹林", "墓地", "海の底", "地下牢", "紅葉の森", "雲の宮殿", "月面"};

namespace {

constexpr int W = StageArt::WIDTH, H = StageArt::HEIGHT;
// Pictures are counted in rows from the top, so a smaller y is higher up. Many painters place
// objects relative to this row, but some pass their own ground row instead, such as 206 for the
// beach.
constexpr int HORIZON = 196;  // where sky meets ground on open stages

void Sky(Canvas& c, Color top, Color bottom, int y1 = HORIZON, int bands = 7) { c.VerticalGradient(0, y1, top, bottom, bands); }

// Needs the sky to be painted first, since it only adds single pixels. About three in ten stars
// are gold, and about one in eight gets four dimmer neighbours that turn it into a small cross.
void Stars(Canvas& c, Rng& rng, int y1, int count) {
  for (int i = 0; i < count; ++i) {
    int x = rng.Range(0, W - 1), y = rng.Range(0, y1);
    Color s = rng.Chance(0.3f) ? GOLD[3] : WHITE;
    c.Set(x, y, s.WithAlpha(uint8_t(rng.Range(140, 255))));
    if (rng.Chance(0.12f)) c.Set(x + 1, y, s.WithAlpha(120)), c.Set(x - 1, y, s.WithAlpha(120)), c.Set(x, y + 1, s.WithAlpha(120)), c.Set(x, y - 1, s.WithAlpha(120));
  }
}

// Paints from the widest halo inwards, because a later disc covers the middle of the earlier one.
// With r = 12 the halos have radii 18 and 15, the disc 12, and the highlight 8.4, shifted 2.4 up
// and left. That highlight reaches about 0.98 r from the centre, so it stays inside the disc. A
// pale ramp turns the same shape into a moon.
void Sun(Canvas& c, float x, float y, float r, const Ramp& ramp) {
  c.FillCircle(x, y, r + 6, ramp[3].WithAlpha(60));
  c.FillCircle(x, y, r + 3, ramp[3].WithAlpha(90));
  c.FillCircle(x, y, r, ramp[3]);
  c.FillCircle(x - r * 0.2f, y - r * 0.2f, r * 0.7f, WHITE.WithAlpha(120));
}

// The shaded belly goes first, the three lighter puffs over it, and the flat strip last to cut the
// puffs off along a level underside. With s = 1 the strip covers rows y + 4 to y + 6, close to
// where the belly ellipse ends.
void Cloud(Canvas& c, float x, float y, float s, const Ramp& r) {
  c.FillEllipse(x, y + 2 * s, 16 * s, 5 * s, r[2]);
  c.FillCircle(x - 7 * s, y, 6 * s, r[3]);
  c.FillCircle(x + 2 * s, y - 3 * s, 8 * s, r[3]);
  c.FillCircle(x + 10 * s, y + 1 * s, 5 * s, r[3]);
  c.FillRect(int(x - 16 * s), int(y + 4 * s), int(32 * s), int(3 * s), r[2]);
}

void Clouds(Canvas& c, Rng& rng, int y0, int y1, int count, const Ramp& r) {
  for (int i = 0; i < count; ++i) Cloud(c, rng.Range(-10, W + 10), rng.Range(y0, y1), rng.Range(0.6f, 1.3f), r);
}

// A ridge line from midpoint displacement: far mountains, hills, dunes.
std::vector<float> Ridge(Rng& rng, float base, float height, float rough) {
  // Returns the row of the ridge top for each x, with one spare entry past the last column. It
  // blends between random heights set 64 pixels apart and adds two small sine waves. The blend
  // stays within 0 to 1 and the waves add at most 0.22 * rough either way, so with rough = 1 the
  // line can rise to base - 1.22 * height or dip to base + 0.22 * height.
  std::vector<float> h(W + 1, 0);
  int step = 64;
  // The loop reads pts[i + 1] with i up to W / step, so at least W / step + 2 entries are needed.
  std::vector<float> pts(W / step + 3);
  for (auto& p : pts) p = rng.Range(0.0f, 1.0f);
  for (int x = 0; x <= W; ++x) {
    float f = float(x) / step;
    int i = int(f);
    float t = f - i;
    // Smoothstep flattens the curve at each control point, so neighbouring spans join without a
    // kink. At x = 96, f is 1.5 and t stays 0.5, giving the plain average of pts[1] and pts[2].
    t = t * t * (3 - 2 * t);
    float v = pts[i] * (1 - t) + pts[i + 1] * t;
    // The first two control values double as wave phases, which varies the ripple between ridges
    // without taking further random draws.
    v += rough * (std::sin(x * 0.21f + pts[0] * 9) * 0.15f + std::sin(x * 0.53f + pts[1] * 7) * 0.07f);
    h[x] = base - height * v;
  }
  return h;
}

// Fills each column from the ridge down to just below base. A cap with zero alpha switches the
// snow off.
void Mountains(Canvas& c, Rng& rng, float base, float height, Color col, Color cap, float rough = 1) {
  auto r = Ridge(rng, base, height, rough);
  for (int x = 0; x < W; ++x)
    for (int y = int(r[x]); y < int(base) + 2; ++y) {
      // Snow covers the top 6 rows, and only in columns rising past 55% of height. With base 186
      // and height 40 the limit is row 164: a peak at row 160 is capped down to row 165, while one
      // at row 170 stays bare.
      bool snow = cap.a && y < r[x] + 6 && r[x] < base - height * 0.55f;
      c.Set(x, y, snow ? cap : col);
    }
}

// Uses a low roughness for a smoother outline than Mountains. Callers choose to_y below the row
// where the following Ground starts, so the two overlap and no gap opens between them.
void Hills(Canvas& c, Rng& rng, float base, float height, const Ramp& g, int to_y) {
  auto r = Ridge(rng, base, height, 0.3f);
  for (int x = 0; x < W; ++x)
    for (int y = int(r[x]); y < to_y; ++y) c.Set(x, y, y < r[x] + 2 ? g[3] : g[2]);
}

// Ground from y0 to the bottom, with a lighter lip and rows of texture that thicken towards the viewer.
void Ground(Canvas& c, Rng& rng, int y0, const Ramp& g, int texture) {
  // Overwrites everything from y0 down, so distant scenery goes before this call and objects
  // standing on the ground go after it.
  for (int y = y0; y < H; ++y)
    for (int x = 0; x < W; ++x) c.Set(x, y, y < y0 + 2 ? g[3] : g[2]);
  // The shade band after this loop reads pixels back and mixes them, so the marks must already be
  // there. Things painted after Ground are not darkened by it. The band is a checkerboard from H -
  // 40 to H - 20 and solid below that.
  for (int i = 0; i < 260; ++i) {
    // Starting 4 rows down keeps the marks off the two-row lip, even for tufts that reach 2 rows
    // up. Both values are drawn before the texture is looked at, so switching texture leaves the
    // later random sequence alone.
    int y = rng.Range(y0 + 4, H - 1), x = rng.Range(0, W - 1);
    // Runs from about 0 at the far edge to almost 1 at the bottom row; the cases use it to add an
    // extra pixel to nearer marks.
    float near = float(y - y0) / (H - y0);
    switch (texture) {
      case 0:  // grass tufts
        c.Set(x, y, g[1]), c.Set(x + 1, y - 1, g[1]), c.Set(x + 2, y, g[1]);
        if (near > 0.5f) c.Set(x + 1, y - 2, g[3]);
        break;
      case 1:  // pebbles
        c.Set(x, y, g[1]), c.Set(x + 1, y, g[1]), c.Set(x, y - 1, g[3]);
        break;
      case 2:  // sparkling snow or sand glints
        c.Set(x, y, g[3]);
        if (near > 0.6f) c.Set(x + 1, y, g[1]);
        break;
      default:
        break;
    }
  }
  // A soft shade band keeps the bottom calmer behind the footer.
  for (int y = H - 40; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (((x + y) & 1) || y > H - 20) c.Set(x, y, Color::Mix(c.Get(x, y), g[1], 0.35f));
}

void Flowers(Canvas& c, Rng& rng, int y0, int count) {
  const Ramp cols[] = {PINK, GOLD, SNOW, RED, SKY};
  for (int i = 0; i < count; ++i) {
    int x = rng.Range(0, W - 1), y = rng.Range(y0, H - 30);
    // Leaves the upper middle of the ground free of flowers. A skipped flower is not replaced, so
    // count is an upper limit, and it takes no colour draw.
    if (x > 45 && x < 135 && y < 260) continue;
    // The upper bound 4 is the last index of cols, so it has to change along with that list.
    Color p = cols[rng.Range(0, 4)][2];
    c.Set(x, y - 1, p), c.Set(x - 1, y, p), c.Set(x + 1, y, p), c.Set(x, y + 1, p), c.Set(x, y, GOLD[3]);
  }
}

// All parts scale with h, and base is the row where the trunk ends. The trunk reaches 0.45 h up
// while the side crowns come down to about 0.32 h, so the leaves hide its top. The crown peaks at
// about 0.92 h, so h = 60 gives a tree about 55 pixels tall.
void RoundTree(Canvas& c, float x, float base, float h, const Ramp& leaf, const Ramp& trunk = BROWN) {
  c.FillRect(int(x - h * 0.06f), int(base - h * 0.45f), std::max(2, int(h * 0.12f)), int(h * 0.45f), trunk[1]);
  c.FillRect(int(x - h * 0.06f), int(base - h * 0.45f), 1, int(h * 0.45f), trunk[2]);
  c.ShadedEllipse(x, base - h * 0.62f, h * 0.34f, h * 0.3f, leaf, 0.2f);
  c.ShadedEllipse(x - h * 0.18f, base - h * 0.5f, h * 0.22f, h * 0.18f, leaf, 0.2f);
  c.ShadedEllipse(x + h * 0.18f, base - h * 0.52f, h * 0.22f, h * 0.18f, leaf, 0.1f);
}

void PineTree(Canvas& c, float x, float base, float h, const Ramp& leaf, Color snow = Color()) {
  c.FillRect(int(x - 1), int(base - h * 0.2f), 3, int(h * 0.2f), BROWN[1]);
  for (int k = 0; k < 3; ++k) {
    // Lower tiers are wider and drawn over the upper ones. For h = 100 they span 100 to 39, 75 to
    // 27 and 50 to 15 pixels above base, with half-widths 18, 27 and 36. The trunk is 20 tall, so
    // it reaches under the lowest tier.
    float top = base - h + k * h * 0.25f, bot = base - h * 0.15f - (2 - k) * h * 0.12f;
    float wdt = h * (0.18f + k * 0.09f);
    c.FillTriangle(x, top, x - wdt, bot, x + wdt, bot, leaf[1 + (k == 0)]);
    c.FillTriangle(x, top, x - wdt, bot, x - wdt * 0.3f, bot, leaf[2]);
    // Zero alpha means a tree without snow. The cap takes the top tenth of h on each tier, before
    // the next tier is drawn over it.
    if (snow.a) c.FillTriangle(x, top, x - wdt * 0.35f, top + h * 0.1f, x + wdt * 0.35f, top + h * 0.1f, snow);
  }
}

void House(Canvas& c, int x, int base, int w, int h, const Ramp& wall, const Ramp& roof, bool lit = false) {
  c.FillRect(x, base - h, w, h, wall[2]);
  c.FillRect(x + w - 2, base - h, 2, h, wall[1]);
  // The whole gable is filled in the shaded colour, then its left half is repainted lighter, which
  // puts the light on the left as on the wall.
  c.FillTriangle(x - 3, base - h + 1, x + w / 2.0f, base - h - w * 0.55f, x + w + 3, base - h + 1, roof[1]);
  c.FillTriangle(x - 3, base - h + 1, x + w / 2.0f, base - h - w * 0.55f, x + w / 2.0f, base - h + 1, roof[2]);
  Color win = lit ? GOLD[3] : SKY[3];
  c.FillRect(x + 3, base - h + 4, 4, 4, win);
  // Narrow houses get one window, because at a width of 16 or less the second would sit within a
  // pixel of the first or overlap it.
  if (w > 16) c.FillRect(x + w - 8, base - h + 4, 4, 4, win);
  c.FillRect(x + w / 2 - 2, base - 7, 5, 7, BROWN[1]);
}

void Castle(Canvas& c, int cx, int base, int w, int h, const Ramp& stone, const Ramp& roof) {
  c.FillRect(cx - w / 2, base - h, w, h, stone[2]);
  for (int x = cx - w / 2; x < cx + w / 2; x += 6) c.FillRect(x, base - h - 4, 3, 4, stone[2]);
  for (int s = -1; s <= 1; s += 2) {
    // Centres a 12-pixel tower on each end of the wall. With cx = 90 and w = 90 the left edges are
    // 39 and 129. Towers come after the wall so that they cover its ends and the battlements
    // there.
    int tx = cx + s * (w / 2) - 6;
    c.FillRect(tx, base - h - 24, 12, h + 24, stone[1]);
    c.FillRect(tx, base - h - 24, 2, h + 24, stone[3]);
    c.FillTriangle(tx - 2, base - h - 24, tx + 6, base - h - 44, tx + 14, base - h - 24, roof[2]);
    c.FillRect(tx + 4, base - h - 14, 3, 5, DARK[1]);
  }
  c.FillRect(cx - 8, base - 18, 16, 18, DARK[1]);
  c.FillEllipse(cx, base - 18, 8, 6, DARK[1]);
  c.FillRect(cx - 1, base - h - 30, 1, 14, GRAY[1]);
  c.FillTriangle(cx, base - h - 30, cx + 9, base - h - 27, cx, base - h - 24, RED[2]);
}

// Here x is the centre and h runs from the foot to the top of the shaft. An intact pillar adds a
// 4-pixel cap above h; a broken one gets a slanted stump rising 6 pixels to the right instead.
void Pillar(Canvas& c, int x, int base, int h, const Ramp& s, bool broken) {
  c.FillRect(x - 6, base - 4, 12, 4, s[1]);
  c.FillRect(x - 4, base - h, 8, h - 4, s[2]);
  c.FillRect(x - 4, base - h, 2, h - 4, s[3]);
  c.FillRect(x + 2, base - h, 2, h - 4, s[1]);
  if (broken) c.FillTriangle(x - 4, base - h, x + 4, base - h, x + 4, base - h - 6, s[2]);
  else c.FillRect(x - 6, base - h - 4, 12, 4, s[1]);
}

// Rock walls for the indoor stages: a dark frame with a lighter opening in the middle.
void CaveWalls(Canvas& c, Rng& rng, const Ramp& rock, Color back_top, Color back_bottom) {
  // Fills the full height with the backdrop first; the walls then cover its sides, and what
  // remains is the opening.
  Sky(c, back_top, back_bottom, H, 6);
  for (int y = 0; y < H; ++y) {
    float wob = std::sin(y * 0.05f) * 6 + std::sin(y * 0.13f) * 3;
    // The walls wave by up to 9 pixels around a 30-pixel margin and close in over the top 60 rows
    // like a vault. At y = 0 the left edge is 30 + 48 = 78, and from row 60 only the wave is left.
    int left = int(30 + wob + (y < 60 ? (60 - y) * 0.8f : 0)), right = int(W - 30 + wob * 0.7f - (y < 60 ? (60 - y) * 0.8f : 0));
    for (int x = 0; x < W; ++x)
      if (x < left || x > right) c.Set(x, y, (x < left - 6 || x > right + 6) ? rock[0] : rock[1]);
  }
  // The step is drawn again after each spike, so the spacing is uneven. Spikes are 10 wide and
  // steps can be 8, so some overlap.
  for (int x = 0; x < W; x += rng.Range(8, 16)) {
    int len = rng.Range(8, 30);
    c.FillTriangle(x, 0, x + 10, 0, x + 5, len, rock[1]);
  }
  for (int i = 0; i < 120; ++i) {
    int x = rng.Range(0, W - 1), y = rng.Range(0, H - 1);
    // Uses the pixel's colour as the test for rock, so specks land on walls and spikes and leave
    // most of the opening alone. A backdrop pixel of exactly the same colour counts as rock too.
    if (c.Get(x, y) == rock[0] || c.Get(x, y) == rock[1]) c.Set(x, y, rock[2]);
  }
}

void BrickWall(Canvas& c, int y0, int y1, const Ramp& s) {
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < W; ++x) {
      int row = (y - y0) / 8;
      // Bricks are 16 by 8 including the joint, and odd rows shift by half a brick. With y0 = 0,
      // row 1 has its vertical joints at x = 8, 24 and so on, while row 0 has them at 0, 16 and so
      // on.
      bool mortar = (y - y0) % 8 == 0 || ((x + (row % 2) * 8) % 16 == 0);
      c.Set(x, y, mortar ? s[0] : ((x / 16 + row) % 3 == 0 ? s[2] : s[1]));
    }
}

void Torch(Canvas& c, int x, int y) {
  c.FillRect(x - 1, y, 3, 10, BROWN[1]);
  // The faint glow goes down first so that the flame and its bright core stay crisp on top of it.
  c.FillCircle(x + 0.5f, y - 2, 8, GOLD[3].WithAlpha(50));
  c.FillEllipse(x + 0.5f, y - 2, 3, 5, ORANGE[2]);
  c.FillEllipse(x + 0.5f, y - 1, 1.5f, 3, GOLD[3]);
}

void TileFloor(Canvas& c, int y0, const Ramp& t) {
  for (int y = y0; y < H; ++y) {
    // The 6 keeps depth above zero on the first row, where it would otherwise break both the
    // division and the logarithm below.
    float depth = float(y - y0 + 6) / (H - y0);
    for (int x = 0; x < W; ++x) {
      float fx = (x - W / 2.0f) / depth;
      // Dividing by depth makes tiles 22 pixels wide at depth 1 and 11 at depth 0.5, fanning out
      // from the centre. The logarithm makes rows taller towards the viewer: depth 0.5 falls in
      // row 5 and depth 1 in row 8. Flooring matters because plain truncation would merge the
      // columns either side of the centre into one double tile.
      int col = int(std::floor(fx / 22)), row = int(std::floor(std::log(depth * 8) * 4));
      c.Set(x, y, ((col + row) & 1) ? t[2] : t[1]);
    }
  }
}

// Needs y1 greater than y0, since the blend divides by their difference. The short highlights go
// over the finished gradient.
void Water(Canvas& c, Rng& rng, int y0, int y1, const Ramp& w) {
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < W; ++x) c.Set(x, y, Color::Mix(w[2], w[1], float(y - y0) / (y1 - y0)));
  for (int i = 0; i < 90; ++i) {
    int x = rng.Range(0, W - 4), y = rng.Range(y0 + 1, y1 - 1);
    c.FillRect(x, y, rng.Range(2, 6), 1, w[3]);
  }
}

void Crystal(Canvas& c, float x, float base, float h, const Ramp& r) {
  // Widest at the shoulders, 0.7 h up. With h = 50 those are 35 above base and 10 to each side,
  // against 9 at the foot. The right half is then repainted darker to suggest a facet.
  c.FillPolygon({{x - h * 0.18f, base}, {x - h * 0.2f, base - h * 0.7f}, {x, base - h}, {x + h * 0.2f, base - h * 0.7f}, {x + h * 0.18f, base}}, r[2]);
  c.FillPolygon({{x, base}, {x, base - h}, {x + h * 0.2f, base - h * 0.7f}, {x + h * 0.18f, base}}, r[1]);
  c.Line(x - h * 0.1f, base - h * 0.7f, x - h * 0.05f, base - h * 0.2f, r[3]);
}

void Bamboo(Canvas& c, int x, const Ramp& g) {
  c.FillRect(x, 0, 5, H - 60, g[2]);
  c.FillRect(x, 0, 1, H - 60, g[3]);
  c.FillRect(x + 4, 0, 1, H - 60, g[1]);
  for (int y = 10; y < H - 60; y += 26) c.FillRect(x - 1, y, 7, 2, g[1]);
  // Leaves hang 10 rows below every second joint: joints fall at 10, 36 and 62, leaves at 20 and
  // 72. Changing one spacing without the other breaks that match.
  for (int y = 20; y < H - 80; y += 52) c.FillEllipse(x + 10, y, 9, 2.5f, g[1]);
}

void Torii(Canvas& c, int cx, int base, int h) {
  c.FillRect(cx - 24, base - h, 4, h, RED[1]);
  c.FillRect(cx + 20, base - h, 4, h, RED[1]);
  c.FillRect(cx - 32, base - h - 8, 64, 5, RED[1]);
  c.FillRect(cx - 34, base - h - 10, 68, 3, DARK[1]);
  c.FillRect(cx - 28, base - h + 4, 56, 3, RED[1]);
}

void Grave(Canvas& c, int x, int base, const Ramp& s) {
  c.FillRect(x - 5, base - 12, 10, 12, s[2]);
  c.FillEllipse(x, base - 12, 5, 4, s[2]);
  c.FillRect(x + 3, base - 14, 2, 14, s[1]);
  c.FillRect(x - 1, base - 12, 2, 6, s[0]);
  c.FillRect(x - 3, base - 10, 6, 2, s[0]);
}

// Scatters over the whole height, ground included, so it belongs near the end of a scene. It
// serves for snowflakes, falling leaves and glints as well, depending on the colour.
void Petals(Canvas& c, Rng& rng, int count, Color col) {
  for (int i = 0; i < count; ++i) {
    int x = rng.Range(0, W - 1), y = rng.Range(0, H - 1);
    c.Set(x, y, col), c.Set(x + 1, y, col.WithAlpha(160));
  }
}

// Places three trees on each side, mirrored, stepping inwards by 16 pixels and shrinking by 14
// each time. The outer tree is drawn first, so the smaller inner ones overlap it.
void SideTrees(Canvas& c, Rng& rng, int base, const Ramp& leaf, bool pine, Color snow = Color()) {
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 3; ++k) {
      float x = side ? W - 8 - k * 16 + rng.Range(-3, 3) : 8 + k * 16 + rng.Range(-3, 3);
      float h = 70 - k * 14 + rng.Range(-6, 6);
      if (pine) PineTree(c, x, base + 4 - k * 3, h, leaf, snow);
      else RoundTree(c, x, base + 4 - k * 3, h, leaf);
    }
}

using Painter = std::function<void(Canvas&, Rng&)>;

// Chosen by position alone. Moving a painter also changes its seed and therefore its details. An
// array entry left out still compiles as an empty function, which throws when Draw calls it.
const Painter THEMES[StageArt::STAGE_COUNT] = {
    // Meadow.
    [](Canvas& c, Rng& r) {
      Sky(c, SKY[1], SKY[3]);
      Sun(c, 140, 40, 12, GOLD);
      Clouds(c, r, 30, 120, 5, SNOW);
      Mountains(c, r, HORIZON - 10, 40, Color::Mix(SKY[2], GREEN[2], 0.4f), SNOW[3]);
      Hills(c, r, HORIZON, 18, GREEN, HORIZON + 10);
      Ground(c, r, HORIZON + 6, GREEN, 0);
      Flowers(c, r, HORIZON + 10, 60);
      RoundTree(c, 18, HORIZON + 8, 60, GREEN);
      RoundTree(c, 165, HORIZON + 10, 70, GREEN);
    },
    // Forest.
    [](Canvas& c, Rng& r) {
      Sky(c, TEAL[2], LIME[3]);
      for (int k = 0; k < 10; ++k) PineTree(c, r.Range(0, W), HORIZON, r.Range(50, 80), TEAL);
      Ground(c, r, HORIZON, GREEN, 0);
      SideTrees(c, r, HORIZON + 40, GREEN, false);
      for (int i = 0; i < 30; ++i) c.FillCircle(r.Range(0, W), r.Range(20, HORIZON), 1, GOLD[3].WithAlpha(180));
    },
    // Beach.
    [](Canvas& c, Rng& r) {
      Sky(c, SKY[1], SKY[3], 150);
      Sun(c, 40, 50, 14, GOLD);
      Clouds(c, r, 40, 110, 4, SNOW);
      Water(c, r, 150, 206, SKY);
      Ground(c, r, 206, SAND, 2);
      // Drawn after both water and sand because the foam line weaves across the seam between them.
      for (int x = 0; x < W; ++x) c.Set(x, 206 + int(std::sin(x * 0.15f) * 2), WHITE);
      c.FillRect(150, 180, 3, 60, BROWN[2]);
      // The frond tips lie on a flattened ellipse centred 12 rows below the trunk top, so none
      // rises above row 180 and the crown droops.
      for (int k = 0; k < 5; ++k) c.ThickLine(151, 180, 151 + std::cos(k * 1.3f - 2.4f) * 24, 184 + std::sin(k * 1.3f - 2.4f) * 12 + 8, 3, GREEN[1 + k % 2]);
      c.FillEllipse(30, 280, 10, 3, SAND[1]);
    },
    // Desert.
    [](Canvas& c, Rng& r) {
      Sky(c, ORANGE[3], GOLD[3]);
      Sun(c, 130, 60, 18, GOLD);
      c.FillTriangle(10, HORIZON, 40, HORIZON - 44, 70, HORIZON, SAND[1]);
      // Repaints the right half of the pyramid as its shaded side. The dunes that follow cover
      // part of its foot.
      c.FillTriangle(40, HORIZON - 44, 70, HORIZON, 40, HORIZON, SAND[0]);
      c.FillTriangle(140, HORIZON, 160, HORIZON - 28, 180, HORIZON, SAND[1]);
      Hills(c, r, HORIZON + 4, 14, SAND, HORIZON + 12);
      Ground(c, r, HORIZON + 8, SAND, 2);
      c.FillRect(20, 230, 5, 26, GREEN[1]);
      c.FillRect(14, 236, 4, 3, GREEN[1]), c.FillRect(14, 230, 3, 8, GREEN[1]);
      c.FillRect(26, 240, 4, 3, GREEN[1]), c.FillRect(28, 234, 3, 8, GREEN[1]);
    },
    // Town.
    [](Canvas& c, Rng& r) {
      Sky(c, SKY[2], SNOW[3]);
      Clouds(c, r, 30, 100, 4, SNOW);
      House(c, 2, HORIZON, 22, 30, SAND, RED);
      House(c, 26, HORIZON + 4, 18, 24, SNOW, BLUE);
      House(c, 136, HORIZON + 4, 18, 26, SAND, GREEN);
      House(c, 156, HORIZON, 24, 34, SNOW, ORANGE);
      Ground(c, r, HORIZON, SAND, 1);
      // Stones of 11 by 5 in cells of 12 by 6 leave one-pixel joints where the ground shows
      // through. The y / 6 parity flips on each row, which shifts alternate rows by half a stone.
      for (int y = HORIZON + 4; y < H; y += 6)
        for (int x = (y / 6 % 2) * 6; x < W; x += 12) c.FillRect(x, y, 11, 5, SAND[3]);
      c.FillRect(60, 150, 2, 46, GRAY[1]);
      c.FillCircle(61, 150, 3, GOLD[3]);
    },
    // Cave.
    [](Canvas& c, Rng& r) {
      CaveWalls(c, r, BROWN, DARK[2], BROWN[1]);
      Ground(c, r, 230, BROWN, 1);
      Torch(c, 24, 150);
      Torch(c, 156, 150);
      for (int i = 0; i < 6; ++i) c.FillEllipse(r.Range(10, 170), r.Range(240, 300), r.Range(4, 9), 3, BROWN[1]);
    },
    // Snowfield.
    [](Canvas& c, Rng& r) {
      Sky(c, SKY[2], SNOW[3]);
      Clouds(c, r, 30, 90, 3, SNOW);
      Mountains(c, r, HORIZON - 4, 60, SNOW[1], WHITE);
      Ground(c, r, HORIZON, SNOW, 2);
      SideTrees(c, r, HORIZON + 30, TEAL, true, WHITE);
      Petals(c, r, 120, WHITE);
    },
    // Sunset hills.
    [](Canvas& c, Rng& r) {
      Sky(c, PURPLE[1], ORANGE[3], HORIZON, 8);
      Sun(c, 90, 150, 20, ORANGE);
      Clouds(c, r, 40, 110, 4, PINK);
      Hills(c, r, HORIZON - 6, 30, PURPLE, HORIZON + 10);
      Ground(c, r, HORIZON + 6, ORANGE, 0);
      c.FillRect(150, 140, 6, 60, SAND[1]);
      // Steps of 1.57 are about a quarter turn, so the four blades form a cross, tilted by 0.4
      // radians.
      for (int k = 0; k < 4; ++k) c.ThickLine(153, 140, 153 + std::cos(k * 1.57f + 0.4f) * 22, 140 + std::sin(k * 1.57f + 0.4f) * 22, 3, SNOW[2]);
    },
    // Swamp.
    [](Canvas& c, Rng& r) {
      Sky(c, TEAL[0], LIME[1]);
      for (int k = 0; k < 8; ++k) RoundTree(c, r.Range(0, W), HORIZON, r.Range(40, 60), TEAL, DARK);
      Ground(c, r, HORIZON, LIME, 0);
      for (int k = 0; k < 5; ++k) c.ShadedEllipse(r.Range(10, 170), r.Range(230, 300), r.Range(12, 22), 4, TEAL);
      for (int i = 0; i < 25; ++i) c.FillCircle(r.Range(0, W), r.Range(40, 240), 1.2f, LIME[3].WithAlpha(200));
    },
    // Castle gate.
    [](Canvas& c, Rng& r) {
      Sky(c, BLUE[2], SKY[3]);
      Clouds(c, r, 20, 80, 3, SNOW);
      Castle(c, 90, HORIZON - 10, 90, 56, GRAY, BLUE);
      Hills(c, r, HORIZON, 10, GREEN, HORIZON + 8);
      Ground(c, r, HORIZON + 4, GREEN, 0);
      for (int y = HORIZON + 6; y < H; ++y) {
        // The road widens by one pixel on each side every three rows: the half-width is 10 at row
        // 202 and 36 at row 280.
        int hw = 8 + (y - HORIZON) / 3;
        for (int x = 90 - hw; x < 90 + hw; ++x) c.Set(x, y, ((x / 6 + y / 5) & 1) ? SAND[2] : SAND[3]);
      }
    },
    // Throne room.
    [](Canvas& c, Rng& r) {
      BrickWall(c, 0, 200, GRAY);
      for (int x : {20, 160}) Pillar(c, x, 206, 190, SNOW, false);
      for (int x : {55, 125}) {
        c.FillRect(x - 8, 20, 16, 70, RED[1]);
        c.FillTriangle(x - 8, 90, x + 8, 90, x, 80, RED[1]);
        c.FillRect(x - 2, 40, 4, 10, GOLD[2]);
      }
      TileFloor(c, 200, SAND);
      // The carpet lies over the tiles, so it follows TileFloor. Each edge moves out one pixel
      // every two rows, from 67 on the left at row 206 to 20 at row 300.
      for (int y = 206; y < H; ++y)
        for (int x = 70 - (y - 200) / 2; x < 110 + (y - 200) / 2; ++x) c.Set(x, y, RED[1]);
      Torch(c, 40, 120);
      Torch(c, 140, 120);
    },
    // Volcano.
    [](Canvas& c, Rng& r) {
      Sky(c, DARK[1], RED[0]);
      c.FillTriangle(20, HORIZON, 90, 70, 160, HORIZON, DARK[2]);
      c.FillRect(78, 70, 24, 4, LAVA[3]);
      c.FillTriangle(84, 74, 96, 74, 90, 140, LAVA[2]);
      for (int i = 0; i < 40; ++i) c.FillCircle(r.Range(40, 140), r.Range(10, 90), r.Range(1.f, 2.5f), LAVA[r.Range(2, 3)].WithAlpha(200));
      Ground(c, r, HORIZON, DARK, 1);
      for (int k = 0; k < 4; ++k) {
        int y = r.Range(220, 300);
        c.FillEllipse(k % 2 ? 30 : 150, y, 20, 4, LAVA[2]);
        c.FillEllipse(k % 2 ? 30 : 150, y, 12, 2, LAVA[3]);
      }
    },
    // Crystal cave.
    [](Canvas& c, Rng& r) {
      CaveWalls(c, r, PURPLE, NAVY[2], PURPLE[1]);
      Ground(c, r, 232, PURPLE, 2);
      for (int k = 0; k < 5; ++k) {
        // The feet alternate between rows 240 and 248 to break up the line. Each crystal is drawn
        // over its neighbour nearer the wall, and the two sides swap colours.
        Crystal(c, 10 + k * 7, 240 + k % 2 * 8, r.Range(30, 60), k % 2 ? TEAL : PINK);
        Crystal(c, W - 10 - k * 7, 240 + k % 2 * 8, r.Range(30, 60), k % 2 ? PINK : TEAL);
      }
      Petals(c, r, 40, TEAL[3]);
    },
    // Town at night.
    [](Canvas& c, Rng& r) {
      Sky(c, NAVY[0], PURPLE[1]);
      Stars(c, r, HORIZON - 40, 120);
      Sun(c, 140, 50, 12, SNOW);
      House(c, 2, HORIZON, 22, 34, NAVY, PURPLE, true);
      House(c, 26, HORIZON + 4, 18, 26, NAVY, DARK, true);
      House(c, 136, HORIZON + 4, 18, 24, NAVY, DARK, true);
      House(c, 156, HORIZON, 24, 36, NAVY, PURPLE, true);
      Ground(c, r, HORIZON, NAVY, 1);
      for (int x : {50, 130}) {
        c.FillRect(x, 150, 2, 50, DARK[2]);
        c.FillCircle(x + 1, 150, 10, GOLD[3].WithAlpha(50));
        c.FillCircle(x + 1, 150, 3, GOLD[3]);
      }
    },
    // Cherry blossom garden.
    [](Canvas& c, Rng& r) {
      Sky(c, PINK[3], SNOW[3]);
      Mountains(c, r, HORIZON - 6, 50, Color::Mix(SKY[3], PURPLE[3], 0.4f), WHITE);
      Torii(c, 90, HORIZON + 2, 50);
      Ground(c, r, HORIZON, GREEN, 0);
      for (int s = 0; s < 2; ++s) {
        float x = s ? 162 : 18;
        RoundTree(c, x, HORIZON + 40, 90, PINK, BROWN);
      }
      Petals(c, r, 140, PINK[2]);
    },
    // Ice cave.
    [](Canvas& c, Rng& r) {
      CaveWalls(c, r, BLUE, SKY[2], SNOW[2]);
      Ground(c, r, 230, SNOW, 2);
      for (int k = 0; k < 4; ++k) {
        Crystal(c, 12 + k * 8, 238, r.Range(24, 44), SNOW);
        Crystal(c, W - 12 - k * 8, 238, r.Range(24, 44), SKY);
      }
    },
    // Ruins.
    [](Canvas& c, Rng& r) {
      Sky(c, SKY[1], SAND[3]);
      Clouds(c, r, 30, 100, 3, SNOW);
      Mountains(c, r, HORIZON - 4, 40, Color::Mix(SKY[2], SAND[2], 0.5f), Color());
      Ground(c, r, HORIZON, SAND, 1);
      Pillar(c, 16, HORIZON + 30, 110, SNOW, false);
      Pillar(c, 40, HORIZON + 12, 60, SNOW, true);
      Pillar(c, 142, HORIZON + 12, 80, SNOW, true);
      Pillar(c, 166, HORIZON + 30, 120, SNOW, false);
      c.FillRect(8, HORIZON - 96, 44, 8, SNOW[2]);
      c.FillRect(140, HORIZON - 96, 34, 8, SNOW[2]);
    },
    // Sky islands.
    [](Canvas& c, Rng& r) {
      Sky(c, BLUE[2], SNOW[3], H, 9);
      Clouds(c, r, 20, 300, 9, SNOW);
      // Each entry holds the centre x, the row of the top and the half-width. The first one spells
      // out std::tuple so that the braced entries after it convert to the same type. Trees placed
      // on these islands use a base 3 rows above the top, where the grass starts.
      for (auto [x, y, w] : {std::tuple{30.f, 120.f, 28.f}, {150.f, 90.f, 24.f}, {90.f, 250.f, 60.f}}) {
        c.FillPolygon({{x - w, y}, {x + w, y}, {x + w * 0.5f, y + w * 0.6f}, {x, y + w}, {x - w * 0.5f, y + w * 0.6f}}, BROWN[1]);
        c.FillRect(int(x - w), int(y - 3), int(2 * w), 4, GREEN[2]);
        c.FillRect(int(x - w), int(y - 3), int(2 * w), 1, GREEN[3]);
      }
      RoundTree(c, 30, 117, 30, GREEN);
      RoundTree(c, 156, 87, 26, GREEN);
    },
    // Bamboo grove.
    [](Canvas& c, Rng& r) {
      Sky(c, LIME[3], GREEN[3], H - 60);
      // The far stems use a ramp shifted towards lighter colours so they recede. They are drawn
      // before the ground, which hides their lower ends; the front stems come after it and stand
      // on top.
      for (int k = 0; k < 8; ++k) Bamboo(c, 40 + k * 13, Ramp{{GREEN[1], GREEN[2], Color::Mix(GREEN[2], LIME[3], 0.5f), LIME[3]}});
      Ground(c, r, H - 80, GREEN, 0);
      for (int x : {4, 16, 28, 150, 162, 174}) Bamboo(c, x, GREEN);
    },
    // Graveyard.
    [](Canvas& c, Rng& r) {
      Sky(c, NAVY[1], PURPLE[2]);
      Stars(c, r, HORIZON - 60, 60);
      Sun(c, 40, 50, 14, SNOW);
      RoundTree(c, 160, HORIZON + 6, 80, DARK, DARK);
      Ground(c, r, HORIZON, PURPLE, 1);
      for (auto [x, y] : {std::pair{14, 236}, {36, 226}, {146, 228}, {168, 240}, {24, 280}, {156, 282}}) Grave(c, x, y, GRAY);
      // Thin mist strips with low alpha, drawn last so that they drift across the graves as well
      // as the ground.
      for (int i = 0; i < 40; ++i) c.FillRect(r.Range(0, W), r.Range(HORIZON - 10, HORIZON + 20), r.Range(6, 16), 1, SNOW[3].WithAlpha(70));
    },
    // Under the sea.
    [](Canvas& c, Rng& r) {
      Sky(c, SKY[2], BLUE[0], H, 8);
      for (int k = 0; k < 6; ++k) c.FillPolygon({{30.f + k * 25, 0}, {44.f + k * 25, 0}, {20.f + k * 25, 220}, {10.f + k * 25, 220}}, SKY[3].WithAlpha(30));
      Ground(c, r, 240, SAND, 2);
      for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 3; ++k) {
          int x = s ? 150 + k * 10 : 10 + k * 10;
          // Builds each stalk upwards in 2-pixel steps, with a sine moving it sideways. Adding k
          // shifts the wave so neighbours do not sway alike, and makes them 40, 52 and 64 tall.
          for (int y = 240; y > 240 - 40 - k * 12; y -= 2) c.FillRect(x + int(std::sin(y * 0.2f + k) * 2), y, 3, 2, GREEN[1 + k % 2]);
        }
      c.ShadedEllipse(40, 262, 10, 6, PINK);
      c.ShadedEllipse(150, 270, 12, 7, ORANGE);
      for (int i = 0; i < 30; ++i) c.Ring(r.Range(0, W), r.Range(20, 230), 2.5f, 1.5f, SNOW[3].WithAlpha(150));
    },
    // Dungeon.
    [](Canvas& c, Rng& r) {
      BrickWall(c, 0, 220, DARK);
      c.FillRect(60, 60, 60, 110, DARK[0]);
      c.FillEllipse(90, 60, 30, 20, DARK[0]);
      for (int x = 64; x < 118; x += 10) c.FillRect(x, 44, 3, 126, GRAY[1]);
      Torch(c, 30, 110);
      Torch(c, 150, 110);
      TileFloor(c, 220, GRAY);
    },
    // Autumn forest.
    [](Canvas& c, Rng& r) {
      Sky(c, ORANGE[3], SAND[3]);
      for (int k = 0; k < 9; ++k) RoundTree(c, r.Range(0, W), HORIZON, r.Range(40, 60), k % 2 ? ORANGE : RED);
      Ground(c, r, HORIZON, ORANGE, 0);
      SideTrees(c, r, HORIZON + 40, ORANGE, false);
      Petals(c, r, 80, RED[2]);
    },
    // Cloud palace.
    [](Canvas& c, Rng& r) {
      Sky(c, GOLD[3], SNOW[3], H, 6);
      Sun(c, 90, 60, 26, GOLD);
      // The pillars share a foot row but grow towards the middle: 105 tall at x = 20 and 160, 120
      // at x = 50 and 130.
      for (int x : {20, 50, 130, 160}) Pillar(c, x, 210, 140 - std::abs(90 - x) / 2, SNOW, false);
      Clouds(c, r, 200, 300, 12, SNOW);
      // Reads back the finished picture, so it has to stay last. Opaque pixels below row 280 are
      // mixed halfway to SNOW[3], fading the bottom into mist.
      for (int y = 250; y < H; ++y)
        for (int x = 0; x < W; ++x)
          if (c.Get(x, y).a == 255 && y > 280) c.Set(x, y, Color::Mix(c.Get(x, y), SNOW[3], 0.5f));
    },
    // Moon surface under the stars.
    [](Canvas& c, Rng& r) {
      Sky(c, DARK[0], NAVY[2]);
      Stars(c, r, HORIZON, 200);
      c.ShadedEllipse(140, 60, 20, 20, SKY, 0.2f);
      c.FillEllipse(134, 58, 12, 5, GREEN[2]);
      c.Ring(40, 80, 14, 12, GOLD[3].WithAlpha(160));
      c.ShadedEllipse(40, 80, 9, 9, ORANGE);
      Ground(c, r, HORIZON, GRAY, 1);
      for (int k = 0; k < 6; ++k) {
        float x = r.Range(10, 170), y = r.Range(215, 300);
        c.FillEllipse(x, y, 10, 3, GRAY[1]);
        // The crater floor is smaller and one row higher than the rim ellipse, which leaves more
        // of the rim showing along the lower edge.
        c.FillEllipse(x, y - 1, 8, 2, GRAY[0]);
      }
    },
};

}  // namespace

// Expects an index from 0 to STAGE_COUNT - 1, used directly to pick the painter. The seed depends
// only on the index, so a stage can be redrawn alone without the others affecting it. Pixels a
// painter leaves untouched keep the SKY[2] fill.
Canvas StageArt::Draw(int index) {
  Canvas c(W, H, SKY[2]);
  Rng rng(5000 + index);
  THEMES[index](c, rng);
  return c;
}

// Draws and hands over one stage at a time, so only one canvas from this loop is alive at once.
// The last argument joins the stage's name and its theme into one text.
void StageArt::Generate(ContentWriter& out) {
  for (int i = 0; i < STAGE_COUNT; ++i) {
    Canvas c = Draw(i);
    out.Picture(std::string("Image/Stage/") + STAGE_NAMES[i], c, SCALE, std::string(STAGE_NAMES[i]) + " " + STAGE_THEMES[i]);
  }
}
