/*
 * Runs a reset of the current run in exchange for dia and a card, from the first prompt to the
 * closing slide. Start fixes the floor and the reward, and a confirmed OnOk hands over to
 * TenseiRoutine, a coroutine that plays the effects between timed waits and writes the save while
 * the doors are shut. The same dialog object then serves as the result screen, with its texts,
 * size and buttons changed in place. OnOk2 leaves through OnCancel, so both endings share one
 * slide and one destroy.
 */
#include "dialogs/ScriptTensei.h"
#include "play/Drops.h"

#include <string>
#include <typeinfo>

#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/PlayerSettings.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/Services.h"
#include "core/TransformExtension.h"
#include "dialogs/FooterTabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/device/Screen.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "play/HeaderCounters.h"
#include "play/PlayManager.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "rules/SkillManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

namespace {
constexpr float CLOSE_Y = 1920;
constexpr float CLOSE_TIME = 0.2f;
constexpr float DOOR_X = 4;  // world x of an open door, just off the screen
constexpr const char* SHEET = "Image/kirisd_16";

void SetReady() {
  if (PlayManager* pm = PlayManager::Current()) pm->SetGameType(GAME_READY);
}

void Show(const Ref<Button>& b, bool show) {
  if (b) b->gameObject()->SetActive(show);
}

// A picture stretched by the cover scale, so that it covers the whole screen whatever its shape.
void Stretch(Image* image, float w, float h) {
  // The factors multiply the size the picture has now, so a second call on the same picture would
  // compound them.
  RectTransform* rt = image ? image->gameObject()->rectTransform() : nullptr;
  if (!rt) return;
  const Vector2 size = rt->sizeDelta();
  rt->SetSizeDelta({size.x * w, size.y * h});
}

// The shift is relative to the current position, so it must run once per text; another call would
// move the text further.
void MoveBy(Text* text, float dy) {
  RectTransform* rt = text ? text->gameObject()->rectTransform() : nullptr;
  if (!rt) return;
  Vector2 at = rt->anchoredPosition();
  rt->SetAnchoredPosition({at.x, at.y + dy});
}
}  // namespace

// Each division drops its remainder, so the reward grows in steps and the round floors pay
// together. Floor 101 gives f = 100 and 5 + 2 + 1 + 0 = 8 dia; floor 1001 gives 50 + 20 + 10 + 1 =
// 81. Floors 1 to 20 give 0.
int ScriptTensei::CalcDia(int floor) {
  const int f = floor - 1;
  return f / 20 + f / 50 + f / 100 + f / 1000;
}

ScriptTensei* ScriptTensei::Create(Transform* parent) {
  GameObject* obj = Templates::Instantiate(TEMPLATE, parent);
  if (!obj) return nullptr;  // Templates said why
  auto* tensei = obj->GetComponent<ScriptTensei>();
  if (!tensei) {
    Log::Error(std::string("the layout ") + TEMPLATE + " carries no ScriptTensei; no tensei dialog");
    // The instance is already in the scene under the parent, so it is removed here, and the caller
    // gets nullptr with nothing left behind.
    Destroy(obj);
  }
  return tensei;
}

void ScriptTensei::Bind(const nlohmann::json& p) {
  // The table is static: it is built on the first call and shared by later dialogs, with each
  // layout key tied to a member.
  static const LinkTable<ScriptTensei> links("ScriptTensei", {
      {"image_tensei", &ScriptTensei::image_tensei},
      {"image_chara", &ScriptTensei::image_chara},
      {"image_flash", &ScriptTensei::image_flash},
      {"image_dia", &ScriptTensei::image_dia},
      {"text_title", &ScriptTensei::text_title},
      {"text_sub", &ScriptTensei::text_sub},
      {"button_ok", &ScriptTensei::button_ok},
      {"button_ok2", &ScriptTensei::button_ok2},
      {"button_cancel", &ScriptTensei::button_cancel},
      {"text_dia", &ScriptTensei::text_dia},
      {"image_door_left", &ScriptTensei::image_door_left},
      {"image_door_right", &ScriptTensei::image_door_right}
  });
  links.Bind(*this, p);
}

void ScriptTensei::Awake() {
  Ref<ScriptTensei> self(this);
  auto wire = [&](const Ref<Button>& b, void (ScriptTensei::*handler)()) {
    // The listener holds a Ref and tests it on each press, so a press that arrives after the
    // dialog has gone does nothing.
    if (b) b->onClick.AddListener([self, handler] {
      if (self) (self.get()->*handler)();
    });
  };
  wire(button_ok, &ScriptTensei::OnOk);
  wire(button_ok2, &ScriptTensei::OnOk2);
  wire(button_cancel, &ScriptTensei::OnCancel);
}

void ScriptTensei::Start() {
  is_ok = false;
  TransformExtension::DoRotateLoop(image_chara->transform(), 2, 2);
  if (PlayManager* pm = PlayManager::Current()) transform()->SetParent(pm->GetFRCanvas(), false);
  AudioManager::Se("se_open");
  TransformExtension::DoScaleUpDown(image_tensei->transform(), 1.2f);
  // The reward and the card stay those of this floor, however far the play goes on behind the dialog.
  last_floor = DataManager::Current() ? DataManager::Current()->GetFloor() : 1;
  // The prompt, the amount added to the save and the drop effect all use this one value. Without a
  // DataManager the floor counts as 1 and the reward is 0.
  dia = CalcDia(last_floor);
  text_dia->SetText("× " + std::to_string(dia));
}

// A refused press returns before the routine starts, so the dialog stays as it was and can be
// confirmed later.
void ScriptTensei::OnOk() {
  if (!CommonManager::Current() || CommonManager::Current()->IsButton(1)) return;
  PlayManager* pm = PlayManager::Current();
  if (!pm || pm->game_type == GAME_STOP) return;  // a boss is falling
  StartCoroutine(TenseiRoutine());
}

void ScriptTensei::OnCancel() {
  if (closing_) return;
  // Set before the slide starts, because the object lives on until the slide ends; a second close
  // or a back key in that time must not start another.
  closing_ = true;
  Ref<GameObject> obj(gameObject());
  DOLocalMoveY(transform(), CLOSE_Y, CLOSE_TIME)->SetEase(Ease::InOutBack)->OnComplete([obj] {
    if (obj) Destroy(obj.get());
  });
  AudioManager::Se("se_close");
}

// is_ok keeps a second press during the slide from showing the card twice. With no card the dialog
// just closes.
void ScriptTensei::OnOk2() {
  if (is_ok) return;
  is_ok = true;
  OnCancel();
  // The card was given with the new run, in the same save as the reset; OK only shows it.
  if (card_) Services::Get().card_get->Show(card_, true, true);
}

// The waits add up to 4.7 seconds (2 + 0.2 + 1.5 + 1) before the doors open. Managers are looked
// up again at each step instead of being kept across a wait, and a missing one only skips its own
// step.
Routine ScriptTensei::TenseiRoutine() {
  // The flash rises over the whole screen.
  running_ = true;
  SetReady();
  AudioManager::Se("se_charge");
  if (CharactorManager* cm = CharactorManager::Current()) cm->StopCharactor(true, false);
  const float aspect = Screen::width() / Screen::height();
  float w = 1, h = 1;
  // 0.5625 is 9:16, and only the side that falls short is stretched. A 1080 × 2400 screen has
  // aspect 0.45, so h = 2.222 / 1.778 = 1.25 and w stays 1; at aspect 0.75, w = 1.333 and h stays
  // 1.
  if (aspect < 0.5625f) h = (Screen::height() / Screen::width()) / 1.7777778f;
  else w = aspect / 0.5625f;
  image_flash->gameObject()->SetActive(true);
  Stretch(image_flash.get(), w, h);
  DOFade(image_flash.get(), 1, 2)->SetEase(Ease::InQuart);
  if (GameObject* magic = Templates::Instantiate("pool/timeMagicReturn")) {
    magic->transform()->SetPosition({0, 0, 0});
    Destroy(magic, 3);
  }
  co_await Wait(2);

  // The doors close.
  image_tensei->transform()->SetLocalScale({0, 0, 0});
  for (auto [door, from] : {std::pair{&image_door_left, -DOOR_X}, std::pair{&image_door_right, DOOR_X}}) {
    Image* image = door->get();
    if (!image) continue;
    image->gameObject()->SetActive(true);
    Stretch(image, w, h);
    TransformExtension::SetPosX(image->transform(), from);
    DOMoveX(image->transform(), 0, 0.3f);
  }
  AudioManager::Se("se_door_close");
  if (CharactorManager* cm = CharactorManager::Current()) cm->HealCharactor();
  co_await Wait(0.2f);

  // Behind the doors the dialog becomes the result.
  if (!PlayerSettings::ReduceMotion()) PoolExtensions::GetInstanceOn(PoolItem::flashA, transform()->parent(), {0, 0, 0}, 2);
  SetReady();
  if (RectTransform* rt = image_tensei->gameObject()->rectTransform()) rt->SetSizeDelta({550, 500});
  image_chara->SetSprite(
      CommonManager::GetSprite(SHEET, CommonManager::GetRandom(1, 2) ? "kirisd_16_15" : "kirisd_16_13"));
  text_title->SetText("転生完了");
  MoveBy(text_title.get(), 15);
  text_sub->SetText("転生おめでとう！\nカードを１枚あげるわ！");
  MoveBy(text_sub.get(), -20);
  image_dia->gameObject()->SetActive(false);
  text_dia->gameObject()->SetActive(false);
  Show(button_ok, false);
  Show(button_cancel, false);
  // OnBackKey looks at whether this button is active, so from here on the back key means OK.
  Show(button_ok2, true);
  image_flash->gameObject()->SetActive(false);
  SetReady();
  co_await Wait(1.5f);

  // The new run: the reset, the dia and the card land in the save in one commit, so a kill at any
  // moment leaves either the old run or the new one with its reward.
  {
    // The inner braces end the batch before the next wait, so it is never held open across frames.
    DataBaseManager::Batch batch(DataBaseManager::HasInstance() ? DataBaseManager::Instance() : nullptr);
    if (FooterTabs* tabs = FooterTabs::Current()) tabs->TenseiStart();
    if (DataManager::HasInstance()) {
      DataManager::Instance()->ResetGold();
      DataManager::Instance()->ResetCombo(true);
      DataManager::Instance()->AddDia(dia);
    }
    // The card is picked by the floor stored in Start, since the run has been started again by
    // now.
    card_ = EnemyManager::HasInstance() ? EnemyManager::Instance()->GetTenseiSprite(last_floor) : nullptr;
    if (card_) EnemyManager::Instance()->AddEnemy(card_->name);
    else Log::Warning("tensei dialog: no card for floor " + std::to_string(last_floor));
  }
  if (CharactorManager* cm = CharactorManager::Current()) cm->HealCharactor();
  co_await Wait(1);

  // The doors open on the reward.
  if (AudioManager* audio = AudioManager::Current()) {
    audio->StopBGM();
    audio->PlayBGM("bgm_play");
  }
  if (Drops* drops = Drops::Current()) drops->DiaDrop(dia, true);
  TransformExtension::DoScaleUpDown(image_tensei->transform(), 1.2f);
  PoolExtensions::GetInstanceOn(PoolItem::_2D_Sing_01, transform()->parent(), {0, 0, 0}, 3);
  for (auto [door, to] : {std::pair{&image_door_left, -DOOR_X}, std::pair{&image_door_right, DOOR_X}}) {
    // A Ref copy, not a raw pointer, goes into the callback, because the dialog may be destroyed
    // before the doors finish moving.
    Ref<Image> image = *door;
    if (!image) continue;
    DOMoveX(image->transform(), to, 0.2f)->OnComplete([image] {
      if (image) image->gameObject()->SetActive(false);
    });
  }
  AudioManager::Se("se_door_open");
  if (CharactorManager* cm = CharactorManager::Current()) cm->StopCharactor(false, true);
  if (SkillManager* sm = SkillManager::Current()) sm->SkillButtonReset();
  // Gold picked up while the doors were shut goes too.
  if (DataManager* dm = DataManager::Current()) dm->ResetGold();
  // Redrawn after the second reset, so that the header shows the final amount.
  if (HeaderCounters* header = HeaderCounters::Current()) header->UpdateGold();
}

bool ScriptTensei::OnBackKey() {
  if (closing_) return false;
  // The result button is tested first because running_ stays true once the routine has begun.
  // While it runs without that button the key is consumed with no effect; false is returned only
  // when the dialog is already closing.
  if (button_ok2 && button_ok2->gameObject()->activeInHierarchy()) OnOk2();
  else if (!running_) OnCancel();
  return true;
}
