// A boss's bullet: one of four looks, uncatchable for its first 0.2 s, caught by the finger after that
// (a shield, 5 coins), and knocking out a character unit it touches (the units take the "Enemy" tag as a
// hit). Its flight runs on the bullet itself, so a bullet caught or released stops flying at once.
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/WidgetRef.h"

class ScriptBullet : public Component {
 public:
  static constexpr float CATCH_TIME = 0.2f;
  static constexpr int CATCH_COINS = 5;
  static constexpr int COLOR_MAX = 4;

  float time = 0;                             // seconds left in which the bullet cannot be caught
  std::vector<WidgetRef<Transform>> color;    // one look per bullet colour

  // Links the looks from the layout's properties.
  void Bind(const nlohmann::json& props);
  Component* CloneTo(GameObject* target) const override;

  // Shows look `val` only (0..3) and makes the bullet uncatchable for 0.2 s again.
  void SetColor(int val);
  int GetColor() const { return color_index; }
  // Whether the finger would catch it now.
  bool Catchable() const { return time <= 0; }

  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter2D(Collider2D* other) override;

 private:
  int color_index = 0;
};
