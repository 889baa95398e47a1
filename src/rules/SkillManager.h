// Owns the eight skill records (levels and strengths), fires the skills' effects when a button is
// pressed, throws skill 2's knives, keeps the skills' cool-down moments in the save, and resets the skills
// at tensei. The buttons and rows on screen hold the timers and the drawing; they are reached here through
// small views.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/BigInteger.h"
#include "core/SingletonBehaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "rules/RulesStage.h"
#include "rules/SkillButtonView.h"
#include "rules/SkillData.h"
#include "rules/SkillRowView.h"

class GameObject;

class SkillManager : public SingletonBehaviour<SkillManager> {
 public:
  static constexpr int SKILL_TAP = 0, SKILL_TAVI = 1, SKILL_KESTI = 2, SKILL_ORVA = 3, SKILL_PELU = 4,
                       SKILL_MUNO = 5, SKILL_RISKA = 6, SKILL_SENNA = 7, SKILL_MAX = 8;
  static constexpr int BUTTON_MAX = SKILL_MAX - 1;
  static constexpr const char* ICON_SHEET = "Image/kirisd_16";
  static constexpr float KNIFE_INTERVAL = 0.2f;  // seconds between knives of skill 2
  static constexpr float KNIFE_FIRST = 1.0f;     // seconds from the press to the first knife

  using Clock = std::chrono::system_clock;

  // Highest level a skill row sells: 1500 for skills 4 and 5, 10000 for the others.
  static int GetMaxLevel(int skill);

  // What firing a skill does on the play screen is the skill stage's (Services::skill_stage, read when
  // the manager comes up): it hands over the seven buttons and the eight rows, and shows the cut-ins,
  // effects, sounds, damage and knives. Without a stage a skill changes the numbers only.
  void SetButton(int index, SkillButtonView* button);
  void SetRow(int skill, SkillRowView* row);
  SkillButtonView* GetButton(int index) const { return index >= 0 && index < BUTTON_MAX ? button_list[index] : nullptr; }
  SkillRowView* GetRow(int skill) const { return skill >= 0 && skill < SKILL_MAX ? script_skill_list[skill] : nullptr; }

  // Builds the records from the save, then keeps this instance.
  void Awake() override;
  void Init();
  // The knife volley of skill 2, one frame of `dt` seconds (stepped by the play screen).
  void StepKnives(float dt);

  int GetLevel(int skill) const;
  BigInteger GetAtk(int skill) const;
  BigInteger GetNotTenseiAtk(int skill) const;
  std::string GetTitle(int skill) const;
  std::string GetNote(int skill) const;
  SpritePtr GetSprite(int skill) const;
  int GetUnlock(int skill) const;
  // Strength at (level + levels) minus the strength now.
  BigInteger GetAtkPlus(int skill, int levels) const;
  // Gold for `range` levels of `skill` from `level`.
  static BigInteger GetLevelUpGold(int skill, int level, int range) {
    return SkillData::GetLevelUpGold(skill, level, range);
  }
  void AddLevel(int skill, int levels);

  bool GetSkill(int skill) const;  // skill 1..7 has effect time left
  bool GetUse() const;             // some button is in effect or cooling down
  void SetButtonEnable(int index);
  void Unlock();
  void UpdateScriptSkill();
  int CalcAllLevel();
  int GetAllLevel() const { return all_level; }
  void OnUseSkill(int skill);
  void SkillReset();
  void SkillButtonReset();
  // Strengths again after the tensei count changed.
  void UpdateAtkAll();

  // The moment a skill may be used again, as kept in the save: written when the skill fires (now +
  // effect + cool-down), cleared to the earliest moment, read back when a button starts.
  static Clock::time_point SaveCoolTime(int skill, Clock::time_point now, int effect_seconds, int cool_seconds);
  static void ClearCoolTime(int skill);
  static Clock::time_point LoadCoolTime(int skill);
  // "yyyy/MM/dd HH:mm:ss" local time; the earliest moment for anything before the clock's range
  // ("0001/01/01 00:00:00" included); nullopt for text of another shape.
  static std::optional<Clock::time_point> ParseDateTime(const std::string& text);

  const std::vector<SkillData>& GetSkillList() const { return skill_list; }
  float GetKestiTime() const { return kesti_time; }
  int GetKnifeCount() const { return knife_count; }
  GameObject* GetCutin() const { return cutin.get(); }

 private:
  const SkillData* Find(int skill) const;
  SkillData* Find(int skill);
  void After(float delay, std::function<void()> fn, bool ignore_time_scale = false);
  void Effect(const std::string& entry, Vector3 pos, float lifetime, Vector3 euler = {});
  void Se(const std::string& name);

  ISkillStage* stage = nullptr;
  std::array<SkillButtonView*, BUTTON_MAX> button_list{};
  Ref<GameObject> cutin;
  std::vector<SkillData> skill_list;
  std::array<SkillRowView*, SKILL_MAX> script_skill_list{};
  int all_level = 0;
  float kesti_time = 0;
  int knife_count = 0;
};
