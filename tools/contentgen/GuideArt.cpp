#include "GuideArt.h"

#include <cmath>
#include <string>

#include "ContentWriter.h"
#include "MonsterArt.h"
#include "Palette.h"
#include "Rng.h"
#include "ScenePieces.h"
#include "StageArt.h"
#include "UiArt.h"

using namespace palette;

namespace {

enum Mood { NORMAL, SMILE, SURPRISED };

// The guide's colours: warm orange hair against the sky, sea-green eyes, a white and sky-blue
// dress with gold trim, a red ribbon and a little white wing clip (she is from the islands).
constexpr const Ramp& HAIR = ORANGE;
constexpr const Ramp& EYES = TEAL;
constexpr const Ramp& DRESS = SKY;

void Eye(Canvas& c, float ex, float ey, int side, Mood mood) {
  if (mood == SMILE) {
    c.ThickLine(ex - 5, ey + 2, ex, ey - 3, 2, INK);
    c.ThickLine(ex, ey - 3, ex + 5, ey + 2, 2, INK);
    return;
  }
  float grow = mood == SURPRISED ? 1.0f : 0.0f;
  c.FillEllipse(ex, ey, 5 + grow, 6.5f + grow, WHITE);
  float ir = mood == SURPRISED ? 3.0f : 4.4f;
  c.FillEllipse(ex, ey + 0.8f, ir, ir * 1.35f, EYES[1]);
  c.FillEllipse(ex, ey + 2.2f, ir * 0.8f, ir * 0.75f, EYES[2]);
  c.FillEllipse(ex, ey + 0.6f, ir * 0.45f, ir * 0.7f, EYES[0]);
  c.FillRect(int(ex - ir * 0.6f), int(ey - ir * 0.8f), 2, 2, WHITE);
  c.Set(int(ex + ir * 0.5f), int(ey + ir * 0.9f), WHITE);
  // Upper lash: a thick arc with a flick towards the outer corner.
  float top = ey - 6.5f - grow;
  c.ThickLine(ex - 5.5f, ey - 3.5f - grow, ex, top, 2.2f, INK);
  c.ThickLine(ex, top, ex + 5.5f, ey - 3.5f - grow, 2.2f, INK);
  float ox = ex + side * 5.5f;
  c.ThickLine(ox, ey - 3.5f - grow, ox + side * 2, ey - 5.5f - grow, 1.5f, INK);
  c.Line(ex - 3, ey + 6.5f + grow, ex + 3, ey + 6.5f + grow, INK_SOFT);
}

Canvas Guide(Mood mood) {
  Canvas c(GuideArt::GUIDE_W, GuideArt::GUIDE_H);
  const float cx = 48;
  // Long hair behind the shoulders.
  c.FillPolygon({{22, 40}, {74, 40}, {84, 122}, {70, 127}, {26, 127}, {12, 122}}, HAIR[1]);
  for (float x : {20.f, 30.f, 66.f, 76.f}) c.Line(x, 70, x + (x < cx ? -3 : 3), 118, HAIR[0]);
  // Shoulders and dress: a sailor collar, the gold-trimmed neckline and a ribbon.
  c.FillPolygon({{40, 80}, {56, 80}, {80, 98}, {88, 128}, {8, 128}, {16, 98}}, DRESS[2]);
  c.FillPolygon({{16, 98}, {40, 80}, {44, 86}, {10, 120}, {8, 128}}, DRESS[3]);
  c.FillPolygon({{80, 98}, {56, 80}, {52, 86}, {86, 120}, {88, 128}}, DRESS[1]);
  c.FillPolygon({{36, 82}, {60, 82}, {66, 100}, {48, 112}, {30, 100}}, SNOW[3]);
  c.FillPolygon({{38, 84}, {58, 84}, {62, 98}, {48, 106}, {34, 98}}, SNOW[2]);
  c.ThickLine(31, 100, 48, 111, 1.4f, GOLD[2]);
  c.ThickLine(48, 111, 65, 100, 1.4f, GOLD[2]);
  // Neck.
  c.FillRect(42, 68, 12, 16, SKIN[1]);
  c.FillPolygon({{42, 80}, {54, 80}, {48, 88}}, SKIN[1]);
  c.FillRect(42, 68, 12, 4, SKIN[0]);
  // Chest ribbon.
  c.FillPolygon({{48, 96}, {36, 90}, {36, 104}}, RED[2]);
  c.FillPolygon({{48, 96}, {60, 90}, {60, 104}}, RED[1]);
  c.FillPolygon({{46, 97}, {42, 112}, {46, 110}}, RED[1]);
  c.FillPolygon({{50, 97}, {54, 112}, {50, 110}}, RED[0]);
  c.FillRect(45, 93, 6, 6, RED[3]);
  // Crown of the head, then the face over it.
  c.ShadedEllipse(cx, 40, 29, 27, HAIR, 0.25f);
  c.FillEllipse(cx, 50, 23, 21, SKIN[2]);
  c.FillPolygon({{26, 52}, {70, 52}, {60, 68}, {48, 75}, {36, 68}}, SKIN[2]);
  c.Line(60, 67, 50, 74, SKIN[1]);
  c.Line(61, 66, 67, 57, SKIN[1]);
  // Fringe: strands pointing down over the forehead, and side locks framing the face.
  for (int k = 0; k < 8; ++k) {
    float x = 25 + k * 6.6f, tip = 38 + (k % 3 == 1 ? 7 : k % 3 == 2 ? 3 : 5);
    c.FillTriangle(x - 4, 26, x + 5, 26, x + 1.5f, tip, k < 4 ? HAIR[2] : HAIR[1]);
  }
  c.FillRect(22, 24, 52, 6, HAIR[2]);
  c.FillPolygon({{20, 34}, {28, 30}, {30, 58}, {27, 80}, {20, 74}}, HAIR[2]);
  c.FillPolygon({{76, 34}, {68, 30}, {66, 58}, {69, 80}, {76, 74}}, HAIR[1]);
  c.Line(24, 40, 24, 72, HAIR[3]);
  // The shine across the crown.
  for (int x = 30; x <= 64; ++x) {
    float t = (x - 47.0f) / 17.0f;
    int y = int(std::lround(22 + t * t * 5));
    if (x % 7 != 3) c.Set(x, y, HAIR[3]), c.Set(x, y + 1, HAIR[3]);
  }
  // Big ribbon on top and the wing clip on the other side.
  c.FillPolygon({{60, 14}, {74, 4}, {78, 18}, {68, 22}}, RED[2]);
  c.FillPolygon({{60, 14}, {52, 2}, {46, 14}, {54, 20}}, RED[1]);
  c.FillRect(57, 11, 6, 6, RED[3]);
  c.FillPolygon({{26, 30}, {14, 22}, {12, 28}, {16, 30}, {13, 34}, {20, 36}}, WHITE);
  c.Line(24, 31, 15, 26, SNOW[1]);
  c.Line(22, 34, 15, 32, SNOW[1]);
  // Face: brows, eyes, blush, nose, mouth.
  float brow = mood == SURPRISED ? 35 : 39;
  for (int side = -1; side <= 1; side += 2) {
    float ex = cx + side * 10.5f;
    c.ThickLine(ex - 4, brow + (side < 0 ? 1 : 0), ex + 4, brow + (side > 0 ? 1 : 0), 1.3f, HAIR[0]);
    Eye(c, ex, 52, side, mood);
    c.FillEllipse(ex + side * 2, 62, 4, 1.8f, PINK[2].WithAlpha(mood == SURPRISED ? 90 : 160));
  }
  c.Set(48, 60, SKIN[0]);
  switch (mood) {
    case NORMAL:
      c.Line(45, 66, 48, 67, INK_SOFT);
      c.Line(48, 67, 51, 66, INK_SOFT);
      break;
    case SMILE:
      c.FillPolygon({{43, 64}, {53, 64}, {51, 69}, {48, 70}, {45, 69}}, RED[0]);
      c.FillEllipse(48, 68.5f, 2.6f, 1.4f, RED[2]);
      c.FillRect(44, 64, 8, 1, WHITE);
      break;
    case SURPRISED:
      c.FillEllipse(48, 67, 2.6f, 3.2f, RED[0]);
      c.FillEllipse(48, 68.5f, 1.6f, 1.2f, RED[2]);
      break;
  }
  c.Outline(INK);
  if (mood == SURPRISED) {
    // A sweat drop and three start lines beside the head.
    c.FillCircle(80, 48, 3, INK);
    c.FillTriangle(77.5f, 47, 82.5f, 47, 80, 39, INK);
    c.FillCircle(80, 48, 2, SKY[2]);
    c.FillTriangle(78.5f, 47, 81.5f, 47, 80, 41, SKY[2]);
    c.Set(79, 47, WHITE);
    c.ThickLine(10, 18, 5, 12, 1.6f, INK);
    c.ThickLine(14, 14, 12, 6, 1.6f, INK);
    c.ThickLine(6, 24, 1, 22, 1.6f, INK);
  }
  if (mood == SMILE) {
    scene::Sparkle(c, 84, 30, 3, GOLD[3]);
    scene::Sparkle(c, 10, 46, 2, GOLD[3]);
  }
  return c;
}

// Message window: a gold rim around a deep-blue, slightly see-through field, nine-sliced.
Canvas Window() {
  Canvas c = UiArt::Box(32, 24, GOLD, 6);
  Canvas inner = UiArt::Box(26, 18, NAVY, 4, true);
  scene::SeeThrough(inner, 228);
  for (int y = 3; y < 21; ++y)
    for (int x = 3; x < 29; ++x) c.Set(x, y, inner.Get(x - 3, y - 3).a ? inner.Get(x - 3, y - 3) : c.Get(x, y));
  return c;
}

// The prologue: the sky islands at dusk, monsters pouring down from a dark sky, a dragon over all
// and fires on the largest island.
Canvas Story() {
  Canvas c = StageArt::Draw(17);
  const int W = c.Width();
  scene::Tint(c, 40, 230, Color::Mix(PURPLE[0], RED[0], 0.35f).WithAlpha(200));
  Rng rng(7300);
  for (int i = 0; i < 40; ++i) c.Blend(rng.Range(0, W - 1), rng.Range(0, 90), GOLD[3].WithAlpha(uint8_t(rng.Range(90, 200))));
  // Fires and smoke on the big island (its top is at y 247).
  for (int k = 0; k < 5; ++k) {
    float x = 50 + k * 20 + rng.Range(-4, 4), h = rng.Range(10.f, 18.f);
    c.FillCircle(x + 4, 238 - h, 7, GRAY[1].WithAlpha(150));
    c.FillCircle(x - 2, 230 - h, 9, GRAY[0].WithAlpha(120));
    c.FillTriangle(x - 5, 247, x + 5, 247, x, 247 - h, LAVA[1]);
    c.FillTriangle(x - 3, 247, x + 3, 247, x + 1, 247 - h * 0.7f, LAVA[2]);
    c.FillTriangle(x - 1.5f, 247, x + 1.5f, 247, x, 247 - h * 0.4f, LAVA[3]);
  }
  // Little houses of the islanders on the big island.
  for (int k = 0; k < 3; ++k) {
    int x = 62 + k * 22, base = 247;
    c.FillRect(x - 1, base - 11, 12, 11, INK);
    c.FillRect(x, base - 10, 10, 10, SAND[2]);
    c.FillTriangle(x - 3, base - 10, x + 13, base - 10, x + 5, base - 18, RED[1]);
    c.FillRect(x + 4, base - 6, 3, 6, BROWN[1]);
  }
  // The great dragon over the islands, and its swarm.
  auto bosses = MonsterArt::BossLooks(5);
  scene::Stamp(c, MonsterArt::Draw(bosses[0], 96), 96, 64);
  auto enemies = MonsterArt::EnemyLooks();
  const int swarm[] = {2, 3, 4, 16, 17, 26, 2, 3, 5, 9};
  const float at[][2] = {{24, 40}, {160, 36}, {30, 150}, {150, 150}, {70, 176}, {126, 120}, {46, 96}, {146, 92}, {20, 205}, {166, 210}};
  for (int i = 0; i < 10; ++i) {
    Canvas m = MonsterArt::Draw(enemies[swarm[i]], i < 6 ? 32 : 24);
    scene::Stamp(c, m, at[i][0], at[i][1], i % 2 == 1);
  }
  // Purple bullets raining on the island.
  for (int i = 0; i < 14; ++i) scene::Bullet(c, rng.Range(20.f, 160.f), rng.Range(100.f, 235.f), 2.2f, i % 2 ? PURPLE : RED);
  return c;
}

}  // namespace

void GuideArt::Generate(ContentWriter& out) {
  out.Picture("Image/Tutorial/guide_normal", Guide(NORMAL), SCALE);
  out.Picture("Image/Tutorial/guide_smile", Guide(SMILE), SCALE);
  out.Picture("Image/Tutorial/guide_surprised", Guide(SURPRISED), SCALE);
  out.SlicedPicture("Image/Tutorial/window", Window(), SCALE, 24);
  out.Picture("Image/Tutorial/hand", scene::Hand(), SCALE);
  out.Picture("Image/Tutorial/story", Story(), StageArt::SCALE);
}
