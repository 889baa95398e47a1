/*
 * Composes nine scenes of 64 x 48 pixels and hands each to the writer. Generate fetches the enemy
 * looks once, then runs one painting lambda per scene: Framed prepares the background, lets the
 * lambda draw over it and cuts the result to fit the border. Inside a lambda the calls run back to
 * front, so a later shape covers an earlier one. Monsters, icons and boxes come from the other art
 * classes, and shared props from the scene helpers.
 */
#include "HelpArt.h"

#include <cmath>
#include <functional>
#include <string>

#include "ContentWriter.h"
#include "ItemArt.h"
#include "MonsterArt.h"
#include "Palette.h"
#include "ScenePieces.h"
#include "UiArt.h"

using namespace palette;

namespace {

constexpr int W = HelpArt::W, H = HelpArt::H;

using scene::Chibi;

// A framed little scene: a light frame, a sky-to-grass field inside, and the picture on top,
// kept inside the frame.
Canvas Framed(const Ramp& sky, const std::function<void(Canvas&)>& paint) {
  // The picture is painted on a separate field because the clip applies only when the field is
  // copied onto the box. A lambda can therefore use the full 64 x 48 coordinates, but only x 5 to
  // 58 and y 5 to 42 reach the result.
  Canvas c = UiArt::Box(W, H, SNOW, 4, true);
  Canvas field(W, H);
  field.VerticalGradient(0, 34, sky[3], sky[2], 4);
  field.VerticalGradient(34, H, GREEN[2], GREEN[1], 2);
  for (int x = 0; x < W; ++x) field.Set(x, 34, GREEN[3]);
  paint(field);
  c.SetClip(5, 5, W - 10, H - 10);
  c.Blit(field, 0, 0);
  c.ResetClip();
  return c;
}

void UpArrow(Canvas& c, float x, float y) {
  // A smaller green arrow lies on an ink one with the same centre, which leaves a dark rim. The
  // ink arrow reaches 4 pixels from x, y in each direction.
  c.FillPolygon({{x, y - 4}, {x + 4, y}, {x + 1.5f, y}, {x + 1.5f, y + 4}, {x - 1.5f, y + 4}, {x - 1.5f, y}, {x - 4, y}}, INK);
  c.FillPolygon({{x, y - 3}, {x + 2.5f, y - 0.5f}, {x + 0.5f, y - 0.5f}, {x + 0.5f, y + 3}, {x - 0.5f, y + 3}, {x - 0.5f, y - 0.5f}, {x - 2.5f, y - 0.5f}}, GREEN[3]);
}

}  // namespace

void HelpArt::Generate(ContentWriter& out) {
  const auto enemies = MonsterArt::EnemyLooks();
  auto pic = [&](const std::string& name, const Canvas& c) { out.Picture("Image/Help/" + name, c, SCALE); };

  pic("tap", Framed(SKY, [&](Canvas& c) {
        // EnemyLooks lists two colourings per kind, so index 4 is the first ghost. Reordering that
        // table changes who appears here.
        scene::StampFeet(c, MonsterArt::Draw(enemies[4], 36), 26, 43);
        scene::Burst(c, 38, 28, 8, GOLD, 8);
        c.Ring(38, 28, 11, 10, WHITE.WithAlpha(180));
        c.Blit(scene::Hand(), 38 - 16, 29);
      }));
  pic("combo", Framed(PURPLE, [&](Canvas& c) {
        // The combo gauge filling with each tap, and its flame at the full end.
        c.FillRect(6, 30, 52, 8, INK);
        c.FillRect(7, 31, 50, 6, DARK[1]);
        const Ramp steps[] = {GOLD, GOLD, ORANGE, ORANGE, RED, RED};
        // Six cells of 6 pixels at a step of 7 fill x 8 to 48, which leaves the right end of the
        // gauge free for the flame.
        for (int k = 0; k < 6; ++k) {
          c.FillRect(8 + k * 7, 32, 6, 4, steps[k][2]);
          c.FillRect(8 + k * 7, 32, 6, 1, steps[k][3]);
        }
        c.FillTriangle(50, 37, 58, 37, 54, 22, LAVA[1]);
        c.FillTriangle(51.5f, 37, 56.5f, 37, 54, 27, LAVA[2]);
        c.FillTriangle(53, 37, 55, 37, 54, 31, LAVA[3]);
        for (int k = 0; k < 3; ++k) {
          float x = 14 + k * 14, y = 16 - k * 2;
          c.Ring(x, y, 5 + k, 3.8f + k, WHITE);
          scene::Sparkle(c, int(x), int(y), 1, GOLD[3]);
        }
      }));
  pic("coin", Framed(SKY, [&](Canvas& c) {
        scene::StampFeet(c, MonsterArt::Draw(enemies[8], 32), 16, 42);
        for (int k = 0; k < 5; ++k) scene::Coin(c, 30 + k * 6, 38 - (k % 2) * 3, 2.6f);
        // The finger sweeping across them.
        for (int k = 0; k < 5; ++k) c.ThickLine(26 + k * 6, 30 - k * 0.5f, 32 + k * 6, 29.5f - k * 0.5f, 2, WHITE.WithAlpha(uint8_t(60 + k * 35)));
        // The five strokes of the trail join end to end from x 26 to 56 while their alpha climbs
        // from 60 to 200, so the sweep is strongest near the hand.
        c.Blit(scene::Hand(), 52 - 16, 27);
      }));
  pic("boss", Framed(RED, [&](Canvas& c) {
        scene::StampFeet(c, MonsterArt::Draw(MonsterArt::BossLooks(4)[0], 40), 46, 44);
        scene::StampFeet(c, Chibi(9), 13, 44);
        for (int k = 0; k < 5; ++k) scene::Bullet(c, 34 - k * 3, 12 + k * 6, 2.2f, k % 2 ? PURPLE : RED);
        for (int s = 0; s < 3; ++s) scene::Sparkle(c, 9 + s * 5, 14 + (s % 2), 1, GOLD[3]);
      }));
  pic("chara", Framed(GREEN, [&](Canvas& c) {
        const int who[] = {1, 30, 52};
        for (int k = 0; k < 3; ++k) {
          scene::StampFeet(c, Chibi(who[k]), 12 + k * 20, 45);
          UpArrow(c, 22 + k * 20, 11);
        }
      }));
  pic("ability", Framed(GOLD, [&](Canvas& c) {
        Canvas frame = UiArt::Box(22, 22, GOLD, 3);
        scene::Stamp(c, frame, 22, 24);
        scene::Stamp(c, ItemArt::Coin(), 22, 24);
        UpArrow(c, 40, 22);
        scene::Stamp(c, UiArt::Box(20, 8, DARK, 2), 47, 36);
        c.FillRect(39, 34, 12, 3, GREEN[2]);
        scene::Sparkle(c, 12, 12, 2, WHITE), scene::Sparkle(c, 52, 10, 2, GOLD[3]);
      }));
  pic("gacha", Framed(PINK, [&](Canvas& c) {
        scene::GachaMachine(c, 6, 6, 24, 36, 0.2f);
        scene::Capsule(c, 42, 36, 5, 0.9f, BLUE);
        scene::StampFeet(c, Chibi(66), 50, 30);
      }));
  pic("card", Framed(BLUE, [&](Canvas& c) {
        scene::Card(c, 10, 10, 18, 26, RARITY[2]);
        // The rays go in before the second card, whose middle is also at x 45, so they shine out
        // from behind it.
        scene::Rays(c, 45, 22, 24, 10, GOLD[3].WithAlpha(70), 0.2f);
        scene::Card(c, 34, 7, 22, 32, RARITY[5]);
        scene::Sparkle(c, 56, 8, 2, WHITE), scene::Sparkle(c, 32, 38, 2, GOLD[3]);
      }));
  pic("tensei", Framed(PURPLE, [&](Canvas& c) {
        scene::OpenDoors(c, 7, 8, 10, 14, 30);
        scene::StampFeet(c, scene::Angel(SKY), 48, 44);
        scene::Star(c, 24, 22, 4, GOLD[3]);
      }));
}
