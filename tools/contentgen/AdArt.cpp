#include "AdArt.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ContentWriter.h"
#include "MonsterArt.h"
#include "Palette.h"
#include "Rng.h"
#include "ScenePieces.h"
#include "StageArt.h"
#include "UiArt.h"

using namespace palette;

namespace {

constexpr float PI = 3.14159265f;
constexpr int BW = AdArt::BANNER_W, BH = AdArt::BANNER_H;
constexpr int VW = AdArt::VIDEO_W, VH = AdArt::VIDEO_H, FRAMES = AdArt::VIDEO_FRAMES;

using scene::Angel;
using scene::Chibi;


// ---- Banners ----

// The strip: a framed field of the theme colour with soft diagonal stripes and, right of the
// picture, a darker see-through plate where the game writes its caption.
Canvas BannerBase(const Ramp& theme) {
  Canvas c = UiArt::Box(BW, BH, theme, 6, true);
  c.SetClip(4, 4, BW - 8, BH - 8);
  for (int x = -BH; x < BW; x += 18) c.FillPolygon({{float(x), float(BH)}, {x + 8.f, float(BH)}, {x + 8.f + BH, 0}, {float(x + BH), 0}}, WHITE.WithAlpha(34));
  c.ResetClip();
  // The plate is the theme's own darkest shade, so a white caption reads on every banner.
  Color deep = Color::Mix(theme[0], INK, 0.25f);
  Canvas plate = UiArt::Box(118, 28, Ramp{{deep, deep, Color::Mix(theme[0], INK, 0.1f), theme[1]}}, 4);
  scene::SeeThrough(plate, 215);
  c.Blit(plate, 114, 7);
  return c;
}

Canvas Banner(int n) {
  const Ramp themes[AdArt::BANNER_COUNT] = {PINK, PURPLE, TEAL, BLUE, GOLD, GREEN};
  Canvas c = BannerBase(themes[n]);
  const float FEET = BH - 5;
  c.SetClip(3, 3, BW - 6, BH - 6);
  switch (n) {
    case 0: {  // Gacha: the machine, a capsule bursting open, a new friend jumping out.
      scene::GachaMachine(c, 8, 3, 32, 36, 0.15f);
      scene::Capsule(c, 58, 30, 6, 0.8f, RED);
      scene::StampFeet(c, Chibi(12), 88, FEET - 3);
      scene::Sparkle(c, 48, 10, 3, GOLD[3]), scene::Sparkle(c, 104, 10, 2, GOLD[3]), scene::Sparkle(c, 72, 8, 2, WHITE);
      const Ramp caps[] = {BLUE, GOLD, GREEN};
      for (int k = 0; k < 3; ++k) scene::Capsule(c, 244 + k * 9, 14 + (k % 2) * 14, 4.5f, 0, caps[k]);
      break;
    }
    case 1: {  // Bosses: a crowned boss throwing bullets at two heroes.
      auto boss = MonsterArt::BossLooks(4)[0];
      scene::StampFeet(c, MonsterArt::Draw(boss, 40), 26, FEET + 1);
      for (int k = 0; k < 7; ++k) {
        float a = -0.6f + k * 0.2f;
        scene::Bullet(c, 46 + std::cos(a) * (14 + k % 3 * 6), 20 + std::sin(a) * 14, 2.2f, k % 2 ? PURPLE : RED);
      }
      scene::StampFeet(c, Chibi(3), 78, FEET, true);
      scene::StampFeet(c, Chibi(8), 100, FEET, true);
      scene::Burst(c, 36, 18, 9, GOLD, 8);
      for (int k = 0; k < 4; ++k) scene::Bullet(c, 242 + k * 6, 10 + (k % 2) * 20, 2.5f, k % 2 ? BLUE : PURPLE);
      break;
    }
    case 2: {  // Tensei: the doors open on a light, the angels greet the new run.
      scene::OpenDoors(c, 10, 4, 12, 20, 34);
      scene::StampFeet(c, Angel(GOLD), 76, FEET);
      scene::StampFeet(c, Angel(PINK), 100, FEET, true);
      for (auto [x, y] : {std::pair{62, 8}, {110, 10}, {240, 12}, {256, 28}, {248, 34}}) scene::Sparkle(c, x, y, 2, GOLD[3]);
      break;
    }
    case 3: {  // Cards: a fan of cards in the rarity colours.
      for (int k = 0; k < 6; ++k) scene::Card(c, 8 + k * 16, 8 + std::abs(k - 2) * 2 - (k == 5 ? 2 : 0), 18, 26, RARITY[k]);
      scene::Sparkle(c, 96, 8, 3, WHITE), scene::Sparkle(c, 12, 34, 2, GOLD[3]);
      scene::Card(c, 240, 8, 12, 18, RARITY[5]), scene::Card(c, 252, 14, 12, 18, RARITY[3]);
      break;
    }
    case 4: {  // Taps and coins: a finger taps a slime and the coins spring out.
      auto slime = MonsterArt::EnemyLooks()[0];
      scene::StampFeet(c, MonsterArt::Draw(slime, 32), 72, FEET + 1);
      scene::StampFeet(c, Chibi(21), 24, FEET);
      scene::Burst(c, 70, 22, 10, ORANGE, 8);
      for (int k = 0; k < 6; ++k) scene::Coin(c, 46 + k * 11, 10 + std::abs(k - 2.5f) * 5, 3);
      Canvas hand = scene::Hand();
      c.Blit(hand, 70 - 16 + 8, 22 + 2);
      for (int k = 0; k < 5; ++k) scene::Coin(c, 240 + (k % 3) * 8, 32 - (k / 3) * 7, 3.2f);
      break;
    }
    default: {  // The roster: five heroes in a row under the stars.
      const int who[] = {0, 14, 27, 40, 63};
      for (int k = 0; k < 5; ++k) scene::StampFeet(c, Chibi(who[k]), 20 + k * 19, FEET - (k % 2) * 2, k >= 3);
      for (int k = 0; k < 3; ++k) scene::Sparkle(c, 30 + k * 36, 6, 2, GOLD[3]);
      scene::StampFeet(c, Chibi(77), 250, FEET);
      break;
    }
  }
  c.ResetClip();
  return c;
}

// ---- Videos ----

// The middle of a stage background, cut to the frame.
Canvas VideoBackground(int stage, int top) {
  Canvas stage_art = StageArt::Draw(stage);
  Canvas c(VW, VH);
  c.Blit(stage_art, -(StageArt::WIDTH - VW) / 2, -top);
  return c;
}

float Bob(int f, float amp, float phase = 0) { return std::sin((f + phase) * 2 * PI / 8) * amp; }

// Video 0: three heroes and a finger beat a boss; coins fly out with every tap and pour into the
// counter when it falls.
Canvas CoinFrame(const Canvas& bg, int f) {
  Canvas c = bg;
  const float bx = VW / 2.0f, feet = 170;
  const bool down = f >= 13;
  const float tap_x = bx + ((f / 4) % 2 ? 10 : -8), tap_y = 146;
  auto boss = MonsterArt::BossLooks(3)[3];
  if (!down) {
    float shake = f % 4 == 0 ? 2.0f : 0.0f;
    scene::StampFeet(c, MonsterArt::Draw(boss, 72), bx + shake, feet + Bob(f, 2));
  } else {
    scene::Rays(c, bx, 140, 70, 14, GOLD[3].WithAlpha(120), f * 0.15f);
    scene::Burst(c, bx, 140, 20 + (f - 13) * 8, GOLD, 10);
  }
  scene::HpBar(c, 24, 18, VW - 48, down ? 0 : 1.0f - f * 0.075f);
  // Coins: three from each tap arc out and fall to the ground; at the end all of them fly up to
  // the counter in the corner.
  Rng rng(4400);
  for (int tap = 0; tap <= 12; tap += 4) {
    for (int j = 0; j < 3; ++j) {
      float vx = rng.Range(-2.5f, 2.5f), land = rng.Range(176.f, 206.f);
      float sx = bx + (tap / 4 % 2 ? 10 : -8);
      if (f < tap) continue;
      float t = float(f - tap);
      float x = sx + vx * 6 * std::min(t, 3.0f), y = std::min(land, tap_y - 26 * t + 9 * t * t);
      if (f >= 13) {
        float k = std::min(1.0f, (f - 12) / 3.0f);
        x = x + (16 - x) * k, y = y + (12 - y) * k;
        if (k >= 1) continue;
      }
      scene::Coin(c, x, y, 3.2f);
    }
  }
  if (down)
    for (int k = 0; k < 12; ++k) {
      float a = k * 2 * PI / 12, r = 10 + (f - 13) * 14;
      scene::Coin(c, bx + std::cos(a) * r, 140 + std::sin(a) * r * 0.8f, 3.5f);
    }
  // The counter in the corner.
  scene::Coin(c, 14, 12, 5);
  c.FillRect(22, 9, 36, 7, INK);
  c.FillRect(23, 10, 34, 5, NAVY[1]);
  c.FillRect(23, 10, 4 + f * 2, 5, GOLD[2]);
  // Heroes at the bottom take turns hopping.
  const int heroes[] = {5, 33, 58};
  for (int k = 0; k < 3; ++k) {
    float hop = (f + k * 3) % 6 < 2 ? -4.0f : 0.0f;
    scene::StampFeet(c, Chibi(heroes[k]), 28 + k * 40, 226 + hop, k == 2);
  }
  // The tapping finger, pressed on every fourth frame.
  if (!down) {
    bool press = f % 4 == 0;
    if (press) scene::Burst(c, tap_x, tap_y, 14, GOLD, 8);
    c.Blit(scene::Hand(), int(tap_x) - 16 + 4, int(tap_y) + (press ? 0 : 8));
  }
  return c;
}

// Video 1: the handle turns, a capsule rolls out and bounces, opens, and a new hero jumps out.
Canvas GachaFrame(const Canvas& bg, int f) {
  Canvas c = bg;
  const float cx = VW / 2.0f;
  scene::GachaMachine(c, 32, 40, 71, 110, f < 6 ? f / 4.0f : 0.5f);
  const float ground = 200;
  if (f >= 4) {
    float open = f < 8 ? 0 : std::min(1.0f, (f - 7) / 3.0f);
    // Out of the chute, down to the ground and one bounce, rolling to the middle.
    float y = ground, x = cx;
    if (f < 8) {
      const float path_y[] = {150, 175, 200, 188}, path_x[] = {52, 58, 63, 66};
      y = path_y[f - 4], x = path_x[f - 4];
    }
    scene::Capsule(c, x, y - 9, 9, open, GOLD);
    if (f >= 11) {
      float rise = std::min(1.0f, (f - 10) / 3.0f);
      Canvas hero = Chibi(41).Scaled(2);
      scene::Rays(c, cx, ground - 40, 90, 16, GOLD[3].WithAlpha(110), f * 0.1f);
      scene::StampFeet(c, hero, cx, ground - 14 - rise * 22);
      for (int s = 0; s < std::min(5, f - 10); ++s) {
        c.FillCircle(cx - 28 + s * 14, 28, 6.5f, INK.WithAlpha(90));
        scene::Star(c, cx - 28 + s * 14, 28, 5.5f, GOLD[2]);
      }
    }
  }
  Rng rng(4500 + f);
  for (int k = 0; k < (f >= 9 ? 10 : 3); ++k) scene::Sparkle(c, rng.Range(10, VW - 10), rng.Range(20, 220), rng.Range(1, 3), k % 2 ? GOLD[3] : WHITE);
  return c;
}

// Video 2: a great boss fills the sky with bullets, one hero is stunned, a heavenly beam answers,
// and the boss bursts into dia.
Canvas SkillFrame(const Canvas& bg, int f) {
  Canvas c = bg;
  const float bx = VW / 2.0f, by = 74;
  const bool down = f >= 12;
  auto boss = MonsterArt::BossLooks(6)[2];
  if (!down) scene::Stamp(c, MonsterArt::Draw(boss, 80), bx, by + Bob(f, 3));
  scene::HpBar(c, 24, 18, VW - 48, down ? 0 : f < 8 ? 1.0f - f * 0.03f : 0.76f - (f - 8) * 0.18f);
  // Rings of bullets, one every three frames, spreading downwards.
  for (int wave = 0; wave * 3 <= std::min(f, 9); ++wave) {
    float t = float(f - wave * 3);
    for (int k = 0; k < 9; ++k) {
      float a = PI * (0.1f + 0.8f * k / 8.0f);
      float r = 14 + t * 16;
      float x = bx + std::cos(a) * r, y = by + 10 + std::sin(a) * r;
      if (y > 236 || x < -4 || x > VW + 4) continue;
      scene::Bullet(c, x, y, 3, wave % 2 ? PURPLE : RED);
    }
  }
  const int heroes[] = {2, 19, 45, 70};
  for (int k = 0; k < 4; ++k) {
    bool stunned = k == 1 && f >= 6;
    float hop = !stunned && (f + k * 2) % 6 < 2 ? -3.0f : 0.0f;
    float x = 22 + k * 30;
    scene::StampFeet(c, Chibi(heroes[k]), x, 230 + hop);
    if (stunned)
      for (int s = 0; s < 3; ++s) {
        float a = f * 0.9f + s * 2 * PI / 3;
        scene::Sparkle(c, int(x + std::cos(a) * 9), int(194 + std::sin(a) * 3), 2, GOLD[3]);
      }
  }
  if (f >= 8 && f < 12) {
    // The beam from the heavens and, on its first frames, the cut-in of the hero who calls it.
    float w = 14 + (f - 8) * 6;
    c.FillRect(int(bx - w), 0, int(2 * w), int(by + 20), GOLD[3].WithAlpha(140));
    c.FillRect(int(bx - w / 2), 0, int(w), int(by + 20), WHITE.WithAlpha(200));
    scene::Burst(c, bx, by + 8, 26 + (f - 8) * 4, GOLD, 12);
    if (f < 10) {
      c.FillPolygon({{0, 120}, {float(VW), 104}, {float(VW), 156}, {0, 172}}, NAVY[1].WithAlpha(220));
      c.FillPolygon({{0, 120}, {float(VW), 104}, {float(VW), 106}, {0, 122}}, GOLD[2]);
      c.FillPolygon({{0, 170}, {float(VW), 154}, {float(VW), 156}, {0, 172}}, GOLD[2]);
      scene::StampFeet(c, Chibi(heroes[0]).Scaled(2), f == 8 ? 40 : 66, 168);
    }
  }
  if (down) {
    scene::Rays(c, bx, by, 80, 14, GOLD[3].WithAlpha(110), f * 0.2f);
    scene::Burst(c, bx, by, 18 + (f - 12) * 6, SKY, 10);
    for (int k = 0; k < 10; ++k) {
      float a = -PI * (0.1f + 0.8f * k / 9.0f), t = float(f - 11);
      float x = bx + std::cos(a) * t * 12, y = by + std::sin(a) * t * 14 + t * t * 4;
      scene::Gem(c, x, y, 3.5f);
    }
  }
  return c;
}

}  // namespace

void AdArt::GenerateBanners(ContentWriter& out) {
  for (int n = 0; n < BANNER_COUNT; ++n) out.Picture("Image/Ad/banner_" + std::to_string(n), Banner(n), BANNER_SCALE);
}

void AdArt::GenerateVideo(ContentWriter& out, int index) {
  struct Video {
    int stage, top;
    Canvas (*frame)(const Canvas&, int);
    const char* what;
  };
  static const Video videos[VIDEO_COUNT] = {
      {0, 40, CoinFrame, "コイン"},
      {13, 40, GachaFrame, "ガチャ"},
      {11, 40, SkillFrame, "スペル"},
  };
  const Video& v = videos[index];
  const Canvas bg = VideoBackground(v.stage, v.top);
  std::vector<NamedCanvas> frames;
  std::vector<std::string> labels;
  const std::string name = "video_" + std::to_string(index);
  for (int f = 0; f < VIDEO_FRAMES; ++f) {
    char file[32];
    std::snprintf(file, sizeof file, "%s_%02d", name.c_str(), f);
    frames.push_back({file, v.frame(bg, f)});
    labels.push_back(v.what);
  }
  out.Sheet("Image/Ad/" + name, frames, VIDEO_SCALE, labels);
}
