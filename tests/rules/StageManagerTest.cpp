// StageManager's backgrounds per floor and the title's pick, and CommonManager's picture look-up, on a
// content folder of tiny pictures made in a temporary directory.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/core/CoreFixture.h"
#include "engine/core/Application.h"
#include "engine/render/Resources.h"

namespace {

namespace fs = std::filesystem;

// Builds real PNG files in a temporary content folder and identifies each sprite the managers
// return by its place in STAGE_PATHS. The folder name carries the process id and the test name, so
// parallel runs do not share one. Resources are cleared on both sides of a test because pictures
// cached from another folder would answer in place of these. Tests that need backgrounds write
// them before creating the manager, and floors come from a player state set by hand.
class StageManagerTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    Resources::Clear();
    content_ = fs::temp_directory_path() / ("hk_core_stage_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(content_ / "Image/Stage");
    saved_content_ = Application::contentPath();
    Application::SetContentPath(content_.string());
  }
  void TearDown() override {
    CoreFixture::TearDown();
    Resources::Clear();
    Application::SetContentPath(saved_content_);
    // With an error code, remove_all reports a failed clean-up there and does not throw out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(content_, ec);
  }

  void MakePicture(const std::string& rel, int w = 4, int h = 4) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 90, 160, 255));
    const fs::path path = content_ / (rel + ".png");
    // rel may name folders that do not exist yet, and IMG_SavePNG does not create them.
    fs::create_directories(path.parent_path());
    IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
  }
  void MakeAllStages() {
    for (const char* path : StageManager::STAGE_PATHS) MakePicture(path);
  }
  // The player state the stage manager reads; it has no save database here and says so in the log.
  DataManager* MakePlayer(int floor, int best_floor) {
    auto* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
    dm->floor = floor;
    dm->best_floor = best_floor;
    return dm;
  }
  static StageManager* MakeStages(const std::string& name = "StageManager") {
    return GameObject::Create(name)->AddComponent<StageManager>();
  }
  // Which of the 25 pictures a sprite is (-1 for none).
  static int IndexOf(const SpritePtr& sp) {
    // A sprite's name lacks the folder, which is put back for the comparison. A sprite with an
    // unknown name gives -1 too.
    if (!sp) return -1;
    for (int i = 0; i < StageManager::STAGE_COUNT; ++i)
      if ("Image/Stage/" + sp->name == StageManager::STAGE_PATHS[i]) return i;
    return -1;
  }

  fs::path content_;
  std::string saved_content_;
};

TEST_F(StageManagerTest, EveryHundredFloorsBringTheNextBackgroundAndTheListRepeats) {
  MakeAllStages();
  StageManager* sm = MakeStages();
  MakePlayer(250, 250);
  const struct {
    int floor, index;
  } cases[] = {{1, 0}, {100, 0}, {101, 1}, {200, 1}, {2400, 23}, {2401, 24}, {2500, 24}, {2501, 0}, {5001, 0},
               {0, 2} /* the player's floor, 250 */, {-5, 0}};
  // The index is (floor - 1) / 100, modulo 25: floor 2401 gives 24, and 2501 gives 25, which wraps
  // to 0. Floor 0 stands for the player's own floor, so 250 gives 2, and a negative floor gets the
  // first background.
  for (const auto& c : cases) {
    SCOPED_TRACE("floor " + std::to_string(c.floor));
    EXPECT_EQ(IndexOf(sm->GetSprite(c.floor)), c.index);
  }
}

TEST_F(StageManagerTest, TitleShowsOnlyBackgroundsAlreadyReachedEachAsOften) {
  SCOPED_TRACE("seed " + std::to_string(SEED));
  MakeAllStages();
  StageManager* sm = MakeStages();
  // The current floor is 1 but the best is 150, so drawing both 0 and 1 shows that the title goes
  // by the best floor.
  DataManager* dm = MakePlayer(1, 150);
  constexpr int N = 2000;
  int first = 0, second = 0;
  for (int i = 0; i < N; ++i) {
    const int idx = IndexOf(sm->GetTitleSprite());
    ASSERT_TRUE(idx == 0 || idx == 1) << idx;
    (idx == 0 ? first : second)++;
  }
  // The deviation is √(2000 × 0.25), about 22.4, and four of them make 90.
  EXPECT_NEAR(first, N / 2, 90);  // four standard deviations
  EXPECT_EQ(first + second, N);

  dm->best_floor = 1;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(IndexOf(sm->GetTitleSprite()), 0);

  dm->best_floor = 1000000;  // far past the last background: all 25, never beyond
  std::set<int> seen;
  // The chance that 2000 even draws miss a given picture is 0.96^2000, far below one in a billion,
  // so all 25 must turn up.
  for (int i = 0; i < 2000; ++i) seen.insert(IndexOf(sm->GetTitleSprite()));
  EXPECT_EQ(seen.size(), 25u);
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 24);
}

TEST_F(StageManagerTest, MissingPicturesGiveNothingRatherThanACrash) {
  StageManager* sm = MakeStages();
  MakePlayer(1, 1);
  EXPECT_EQ(sm->GetSprite(1), nullptr);
  EXPECT_EQ(sm->GetTitleSprite(), nullptr);
}

TEST_F(StageManagerTest, ADuplicateLoadsThenRemovesItself) {
  MakeAllStages();
  StageManager* first = MakeStages("First");
  // The game object is kept, not the component: only the component goes away, and its pointer
  // could not be used after the frame.
  GameObject* second = MakeStages("Second")->gameObject();
  Frame(0.1f);
  EXPECT_EQ(StageManager::Instance(), first);
  EXPECT_EQ(second->GetComponent<StageManager>(), nullptr);
  EXPECT_TRUE(first->gameObject()->dontDestroyOnLoad());
  // The remaining manager must still hold every picture after the duplicate has gone.
  for (int i = 0; i < StageManager::STAGE_COUNT; ++i) EXPECT_NE(first->Stage(i), nullptr);
}

TEST_F(StageManagerTest, CommonPictureLookUpBySheetAndName) {
  MakePicture("Image/icon_Coin");
  MakePicture("Image/kirisd_16", 8, 4);
  std::ofstream(content_ / "Image/kirisd_16.json")
      << R"({"sprites":[{"name":"kirisd_16_0","x":0,"y":0,"w":4,"h":4},{"name":"kirisd_16_1","x":4,"y":0,"w":4,"h":4}]})";
  // The JSON beside the picture cuts it into named parts; this one is the right half, hence x 4.
  // An unknown part name gives null, not the whole sheet.
  const SpritePtr one = CommonManager::GetSprite("Image/kirisd_16", "kirisd_16_1");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->name, "kirisd_16_1");
  EXPECT_EQ(one->x, 4);
  EXPECT_EQ(CommonManager::GetSprite("Image/kirisd_16", "kirisd_16_9"), nullptr);
  ASSERT_NE(CommonManager::GetSprite("Image/icon_Coin"), nullptr);
  EXPECT_EQ(CommonManager::GetSprite("Image/nothing_here"), nullptr);
}

}  // namespace
