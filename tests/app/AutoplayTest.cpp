// The autoplay bot buys as a player does: through the level button of the tap skill's row, so the rules
// that hang on that press follow: the rows it uncovers, the row redrawn, the level saved, the combo attack.
#include "tests/play/PlayFixture.h"

#include <cstdio>
#include <memory>

#include "app/Autoplay.h"

namespace {
using AutoplayTest = PlayFixture;

const std::string ROWS = "PlayScreen/UICanvas/SkillPanel/View/Content/";

TEST_F(AutoplayTest, BuysTheTapSkillThroughItsRowAndTheRulesFollow) {
  ASSERT_TRUE(UntilPlay());
  CloseDialogs();
  DataManager* dm = DataManager::Instance();
  SkillManager* sm = SkillManager::Instance();
  dm->AddGold(BigInteger("1000000000"));
  auto bot = std::make_unique<Autoplay>(3);
  Engine::SetInputHook([&bot] { bot->Step(); });
  const int unlock = sm->GetUnlock(1);
  // A level every two seconds: past the level that uncovers the second skill.
  ASSERT_TRUE(FramesUntil([&] { return sm->GetLevel(SkillManager::SKILL_TAP) > unlock; }, 60 * 60));
  Frame();
  Engine::SetInputHook(nullptr);

  const int tap_level = sm->GetLevel(SkillManager::SKILL_TAP);
  EXPECT_EQ(TextAt(ROWS + "Skill0/Level"), std::to_string(tap_level));
  EXPECT_FALSE(UiDump::FindByPath(ROWS + "Skill1/Unlock")->activeSelf());
  DataBaseManager* db = DataBaseManager::Instance();
  EXPECT_EQ(db->GetSkill(SkillManager::SKILL_TAP), tap_level);
  // The combo attack: 1000 hundredths and one for every character and skill level in the save.
  int levels = 1000;
  for (int s = 0; s < SkillManager::SKILL_MAX; ++s) levels += db->GetSkill(s);
  for (const auto& row : db->GetCharaList()) levels += row.level;
  char want[64];
  std::snprintf(want, sizeof want, "コンボ攻撃：%d.%02d倍", levels / 100, levels % 100);
  EXPECT_EQ(TextAt("PlayScreen/UICanvas/Header/ComboAtk"), want);
}
}  // namespace
