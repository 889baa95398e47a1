// The controller of the play screen: the game state that decides whether the enemy can be hit, the
// one-tap-per-frame limit, the combo, the three display layers, and the enemy on the field with its
// hit-point bar. The header's counters are play/HeaderCounters beside it. Widgets are named in the play
// layout and linked here before the screen wakes.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

#include "core/BigInteger.h"
#include "core/SingletonBehaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Templates.h"

class Text;
class Image;
class CanvasGroup;
class BrightnessEffect;
class RectTransform;
class Button;

enum eGameType { GAME_PLAY = 0, GAME_READY = 1, GAME_STOP = 2 };

// The footer tabs over the play screen (dialogs/FooterTabs), as the play screen sees them: their panels
// are built when the screen starts, before the first enemy (the card panel also builds the boss list).
class IPlayFooter {
 public:
  virtual ~IPlayFooter() = default;
  virtual void Build() = 0;
};

class PlayManager : public SingletonBehaviour<PlayManager> {
 public:
  static constexpr float ENEMY_CREATE_TIME = 0.2f;
  static constexpr float ENEMY_DELETE_TIME = 0.2f;
  static constexpr int COMBO_UNIT = 100;

  // The pool entries made ready at start, in this order, with their counts.
  static const std::vector<std::pair<const char*, int>>& WarmUpList();

  eGameType game_type = GAME_READY;
  int tap_count = 0;
  int tap_count_color = 0;
  Vector2 enemy_pos;
  int bullet_color = 0;
  RoutineHandle enemy_damage_routine;
  TweenPtr enemy_tween, tween_enemy_hp, tween_combo;

  // Layers.
  Ref<Transform> canvas, fw_canvas, fr_canvas;
  // The stage behind the field.
  Ref<Image> image_bg;
  // Combo display.
  Ref<GameObject> group_combo;
  Ref<Text> text_combo, text_combo2;
  Ref<Transform> transform_gauge_combo_mask;
  Ref<BrightnessEffect> combo_color_change;
  // Enemy.
  Ref<Image> image_enemy, image_enemy_shadow, image_enemy_rare, image_enemy_name;
  Ref<BrightnessEffect> color_change;
  Ref<CanvasGroup> canvas_group_enemy_hp;
  Ref<Text> text_enemy_hp, text_enemy_rare, text_enemy_name;
  Ref<Transform> enemy_hp_transform, enemy_hp_back_transform;
  Ref<GameObject> trigger_tap;
  // Warnings.
  Ref<CanvasGroup> group_warning1, group_warning2, group_warning3;
  Ref<Image> image_warning1, image_warning2, warning_enemy;
  Ref<Text> text_warning1, text_warning2, text_warning3;
  std::vector<Ref<GameObject>> magic_circle;

  // The footer tabs on this object, set when they wake.
  void SetFooter(IPlayFooter* f) { footer = f; }

  // Links the widget fields from the layout's properties (paths relative to this object).
  void Bind(const nlohmann::json& props);

  void Awake() override;
  void Start() override;
  void Update() override;

  void Init();
  void SetGameType(eGameType type) { game_type = type; }
  Transform* GetCanvas() const { return canvas.get(); }
  Transform* GetFWCanvas() const { return fw_canvas.get(); }
  Transform* GetFRCanvas() const { return fr_canvas.get(); }

  // Taps and hits.
  void OnTap();
  void OnDrag();
  void OnDragExit();
  void DamageEnemy(const BigInteger& val, Vector2 pos, bool cri, bool tap, int font, bool combo);
  void EnemyDamageEnd();
  void UpdateCombo();
  // The combo attack in hundredths (1000 + every character and skill level), and as the header writes it.
  static int GetComboAtk();
  static std::string GetComboAtkString();

  // The enemy on the field.
  void CreateEnemy(bool first, bool tensei);

  // Reward showers: `val` coins worth the gold per kill, or `val` dia stones, dropped from the top of the field.
  void CoinDrop(int val);
  void DiaDrop(int val);


 private:
  IPlayFooter* footer = nullptr;
  Routine HighlightCombo();
  void Defeat(const BigInteger& gold);
  // Drops of the field: `count` coins worth `gold` hopping out of the enemy or out of a point, and dia
  // stones worth 1 from the enemy.
  void DropCoins(int count, const BigInteger& gold);
  void DropCoinsAt(int count, const BigInteger& gold, Vector2 pos);
  void DropDia(int count);
  // What a fallen boss pays in coins and dia stones (a great boss pays more, and rains coins the first time).
  void BossDrops(const BigInteger& gold, bool great);
  Routine CoinRain(BigInteger gold);
  Routine CoinShower(int val);
  Routine DiaShower(int val);
  void ShowWarnings(bool great);
  void SetHpBar(bool animate);
};
