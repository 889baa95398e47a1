// The controller of the play screen: the game state that decides whether the enemy can be hit, the open
// footer tab, the one-tap-per-frame limit, the 3-second refresh of the open list panel, the real-DPS
// sample, the three display layers, and the enemy on the field with its hit-point bar and the header's
// counters. Widgets are named in the play layout and linked here before the screen wakes.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

#include "core/BigInteger.h"
#include "core/SingletonBehaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class Text;
class Image;
class CanvasGroup;
class BrightnessEffect;
class RectTransform;
class Button;
class ScriptChara;
class ScriptGacha;
class ScriptTensei;

enum eGameType { GAME_PLAY = 0, GAME_READY = 1, GAME_STOP = 2 };

class PlayManager : public SingletonBehaviour<PlayManager> {
 public:
  static constexpr float ENEMY_CREATE_TIME = 0.2f;
  static constexpr float ENEMY_DELETE_TIME = 0.2f;
  static constexpr int TAB_NONE = -1;
  static constexpr int TAB_SKILL = 0;
  static constexpr int TAB_CHARA = 1;
  static constexpr int TAB_GACHA = 2;
  static constexpr int TAB_TENSEI = 3;
  static constexpr int TAB_OTHER = 4;
  static constexpr float UPDATE_TIME = 3.0f;
  static constexpr int COMBO_UNIT = 100;
  static constexpr int USE_GACHA_DIA = 10;

  // The pool entries made ready at start, in this order, with their counts.
  static const std::vector<std::pair<const char*, int>>& WarmUpList();

  eGameType game_type = GAME_READY;
  int tab_type = TAB_NONE;
  float update_rest = 0;
  int tap_count = 0;
  int tap_count_color = 0;
  Vector2 enemy_pos;
  BigInteger real_dps;
  BigInteger real_dps_twitter;
  bool skill_scale = false;
  bool chara_scale = false;
  int bullet_color = 0;
  RoutineHandle enemy_damage_routine;
  TweenPtr enemy_tween, tween_enemy_hp, gold_tween, dia_tween, tween_combo;

  // Layers.
  Ref<Transform> canvas, fw_canvas, fr_canvas;
  // Header.
  Ref<Text> text_gold, text_dia, text_floor, text_real_dps, text_tap, text_combo_atk, text_dps;
  Ref<Image> image_gold, image_dia, image_floor, image_bg;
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
  // Footer and panels.
  std::vector<Ref<Button>> footer_list;
  Ref<CanvasGroup> canvas_group_skill, canvas_group_chara, canvas_group_gacha, canvas_group_tensei,
      canvas_group_other;
  Ref<Transform> content_chara, content_other;
  std::vector<Ref<ScriptChara>> chara_list;  // the character rows, in list order
  Ref<ScriptGacha> gacha;                   // the open gacha result
  Ref<ScriptTensei> tensei;                 // the open tensei dialog
  Ref<Image> image_other_scale_chara;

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
  int GetComboAtk() const;
  std::string GetComboAtkString() const;
  void UpdateTap();
  void UpdateComboAtk();

  // The enemy on the field.
  void CreateEnemy(bool first, bool tensei);

  // Counters.
  void UpdateGold(const BigInteger& val = BigInteger(0), float time = 0);
  void UpdateDia(int val, float time);
  // Reward showers: `val` coins worth the gold per kill, or `val` dia stones, dropped from the top of the field.
  void CoinDrop(int val);
  // `paid`: the dia is already in the save (a reward paid with what it pays for); the stones only show it.
  void DiaDrop(int val, bool paid = false);

  // Panel refreshes the frame step calls.
  void UpdateChara(bool create);
  void UpdateGacha();
  void UpdateOther(bool create);

  // Footer tabs and their panels.
  Ref<RectTransform> scroll_skill, view_skill, scroll_chara, view_chara, image_gacha, image_tensei, image_other;
  Ref<Text> text_skill_updown, text_chara_updown, text_gacha_dia, text_gacha_count, text_tensei, text_tensei_tap,
      text_other_count, text_other_all_count, text_other_total, text_other_coin;
  Ref<Button> button_gacha, button_tensei, button_chara_all_level_up;
  Ref<GameObject> image_other_scale;
  // The timers' advert gate, asked when a tab is closed by pressing it again.
  static inline std::function<void()> show_ad;
  void OnTab(int tab);
  void CloseTabAll();
  void OnSkill();
  void OnChara();
  void OnGacha();
  void OnTensei();
  void OnOther();
  void OnSkillUpDown(bool change);
  void OnCharaUpDown(bool change);
  void OnCharaAllLevelUp(Button* button);
  // A row for a character that has just joined, before the first later non-favourite row.
  void AddChara(int no);
  void OnGachaStart();
  void GachaClose();
  void UpdateTensei();
  void OnTenseiReady();
  // The new run after tensei, once the dialog has stopped the play: floor 1, a clean field, the first enemy.
  void TenseiStart();
  void OnOtherScaleClose();

 private:
  void ConnectManagers();
  void WireFooter();
  void BindFooter(const nlohmann::json& props);
  Routine RealDpsSampler();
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
  Routine DiaShower(int val, bool paid);
  // The counter icon's pulse when gold or dia arrives (with the spark when coin effects are on).
  void PulseCounter(Image* icon, TweenPtr& tween, const char* effect, float effect_time);
  void ShowWarnings(bool great);
  void SetHpBar(bool animate);
  bool PanelOpen(const Ref<CanvasGroup>& group) const;
};
