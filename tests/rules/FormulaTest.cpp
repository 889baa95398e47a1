// The growth curves at the numbers the game is balanced on: enemy hit points, level costs, skill
// strengths and costs, ability values; and the curves past the double range.
#include <gtest/gtest.h>

#include <cmath>

#include "rules/AbilityManager.h"
#include "rules/EnemyManager.h"
#include "rules/LevelCostTable.h"
#include "rules/PowerTerm.h"
#include "rules/SkillData.h"

namespace {
BigInteger Big(const char* digits) { return BigInteger(digits); }
}  // namespace

TEST(FormulaTest, HitPointsOfFloors) {
  const std::vector<std::pair<int, const char*>> cases = {
      {1, "30"},      {2, "40"},      {9, "113"},     {10, "1240"},   {11, "134"},          {50, "5530"},
      {99, "1132"},   {100, "57200"}, {101, "1157"},  {200, "152450"}, {1000, "398265151650"},
  };
  for (auto [floor, hp] : cases) EXPECT_EQ(EnemyManager::CalcHp(floor), Big(hp)) << "floor " << floor;
  // A great boss is fifty times, a boss ten times, an ordinary floor once the base.
  auto base = [](int f) -> BigInteger { return BigFromInt(f * 10) + BigFromDouble(std::pow(1.02, f) * 20.0); };
  EXPECT_EQ(EnemyManager::CalcHp(100), base(100) * 50);
  EXPECT_EQ(EnemyManager::CalcHp(110), base(110) * 10);
  EXPECT_EQ(EnemyManager::CalcHp(101), base(101));
}

TEST(FormulaTest, HitPointsKeepGrowingPastTheDoubleRange) {
  // 1.02^35691 × 20 still fits a double; 1.02^35692 × 20 does not.
  ASSERT_TRUE(std::isfinite(std::pow(1.02, 35691) * 20.0));
  ASSERT_FALSE(std::isfinite(std::pow(1.02, 35692) * 20.0));
  BigInteger last = EnemyManager::CalcHp(35691);
  EXPECT_EQ(last, BigFromInt(356910) + BigFromDouble(std::pow(1.02, 35691) * 20.0));
  BigInteger next = EnemyManager::CalcHp(35692);
  // One floor more is 2 % more, to many digits.
  mpf_class ratio(next, 256);
  ratio /= mpf_class(last, 256);
  EXPECT_NEAR(ratio.get_d(), 1.02, 1e-12);
  // Far beyond: the number of digits follows floor × log10(1.02).
  for (int floor : {50001, 123457}) {
    BigInteger hp = EnemyManager::CalcHp(floor);
    double digits = std::floor(floor * std::log10(1.02) + std::log10(20.0)) + 1;
    EXPECT_EQ(static_cast<double>(mpz_sizeinbase(hp.get_mpz_t(), 10)), digits) << floor;
  }
}

TEST(FormulaTest, WidePowerAgreesWithDoublesInsideTheirRange) {
  // Where both exist they agree to the precision of a double.
  for (int k : {3000, 5000, 35000}) {
    double d = std::pow(1.02, k) * 20.0;
    BigInteger wide = PowerTerm::TruncatedWide(1.02, k, 20.0);
    EXPECT_NEAR(BigToDouble(wide) / d, 1.0, 1e-13) << k;
  }
  EXPECT_EQ(PowerTerm::TruncatedWide(2.0, 1100, 1.0), BigInteger(1) << 1100);
}

TEST(FormulaTest, LevelCosts) {
  const std::vector<std::pair<int, const char*>> cases = {
      {1, "10"}, {2, "17"}, {3, "24"}, {10, "74"}, {50, "371"}, {100, "851"}, {500, "985808244"},
  };
  LevelCostTable table;
  table.Build();
  for (auto [k, cost] : cases) {
    EXPECT_EQ(LevelCostTable::Cost(k), Big(cost)) << k;
    EXPECT_EQ(table.Get(k), Big(cost)) << k;
  }
  ASSERT_EQ(table.costs().size(), 9999u);
  for (int k = 1; k <= 9999; ++k) ASSERT_EQ(table.Get(k), LevelCostTable::Cost(k)) << k;
  EXPECT_EQ(table.Sum(1, 10), 418);
  EXPECT_EQ(table.Sum(1, 100), 39156);
  EXPECT_EQ(table.Sum(5, 0), 0);
  // cost(9999) is about 6.2 × 10^170.
  EXPECT_EQ(mpz_sizeinbase(table.Get(9999).get_mpz_t(), 10), 171u);
  // Sums that leave the table use the same formula level by level.
  BigInteger across = 0;
  for (int k = 9990; k < 10020; ++k) across += LevelCostTable::Cost(k);
  EXPECT_EQ(table.Sum(9990, 30), across);
  // Far past the double range of 1.04^k the cost still grows.
  EXPECT_GT(LevelCostTable::Cost(20001), LevelCostTable::Cost(20000));
}

TEST(FormulaTest, SkillStrengths) {
  struct Case {
    int skill, level, tensei;
    const char* atk;
  };
  const std::vector<Case> cases = {
      {0, 1, 0, "1"},       {0, 10, 0, "10"},    {0, 100, 0, "118"},   {0, 100, 5, "123"},
      {1, 1, 0, "10100"},   {1, 0, 0, "0"},      {2, 1, 0, "505"},     {3, 1, 0, "5030"},
      {4, 1, 0, "505"},     {5, 1, 0, "503"},    {6, 1, 0, "5030"},    {7, 1, 0, "10100"},
      {7, 0, 3, "0"},       {3, 2, 9, "5060"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SkillData::CalcAtk(c.skill, c.level, c.tensei), Big(c.atk))
        << "skill " << c.skill << " level " << c.level << " tensei " << c.tensei;
}

TEST(FormulaTest, SkillCosts) {
  EXPECT_EQ(SkillData::GetLevelUpGold(0, 1, 1), 17);
  EXPECT_EQ(SkillData::GetLevelUpGold(1, 1, 1), 92);
  EXPECT_EQ(SkillData::GetLevelUpGold(7, 10, 10), 71335);
  // Buying a skill is the step from level 0.
  EXPECT_EQ(SkillData::GetLevelUpGold(1, 0, 1), 40);
  EXPECT_EQ(SkillData::GetLevelUpGold(7, 0, 1), 184);
  EXPECT_EQ(SkillData::GetLevelUpGold(3, 5, 0), 0);
  // The highest level of the top skill: the product term stays in 32 bits.
  BigInteger top = SkillData::LevelStep(7, 9999);
  BigInteger product = BigFromInt(9999LL * (350 + 9999LL * 8));
  EXPECT_EQ(top - product, BigFromInt(23) * BigFromDouble(8.0 * std::pow(1.039, 9999)));
}

TEST(FormulaTest, AbilityValues) {
  const int table[8][4] = {{10, 20, 1, 3},    {20, 40, 2, 6},    {30, 60, 3, 9},    {40, 80, 4, 12},
                           {50, 100, 5, 15},  {100, 200, 10, 30}, {110, 220, 11, 33}, {120, 240, 12, 36}};
  for (int r = 1; r <= 8; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(AbilityManager::TemplateValue(r, k), table[r - 1][k]) << r << "/" << k;
  // The over-limit values equal the table at 7 and 8 and go on from there.
  const int over[4][4] = {{110, 220, 11, 33}, {120, 240, 12, 36}, {130, 260, 13, 39}, {140, 280, 14, 42}};
  for (int r = 7; r <= 10; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(AbilityManager::OverValue(r, k), over[r - 7][k]) << r << "/" << k;
}
