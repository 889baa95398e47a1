// The play screen as the player meets it: started from the title scene on the simulated clock, then driven
// by taps. Widgets are read by name, as the player reads them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/GameComponents.h"
#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/GameRandom.h"
#include "core/StageManager.h"
#include "core/TextManager.h"
#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Text.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Templates.h"
#include "engine/ui/UiDump.h"
#include "play/PlayManager.h"
#include "rules/AbilityManager.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "rules/SkillManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

namespace {
class PlayScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "hk_play_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    Forget();
    Application::SetPersistentDataPath(dir_);
    GameRandom::Seed(12345);
    EngineConfig config;
    config.headless = true;
    ASSERT_TRUE(Engine::Init(config));
    RegisterGameComponents();
    for (const char* scene : {"title", "play"})
      SceneManager::RegisterScene(scene, [scene] { Templates::LoadScene(scene); });
    SceneManager::LoadScene("title");
  }
  void TearDown() override {
    Engine::Shutdown();
    Forget();
    std::filesystem::remove_all(dir_);
  }
  static void Forget() {
    World::Clear();
    SceneManager::Reset();
    DOTween::Clear();
    Time::Reset();
    DataBaseManager::ResetInstance();
    DataManager::ResetInstance();
    CommonManager::ResetInstance();
    EnemyManager::ResetInstance();
    StageManager::ResetInstance();
    AudioManager::ResetInstance();
    TextManager::ResetInstance();
    CharactorManager::ResetInstance();
    SkillManager::ResetInstance();
    PlayManager::ResetInstance();
  }
  static void Frame() { Engine::RunFrame(1.0f / 60); }
  // Steps frames until the condition holds; a hang becomes a clear failure.
  template <class F>
  static bool FramesUntil(F done, int cap = 900) {
    for (int i = 0; i < cap; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  static std::string TextAt(const std::string& path) {
    GameObject* g = UiDump::FindByPath(path);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->GetText() : "<no text at " + path + ">";
  }
  std::string dir_;
};
}  // namespace

TEST_F(PlayScreenTest, ComesUpFromTheTitleAndTakesOneTapAFrame) {
  ASSERT_TRUE(FramesUntil([] { return PlayManager::HasInstance() && PlayManager::Instance()->game_type == GAME_PLAY; }));
  PlayManager* pm = PlayManager::Instance();
  DataManager* dm = DataManager::Instance();
  EnemyManager* em = EnemyManager::Instance();
  EXPECT_EQ(TextAt("PlayScreen/UICanvas/Header/RealDps"), "実DPS：0");
  EXPECT_EQ(TextAt("PlayScreen/UICanvas/Header/Gold"), "0");
  EXPECT_EQ(TextAt("PlayScreen/UICanvas/Header/Floor/Text"), "1");
  EXPECT_EQ(pm->tab_type, PlayManager::TAB_NONE);

  // Two taps arrive in the same frame: only the first is taken.
  const BigInteger hp_before = em->GetHp();
  const int combo_before = dm->GetCombo();
  pm->OnTap();
  pm->OnTap();
  EXPECT_EQ(dm->GetCombo(), combo_before + 1);
  const BigInteger dealt = hp_before - em->GetHp();
  const BigInteger atk = SkillManager::Instance()->GetAtk(0);
  EXPECT_TRUE(dealt == atk || dealt == atk * 3) << dealt.get_str();
  EXPECT_EQ(pm->real_dps, dealt);
  // The next frame takes a tap again.
  Frame();
  pm->OnTap();
  EXPECT_EQ(dm->GetCombo(), combo_before + 2);

  // Within a second the sampler shows what was dealt, and keeps the full second for sharing.
  ASSERT_TRUE(FramesUntil([] { return TextAt("PlayScreen/UICanvas/Header/RealDps") != "実DPS：0"; }, 70));
  EXPECT_GT(pm->real_dps_twitter, 0);
  EXPECT_EQ(pm->real_dps, 0);

  // With no list panel open the refresh does nothing and waits three seconds again.
  ASSERT_TRUE(FramesUntil([pm] { return pm->update_rest < 1.0f / 60; }, 200));
  Frame();
  EXPECT_GT(pm->update_rest, 2.9f);
  EXPECT_LE(pm->update_rest, PlayManager::UPDATE_TIME);
}

TEST_F(PlayScreenTest, DefeatsClimbFloorsAndTheSaveFollows) {
  ASSERT_TRUE(FramesUntil([] { return PlayManager::HasInstance() && PlayManager::Instance()->game_type == GAME_PLAY; }));
  PlayManager* pm = PlayManager::Instance();
  DataManager* dm = DataManager::Instance();
  // A player taps once a frame until the ninth floor is cleared.
  ASSERT_TRUE(FramesUntil([&] {
    pm->OnTap();
    return dm->GetFloor() >= 10 && pm->game_type == GAME_PLAY;
  }, 20000));
  EXPECT_EQ(dm->GetBestFloor(), 10);
  EXPECT_EQ(TextAt("PlayScreen/UICanvas/Header/Floor/Text"), "10");
  // The tenth floor holds a boss: its name plate shows and the warning bands run.
  EXPECT_TRUE(UiDump::FindByPath("PlayScreen/Canvas/EnemyName")->activeSelf());
  EXPECT_FALSE(TextAt("PlayScreen/Canvas/EnemyName/Text").empty());
  EXPECT_EQ(DataBaseManager::Instance()->GetInt("FLOOR"), 10);
  EXPECT_GT(dm->GetGold(), 0);
}
