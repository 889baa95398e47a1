// One row of the ranking dialog: the rank (with a small "位"), the name, the score, and a frame that is
// white on the player's own row and black on everyone else's.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/ui/WidgetRef.h"

class Text;
class Image;

class ScriptRankingDetail : public Component {
 public:
  static constexpr const char* TEMPLATE = "pool/RankingDetail";

  WidgetRef<Text> text_rank;
  WidgetRef<Text> text_name;
  WidgetRef<Text> text_score;
  WidgetRef<Image> image_frame;

  void Bind(const nlohmann::json& props);
  Component* CloneTo(GameObject* target) const override;

  void SetData(int rank, const std::string& name, int score, int ranking_type, bool self);
};
