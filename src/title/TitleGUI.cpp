#include "title/TitleGUI.h"

#include <cmath>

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

void TitleGUI::Bind(const nlohmann::json& p) {
  GameObject* me = gameObject();
  Templates::Link(me, p, "text_loading", [this](GameObject* g) { text_loading = g->GetComponent<Text>(); });
  Templates::Link(me, p, "text_loading2", [this](GameObject* g) { text_loading2 = g->GetComponent<Text>(); });
  Templates::Link(me, p, "image_boss", [this](GameObject* g) { image_boss = g->GetComponent<Image>(); });
  Templates::Link(me, p, "image_stage", [this](GameObject* g) { image_stage = g->GetComponent<Image>(); });
  Templates::Link(me, p, "slider_loading", [this](GameObject* g) { slider_loading = g->GetComponent<Slider>(); });
}

void TitleGUI::Start() {
  // Without a save database there is nothing to play on: say so instead of starting.
  DataBaseManager* db = DataBaseManager::HasInstance() ? DataBaseManager::Instance() : nullptr;
  DataManager* dm = DataManager::HasInstance() ? DataManager::Instance() : nullptr;
  if (!db || !db->IsReady() || !dm || !dm->IsLoaded()) {
    const std::string why = !db ? std::string("no save manager") : !db->IsReady() ? db->GetErrorText() : dm ? dm->GetLoadError() : "";
    Log::Error("the game cannot start: " + why);
    if (text_loading) {
      text_loading->SetText("セーブデータを開けませんでした\n<size=28>" + why + "</size>");
      text_loading->horizontalOverflow = HorizontalWrapMode::Wrap;
      text_loading->verticalOverflow = VerticalWrapMode::Overflow;
      text_loading->rectTransform()->SetSizeDelta({960, 400});
    }
    if (text_loading2) text_loading2->gameObject()->SetActive(false);
    if (slider_loading) slider_loading->gameObject()->SetActive(false);
    return;
  }
  if (image_boss && EnemyManager::HasInstance()) image_boss->SetSprite(EnemyManager::Instance()->GetBossRandomSprite());
  StartCoroutine(LoadScene());
  StartCoroutine(LoadingLabel());
  if (AudioManager::HasInstance()) AudioManager::Instance()->PlayVOICE("voice_title");
  if (image_stage && StageManager::HasInstance()) image_stage->SetSprite(StageManager::Instance()->GetTitleSprite());
}

Routine TitleGUI::LoadScene() {
  auto op = SceneManager::LoadSceneAsync("play");
  op->allowSceneActivation = false;
  if (slider_loading) slider_loading->SetValue(0);
  if (text_loading2) text_loading2->SetText("0%");
  co_await Wait(0.5f);
  while (op->progress() < 0.9f && !op->isDone()) {
    const float p = op->progress() / 0.9f;
    if (slider_loading) slider_loading->SetValue(p);
    if (text_loading2) text_loading2->SetText(std::to_string(static_cast<int>(std::lround(p * 100))) + "%");
    co_await NextFrame();
  }
  if (slider_loading) slider_loading->SetValue(1);
  if (text_loading2) text_loading2->SetText("100%");
  op->allowSceneActivation = true;
}

Routine TitleGUI::LoadingLabel() {
  while (true) {
    co_await Wait(0.5f);
    if (!text_loading) continue;
    if (count == 3) {
      text_loading->SetText("Now Loading.");
      count = 1;
    } else {
      text_loading->SetText(text_loading->GetText() + ".");
      ++count;
    }
  }
}
