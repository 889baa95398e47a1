// The enemy on the field: its picture, shadow, boss badge and name plate, the hit-point bar, the one damage
// path every hit takes (taps, units, knives, skills), and what happens when the hit points run out. Lives
// beside the play screen's controller on the same object; the state that lets a hit through is the
// controller's.
#pragma once

#include <nlohmann/json.hpp>

#include "core/BigInteger.h"
#include "core/SingletonBehaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

class BrightnessEffect;
class CanvasGroup;
class Image;
class PlayManager;
class Text;

class EnemyField : public SingletonBehaviour<EnemyField> {
 public:
  static constexpr float ENEMY_CREATE_TIME = 0.2f;
  static constexpr float ENEMY_DELETE_TIME = 0.2f;
  static constexpr float BOSS_DELETE_TIME = 0.4f;

  Ref<Image> image_enemy, image_enemy_shadow, image_enemy_rare, image_enemy_name;
  Ref<BrightnessEffect> color_change;
  Ref<CanvasGroup> canvas_group_enemy_hp;
  Ref<Text> text_enemy_hp, text_enemy_rare, text_enemy_rare_mark, text_enemy_name;
  Ref<Transform> enemy_hp_transform, enemy_hp_back_transform;

  // Links the widget fields from the layout's properties (paths relative to this object).
  void Bind(const nlohmann::json& props);

  void Awake() override;
  // The standing sway of the picture and its resting place (the play screen's start, before the first enemy).
  void Init();

  // Puts the enemy of the current floor up: `first` restores the saved one at start-up, `tensei` is the
  // first enemy of a new run. Does nothing while the enemy can be hit.
  void CreateEnemy(bool first, bool tensei);
  // One hit: a floating number, the enemy's shake, the hit points, a coin, and the defeat when they run out.
  void DamageEnemy(const BigInteger& val, Vector2 pos, bool cri, bool tap, int font, bool combo);
  void EnemyDamageEnd();

  // The running boss defeat (tensei stops it: a falling boss pays nothing more after that).
  void StopBossDefeat();
  bool BossFalling() const { return enemy_damage_routine.running(); }
  // The card roll after a boss: one card in min(cards owned + 3, 10), twice as likely after a great boss
  // (`up`); a won card goes to the card-get dialog. Returns whether one dropped.
  bool AddEnemy(bool up);

 private:
  PlayManager* Play() const;
  void Defeat(const BigInteger& gold);
  void NextFloor(float delay);
  Routine BossDefeat(BigInteger gold, bool great);
  // Pieces of a boss's fall: the shake with the background's flash, a burst of 10 coins, the payout of
  // `from` to `to` coins and a dia stone, and a dia stone with chance 1 in 10.
  void Shock();
  void Burst(const BigInteger& gold);
  void Reward(const BigInteger& gold, int from, int to);
  void LuckyDia();
  void SetHpBar(bool animate);

  Vector2 enemy_pos;
  TweenPtr enemy_tween, tween_enemy_hp;
  RoutineHandle enemy_damage_routine;
};
