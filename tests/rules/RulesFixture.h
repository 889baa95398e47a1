// A fresh save (packaged copy built from the game's SQL) with the database and player-state managers up,
// a names file of our own, and every rules manager forgotten between tests.
#pragma once

#include <fstream>

#include "engine/render/Resources.h"
#include "rules/AbilityManager.h"
#include "rules/AbilityTotalData.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "rules/RuleRandom.h"
#include "rules/RunRules.h"
#include "rules/SkillManager.h"
#include "tests/Seeds.h"
#include "tests/save/SaveFixture.h"

class RulesFixture : public SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    ForgetRules();
    old_assets_ = Application::assetsPath();
    std::filesystem::create_directories(root_ + "/assets/names");
    Application::SetAssetsPath(root_ + "/assets");
    WriteNames({"ぽぷら", "ミント", "るるか"});
    seed_ = TEST_SEEDS[0];
    RuleRandom::Seed(seed_);
    Services::Get().rules = &run_rules_;  // the player state and the save reach the rules as in the game
    db_ = StartDb();
    dm_ = StartData();
  }
  void TearDown() override {
    ForgetRules();
    Application::SetAssetsPath(old_assets_);
    SaveFixture::TearDown();
  }
  static void ForgetRules() {
    World::Clear();
    Singletons::ForgetAll();
    Resources::Clear();  // folders looked up in this test's content must not stay cached
  }
  void WriteNames(const std::vector<std::string>& names) {
    std::ofstream out(root_ + "/assets/names/charactors.txt");
    for (const auto& n : names) out << n << "\n";
  }
  template <class T>
  static T* Start(const char* name) {
    return GameObject::Create(name)->AddComponent<T>();
  }

  DataBaseManager* db_ = nullptr;
  DataManager* dm_ = nullptr;
  unsigned seed_ = 0;
  RunRules run_rules_;

 private:
  std::string old_assets_;
};
