// Render check of the effect catalogue: sheets of effects caught mid-animation, drawn headless over a
// dark field. Each cell must show something; HK_KEEP_FRAMES=1 keeps the sheets for a person to look at.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "PoolFixture.h"
#include "core/BigInteger.h"
#include "core/RichTextExtension.h"
#include "engine/render/Renderer.h"
#include "engine/render/Text.h"

namespace {
class PoolLooksTest : public PoolFixture {
 protected:
  void SetUp() override {
    PoolFixture::SetUp();
    ASSERT_TRUE(Renderer::Init(true));
    Renderer::clearColor = {0.12f, 0.14f, 0.2f, 1};
  }
  void TearDown() override {
    PoolFixture::TearDown();
    Renderer::Shutdown();
  }

  // Pixels in a box of the frame that stand out from the field colour.
  static int Lit(int x0, int y0, int x1, int y1) {
    SDL_Surface* s = Renderer::offscreenSurface();
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(s->h, y1); y += 2)
      for (int x = std::max(0, x0); x < std::min(s->w, x1); x += 2) {
        const Uint32 px = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
        if (std::abs(r - 31) + std::abs(g - 36) + std::abs(b - 51) > 60) ++n;
      }
    return n;
  }

  // Lays the entries out in a grid (world units), lets them play `seconds`, draws, checks every cell.
  void Sheet(const std::string& name, const std::vector<PoolItem>& entries, int columns, float seconds) {
    const int rows = static_cast<int>((entries.size() + columns - 1) / columns);
    const float cw = 5.625f / columns, ch = 10.0f / rows;
    std::vector<Vector3> at;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const int c = static_cast<int>(i) % columns, r = static_cast<int>(i) / columns;
      at.push_back({-2.8125f + cw * (c + 0.5f), 5 - ch * (r + 0.5f), 0});
      GameObject* g = PoolExtensions::GetInstance(entries[i], at.back(), 10);
      ASSERT_TRUE(g) << entries[i].Name;
      if (Text* t = g->GetComponent<Text>()) RichTextExtension::SetText(t, BigFromInt(123456789), 60);
    }
    Run(seconds, 1.0f / 60);
    Renderer::RenderFrame();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const int px = static_cast<int>((at[i].x + 2.8125f) * 192), py = static_cast<int>((5 - at[i].y) * 192);
      // The whole cell counts: rings grow away from their centre and sparks fly where their seed sends them.
      const int hw = static_cast<int>(cw * 192 / 2) - 8, hh = static_cast<int>(ch * 192 / 2) - 8;
      EXPECT_GT(Lit(px - hw, py - hh, px + hw, py + hh), 20) << entries[i].Name << " shows nothing";
    }
    if (HasFailure() || std::getenv("HK_KEEP_FRAMES")) {
      const std::string png = (std::filesystem::temp_directory_path() / ("hk_pool_" + name + ".png")).string();
      Renderer::SaveScreenshot(png);
      std::cout << "sheet kept for a look: " << png << "\n";
    }
    for (const std::string& p : problems) ADD_FAILURE() << p;
  }
};

TEST_F(PoolLooksTest, HitsSparksAndPickUps) {
  Sheet("hits",
        {PoolItem::_3D_Hit_03, PoolItem::hit_blue_2, PoolItem::hit_yellow_2, PoolItem::hit_orange_2,
         PoolItem::punch_1, PoolItem::punch_2, PoolItem::e_lightning_hit_1, PoolItem::e_fire_hit_1,
         PoolItem::_2D_DarkHit_01, PoolItem::Energy5, PoolItem::Energy21, PoolItem::Energy7, PoolItem::Energy2,
         PoolItem::Energy15, PoolItem::effect_levelup, PoolItem::_2D_PickItem_03, PoolItem::effect_shield,
         PoolItem::Coin, PoolItem::Dia, PoolItem::Bullet, PoolItem::Knife, PoolItem::TextWhite, PoolItem::TextTap,
         PoolItem::TextYellow},
        4, 0.12f);
}

TEST_F(PoolLooksTest, AurasBlastsAndMagic) {
  Sheet("magic",
        {PoolItem::_2D_Buff_01, PoolItem::_2D_Buff_03, PoolItem::_2D_BoostAttack_01, PoolItem::_2D_BoostSpeed_01,
         PoolItem::_2D_Charge_03, PoolItem::charge1, PoolItem::_2D_Recovery_01, PoolItem::Heal3, PoolItem::Heal6,
         PoolItem::_2D_Sing_01, PoolItem::timeMagicStop, PoolItem::timeMagicFast},
        3, 0.5f);
}

TEST_F(PoolLooksTest, BigMoments) {
  Sheet("big",
        {PoolItem::_2D_ThunderMagic_01, PoolItem::_2D_AirExplode_03, PoolItem::Energy10, PoolItem::_2D_PickItem_01,
         PoolItem::_2D_PickItem_04, PoolItem::Firework_02, PoolItem::God_ray_03, PoolItem::heal_lv3,
         PoolItem::Coin_01, PoolItem::Energy16, PoolItem::thander_lv5, PoolItem::timeMagicReturn},
        3, 0.2f);
}
}  // namespace
