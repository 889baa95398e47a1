/*
 * Draws small props onto a canvas that the caller owns, painting back to front so that each shape
 * covers the ones before it. Hand, Chibi and Angel return a canvas of their own instead, which
 * Stamp and StampFeet can place in a larger picture. Bigger props are built from smaller ones: the
 * machine is filled with closed capsules, the card carries a star, and the open capsule and the
 * doors start with Rays. Tint and SeeThrough work on the whole canvas, so what they affect depends
 * on when they are called.
 */
#include "ScenePieces.h"

#include <algorithm>
#include <cmath>

#include "CharacterArt.h"
#include "Palette.h"

using namespace palette;

namespace scene {

namespace {
constexpr float PI = 3.14159265f;
}

// Outline comes last because it needs the finished silhouette; inking the parts one by one would
// leave lines where cuff, fist and finger overlap.
Canvas Hand() {
  Canvas c(32, 32);
  // Sleeve cuff under the fist.
  c.FillRect(10, 25, 13, 6, SNOW[2]);
  c.FillRect(10, 25, 13, 1, SNOW[3]);
  c.FillRect(10, 28, 13, 1, SKY[1]);
  c.FillRect(10, 30, 13, 1, SNOW[1]);
  // Fist with the curled fingers on the right and the thumb across the front.
  c.ShadedEllipse(16.5f, 19.5f, 7.5f, 6.5f, SKIN, 0.2f);
  for (int y : {16, 19, 22}) c.Line(19, float(y), 23, float(y), SKIN[1]);
  c.ShadedEllipse(11.5f, 19.5f, 3, 4.2f, SKIN, 0.3f);
  c.Line(13, 17, 16, 21, SKIN[1]);
  // The index finger.
  c.FillRect(13, 4, 6, 13, SKIN[2]);
  c.FillCircle(16, 4.5f, 3, SKIN[2]);
  // A light left column and a dark right column on the six-pixel finger (x 13 to 18) make the flat
  // rectangle look round.
  for (int y = 4; y < 16; ++y) c.Set(13, y, SKIN[3]), c.Set(18, y, SKIN[1]);
  c.FillRect(15, 2, 2, 2, SKIN[3]);
  c.Line(14, 10, 17, 10, SKIN[1]);
  c.Outline(INK);
  return c;
}

// The top-left corner is rounded, not the centre. A 32-pixel source at cx 50 starts at x 34; at cx
// 20.5 the corner is 4.5 and rounds up to 5.
void Stamp(Canvas& c, const Canvas& src, float cx, float cy, bool flip_x) {
  c.Blit(src, int(std::lround(cx - src.Width() / 2.0f)), int(std::lround(cy - src.Height() / 2.0f)), flip_x);
}

// The bottom is rounded before the height is taken off, so sprites of different heights stand on
// the same row. With bottom 60 and height 32 the picture covers rows 28 to 59.
void StampFeet(Canvas& c, const Canvas& src, float cx, float bottom, bool flip_x) {
  c.Blit(src, int(std::lround(cx - src.Width() / 2.0f)), int(std::lround(bottom)) - src.Height(), flip_x);
}

void Sparkle(Canvas& c, int x, int y, int arm, Color col) {
  for (int k = 1; k <= arm; ++k) {
    // Fades along the arm from full alpha at the centre to 0.65 at the tip: arm 3 gives 1.0, 0.825
    // and 0.65. The max keeps an arm of 1 from dividing by zero.
    Color t = col.WithAlpha(uint8_t(col.a * (1.0f - 0.35f * (k - 1) / std::max(1, arm - 1))));
    c.Blend(x + k, y, t), c.Blend(x - k, y, t), c.Blend(x, y + k, t), c.Blend(x, y - k, t);
  }
  c.Blend(x, y, WHITE);
}

// The ball is painted whole in the top ramp, then its lower half is repainted in SNOW under a
// clip. Each clip has to be reset before the next shape, or that shape would be cut as well.
void Capsule(Canvas& c, float cx, float cy, float r, float open, const Ramp& top) {
  if (r < 4) {  // too small for the band: a plain two-tone ball
    c.FillCircle(cx, cy, r + 1, INK);
    c.ShadedEllipse(cx, cy, r, r, top, 0.2f);
    // The clip starts one row below the centre, which leaves the middle row in the top colour and
    // gives a clean edge without a band.
    c.SetClip(0, int(cy) + 1, 1 << 20, 1 << 20);
    c.ShadedEllipse(cx, cy, r, r, SNOW, 0.2f);
    c.ResetClip();
    return;
  }
  if (open <= 0) {
    c.FillCircle(cx, cy, r + 1, INK);
    c.ShadedEllipse(cx, cy, r, r, top, 0.2f);
    c.SetClip(0, int(cy), 1 << 20, 1 << 20);
    c.ShadedEllipse(cx, cy, r, r, SNOW, 0.2f);
    c.ResetClip();
    // Two rows around the centre cover the seam between the halves.
    c.FillRect(int(cx - r), int(cy) - 1, int(2 * r + 1), 2, INK_SOFT);
    return;
  }
  // Open: the light pours out between the bottom cup and the lifted lid.
  const float lift = open * r * 1.3f;
  // The rays go down first so that cup and lid hide their middle. Passing open as the turn makes
  // them rotate by one ray spacing while the capsule opens. For r 10 and open 0.5 they reach 27.5
  // pixels and the lid rises 6.5.
  Rays(c, cx, cy, r * (1.5f + open * 2.5f), 10, GOLD[3].WithAlpha(uint8_t(90 + 80 * open)), open);
  c.SetClip(0, int(cy), 1 << 20, 1 << 20);
  c.FillCircle(cx, cy, r + 1, INK);
  c.ShadedEllipse(cx, cy, r, r, SNOW, 0.2f);
  c.ResetClip();
  c.FillEllipse(cx, cy, r, r * 0.3f, GOLD[3]);
  c.FillCircle(cx, cy - lift * 0.5f, r * (0.4f + open * 0.5f), WHITE.WithAlpha(uint8_t(120 + 100 * open)));
  const float ly = cy - lift;
  // Cuts the lid off at its own centre row, so only the upper half of the ball appears. The ink
  // row drawn after the reset closes its flat underside.
  c.SetClip(0, 0, 1 << 20, int(ly) + 1);
  c.FillCircle(cx + open * 2, ly, r + 1, INK);
  c.ShadedEllipse(cx + open * 2, ly, r, r, top, 0.2f);
  c.ResetClip();
  c.FillRect(int(cx + open * 2 - r - 1), int(ly), int(2 * r + 3), 1, INK);
}

// The dome takes 11/20 of the height and the body the rest: h 40 gives 22 and 18. The dome radius
// is limited by whichever of width and dome height is tighter, so a narrow machine gets a smaller
// ball.
void GachaMachine(Canvas& c, int x, int y, int w, int h, float turn) {
  const int dome_h = h * 11 / 20;
  const float dcx = x + w / 2.0f, dcy = y + dome_h / 2.0f + 1, dr = std::min(w / 2.0f - 1, dome_h / 2.0f);
  // Glass dome with capsules heaped inside.
  c.FillCircle(dcx, dcy, dr + 1, INK);
  c.FillCircle(dcx, dcy, dr, SKY[3].WithAlpha(235));
  const Ramp heap[] = {RED, GOLD, BLUE, GREEN, PINK, PURPLE, ORANGE};
  const float cr = std::max(2.5f, dr * 0.26f);
  int k = 0;
  for (float row = 0; row < 3; ++row)
    for (float col = -2; col <= 2; ++col) {
      // Rows stack upwards from near the bottom of the dome. The odd row shifts by half a spacing
      // so that its capsules nest between those below.
      float px = dcx + col * cr * 1.8f + (int(row) % 2) * cr * 0.9f, py = dcy + dr * 0.62f - row * cr * 1.6f;
      float dx = px - dcx, dy = py - dcy;
      // Skips a capsule that would poke through the glass. With dr 11, cr is 2.86: in the bottom
      // row the middle one reaches 9.68 and fits under 10.5, while its neighbours reach about 11.4
      // and are left out. k advances only for capsules drawn, so the colours keep their sequence.
      if (std::sqrt(dx * dx + dy * dy) + cr > dr - 0.5f) continue;
      Capsule(c, px, py, cr, 0, heap[k++ % 7]);
    }
  c.FillEllipse(dcx - dr * 0.45f, dcy - dr * 0.45f, dr * 0.22f, dr * 0.32f, WHITE.WithAlpha(200));
  // Body with the coin slot, the chute and the handle.
  const int by = y + dome_h, bh = h - dome_h;
  c.FillRect(x, by, w, bh, INK);
  c.FillRect(x + 1, by + 1, w - 2, bh - 2, RED[2]);
  c.FillRect(x + 1, by + 1, w - 2, 1, RED[3]);
  c.FillRect(x + 1, by + bh - 3, w - 2, 2, RED[0]);
  c.FillRect(x + 1, by + bh / 2, w - 2, 1, GOLD[2]);
  c.FillRect(x + w / 5, by + bh * 2 / 3 - 2, w / 4, bh / 4 + 1, INK);
  c.FillRect(x + w / 5 + 1, by + bh * 2 / 3 - 1, w / 4 - 2, bh / 4 - 1, DARK[1]);
  float hx = x + w * 0.68f, hy = by + bh * 0.34f, hr = std::max(2.5f, bh * 0.2f);
  c.FillCircle(hx, hy, hr + 1, INK);
  c.ShadedEllipse(hx, hy, hr, hr, GOLD, 0.2f);
  float a = turn * 2 * PI;
  // The bar runs right through the knob's centre, so a turn of 0.5 looks the same as 0, and 0.25
  // stands it upright.
  c.ThickLine(hx - std::cos(a) * hr, hy - std::sin(a) * hr, hx + std::cos(a) * hr, hy + std::sin(a) * hr, 1.5f, GOLD[0]);
  c.FillRect(x + w / 2 - 1, by + 3, 3, 2, INK);
}

void Coin(Canvas& c, float cx, float cy, float r) {
  c.FillCircle(cx, cy, r + 1, INK);
  c.ShadedEllipse(cx, cy, r, r, GOLD, 0.2f);
  // Below radius 3 there is no room for an inner rim, so the coin stays plain.
  if (r >= 3) c.Ring(cx, cy, r * 0.6f, r * 0.6f - 1, GOLD[1]);
}

// The outline is a slightly larger ink polygon under the gem. The two facets painted afterwards
// share the girdle height, cy - r * 0.3, with the body, so all of them must move together.
void Gem(Canvas& c, float cx, float cy, float r) {
  c.FillPolygon({{cx - r * 0.6f - 1, cy - r - 1}, {cx + r * 0.6f + 1, cy - r - 1}, {cx + r + 1.2f, cy - r * 0.3f},
                 {cx, cy + r + 1.5f}, {cx - r - 1.2f, cy - r * 0.3f}},
                INK);
  c.FillPolygon({{cx - r * 0.6f, cy - r}, {cx + r * 0.6f, cy - r}, {cx + r, cy - r * 0.3f}, {cx, cy + r}, {cx - r, cy - r * 0.3f}},
                SKY[2]);
  c.FillPolygon({{cx, cy - r * 0.3f}, {cx + r, cy - r * 0.3f}, {cx, cy + r}}, BLUE[2]);
  c.FillPolygon({{cx - r * 0.6f, cy - r}, {cx, cy - r}, {cx - r * 0.2f, cy - r * 0.3f}, {cx - r, cy - r * 0.3f}}, SKY[3]);
}

void Bullet(Canvas& c, float cx, float cy, float r, const Ramp& ramp) {
  c.FillCircle(cx, cy, r + 1.5f, ramp[2].WithAlpha(110));
  c.FillCircle(cx, cy, r, ramp[1]);
  c.FillCircle(cx, cy, r * 0.6f, ramp[3]);
  c.FillCircle(cx - r * 0.25f, cy - r * 0.25f, std::max(0.8f, r * 0.25f), WHITE);
}

void Card(Canvas& c, int x, int y, int w, int h, const Ramp& rarity) {
  c.FillRect(x, y, w, h, INK);
  c.FillRect(x + 1, y + 1, w - 2, h - 2, rarity[2]);
  c.FillRect(x + 2, y + 2, w - 4, h - 4, rarity[3]);
  // The picture window ends at three fifths of the height and the two text lines sit below it. For
  // h 20 the window covers rows 3 to 11 and the lines fall on rows 14 and 16.
  c.FillRect(x + 3, y + 3, w - 6, h * 3 / 5 - 3, rarity[1]);
  Star(c, x + w / 2.0f, y + h * 0.34f, std::max(2.0f, w * 0.22f), GOLD[2]);
  c.FillRect(x + 3, y + h * 3 / 5 + 2, w - 6, 1, rarity[0]);
  c.FillRect(x + 3, y + h * 3 / 5 + 4, (w - 6) * 2 / 3, 1, rarity[0]);
}

void Burst(Canvas& c, float cx, float cy, float r, const Ramp& ramp, int rays) {
  for (int k = 0; k < rays; ++k) {
    // Odd rays are cut to 0.65 of the length. An even ray count keeps long and short alternating
    // all the way round; an odd one puts two long rays side by side.
    float a = k * 2 * PI / rays + 0.3f, l = (k % 2 ? 0.65f : 1.0f) * r, in = r * 0.3f;
    c.FillTriangle(cx + std::cos(a - 0.3f) * in, cy + std::sin(a - 0.3f) * in, cx + std::cos(a) * l, cy + std::sin(a) * l,
                   cx + std::cos(a + 0.3f) * in, cy + std::sin(a + 0.3f) * in, ramp[2]);
  }
  c.FillCircle(cx, cy, r * 0.42f, ramp[3]);
  c.FillCircle(cx, cy, r * 0.25f, WHITE);
}

void Rays(Canvas& c, float cx, float cy, float len, int count, Color col, float turn) {
  for (int k = 0; k < count; ++k) {
    // turn counts in ray spacings, not full circles, so 1 gives the same fan as 0.
    float a = (k + turn) * 2 * PI / count;
    c.FillTriangle(cx, cy, cx + std::cos(a - 0.12f) * len, cy + std::sin(a - 0.12f) * len, cx + std::cos(a + 0.12f) * len,
                   cy + std::sin(a + 0.12f) * len, col);
  }
}

void Tint(Canvas& c, int y0, int y1, Color col) {
  for (int y = 0; y < c.Height(); ++y) {
    // The two outer cases are tested first, so y0 equal to y1 never reaches the division.
    float t = y <= y0 ? 1.0f : y >= y1 ? 0.0f : 1.0f - float(y - y0) / (y1 - y0);
    // Stepped in four bands like the skies.
    t = std::floor(t * 4) / 4;
    if (t <= 0) continue;
    for (int x = 0; x < c.Width(); ++x) c.Blend(x, y, col.WithAlpha(uint8_t(col.a * t)));
  }
}

void HpBar(Canvas& c, int x, int y, int w, float fill) {
  c.FillRect(x, y, w, 5, INK);
  c.FillRect(x + 1, y + 1, w - 2, 3, DARK[1]);
  // The clamp keeps the fill inside the frame when the value runs below 0 or above 1. A bar of w
  // 42 at 0.5 fills 20 pixels.
  int fw = int(std::lround((w - 2) * std::clamp(fill, 0.0f, 1.0f)));
  c.FillRect(x + 1, y + 1, fw, 3, RED[2]);
  c.FillRect(x + 1, y + 1, fw, 1, RED[3]);
}

void Star(Canvas& c, float cx, float cy, float r, Color col) {
  std::vector<std::pair<float, float>> pts;
  for (int k = 0; k < 10; ++k) {
    // Starts at the top, since y grows downwards, and alternates outer and inner points every 36
    // degrees.
    float a = -PI / 2 + k * PI / 5, rad = k % 2 ? r * 0.45f : r;
    pts.push_back({cx + std::cos(a) * rad, cy + std::sin(a) * rad});
  }
  c.FillPolygon(pts, col);
}

// The whole prop is 2 * leaf_w + gap wide. The rays are painted first, so the leaves cover them
// and the light seems to come from behind.
void OpenDoors(Canvas& c, int x, int y, int leaf_w, int gap, int h) {
  const float mid = x + leaf_w + gap / 2.0f;
  Rays(c, mid, y + h * 0.45f, h * 1.2f, 12, GOLD[3].WithAlpha(110), 0.3f);
  c.FillRect(x + leaf_w, y, gap, h, WHITE.WithAlpha(205));
  for (int lx : {x, x + leaf_w + gap}) {
    c.FillRect(lx, y, leaf_w, h, INK);
    c.FillRect(lx + 1, y + 1, leaf_w - 2, h - 2, BROWN[2]);
    c.FillRect(lx + 1, y + h / 5, leaf_w - 2, 2, GOLD[1]);
    c.FillRect(lx + 1, y + h * 4 / 5, leaf_w - 2, 1, GOLD[1]);
  }
  c.FillCircle(x + leaf_w - 3, y + h / 2.0f, 1.2f, GOLD[2]);
  c.FillCircle(x + leaf_w + gap + 3, y + h / 2.0f, 1.2f, GOLD[2]);
}

void SeeThrough(Canvas& c, uint8_t alpha) {
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      Color p = c.Get(x, y);
      // Fully clear pixels are skipped, or the empty background would become visible. Other pixels
      // get alpha as their new value, not multiplied with the old one.
      if (p.a > 0 && !(p == INK)) c.Set(x, y, p.WithAlpha(alpha));
    }
}

Canvas Chibi(int roster_index) {
  // Built on the first call and kept, since a scene may ask for many characters. Indexes past the
  // end wrap round to the start of the roster.
  static const auto looks = CharacterArt::RosterLooks();
  return CharacterArt::Draw(looks[size_t(roster_index) % looks.size()]);
}

Canvas Angel(const Ramp& hair) {
  // Anything not overridden below comes from the first roster character, so changing that entry
  // also changes the angels.
  ChibiLook l = CharacterArt::RosterLooks()[0];
  l.hair = hair, l.outfit = SNOW, l.accent = GOLD, l.headwear = ChibiLook::HEAD_HALO, l.wings = true;
  l.outfit_style = ChibiLook::OUTFIT_DRESS, l.item = ChibiLook::ITEM_WAND, l.face = ChibiLook::FACE_SMILE;
  return CharacterArt::Draw(l);
}

}  // namespace scene
