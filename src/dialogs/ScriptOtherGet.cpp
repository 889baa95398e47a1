/*
 * Presents a won card and, unless the caller has done so already, counts it. Service().Show closes
 * an earlier dialog, builds the new one, records it in Open() and calls SetData, which counts and
 * draws the card. OnClose flies the dialog to the footer, and DestroyAndReview finishes there when
 * the flight completes. Two dialogs can therefore overlap for a moment, one leaving and one
 * arriving, with Open() pointing at the newer.
 */
#include "dialogs/ScriptOtherGet.h"

#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/PlayerSettings.h"
#include "core/RarityMark.h"
#include "core/TransformExtension.h"
#include "dialogs/FooterTabs.h"
#include "dialogs/TimeManager.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Templates.h"
#include "play/PlayManager.h"
#include "rules/EnemyManager.h"
#include "save/DataManager.h"

namespace {
// The spot where the closing flight ends, meant to meet the card tab's icon that DestroyAndReview
// then bounces.
constexpr Vector3 FOOTER_CARD_ICON{2.2f, -3.7f, 0};

Ref<ScriptOtherGet>& Open() {
  static Ref<ScriptOtherGet> open;
  return open;
}

void PlaySE(const std::string& name) {
  if (AudioManager* audio = AudioManager::Current()) audio->PlaySE(name);
}

class CardGet : public ICardGet {
 public:
  void Show(SpritePtr card, bool center, bool counted) override {
    if (ScriptOtherGet* old = ScriptOtherGet::Current(); old && !old->Closing()) old->OnClose();
    PlayManager* pm = PlayManager::Current();
    GameObject* obj = Templates::Instantiate(ScriptOtherGet::TEMPLATE, pm ? pm->GetFRCanvas() : nullptr);
    ScriptOtherGet* dialog = obj ? obj->GetComponent<ScriptOtherGet>() : nullptr;
    if (!dialog) {
      Log::Error(std::string("the layout ") + ScriptOtherGet::TEMPLATE + " carries no ScriptOtherGet; the card is counted unseen");
      if (obj) Destroy(obj);
      // Winning a card must not depend on the layout, so it is counted here when no dialog can do
      // it. With counted set the caller has added it already, and a second AddEnemy would count it
      // twice.
      if (EnemyManager* em = EnemyManager::Current(); em && card && !counted) em->AddEnemy(card->name);
      return;
    }
    Open() = Ref<ScriptOtherGet>(dialog);
    // Has to run before the panel update below, since the card is counted inside it.
    dialog->SetData(std::move(card), center, counted);
    // The card panel, if it is open, shows the new count at once.
    if (FooterTabs* tabs = FooterTabs::Current(); tabs && tabs->GetOpenTab() == FooterTabs::TAB_OTHER) tabs->UpdateOther(false);
  }
};
}  // namespace

ICardGet& ScriptOtherGet::Service() {
  static CardGet service;
  return service;
}

ScriptOtherGet* ScriptOtherGet::Current() { return Open().get(); }

void ScriptOtherGet::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptOtherGet> links("ScriptOtherGet", {
      {"image_chara", &ScriptOtherGet::image_chara},
      {"text_name", &ScriptOtherGet::text_name},
      {"text_count", &ScriptOtherGet::text_count},
      {"text_new", &ScriptOtherGet::text_new},
      {"button_ok", &ScriptOtherGet::button_ok},
      {"button_twitter", &ScriptOtherGet::button_twitter},
      {"image_back", &ScriptOtherGet::image_back},
      {"image_rare", &ScriptOtherGet::image_rare},
      {"text_rare", &ScriptOtherGet::text_rare},
      {"text_rare_mark", &ScriptOtherGet::text_rare_mark},
  });
  links.Bind(*this, p);
}

void ScriptOtherGet::Awake() {
  const GameObject* me = gameObject();
  Ref<ScriptOtherGet> self(this);
  button_ok.Get(me)->onClick.AddListener([self] {
    if (self) self->OnClose();
  });
  button_twitter.Get(me)->onClick.AddListener([self] {
    if (self) self->OnTwitter();
  });
  // These loops run on the children, so the Kill on the dialog's own transform in OnClose does not
  // stop them.
  DOScale(text_new.Get(me)->transform(), 1.1f, 0.6f)->SetLoops(-1, LoopType::Yoyo);
  DOScaleY(image_chara.Get(me)->transform(), 0.99f, 1)->SetLoops(-1, LoopType::Yoyo);
}

void ScriptOtherGet::SetData(SpritePtr sprite, bool center, bool counted) {
  const GameObject* me = gameObject();
  Transform* t = transform();
  // Without center the flight starts 1.5 units left of the middle; the DOMove below brings either
  // case to the origin.
  if (!center) t->SetPosition({-1.5f, 0, 0});  // where the boss stood
  // Two full turns during the entry, left out when the player has asked for less motion.
  if (!PlayerSettings::ReduceMotion()) DOLocalRotate(t, {0, 0, 720}, 0.15f);
  TransformExtension::DoScaleUpDown(t, 1.2f);
  DOMove(t, Vector3{0, 0, 0}, 0.3f);
  image_chara.Get(me)->SetSprite(sprite);
  const std::string name = sprite ? sprite->name : "";
  EnemyManager* em = EnemyManager::Current();
  // AddEnemy counts the card and returns it, while FindCard just looks it up. Either way the count
  // read below includes this win.
  CardData* card = em && sprite ? (counted ? em->FindCard(name) : em->AddEnemy(name)) : nullptr;
  text_name.Get(me)->SetText(name);
  if (card) {
    image_back.Get(me)->SetSprite(card->GetBack());
    image_rare.Get(me)->SetSprite(card->GetRareFrame());
    text_rare.Get(me)->SetText(card->GetRareString());
    text_rare_mark.Get(me)->SetText(RarityMark::Pips(card->GetRare()));
    // A count of 1 after counting means the first win and shows NEW!; a count of 4 shows 4枚目!.
    // DestroyAndReview uses the flag again for the review request.
    is_new = card->GetCount() == 1;
    text_new.Get(me)->SetText(is_new ? "NEW!" : std::to_string(card->GetCount()) + "枚目!");
    text_count.Get(me)->SetText("コイン増加量+" + std::to_string(card->GetPercent()) + "%");
  } else {
    // A picture no card is named after: shown, but there is nothing to count or take a bonus from.
    Log::Warning("card-get dialog: no card is called \"" + name + "\"");
    is_new = false;
    text_new.Get(me)->SetText("");
    text_count.Get(me)->SetText("");
    text_rare.Get(me)->SetText("");
    text_rare_mark.Get(me)->SetText("");
  }
  PlaySE("se_enemy_get");
  for (Button* b : {button_ok.Get(me), button_twitter.Get(me)}) {
    // The buttons stay at zero size until 0.5 seconds have passed, by which time the 0.3 second
    // flight is over. The Ref covers a dialog that is gone before then.
    b->transform()->SetLocalScale({0, 0, 0});
    Ref<Transform> bt(b->transform());
    DOTween::DelayedCall(0.5f, [bt] {
      if (bt) TransformExtension::DoScaleUpDown(bt.get(), 1.2f);
    }, false);
  }
}

void ScriptOtherGet::OnClose() {
  if (closing_) return;
  closing_ = true;
  PlaySE("se_treasure");
  Transform* t = transform();
  // Stops entry tweens that may still be pulling the dialog to the middle. It must come before the
  // closing tweens, which run on the same transform and would be killed too.
  DOTween::Kill(t);
  DOScale(t, 0.1f, CLOSE_TIME);
  if (!PlayerSettings::ReduceMotion()) DOLocalRotate(t, {0, 0, 3600}, CLOSE_TIME);
  Ref<ScriptOtherGet> self(this);
  DOMove(t, FOOTER_CARD_ICON, CLOSE_TIME)->OnComplete([self] {
    if (self) self->DestroyAndReview();
  });
}

void ScriptOtherGet::DestroyAndReview() {
  // The size check protects the index: the tab list must reach past TAB_OTHER before its icon is
  // looked up and bounced.
  if (FooterTabs* tabs = FooterTabs::Current())
    if (tabs->footer_list.size() > FooterTabs::TAB_OTHER)
      if (Transform* icon = tabs->footer_list[FooterTabs::TAB_OTHER]->transform()->Find("Icon"))
        TransformExtension::DoScaleUpDown(icon, 1.2f);
  TimeManager* tm = TimeManager::Current();
  DataManager* dm = DataManager::Current();
  // A review is requested after a first win, outside the tutorial and while GetReview is still 0.
  // The random draw comes last, so it is made only when the other conditions hold.
  if (is_new && !(tm && tm->IsTutorial()) && dm && dm->GetReview() == 0 && CommonManager::GetRandom(1, 3))
    Services::Get().review->Open();
  // A newer dialog may have taken the place while this one flew off, and clearing without the test
  // would lose track of it.
  if (Open().get() == this) Open() = Ref<ScriptOtherGet>();
  Destroy(gameObject());
}

void ScriptOtherGet::OnTwitter() {
  Services::Get().sharing->Share(ISharing::TYPE_TWITTER_CARD, 0, text_name.Get(gameObject())->GetText());
}

bool ScriptOtherGet::OnBackKey() {
  if (closing_) return false;
  OnClose();
  return true;
}
