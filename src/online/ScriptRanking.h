// The ranking dialog: two tabs (best floor, tensei count), the top 100 as rows, the player's own row
// apart from the list, a loading indicator while the post and the fetch run, share and close. Each
// opening posts the player's score afresh before the list of a tab is first shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/WidgetRef.h"
#include "online/ScriptRankingDetail.h"

class Text;
class Image;
class Button;
class CanvasGroup;

class ScriptRanking : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "pool/Ranking";
  static constexpr int TYPE_TWITTER_RANKING_FLOOR = 5;
  static constexpr int TYPE_TWITTER_RANKING_TENSEI = 6;
  static constexpr float CLOSE_Y = 1920;
  static constexpr float SLIDE_TIME = 0.2f;
  static constexpr float LOADING_TURN = 1.2f;  // seconds per turn of the loading indicator

  WidgetRef<Image> image_loading;
  WidgetRef<Text> text_ranking_type;
  WidgetRef<Button> button_stage;
  WidgetRef<Button> button_tensei;
  WidgetRef<CanvasGroup> canvas_group_floor;
  WidgetRef<CanvasGroup> canvas_group_tensei;
  WidgetRef<Button> button_close;
  WidgetRef<Button> button_twitter;
  int view_count = 100;
  int ranking_type = 0;  // RankingManager::TYPE_FLOOR
  WidgetRef<ScriptRankingDetail> script_ranking_detail_self;
  WidgetRef<Transform> list_content;  // where the list rows are laid out
  std::vector<Ref<ScriptRankingDetail>> ranking_detail_list;

  // Opens the dialog on the play screen's dialog layer; while one is open, that one is returned.
  static ScriptRanking* Open();

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void OnDestroy() override;
  Component* CloneTo(GameObject* target) const override;

  void UpdateData();
  void UpdateButton();
  void OnChangeFloor();
  void OnChangeTensei();
  void UpdateCallBack();
  void OnRankingClose();
  void OnTwitter();

  // Escape or the back key: what the close button does.
  bool OnBackKey() override;

 private:
  void Show();
  void BuildRows();

  bool closing_ = false;
};
