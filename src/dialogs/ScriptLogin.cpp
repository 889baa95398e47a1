/*
 * Pays a login reward in two stages: the amount is fixed when the dialog is filled and released
 * when it is confirmed. Create builds an empty dialog, and SetData then asks TimeManager what is
 * due, settles type and amount, or destroys the dialog when nothing is owed. The OK button and the
 * back key both lead to OnLoginOk, whose closing_ flag lets Login run once. When offline coins
 * still wait behind a daily bonus, Login chains a second dialog and leaves the hold on LASTTIME in
 * place for it.
 */
#include "dialogs/ScriptLogin.h"
#include "play/Drops.h"

#include <string>

#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/ImageExtension.h"
#include "core/TransformExtension.h"
#include "dialogs/TimeManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "play/PlayManager.h"

namespace {
constexpr const char* SHEET = "Image/kirisd_16";
constexpr float CLOSE_Y = 1920;
// Shared by the slide, the delayed destroy and the start of the follow-up dialog, so that the
// three stay in step.
constexpr float CLOSE_TIME = 0.2f;

}  // namespace

ScriptLogin* ScriptLogin::Create() {
  PlayManager* pm = PlayManager::Current();
  GameObject* obj = Templates::Instantiate(TEMPLATE, pm ? pm->GetFRCanvas() : nullptr);
  if (!obj) return nullptr;
  ScriptLogin* login = obj->GetComponent<ScriptLogin>();
  if (!login) {
    Log::Error(std::string("the layout ") + TEMPLATE + " carries no ScriptLogin; no login dialog");
    Destroy(obj);
  }
  return login;
}

// The largest step is tested first because its multiples also pass the smaller tests: day 1000
// would pay 500 if that test came first. Day 150 fails 1000, 500 and 100 and pays 50. Day 0 would
// pass the very first test, which is why SetData asks for positive days only.
int ScriptLogin::GetDayBonus(int day) {
  if (day % 1000 == 0) return 1000;
  if (day % 500 == 0) return 500;
  if (day % 100 == 0) return 100;
  if (day % 50 == 0) return 50;
  if (day % 10 == 0) return 30;
  if (day % 5 == 0) return 20;
  return 10;
}

void ScriptLogin::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptLogin> links("ScriptLogin", {
      {"text_title", &ScriptLogin::text_title},
      {"image_chara", &ScriptLogin::image_chara},
      {"image_login", &ScriptLogin::image_login},
      {"text_gold", &ScriptLogin::text_gold},
      {"group_login", &ScriptLogin::group_login},
      {"image_window", &ScriptLogin::image_window},
      {"button_ok", &ScriptLogin::button_ok}
  });
  links.Bind(*this, p);
}

void ScriptLogin::Awake() {
  Ref<ScriptLogin> self(this);
  // The listener tests its Ref before use, so a press that arrives after the dialog is gone does
  // nothing.
  button_ok.Get(gameObject())->onClick.AddListener([self] {
    if (self) self->OnLoginOk();
  });
}

// Copies the widget links and the enabled flag. The type, the amounts and closing_ keep their
// defaults, so a clone starts unpaid and needs its own SetData.
Component* ScriptLogin::CloneTo(GameObject* target) const {
  auto* c = target->AddComponent<ScriptLogin>();
  const GameObject* me = gameObject();
  text_title.CopyTo(me, c->text_title);
  image_chara.CopyTo(me, c->image_chara);
  image_login.CopyTo(me, c->image_login);
  text_gold.CopyTo(me, c->text_gold);
  group_login.CopyTo(me, c->group_login);
  image_window.CopyTo(me, c->image_window);
  button_ok.CopyTo(me, c->button_ok);
  c->SetEnabled(enabled());
  return c;
}

void ScriptLogin::SetData(int login_type) {
  GameObject* me = gameObject();
  if (PlayManager* pm = PlayManager::Current()) transform()->SetParent(pm->GetFRCanvas(), false);
  type = login_type;
  TimeManager* tm = TimeManager::Current();
  if (!tm) {
    Destroy(me);
    return;
  }
  if (type == LOGIN_HOUR) {
    coin = tm->GetLastTime();
    if (coin <= 0) {
      Destroy(me);
      return;
    }
  } else if (type == LOGIN_DAY) {
    date = tm->GetLoginDate();
    if (date <= 0) {
      // No new day: the dialog shows what was earned while away, if anything.
      coin = tm->GetLastTime();
      if (coin <= 0) {
        Destroy(me);
        return;
      }
      // Login branches on type, so the change makes OK pay coins and leaves the day uncounted.
      type = LOGIN_HOUR;
    } else {
      dia = GetDayBonus(date);
    }
  }

  // Until OK the day is not counted and the time away keeps counting from the saved LASTTIME, so
  // quitting with the dialog open pays it all at the next start.
  TimeManager::HoldLastTime(true);
  ImageExtension::Spread(image_window.Get(me), 1.8f, 0.5f);
  Image* chara = image_chara.Get(me);
  if (chara) TransformExtension::DoRotateLoop(chara->transform(), 2, 2);
  Text* title = text_title.Get(me);
  Text* gold = text_gold.Get(me);
  if (type == LOGIN_HOUR) {
    if (title) title->SetText("待ってる間<size=40>に</size>\n稼いでおいたわ！");
    if (gold) gold->SetText("× " + std::to_string(coin));
    if (chara) chara->SetSprite(CommonManager::GetSprite(SHEET, "kirisd_16_0"));
    // The bonus branch sets neither icon nor position and so relies on what the layout holds for
    // dia.
    image_login.Get(me)->SetSprite(CommonManager::GetSprite("Image/icon_Coin"));
    TransformExtension::SetLocalPosX(group_login.Get(me), -20);
  } else {
    if (title) title->SetText("ログインボーナス\n" + std::to_string(date) + "日目だぜ！");
    if (gold) gold->SetText("× " + std::to_string(dia));
    if (chara) chara->SetSprite(CommonManager::GetSprite(SHEET, "kirisd_16_1"));
    AudioManager::Se("se_login", 0.1f);
  }
  TransformExtension::DoScaleUpDown(transform(), 1.2f);
}

void ScriptLogin::OnLoginOk() {
  if (closing_) return;  // one payment per dialog, however often OK is pressed while it slides away
  closing_ = true;
  DOLocalMoveY(transform(), CLOSE_Y, CLOSE_TIME)->SetEase(Ease::InOutBack);
  AudioManager::Se("se_ok");
  Login();
}

void ScriptLogin::Login() {
  TimeManager* tm = TimeManager::Current();
  if (type == LOGIN_HOUR) {
    if (tm) {
      tm->StoreLastTime();
      TimeManager::HoldLastTime(false);
    }
    // The coins were read in SetData, so the drop matches the number shown even if the dialog
    // stayed open for long.
    if (Drops* drops = Drops::Current()) drops->CoinDrop(coin);
  } else if (type == LOGIN_DAY) {
    // The day and its dia land in the save together; the stones only show them.
    if (tm) tm->PayLoginDay(date, dia);
    // With more to pay, the hold stays on until the second dialog's Login releases it. The
    // callback captures nothing of this dialog, which is destroyed after the same delay.
    if (tm && tm->GetLastTime() > 0) {
      // The offline earnings follow the bonus once this dialog has slid away.
      DOTween::DelayedCall(CLOSE_TIME, [] {
        if (ScriptLogin* next = Create()) next->SetData(LOGIN_HOUR);
      });
    } else {
      TimeManager::HoldLastTime(false);
    }
    if (Drops* drops = Drops::Current()) drops->DiaDrop(dia, true);
  }
  Destroy(gameObject(), CLOSE_TIME);
}

bool ScriptLogin::OnBackKey() {
  if (closing_) return false;
  OnLoginOk();
  return true;
}
