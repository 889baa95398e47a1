// The play screen header's buttons: options, help ("？"), the ranking and sharing the run. Each dialog
// is open at most once at a time; pressing its button while it is open does nothing more.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Button;

class HeaderButtons : public Component {
 public:
  static constexpr int TYPE_TWITTER_NORMAL = 0;

  Ref<Button> button_option, button_help, button_ranking, button_twitter;

  // What the share button passes: the enemy's name on a boss floor (every tenth), else "".
  static std::string ShareText(int floor, const std::string& enemy_name);

  void Bind(const nlohmann::json& props);
  void Awake() override;

  void OnOption();
  void OnHelp();
  void OnRanking();
  void OnTwitter();
};
