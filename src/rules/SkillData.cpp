/*
 * Computes strengths and level prices with whole-number formulas and caches the strength in the
 * record. The cache depends on level and tensei count, so level changes go through SetLevel and a
 * tensei change needs UpdateAtk.
 */
#include "rules/SkillData.h"

#include "rules/PowerTerm.h"
#include "save/DataManager.h"

SkillData::SkillData(int skill_, int level_, std::string title_, std::string note_, SpritePtr sprite_, int unlock_)
    : skill(skill_), level(level_), title(std::move(title_)), note(std::move(note_)), sprite(std::move(sprite_)),
      unlock(unlock_) {
  UpdateAtk();
}

int SkillData::Tensei() {
  auto* dm = DataManager::Current();
  return dm ? dm->GetTensei() : 0;
}

BigInteger SkillData::CalcAtk(int skill, int level, int tensei) {
  const long L = level;
  if (skill == 0) {
    // At level 100 this is 99 + trunc(19.2) = 118; a tensei count of 50 adds 118 × 50 / 100 = 59,
    // giving 177.
    BigInteger v = BigFromInt(L - 1) + PowerTerm::Truncated(1.03, static_cast<double>(level), 1.0);
    if (tensei > 0) v += v * tensei / 100;
    return v;
  }
  if (level == 0) return BigInteger(0);
  switch (skill) {
    case 1: return BigFromInt(10000 + 100 * L);
    case 2: return BigFromInt(500 + 5 * L);
    case 3: return BigFromInt(5000 + 30 * L);
    case 4: return BigFromInt(500 + 5 * L);
    case 5: return BigFromInt(500 + 3 * L);
    case 6: return BigFromInt(5000 + 30 * L);
    case 7: return BigFromInt(10000 + 100 * L);
    default: return BigInteger(0);
  }
}

BigInteger SkillData::LevelStep(int skill, int level) {
  // The first product stays below 2^31 for every level a skill can reach; 64 bits keep it sound beyond.
  const long long l = level;
  // For skill 1 at level 10: 10 × (50 + 10 × 2) = 700, then 5 × trunc(11.7) = 55, so the step
  // costs 755.
  BigInteger step = BigFromInt(l * (50LL * skill + l * (skill + 1)));
  step += BigFromInt(3LL * skill + 2) * PowerTerm::Truncated(1.039, static_cast<double>(level), 8.0);
  return step;
}

BigInteger SkillData::GetLevelUpGold(int skill, int level, int range) {
  BigInteger total(0);
  for (int i = 0; i < range; ++i) total += LevelStep(skill, level + i);
  return total;
}

void SkillData::SetLevel(int val) {
  level = val;
  UpdateAtk();
}

void SkillData::UpdateAtk() { atk = CalcAtk(skill, level, Tensei()); }
