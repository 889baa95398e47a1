/*
 * Draws the counters and books gold and dia changes in the save. A change with a delay waits in a
 * tween callback that pulses the icon and calls the same method again with time 0; that second
 * pass is the one that touches the save and the text. Damage piles up in real_dps until the
 * sampler shows and clears it about once a second.
 */
#include "play/HeaderCounters.h"

#include "core/ImageExtension.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/TextExtension.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "play/PlayManager.h"
#include "rules/SkillManager.h"
#include "save/DataManager.h"

void HeaderCounters::Bind(const nlohmann::json& p) {
  static const LinkTable<HeaderCounters> links("HeaderCounters", {
      {"text_gold", &HeaderCounters::text_gold},
      {"text_dia", &HeaderCounters::text_dia},
      {"text_floor", &HeaderCounters::text_floor},
      {"text_real_dps", &HeaderCounters::text_real_dps},
      {"text_tap", &HeaderCounters::text_tap},
      {"text_combo_atk", &HeaderCounters::text_combo_atk},
      {"text_dps", &HeaderCounters::text_dps},
      {"image_gold", &HeaderCounters::image_gold},
      {"image_dia", &HeaderCounters::image_dia},
      {"image_floor", &HeaderCounters::image_floor},
  });
  links.Bind(*this, p);
}

void HeaderCounters::Awake() { KeepIfSingle(); }

void HeaderCounters::Begin() {
  // Adding zero leaves the saved amounts as they are and simply draws them.
  UpdateGold();
  UpdateDia(0, 0);
  UpdateTap();
  StartCoroutine(RealDpsSampler());
}

Routine HeaderCounters::RealDpsSampler() {
  while (true) {
    TextExtension::SetText(text_real_dps.get(), real_dps, "実DPS：", "");
    // Copied before the reset, so GetDpsLastSecond keeps the finished second while AddDamage
    // already fills the next one.
    real_dps_twitter = real_dps;
    real_dps = 0;
    co_await Wait(1.0f);
  }
}

void HeaderCounters::PulseCounter(Image* icon, TweenPtr& tween, const char* effect, float effect_time) {
  if (!icon) return;
  // A pulse cut off midway leaves the icon enlarged, and the new one would return to that size.
  // Killing the old tween and resetting the scale to 1 makes every pulse run from 1 to 1.2 and
  // back.
  if (tween && tween->IsActive()) tween->Kill();
  Transform* t = icon->transform();
  t->SetLocalScale({1, 1, 0});
  tween = DOScale(t, 1.2f, 0.1f)->SetLoops(2, LoopType::Yoyo);
  if (DataManager* dm = DataManager::Instance(); dm && dm->GetEffectCoin() == 1)
    PoolExtensions::GetInstance(PoolItem::FromName(effect), t->position(), effect_time);
}

void HeaderCounters::UpdateGold(const BigInteger& val, float time) {
  if (time != 0) {
    Ref<HeaderCounters> self(this);
    // The caller's val may be gone by the time this fires, so the lambda holds its own copy of the
    // amount.
    DOTween::DelayedCall(time, [self, amount = BigInteger(val)] {
      if (!self) return;
      self->PulseCounter(self->image_gold.get(), self->gold_tween, "Energy5", 0.2f);
      self->UpdateGold(amount, 0);
    }, false);
    return;
  }
  DataManager* dm = DataManager::Instance();
  if (!dm) return;
  dm->AddGold(val);
  TextExtension::SetTextGold(text_gold.get(), dm->GetGold());
}

void HeaderCounters::UpdateDia(int val, float time) {
  if (time != 0) {
    Ref<HeaderCounters> self(this);
    DOTween::DelayedCall(time, [self, val] {
      if (!self) return;
      self->PulseCounter(self->image_dia.get(), self->dia_tween, "Energy7", 1.0f);
      self->UpdateDia(val, 0);
    }, false);
    return;
  }
  DataManager* dm = DataManager::Instance();
  if (!dm) return;
  dm->AddDia(val);
  text_dia->SetText(std::to_string(dm->GetDia()));
}

void HeaderCounters::ShowFloor(int floor) {
  ImageExtension::Spread(image_floor.get(), 1.5f, 0.5f);
  text_floor->SetText(std::to_string(floor));
}

void HeaderCounters::UpdateTap() {
  // Without a skill manager the tap text stays as it was, but the combo attack is still redrawn.
  if (SkillManager* sm = SkillManager::Current()) TextExtension::SetText(text_tap.get(), sm->GetAtk(0), "タップ：", "");
  UpdateComboAtk();
}

void HeaderCounters::UpdateComboAtk() {
  text_combo_atk->SetText("コンボ攻撃：" + PlayManager::GetComboAtkString());
}

void HeaderCounters::ShowPartyDps(const BigInteger& dps) {
  TextExtension::SetText(text_dps.get(), dps, "全DPS：", "");
}
