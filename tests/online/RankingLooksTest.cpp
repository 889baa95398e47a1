// Render check of the ranking dialog: drawn headless with a full list, a tie and the player's own row.
// The heading, the rows and the own row must show text; HK_KEEP_FRAMES=1 keeps the picture for a look.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "../save/SaveFixture.h"
#include "DrawnDetail.h"
#include "app/GameComponents.h"
#include "app/GameServices.h"
#include "engine/core/Routine.h"
#include "engine/render/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/EngineComponents.h"
#include "engine/ui/LayoutSystem.h"
#include "online/RankingManager.h"
#include "online/ScriptRanking.h"

namespace {
class RankingLooksTest : public SaveFixture {
 protected:
  void SetUp() override {
    pictures_ = Application::contentPath();  // the generated content, before the save's own folder
    SaveFixture::SetUp();
    RegisterEngineComponents();
    RegisterGameComponents();
    InstallGameServices();
    ASSERT_TRUE(Renderer::Init(true));
    Renderer::clearColor = {0.12f, 0.14f, 0.2f, 1};
  }
  void TearDown() override {
    Fresh();
    RoutineRunner::Clear();
    DOTween::Clear();
    Renderer::Shutdown();
    SaveFixture::TearDown();
  }
  std::string pictures_;
};
}  // namespace

TEST_F(RankingLooksTest, DialogShowsHeadingRowsAndTheOwnRow) {
  StartDb();
  DataManager* dm = StartData();
  Application::SetContentPath(pictures_);  // the save is copied; pictures come from the game's content
  dm->name = "はこにわ";
  dm->master_id = "me";
  dm->best_floor = 900;
  RankingManager* rm = GameObject::Create("ranking")->AddComponent<RankingManager>();
  auto& list = rm->rankingDataList[RankingManager::TYPE_FLOOR];
  const char* names[] = {"ゆうしゃ", "まほうつかい", "はこにわ", "せんし", "", "とうぞく", "そうりょ"};
  const int scores[] = {1200, 900, 900, 480, 300, 120, 100};
  for (int i = 0; i < 7; ++i)
    list.emplace_back(i == 2 ? 2 : i + 1, names[i], scores[i], i == 2 ? "me" : "p" + std::to_string(i));
  rm->current_rank[RankingManager::TYPE_FLOOR] = 2;

  GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
  canvas->AddComponent<Canvas>();
  ScriptRanking* dialog = ScriptRanking::Open();
  ASSERT_NE(dialog, nullptr);
  dialog->transform()->SetParent(canvas->transform(), false);
  rm->IsRankingDataValid[RankingManager::TYPE_FLOOR] = true;  // held list: shown without traffic
  dialog->UpdateData();
  for (int i = 0; i < 30; ++i) {
    Time::Advance(1.0f / 60);
    World::RunUpdate();
    DOTween::Update(Time::deltaTime, Time::unscaledDeltaTime);
    World::RunLateUpdate();
    World::EndOfFrame();
    LayoutSystem::Run();
  }
  Renderer::RenderFrame();
  EXPECT_GT(DrawnDetail(380, 320, 700, 390), 200) << "the heading";
  EXPECT_GT(DrawnDetail(150, 540, 930, 640), 500) << "the first row";
  EXPECT_GT(DrawnDetail(150, 1475, 930, 1565), 500) << "the own row";
  if (HasFailure() || std::getenv("HK_KEEP_FRAMES")) {
    const std::string png = (std::filesystem::temp_directory_path() / "hk_ranking_dialog.png").string();
    Renderer::SaveScreenshot(png);
    std::cout << "picture kept for a look: " << png << "\n";
  }
}
