/*
 * Chooses a background picture for a floor and loads it the first time it is wanted. GetSprite and
 * GetTitleSprite both reduce a floor to an index and hand it to Stage, which fills the shared
 * cache. Init empties that cache, so later calls load again.
 */
#include "rules/StageManager.h"

#include <algorithm>

#include "core/GameRandom.h"
#include "engine/render/Resources.h"
#include "save/DataManager.h"

const std::array<const char*, StageManager::STAGE_COUNT> StageManager::STAGE_PATHS = {
    "Image/Stage/background_5",  "Image/Stage/background_57", "Image/Stage/background_25",
    "Image/Stage/background_58", "Image/Stage/background_19", "Image/Stage/background_33",
    "Image/Stage/background_26", "Image/Stage/background_56", "Image/Stage/background_66",
    "Image/Stage/background_46", "Image/Stage/background_28", "Image/Stage/background_54",
    "Image/Stage/background_55", "Image/Stage/background_52", "Image/Stage/background_74",
    "Image/Stage/background_62", "Image/Stage/background_31", "Image/Stage/background_61",
    "Image/Stage/background_16", "Image/Stage/background_59", "Image/Stage/36W58PICGNQ",
    "Image/Stage/41C58PICMjE",   "Image/Stage/background_67", "Image/Stage/background_71",
    "Image/Stage/background_64",
};

void StageManager::Awake() {
  Init();
  KeepIfSingle();
}

void StageManager::Init() {
  stage_list_ = {};
  read_ = {};
}

SpritePtr StageManager::Stage(int index) {
  // A separate flag marks the attempt, so a picture that came back null is not loaded again on
  // each call.
  if (!read_[index]) {
    stage_list_[index] = Resources::LoadSprite(STAGE_PATHS[index]);
    read_[index] = true;
  }
  return stage_list_[index];
}

int StageManager::StageIndex(int floor) {
  floor = std::max(floor, 1);
  // Floors 1 to 100 give 0 and floor 101 gives 1; floor 2501 gives 2500 / 100 = 25, which wraps to
  // 0.
  return ((floor - 1) / FLOORS_PER_STAGE) % STAGE_COUNT;
}

SpritePtr StageManager::GetSprite(int floor) {
  if (floor == 0) {
    DataManager* dm = DataManager::Instance();
    floor = dm ? dm->GetFloor() : 1;
  }
  return Stage(StageIndex(floor));
}

SpritePtr StageManager::GetTitleSprite() {
  DataManager* dm = DataManager::Instance();
  const int best = std::max(dm ? dm->GetBestFloor() : 1, 1);
  // Capped, not wrapped: a best floor of 250 gives 2, and one above 2400 gives 24.
  const int reached = std::min((best - 1) / FLOORS_PER_STAGE, STAGE_COUNT - 1);
  return Stage(GameRandom::Range(0, reached));
}
