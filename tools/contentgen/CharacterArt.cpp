/*
 * Draws small 32 x 32 characters from a ChibiLook, a set of colour ramps and style numbers, and
 * gathers them into two sprite sheets. Draw runs the part painters from back to front on one
 * shared canvas, so each part relies on later ones to hide its rough edges, and inks the outline
 * at the end. RosterLooks picks varied looks from a fixed seed, while Generate spells out the
 * story cast by hand and adds two treasure chests. Coordinates are absolute grid positions, so
 * moving one part means moving those that meet it.
 */
#include "CharacterArt.h"

#include <set>
#include <tuple>

#include "ContentWriter.h"
#include "Palette.h"
#include "Rng.h"

using namespace palette;

namespace {

// Head and body anchor points on the 32 x 32 grid; feet rest on row 30, the outline takes row 31.
constexpr float HEAD_X = 16.0f, HEAD_Y = 14.0f, HEAD_RX = 8.5f, HEAD_RY = 7.8f;

// Paints only the hair that shows beyond the head and body. The shapes run in under the head,
// which is drawn later and covers the joins. A style without a case here gets no back hair and
// relies on the head and fringe alone.
void BackHair(Canvas& c, const ChibiLook& l) {
  const Ramp& h = l.hair;
  switch (l.hair_style) {
    case ChibiLook::HAIR_LONG:
      c.FillRect(8, 14, 16, 13, h[1]);
      c.FillEllipse(16, 26, 8, 2.5f, h[1]);
      c.FillRect(8, 14, 2, 12, h[2]);
      break;
    case ChibiLook::HAIR_TWIN:
      // The bunches sit at 5.5 and 26.5, mirrored about x = 16. That line falls between columns 15
      // and 16, so a pixel column x has its twin at 31 - x.
      c.ShadedEllipse(5.5f, 19, 2.8f, 6.5f, h);
      c.ShadedEllipse(26.5f, 19, 2.8f, 6.5f, h);
      c.FillRect(5, 12, 2, 2, l.accent[2]);
      c.FillRect(25, 12, 2, 2, l.accent[2]);
      break;
    case ChibiLook::HAIR_PONY:
      c.ShadedEllipse(25.5f, 17, 3.0f, 7.5f, h);
      c.FillRect(23, 10, 2, 2, l.accent[2]);
      break;
    case ChibiLook::HAIR_BOB:
      c.FillRect(7, 13, 18, 8, h[1]);
      c.FillEllipse(16, 21, 9, 2, h[1]);
      break;
    case ChibiLook::HAIR_BUN:
      // The head starts near y = 6.2 and the bun reaches from about 3.3 to 9.7, so just its upper
      // half stays visible.
      c.ShadedEllipse(16, 6.5f, 3.6f, 3.2f, h);
      break;
    case ChibiLook::HAIR_SPIKY:
      c.FillTriangle(8, 12, 9, 3, 13, 8, h[2]);
      c.FillTriangle(12, 8, 16, 1.5f, 19, 8, h[2]);
      c.FillTriangle(18, 8, 23, 3, 24, 12, h[1]);
      break;
    case ChibiLook::HAIR_BRAID:
      for (int k = 0; k < 4; ++k) c.ShadedEllipse(7.5f, 17.5f + k * 2.8f, 2.0f, 1.7f, h);
      c.FillRect(7, 27, 2, 1, l.accent[2]);
      break;
    case ChibiLook::HAIR_CURL:
      c.Line(16, 6, 18, 3, h[1]);
      c.Line(18, 3, 20, 4, h[1]);
      break;
    default:
      break;
  }
}

void Wings(Canvas& c) {
  // Runs for side -1 and then +1. The roots at x = 11 and 21 meet the torso, which is painted over
  // them, and the tips at x = 1 and 31 leave columns 0 and 31 free for the ink outline.
  for (int side = -1; side <= 1; side += 2) {
    float x0 = 16 + side * 5.0f;
    c.FillPolygon({{x0, 21}, {16 + side * 14.0f, 14}, {16 + side * 15.0f, 19}, {16 + side * 12.0f, 23}, {x0, 25}}, SNOW[2]);
    c.Line(x0, 22, 16 + side * 13.5f, 16, SNOW[1]);
    c.Line(x0, 24, 16 + side * 11.5f, 21, SNOW[1]);
  }
}

// Fills rows 27 to 28 with leg and 29 to 30 with shoe. Torso comes afterwards, so the outfit
// decides how much stays visible: a robe leaves just the bottom row of the shoes, a tunic shows
// everything.
void Legs(Canvas& c, const ChibiLook& l) {
  Color leg = l.outfit_style == ChibiLook::OUTFIT_ARMOR ? GRAY[1] : l.skin[2];
  c.FillRect(12, 27, 3, 2, leg);
  c.FillRect(17, 27, 3, 2, leg);
  c.FillRect(12, 29, 3, 2, BROWN[1]);
  c.FillRect(17, 29, 3, 2, BROWN[1]);
  c.Set(12, 29, BROWN[2]);
  c.Set(17, 29, BROWN[2]);
}

void Torso(Canvas& c, const ChibiLook& l) {
  const Ramp& o = l.outfit;
  const Ramp& a = l.accent;
  // Lights column x0 and darkens column x1 - 1 for rows y0 up to but not including y1. The opacity
  // test looks at whatever is on the canvas by then, not at the outfit alone. On flared clothes it
  // skips rows the cloth has not reached: the robe itself covers column 22 only from row 28 down.
  auto shade_cols = [&](int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      c.SetIfOpaque(x0, y, o[3]);
      c.SetIfOpaque(x1 - 1, y, o[1]);
    }
  };
  switch (l.outfit_style) {
    case ChibiLook::OUTFIT_ROBE:
      c.FillPolygon({{11, 21}, {21, 21}, {23, 30}, {9, 30}}, o[2]);
      shade_cols(10, 23, 23, 30);
      // The hem and the front strip follow the side shading so that they stay unbroken across it.
      // Columns 9 to 22 match the robe's width on its last row.
      c.FillRect(9, 29, 14, 1, a[2]);
      c.FillRect(15, 21, 2, 8, a[2]);
      break;
    case ChibiLook::OUTFIT_DRESS:
      c.FillRect(12, 21, 8, 4, o[2]);
      c.FillPolygon({{12, 24}, {20, 24}, {23, 29}, {9, 29}}, o[2]);
      shade_cols(10, 23, 25, 29);
      c.FillRect(9, 28, 14, 1, WHITE);
      c.FillRect(12, 24, 8, 1, a[2]);
      c.Set(15, 22, a[3]), c.Set(16, 22, a[3]);
      break;
    case ChibiLook::OUTFIT_ARMOR:
      // The plate is laid first, then a strip of outfit colour down the middle, so the outfit ramp
      // still tells armoured characters apart. The shoulder pieces come last and overlap the
      // plate's edges.
      c.FillRect(11, 21, 10, 6, GRAY[2]);
      c.FillRect(14, 21, 4, 6, o[2]);
      c.FillRect(11, 25, 10, 1, GRAY[1]);
      c.ShadedEllipse(10.5f, 22.5f, 2.5f, 2, GRAY);
      c.ShadedEllipse(21.5f, 22.5f, 2.5f, 2, GRAY);
      c.Set(15, 23, a[3]), c.Set(16, 23, a[3]);
      break;
    case ChibiLook::OUTFIT_KIMONO:
      c.FillPolygon({{11, 21}, {21, 21}, {22, 29}, {10, 29}}, o[2]);
      shade_cols(10, 22, 21, 29);
      // The two collar lines meet at (16, 24), and the sash painted next covers that point,
      // leaving an open V on rows 21 to 23.
      c.Line(13, 21, 16, 24, WHITE);
      c.Line(19, 21, 16, 24, WHITE);
      c.FillRect(10, 24, 12, 2, a[2]);
      c.FillRect(10, 25, 12, 1, a[1]);
      c.FillRect(10, 28, 12, 1, o[1]);
      break;
    default:  // tunic and the tunic under a cape
      c.FillRect(11, 21, 10, 6, o[2]);
      shade_cols(11, 21, 21, 27);
      c.FillRect(11, 25, 10, 1, BROWN[1]);
      c.Set(16, 25, GOLD[2]);
      c.Set(14, 21, a[3]), c.Set(15, 22, a[3]), c.Set(16, 22, a[3]), c.Set(17, 21, a[3]);
      c.FillRect(11, 26, 10, 1, o[1]);
      break;
  }
}

// The arms stand in columns 9 to 10 and 21 to 22, on both sides of a torso that is ten pixels wide
// at the chest. Coming after Torso, they lie over the flare of a robe or dress. The hands end on
// row 26, and most of the held items start near the right one.
void Arms(Canvas& c, const ChibiLook& l) {
  Color sleeve = l.outfit_style == ChibiLook::OUTFIT_ARMOR ? GRAY[2] : l.outfit[1];
  c.FillRect(9, 22, 2, 4, sleeve);
  c.FillRect(21, 22, 2, 4, sleeve);
  c.FillRect(9, 26, 2, 1, l.skin[2]);
  c.FillRect(21, 26, 2, 1, l.skin[2]);
}

void Head(Canvas& c, const ChibiLook& l) {
  // A hood is the same ball as the hair, only coloured from the outfit and slightly wider. The
  // fringe below still uses the hair ramp, so hair peeps out from under the cloth.
  const Ramp& h = l.headwear == ChibiLook::HEAD_HOOD ? l.outfit : l.hair;
  c.ShadedEllipse(HEAD_X, HEAD_Y, HEAD_RX + (l.headwear == ChibiLook::HEAD_HOOD ? 0.8f : 0), HEAD_RY, h, 0.3f);
  // Face.
  c.FillEllipse(16, 16.2f, 6.6f, 5.4f, l.skin[2]);
  // Shades the lower face along row 20. It has to come before Face, whose open and cat mouths
  // paint on this same row.
  c.FillRect(10, 20, 12, 1, l.skin[1]);
  // Fringe: one hair row across the forehead and a few locks hanging into it.
  const Ramp& f = l.hair;
  // Each column is filled from row 9 down to len - 1, with the last pixel darker to form the tip
  // of a lock. The longest lock ends on row 12, clear of the eyes that start on row 15.
  for (int x = 9; x <= 22; ++x) {
    int len = 11;
    // The remainder picks one of three cuts, so any style number gets a fringe. In the first,
    // column 9 ends on row 11 and column 10 on row 10. In the second, column 9 hangs to row 12 and
    // column 13 stops at row 10. In the third, columns 15 and 16 keep a single row as the parting.
    switch (l.hair_style % 3) {
      case 0: len = 11 + ((x % 3) == 0 ? 1 : 0); break;         // straight with points
      case 1: len = (x < 14) ? 13 - (x - 9) / 2 : 11 + (x > 19); break;  // swept to one side
      default: len = (x == 15 || x == 16) ? 10 : 12 - (x % 4 == 0); break;  // parted
    }
    for (int y = 9; y < len; ++y) c.Set(x, y, y == len - 1 ? f[1] : f[2]);
  }
  // Side locks on rows 11 to 17 frame the face and cover the edges of the face ellipse. Face must
  // follow Head, because its eyes and cheeks are set on top of the skin laid here.
  c.FillRect(8, 11, 2, 7, f[1]);
  c.FillRect(22, 11, 2, 7, f[1]);
  c.Set(11, 9, f[3]), c.Set(12, 9, f[3]), c.Set(12, 8, f[3]);
}

void Face(Canvas& c, const ChibiLook& l) {
  const Ramp& e = l.eyes;
  // Takes the left column of an eye two pixels wide: a lash row, then two rows of iris with a
  // white glint at the upper right. The glint is on the same side in both eyes, so they seem lit
  // by one light and are not mirrored.
  auto eye = [&](int x) {
    c.Set(x, 15, INK), c.Set(x + 1, 15, INK);
    c.Set(x, 16, e[0]), c.Set(x + 1, 16, WHITE);
    c.Set(x, 17, e[1]), c.Set(x + 1, 17, e[2]);
  };
  // A shut eye is an arch four pixels wide: the middle is on row 16 and the ends drop to row 17,
  // one pixel outside the normal eye on each side.
  auto closed = [&](int x) {
    c.Set(x, 16, INK), c.Set(x + 1, 16, INK);
    c.Set(x - 1, 17, INK), c.Set(x + 2, 17, INK);
  };
  if (l.face == ChibiLook::FACE_CALM) {
    c.Set(12, 16, INK), c.Set(13, 16, INK), c.Set(18, 16, INK), c.Set(19, 16, INK);
    c.Set(12, 17, e[1]), c.Set(13, 17, e[2]), c.Set(18, 17, e[1]), c.Set(19, 17, e[2]);
  } else {
    eye(12);
    // Only the eye on the right of the picture winks. The calm face is handled apart, because its
    // half-closed lids replace both eyes.
    if (l.face == ChibiLook::FACE_WINK) closed(18);
    else eye(18);
  }
  Color blush = PINK[2].WithAlpha(200);
  // Blended instead of set, so some of the skin tone shows through the blush and it suits light
  // and dark skins alike.
  c.Blend(10, 18, blush), c.Blend(11, 18, blush), c.Blend(20, 18, blush), c.Blend(21, 18, blush);
  switch (l.face) {
    case ChibiLook::FACE_OPEN:
      c.Set(15, 19, RED[0]), c.Set(16, 19, RED[0]), c.Set(15, 20, RED[2]), c.Set(16, 20, RED[2]);
      break;
    case ChibiLook::FACE_CAT:
      c.Set(14, 19, INK_SOFT), c.Set(15, 20, INK_SOFT), c.Set(16, 20, INK_SOFT), c.Set(17, 19, INK_SOFT);
      break;
    default:
      c.Set(15, 19, INK_SOFT), c.Set(16, 19, INK_SOFT);
      break;
  }
}

// Runs after Head and Face, so brims, bands and clips cover the hair they sit on. Painting here
// stays above the eyes, except where a shape is placed beside the face.
void Headwear(Canvas& c, const ChibiLook& l) {
  const Ramp& a = l.accent;
  const Ramp& h = l.hair;
  switch (l.headwear) {
    case ChibiLook::HEAD_RIBBON:
      c.FillTriangle(6, 5, 10, 8, 6, 11, a[2]);
      c.FillTriangle(14, 5, 10, 8, 14, 11, a[1]);
      c.FillRect(9, 7, 2, 2, a[3]);
      break;
    case ChibiLook::HEAD_CAT_EARS:
    case ChibiLook::HEAD_FOX_EARS: {
      // Both kinds share one shape and differ in height and colour. Cat ears follow the hair ramp,
      // while fox ears are orange whatever the hair and get white tips on row 1. The pink inner
      // ear is placed relative to top, so it moves along with the tip.
      bool fox = l.headwear == ChibiLook::HEAD_FOX_EARS;
      float top = fox ? 0.5f : 2.5f;
      const Ramp& ear = fox ? ORANGE : h;
      c.FillTriangle(8, 10, 10, top, 14, 7, ear[2]);
      c.FillTriangle(24, 10, 22, top, 18, 7, ear[1]);
      c.FillTriangle(10, 8, 10.5f, top + 3, 12.5f, 7, PINK[3]);
      c.FillTriangle(22, 8, 21.5f, top + 3, 19.5f, 7, PINK[3]);
      if (fox) c.Set(10, int(top) + 1, WHITE), c.Set(22, int(top) + 1, WHITE);
      break;
    }
    case ChibiLook::HEAD_WITCH_HAT:
      // The bent tip reaches y = -1, above the canvas. Blend drops the part outside, so the hat is
      // cut off flat at row 0.
      c.FillPolygon({{9, 8}, {23, 8}, {19, 2}, {22, -1}, {16, 0}}, l.outfit[1]);
      c.FillEllipse(16, 8.5f, 11, 2.2f, l.outfit[1]);
      c.FillRect(10, 6, 12, 2, a[2]);
      c.Set(15, 6, GOLD[3]);
      break;
    case ChibiLook::HEAD_CROWN:
      c.FillPolygon({{10, 8}, {10, 3}, {12.5f, 5.5f}, {16, 2}, {19.5f, 5.5f}, {22, 3}, {22, 8}}, GOLD[2]);
      c.FillRect(10, 7, 12, 1, GOLD[1]);
      c.Set(15, 5, RED[2]), c.Set(16, 5, RED[2]);
      c.Set(11, 5, GOLD[3]);
      break;
    case ChibiLook::HEAD_HELMET:
      // The clip keeps rows 0 to 11, turning a full ellipse centred on y = 12 into a dome. It must
      // be reset at once: the clip belongs to the canvas, and HandItem would otherwise lose
      // everything it paints below row 11.
      c.SetClip(0, 0, 32, 12);
      c.ShadedEllipse(16, 12, 9.2f, 6.8f, GRAY, 0.3f);
      c.ResetClip();
      c.FillRect(7, 11, 18, 1, GRAY[1]);
      c.FillTriangle(15, 6, 17, 6, 16, 1, a[2]);
      c.FillRect(15, 1, 2, 6, a[2]);
      // The fringe shows under the rim again.
      for (int x = 9; x <= 22; ++x) c.Set(x, 12, h[2]);
      break;
    case ChibiLook::HEAD_HALO:
      // Ring can draw circles only, so the flat halo is tested by hand: inside the outer ellipse
      // and outside the inner one. The hole comes out as row 3 alone, columns 12 to 19. Pixel (16,
      // 1) is painted in the lighter gold, while (16, 3) stays open until the outline inks it,
      // unless hair is already there.
      for (int y = 0; y < 7; ++y)
        for (int x = 8; x < 25; ++x) {
          float dx = (x + 0.5f - 16) / 6.5f, dy = (y + 0.5f - 3.5f) / 2.4f;
          float ix = (x + 0.5f - 16) / 4.2f, iy = (y + 0.5f - 3.5f) / 1.0f;
          if (dx * dx + dy * dy <= 1 && ix * ix + iy * iy > 1) c.Set(x, y, y < 3 ? GOLD[3] : GOLD[2]);
        }
      break;
    case ChibiLook::HEAD_HORNS:
      c.FillPolygon({{9, 9}, {7, 4}, {8, 1}, {11, 7}}, SAND[2]);
      c.FillPolygon({{23, 9}, {25, 4}, {24, 1}, {21, 7}}, SAND[1]);
      break;
    case ChibiLook::HEAD_BUNNY_EARS:
      c.ShadedEllipse(12, 3.5f, 1.9f, 5, SNOW);
      c.ShadedEllipse(20, 3.5f, 1.9f, 5, SNOW);
      c.FillRect(12, 1, 1, 5, PINK[3]);
      c.FillRect(20, 1, 1, 5, PINK[3]);
      break;
    case ChibiLook::HEAD_FLOWER:
      // Five round petals are spaced about a centre at (22.5, 8.5), and the gold heart comes after
      // them because the petals overlap in the middle.
      for (int k = 0; k < 5; ++k) {
        static const float dx[5] = {0, 1.6f, 1, -1, -1.6f}, dy[5] = {-1.7f, -0.4f, 1.4f, 1.4f, -0.4f};
        c.FillCircle(22.5f + dx[k], 8.5f + dy[k], 1.2f, a[3]);
      }
      c.FillRect(22, 8, 1, 1, GOLD[2]);
      break;
    case ChibiLook::HEAD_HEADBAND:
      c.FillRect(8, 9, 16, 2, a[1]);
      c.FillRect(8, 9, 16, 1, a[2]);
      c.FillTriangle(24, 10, 28, 8, 27, 13, a[1]);
      break;
    case ChibiLook::HEAD_BERET:
      c.ShadedEllipse(14.5f, 7, 8, 3.2f, a);
      c.FillRect(14, 3, 2, 1, a[1]);
      break;
    case ChibiLook::HEAD_GOGGLES:
      c.FillRect(8, 9, 16, 1, BROWN[1]);
      c.ShadedEllipse(12.5f, 8.5f, 2.4f, 2, TEAL);
      c.ShadedEllipse(19.5f, 8.5f, 2.4f, 2, TEAL);
      break;
    case ChibiLook::HEAD_SPROUT:
      c.Line(16, 6, 16, 2, GREEN[1]);
      c.FillEllipse(14, 2.5f, 2, 1.2f, GREEN[2]);
      c.FillEllipse(18.5f, 1.8f, 2, 1.2f, GREEN[3]);
      break;
    case ChibiLook::HEAD_TIARA:
      c.FillRect(11, 7, 10, 1, GOLD[2]);
      c.FillTriangle(14, 7, 18, 7, 16, 3.5f, GOLD[2]);
      c.Set(15, 5, BLUE[2]), c.Set(16, 5, BLUE[3]);
      break;
    case ChibiLook::HEAD_STAR_CLIP:
      c.FillPolygon({{21, 6}, {22, 8}, {24, 8}, {22.5f, 9.5f}, {23, 11.5f}, {21, 10.2f}, {19, 11.5f}, {19.5f, 9.5f}, {18, 8}, {20, 8}}, GOLD[2]);
      break;
    case ChibiLook::HEAD_BIRD:
      c.ShadedEllipse(17, 4.5f, 3.5f, 2.8f, SKY);
      c.FillTriangle(20, 4, 23, 4.5f, 20, 5.5f, GOLD[2]);
      c.Set(18, 4, INK);
      c.FillTriangle(13, 4, 14, 6, 11, 6, SKY[1]);
      break;
    default:
      break;
  }
}

// Painted last of all parts, so an item lies over the hand that holds it. Most items stand to the
// right of the body, in columns 21 to 30, which leaves column 31 for the outline.
void HandItem(Canvas& c, const ChibiLook& l) {
  const Ramp& a = l.accent;
  switch (l.item) {
    case ChibiLook::ITEM_SWORD:
      c.ThickLine(23.5f, 25, 28.5f, 11, 2, SNOW[2]);
      c.Line(24, 24, 28, 12, SNOW[3]);
      c.FillRect(21, 24, 5, 1, GOLD[1]);
      c.FillRect(22, 26, 2, 2, BROWN[1]);
      break;
    case ChibiLook::ITEM_STAFF:
      c.ThickLine(23, 30, 26, 10, 1.6f, BROWN[2]);
      c.ShadedEllipse(26.5f, 8.5f, 2.8f, 2.8f, a, 0.4f);
      break;
    case ChibiLook::ITEM_BOW:
      // Only the part of the ring from column 22 rightwards is kept, which makes the bow's arc.
      // The string at x = 22 then closes it from row 11 to row 27, the full height of the ring.
      // The reset is needed because Line obeys the clip as well.
      c.SetClip(22, 0, 10, 32);
      c.Ring(21, 19, 8, 6.6f, BROWN[2]);
      c.ResetClip();
      c.Line(22, 11, 22, 27, SNOW[3]);
      break;
    case ChibiLook::ITEM_AXE:
      c.ThickLine(23, 29, 26, 12, 1.6f, BROWN[2]);
      c.FillPolygon({{25, 12}, {30, 10}, {30, 18}, {26, 16}}, GRAY[2]);
      c.Line(30, 10, 30, 18, GRAY[3]);
      break;
    case ChibiLook::ITEM_SPEAR:
      c.ThickLine(22.5f, 30, 27, 6, 1.4f, BROWN[2]);
      c.FillTriangle(25.5f, 7, 28.5f, 7.5f, 28.2f, 1.5f, SNOW[3]);
      c.FillRect(25, 8, 3, 1, a[2]);
      break;
    case ChibiLook::ITEM_WAND:
      c.ThickLine(22.5f, 26, 25.5f, 17, 1.2f, a[1]);
      c.FillPolygon({{26, 12}, {27, 15}, {30, 15}, {27.5f, 16.7f}, {28.5f, 19.5f}, {26, 17.8f}, {23.5f, 19.5f}, {24.5f, 16.7f}, {22, 15}, {25, 15}}, GOLD[2]);
      c.Set(25, 15, GOLD[3]);
      break;
    case ChibiLook::ITEM_HAMMER:
      c.ThickLine(23, 28, 25, 15, 1.6f, BROWN[2]);
      c.FillRect(21, 10, 9, 6, GRAY[2]);
      c.FillRect(21, 10, 9, 1, GRAY[3]);
      c.FillRect(21, 15, 9, 1, GRAY[1]);
      break;
    case ChibiLook::ITEM_BOOK:
      c.FillRect(12, 22, 8, 5, a[1]);
      c.FillRect(13, 22, 6, 4, CREAM);
      c.FillRect(16, 22, 1, 5, a[0]);
      // The book covers the chest and the usual hands do not reach it, so two more hands are
      // painted at its sides.
      c.FillRect(10, 24, 2, 2, l.skin[2]);
      c.FillRect(20, 24, 2, 2, l.skin[2]);
      break;
    case ChibiLook::ITEM_SHIELD:
      c.FillPolygon({{4, 20}, {11, 20}, {11, 26}, {7.5f, 30}, {4, 26}}, a[2]);
      c.FillPolygon({{5, 21}, {10, 21}, {10, 25.5f}, {7.5f, 28.5f}, {5, 25.5f}}, GRAY[3]);
      c.FillRect(7, 22, 1, 5, a[1]);
      c.FillRect(5, 23, 5, 1, a[1]);
      // The shield takes up the left side, so this item also brings a blade for the right hand.
      c.ThickLine(23.5f, 25, 26.5f, 16, 1.6f, SNOW[2]);
      c.FillRect(21, 24, 5, 1, GOLD[1]);
      break;
    case ChibiLook::ITEM_FAN:
      c.FillPolygon({{23, 26}, {21, 17}, {25, 15}, {29, 17}, {28, 23}}, a[2]);
      c.Line(23, 26, 25, 16, a[1]);
      c.Line(23, 26, 28, 19, a[1]);
      c.Line(23, 26, 22, 18, a[3]);
      break;
    case ChibiLook::ITEM_LANTERN:
      c.Line(22, 26, 24, 22, BROWN[1]);
      c.ShadedEllipse(25.5f, 25.5f, 2.8f, 3.2f, ORANGE, 0.5f);
      c.FillRect(24, 22, 3, 1, BROWN[1]);
      c.FillRect(24, 29, 3, 1, BROWN[1]);
      break;
    case ChibiLook::ITEM_DAGGER:
      c.ThickLine(23.5f, 25, 26, 18, 1.5f, SNOW[3]);
      c.FillRect(22, 24, 4, 1, a[1]);
      break;
    case ChibiLook::ITEM_ORB:
      c.ShadedEllipse(26, 20, 3.2f, 3.2f, a, 0.4f);
      c.Set(27, 16, a[3]), c.Set(29, 18, a[3]);
      break;
    case ChibiLook::ITEM_CLOCK:
      c.ShadedEllipse(25.5f, 21, 4, 4, GOLD);
      c.FillCircle(25.5f, 21, 3, CREAM);
      c.Line(25, 21, 25, 18.5f, INK);
      c.Line(25, 21, 27, 21, INK);
      c.FillRect(24, 16, 3, 1, GOLD[1]);
      break;
    case ChibiLook::ITEM_CLOVER:
      for (int k = 0; k < 4; ++k) {
        static const float dx[4] = {-1.3f, 1.3f, -1.3f, 1.3f}, dy[4] = {-1.3f, -1.3f, 1.3f, 1.3f};
        c.FillCircle(26 + dx[k], 19 + dy[k], 1.6f, GREEN[2 + (k == 0)]);
      }
      c.Line(26, 21, 24, 26, GREEN[0]);
      break;
    case ChibiLook::ITEM_MONEY_BAG:
      c.ShadedEllipse(26, 25, 4, 3.6f, SAND);
      c.FillRect(25, 20, 3, 2, SAND[1]);
      c.FillRect(24, 21, 5, 1, RED[1]);
      c.Set(25, 25, GOLD[1]), c.Set(26, 24, GOLD[1]), c.Set(26, 26, GOLD[1]), c.Set(27, 25, GOLD[1]);
      c.ShadedEllipse(29, 29, 1.8f, 1.5f, GOLD);
      break;
    case ChibiLook::ITEM_CLAPPER:
      c.FillRect(22, 20, 8, 6, DARK[1]);
      c.FillPolygon({{22, 17}, {29, 15}, {30, 17}, {22, 19}}, WHITE);
      c.FillRect(23, 18, 1, 1, DARK[1]), c.FillRect(26, 17, 1, 1, DARK[1]);
      c.FillRect(23, 22, 6, 1, WHITE);
      break;
    case ChibiLook::ITEM_TWIN_SWORDS:
      c.ThickLine(23.5f, 25, 29, 13, 1.8f, SNOW[2]);
      // The second blade mirrors the first about x = 16: 23.5 becomes 8.5 and 29 becomes 3. The
      // guards follow suit, with columns 21 to 25 becoming 6 to 10.
      c.ThickLine(8.5f, 25, 3, 13, 1.8f, SNOW[2]);
      c.FillRect(21, 24, 5, 1, a[1]);
      c.FillRect(6, 24, 5, 1, a[1]);
      break;
    default:
      break;
  }
}

// Palette choices for the roster.
constexpr Ramp HAIRS[] = {BROWN, DARK, GOLD, ORANGE, PINK, SNOW, SKY, GREEN, PURPLE, RED, TEAL, BLUE, GRAY};
// RosterLooks picks from these tables by index, so reordering or resizing one of them changes the
// generated characters.
constexpr Ramp EYES[] = {BLUE, GREEN, RED, PURPLE, BROWN, GOLD, TEAL, PINK, SKY};
// Serves outfits and accents alike. Neighbours in the list are often close in hue, which is why
// the accent is picked at a distance from the outfit.
constexpr Ramp CLOTHES[] = {RED, ORANGE, GOLD, LIME, GREEN, TEAL, SKY, BLUE, PURPLE, PINK, BROWN, NAVY, SNOW, GRAY};

}  // namespace

// The order of the calls is the depth order, from the wings at the back to the held item in front.
// Every part paints on the same canvas without layers, so swapping two calls changes what hides
// what.
Canvas CharacterArt::Draw(const ChibiLook& l) {
  Canvas c(SIZE, SIZE);
  if (l.wings) Wings(c);
  // This is the back panel of the cape, wider than the body so that it shows on both sides. Torso
  // adds the front as an ordinary tunic.
  if (l.outfit_style == ChibiLook::OUTFIT_CAPE) c.FillPolygon({{9, 21}, {23, 21}, {25, 30}, {7, 30}}, l.accent[1]);
  BackHair(c, l);
  Legs(c, l);
  Torso(c, l);
  Arms(c, l);
  Head(c, l);
  Face(c, l);
  Headwear(c, l);
  HandItem(c, l);
  // Comes last so that body, hat and item share one silhouette instead of each having its own ink
  // lines. It inks empty pixels only, so art touching the canvas border gets no line there.
  c.Outline(INK);
  return c;
}

std::vector<ChibiLook> CharacterArt::RosterLooks() {
  // The seed is fixed, so the sequence of draws settles the whole roster. Adding, removing or
  // moving a draw changes the characters that follow, and rejected candidates use up draws too.
  Rng rng(110);
  std::vector<ChibiLook> looks;
  std::set<std::tuple<int, int, int>> seen;
  int prev_hair = -1, prev_style = -1;
  while (int(looks.size()) < ROSTER) {
    ChibiLook l;
    int skin = rng.Range(0, 19);
    // Of the 20 values, 0 to 11 give SKIN, 12 to 15 SKIN_PALE, 16 to 18 SKIN_TAN, and 19 alone
    // gives SKIN_SPIRIT.
    l.skin = skin < 12 ? SKIN : skin < 16 ? SKIN_PALE : skin < 19 ? SKIN_TAN : SKIN_SPIRIT;
    int hair = rng.Range(0, int(std::size(HAIRS)) - 1);
    l.hair = HAIRS[hair];
    l.eyes = EYES[rng.Range(0, int(std::size(EYES)) - 1)];
    int cloth = rng.Range(0, int(std::size(CLOTHES)) - 1);
    l.outfit = CLOTHES[cloth];
    // With 14 ramps the step is 3 to 11, so the accent lands at least three places from the outfit
    // in either direction round the list and can never equal it. Outfit 12 with step 5 gives 17 %
    // 14 = 3, so SNOW is paired with LIME.
    int accent = (cloth + rng.Range(3, int(std::size(CLOTHES)) - 3)) % int(std::size(CLOTHES));
    l.accent = CLOTHES[accent];
    l.hair_style = rng.Range(0, ChibiLook::HAIR_COUNT - 1);
    l.outfit_style = rng.Range(0, ChibiLook::OUTFIT_COUNT - 1);
    // The bird sits on the share host only.
    l.headwear = rng.Range(0, ChibiLook::HEAD_COUNT - 2);
    l.item = rng.Range(0, ChibiLook::ITEM_TWIN_SWORDS);
    // The clapper and the money bag are kept for the story sheet. A character that draws one gets
    // one of six items counted from the sword instead, at the cost of one extra draw.
    if (l.item == ChibiLook::ITEM_CLAPPER || l.item == ChibiLook::ITEM_MONEY_BAG) l.item = ChibiLook::ITEM_SWORD + rng.Range(0, 5);
    l.face = rng.Range(0, ChibiLook::FACE_COUNT - 1);
    l.wings = rng.Chance(0.06f);
    // Neighbours on the sheet must differ in both hair colour and hair style. This test comes
    // before the insert below, so a candidate turned down for its neighbour does not use up its
    // combination and may return later.
    if (hair == prev_hair || l.hair_style == prev_style) continue;
    // No two characters share hair style, hair colour and headwear together. The loop ends only
    // once ROSTER looks have passed, so the tables must offer enough combinations to fill it.
    if (!seen.insert({l.hair_style, hair, l.headwear}).second) continue;
    prev_hair = hair, prev_style = l.hair_style;
    looks.push_back(l);
  }
  return looks;
}

Canvas CharacterArt::Chest(bool dia) {
  Canvas c(SIZE, SIZE);
  c.FillPolygon({{5, 13}, {7, 4}, {25, 4}, {27, 13}}, BROWN[1]);  // lid thrown open behind the loot
  c.FillRect(7, 5, 18, 2, BROWN[2]);
  c.FillRect(6, 9, 20, 2, GOLD[1]);
  // Loot heaped over the rim.
  if (dia) {
    c.ShadedEllipse(12, 13, 3, 3.5f, SKY, 0.3f);
    c.ShadedEllipse(18, 11, 3.5f, 4, BLUE, 0.3f);
    c.ShadedEllipse(22, 14, 2.5f, 3, TEAL, 0.3f);
  } else {
    // Six coins overlap from x = 9.5 to 22.5, every second one raised by 1.5, with one more on top
    // of the heap. Their lower parts do not matter, as the front of the box covers everything from
    // row 14 down.
    for (int k = 0; k < 6; ++k) c.ShadedEllipse(9.5f + k * 2.6f, 13.5f - (k % 2) * 1.5f, 2.6f, 2.6f, GOLD, 0.3f);
    c.ShadedEllipse(16, 10, 2.6f, 2.6f, GOLD, 0.3f);
  }
  c.FillRect(4, 14, 24, 14, BROWN[2]);
  c.FillRect(4, 14, 24, 2, BROWN[3]);
  c.FillRect(4, 26, 24, 2, BROWN[1]);
  c.FillRect(4, 14, 3, 14, GOLD[1]);
  c.FillRect(25, 14, 3, 14, GOLD[1]);
  c.FillRect(4, 19, 24, 2, GOLD[1]);
  c.FillRect(14, 18, 4, 5, GOLD[2]);
  c.Set(15, 20, INK), c.Set(16, 20, INK), c.Set(15, 21, INK);
  c.Set(14, 18, GOLD[3]);
  c.Outline(INK);
  // A few sparkles around the treasure.
  Color spark = dia ? SKY[3] : GOLD[3];
  for (auto [x, y] : {std::pair{3, 4}, {28, 3}, {30, 10}}) {
    c.Set(x, y, spark), c.Set(x - 1, y, spark.WithAlpha(160)), c.Set(x + 1, y, spark.WithAlpha(160));
    c.Set(x, y - 1, spark.WithAlpha(160)), c.Set(x, y + 1, spark.WithAlpha(160));
  }
  return c;
}

void CharacterArt::Generate(ContentWriter& out, const std::vector<std::string>& names) {
  auto looks = RosterLooks();
  std::vector<NamedCanvas> roster;
  for (int i = 0; i < ROSTER; ++i) roster.push_back({"kiridot_" + std::to_string(i), Draw(looks[i])});
  out.Sheet("Image/kiridot", roster, SCALE, names);

  // The story sheet: skill heroines 0..7, the two chests, the share and video hosts, the gacha host,
  // and the angels who greet a new run.
  auto look = [](Ramp hair, Ramp outfit, Ramp accent, int style, int dress, int head, int item, int face,
                 bool wings = false, Ramp eyes = BLUE) {
    // The style arguments are all plain ints, so swapping two of them still compiles and merely
    // draws a different character. Everyone on this sheet has the SKIN ramp.
    ChibiLook l;
    l.skin = SKIN, l.hair = hair, l.outfit = outfit, l.accent = accent, l.eyes = eyes;
    l.hair_style = style, l.outfit_style = dress, l.headwear = head, l.item = item, l.face = face, l.wings = wings;
    return l;
  };
  using L = ChibiLook;
  std::vector<NamedCanvas> sd;
  const std::vector<ChibiLook> heroes = {
      look(GOLD, SNOW, GOLD, L::HAIR_LONG, L::OUTFIT_DRESS, L::HEAD_HALO, L::ITEM_WAND, L::FACE_WINK, false, PINK),
      look(SKY, SNOW, BLUE, L::HAIR_PONY, L::OUTFIT_ROBE, L::HEAD_TIARA, L::ITEM_STAFF, L::FACE_OPEN, false, BLUE),
      look(PURPLE, NAVY, GOLD, L::HAIR_BOB, L::OUTFIT_CAPE, L::HEAD_BERET, L::ITEM_CLOCK, L::FACE_CALM, false, GOLD),
      look(RED, RED, GOLD, L::HAIR_BUN, L::OUTFIT_KIMONO, L::HEAD_FLOWER, L::ITEM_FAN, L::FACE_SMILE, false, RED),
      look(GREEN, LIME, SNOW, L::HAIR_SPIKY, L::OUTFIT_TUNIC, L::HEAD_GOGGLES, L::ITEM_SPEAR, L::FACE_OPEN, true, GREEN),
      look(ORANGE, PINK, GOLD, L::HAIR_TWIN, L::OUTFIT_DRESS, L::HEAD_CAT_EARS, L::ITEM_CLOVER, L::FACE_CAT, false, GREEN),
      look(BROWN, GOLD, RED, L::HAIR_CURL, L::OUTFIT_TUNIC, L::HEAD_CROWN, L::ITEM_MONEY_BAG, L::FACE_OPEN, false, BROWN),
      look(DARK, NAVY, RED, L::HAIR_LONG, L::OUTFIT_ARMOR, L::HEAD_HEADBAND, L::ITEM_TWIN_SWORDS, L::FACE_CALM, false, RED),
  };
  // The number in each name is the picture's place on the sheet: heroines take 0 to 7, the chests
  // 8 and 9, and the hosts start at 10. Adding a heroine means moving the chests, the hosts and
  // the role list as well.
  for (int i = 0; i < 8; ++i) sd.push_back({"kirisd_16_" + std::to_string(i), Draw(heroes[i])});
  sd.push_back({"kirisd_16_8", Chest(false)});
  sd.push_back({"kirisd_16_9", Chest(true)});
  const std::vector<ChibiLook> hosts = {
      look(TEAL, SKY, BLUE, L::HAIR_BRAID, L::OUTFIT_TUNIC, L::HEAD_BIRD, L::ITEM_NONE, L::FACE_OPEN, false, TEAL),
      look(PINK, PURPLE, GOLD, L::HAIR_TWIN, L::OUTFIT_DRESS, L::HEAD_RIBBON, L::ITEM_CLAPPER, L::FACE_WINK, false, PURPLE),
      look(ORANGE, TEAL, GOLD, L::HAIR_SHORT, L::OUTFIT_CAPE, L::HEAD_WITCH_HAT, L::ITEM_ORB, L::FACE_SMILE, false, GOLD),
      look(SNOW, SNOW, GOLD, L::HAIR_LONG, L::OUTFIT_ROBE, L::HEAD_HALO, L::ITEM_STAFF, L::FACE_CALM, true, SKY),
      look(GOLD, BLUE, SNOW, L::HAIR_SHORT, L::OUTFIT_ARMOR, L::HEAD_HELMET, L::ITEM_SHIELD, L::FACE_SMILE, false, BLUE),
      look(PINK, SNOW, PINK, L::HAIR_TWIN, L::OUTFIT_DRESS, L::HEAD_HALO, L::ITEM_WAND, L::FACE_OPEN, true, PINK),
  };
  // The offset of 10 follows the two chests, so hosts[3] and hosts[5], the winged pair with halos,
  // become pictures 13 and 15.
  for (int i = 0; i < 6; ++i) sd.push_back({"kirisd_16_" + std::to_string(10 + i), Draw(hosts[i])});
  static const char* roles[16] = {"天輪破陣", "ヘブンレーザー", "クロノロック", "紅焔連舞", "疾風迅翼", "福運招来",
                                  "ゴールドラッシュ", "千刃無尽斬", "宝箱(コイン)", "宝箱(ダイヤ)", "シェア", "動画",
                                  "ガチャ", "転生A", "予備", "転生B"};
  // The sixteen labels are listed in the order the pictures were added: eight heroines, the coin
  // chest, the diamond chest, then six hosts. Both lists must keep the same length and order.
  out.Sheet("Image/kirisd_16", sd, SCALE, std::vector<std::string>(roles, roles + 16));
}
