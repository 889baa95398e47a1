/*
 * Runs one pooled treasure from its entry at the left of the field to its return to the pool. Init
 * has to run for each appearance: it clears what the last use left behind, decides by the parity
 * of count between chest and offer, and starts the flight. From there the object ends by one of
 * two ways, the crossing tween completing or OnTap starting TapRoutine, and both finish in
 * DestroyFunc, which tells the timer and frees the object. is_open and the stored tweens keep the
 * two ways apart: a tap stops the crossing before anything is paid out.
 */
#include "dialogs/ScriptTreasure.h"

#include <string>

#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/ImageExtension.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/Services.h"
#include "core/TransformExtension.h"
#include "dialogs/TimeManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Outline.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Templates.h"
#include "play/PlayManager.h"
#include "play/ScriptCoin.h"
#include "play/ScriptDia.h"
#include "save/DataManager.h"

namespace {
constexpr const char* SHEET = "Image/kirisd_16";
// The crossing covers 1400 units in MOVE_TIME's 40 s, which makes 35 units a second.
constexpr float START_X = -700, END_X = 700, FLIGHT_Y = 680;
constexpr float BOB = 20;

// Takes the pointer by reference and empties it, so killing the same tween twice does no harm.
void Kill(TweenPtr& t) {
  if (t) t->Kill();
  t.reset();
}

void Show(GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

void ScriptTreasure::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptTreasure> links("ScriptTreasure", {
      {"image_chara", &ScriptTreasure::image_chara},
      {"text_bonus", &ScriptTreasure::text_bonus},
      {"effect_bonus", &ScriptTreasure::effect_bonus},
      {"out_line", &ScriptTreasure::out_line},
      {"group_wing", &ScriptTreasure::group_wing},
      {"wing_left", &ScriptTreasure::wing_left},
      {"wing_right", &ScriptTreasure::wing_right},
      {"canvas_group", &ScriptTreasure::canvas_group},
      {"button", &ScriptTreasure::button}
  });
  links.Bind(*this, p);
}

void ScriptTreasure::Awake() {
  Ref<ScriptTreasure> self(this);
  button.Get(gameObject())->onClick.AddListener([self] {
    if (self) self->OnTap();
  });
}

Component* ScriptTreasure::CloneTo(GameObject* target) const {
  // The pool hands out copies of the template: each copy finds its own widgets and wires its own press.
  auto* c = target->AddComponent<ScriptTreasure>();
  const GameObject* me = gameObject();
  image_chara.CopyTo(me, c->image_chara);
  text_bonus.CopyTo(me, c->text_bonus);
  effect_bonus.CopyTo(me, c->effect_bonus);
  out_line.CopyTo(me, c->out_line);
  group_wing.CopyTo(me, c->group_wing);
  wing_left.CopyTo(me, c->wing_left);
  wing_right.CopyTo(me, c->wing_right);
  canvas_group.CopyTo(me, c->canvas_group);
  button.CopyTo(me, c->button);
  c->SetEnabled(enabled());
  return c;
}

void ScriptTreasure::KillMoves() {
  Kill(tween_move);
  Kill(tween_move2);
  Kill(tween_move3);
}

void ScriptTreasure::Init() {
  GameObject* me = gameObject();
  Transform* t = transform();
  // The count stays with the object through the pool, and CloneTo doesn't copy it, so a fresh copy
  // starts from 0 and its first flight is a chest.
  ++count;
  Image* chara = image_chara.Get(me);
  if (chara) chara->SetColor({1, 1, 1, 1});
  is_open = false;
  // The first child of the front layer: drawn behind the coins it spills.
  if (PlayManager* pm = PlayManager::Current()) {
    t->SetParent(pm->GetFWCanvas(), false);
    t->SetAsFirstSibling();
  }
  KillMoves();
  // The start position must be set before the tweens: the bobbing is relative and swings between
  // this height, 680, and 700.
  TransformExtension::SetLocalPosXY(t, START_X, FLIGHT_Y);
  Ref<ScriptTreasure> self(this);
  tween_move = DOLocalMoveX(t, END_X, MOVE_TIME)->SetEase(Ease::Linear)->OnComplete([self] {
    if (self) self->DestroyFunc();  // it leaves unopened
  });
  tween_move2 = DOLocalMoveY(t, BOB, 0.6f)->SetRelative()->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo);
  Transform* wings = group_wing.Get(me);
  Show(wings ? wings->gameObject() : nullptr, false);
  // TapRoutine fades the group to 0 before the object goes back, so a reused treasure would fly
  // unseen without this.
  canvas_group.Get(me)->alpha = 1;

  Text* bonus = text_bonus.Get(me);
  Transform* effect = effect_bonus.Get(me);
  Outline* outline = out_line.Get(me);
  if (count % 2 == 1) {
    // A chest: coins four times in five, dia otherwise.
    treasure_type = CommonManager::GetRandom(1, 5) ? TYPE_DIA : TYPE_COIN;
    if (chara) {
      chara->SetSprite(CommonManager::GetSprite(SHEET, treasure_type == TYPE_DIA ? "kirisd_16_9" : "kirisd_16_8"));
      // Undoes the 0.7 scale that an offer on the same object sets.
      chara->transform()->SetLocalScale({1, 1, 1});
    }
    Show(bonus ? bonus->gameObject() : nullptr, false);
    Show(effect ? effect->gameObject() : nullptr, false);
    if (outline) outline->SetEnabled(false);
    return;
  }
  // An offer: the share one time in six, the video otherwise.
  if (CommonManager::GetRandom(1, 6)) {
    treasure_type = TYPE_TWITTER;
    if (chara) chara->SetSprite(CommonManager::GetSprite("Image/twitter"));
  } else {
    treasure_type = TYPE_MOVIE;
    if (chara) chara->SetSprite(CommonManager::GetSprite("Image/movie"));
    Show(wings ? wings->gameObject() : nullptr, true);
    // Covers an Init that follows another without DestroyFunc between them; otherwise two tweens
    // would turn the same wing.
    Kill(tween_wing1);
    Kill(tween_wing2);
    Transform* left = wing_left.Get(me);
    Transform* right = wing_right.Get(me);
    if (left) {
      left->SetLocalEulerAngles({0, 0, 0});
      tween_wing1 = DOLocalRotate(left, {0, 0, -20}, 0.6f)->SetDelay(0.6f)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo);
    }
    if (right) {
      right->SetLocalEulerAngles({0, 0, 0});
      tween_wing2 = DOLocalRotate(right, {0, 0, 20}, 0.6f)->SetDelay(0.6f)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo);
    }
  }
  if (outline) outline->SetEnabled(true);
  if (chara) chara->transform()->SetLocalScale({0.7f, 0.7f, 1});
  if (bonus) {
    bonus->gameObject()->SetActive(true);
    bonus->SetText("ボーナス\n<size=40>GET!!</size>");
  }
  Show(effect ? effect->gameObject() : nullptr, true);
}

void ScriptTreasure::OnTap() {
  // The flag holds from the first tap until the next Init, so quick repeated taps can't start a
  // second payout.
  if (is_open) return;
  PoolExtensions::GetInstance(PoolItem::Energy16, transform()->position(), 1.0f);
  if (treasure_type == TYPE_COIN || treasure_type == TYPE_DIA) AudioManager::Se("se_treasure");
  is_open = true;
  StartCoroutine(TapRoutine());
}

Routine ScriptTreasure::TapRoutine() {
  GameObject* me = gameObject();
  // Stops the crossing, whose completion would otherwise send the object to the pool in the middle
  // of a payout. From here on this routine is what calls DestroyFunc.
  KillMoves();
  if (treasure_type == TYPE_COIN || treasure_type == TYPE_DIA) {
    tween_move3 = DOLocalMoveY(transform(), BOB, 0.2f)->SetRelative()->SetLoops(-1, LoopType::Yoyo);
    co_await Wait(0.2f);
    if (treasure_type == TYPE_COIN) {
      // At 0.05 s a coin, 100 coins take 5 s to spill; the sound plays for every second coin, so
      // once in 0.1 s.
      const int n = CommonManager::GetRandomRange(80, 120, 0);
      for (int i = 0; i < n; ++i) {
        if (i % 2 == 0) AudioManager::Se("se_coin_out");
        // The coin's value is read again for each coin and falls back to 1 without save data. The
        // position is also read each time, so coins leave from where the bobbing chest is.
        const BigInteger gold = DataManager::Current() ? DataManager::Current()->GetGetGold() : BigInteger(1);
        if (ScriptCoin* c = ScriptCoin::Take()) c->SetValueAndPosition(gold, transform()->position().xy());
        co_await Wait(0.05f);
      }
    } else {
      // Each dia is worth 1 and they leave half a second apart, so three take 1.5 s.
      const int n = CommonManager::GetRandomRange(1, 5, 0);
      for (int i = 0; i < n; ++i) {
        AudioManager::Se("se_dia_out");
        if (ScriptDia* d = ScriptDia::Take()) d->SetValueAndPosition(1, transform()->position().xy());
        co_await Wait(0.5f);
      }
    }
  } else {
    ImageExtension::Spread(image_chara.Get(me), 1.8f, 0.5f);
    // The flag is true for the video offer and false for the share.
    Services::Get().offers->Open(treasure_type == TYPE_MOVIE);
  }
  effect_bonus.Get(me)->gameObject()->SetActive(false);
  DOFade(canvas_group.Get(me), 0, 0.2f);
  // Waits out the fade, so the object isn't freed while still visible.
  co_await Wait(0.2f);
  Kill(tween_move3);
  DestroyFunc();
}

void ScriptTreasure::DestroyFunc() {
  if (TimeManager* timer = TimeManager::Current()) timer->SetTreasure();
  // Nothing keeps moving a treasure that sits in the pool.
  KillMoves();
  Kill(tween_wing1);
  Kill(tween_wing2);
  PoolItem::FreeInstance(gameObject());
}
