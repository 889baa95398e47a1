// One ability in a character's equipment slot: slot number, rarity, kind, value and the lock that keeps
// the status screen from re-rolling it; and the ability names by kind and rarity.
#pragma once

#include <string>

class AbilityData {
 public:
  AbilityData() = default;
  AbilityData(int no, int rare, int kind, int value, int is_lock = 0)
      : no(no), rare(rare), kind(kind), value(value), is_lock(is_lock) {}

  // Name by kind and rarity; from rarity 8 on it is the owner's name + "の剣" / "の靴" / "の斧" / "の宝玉".
  std::string GetName(int chara_no) const;
  // The same with the owner's name given.
  static std::string NameOf(int kind, int rare, const std::string& owner_name);

  void SetData(int no_, int rare_, int kind_, int value_) {
    no = no_;
    rare = rare_;
    kind = kind_;
    value = value_;
  }
  void SetLock(int val) { is_lock = val; }

  int GetNo() const { return no; }
  int GetKind() const { return kind; }
  int GetRare() const { return rare; }
  int GetValue() const { return value; }
  int GetLock() const { return is_lock; }

  int no = 0;
  int rare = 0;
  int kind = 0;
  int value = 0;
  int is_lock = 0;
};
