// The rules managers as the player state and the save reach them: the cards' gold bonus and the enemy's
// hit points (enemy manager), the skills (skill manager) and the tensei resets (characters and skills).
// Each answers as if absent while its manager is not up.
#pragma once

#include "core/Services.h"

class RunRules : public IRunRules {
 public:
  int CardPercent() override;
  bool SkillInEffect(int skill) override;
  BigInteger SkillAtk(int skill) override;
  std::optional<BigInteger> EnemyHp() override;
  void ResetCharactors() override;
  void ResetSkills() override;
};
