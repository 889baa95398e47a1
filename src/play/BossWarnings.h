// The boss's arrival: two bands crossing the screen (yellow WARNING for a boss, red DANGER for a great boss),
// the great boss's big entrance, and the magic circle under the boss while it stands. Lives beside the play
// screen's controller on the same object.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "engine/render/Sprite.h"

class CanvasGroup;
class Image;
class Text;

class BossWarnings : public SingletonBehaviour<BossWarnings> {
 public:
  Ref<CanvasGroup> group_warning1, group_warning2, group_warning3;
  Ref<Image> image_warning1, image_warning2, warning_enemy;
  Ref<Text> text_warning1, text_warning2, text_warning3;
  // Element 0 stands under a great boss, element 1 under a boss.
  std::vector<Ref<GameObject>> magic_circle;
  // Rows along the bands' edges, shown with band patterns on: triangles for a boss, a checker for a
  // great boss, so the two read apart without their colours.
  std::vector<Ref<Text>> band_patterns;

  static std::string PatternRow(bool great);

  // Links the widget fields from the layout's properties (paths relative to this object).
  void Bind(const nlohmann::json& props);
  void Awake() override;

  // The bands, the circle and (for a great boss) the entrance showing `boss`.
  void ShowWarnings(bool great, const SpritePtr& boss);
  void HideCircle(bool great);
  void HideCircles();
};
