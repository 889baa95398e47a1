/*
 * Asks the player for a rating with three answers: rate, later or never. Awake gives each button
 * its answer code, Start slides the prompt in and animates its pictures, and OnButton accepts a
 * single answer, acts on it and slides the prompt out. answered_ doubles as the closing flag, so
 * Current stops reporting the prompt once an answer is given. RateNow is static because the
 * options dialog uses it without a prompt.
 */
#include "title/ScriptReview.h"

#include "core/AudioManager.h"
#include "core/Services.h"
#include "core/TransformExtension.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"
#include "title/DialogLayer.h"

namespace {
Ref<ScriptReview> g_open;

}  // namespace

ScriptReview* ScriptReview::Current() {
  ScriptReview* open = g_open.get();
  return open && !open->answered_ ? open : nullptr;
}

ScriptReview* ScriptReview::Open() {
  if (ScriptReview* open = Current()) return open;
  ScriptReview* dialog = CreateDialog<ScriptReview>(TEMPLATE, "review prompt");
  if (dialog) g_open = Ref<ScriptReview>(dialog);
  return dialog;
}

void ScriptReview::RateNow() {
  // Marked here as well, so that the prompt stays away even while the store page cannot be opened.
  if (DataManager* dm = DataManager::Current()) dm->SetReview();
  Services::Get().links->Review();
}

void ScriptReview::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptReview> links("ScriptReview", {
      {"image_chara", &ScriptReview::image_chara},
      {"image_chara2", &ScriptReview::image_chara2},
      {"image_hukidashi", &ScriptReview::image_hukidashi},
      {"image_hukidashi2", &ScriptReview::image_hukidashi2},
      {"button_rate", &ScriptReview::button_rate},
      {"button_later", &ScriptReview::button_later},
      {"button_never", &ScriptReview::button_never}
  });
  links.Bind(*this, p);
}

void ScriptReview::Awake() {
  Ref<ScriptReview> self(this);
  const std::pair<Ref<Button>*, int> answers[] = {
      {&button_rate, ANSWER_RATE}, {&button_later, ANSWER_LATER}, {&button_never, ANSWER_NEVER}};
  for (auto [button, val] : answers)
    if (*button) (*button)->onClick.AddListener([self, val = val] {
        if (self) self->OnButton(val);
      });
}

void ScriptReview::Start() {
  if (!g_open) g_open = Ref<ScriptReview>(this);
  if (Transform* layer = Services::Get().layers->FrontLayer()) transform()->SetParent(layer, false);
  AudioManager::Se("se_open");
  if (image_chara) TransformExtension::DoRotateLoop(image_chara->transform(), 2, 2);
  if (image_chara2) TransformExtension::DoRotateLoop(image_chara2->transform(), -2, 2);
  if (image_hukidashi) {
    image_hukidashi->transform()->SetLocalScale({0, 0, 1});
    // The x scale ends at -1, which mirrors this bubble. It is full size at 0.3 + 0.5 = 0.8
    // seconds, before the second one starts at 1.0.
    DOScale(image_hukidashi->transform(), Vector3{-1, 1, 1}, 0.5f)->SetEase(Ease::OutBack)->SetDelay(0.3f);
  }
  if (image_hukidashi2) {
    image_hukidashi2->transform()->SetLocalScale({0, 0, 1});
    DOScale(image_hukidashi2->transform(), Vector3{1, 1, 1}, 0.5f)->SetEase(Ease::OutBack)->SetDelay(1.0f);
  }
  TransformExtension::DOLocalMoveFromToY(transform(), CLOSE_Y, OPEN_Y, SLIDE_TIME, 0);
}

void ScriptReview::OnDestroy() {
  // Leaves the entry alone if a newer prompt has taken it.
  if (g_open.get() == this) g_open.reset();
}

void ScriptReview::OnButton(int val) {
  // The buttons still exist during the slide out, so a second tap must not store or open anything
  // more.
  if (answered_) return;
  answered_ = true;
  switch (val) {
    case ANSWER_RATE:
      RateNow();
      break;
    case ANSWER_NEVER:
      // Stored only: this run may still ask again, the next start loads the 1 and never does.
      if (DataBaseManager* db = DataBaseManager::Current(); db && db->IsReady()) db->SetData("REVIEW", 1);
      AudioManager::Se("se_close");
      break;
    // "Later" lands here: nothing is stored, so the prompt may come again.
    default:
      AudioManager::Se("se_close");
      break;
  }
  Ref<GameObject> obj(gameObject());
  // Destroys the object when the move completes, not after a fixed delay; the Ref is tested
  // because the object may already be gone by then.
  DOLocalMoveY(transform(), CLOSE_Y, SLIDE_TIME)->OnComplete([obj] {
    if (obj) Destroy(obj.get());
  });
}

// The back key counts as "later", so it never stores a refusal.
bool ScriptReview::OnBackKey() {
  if (answered_) return false;
  OnButton(ANSWER_LATER);
  return true;
}
