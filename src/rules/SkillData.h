// One skill's record: its number, level, strength at that level, title, note, icon and the tap-skill level
// that unlocks it. The strength formulas per skill live here.
#pragma once

#include <string>

#include "core/BigInteger.h"
#include "engine/render/Sprite.h"

class SkillData {
 public:
  SkillData() = default;
  // Builds the record and computes its strength (tap skill with the player's tensei count).
  SkillData(int skill, int level, std::string title, std::string note, SpritePtr sprite, int unlock);

  // Strength of `skill` at `level`; the tap skill gains tensei % on top. 0 at level 0 except the tap skill.
  static BigInteger CalcAtk(int skill, int level, int tensei);
  // Gold to raise `skill` from `level` by `range` levels (0 when range ≤ 0).
  static BigInteger GetLevelUpGold(int skill, int level, int range);
  // Gold of the one step from `level` to `level` + 1.
  static BigInteger LevelStep(int skill, int level);

  void SetLevel(int val);  // sets the level and recomputes the strength
  void UpdateAtk();        // recomputes the strength (after a tensei count change too)

  int GetSkill() const { return skill; }
  int GetLevel() const { return level; }
  const BigInteger& GetAtk() const { return atk; }
  BigInteger GetNotTenseiAtk() const { return CalcAtk(skill, level, 0); }
  const std::string& GetTitle() const { return title; }
  const std::string& GetNote() const { return note; }
  const SpritePtr& GetSprite() const { return sprite; }
  int GetUnlock() const { return unlock; }

  int skill = 0;
  int level = 0;
  BigInteger atk;
  std::string title;
  std::string note;
  SpritePtr sprite;
  int unlock = 0;

 private:
  static int Tensei();
};
