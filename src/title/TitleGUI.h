// The title screen: a boss and a reached background, the title voice, and the loading of the play scene
// with a progress bar and an animated "Now Loading." label.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Text;
class Image;
class Slider;

class TitleGUI : public Component {
 public:
  Ref<Text> text_loading, text_loading2;
  Ref<Image> image_boss, image_stage;
  Ref<Slider> slider_loading;
  int count = 3;
  // How long the title holds its notice of a damaged save that was set aside.
  static constexpr float KEPT_ASIDE_SECONDS = 6.0f;
  float hold_seconds = 0;

  void Bind(const nlohmann::json& props);
  void Start() override;
  // What the refusal screen tells the player, in Japanese, for the save's English error detail.
  static std::string PlayerReason(const std::string& why);

 private:
  Routine LoadScene();
  Routine LoadingLabel();
};
