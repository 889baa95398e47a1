// The play screen's footer: five tabs whose panels rise from the footer (skills, characters, gacha,
// tensei, cards), what the panels show, the 3-second refresh of the open list panel, and the dialogs the
// panels open (gacha result, tensei). Lives beside the play screen's controller on the same object.
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "core/SingletonBehaviour.h"
#include "play/PlayManager.h"

class Button;
class CanvasGroup;
class Image;
class RectTransform;
class ScriptChara;
class ScriptOther;
class ScriptGacha;
class ScriptTensei;
class Text;

class FooterTabs : public SingletonBehaviour<FooterTabs>, public IPlayFooter {
 public:
  static constexpr int TAB_NONE = -1;
  static constexpr int TAB_SKILL = 0;
  static constexpr int TAB_CHARA = 1;
  static constexpr int TAB_GACHA = 2;
  static constexpr int TAB_TENSEI = 3;
  static constexpr int TAB_OTHER = 4;
  static constexpr float UPDATE_TIME = 3.0f;
  static constexpr int USE_GACHA_DIA = 10;

  // Links the widget fields from the layout's properties (paths relative to this object).
  void Bind(const nlohmann::json& props);

  void Awake() override;
  void Update() override;
  // A character panel that has just been shown draws its marked rows in view.
  void LateUpdate() override;
  // The card panel and the character rows, and the tabs' buttons wired (the play screen's start).
  void Build() override;

  int GetOpenTab() const { return tab_type; }
  // Seconds until the open list panel is refreshed again.
  float GetRefreshRest() const { return update_rest; }
  // Whether the skill list and the character list are expanded.
  bool IsSkillExpanded() const { return skill_scale; }
  bool IsCharaExpanded() const { return chara_scale; }
  // The character rows in list order, every one drawn for the current numbers (rows that waited out of
  // view are redrawn first: whoever reads them sees what the player would).
  const std::vector<Ref<ScriptChara>>& GetCharaRows() {
    RedrawStaleRows(true);
    return chara_list;
  }
  ScriptGacha* GetGacha() const { return gacha.get(); }
  ScriptTensei* GetTensei() const { return tensei.get(); }

  // Panel refreshes the frame step calls. The character list (create false) redraws the rows in view
  // at once and marks the others, which are redrawn when they come into view or are read.
  void UpdateChara(bool create);
  // Redraws the marked rows that are in view now (all of them with `all`).
  void RedrawStaleRows(bool all = false);
  // How many rows wait for their redraw.
  int StaleRowCount() const;
  void UpdateGacha();
  void UpdateOther(bool create);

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
  // The card zoom of an owned card, its close and its share (the zoomed card's name).
  void OtherScale(ScriptOther& card);
  void OnOtherScaleClose();
  // Opens the status screen of character `no` (an open one slides away); closes the open one.
  void Status(int no);
  void StatusClose();
  void OnOtherScaleTwitter();
  bool OtherScaleShown() const { return image_other_scale->activeSelf(); }
  // The banner's height under the footer (0: none): the tall panels give it up at their top.
  void SetBannerRoom(float room);

  // Footer and panels.
  std::vector<Ref<Button>> footer_list;
  Ref<CanvasGroup> canvas_group_skill, canvas_group_chara, canvas_group_gacha, canvas_group_tensei,
      canvas_group_other;
  Ref<Transform> content_chara, content_other;
  Ref<Image> image_other_scale_chara, image_other_scale_rare, image_other_scale_back;
  Ref<Text> text_other_scale_rare, text_other_scale_rare_mark, text_other_scale_name;
  Ref<Button> button_other_scale_close, button_other_scale_twitter;
  Ref<RectTransform> scroll_skill, view_skill, scroll_chara, view_chara, image_gacha, image_tensei, image_other;
  Ref<Text> text_skill_updown, text_chara_updown, text_gacha_dia, text_gacha_count, text_tensei, text_tensei_tap,
      text_other_count, text_other_all_count, text_other_total, text_other_coin;
  Ref<Button> button_gacha, button_tensei, button_chara_all_level_up;
  Ref<GameObject> image_other_scale;

 private:
  PlayManager* Play() const { return play.get(); }
  void WireFooter();
  bool PanelOpen(const Ref<CanvasGroup>& group) const;
  // The stretch of the character list the player can see, in world y, widened by a row's height on each
  // side (a row shifted by one place in the layout after this frame's check is still drawn); empty while
  // the panel is hidden.
  struct Band {
    float lo = 0, hi = -1;
    bool everything = false;  // no list view to measure: every row counts as seen
  };
  Band SeenBand() const;
  static bool InBand(const ScriptChara& row, const Band& band);

  Ref<PlayManager> play;
  int tab_type = TAB_NONE;
  float update_rest = 0;
  bool skill_scale = false;
  bool chara_scale = false;
  float banner_room = 0;
  std::vector<Ref<ScriptChara>> chara_list;  // the character rows, in list order
  int stale_hint_ = 0;                      // at least the rows marked for a redraw (0: none)
  bool chara_shown_ = false;                // the character panel was visible at the last LateUpdate
  Ref<ScriptGacha> gacha;                   // the open gacha result
  Ref<ScriptTensei> tensei;                 // the open tensei dialog
};
