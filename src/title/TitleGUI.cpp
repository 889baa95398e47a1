#include "title/TitleGUI.h"

#include <cmath>
#include <filesystem>

#include "core/AudioManager.h"
#include "rules/StageManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Templates.h"
#include "rules/EnemyManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

std::string TitleGUI::PlayerReason(const std::string& why) {
  auto has = [&](const char* part) { return why.find(part) != std::string::npos; };
  if (has("locked") || has("busy")) return "ほかのアプリがセーブデータを使っています。\nゲームを一度終了して、もう一度起動してください。";
  if (has("not a database") || has("malformed") || has("corrupt") || has("checked") || has("invalid"))
    return "セーブデータが壊れています。\nデータはそのまま残してあります。";
  if (has("readonly") || has("read-only") || has("permission") || has("denied") || has("access"))
    return "セーブデータの場所に書き込めません。\n保存先の権限を確かめてください。";
  if (has("disk") || has("full") || has("space")) return "端末の空き容量が足りません。\n空きを作ってから起動してください。";
  return "ゲームのデータを読み込めませんでした。\nゲームを再インストールするか、お問い合わせください。";
}

void TitleGUI::Bind(const nlohmann::json& p) {
  static const LinkTable<TitleGUI> links("TitleGUI", {
      {"text_loading", &TitleGUI::text_loading},
      {"text_loading2", &TitleGUI::text_loading2},
      {"image_boss", &TitleGUI::image_boss},
      {"image_stage", &TitleGUI::image_stage},
      {"slider_loading", &TitleGUI::slider_loading}
  });
  links.Bind(*this, p);
}

void TitleGUI::Start() {
  // Without a save database there is nothing to play on: say so instead of starting.
  DataBaseManager* db = DataBaseManager::Current();
  DataManager* dm = DataManager::Current();
  if (!db || !db->IsReady() || !dm || !dm->IsLoaded()) {
    const std::string why = !db ? std::string("no save manager") : !db->IsReady() ? db->GetErrorText() : dm ? dm->GetLoadError() : "";
    Log::Error("the game cannot start: " + why);
    // The player reads a short reason in their language; the detail above is for the log. A save that
    // opened but holds values the game cannot have is refused as it stands, and the player is told so.
    const bool refused = db && db->IsReady() && dm && !dm->IsLoaded();
    const std::string reason = refused ? "セーブデータに、このゲームでは読み込めない値があります。\nファイルはそのまま残してあります。"
                                       : PlayerReason(why);
    text_loading->SetText("セーブデータを開けませんでした\n<size=32>" + reason + "</size>");
    text_loading->horizontalOverflow = HorizontalWrapMode::Wrap;
    text_loading->verticalOverflow = VerticalWrapMode::Overflow;
    text_loading->rectTransform()->SetSizeDelta({960, 400});
    text_loading->rectTransform()->SetAnchoredPosition({0, 0});  // in the middle, where the logo stood
    // No boss stands on this screen, and the stage behind is a calm dark blue rather than an empty box;
    // a picture that could not be loaded (the packaged content may be what is missing) is not shown.
    image_boss->gameObject()->SetActive(false);
    if (!image_stage->GetSprite()) image_stage->color = Color{0.12f, 0.14f, 0.25f, 1};
    for (Transform* child : transform()->children())
      if (Image* picture = child->gameObject()->GetComponent<Image>(); picture && picture != image_stage.get() &&
                                                                       !picture->GetSprite() && picture->color.a > 0.5f)
        child->gameObject()->SetActive(false);
    text_loading2->gameObject()->SetActive(false);
    slider_loading->gameObject()->SetActive(false);
    return;
  }
  if (EnemyManager::HasInstance()) image_boss->SetSprite(EnemyManager::Instance()->GetBossRandomSprite());
  // A damaged save set aside at this start is told before the new game begins, never silently.
  const std::string aside = db->GetKeptAside();
  if (!aside.empty()) {
    const std::string name = std::filesystem::path(aside).filename().string();
    Log::Warning("the title tells the player that the damaged save was kept as " + name);
    hold_seconds = KEPT_ASIDE_SECONDS;
    text_loading->SetText("セーブデータが壊れていたため\n新しいゲームを始めます\n<size=28>元のファイルは「" + name +
                          "」として残してあります</size>");
    text_loading->horizontalOverflow = HorizontalWrapMode::Wrap;
    text_loading->verticalOverflow = VerticalWrapMode::Overflow;
    text_loading->rectTransform()->SetSizeDelta({960, 400});
  }
  StartCoroutine(LoadScene());
  if (aside.empty()) StartCoroutine(LoadingLabel());
  if (AudioManager::HasInstance()) AudioManager::Instance()->PlayVOICE("voice_title");
  if (StageManager::HasInstance()) image_stage->SetSprite(StageManager::Instance()->GetTitleSprite());
}

Routine TitleGUI::LoadScene() {
  auto op = SceneManager::LoadSceneAsync("play");
  op->allowSceneActivation = false;
  slider_loading->SetValue(0);
  text_loading2->SetText("0%");
  co_await Wait(0.5f + hold_seconds);
  while (op->progress() < 0.9f && !op->isDone()) {
    const float p = op->progress() / 0.9f;
    slider_loading->SetValue(p);
    text_loading2->SetText(std::to_string(static_cast<int>(std::lround(p * 100))) + "%");
    co_await NextFrame();
  }
  slider_loading->SetValue(1);
  text_loading2->SetText("100%");
  op->allowSceneActivation = true;
}

Routine TitleGUI::LoadingLabel() {
  while (true) {
    co_await Wait(0.5f);
    if (count == 3) {
      text_loading->SetText("Now Loading.");
      count = 1;
    } else {
      text_loading->SetText(text_loading->GetText() + ".");
      ++count;
    }
  }
}
