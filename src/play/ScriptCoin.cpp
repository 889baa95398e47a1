/*
 * Takes a pooled pickup from arming to collection and back to the pool. While is_get is true,
 * Update, the trigger and OnGet return at once; SetValueAndPosition clears the flag and starts
 * both countdowns. The touch and the expired timer both end in OnGet, which hands the gold to the
 * header before it starts or skips the flight, so the payout does not depend on the animation.
 */
#include "play/ScriptCoin.h"

#include <algorithm>
#include <cmath>

#include "core/AudioManager.h"
#include "core/GameRandom.h"
#include "core/PoolExtensions.h"
#include "core/RichTextExtension.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "play/CurrencyFlight.h"
#include "play/HeaderCounters.h"
#include "play/RangeManager.h"
#include "save/DataManager.h"

namespace {
constexpr Color PLUS_YELLOW{1, 0.92156863f, 0.015686275f, 1};
}  // namespace

ScriptCoin* ScriptCoin::Take() { return CurrencyFlight::Take<ScriptCoin>(PoolItem::Coin); }

void ScriptCoin::Awake() { _transform = transform(); }

Component* ScriptCoin::CloneTo(GameObject* target) const {
  auto* c = target->AddComponent<ScriptCoin>();
  c->SetEnabled(enabled());
  return c;
}

void ScriptCoin::SetValue(const BigInteger& val) { SetValueAndPosition(val, {-1.5f, 0}); }

void ScriptCoin::SetValueAndPosition(const BigInteger& val, Vector2 pos) {
  if (!_transform) _transform = transform();
  // Arming clears the flag, so Muteki() has to be called after this method to have an effect.
  muteki = false;
  HideTrail();
  // A collected coin is shrunk to 0.6 on its flight; a reused one must start at full size again.
  _transform->SetLocalScale({1, 1, 0});
  is_get = false;
  del_time = GameRandom::Range(3.0f, 5.0f);
  rotate_time = GameRandom::Range(0.5f, 2.0f);
  coin = val;
  CurrencyFlight::PutOnField(_transform, {pos.x, pos.y, 0});
  RangeManager* range = RangeManager::Current();
  // Without a range manager the coin hops on the spot.
  const Vector2 land = range ? range->RandomCoinRange() : pos;
  tween_hop = DOJump(_transform, {land.x, land.y, 0}, HOP_HEIGHT, 1, HOP_TIME);
}

void ScriptCoin::Update() {
  if (is_get) return;
  del_time -= Time::deltaTime;
  rotate_time -= Time::deltaTime;
  // When both timers run out in one frame, collecting wins and the turn is dropped.
  if (del_time < 0) {
    del_time = 10;
    OnGet();
  } else if (rotate_time < 0) {
    rotate_time = GameRandom::Range(0.5f, 2.0f);
    StartRotate();
  }
}

void ScriptCoin::StartRotate() { tween_rotate = CurrencyFlight::HalfTurn(_transform); }

void ScriptCoin::OnTriggerEnter2D(Collider2D* other) {
  // Only the touch respects muteki; the timer in Update can still collect the coin.
  if (is_get || muteki || !other || other->gameObject()->tag != "Tap") return;
  OnGet();
}

void ScriptCoin::Muteki() {
  muteki = true;
  StartCoroutine(MutekiEnd());
}

Routine ScriptCoin::MutekiEnd() {
  co_await WaitRealtime(MUTEKI_TIME);
  muteki = false;
}

void ScriptCoin::OnGet() {
  if (is_get) return;
  if (!_transform) _transform = transform();
  if (HeaderCounters* header = HeaderCounters::Current()) header->UpdateGold(coin, GOLD_DELAY);
  // A coin caught in mid-hop flies from where it is.
  if (tween_hop && tween_hop->IsActive()) tween_hop->Kill();
  // The half turn ends before the flight takes over the coin's scale.
  if (tween_rotate && tween_rotate->IsActive()) tween_rotate->Complete();
  const DataManager* dm = DataManager::Current();
  const bool effects = dm && dm->GetEffectCoin() == 1;
  // Read after the hop and the turn have ended, so the label, the effect and the flight start from
  // the coin's resting place.
  const Vector3 here = _transform->position();
  if (effects) {
    SetTrail(true);
    if (Text* label = CurrencyFlight::PlusText(here, 0.8f)) {
      RichTextExtension::SetText(label, coin, 40, "+", "");
      RichTextExtension::MoveUp(label, PLUS_YELLOW, 40, 0.3f);
    }
    PoolExtensions::GetInstance(PoolItem::Energy21, here, 0.4f);
    RangeManager* range = RangeManager::Current();
    const Vector3 target = range ? range->GetPositionGold() : here;
    CurrencyFlight::FlyTo(gameObject(), target, 3.5f, 0.5f);
    DOScale(_transform, 0.6f, 0.4f);
    // The callback runs 0.33 s later, so it holds a Ref and tests it instead of using the bare
    // pointer.
    Ref<ScriptCoin> self(this);
    CurrencyFlight::Later(_transform, 0.33f, [self] {
      if (self) self->SetTrail(false);
    });
  } else {
    // With effects off there is no flight to bring the coin back, so it returns to the pool at
    // once; its gold was handed over above.
    PoolItem::FreeInstance(gameObject());
  }
  if (AudioManager* audio = AudioManager::Current()) audio->PlaySE("se_coin_get");
  is_get = true;
}

void ScriptCoin::OnDisable() {
  // Back in the pool: nothing started for this life may reach the coin's next one.
  CurrencyFlight::StopMotions(_transform ? _transform : transform());
  muteki = false;
}

// The trail's object is off while the coin lies on the field; it is switched on for the flight, and its last
// sparks fade out after it stops.
void ScriptCoin::SetTrail(bool on) {
  if (!trail)
    if (Transform* t = transform()->Find("Trail")) trail = t->gameObject()->GetComponent<ParticleEmitter>();
  if (!trail) return;
  if (on) {
    // HideTrail switched the object off, so it has to be active again before it can play.
    trail->gameObject()->SetActive(true);
    trail->Play();
  } else {
    trail->Stop();
  }
}

// Unlike SetTrail(false) alone, this cuts the last sparks off too, so a reused coin shows nothing
// of its previous flight.
void ScriptCoin::HideTrail() {
  SetTrail(false);
  if (trail) trail->gameObject()->SetActive(false);
}
