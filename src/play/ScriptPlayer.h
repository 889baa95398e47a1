// One owned character on the field: its saved numbers (level, copies, the three list marks), the attack,
// speed, critical values and DPS drawn from them and from its abilities, and the unit's life on the field
// (idling, jumping at the enemy on its own timer, being knocked over by bullets and getting up again).
#pragma once

#include "core/BigInteger.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "rules/AbilityTotalData.h"
#include "rules/CharactorUnit.h"
#include "save/DataBaseManager.h"

class Image;
class Transform;

class ScriptPlayer : public Component, public CharactorUnit {
 public:
  static constexpr int TYPE_NONE = 0;    // not started yet
  static constexpr int TYPE_IDLE = 1;    // standing; the attack timer runs
  static constexpr int TYPE_ATTACK = 2;  // the attack routine is running
  static constexpr int TYPE_DAMAGE = 3;  // knocked out by a bullet
  static constexpr int MAX_COUNT = 1000000;
  static constexpr const char* TAG = "Player";

  // The numbers a unit draws from its level, copies and abilities.
  struct Numbers {
    BigInteger atk;
    float speed = 6;
    int cri_scale = 3;
    int cri_percent = 3;
    int rare = 0;
    BigInteger dps{1};
  };
  static Numbers Calc(int level, int count, const AbilityTotalData& total);
  // The same into `out`, reusing the room its numbers already have.
  static void Calc(int level, int count, const AbilityTotalData& total, Numbers& out);
  // The attack before criticals: level curve, then abilities' percent, then 1 % per extra copy.
  static BigInteger CalcAtk(int level, int count, const AbilityTotalData& total);
  // The same in big integers throughout (CalcAtk takes it when the numbers outgrow 64 bits).
  static BigInteger WideAtk(int level, int count, const AbilityTotalData& total);
  static void WideAtkInto(int level, int count, const AbilityTotalData& total, BigInteger& out);

  // A unit made from the character-unit template under the play screen's field layer and filled from a
  // saved row (the start-up load) or from fresh numbers (the gacha). Nothing when the template is missing.
  static ScriptPlayer* Create(const DataBaseManager::CharaRow& row);
  static ScriptPlayer* Create(int no, int level, int count, int visible, int favorite, int target);

  bool is_stop = false;
  int type = TYPE_NONE;
  int no = 0;
  int level = 1;
  int count = 1;
  BigInteger atk{0};
  float speed = 6;
  int cri_scale = 3;
  int cri_percent = 3;
  int rare = 0;
  BigInteger dps{1};
  int visible = 1;
  int favorite = 0;
  int target = 1;
  Ref<Image> image_chara;
  AbilityTotalData ability_total_data;
  float speed_rest = 0;
  RoutineHandle attack_routine;
  TweenPtr tween1, tween2;
  SequencePtr sequence1;
  float damage_rest = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(Collider2D* other) override;
  Component* CloneTo(GameObject* target) const override;

  // `stored_target` is the row's SUB2: 0 means the all-level-up command levels this character.
  void SetData(int no, int level, int count, int visible, int favorite, int stored_target);
  void SetVisible(int val);
  void SetFavorite(int val);
  void SetTarget(int val);
  void SetStop(bool val, bool jump) override;
  void AddLevel(int val, bool update) override;
  void AddCount(int val);
  void ResetLevel() override;
  void UpdateData();
  // The attack that `val` more levels would add.
  BigInteger GetAtkPlus(int val) const;

  int GetNo() const override { return no; }
  int GetLevel() const override { return level; }
  int GetCount() const { return count; }
  const BigInteger& GetAtk() const override { return atk; }
  float GetSpeed() const { return speed; }
  int GetCriScale() const { return cri_scale; }
  int GetCriPercent() const { return cri_percent; }
  int GetRare() const { return rare; }
  int GetVisible() const { return visible; }
  int GetFavorite() const override { return favorite; }
  int GetTarget() const override { return target; }
  const BigInteger& GetDPS() const override { return dps; }
  AbilityTotalData& GetAbilityTotalData() { return ability_total_data; }
  AbilityData* GetAbilityData(int id) { return ability_total_data.GetAbilityData(id); }

  // The frame step: the knock-out timer while down, the attack timer while standing.
  void Step(float dt);
  void Attack();
  void Damage();
  void Heal() override;

 private:
  Routine EntryRoutine(float wait);
  Routine AttackRoutine();
  Routine StopRoutine();
  void FindPicture();
  void ShowPicture();
};
