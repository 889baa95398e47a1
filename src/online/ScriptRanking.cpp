/*
 * Shows the ranking dialog and fills it from RankingManager's lists. Open makes the dialog from
 * its layout and Show slides it in, marks the manager's data stale and asks for the current tab.
 * UpdateData then either fills the rows at once from valid data or waits for SaveHighScore to call
 * back, and both ways end in UpdateCallBack. The tab handlers set ranking_type and repeat that
 * path. The member ranking_type decides the list, the heading, the own score and the share kind,
 * so it has to be set before any of them is refreshed.
 */
#include "online/ScriptRanking.h"

#include "core/AudioManager.h"
#include "core/PlayerSettings.h"
#include "core/Services.h"
#include "core/TransformExtension.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Templates.h"
#include "online/RankingManager.h"
#include "save/DataManager.h"

namespace {
// Set by Show and cleared by OnDestroy. It may still point at a dialog that is sliding out, so
// Open also looks at closing_.
Ref<ScriptRanking> g_open;  // the dialog on screen, if any


// The listener holds a Ref and tests it at each click, so a click that comes after the target is
// gone calls nothing. A button missing from the layout is skipped.
template <class T>
void Listen(Button* button, Ref<T> self, void (T::*handler)()) {
  if (!button) return;
  button->onClick.AddListener([self, handler] {
    if (self) (self.get()->*handler)();
  });
}
}  // namespace

ScriptRanking* ScriptRanking::Open() {
  // A dialog that is already closing is not handed out, since it is destroyed within SLIDE_TIME; a
  // new one is built beside it.
  if (ScriptRanking* open = g_open.get(); open && !open->closing_) return open;
  Transform* layer = Services::Get().layers->FrontLayer();
  GameObject* obj = Templates::Instantiate(TEMPLATE, layer);
  if (!obj) return nullptr;
  ScriptRanking* dialog = obj->GetComponent<ScriptRanking>();
  // An object without the component could never be shown or closed through this class, so it is
  // destroyed here instead of staying on the layer.
  if (!dialog) {
    Log::Error(std::string("the layout ") + TEMPLATE + " carries no ScriptRanking; no ranking dialog");
    Destroy(obj);
    return nullptr;
  }
  dialog->Show();
  return dialog;
}

void ScriptRanking::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptRanking> links("ScriptRanking", {
      {"image_loading", &ScriptRanking::image_loading},
      {"text_ranking_type", &ScriptRanking::text_ranking_type},
      {"button_stage", &ScriptRanking::button_stage},
      {"button_tensei", &ScriptRanking::button_tensei},
      {"canvas_group_floor", &ScriptRanking::canvas_group_floor},
      {"canvas_group_tensei", &ScriptRanking::canvas_group_tensei},
      {"button_close", &ScriptRanking::button_close},
      {"button_twitter", &ScriptRanking::button_twitter},
      {"script_ranking_detail_self", &ScriptRanking::script_ranking_detail_self},
      {"list_content", &ScriptRanking::list_content},
      LinkTable<ScriptRanking>::Value("view_count")
  });
  links.Bind(*this, p);
  // A missing or non-integer view_count leaves the member's default of 100 in place.
  if (auto it = p.find("view_count"); it != p.end() && it->is_number_integer()) view_count = it->get<int>();
}

void ScriptRanking::Awake() {
  GameObject* me = gameObject();
  Ref<ScriptRanking> self(this);
  Listen(button_stage.Get(me), self, &ScriptRanking::OnChangeFloor);
  Listen(button_tensei.Get(me), self, &ScriptRanking::OnChangeTensei);
  Listen(button_close.Get(me), self, &ScriptRanking::OnRankingClose);
  Listen(button_twitter.Get(me), self, &ScriptRanking::OnTwitter);
  BuildRows();
}

void ScriptRanking::OnDestroy() {
  // A new dialog may have taken g_open while this one was sliding out. Clearing it without the
  // comparison would make Open forget the new dialog and build another on top.
  if (g_open.get() == this) g_open.reset();
}

// The row list and closing_ are not copied: row references would point into the source dialog.
// BuildRows gathers the copy's own rows from under its list.
Component* ScriptRanking::CloneTo(GameObject* target) const {
  auto* c = target->AddComponent<ScriptRanking>();
  const GameObject* me = gameObject();
  image_loading.CopyTo(me, c->image_loading);
  text_ranking_type.CopyTo(me, c->text_ranking_type);
  button_stage.CopyTo(me, c->button_stage);
  button_tensei.CopyTo(me, c->button_tensei);
  canvas_group_floor.CopyTo(me, c->canvas_group_floor);
  canvas_group_tensei.CopyTo(me, c->canvas_group_tensei);
  button_close.CopyTo(me, c->button_close);
  button_twitter.CopyTo(me, c->button_twitter);
  script_ranking_detail_self.CopyTo(me, c->script_ranking_detail_self);
  list_content.CopyTo(me, c->list_content);
  c->view_count = view_count;
  c->ranking_type = ranking_type;
  c->SetEnabled(enabled());
  return c;
}

// Adopts existing rows first, then adds up to view_count. With 3 rows present and a view_count of
// 100 it makes Row4 to Row100. If a row cannot be made the list stays shorter, which
// UpdateCallBack allows for by checking both sizes.
void ScriptRanking::BuildRows() {
  // The rows already under the list (a copy of a built dialog) are kept; the rest are made.
  ranking_detail_list.clear();
  Transform* content = list_content.Get(gameObject());
  if (!content) return;
  for (int i = 0; i < content->childCount(); ++i)
    if (auto* row = content->GetChild(i)->gameObject()->GetComponent<ScriptRankingDetail>())
      ranking_detail_list.emplace_back(row);
  while (static_cast<int>(ranking_detail_list.size()) < view_count) {
    GameObject* obj = Templates::Instantiate(ScriptRankingDetail::TEMPLATE, content);
    auto* row = obj ? obj->GetComponent<ScriptRankingDetail>() : nullptr;
    // The loop ends only when the list has grown to view_count, so a failed row has to return;
    // skipping it would repeat the same attempt without end.
    if (!row) {
      if (obj) Destroy(obj);
      Log::Error(std::string("the layout ") + ScriptRankingDetail::TEMPLATE + " gives no ranking row");
      return;
    }
    obj->name = "Row" + std::to_string(ranking_detail_list.size() + 1);
    // New rows stay hidden until UpdateCallBack has an entry for them, so no blank rows show
    // during loading.
    obj->SetActive(false);
    ranking_detail_list.emplace_back(row);
  }
}

void ScriptRanking::Show() {
  g_open = Ref<ScriptRanking>(this);
  if (Transform* layer = Services::Get().layers->FrontLayer()) transform()->SetParent(layer, false);
  AudioManager::Se("se_open");
  TransformExtension::DOLocalMoveFromToY(transform(), CLOSE_Y, 0, SLIDE_TIME, 0);
  // One relative full turn takes LOADING_TURN seconds and repeats forever; the linear ease keeps
  // the speed even where one turn meets the next. With reduced motion the indicator is still
  // shown, but stands still.
  if (!PlayerSettings::ReduceMotion())
    DOLocalRotate(image_loading.Get(gameObject())->transform(), {0, 0, -360}, LOADING_TURN)
        ->SetRelative()->SetLoops(-1)->SetEase(Ease::Linear);
  // Has to come before UpdateData, which would otherwise find data still valid from an earlier
  // opening and show it without posting the score.
  if (RankingManager* rm = RankingManager::Current()) rm->RankingDataValidReset();
  UpdateData();
  UpdateButton();
}

// Puts the dialog in its loading state: indicator on, own row hidden. List rows keep their
// previous content until UpdateCallBack overwrites them.
void ScriptRanking::UpdateData() {
  GameObject* me = gameObject();
  image_loading.Get(me)->gameObject()->SetActive(true);
  script_ranking_detail_self.Get(me)->gameObject()->SetActive(false);
  RankingManager* rm = RankingManager::Current();
  if (!rm) return;  // offline: the indicator stays until the dialog is closed
  if (rm->GetRankingDataValid(ranking_type)) {
    UpdateCallBack();
    return;
  }
  Ref<ScriptRanking> self(this);
  // The reply may come after the dialog is destroyed, hence the Ref. UpdateCallBack reads
  // ranking_type when it runs, so the rows follow the tab selected at that moment, not the one
  // that started the request.
  rm->SaveHighScore(ranking_type, [self] {
    if (self) self->UpdateCallBack();
  });
}

// The selected tab is drawn at full opacity and the other at half. Any type other than TYPE_FLOOR
// is drawn as the tensei tab.
void ScriptRanking::UpdateButton() {
  GameObject* me = gameObject();
  const bool floor = ranking_type == RankingManager::TYPE_FLOOR;
  text_ranking_type.Get(me)->SetText(floor ? "ステージ" : "転生");
  canvas_group_floor.Get(me)->alpha = floor ? 1.0f : 0.5f;
  canvas_group_tensei.Get(me)->alpha = floor ? 0.5f : 1.0f;
}

void ScriptRanking::OnChangeFloor() {
  ranking_type = RankingManager::TYPE_FLOOR;
  UpdateData();
  UpdateButton();
}

void ScriptRanking::OnChangeTensei() {
  ranking_type = RankingManager::TYPE_TENSEI;
  UpdateData();
  UpdateButton();
}

// Fills rows in list order and hides the remainder: with 40 entries and 100 rows, rows 0 to 39 are
// shown and 40 to 99 hidden. Hiding matters when the tab before had more entries.
void ScriptRanking::UpdateCallBack() {
  RankingManager* rm = RankingManager::Current();
  if (!rm) return;
  GameObject* me = gameObject();
  const std::vector<RankingData> list = rm->GetRankingList(ranking_type);
  DataManager* dm = DataManager::Current();
  const std::string master = dm ? dm->GetMasterID() : "";
  for (int i = 0; i < view_count && i < static_cast<int>(ranking_detail_list.size()); ++i) {
    ScriptRankingDetail* row = ranking_detail_list[static_cast<std::size_t>(i)].get();
    if (!row) continue;
    if (i < static_cast<int>(list.size())) {
      const RankingData& e = list[static_cast<std::size_t>(i)];
      row->gameObject()->SetActive(true);
      // Without the check for an empty master id, an entry whose userid is empty would be framed
      // as the player's own when no save is loaded.
      row->SetData(e.rank, e.name, e.score, ranking_type, !master.empty() && e.userid == master);
    } else {
      row->gameObject()->SetActive(false);
    }
  }
  const int rank = rm->GetRank(ranking_type);
  // A rank of -1 leaves the own row hidden, as UpdateData set it. The score beside the rank comes
  // from this device's save, not from the fetched list.
  if (ScriptRankingDetail* own = script_ranking_detail_self.Get(me); rank != -1 && dm) {
    own->gameObject()->SetActive(true);
    const int score = ranking_type == RankingManager::TYPE_FLOOR ? dm->GetBestFloor() : dm->GetTensei();
    own->SetData(rank, dm->GetName(), score, ranking_type, true);
  }
  image_loading.Get(me)->gameObject()->SetActive(false);
}

void ScriptRanking::OnRankingClose() {
  if (closing_) return;
  // Set before the slide starts, so a second tap or the back key cannot start another slide or a
  // second Destroy.
  closing_ = true;
  DOLocalMoveY(transform(), CLOSE_Y, SLIDE_TIME)->SetEase(Ease::InOutBack);
  AudioManager::Se("se_close");
  // The delay equals the slide's duration, so the object lasts until it has left the screen.
  Destroy(gameObject(), SLIDE_TIME);
}

void ScriptRanking::OnTwitter() {
  const int kind =
      ranking_type == RankingManager::TYPE_FLOOR ? TYPE_TWITTER_RANKING_FLOOR : TYPE_TWITTER_RANKING_TENSEI;
  Services::Get().sharing->Share(kind, 0, "");
}

// Returns true only when this call started the close; during the slide it returns false.
bool ScriptRanking::OnBackKey() {
  if (closing_) return false;
  OnRankingClose();
  return true;
}
