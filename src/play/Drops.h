// What the field drops: coins and dia stones out of the enemy or out of a point, and the reward showers from the top of the field (login bonus, tensei, offers). Lives beside the play
// screen's controller on the same object; it has no widgets of its own.
#pragma once

#include "core/BigInteger.h"
#include "core/SingletonBehaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class Drops : public SingletonBehaviour<Drops> {
 public:
  void Awake() override;

  // `count` coins worth `gold` hopping out of the enemy, or out of a point.
  void DropCoins(int count, const BigInteger& gold);
  void DropCoinsAt(int count, const BigInteger& gold, Vector2 pos);
  // `count` dia stones worth 1 each out of the enemy.
  void DropDia(int count);
  // Reward showers: `val` coins worth the gold per kill, or `val` dia stones, dropped from the top of the field.
  void CoinDrop(int val);
  // `paid`: the dia is already in the save (a reward paid with what it pays for); the stones only show it.
  void DiaDrop(int val, bool paid = false);

 private:
  Routine CoinShower(int val);
  Routine DiaShower(int val, bool paid);
};
