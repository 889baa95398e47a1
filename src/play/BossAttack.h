// A standing boss's attack: every 10 s it charges (a ghost of the boss swells behind it) and fires one of
// eight bullet patterns, denser on a great boss floor; straight, orbiting and bouncing bullets. The loop
// ends by itself once the floor changes or a falling boss stops the game. Lives beside the play screen's
// controller on the same object.
#pragma once

#include "core/SingletonBehaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class ScriptBullet;

class BossAttack : public SingletonBehaviour<BossAttack> {
 public:
  static constexpr int PATTERN_MAX = 8;
  static constexpr float ATTACK_TIME = 10.0f;   // from the boss's arrival (or its last pattern) to the charge
  static constexpr float CHARGE_TIME = 1.5f;    // from the charge to the pattern
  // Where bullets leave the boss.
  static constexpr Vector2 MUZZLE{-1.2f, 0.5f};

  int bullet_color = 0;  // the look of the next bullets (0..3)

  void Awake() override;

  // Starts the attack loop of the boss standing on the current floor.
  void EnemyAttack();
  // Patterns the boss standing now has fired so far.
  int PatternsFired() const { return fired_; }
  // Fires pattern `p` (0..7) at once; `great` gives the great boss's form.
  void Fire(int p, bool great);

  // A straight bullet: after `delay` s, from `pos` (the muzzle for (0, 0)) by (x, y) over `time` s.
  void Bullet(Vector2 pos, float x, float y, float time, float delay);
  // Five bullets bouncing off the screen's top and bottom edges one after another.
  void BulletBounce(bool up);
  // One of twelve bullets that fly out, orbit the boss for 3 s, then fly off (`boss100`) or come back.
  void BulletRotate(float index, bool boss100);
  // A bullet at the muzzle on the front field layer, in the current look.
  ScriptBullet* CreateBullet();

 private:
  Routine AttackLoop(int floor);
  Routine LaterBullet(Vector2 pos, Vector2 by, float time, float delay);
  Routine Bounce(bool up);
  // One shot angled `degrees` from the +x axis: 7 units over 2 s.
  void Shot(float degrees, float delay);
  static bool Standing(int floor);
  int fired_ = 0;
};
