// Abilities: the rarity rates of the ordinary roll, the re-roll rules (never a lower rarity, always
// another kind), the over-limit roll, the names, and the per-character totals stored through the save.
#include <gtest/gtest.h>

#include <map>

#include "tests/rules/RulesFixture.h"

namespace {
class AbilityTest : public RulesFixture {
 protected:
  AbilityManager* StartAbilities() {
    auto* am = Start<AbilityManager>("AbilityManager");
    am->Init();
    return am;
  }
};

// Pearson's chi-squared statistic of observed counts against expected shares.
double ChiSquared(const std::map<int, int>& seen, const std::map<int, double>& share, int n) {
  double chi = 0;
  for (auto [key, p] : share) {
    double expect = p * n;
    double got = seen.count(key) ? seen.at(key) : 0;
    chi += (got - expect) * (got - expect) / expect;
  }
  return chi;
}
}  // namespace

TEST_F(AbilityTest, OrdinaryRollRates) {
  AbilityManager* am = StartAbilities();
  for (unsigned seed : TEST_SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RuleRandom::Seed(seed);
    const int n = 40000;
    std::map<int, int> rares, kinds;
    for (int i = 0; i < n; ++i) {
      AbilityData a = am->GetData(1, nullptr);
      ++rares[a.GetRare()];
      ++kinds[a.GetKind()];
      ASSERT_EQ(a.GetValue(), AbilityManager::TemplateValue(a.GetRare(), a.GetKind()));
      ASSERT_EQ(a.GetNo(), 0);
      ASSERT_EQ(a.GetLock(), 0);
    }
    // 6 degrees of freedom: 22.46 is the 0.1 % point; 3 degrees: 16.27.
    EXPECT_LT(ChiSquared(rares, {{1, .25}, {2, .22}, {3, .20}, {4, .15}, {5, .10}, {6, .05}, {7, .03}}, n), 22.46);
    EXPECT_LT(ChiSquared(kinds, {{0, .25}, {1, .25}, {2, .25}, {3, .25}}, n), 16.27);
  }
}

TEST_F(AbilityTest, ReRollNeverLowersTheRarityAndChangesTheKind) {
  AbilityManager* am = StartAbilities();
  // A rarity-5 slot: 5 for draws 1..92, 6 for 93..97, 7 for 98..100.
  AbilityData five(2, 5, AbilityManager::ABILITY_SPEED, 100);
  for (unsigned seed : TEST_SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RuleRandom::Seed(seed);
    const int n = 20000;
    std::map<int, int> rares, kinds;
    for (int i = 0; i < n; ++i) {
      AbilityData a = am->GetData(2, &five);
      ASSERT_NE(a.GetKind(), AbilityManager::ABILITY_SPEED);
      ++rares[a.GetRare()];
      ++kinds[a.GetKind()];
    }
    EXPECT_LT(ChiSquared(rares, {{5, .92}, {6, .05}, {7, .03}}, n), 13.82);  // 2 degrees, 0.1 %
    EXPECT_LT(ChiSquared(kinds, {{0, 1 / 3.0}, {2, 1 / 3.0}, {3, 1 / 3.0}}, n), 13.82);
  }
  // Rarity 8 and above come back as 7 through the ordinary roll; 7 stays 7.
  for (int r : {7, 8, 9, 10}) {
    AbilityData slot(1, r, AbilityManager::ABILITY_ATK, 0);
    for (int i = 0; i < 200; ++i) {
      AbilityData a = am->GetData(1, &slot);
      ASSERT_EQ(a.GetRare(), 7) << r;
      ASSERT_NE(a.GetKind(), AbilityManager::ABILITY_ATK);
    }
  }
}

TEST_F(AbilityTest, OverLimitRoll) {
  AbilityManager* am = StartAbilities();
  // Keeping the rarity: same rarity, another kind, the over-limit value.
  AbilityData nine(1, 9, AbilityManager::ABILITY_CRI_SCALE, 13);
  for (int i = 0; i < 200; ++i) {
    AbilityData a = am->GetRareOver(1, &nine, false);
    ASSERT_EQ(a.GetRare(), 9);
    ASSERT_NE(a.GetKind(), AbilityManager::ABILITY_CRI_SCALE);
    ASSERT_EQ(a.GetValue(), (std::array<int, 4>{130, 260, 13, 39})[a.GetKind()]);
  }
  // At rarity 10 the attempt always fails back to rarity 1 of another kind.
  AbilityData ten(1, 10, AbilityManager::ABILITY_ATK, 140);
  for (int i = 0; i < 300; ++i) {
    AbilityData a = am->GetRareOver(1, &ten, true);
    ASSERT_EQ(a.GetRare(), 1);
    ASSERT_NE(a.GetKind(), AbilityManager::ABILITY_ATK);
    ASSERT_EQ(a.GetValue(), AbilityManager::TemplateValue(1, a.GetKind()));
  }
  // Below 10 it succeeds one time in five, with any kind.
  AbilityData eight(1, 8, AbilityManager::ABILITY_SPEED, 240);
  for (unsigned seed : TEST_SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RuleRandom::Seed(seed);
    const int n = 10000;
    std::map<int, int> outcome;
    std::map<int, int> up_kinds;
    for (int i = 0; i < n; ++i) {
      AbilityData a = am->GetRareOver(1, &eight, true);
      ASSERT_TRUE(a.GetRare() == 9 || a.GetRare() == 1);
      if (a.GetRare() == 1) {
        ASSERT_NE(a.GetKind(), AbilityManager::ABILITY_SPEED);
      } else {
        ++up_kinds[a.GetKind()];
      }
      ++outcome[a.GetRare()];
    }
    EXPECT_LT(ChiSquared(outcome, {{9, .2}, {1, .8}}, n), 10.83);  // 1 degree, 0.1 %
    EXPECT_EQ(up_kinds.size(), 4u);
  }
  // Rarity 9 of kind SPEED is worth 260.
  EXPECT_EQ(am->GetRareOverAbilityData(9, AbilityManager::ABILITY_SPEED).GetValue(), 260);
  EXPECT_EQ(am->GetRareOverAbilityData(9, AbilityManager::ABILITY_SPEED).GetLock(), 0);
}

TEST_F(AbilityTest, Names) {
  StartAbilities();
  auto* cm = Start<CharactorManager>("CharactorManager");
  ASSERT_EQ(cm->GetName(3), "るるか");
  EXPECT_EQ(AbilityData(1, 8, AbilityManager::ABILITY_CRI_SCALE, 12).GetName(3), "るるかの斧");
  EXPECT_EQ(AbilityData(1, 10, AbilityManager::ABILITY_ATK, 140).GetName(1), "ぽぷらの剣");
  EXPECT_EQ(AbilityData(1, 9, AbilityManager::ABILITY_SPEED, 1).GetName(2), "ミントの靴");
  EXPECT_EQ(AbilityData(1, 8, AbilityManager::ABILITY_CRI_PERCENT, 1).GetName(2), "ミントの宝玉");
  EXPECT_EQ(AbilityData(1, 1, AbilityManager::ABILITY_ATK, 10).GetName(3), "グレートソード");
  EXPECT_EQ(AbilityData(1, 3, AbilityManager::ABILITY_CRI_SCALE, 3).GetName(3), "巨人の斧");
  EXPECT_EQ(AbilityData(1, 7, AbilityManager::ABILITY_CRI_PERCENT, 33).GetName(3), "五彩宝珠");
  EXPECT_EQ(AbilityData(1, 6, AbilityManager::ABILITY_SPEED, 200).GetName(3), "スレイプニル");
  EXPECT_EQ(AbilityData(1, 3, AbilityManager::ABILITY_DIA, 1).GetName(3), "");
  EXPECT_EQ(AbilityData(1, 0, AbilityManager::ABILITY_ATK, 1).GetName(3), "");
}

TEST_F(AbilityTest, TotalsAndStoringRolls) {
  AbilityTotalData total;
  total.AddData(4, 1, AbilityManager::ABILITY_ATK, 5, 50, 0);
  total.AddData(4, 2, AbilityManager::ABILITY_ATK, 1, 10, 0);
  total.AddData(4, 3, AbilityManager::ABILITY_SPEED, 6, 200, 0);
  EXPECT_EQ(total.GetAtk(), 60);
  EXPECT_EQ(total.GetSpeed(), 200);
  EXPECT_EQ(total.GetCriScale(), 0);
  EXPECT_EQ(total.GetCriPercent(), 0);
  EXPECT_EQ(total.GetRare(), 12);
  // Overwriting slot 2 keeps its lock in memory and stores the given one.
  total.GetAbilityData(2)->SetLock(1);
  total.AddData(4, 2, AbilityManager::ABILITY_CRI_PERCENT, 7, 33, 0);
  EXPECT_EQ(total.GetAbilityData(2)->GetLock(), 1);
  EXPECT_EQ(total.GetAbilityData(2)->GetKind(), AbilityManager::ABILITY_CRI_PERCENT);
  EXPECT_EQ(total.GetAtk(), 50);
  EXPECT_EQ(total.GetCriPercent(), 33);
  EXPECT_EQ(total.GetRare(), 18);
  EXPECT_EQ(total.GetAbilityData(4), nullptr);
  EXPECT_EQ(total.GetAbilityData(0), nullptr);
  EXPECT_EQ(Raw("select NO, KIND, RARE, VALUE, SUB1 from Ability where CHARANO = 4 order by NO"),
            (std::vector<std::string>{"int:1|int:0|int:5|int:50|int:0", "int:2|int:3|int:7|int:33|int:0",
                                      "int:3|int:1|int:6|int:200|int:0"}));
  // Loaded back from the save, the totals come out the same.
  AbilityTotalData again;
  again.SetList(db_->GetAbilityList(4));
  EXPECT_EQ(again.GetAtk(), 50);
  EXPECT_EQ(again.GetSpeed(), 200);
  EXPECT_EQ(again.GetCriPercent(), 33);
  EXPECT_EQ(again.GetRare(), 18);
  EXPECT_EQ(again.GetList().size(), 3u);
  // Kinds outside the four add to the rarity only.
  again.SetList(std::vector<AbilityData>{AbilityData(1, 2, AbilityManager::ABILITY_DIA, 99)});
  EXPECT_EQ(again.GetAtk() + again.GetSpeed() + again.GetCriScale() + again.GetCriPercent(), 0);
  EXPECT_EQ(again.GetRare(), 2);
  // A slot number below 1 is refused.
  again.AddData(4, 0, 0, 1, 10, 0);
  EXPECT_EQ(again.GetList().size(), 1u);
}
