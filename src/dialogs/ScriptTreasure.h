// The treasure that drifts across the top of the field: a chest of coins or dia, or every other time an
// offer (a rewarded video or a share). Tapped, a chest spills its contents and an offer opens; left alone
// it leaves the screen after 40 s. Either way the next one comes a minute later.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/WidgetRef.h"

class Image;
class Text;
class Outline;
class CanvasGroup;
class Button;

class ScriptTreasure : public Component {
 public:
  static constexpr int TYPE_COIN = 0;
  static constexpr int TYPE_DIA = 1;
  static constexpr int TYPE_MOVIE = 2;    // the rewarded-video offer
  static constexpr int TYPE_TWITTER = 3;  // the share offer
  static constexpr int TYPE_FRIEND = 4;   // no treasure of this kind is made
  static constexpr float MOVE_TIME = 40;  // seconds to cross the field

  int count = 0;  // appearances of this object so far
  bool is_open = false;
  int treasure_type = TYPE_COIN;
  TweenPtr tween_move, tween_move2, tween_move3;  // the crossing, the bobbing, the bobbing after a tap
  TweenPtr tween_wing1, tween_wing2;
  WidgetRef<Image> image_chara;
  WidgetRef<Text> text_bonus;
  WidgetRef<Transform> effect_bonus;
  WidgetRef<Outline> out_line;
  WidgetRef<Transform> group_wing, wing_left, wing_right;
  WidgetRef<CanvasGroup> canvas_group;
  WidgetRef<Button> button;  // the press on the picture


  void Bind(const nlohmann::json& props);
  void Awake() override;
  Component* CloneTo(GameObject* target) const override;

  // Sends the treasure on its way from the left edge.
  void Init();
  void OnTap();
  // Ends it: back to the pool, and the next treasure a minute from now.
  void DestroyFunc();

 private:
  Routine TapRoutine();
  void KillMoves();
};
