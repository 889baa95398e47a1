// One round skill button on the field (skills 1..7): it owns its skill's effect seconds and the moment the
// cool-down ends, redraws its radial fill and "mm:ss" time once a second, and fires the skill when pressed.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/device/DateTime.h"
#include "rules/SkillButtonView.h"

class Button;
class Image;
class Text;

class ScriptSkillButton : public Component, public SkillButtonView {
 public:
  static constexpr Color COLOR_EFFECT{1, 0.92156863f, 0.015686275f, 1};  // seconds of effect left
  static constexpr Color COLOR_COOL{0.8f, 0.8f, 0.8f, 1};                // seconds of cool-down left
  static constexpr Color COLOR_DIM{0.3f, 0.3f, 0.3f, 1};                 // the picture while cooling down
  static constexpr Color COLOR_READY{1, 0.8f, 0.6f, 1};                  // the face of a ready button
  // The earliest moment: a cool-down cleared to it is always over.
  static constexpr DateTime READY_TIME{1, 1, 1, 0, 0, 0};

  Ref<Button> button_skill;
  Ref<Image> image_skill;
  Ref<Text> text_time;
  Ref<Image> image_chara;
  int skill_type = 1;
  int limit = 0;
  DateTime use_time = READY_TIME;
  int time_next_limit = 30;
  int time_next_use = 60;
  bool is_enable = false;

  // Widgets by path from this object, and the numbers: skill_type, time_next_limit, time_next_use.
  void Bind(const nlohmann::json& props);

  // Starts the once-a-second timer; a button nobody has made available yet stays shrunk away.
  void Awake() override;

  void Init(bool init) override;
  void OnSkill();
  void UseSkill();
  void UpdateTime();
  bool GetSkill() const override { return limit > 0; }
  bool GetCool() const override;
  void SkillReset() override;

  // "mm:ss" with at least two digits each: 65 -> "01:05".
  static std::string TimeText(int seconds);

 private:
  Routine TimerRoutine();
  // Scale 1 and touchable, or shrunk away.
  void Show(bool on);
  void SaveUseTime();
};
