/*
 * Forwards each query or reset to the manager that is current at the moment of the call, so no
 * pointer is kept between calls. Without a manager, numbers read as zero, skills as not in effect,
 * and resets do nothing.
 */
#include "rules/RunRules.h"

#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "rules/SkillManager.h"

int RunRules::CardPercent() {
  EnemyManager* em = EnemyManager::Current();
  return em ? em->GetCardPercent() : 0;
}

bool RunRules::SkillInEffect(int skill) {
  SkillManager* sm = SkillManager::Current();
  return sm && sm->GetSkill(skill);
}

BigInteger RunRules::SkillAtk(int skill) {
  SkillManager* sm = SkillManager::Current();
  return sm ? sm->GetAtk(skill) : BigInteger(0);
}

// An empty optional means no enemy manager, which keeps it distinct from hit points of zero.
std::optional<BigInteger> RunRules::EnemyHp() {
  EnemyManager* em = EnemyManager::Current();
  if (!em) return std::nullopt;
  return em->GetHp();
}

void RunRules::ResetCharactors() {
  if (CharactorManager* cm = CharactorManager::Current()) cm->ResetCharactorAll();
}

void RunRules::ResetSkills() {
  if (SkillManager* sm = SkillManager::Current()) sm->SkillReset();
}
