// Render check of the take-over dialogs over the running play screen: the menu, the issue dialog with a
// code and a password, and the entry dialog with a typed code and a refusal. Each must show its heading,
// its fields and its buttons; the pictures are kept in the temporary folder for a look.
#include <filesystem>
#include <iostream>

#include "../play/PlayFixture.h"
#include "DrawnDetail.h"
#include "core/Services.h"
#include "engine/device/ScreenCapture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InputField.h"
#include "online/RankingManager.h"
#include "online/ScriptTakeOver.h"
#include "online/ScriptTakeOverA.h"
#include "online/ScriptTakeOverB.h"
#include "save/DataManager.h"

class TakeOverLooksTest : public PlayFixture {
 protected:
  void TearDown() override {
    RankingManager::ResetInstance();
    PlayFixture::TearDown();
  }
  // Lets the dialog pop in, then captures the screen the way a share does; the picture's path.
  static std::string Capture(const char* name) {
    Seconds(0.6f);
    const std::string png = (std::filesystem::temp_directory_path() / (std::string("hk_") + name + ".png")).string();
    std::filesystem::remove(png);
    ScreenCapture::CaptureScreenshot(png);
    Frame();
    EXPECT_TRUE(std::filesystem::exists(png)) << png;
    std::cout << "picture kept for a look: " << png << "\n";
    return png;
  }
};

TEST_F(TakeOverLooksTest, TheThreeDialogsAreDrawnWithTheirTexts) {
  ASSERT_TRUE(UntilPlay());
  CloseDialogs();
  DataManager::Instance()->ncmb_id = "AbCdEf2345678xyz";
  RankingManager::Instance()->take_over_psw = "Qw3rTy7u";
  const float s = Renderer::offscreenSurface() ? Renderer::offscreenSurface()->w / 1080.0f : 0.5f;
  auto box = [s](int x0, int y0, int x1, int y1) { return DrawnDetail(x0 * s, y0 * s, x1 * s, y1 * s); };

  // Opened the way the options dialog opens it: through the take-over service.
  Services::Get().take_over->Open();
  ScriptTakeOver* menu = nullptr;
  World::ForEachObject([&](GameObject* g) {
    if (auto* c = g->GetComponent<ScriptTakeOver>()) menu = c;
  });
  ASSERT_NE(menu, nullptr);
  Capture("takeover_menu");
  EXPECT_GT(box(200, 470, 880, 560), 300) << "the menu's heading";
  EXPECT_GT(box(220, 870, 860, 1010), 300) << "the issue button";
  EXPECT_GT(box(220, 1040, 860, 1180), 300) << "the entry button";

  menu->OnA();
  Seconds(0.3f);
  ASSERT_NE(World::Roots().size(), 0u);
  Capture("takeover_issue");
  EXPECT_GT(box(200, 350, 880, 440), 300) << "the issue dialog's heading";
  EXPECT_GT(box(150, 710, 700, 800), 300) << "the code";
  EXPECT_GT(box(150, 920, 700, 1010), 300) << "the password";
  CommonManager::DestroyChildObject(PlayManager::Instance()->GetFRCanvas());
  Frame();

  ScriptTakeOver::Open()->OnB();
  Seconds(0.3f);
  ScriptTakeOverB* b = nullptr;
  World::ForEachObject([&](GameObject* g) {
    if (auto* c = g->GetComponent<ScriptTakeOverB>()) b = c;
  });
  ASSERT_NE(b, nullptr);
  b->input_field_output_code->SetText("AbCdEf2345678xyz");
  b->Error();
  Capture("takeover_entry");
  EXPECT_GT(box(200, 350, 880, 440), 300) << "the entry dialog's heading";
  EXPECT_GT(box(150, 710, 700, 800), 300) << "the typed code";
  EXPECT_GT(box(150, 1050, 930, 1110), 300) << "the refusal";
}
