// Paints the monsters: the ordinary enemies of "Image/Enemy/" and the bosses of the six rarity
// folders "Image/Boss/1/" .. "Image/Boss/6/". Rarer bosses are larger and more ornate.
#pragma once
#include <string>
#include <vector>

#include "Canvas.h"
#include "Color.h"

class ContentWriter;

class MonsterArt {
 public:
  enum Species {
    SLIME, BAT, GHOST, MUSHROOM, CHICK, GOLEM, FLOWER, EYEBALL, IMP, BEAST, PUFFER, SKULL, SNOWMAN, FLAME,
    CRAB, MIMIC, ROBOT, DRAGON, KNIGHT, WITCH, SPECIES_COUNT
  };
  struct Look {
    Species species = SLIME;
    Ramp body, accent, eyes;
    int rarity = 0;  // 0 for ordinary enemies, 1..6 for bosses
    int variant = 0;  // small shape differences inside a species
  };

  static constexpr int ENEMY_SIZE = 64;
  static constexpr int SCALE = 4;
  // Pictures per boss folder, rarity 1 first.
  static constexpr int BOSS_COUNTS[6] = {10, 8, 7, 6, 5, 4};
  static int BossSize(int rarity) { return 64 + (rarity - 1) * 8; }

  static std::vector<Look> EnemyLooks();
  static std::vector<Look> BossLooks(int rarity);
  static Canvas Draw(const Look& look, int size);
  static void Generate(ContentWriter& out, const std::vector<std::string>& enemy_names,
                       const std::vector<std::string> (&boss_names)[6]);
};
