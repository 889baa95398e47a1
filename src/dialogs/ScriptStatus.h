// The status screen of one owned character: its figures, the steps to the previous and next character
// in list order, the three switches (shown on the field, favourite, levelled by the all-level-up
// command), a copy bought for dia, the five ability slots with their rolls and the rarity-over window,
// and the share button. Every change is saved by the press that makes it; the character's row, its unit
// on the field and the totals are redrawn at once. At most one status screen is open.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Button;
class GameObject;
class Image;
class ScriptAbility;
class ScriptPlayer;
class Text;
class Transform;

class ScriptStatus : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "pool/Status";
  static constexpr int TYPE_TWITTER_STATUS = 3;
  static constexpr int MAX_COUNT = 1000000;
  static constexpr int SLOT_MAX = 5;

  int no = 0;
  Ref<Text> text_no, text_name, text_count, text_level, text_atk, text_spd, text_cri, text_dps;
  Ref<Image> image_chara;
  Ref<Button> button_left, button_right;
  Ref<Image> image_visible, image_favorite, image_tagert;
  Ref<Button> button_count;
  Ref<Text> text_use_count_dia;
  Ref<GameObject> image_rare_over;
  Ref<GameObject> image_rare_over_window;
  Ref<Text> text_use_dia_rare7, text_use_dia_rare8;
  Ref<Text> text_rare_7, text_rare_8;
  Ref<Text> text_rare_7_get, text_rare_8_get;
  Ref<Text> text_rare_help;
  int ability_no = 0;
  std::vector<Ref<ScriptAbility>> ability_list;  // slot id at index id − 1
  // The presses without a figure of their own.
  Ref<Button> button_visible, button_favorite, button_target, button_twitter, button_close;
  Ref<Button> button_rare7, button_rare8, button_rare_cancel;

  // Opens the status screen of character `no` on the play screen's dialog layer; an open one slides away.
  static ScriptStatus* Open(int no);
  // Closes the open status screen, if any.
  static void CloseOpen();
  static ScriptStatus* GetOpen();
  // The dia price of one more copy with `count` copies owned.
  static int GetUseCountDia(int count);

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Start() override;
  // Dia picked up while the screen is open wake the buttons they now pay for.
  void Update() override;

  void SetNo(int no, bool show);
  void UpdateData();
  void UpdateCount();
  int GetUseCountDia() const;
  void OnMove(int val);
  void OnAbility(int slot);
  void GetAbility(int slot);
  void OnRareOverCancel();
  void OnRareOverRare7();
  void OnRareOverRare8(bool limit);
  void OnCount();
  void OnVisible();
  void OnFavorite();
  void OnTarget();
  void OnTwitter();
  void OnClose();

  bool RareOverShown() const;

  // Escape or the back key: the rarity window first if it is up, else the screen.
  bool OnBackKey() override;

 private:
  ScriptPlayer* Unit() const;
  // Stores a roll in slot `slot` and takes its price; a roll the save refuses costs nothing and
  // changes nothing. True when stored.
  bool StoreRoll(int slot, int kind, int rare, int value);
  void RollFlourish(int slot, bool got_new);
  void Redraw();
  void UpdateButtons();
  bool closing_ = false;
  int shown_dia_ = -1;  // the dia the buttons were last drawn for
};
