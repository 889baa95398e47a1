// The 25 background pictures of the field: a new one every 100 floors, repeating after floor 2500, and
// the title screen's pick among those already reached.
#pragma once

#include <array>
#include <string>

#include "core/SingletonBehaviour.h"
#include "engine/render/Sprite.h"

class StageManager : public SingletonBehaviour<StageManager> {
 public:
  static constexpr int STAGE_COUNT = 25;
  static constexpr int FLOORS_PER_STAGE = 100;
  static const std::array<const char*, STAGE_COUNT> STAGE_PATHS;

  std::array<SpritePtr, STAGE_COUNT> stage_list;

  // Loads the pictures, then keeps this object if it is the first.
  void Awake() override;
  void Init();

  // The background of a floor (0 = the player's current floor); nullptr if its picture is missing.
  SpritePtr GetSprite(int floor);
  // One of the backgrounds reached so far (up to the best floor), each as likely as the others.
  SpritePtr GetTitleSprite();

  // Which of the 25 pictures a floor shows (floors below 1 count as floor 1).
  static int StageIndex(int floor);
};
