// The controller of the play screen: the game state that decides whether the enemy can be hit, the
// one-tap-per-frame limit, the combo and the three display layers. The enemy field (play/EnemyField),
// the drops (play/Drops), the boss warnings (play/BossWarnings), the header's counters
// (play/HeaderCounters) and the footer tabs live beside it on the same object. Widgets are named in the play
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
  static constexpr int COMBO_UNIT = 100;

  // The pool entries made ready at start, in this order, with their counts.
  static const std::vector<std::pair<const char*, int>>& WarmUpList();

  eGameType game_type = GAME_READY;
  int tap_count = 0;
  int tap_count_color = 0;
  TweenPtr tween_combo;

  // Layers.
  Ref<Transform> canvas, fw_canvas, fr_canvas;
  Ref<Transform> drop_canvas;  // coins and dia lying on the field: under the panels, over the enemy
  // The stage behind the field.
  Ref<Image> image_bg;
  // Combo display.
  Ref<GameObject> group_combo;
  Ref<Text> text_combo, text_combo2;
  Ref<Transform> transform_gauge_combo_mask;
  Ref<BrightnessEffect> combo_color_change;
  // The tap trigger that follows the finger.
  Ref<GameObject> trigger_tap;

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
  Transform* GetDropCanvas() const { return drop_canvas.get(); }
  Transform* GetFRCanvas() const { return fr_canvas.get(); }

  // Taps and hits.
  void OnTap();
  void OnDrag();
  void OnDragExit();
  void UpdateCombo();
  // The combo attack in hundredths (1000 + every character and skill level), and as the header writes it.
  static int GetComboAtk();
  static std::string GetComboAtkString();


 private:
  IPlayFooter* footer = nullptr;
  Routine HighlightCombo();
};
