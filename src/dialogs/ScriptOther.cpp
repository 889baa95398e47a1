/*
 * Builds card rows and keeps them in step with their cards. The rules ask Rows() for a row, and
 * Create instantiates the layout and ties it to its card through SetData. SetData draws what stays
 * fixed for a card and registers a callback; UpdateGUI draws what depends on the count and runs
 * again whenever the card calls on_redraw. A press goes the other way, through OnOtherScale to the
 * footer tabs.
 */
#include "dialogs/ScriptOther.h"

#include "core/RarityMark.h"
#include "dialogs/FooterTabs.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "rules/CardData.h"

namespace {
class CardRows : public ICardRows {
 public:
  void CreateRow(Transform* container, CardData& card) override {
    if (container) ScriptOther::Create(container, card);  // no panel (the title): the cards alone
  }
};
}  // namespace

ICardRows& ScriptOther::Rows() {
  static CardRows rows;
  return rows;
}

// The row is already drawn when it is returned, because SetData ends with UpdateGUI.
ScriptOther* ScriptOther::Create(Transform* container, CardData& card) {
  GameObject* obj = Templates::Instantiate(TEMPLATE, container);
  if (!obj) return nullptr;
  ScriptOther* row = obj->GetComponent<ScriptOther>();
  if (!row) {
    Log::Error(std::string("the layout ") + TEMPLATE + " carries no ScriptOther; no card row");
    Destroy(obj);
    return nullptr;
  }
  row->SetData(card);
  return row;
}

void ScriptOther::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptOther> links("ScriptOther", {
      {"text_name", &ScriptOther::text_name},
      {"text_count", &ScriptOther::text_count},
      {"image_chara", &ScriptOther::image_chara},
      {"image_frame", &ScriptOther::image_frame},
      {"image_back", &ScriptOther::image_back},
      {"image_rare", &ScriptOther::image_rare},
      {"text_rare", &ScriptOther::text_rare},
      {"text_rare_mark", &ScriptOther::text_rare_mark},
      {"image_count", &ScriptOther::image_count},
      {"text_new", &ScriptOther::text_new},
      {"button", &ScriptOther::button},
  });
  links.Bind(*this, p);
}

void ScriptOther::Awake() {
  Ref<ScriptOther> self(this);
  button.Get(gameObject())->onClick.AddListener([self] {
    if (self) self->OnOtherScale();
  });
}

void ScriptOther::SetData(CardData& card) {
  card_ = &card;
  gameObject()->name = card.GetName();
  const GameObject* me = gameObject();
  image_chara.Get(me)->SetSprite(card.GetSprite());
  image_back.Get(me)->SetSprite(card.GetBack());
  image_rare.Get(me)->SetSprite(card.GetRareFrame());
  text_rare.Get(me)->SetText(card.GetRareString());
  text_rare_mark.Get(me)->SetText(RarityMark::Pips(card.GetRare()));
  Ref<ScriptOther> self(this);
  // A card holds one redraw callback, so a later row for the same card takes the updates over from
  // an earlier one. The Ref turns a call after the row's end into nothing.
  card.on_redraw = [self] {
    if (self) self->UpdateGUI();
  };
  UpdateGUI();
}

void ScriptOther::UpdateGUI() {
  if (!card_) return;
  const GameObject* me = gameObject();
  Text* mark = text_new.Get(me);
  // The mark shows once, on the first redraw after the first win; only a shown mark pulses.
  if (card_->GetNew()) {
    mark->gameObject()->SetActive(true);
    // The loop has no end of its own, so a second one must not be started over it. The scale is
    // reset first because a killed pulse can leave the mark between 1 and 1.1.
    if (!pulse_ || !pulse_->IsActive()) {
      mark->transform()->SetLocalScale({1, 1, 1});
      pulse_ = DOScale(mark->transform(), 1.1f, 0.6f)->SetLoops(-1, LoopType::Yoyo);
    }
  } else {
    if (pulse_ && pulse_->IsActive()) pulse_->Kill();
    mark->gameObject()->SetActive(false);
  }
  const bool owned = card_->GetCount() != 0;
  const Color ink = owned ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1};
  Image* chara = image_chara.Get(me);
  chara->color = ink;
  image_frame.Get(me)->color = ink;
  // The name comes from the picture when there is one and from the card otherwise.
  text_name.Get(me)->SetText(owned ? (chara->GetSprite() ? chara->GetSprite()->name : card_->GetName()) : "????");
  // A count of 3 with a percentage of 6 reads 3枚（+6%）.
  text_count.Get(me)->SetText(owned ? std::to_string(card_->GetCount()) + "枚（+" + std::to_string(card_->GetPercent()) + "%）" : "");
  image_count.Get(me)->gameObject()->SetActive(owned);
  // Fades through alpha alone, which keeps the background's own tint.
  image_back.Get(me)->color.a = owned ? 1.0f : 0.4f;
}

void ScriptOther::OnOtherScale() {
  if (!card_ || card_->GetCount() == 0) return;
  if (FooterTabs* tabs = FooterTabs::Current()) tabs->OtherScale(*this);
}
