/*
 * Runs a pooled stone through arming, two touches or a timeout, and the flight to its counter.
 * SetValueAndPosition resets the state of the previous life and clears is_get, without which
 * Update, the trigger and OnGet do nothing. OnGet is the single point of collection: it reports to
 * the header first, then stops the running motions and starts the flight. Disabling the object
 * stops its motions as well, so they cannot run on into the next use.
 */
#include "play/ScriptDia.h"

#include <string>

#include "core/AudioManager.h"
#include "core/GameRandom.h"
#include "core/PoolExtensions.h"
#include "core/RichTextExtension.h"
#include "core/TransformExtension.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "play/CurrencyFlight.h"
#include "play/HeaderCounters.h"
#include "play/RangeManager.h"
#include "save/DataManager.h"

namespace {
constexpr Color PLUS_BLUE{0.3f, 0.8f, 1, 1};
}  // namespace

ScriptDia* ScriptDia::Take() { return CurrencyFlight::Take<ScriptDia>(PoolItem::Dia); }

void ScriptDia::Awake() { _transform = transform(); }

Component* ScriptDia::CloneTo(GameObject* target) const {
  auto* c = target->AddComponent<ScriptDia>();
  c->SetEnabled(enabled());
  return c;
}

void ScriptDia::SetValue(int val) { SetValueAndPosition(val, {-1.5f, 0}); }

void ScriptDia::SetValueAndPosition(int val, Vector2 pos, bool already_paid) {
  if (!_transform) _transform = transform();
  _transform->SetLocalScale({1, 1, 0});
  is_get = false;
  dia = val;
  paid = already_paid;
  // A count left from the last life would make the first touch collect the stone at once.
  tap = 0;
  del_time = GameRandom::Range(4.0f, 6.0f);
  rotate_time = GameRandom::Range(1.0f, 3.0f);
  CurrencyFlight::PutOnField(_transform, {pos.x, pos.y, 0});
  RangeManager* range = RangeManager::Current();
  const Vector2 land = range ? range->RandomCoinRange() : pos;
  DOJump(_transform, {land.x, land.y, 0}, HOP_HEIGHT, 1, HOP_TIME);
}

void ScriptDia::Update() {
  if (is_get) return;
  del_time -= Time::deltaTime;
  rotate_time -= Time::deltaTime;
  if (del_time < 0) {
    del_time = 10;
    OnGet();
  } else if (rotate_time < 0) {
    // One half turn in the stone's life.
    rotate_time = 10;
    // The 10 s just set outlast del_time, which starts at 6 s at most, so the stone is collected
    // before a second turn comes due.
    CurrencyFlight::HalfTurn(_transform);
  }
}

void ScriptDia::OnTriggerEnter2D(Collider2D* other) {
  if (is_get || !other || other->gameObject()->tag != "Tap") return;
  // Counts entries into the trigger, so a finger resting on the stone counts once.
  ++tap;
  if (tap == 1) {
    PoolExtensions::GetInstance(PoolItem::Energy5, _transform->position(), 1.0f);
    TransformExtension::DoScaleUpDownNow(_transform, 1.2f);
  } else {
    OnGet();
  }
}

void ScriptDia::OnGet() {
  if (is_get) return;
  if (!_transform) _transform = transform();
  // A paid stone still reports to the counter, but with 0: with dia 5 the counter gets 0 while the
  // label below reads +5.
  if (HeaderCounters* header = HeaderCounters::Current()) header->UpdateDia(paid ? 0 : dia, DIA_DELAY);
  // The flight takes over from the hop, the turn and the pop.
  CurrencyFlight::StopMotions(_transform);
  // Read once the motions have stopped, so the label and the effect sit where the flight begins.
  const Vector3 here = _transform->position();
  if (DataManager* dm = DataManager::Current(); dm && dm->GetEffectCoin() == 1) {
    if (Text* label = CurrencyFlight::PlusText(here, 0.5f)) {
      label->SetText("+" + std::to_string(dia));
      RichTextExtension::MoveUp(label, PLUS_BLUE, 60, 0.3f);
    }
    PoolExtensions::GetInstance(PoolItem::Energy7, here, 1.0f);
  }
  if (AudioManager* audio = AudioManager::Current()) audio->PlaySE("se_dia_get");
  is_get = true;
  RangeManager* range = RangeManager::Current();
  const Vector3 target = range ? range->GetPositionDia() : here;
  // The stone flies even when coin effects are off; that setting governs only the label and the
  // burst.
  CurrencyFlight::FlyTo(gameObject(), target, 2.5f, 0.4f);
  DOScale(_transform, 0.6f, 0.3f);
}

void ScriptDia::OnDisable() { CurrencyFlight::StopMotions(_transform ? _transform : transform()); }
