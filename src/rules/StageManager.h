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

  // Keeps this object if it is the first. The pictures are read when first asked for: a start shows one
  // of the 25 and reading them all took a third of the start.
  void Awake() override;
  void Init();

  // One of the 25 pictures (read on the first call); nullptr if it is missing.
  SpritePtr Stage(int index);

  // The background of a floor (0 = the player's current floor); nullptr if its picture is missing.
  SpritePtr GetSprite(int floor);
  // One of the backgrounds reached so far (up to the best floor), each as likely as the others.
  SpritePtr GetTitleSprite();

  // Which of the 25 pictures a floor shows (floors below 1 count as floor 1).
  static int StageIndex(int floor);

 private:
  std::array<SpritePtr, STAGE_COUNT> stage_list_;
  std::array<bool, STAGE_COUNT> read_{};
};
