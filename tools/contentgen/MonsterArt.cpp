/*
 * Turns a Look, which holds a species, colour ramps, a variant and a rarity, into a picture, and
 * writes the full enemy and boss sets. EnemyLooks and BossLooks supply the tables, Generate walks
 * them, and Draw builds each picture: DrawSpecies paints the body through a Painter, boss
 * trimmings go behind and in front, and the outlined body is set down near the bottom edge. Rarity
 * 0 stands for an ordinary enemy and anything higher for a boss. Table order decides file names,
 * labels and variants, so moving an entry changes all three.
 */
#include "MonsterArt.h"

#include <cmath>
#include <cstdio>

#include "ContentWriter.h"
#include "Palette.h"
#include "Rng.h"

using namespace palette;

namespace {

constexpr float PI = 3.14159265f;

// Draws in a 64-unit square whatever the canvas size, so one recipe serves every boss size.
struct Painter {
  // Held by reference, so the canvas must outlive the painter.
  Canvas& c;
  // Pixels per unit, the canvas size divided by 64. On a 36-pixel canvas it is 0.5625, so a shape
  // 16 units wide comes out 9 pixels wide.
  float u;
  void E(float x, float y, float rx, float ry, const Ramp& r, float light = 0) { c.ShadedEllipse(x * u, y * u, rx * u, ry * u, r, light); }
  void F(float x, float y, float rx, float ry, Color col) { c.FillEllipse(x * u, y * u, rx * u, ry * u, col); }
  // Goes through a polygon so that scaled edges stay fractional instead of being rounded to whole
  // pixels here.
  void R(float x, float y, float w, float h, Color col) {
    c.FillPolygon({{x * u, y * u}, {(x + w) * u, y * u}, {(x + w) * u, (y + h) * u}, {x * u, (y + h) * u}}, col);
  }
  // The points arrive by value, so scaling them in place leaves the caller's list alone.
  void P(std::vector<std::pair<float, float>> pts, Color col) {
    for (auto& p : pts) p.first *= u, p.second *= u;
    c.FillPolygon(pts, col);
  }
  void L(float x0, float y0, float x1, float y1, float w, Color col) { c.ThickLine(x0 * u, y0 * u, x1 * u, y1 * u, w * u, col); }
  void Dot(float x, float y, Color col) { c.Set(int(x * u), int(y * u), col); }
};

// Eyes and mouth. style 0 round and friendly, 1 angry (bosses), 2 happy arcs.
void Face(Painter& p, float cx, float cy, float gap, float eye, int style, const Ramp& iris, int mouth) {
  for (int s = -1; s <= 1; s += 2) {
    float x = cx + s * gap;
    // The arcs replace the whole eye, so this branch skips the white, iris and brows, and the iris
    // ramp goes unused.
    if (style == 2) {
      p.L(x - eye, cy + eye * 0.3f, x, cy - eye * 0.5f, 1.4f, INK);
      p.L(x, cy - eye * 0.5f, x + eye, cy + eye * 0.3f, 1.4f, INK);
      continue;
    }
    // White, iris, pupil and glint are stacked in this order, each covering part of the last. The
    // s factor moves iris and pupil slightly outward on both sides, so the two eyes mirror each
    // other.
    p.F(x, cy, eye, eye * 1.15f, WHITE);
    p.F(x + s * eye * 0.15f, cy + eye * 0.2f, eye * 0.7f, eye * 0.85f, iris[0]);
    p.F(x + s * eye * 0.15f, cy + eye * 0.35f, eye * 0.45f, eye * 0.5f, INK);
    p.F(x - eye * 0.3f, cy - eye * 0.3f, eye * 0.28f, eye * 0.28f, WHITE);
    // Brows slant down towards the middle: a boss glares.
    if (style == 1) p.P({{x - s * eye * 1.3f, cy - eye * 0.75f}, {x + s * eye * 1.4f, cy - eye * 1.75f}, {x + s * eye * 1.4f, cy - eye * 1.15f}, {x - s * eye * 1.3f, cy - eye * 0.1f}}, INK);
  }
  // The mouth hangs below the eye line by 1.9 eye radii. With the slime's cy of 42 and eye of 3.2
  // that is about y 48.
  float my = cy + eye * 1.9f;
  switch (mouth) {
    case 0:  // smile
      p.L(cx - 2.2f, my, cx, my + 1.4f, 1.2f, INK);
      p.L(cx, my + 1.4f, cx + 2.2f, my, 1.2f, INK);
      break;
    case 1:  // open with fangs
      p.F(cx, my + 1, 3.6f, 2.4f, RED[0]);
      p.F(cx, my + 1.8f, 2, 1.2f, RED[2]);
      p.P({{cx - 3, my - 0.3f}, {cx - 1.6f, my - 0.3f}, {cx - 2.3f, my + 1.6f}}, WHITE);
      p.P({{cx + 1.6f, my - 0.3f}, {cx + 3, my - 0.3f}, {cx + 2.3f, my + 1.6f}}, WHITE);
      break;
    default:  // small "o"
      p.F(cx, my + 0.6f, 1.4f, 1.4f, RED[0]);
      break;
  }
}

void Blush(Painter& p, float cx, float cy, float gap) {
  p.F(cx - gap, cy, 2.2f, 1.2f, PINK[2].WithAlpha(170));
  p.F(cx + gap, cy, 2.2f, 1.2f, PINK[2].WithAlpha(170));
}

// The point x, y is where the wing joins the body, and side is -1 for left or 1 for right, which
// mirrors each x offset. Span is the sideways reach: the bat's left wing starts at 24 with span 22
// and ends at x 2. The strokes afterwards run from the joint along the leading edge to the peak,
// then down from the peak as two ribs.
void Wing(Painter& p, float x, float y, float span, int side, const Ramp& r) {
  float s = float(side);
  p.P({{x, y}, {x + s * span * 0.5f, y - span * 0.55f}, {x + s * span, y - span * 0.35f}, {x + s * span * 0.95f, y + span * 0.1f},
       {x + s * span * 0.7f, y + span * 0.0f}, {x + s * span * 0.6f, y + span * 0.3f}, {x + s * span * 0.35f, y + span * 0.15f},
       {x + s * span * 0.25f, y + span * 0.4f}},
      r[1]);
  p.L(x, y, x + s * span * 0.5f, y - span * 0.55f, 1.2f, r[2]);
  p.L(x + s * span * 0.5f, y - span * 0.55f, x + s * span * 0.7f, y, 0.8f, r[0]);
  p.L(x + s * span * 0.5f, y - span * 0.55f, x + s * span * 0.35f, y + span * 0.15f, 0.8f, r[0]);
}

// Top is the height of the two outer points. The middle point rises a fifth of the crown's height
// above it, so the shape needs a little room over top.
void Crown(Painter& p, float cx, float top, float w) {
  float h = w * 0.55f;
  p.P({{cx - w / 2, top + h}, {cx - w / 2, top}, {cx - w / 4, top + h * 0.5f}, {cx, top - h * 0.2f}, {cx + w / 4, top + h * 0.5f},
       {cx + w / 2, top}, {cx + w / 2, top + h}},
      GOLD[2]);
  p.R(cx - w / 2, top + h * 0.75f, w, h * 0.25f, GOLD[1]);
  p.F(cx, top + h * 0.55f, w * 0.09f, w * 0.09f, RED[2]);
  p.F(cx - w * 0.35f, top + h * 0.2f, w * 0.05f, w * 0.05f, GOLD[3]);
}

// Both horns come from one shape, with s mirroring the lean so that the tips spread outward. Y is
// near the root and len is how far the tip rises above it.
void Horns(Painter& p, float cx, float y, float gap, float len, const Ramp& r) {
  for (int s = -1; s <= 1; s += 2) {
    float x = cx + s * gap;
    p.P({{x - 2.2f, y + 2}, {x + 2.2f, y + 2}, {x + s * len * 0.5f, y - len * 0.6f}, {x + s * len * 0.7f, y - len}}, r[2]);
    p.L(x + s * 1.5f, y + 1, x + s * len * 0.6f, y - len * 0.8f, 0.8f, r[3]);
  }
}

// Each recipe paints from back to front in the 64-unit square, so limbs and wings usually come
// before the body and the face comes late. Body and accent are ramps whose higher entries serve as
// the lighter tones. An odd variant adds or changes a detail in some species. The golem, eyeball,
// skull, mimic, robot, knight and witch draw their own eyes and ignore the face and mouth chosen
// here.
void DrawSpecies(Painter& p, const MonsterArt::Look& m, Rng& rng) {
  const Ramp& b = m.body;
  const Ramp& a = m.accent;
  // Bosses always glare and show fangs where the recipe uses these values. For ordinary enemies
  // the variant decides: even ones smile and odd ones get the small round mouth.
  int face = m.rarity > 0 ? 1 : (m.variant % 3 == 2 ? 2 : 0);
  int mouth = m.rarity > 0 ? 1 : m.variant % 2 == 0 ? 0 : 2;
  switch (m.species) {
    case MonsterArt::SLIME: {
      p.E(32, 44, 23, 15, b);
      p.E(32, 34, 14, 14, b, 0.2f);
      p.F(32, 47, 21, 10, b[2]);
      p.F(22, 30, 3, 5, b[3]);
      p.F(26, 25, 1.5f, 1.5f, WHITE);
      // The peak's base at y 24 sinks into the upper blob, whose top is at y 20, so the two join
      // without a gap.
      if (m.variant % 2) p.P({{32, 14}, {28, 24}, {36, 24}}, b[2]);
      Face(p, 32, 42, 7, 3.2f, face, m.eyes, mouth);
      Blush(p, 32, 47, 12);
      break;
    }
    case MonsterArt::BAT: {
      Wing(p, 24, 32, 22, -1, a);
      Wing(p, 40, 32, 22, 1, a);
      p.P({{20, 26}, {23, 12}, {28, 22}}, b[1]);
      p.P({{44, 26}, {41, 12}, {36, 22}}, b[1]);
      p.E(32, 34, 13, 12, b);
      p.F(32, 40, 8, 5, b[3]);
      Face(p, 32, 32, 5.5f, 2.8f, face, m.eyes, 1);
      p.R(26, 46, 3, 4, a[0]);
      p.R(35, 46, 3, 4, a[0]);
      break;
    }
    case MonsterArt::GHOST: {
      p.E(32, 28, 16, 15, b, 0.3f);
      p.R(16, 28, 32, 16, b[2]);
      // Four circles of radius 4, centred at 20, 28, 36 and 44, exactly span the body from 16 to
      // 48 and give it a wavy hem.
      for (int k = 0; k < 4; ++k) p.F(20 + k * 8, 44, 4, 5, b[2]);
      p.R(16, 28, 3, 16, b[3]);
      p.R(45, 28, 3, 16, b[1]);
      p.E(14, 34, 4, 3, b);
      p.E(50, 30, 4, 3, b);
      if (m.variant % 2) p.P({{26, 13}, {32, 4}, {38, 13}}, a[2]);
      Face(p, 32, 27, 6, 3, face, m.eyes, 2);
      Blush(p, 32, 33, 10);
      break;
    }
    case MonsterArt::MUSHROOM: {
      p.E(32, 45, 11, 12, SAND, 0.3f);
      p.R(21, 54, 7, 4, BROWN[1]);
      p.R(36, 54, 7, 4, BROWN[1]);
      // The cap is a full ellipse cut off at y 34, which leaves a dome. Clips are in pixels, so
      // the height must be scaled by hand, unlike the painter's own calls. The clip has to be
      // lifted before the face, which lies below that line.
      p.c.SetClip(0, 0, p.c.Width(), int(34 * p.u));
      p.E(32, 34, 24, 22, b, 0.3f);
      p.c.ResetClip();
      p.R(9, 32, 46, 3, b[0]);
      for (auto [x, y, r] : {std::tuple{22.f, 22.f, 3.5f}, {36.f, 16.f, 4.f}, {45.f, 26.f, 3.f}, {30.f, 28.f, 2.5f}}) p.F(x, y, r, r, CREAM);
      Face(p, 32, 42, 5, 2.6f, face, m.eyes, mouth);
      Blush(p, 32, 47, 8);
      break;
    }
    case MonsterArt::CHICK: {
      p.E(32, 40, 18, 17, b, 0.2f);
      p.E(15, 42, 5, 8, b);
      p.E(49, 42, 5, 8, b);
      p.P({{30, 20}, {28, 12}, {33, 18}, {36, 11}, {35, 21}}, b[1]);
      p.P({{28, 38}, {36, 38}, {32, 43}}, ORANGE[2]);
      p.R(25, 56, 4, 4, ORANGE[1]);
      p.R(35, 56, 4, 4, ORANGE[1]);
      Face(p, 32, 32, 7, 2.8f, face, m.eyes, 3);
      Blush(p, 32, 40, 12);
      if (m.variant % 2) p.E(32, 51, 10, 5, a);
      break;
    }
    case MonsterArt::GOLEM: {
      p.R(10, 30, 9, 18, b[1]);
      p.R(45, 30, 9, 18, b[1]);
      p.E(14.5f, 50, 6, 5, b);
      p.E(49.5f, 50, 6, 5, b);
      p.R(18, 28, 28, 26, b[2]);
      // A light strip on top and a dark one on the right make flat blocks look lit from the upper
      // left. The robot's head uses the same trick.
      p.R(18, 28, 28, 3, b[3]);
      p.R(42, 28, 4, 26, b[1]);
      p.R(21, 54, 8, 6, b[1]);
      p.R(35, 54, 8, 6, b[1]);
      p.R(22, 10, 20, 18, b[2]);
      p.R(22, 10, 20, 3, b[3]);
      p.R(38, 10, 4, 18, b[1]);
      p.L(24, 36, 30, 44, 1.2f, b[0]);
      p.L(38, 32, 34, 40, 1.2f, b[0]);
      for (auto [x, y] : {std::pair{24.f, 12.f}, {40.f, 30.f}, {20.f, 46.f}}) p.E(x, y, 3.5f, 2, a);
      p.F(27, 19, 2.6f, 2.6f, m.eyes[3]);
      p.F(37, 19, 2.6f, 2.6f, m.eyes[3]);
      p.F(27, 19, 1.4f, 1.4f, WHITE);
      p.F(37, 19, 1.4f, 1.4f, WHITE);
      p.R(28, 24, 8, 1.5f, b[0]);
      break;
    }
    case MonsterArt::FLOWER: {
      p.L(32, 40, 32, 56, 3, GREEN[1]);
      p.E(24, 50, 7, 3, GREEN, 0.2f);
      p.E(40, 48, 7, 3, GREEN, 0.2f);
      p.R(22, 54, 20, 8, BROWN[2]);
      p.R(20, 53, 24, 3, BROWN[3]);
      for (int k = 0; k < 8; ++k) {
        // Eight petals stand 45 degrees apart, and an odd variant turns the ring by half a step,
        // 22.5 degrees. Their centres are about 10 units apart and their radius is 7, so
        // neighbours overlap. The face disc painted next hides their inner ends.
        float ang = k * PI / 4 + (m.variant % 2) * PI / 8;
        p.E(32 + std::cos(ang) * 13, 28 + std::sin(ang) * 13, 7, 7, b, 0.2f);
      }
      p.E(32, 28, 11, 11, SAND, 0.3f);
      Face(p, 32, 26, 4.5f, 2.4f, face, m.eyes, mouth);
      Blush(p, 32, 31, 7);
      break;
    }
    case MonsterArt::EYEBALL: {
      for (int k = 0; k < 4; ++k) p.L(24 + k * 5.3f, 40, 20 + k * 8, 56 + (k % 2) * 3, 3, a[1]);
      Wing(p, 18, 28, 14, -1, a);
      Wing(p, 46, 28, 14, 1, a);
      // The ball goes over the wings and the trailing strands, so their inner ends disappear
      // behind it.
      p.E(32, 30, 17, 17, SNOW, 0.3f);
      p.F(33, 31, 9, 9, m.eyes[1]);
      p.F(33, 31, 6.5f, 6.5f, m.eyes[2]);
      p.F(33.5f, 32, 4, 4, INK);
      p.F(29.5f, 27.5f, 2.2f, 2.2f, WHITE);
      p.L(18, 22, 22, 26, 0.8f, RED[2]);
      p.L(44, 40, 47, 36, 0.8f, RED[2]);
      if (m.rarity > 0) p.P({{16, 20}, {48, 20}, {48, 23}, {16, 17}}, INK);
      break;
    }
    case MonsterArt::IMP: {
      p.L(42, 48, 54, 40, 1.6f, b[1]);
      p.P({{53, 36}, {58, 39}, {53, 43}}, b[1]);
      Wing(p, 22, 30, 14, -1, a);
      Wing(p, 42, 30, 14, 1, a);
      p.E(32, 38, 14, 15, b);
      Horns(p, 32, 26, 8, 9, SAND);
      p.R(25, 51, 5, 6, b[1]);
      p.R(34, 51, 5, 6, b[1]);
      p.L(14, 22, 14, 56, 1.4f, BROWN[1]);
      p.P({{11, 22}, {14, 14}, {17, 22}}, GRAY[3]);
      Face(p, 32, 36, 6, 3, face, m.eyes, 1);
      break;
    }
    case MonsterArt::BEAST: {
      p.E(32, 50, 15, 9, b);
      p.E(22, 57, 5, 3, b);
      p.E(42, 57, 5, 3, b);
      p.P({{16, 24}, {18, 8}, {27, 18}}, b[1]);
      p.P({{48, 24}, {46, 8}, {37, 18}}, b[1]);
      p.P({{19, 20}, {19.5f, 12}, {24, 18}}, PINK[3]);
      p.P({{45, 20}, {44.5f, 12}, {40, 18}}, PINK[3]);
      p.E(32, 30, 18, 15, b, 0.2f);
      p.E(32, 37, 8, 5.5f, SNOW);
      p.F(32, 34, 2, 1.4f, INK);
      Face(p, 32, 28, 8, 3, face, m.eyes, m.rarity ? 1 : 0);
      if (m.variant % 2) p.E(32, 46, 12, 2.5f, a);
      break;
    }
    case MonsterArt::PUFFER: {
      for (int k = 0; k < 12; ++k) {
        float ang = k * PI / 6;
        float x = 32 + std::cos(ang) * 17, y = 34 + std::sin(ang) * 15;
        // Each spike has its base along the tangent, 2.5 units to either side, and its tip 6 units
        // outward. At k = 0 the base runs from (49, 36.5) to (49, 31.5) and the tip is at (55,
        // 34). The body painted afterwards covers the bases, so only the points stick out.
        p.P({{x - std::sin(ang) * 2.5f, y + std::cos(ang) * 2.5f}, {x + std::cos(ang) * 6, y + std::sin(ang) * 6}, {x + std::sin(ang) * 2.5f, y - std::cos(ang) * 2.5f}}, a[2]);
      }
      p.P({{48, 34}, {60, 26}, {60, 42}}, a[1]);
      p.E(32, 34, 18, 16, b, 0.2f);
      p.E(30, 40, 12, 8, SNOW);
      p.E(26, 46, 5, 3, a);
      // The face is centred at x 28 rather than 32, away from the tail on the right, so the fish
      // looks to the left.
      Face(p, 28, 30, 6.5f, 3.2f, face, m.eyes, 2);
      break;
    }
    case MonsterArt::SKULL: {
      p.R(24, 40, 16, 16, DARK[1]);
      for (int k = 0; k < 3; ++k) p.R(25, 43 + k * 4, 14, 1.6f, SNOW[2]);
      p.E(32, 28, 16, 15, SNOW, 0.3f);
      p.R(24, 38, 16, 6, SNOW[2]);
      for (int k = 0; k < 4; ++k) p.R(25.5f + k * 3.6f, 39, 1, 4, SNOW[0]);
      p.F(25, 28, 4.2f, 4.6f, INK);
      p.F(39, 28, 4.2f, 4.6f, INK);
      p.F(25, 29, 1.8f, 1.8f, m.eyes[3]);
      p.F(39, 29, 1.8f, 1.8f, m.eyes[3]);
      p.P({{32, 32}, {30, 36}, {34, 36}}, INK);
      if (m.variant % 2) {  // a dented helmet
        // As with the mushroom cap, a clip turns an ellipse into a dome, here cut at y 24 so that
        // the helmet ends above most of the eye sockets. It is lifted again before the plume.
        p.c.SetClip(0, 0, p.c.Width(), int(24 * p.u));
        p.E(32, 26, 17.5f, 14, a, 0.2f);
        p.c.ResetClip();
        p.P({{30, 8}, {34, 8}, {32, 1}}, RED[2]);
      }
      break;
    }
    case MonsterArt::SNOWMAN: {
      p.E(32, 46, 16, 13, SNOW, 0.3f);
      p.E(32, 26, 12, 11, SNOW, 0.3f);
      p.L(17, 42, 7, 32, 1.4f, BROWN[1]);
      p.L(47, 42, 57, 32, 1.4f, BROWN[1]);
      p.R(20, 34, 24, 4, a[2]);
      p.R(36, 36, 5, 10, a[1]);
      p.R(22, 8, 20, 8, b[1]);
      p.R(18, 15, 28, 3, b[0]);
      p.R(22, 13, 20, 2, a[2]);
      p.P({{32, 27}, {40, 29}, {32, 30}}, ORANGE[2]);
      Face(p, 32, 23, 5, 2.2f, face, m.eyes, 2);
      for (int k = 0; k < 3; ++k) p.F(32, 42 + k * 5, 1.5f, 1.5f, DARK[1]);
      break;
    }
    case MonsterArt::FLAME: {
      // Three nested shapes go from the darker outer flame to the bright core. Each must stay
      // inside the one before for the rim to show all round.
      p.P({{32, 4}, {37, 16}, {44, 10}, {47, 26}, {50, 38}, {46, 52}, {32, 58}, {18, 52}, {14, 38}, {18, 24}, {22, 12}, {26, 20}}, b[1]);
      p.P({{32, 14}, {38, 26}, {43, 38}, {40, 50}, {32, 54}, {24, 50}, {21, 38}, {26, 26}}, b[2]);
      p.P({{32, 28}, {37, 38}, {36, 48}, {32, 51}, {28, 48}, {27, 38}}, b[3]);
      Face(p, 32, 38, 6, 2.8f, face, m.eyes, mouth);
      break;
    }
    case MonsterArt::CRAB: {
      for (int k = 0; k < 3; ++k) {
        p.L(20, 44 + k * 3, 10, 54 + k * 2, 1.6f, b[1]);
        p.L(44, 44 + k * 3, 54, 54 + k * 2, 1.6f, b[1]);
      }
      p.L(18, 38, 12, 28, 2.5f, b[1]);
      p.L(46, 38, 52, 28, 2.5f, b[1]);
      p.E(11, 22, 7, 8, b);
      p.E(53, 22, 7, 8, b);
      // The eye stalks rise to y 22, the height at which the face is drawn, so the eyes sit on
      // their ends above the shell.
      p.L(26, 34, 25, 22, 1.4f, b[1]);
      p.L(38, 34, 39, 22, 1.4f, b[1]);
      p.E(32, 42, 20, 11, b, 0.2f);
      Face(p, 32, 22, 7, 3, face, m.eyes, 1);
      p.R(22, 44, 20, 1.5f, b[0]);
      break;
    }
    case MonsterArt::MIMIC: {
      p.P({{12, 26}, {16, 10}, {48, 10}, {52, 26}}, BROWN[1]);
      p.R(14, 12, 36, 3, BROWN[2]);
      p.R(12, 24, 40, 10, RED[0]);
      // The upper teeth point down from y 26 to 31. The chest front starts at y 32 and is painted
      // later, so it also hides the lower half of the tongue.
      for (int k = 0; k < 6; ++k) p.P({{14 + k * 6.5f, 26}, {20 + k * 6.5f, 26}, {17 + k * 6.5f, 31}}, WHITE);
      p.E(32, 33, 6, 3, PINK, 0.2f);
      p.R(12, 32, 40, 24, BROWN[2]);
      p.R(12, 32, 40, 3, BROWN[3]);
      // The lower teeth come after the front because they rise from its edge, from y 33 up to 28,
      // and interlock with the upper row.
      for (int k = 0; k < 6; ++k) p.P({{14 + k * 6.5f, 33}, {20 + k * 6.5f, 33}, {17 + k * 6.5f, 28}}, WHITE);
      p.R(12, 32, 4, 24, GOLD[1]);
      p.R(48, 32, 4, 24, GOLD[1]);
      p.R(12, 42, 40, 3, GOLD[1]);
      p.R(29, 40, 6, 7, GOLD[2]);
      p.F(24, 19, 3, 3, m.eyes[3]);
      p.F(40, 19, 3, 3, m.eyes[3]);
      p.F(24, 19, 1.2f, 1.2f, INK);
      p.F(40, 19, 1.2f, 1.2f, INK);
      break;
    }
    case MonsterArt::ROBOT: {
      p.L(32, 10, 32, 4, 1.2f, GRAY[1]);
      p.E(32, 4, 2.5f, 2.5f, RED, 0.3f);
      p.R(18, 10, 28, 20, b[2]);
      p.R(18, 10, 28, 2, b[3]);
      p.R(43, 10, 3, 20, b[1]);
      p.R(21, 14, 22, 12, NAVY[1]);
      p.F(27, 20, 2.4f, 2.4f, m.eyes[3]);
      p.F(37, 20, 2.4f, 2.4f, m.eyes[3]);
      p.R(22, 32, 20, 18, b[1]);
      p.R(22, 32, 20, 2, b[2]);
      p.E(32, 41, 5, 5, a, 0.3f);
      p.R(12, 34, 8, 4, GRAY[2]);
      p.R(44, 34, 8, 4, GRAY[2]);
      p.E(12, 40, 4, 4, GRAY);
      p.E(52, 40, 4, 4, GRAY);
      p.R(24, 50, 6, 8, GRAY[1]);
      p.R(34, 50, 6, 8, GRAY[1]);
      break;
    }
    case MonsterArt::DRAGON: {
      Wing(p, 22, 26, 22, -1, a);
      Wing(p, 42, 26, 22, 1, a);
      p.L(42, 50, 56, 56, 4, b[1]);
      p.P({{56, 52}, {62, 56}, {55, 60}}, a[2]);
      p.E(32, 44, 14, 14, b);
      p.E(32, 47, 8, 10, SAND, 0.2f);
      for (int k = 0; k < 4; ++k) p.R(26, 41 + k * 3.5f, 12, 0.8f, SAND[0]);
      p.E(22, 57, 5, 3, b);
      p.E(42, 57, 5, 3, b);
      Horns(p, 32, 14, 7, 10, SAND);
      p.E(32, 22, 13, 11, b, 0.2f);
      p.E(32, 28, 9, 5, b, 0.3f);
      p.F(29, 28, 1, 1, INK);
      p.F(35, 28, 1, 1, INK);
      // The comparison yields 1 only for the middle spike, which therefore reaches y 3 while its
      // neighbours stop at y 5.
      for (int k = 0; k < 3; ++k) p.P({{26 + k * 6.f, 12}, {29 + k * 6.f, 5 + (k == 1) * -2.f}, {32 + k * 6.f, 12}}, a[2]);
      // Style 1 is passed directly, so a dragon glares whatever its rarity.
      Face(p, 32, 19, 6, 2.6f, 1, m.eyes, 3);
      break;
    }
    case MonsterArt::KNIGHT: {
      p.P({{18, 26}, {46, 26}, {52, 58}, {12, 58}}, a[1]);  // cape
      p.R(22, 28, 20, 20, GRAY[2]);
      p.R(22, 28, 20, 2, GRAY[3]);
      p.R(28, 30, 8, 18, b[2]);
      p.E(20, 30, 5, 4, GRAY);
      p.E(44, 30, 5, 4, GRAY);
      p.R(24, 48, 6, 10, GRAY[1]);
      p.R(34, 48, 6, 10, GRAY[1]);
      p.E(32, 18, 11, 12, GRAY, 0.3f);
      p.R(23, 17, 18, 4, INK);
      p.F(28, 19, 1.6f, 1.2f, m.eyes[3]);
      p.F(36, 19, 1.6f, 1.2f, m.eyes[3]);
      p.P({{30, 6}, {34, 6}, {36, -2}, {28, 2}}, a[2]);
      p.L(50, 52, 56, 8, 3, SNOW[2]);
      p.L(51, 50, 56.5f, 10, 0.8f, WHITE);
      p.R(45, 44, 12, 2.5f, GOLD[1]);
      // The shield comes last and in two layers, the smaller one leaving a darker rim, so it
      // covers the edge of the cape.
      p.P({{6, 30}, {20, 30}, {20, 44}, {13, 52}, {6, 44}}, b[1]);
      p.P({{8, 32}, {18, 32}, {18, 43}, {13, 49}, {8, 43}}, b[2]);
      p.R(12, 34, 2, 12, GOLD[2]);
      p.R(9, 38, 8, 2, GOLD[2]);
      break;
    }
    case MonsterArt::WITCH: {
      p.L(50, 58, 54, 12, 1.8f, BROWN[1]);
      p.E(54, 10, 4, 4, m.eyes, 0.4f);
      p.P({{32, 8}, {48, 58}, {16, 58}}, b[1]);
      p.P({{32, 10}, {40, 34}, {38, 58}, {26, 58}, {24, 34}}, b[2]);
      p.E(32, 24, 11, 11, b, 0.1f);
      // A dark oval over the hood leaves the face in shadow, with only the two glowing eyes to be
      // seen.
      p.F(32, 27, 7.5f, 7, DARK[0]);
      p.F(29, 27, 1.6f, 1.2f, m.eyes[3]);
      p.F(35, 27, 1.6f, 1.2f, m.eyes[3]);
      p.R(16, 54, 32, 4, a[2]);
      p.E(14, 40, 4, 3, b);
      p.E(50, 40, 4, 3, b);
      for (int k = 0; k < 3; ++k) p.F(24 + k * 8.f, 46, 1.5f, 1.5f, a[3]);
      break;
    }
    default:
      break;
  }
  (void)rng;
}

// Boss trimmings grow with rarity: angry brows first, then crown, aura, sparkles and gems.
void BossBehind(Painter& p, const MonsterArt::Look& m) {
  if (m.rarity >= 4) {
    // Both discs are translucent, so they add up where they overlap and the glow is stronger
    // towards the middle.
    Color glow = m.accent[3].WithAlpha(90), glow2 = m.accent[2].WithAlpha(70);
    p.F(32, 32, 30, 30, glow);
    p.F(32, 32, 24, 24, glow2);
  }
  if (m.rarity >= 5) {
    // Twelve rays, 30 degrees apart, run from radius 22 to 31. They stop just short of 32, the
    // distance from the centre to the edge of the square.
    for (int k = 0; k < 12; ++k) {
      float ang = k * PI / 6;
      p.L(32 + std::cos(ang) * 22, 32 + std::sin(ang) * 22, 32 + std::cos(ang) * 31, 32 + std::sin(ang) * 31, 1.6f, GOLD[3].WithAlpha(150));
    }
  }
}

void BossFront(Painter& p, const MonsterArt::Look& m) {
  // Dragons, knights and mimics go without a crown. A slime's body starts much lower than the
  // others, so its crown sits at y 14 instead of 2. The width grows with rarity, from 17 units at
  // 3 to 20 at 6.
  if (m.rarity >= 3 && m.species != MonsterArt::DRAGON && m.species != MonsterArt::KNIGHT && m.species != MonsterArt::MIMIC)
    Crown(p, 32, m.species == MonsterArt::SLIME ? 14 : 2, 14 + m.rarity);
  if (m.rarity >= 6) {
    for (auto [x, y] : {std::pair{6.f, 8.f}, {58.f, 12.f}, {4.f, 50.f}, {60.f, 48.f}}) {
      p.P({{x, y - 4}, {x + 1.2f, y - 1.2f}, {x + 4, y}, {x + 1.2f, y + 1.2f}, {x, y + 4}, {x - 1.2f, y + 1.2f}, {x - 4, y}, {x - 1.2f, y - 1.2f}}, GOLD[3]);
    }
  }
}

}  // namespace

// The body and the aura need separate canvases. The outline and the bounds must take in the body,
// crown and sparkles but not the glow, which would otherwise get an ink edge and spoil the
// measurement. Because drawing is in units, the same look can be asked for at other sizes, as the
// help pictures do.
Canvas MonsterArt::Draw(const Look& m, int size) {
  Canvas c(size, size);
  Painter p{c, size / 64.0f};
  Rng rng(uint64_t(m.species) * 977 + m.variant * 31 + m.rarity);
  Canvas body(size, size);
  Painter pb{body, size / 64.0f};
  DrawSpecies(pb, m, rng);
  // Painted on the body canvas before the outline, so the crown and sparkles get an ink edge too.
  if (m.rarity > 0) BossFront(pb, m);
  // Monsters are drawn a touch inside the frame so the outline fits; feet on the bottom rows.
  body.Outline(INK);
  int bx, by, bw, bh;
  // Measured after the outline so that its pixels count towards the height.
  body.OpaqueBounds(bx, by, bw, bh);
  // The aura must be on the final canvas before the body is copied over it.
  if (m.rarity > 0) BossBehind(p, m);
  // Moves the body up or down until one empty row is left beneath it. In a 64-pixel picture a body
  // with by 10 and bh 50 shifts down by 3. If it already touches the last row, the shift is -1.
  c.Blit(body, 0, size - 1 - (by + bh));
  return c;
}

// The result holds 32 looks, and a look's index is twice its kind's position plus 0 or 1. File
// names, labels and the help pictures rely on those indexes, so a new kind belongs at the end.
std::vector<MonsterArt::Look> MonsterArt::EnemyLooks() {
  // Two colourings of each of sixteen kinds, the second a little different in shape.
  struct Pair { Species s; Ramp a, b, acc; };
  const Pair kinds[] = {
      {SLIME, GREEN, SKY, LIME},      {BAT, PURPLE, RED, PURPLE},     {GHOST, SNOW, SKY, PINK},
      {MUSHROOM, RED, PURPLE, SAND},  {CHICK, GOLD, SKY, ORANGE},     {GOLEM, GRAY, LIME, GREEN},
      {FLOWER, PINK, GOLD, GREEN},    {EYEBALL, BLUE, RED, PURPLE},   {IMP, RED, DARK, PURPLE},
      {BEAST, ORANGE, GRAY, BLUE},    {PUFFER, SKY, GOLD, TEAL},      {SKULL, GRAY, GRAY, GRAY},
      {SNOWMAN, RED, BLUE, GREEN},    {FLAME, LAVA, SKY, ORANGE},     {CRAB, RED, PURPLE, RED},
      {MIMIC, BROWN, BROWN, GOLD},
  };
  const Ramp eyes[] = {BROWN, RED, BLUE, GREEN, PURPLE, GOLD, TEAL};
  std::vector<Look> out;
  int k = 0;
  for (auto& kd : kinds)
    for (int v = 0; v < 2; ++v) {
      Look l;
      l.species = kd.s;
      l.body = v ? kd.b : kd.a;
      // The condition covers the whole of v && kd.s == BAT, so only the second bat takes the
      // orange accent.
      l.accent = v && kd.s == BAT ? ORANGE : kd.acc;
      // The counter runs on across kinds, so the seven eye colours cycle through the entire list.
      // The second bat is look 3 and gets GREEN. Inserting a kind shifts the eye colours of those
      // after it.
      l.eyes = eyes[k++ % 7];
      // The skull's accent colours its helmet, which only odd variants wear, so the second skull
      // gets a red one.
      if (kd.s == SKULL) l.accent = v ? RED : GRAY;
      // The table's ramp for the second flame is replaced here, along with the eye colour picked
      // from the cycle.
      if (kd.s == FLAME && v) l.body = BLUE, l.eyes = GOLD;
      l.variant = v;
      out.push_back(l);
    }
  return out;
}

// Rarity must be from 1 to 6, as it indexes the rows without a check. The lists shrink from ten
// bosses at rarity 1 to four at rarity 6.
std::vector<MonsterArt::Look> MonsterArt::BossLooks(int rarity) {
  struct Row { Species s; Ramp body, accent, eyes; };
  static const std::vector<Row> rows[6] = {
      {{SLIME, GREEN, GOLD, BROWN}, {MUSHROOM, ORANGE, GOLD, GREEN}, {BAT, DARK, RED, RED}, {GOLEM, BROWN, GREEN, GOLD},
       {GHOST, PINK, PURPLE, BLUE}, {FLOWER, RED, GREEN, PURPLE}, {CRAB, ORANGE, RED, BLUE}, {PUFFER, PURPLE, PINK, GOLD},
       {IMP, PURPLE, DARK, GOLD}, {MIMIC, BROWN, GOLD, RED}},
      {{SNOWMAN, SKY, TEAL, BLUE}, {FLAME, LAVA, GOLD, RED}, {SKULL, GRAY, PURPLE, TEAL}, {EYEBALL, GREEN, DARK, GREEN},
       {BEAST, DARK, RED, GOLD}, {ROBOT, SKY, GOLD, RED}, {CHICK, RED, ORANGE, BROWN}, {SLIME, PURPLE, PINK, PURPLE}},
      {{WITCH, PURPLE, GOLD, TEAL}, {GOLEM, SNOW, SKY, BLUE}, {KNIGHT, RED, NAVY, GOLD}, {BAT, NAVY, PURPLE, GOLD},
       {MUSHROOM, TEAL, GOLD, PINK}, {GHOST, NAVY, TEAL, TEAL}, {FLAME, PURPLE, PINK, GOLD}},
      {{DRAGON, GREEN, LIME, RED}, {WITCH, RED, GOLD, GOLD}, {BEAST, SNOW, SKY, BLUE}, {ROBOT, GOLD, RED, TEAL},
       {SKULL, SNOW, RED, RED}, {IMP, DARK, RED, RED}},
      {{DRAGON, RED, ORANGE, GOLD}, {KNIGHT, NAVY, PURPLE, RED}, {EYEBALL, PURPLE, GOLD, RED}, {SLIME, GOLD, PINK, RED},
       {WITCH, DARK, PURPLE, PINK}},
      {{DRAGON, GOLD, SKY, BLUE}, {KNIGHT, SNOW, GOLD, SKY}, {DRAGON, DARK, PURPLE, RED}, {FLAME, GOLD, PINK, PURPLE}},
  };
  std::vector<Look> out;
  int v = 0;
  for (auto& r : rows[rarity - 1]) {
    Look l;
    // A boss's variant is its position in the row, so every second boss gets the odd-variant
    // details of its species. The slime at rarity 2 is entry 7 and therefore has a peak.
    l.species = r.s, l.body = r.body, l.accent = r.accent, l.eyes = r.eyes, l.rarity = rarity, l.variant = v++;
    out.push_back(l);
  }
  return out;
}

// Names are matched to looks purely by position, and a look without a name is labelled with a
// question mark instead of failing. Surplus names are ignored.
void MonsterArt::Generate(ContentWriter& out, const std::vector<std::string>& enemy_names,
                          const std::vector<std::string> (&boss_names)[6]) {
  auto looks = EnemyLooks();
  for (size_t i = 0; i < looks.size(); ++i) {
    char file[32];
    // Two digits keep the names in numeric order when sorted, from enemy_00 to enemy_31.
    std::snprintf(file, sizeof file, "enemy_%02zu", i);
    std::string label = std::string(file) + " " + (i < enemy_names.size() ? enemy_names[i] : "?");
    out.FolderPicture("Image/Enemy/", file, Draw(looks[i], ENEMY_SIZE), SCALE, label);
  }
  for (int r = 1; r <= 6; ++r) {
    auto bl = BossLooks(r);
    for (size_t i = 0; i < bl.size(); ++i) {
      char file[32];
      std::snprintf(file, sizeof file, "boss_%d_%02zu", r, i);
      // The name lists count rarities from 0 while r starts at 1.
      const auto& names = boss_names[r - 1];
      std::string label = std::string(file) + " " + (i < names.size() ? names[i] : "?");
      // Each rarity has its own folder and its own drawing size, and the file name repeats the
      // rarity, as in boss_3_00.
      out.FolderPicture("Image/Boss/" + std::to_string(r) + "/", file, Draw(bl[i], BossSize(r)), SCALE, label);
    }
  }
}
