// One row of the skill panel (skills 0..7): the skill's title, note, level and strength, and the three
// buttons that buy 1, 10 or 100 levels for gold. A row stays covered until the tap skill reaches the skill's
// unlock level, then shadowed until the skill is bought.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "core/BigInteger.h"
#include "engine/core/Component.h"
#include "core/LevelButtons.h"
#include "engine/core/Ref.h"
#include "rules/SkillRowView.h"

class Image;
class Text;

class ScriptSkill : public Component, public SkillRowView {
 public:
  int max_level = 10000;
  int skill = 0;
  int level = 0;
  Ref<Text> text_title, text_level, text_atk, text_note;
  Ref<Image> image_chara;
  LevelButtons level_buttons;  // 1, 10 and 100 levels for gold
  Ref<Text> text_skill_get;
  Ref<Image> image_unlock;
  Ref<Text> text_unlock;
  Ref<Image> image_shadow;

  // Widgets by path from this object, and the skill number ("skill").
  void Bind(const nlohmann::json& props);
  // The three level buttons buy 1, 10 and 100 levels; held down they keep buying.
  void Awake() override;

  void Init() override;
  void UpdateData() override;
  void Unlock() override;
  void UpdateAtkPlus(Text* txt, int levels);
  void OnLevelUp(int val);
  static BigInteger GetLevelUpGold(int skill, int level, int range);

  // The strength of a skill as its row writes it: hundredths with two decimals, "倍", "%" or "-…%".
  static std::string AtkText(int skill, const BigInteger& atk);
};
