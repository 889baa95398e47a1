/*
 * Works out the field's areas from the camera, the screen's shape and the placed widgets, then
 * serves random points inside them. Start only schedules the measuring for the next frame, so
 * until Init has run the areas are still zero and random points carry no meaning. The coin strip
 * is worked out before the characters' area, which is stacked on top of it.
 */
#include "play/RangeManager.h"

#include <algorithm>

#include "core/GameRandom.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Templates.h"

namespace {
Vector2 RandomIn(float min_x, float max_x, float min_y, float max_y) {
  const float x = GameRandom::Range(min_x, max_x);
  const float y = GameRandom::Range(min_y, max_y);
  return {x, y};
}
}  // namespace

void RangeManager::Bind(const nlohmann::json& p) {
  static const LinkTable<RangeManager> links("RangeManager", {
      {"object_skill", &RangeManager::object_skill},
      {"object_header", &RangeManager::object_header},
      {"object_gold", &RangeManager::object_gold},
      {"object_dia", &RangeManager::object_dia}
  });
  links.Bind(*this, p);
}

void RangeManager::Start() {
  DelayInit();
  KeepIfSingle();
}

void RangeManager::DelayInit() { StartCoroutine(DelayInitRoutine()); }

Routine RangeManager::DelayInitRoutine() {
  co_await NextFrame();
  Init();
}

void RangeManager::Init() {
  // An edge at -3.0 is pulled in to -2.4, while one at -2.1 is kept.
  min_x = std::max(-SCREEN_LIMIT_X, Camera::ScreenToWorldPoint({0, 0, 0}).x);
  max_x = std::min(SCREEN_LIMIT_X, Camera::ScreenToWorldPoint({Camera::pixelWidth, Camera::pixelHeight, 0}).x);

  // A height of zero would break the division, so it counts as exactly 9:16, which takes the
  // second branch because the comparison is strict.
  const float aspect = Screen::height() > 0 ? Screen::width() / Screen::height() : TALL_ASPECT;
  if (aspect < TALL_ASPECT) {
    enemy_range_min_x = -0.2f, enemy_range_max_x = 0.6f;
    enemy_range_min_y = -1.4f, enemy_range_max_y = 1.0f;
  } else {
    enemy_range_min_x = -0.5f, enemy_range_max_x = 0.3f;
    enemy_range_min_y = -1.5f, enemy_range_max_y = 1.3f;
  }

  // A missing reference object is logged and measured as height 0, so the ranges still get values.
  auto world_y = [this](const Ref<GameObject>& g, const char* what) {
    if (g) return g->transform()->position().y;
    Log::Warning(std::string("RangeManager: no ") + what + " to measure the field from");
    return 0.0f;
  };
  // Coins land in a strip just above the skill bar.
  coin_range_min_x = min_x;
  coin_range_max_x = max_x;
  // With the skill bar at -3.0, coins land between -2.4 and -2.1 and the characters' area starts
  // at -1.9.
  const float skill_y = world_y(object_skill, "skill bar");
  coin_range_min_y = skill_y + 0.6f;
  coin_range_max_y = skill_y + 0.9f;
  // The characters stand on the right, between the coins and the header.
  player_range_min_x = 0.5f;
  player_range_max_x = max_x;
  player_range_min_y = coin_range_max_y + 0.2f;
  player_range_max_y = world_y(object_header, "header") - 1.5f;

  // These are copies, so they do not follow an icon that moves later; Init has to run again.
  position_gold = object_gold->transform()->position();
  position_dia = object_dia->transform()->position();
}

Vector2 RangeManager::RandomCoinRange() const {
  return RandomIn(coin_range_min_x, coin_range_max_x, coin_range_min_y, coin_range_max_y);
}

Vector2 RangeManager::RandomEnemyRange() const {
  return RandomIn(enemy_range_min_x, enemy_range_max_x, enemy_range_min_y, enemy_range_max_y);
}

Vector2 RangeManager::RandomPlayerRange() const {
  return RandomIn(player_range_min_x, player_range_max_x, player_range_min_y, player_range_max_y);
}
