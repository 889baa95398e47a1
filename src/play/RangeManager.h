// Measures the field once the play screen is up: the visible edges, where dropped coins and dia stones land,
// the area in front of the enemy that attacking characters use, where the characters stand, and the counter
// icons that collected coins and stones fly to. All values are world units.
#pragma once

#include <nlohmann/json.hpp>

#include "core/SingletonBehaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class RangeManager : public SingletonBehaviour<RangeManager> {
 public:
  // Reference points: the skill bar, the header, the gold icon, the dia icon.
  Ref<GameObject> object_skill, object_header, object_gold, object_dia;
  // The visible screen edges, kept inside [-2.4, 2.4].
  float min_x = -2.4f, max_x = 2.4f;
  float coin_range_min_x = 0, coin_range_max_x = 0, coin_range_min_y = 0, coin_range_max_y = 0;
  float enemy_range_min_x = 0, enemy_range_max_x = 0, enemy_range_min_y = 0, enemy_range_max_y = 0;
  float player_range_min_x = 0, player_range_max_x = 0, player_range_min_y = 0, player_range_max_y = 0;
  Vector3 position_gold, position_dia;

  // Links the reference objects from the layout's properties (paths relative to this object).
  void Bind(const nlohmann::json& props);

  void Start() override;
  // Measures everything again from the camera, the screen and the reference objects.
  void Init();
  // Measures again one frame later (once the layout has settled).
  void DelayInit();

  // Uniform random points of the three areas, x and y drawn independently.
  Vector2 RandomCoinRange() const;
  Vector2 RandomEnemyRange() const;
  Vector2 RandomPlayerRange() const;
  Vector3 GetPositionGold() const { return position_gold; }
  Vector3 GetPositionDia() const { return position_dia; }
  float GetScreenMinX() const { return min_x; }
  float GetScreenMaxX() const { return max_x; }

  static constexpr float SCREEN_LIMIT_X = 2.4f;
  // Narrower than 9:16 (a tall phone): the characters close in on a narrower area in front of the enemy.
  static constexpr float TALL_ASPECT = 0.5625f;

 private:
  Routine DelayInitRoutine();
};
