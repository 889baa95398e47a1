/*
 * Draws a character and plays the result dialog. SetData opens the window, draws a number and asks
 * the roster whether it is owned: ShowNew then adds the unit, saves it and gives the list a row,
 * while ShowCopy raises the owned unit's count. Both set is_new, which DestroyAndReview reads
 * after the closing slide to decide on a review request. Create must come first and SetData
 * follows once for each dialog, as every call draws again and changes the roster.
 */
#include "dialogs/ScriptGacha.h"

#include <string>

#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/ImageExtension.h"
#include "core/PlayerSettings.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/Services.h"
#include "core/TransformExtension.h"
#include "dialogs/FooterTabs.h"
#include "dialogs/TimeManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "play/PlayManager.h"
#include "play/ScriptPlayer.h"
#include "rules/CharactorManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"
#include "save/SqliteException.h"

namespace {
constexpr float CLOSE_Y = 1920;
constexpr float CLOSE_TIME = 0.2f;
constexpr Color NEW_RED{1, 0, 0, 1};
constexpr Color COPY_BLUE{0, 0.5f, 1, 1};

void PlayVoice(const std::string& name) {
  if (AudioManager* audio = AudioManager::Current()) audio->PlayVOICE(name);
}

// The character's picture bounces: squashed, then a hop.
void JumpPicture(Image* picture) {
  // Accepts null, because the delayed call in ShowCopy may find the picture gone.
  if (picture) TransformExtension::Jump(picture->transform(), 30, 1.2f, 0.8f);
}
}  // namespace

ScriptGacha* ScriptGacha::Create(Transform* parent) {
  GameObject* obj = Templates::Instantiate(TEMPLATE, parent);
  if (!obj) return nullptr;  // Templates said why
  auto* gacha = obj->GetComponent<ScriptGacha>();
  if (!gacha) {
    Log::Error(std::string("the layout ") + TEMPLATE + " carries no ScriptGacha; no gacha result");
    // Removes the useless object; gacha is null here, so the caller gets null.
    Destroy(obj);
  }
  return gacha;
}

// Reads the roster through a function, so the rule does not depend on CharactorManager's data.
int ScriptGacha::Draw(const std::function<bool(int no)>& owned, int owned_count) {
  int no = CommonManager::GetRandomRange(1, CharactorManager::MAX_CHARA, -1);
  // The first ten characters are always new ones; after that every draw stands, owned or not.
  while (owned_count <= NEW_ONLY_MAX && owned(no)) no = CommonManager::GetRandomRange(1, CharactorManager::MAX_CHARA, -1);
  return no;
}

void ScriptGacha::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptGacha> links("ScriptGacha", {
      {"text_no", &ScriptGacha::text_no},
      {"text_name", &ScriptGacha::text_name},
      {"image_chara", &ScriptGacha::image_chara},
      {"text_new", &ScriptGacha::text_new},
      {"image_window", &ScriptGacha::image_window},
      {"button_close", &ScriptGacha::button_close},
      {"button_twitter", &ScriptGacha::button_twitter},
      {"effect", &ScriptGacha::effect}
  });
  links.Bind(*this, p);
}

void ScriptGacha::Awake() {
  Ref<ScriptGacha> self(this);
  button_close->onClick.AddListener([self] {
    if (self) self->OnClose();
  });
  button_twitter->onClick.AddListener([self] {
    if (self) self->OnTwitter();
  });
}

void ScriptGacha::Start() {
  // A loop count of -1 runs without end, so these movements last as long as the dialog.
  DOScale(text_new->transform(), 1.1f, 0.6f)->SetLoops(-1, LoopType::Yoyo);
  TransformExtension::DoRotateLoop(image_chara->transform(), 2, 2);
  // The rays behind a new character turn slowly (they stand still for calm motion).
  if (!PlayerSettings::ReduceMotion())
    DORotate(effect->transform(), {0, 0, -360}, 12)
      ->SetRelative()->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Incremental);
}

void ScriptGacha::SetData(int /*dia*/) {
  effect->SetActive(false);
  // Moved to the other canvas before any effect is made, since ShowNew and ShowCopy place theirs
  // under this dialog's parent. Without a PlayManager the parent given to Create stays.
  if (PlayManager* pm = PlayManager::Current()) transform()->SetParent(pm->GetFRCanvas(), false);
  // Starts from nothing so that the dialog grows in with DoScaleUpDown.
  transform()->SetLocalScale({0, 0, 0});
  AudioManager::Se("se_cutin");
  ImageExtension::Spread(image_window.get(), 1.8f, 0.5f);
  TransformExtension::DoScaleUpDown(transform(), 1.3f);

  CharactorManager* cm = CharactorManager::Current();
  if (!cm) {
    Log::Error("gacha result: there is no roster to draw from");
    // The dialog stays open without a character: no remains as it was and is_new stays false.
    return;
  }
  // Ownership means that the roster has an entry for the number, and the size of the player list
  // decides whether owned numbers are drawn again.
  no = Draw([cm](int n) { return cm->GetPlayerData(n) != nullptr; }, static_cast<int>(cm->GetPlayerList().size()));

  AudioManager::Se("se_get");
  text_no->SetText("No." + std::to_string(no));
  text_name->SetText(cm->GetName(no));
  image_chara->SetSprite(cm->GetSprite(no));

  // Asked before the roster changes; once ShowNew has added the unit, the same question would
  // answer that it is owned.
  if (cm->GetPlayerData(no)) ShowCopy();
  else ShowNew();
  if (FooterTabs* tabs = FooterTabs::Current()) tabs->UpdateChara(false);
}

// The unit joins the roster before the list is told, because a ScriptChara row looks its unit up
// by number.
void ScriptGacha::ShowNew() {
  effect->SetActive(true);
  PoolExtensions::GetInstanceOn(PoolItem::_2D_PickItem_04, transform()->parent(), {0, 0, 0}, 3);
  if (ScriptPlayer* unit = ScriptPlayer::Create(no, 1, 1, 1, 0, 0)) CharactorManager::Instance()->AddPlayer(unit);
  else Log::Error("gacha result: character " + std::to_string(no) + " has no unit on the field");
  JumpPicture(image_chara.get());
  PoolExtensions::GetInstanceOn(PoolItem::_2D_Sing_01, transform()->parent(), {0, 0, 0}, 3);
  AudioManager::Se("se_get_new");
  if (DataBaseManager* db = DataBaseManager::Instance()) {
    try {
      db->AddChara(no);
    } catch (const SqliteException& e) {
      // A failed save is logged and the show goes on, so the result still appears.
      Log::Error("gacha result: character " + std::to_string(no) + " could not be saved: " + e.what());
    }
  }
  if (FooterTabs* tabs = FooterTabs::Current()) tabs->AddChara(no);
  text_new->color = NEW_RED;
  text_new->SetText("NEW!");
  PlayVoice("voice_chara_get");
  is_new = true;
}

void ScriptGacha::ShowCopy() {
  // Two more pictures fly in from both sides onto the one shown.
  Image* shown = image_chara.get();
  Transform* parent = shown->transform()->parent();
  // One copy starts at x -1000 and one at 1000; both meet at 0 after half a second.
  for (float from : {-1000.0f, 1000.0f}) {
    GameObject* copy = Instantiate(shown->gameObject(), parent, false);
    // Places the copy right after the shown picture among its siblings.
    copy->transform()->SetSiblingIndex(shown->transform()->GetSiblingIndex() + 1);
    Ref<GameObject> copy_ref(copy);
    // Each copy is removed on arrival, leaving the original picture alone.
    TransformExtension::DOLocalMoveFromToX(copy->transform(), from, 0, 0.5f, 0)->OnComplete([copy_ref] {
      if (copy_ref) Destroy(copy_ref.get());
    });
  }
  auto* unit = dynamic_cast<ScriptPlayer*>(CharactorManager::Current()->GetPlayerData(no));
  // Stands when the roster entry is no ScriptPlayer; the label then reads +0%.
  int count = 1;
  if (unit) {
    try {
      unit->AddCount(1);
    } catch (const SqliteException& e) {
      Log::Error("gacha result: the copies of character " + std::to_string(no) + " could not be saved: " + e.what());
    }
    // Read after the increase, so the label shows the new bonus: a second copy gives a count of 2
    // and +1%, the same figure as in the character's row.
    count = unit->GetCount();
  }
  text_new->color = COPY_BLUE;
  text_new->SetText("+" + std::to_string(count - 1) + "%");
  Ref<Image> picture = image_chara;
  // Waits the 0.5 seconds the copies need to fly in, so the picture hops as they land. The link
  // ends the call with the dialog.
  DOTween::DelayedCall(0.5f, [picture] { JumpPicture(picture.get()); }, false)->SetLink(token());
  PoolExtensions::GetInstanceOn(PoolItem::_2D_Sing_01, transform()->parent(), {0, 0, 0}, 3);
  AudioManager::Se("se_get_levelup");
  PlayVoice("voice_powerup");
  is_new = false;
}

void ScriptGacha::OnClose() {
  if (closing_) return;  // one slide, however often the button is pressed while it goes
  // Never reset, since the dialog is destroyed at the end of the slide.
  closing_ = true;
  effect->SetActive(false);
  Ref<ScriptGacha> self(this);
  // The review question and the destruction wait for the slide to finish; OnClose itself returns
  // at once.
  DOLocalMoveY(transform(), CLOSE_Y, CLOSE_TIME)->SetEase(Ease::InOutBack)->OnComplete([self] {
    if (self) self->DestroyAndReview();
  });
  AudioManager::Se("se_close");
}

void ScriptGacha::OnTwitter() { Services::Get().sharing->Share(TYPE_TWITTER_CHARA, no, ""); }

// Asks for a review only after a new character, outside the tutorial, while the stored review
// value is 0 and a random draw agrees. A missing TimeManager counts as no tutorial, a missing
// DataManager rules the request out. The dialog is destroyed in either case.
void ScriptGacha::DestroyAndReview() {
  const TimeManager* timer = TimeManager::Current();
  const bool tutorial = timer && timer->IsTutorial();
  const DataManager* dm = DataManager::Current();
  if (is_new && !tutorial && dm && dm->GetReview() == 0 && CommonManager::GetRandom(1, 4)) Services::Get().review->Open();
  Destroy(gameObject());
}

bool ScriptGacha::OnBackKey() {
  // While the dialog slides away the key is reported as unused, and no second close begins.
  if (closing_) return false;
  OnClose();
  return true;
}
