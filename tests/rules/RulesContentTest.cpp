// The game's own pictures and names, as built into the content folder: every picture the rules name is
// there and every boss has its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Resources.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "rules/SkillManager.h"
#include "save/DataManager.h"

namespace {
// Runs the managers on whatever content folder the application already points at, so SetUp skips
// the test when the first boss folder is missing. World, singletons and cached resources are
// emptied before and after, because a manager or picture kept from another test would hide what
// this folder holds. TearDown also runs after a skip and ends the quiet logging.
class RulesContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string content = Application::contentPath();
    if (!std::filesystem::is_directory(content + "/Image/Boss/1")) GTEST_SKIP() << "no built content in " << content;
    Forget();
    Log::SetQuiet(true);  // no save database here
  }
  void TearDown() override {
    Forget();
    Log::SetQuiet(false);
  }
  static void Forget() {
    World::Clear();
    Singletons::ForgetAll();
    Resources::Clear();  // other tests looked in folders of their own
  }
};
}  // namespace

TEST_F(RulesContentTest, EnemiesAndBosses) {
  auto* em = GameObject::Create("EnemyManager")->AddComponent<EnemyManager>();
  ASSERT_GE(em->GetEnemyList().size(), 2u);
  ASSERT_GE(em->GetRareList()[0], 1);  // at least two bosses of the first rarity
  std::set<std::string> names;
  int index = 0;
  for (int r = 1; r <= 6; ++r) {
    std::ifstream in(EnemyManager::NamesPath(r));
    // GetRareList()[r - 1] is the index of the last boss of rarity r, so index runs on from file
    // to file. With a first entry of 1, bosses 0 and 1 come from the first file and the second
    // file starts at boss 2. Spare lines at the end of a file go unnoticed.
    for (std::string line; index <= em->GetRareList()[r - 1]; ++index) {
      ASSERT_TRUE(std::getline(in, line)) << "bosses_" << r << ".txt is short";
      EXPECT_EQ(em->GetSpriteList()[index]->name, EnemyManager::NormalizeName(line));
      names.insert(em->GetSpriteList()[index]->name);
    }
  }
  EXPECT_EQ(names.size(), em->GetSpriteList().size()) << "every boss has a name of its own";
  for (const SpritePtr& s : em->GetEnemyList()) EXPECT_EQ(s->name.rfind("enemy_", 0), std::string::npos) << s->name;
}

TEST_F(RulesContentTest, CharacterPicturesAndSkillIcons) {
  auto* cm = GameObject::Create("CharactorManager")->AddComponent<CharactorManager>();
  for (int no = 1; no <= CharactorManager::MAX_CHARA; ++no) {
    EXPECT_NE(cm->GetSprite(no), nullptr) << "character " << no;
    EXPECT_FALSE(cm->GetName(no).empty()) << "character " << no;
  }
  auto* sm = GameObject::Create("SkillManager")->AddComponent<SkillManager>();
  for (int s = 0; s < SkillManager::SKILL_MAX; ++s) EXPECT_NE(sm->GetSprite(s), nullptr) << "skill " << s;
  for (int r = 1; r <= 6; ++r) {
    EXPECT_NE(CardData("x", nullptr, 1, r).GetBack(), nullptr) << r;
    EXPECT_NE(CardData("x", nullptr, 1, r).GetRareFrame(), nullptr) << r;
  }
}
