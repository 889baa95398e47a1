// One dia stone on the field: it hops out and turns once; the finger's first touch makes it pop, the second
// collects it (or it collects itself when its time runs out), and it flies to the dia counter, which takes
// it 0.3 s later. Stones come from the pool entry Dia and go back to it after their flight.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ScriptDia : public Component {
 public:
  int dia = 1;          // dia the stone is worth
  bool paid = false;    // its dia is in the save already
  int tap = 0;          // touches by the tap trigger so far
  float del_time = 0;   // seconds until the stone collects itself
  float rotate_time = 0;  // seconds until its half turn
  bool is_get = true;   // collected; a stone not yet armed lies still
  Transform* _transform = nullptr;

  static constexpr float HOP_HEIGHT = 5.0f;
  static constexpr float HOP_TIME = 0.5f;
  static constexpr float DIA_DELAY = 0.3f;  // from collecting to the counter taking the dia

  // A stone from the pool, switched on but not yet armed; nullptr when the pool has none to give.
  static ScriptDia* Take();

  // A stone from the enemy.
  void SetValue(int val);
  // Arms the stone at the world position on the front layer and makes it hop to where coins land.
  // `paid`: the stone shows dia already saved and adds nothing when collected.
  void SetValueAndPosition(int val, Vector2 pos, bool paid = false);
  // Collects the stone: it flies to the counter.
  void OnGet();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter2D(Collider2D* other) override;
  Component* CloneTo(GameObject* target) const override;
};
