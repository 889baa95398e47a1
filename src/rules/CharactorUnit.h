// What the roster needs of one owned character's unit on the field: its saved numbers, its attack and DPS,
// and the few commands the roster gives every unit. The field unit implements it.
#pragma once

#include "core/BigInteger.h"

class CharactorUnit {
 public:
  virtual ~CharactorUnit() = default;

  virtual int GetNo() const = 0;
  virtual int GetLevel() const = 0;
  virtual int GetFavorite() const = 0;
  virtual int GetTarget() const = 0;  // 1 = levelled by the all-level-up command
  virtual const BigInteger& GetAtk() const = 0;
  virtual const BigInteger& GetDPS() const = 0;

  // Raises the level and recomputes the unit's numbers; `update` also saves the level.
  virtual void AddLevel(int val, bool update) = 0;
  // Back to level 1, saved at once (tensei).
  virtual void ResetLevel() = 0;
  virtual void SetStop(bool stop, bool jump) = 0;
  virtual void Heal() = 0;
};
