// One coin on the field: it hops out, turns now and then, and flies to the gold counter when the finger
// sweeps over it or when its time runs out; the counter takes its gold 0.3 s later. Coins come from the
// pool entry Coin and go back to it after their flight.
#pragma once

#include "core/BigInteger.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

class ParticleEmitter;

class ScriptCoin : public Component {
 public:
  Ref<ParticleEmitter> trail;  // drawn behind the coin on its flight to the counter
  BigInteger coin = 1;         // gold the coin is worth
  float del_time = 0;          // seconds until the coin collects itself
  float rotate_time = 0;       // seconds until the next half turn
  bool is_get = true;          // collected: the coin ignores everything after that; a coin not yet armed lies still
  Transform* _transform = nullptr;
  TweenPtr tween_rotate;       // the running half turn
  bool muteki = false;         // cannot be collected while true

  static constexpr float HOP_HEIGHT = 4.0f;
  static constexpr float HOP_TIME = 0.4f;
  static constexpr float GOLD_DELAY = 0.3f;  // from collecting to the counter taking the gold
  static constexpr float MUTEKI_TIME = 0.3f;

  // A coin from the pool, switched on but not yet armed; nullptr when the pool has none to give.
  static ScriptCoin* Take();

  // A coin from the enemy.
  void SetValue(const BigInteger& val);
  // Arms the coin at the world position on the front layer and makes it hop to where coins land.
  void SetValueAndPosition(const BigInteger& val, Vector2 pos);
  // Uncatchable for 0.3 s of real time (coins that a caught bullet lets go of).
  void Muteki();
  // Collects the coin: its gold is on its way to the counter.
  void OnGet();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter2D(Collider2D* other) override;
  Component* CloneTo(GameObject* target) const override;

 private:
  void SetTrail(bool on);
  void HideTrail();
  void StartRotate();
  Routine MutekiEnd();
  TweenPtr tween_hop;
};
