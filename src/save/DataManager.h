// Owns the player's scalar state: floors, gold and the gold per kill, dia, lifetime counters, effect
// switches, name and backend identity, the running combo. Loaded once from the save's Main row; every
// lasting change is written through DataBaseManager at once or by the periodic save.
#pragma once

#include <functional>
#include <string>

#include "core/BigInteger.h"
#include "core/SingletonBehaviour.h"

class DataManager : public SingletonBehaviour<DataManager> {
 public:
  static constexpr int SKILL_RISKA = 6;  // the skill that raises the gold of each kill while in effect

  int floor = 1;
  int best_floor = 1;
  int tensei = 0;
  BigInteger gold = 0;
  BigInteger default_gold = 0;  // gold per kill before the card bonus
  BigInteger base_gold = 0;     // gold per kill with the card bonus
  int dia = 0;
  int total_enemy = 0;
  int total_dia = 0;
  int login_count = 0;
  int play_time = 0;
  int tutorial = 0;
  int review = 0;
  std::string name;
  std::string ncmb_id;
  std::string master_id;
  int effect_attack = 1;
  int effect_coin = 1;
  int effect_heal = 1;
  int effect_damage = 1;
  int effect_boss = 1;
  int combo = 0;
  int cheat_flag = 0;

  // The rules above (card bonus, skills, the tensei resets) and the screens and backend told of the
  // combo, the floor and the tensei count are reached through Services (rules, events).

  void Awake() override;
  void Init();
  // False when the Main row could not be read; GetLoadError tells why.
  bool IsLoaded() const { return load_error_.empty(); }
  const std::string& GetLoadError() const { return load_error_; }

  int GetFloor() const { return floor; }
  int GetBestFloor() const { return best_floor; }
  int GetTensei() const { return tensei; }
  const BigInteger& GetGold() const { return gold; }
  const BigInteger& GetDefaultGold() const { return default_gold; }
  const BigInteger& GetBaseGold() const { return base_gold; }
  int GetDia() const { return dia; }
  int GetLoginCount() const { return login_count; }
  int GetPlayTime() const { return play_time; }
  const std::string& GetNcmbId() const { return ncmb_id; }
  const std::string& GetMasterID() const { return master_id; }
  int GetTutorial() const { return tutorial; }
  int GetReview() const { return review; }
  int GetTotalEnemy() const { return total_enemy; }
  int GetTotalDia() const { return total_dia; }
  int GetCombo() const { return combo; }
  int GetCheatFlag() const { return cheat_flag; }
  int GetEffectAttack() const { return effect_attack; }
  int GetEffectCoin() const { return effect_coin; }
  int GetEffectHeal() const { return effect_heal; }
  int GetEffectDamage() const { return effect_damage; }
  int GetEffectBoss() const { return effect_boss; }
  const std::string& GetName() const { return name; }

  void AddFloor(int val);
  void AddGold(const BigInteger& val);
  void AddDia(int val);
  void AddEnemy(int val);
  void AddCombo(int val);
  void ResetCombo(bool update);
  void ResetGold();
  void SetEffectAttack(int val);
  void SetEffectCoin(int val);
  void SetEffectHeal(int val);
  void SetEffectDamage(int val);
  void SetEffectBoss(int val);
  void SetName(const std::string& text);
  void SetNcmbId(const std::string& text);
  void SetMasterID(const std::string& text);
  void SetLoginCount(int val);
  // The tutorial's progress, saved at once.
  void SetTutorial(int val);
  void SetReview();
  void SetBestFloor();
  void SetCheatFlag(int val);
  void Tensei();
  void CalcBaseGold();
  BigInteger GetGetGold() const;

  // The gold per kill before the card bonus on a floor: the double formula wherever it is finite,
  // its exact continuation beyond (floor 43,012 and up).
  static BigInteger CalcDefaultGold(int floor);

 private:
  Routine PlayTimeCounter();

  std::string load_error_;
};
