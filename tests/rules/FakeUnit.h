// A character unit without a field: the saved numbers, a settable attack and DPS, and a record of what
// the roster asked of it.
#pragma once

#include "rules/CharactorUnit.h"
#include "save/DataBaseManager.h"

class FakeUnit : public CharactorUnit {
 public:
  FakeUnit(int no, int level, int favorite = 0, int target = 1)
      : no(no), level(level), favorite(favorite), target(target) {}

  int GetNo() const override { return no; }
  int GetLevel() const override { return level; }
  int GetFavorite() const override { return favorite; }
  int GetTarget() const override { return target; }
  const BigInteger& GetAtk() const override { return atk; }
  const BigInteger& GetDPS() const override { return dps; }
  void AddLevel(int val, bool update) override {
    level += val;
    if (update)
      if (auto* db = DataBaseManager::Instance()) db->SetChara(no, level);
  }
  void ResetLevel() override {
    level = 1;
    if (auto* db = DataBaseManager::Instance()) db->SetChara(no, 1);
  }
  void SetStop(bool stop, bool jump) override { stopped = stop, jumping = jump; }
  void Heal() override { ++heals; }

  int no, level, favorite, target;
  BigInteger atk{5}, dps{1};
  bool stopped = false, jumping = false;
  int heals = 0;
};
