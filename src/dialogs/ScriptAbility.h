// One equipment slot of the status screen: the ability the character wears there (icon, name, rarity
// stars, effect), the button that rolls the slot for id × 5 dia, and the lock that keeps a roll away.
// The slot reads its ability from the owner's unit each time, so it never holds one that a roll replaced.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class AbilityData;
class Button;
class GridLayoutGroup;
class Image;
class ScriptPlayer;
class Text;

class ScriptAbility : public Component {
 public:
  static constexpr int DIA_PER_SLOT = 5;  // slot id × 5 dia a roll
  static constexpr float NAME_Y = 20, NAME_Y_TWO_LINES = 26;

  int chara_no = 0;
  int id = 1;  // slot number, from 1, set in the layout
  Ref<Text> text_no;
  Ref<Image> image_icon;
  Ref<Text> text_name;
  std::vector<Ref<Image>> image_rare;  // the stars; the first `rare` are shown
  Ref<Text> text_ability;
  Ref<Button> button_ability;
  Ref<Text> text_dia;
  Ref<Image> image_lock;
  Ref<GridLayoutGroup> grid_layout_group_rare;
  Ref<ScriptPlayer> script_player;
  Ref<Text> text_empty;  // "未装備" over an empty slot (optional)

  // The price of a roll of slot `id`.
  static int GetUseDia(int id) { return id * DIA_PER_SLOT; }
  // "攻撃+10%", "速度-0.2秒", "会心+1倍", "会心率+3%"; empty for another kind.
  static std::string EffectText(int kind, int value);
  static const char* IconPath(int kind);  // nullptr for another kind

  void Bind(const nlohmann::json& props);
  void Awake() override;

  void SetData(int chara_no);
  void UpdateData();
  void OnLock();
  void UpdateLock();
  void SetEnableGet();
  Button* GetButton() const { return button_ability.get(); }
  // Spreads the icon and gives its world position, where the status screen shows a roll's effects.
  Vector2 GetEffectPosition();
  // The slot's ability, or none while the slot is empty.
  AbilityData* GetAbilityData() const;
};
