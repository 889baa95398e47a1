// The review prompt: two characters with speech bubbles asking the player to rate the game, with three
// answers: rate now (the store page; never asked again), later (nothing stored), never (stored, so it
// stays away from the next start on). A new character from the gacha or a new card may bring it up.
#pragma once

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Image;
class Button;

class ScriptReview : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "pool/Review";
  static constexpr int ANSWER_RATE = 0, ANSWER_LATER = 1, ANSWER_NEVER = 2;
  static constexpr float CLOSE_Y = 1920;
  static constexpr float OPEN_Y = 30;
  static constexpr float SLIDE_TIME = 0.2f;

  Ref<Image> image_chara, image_chara2, image_hukidashi, image_hukidashi2;
  Ref<Button> button_rate, button_later, button_never;

  // Opens the prompt on the play screen's dialog layer; while one is open (and not answered), that one.
  static ScriptReview* Open();
  static ScriptReview* Current();
  // The player rates the game: marked as reviewed (kept in the save) and the store page opened.
  static void RateNow();

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnButton(int val);

  // Escape or the back key: what the close button does.
  bool OnBackKey() override;

 private:
  bool answered_ = false;
};
