// One row of the character panel: the owned character's picture, name, level, rarity total, attack, DPS,
// critical values, copies and speed, and the three buttons that buy 1, 10 or 100 levels for gold (each
// shown only while the player can pay for it). A hidden character's row lies in shadow.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>

#include "core/LevelButtons.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Image;
class ScriptPlayer;
class Text;
class Transform;

class ScriptChara : public Component {
 public:
  static constexpr int MAX_LEVEL = 9999;
  static constexpr const char* TEMPLATE = "pool/Chara";

  int no = 0;
  int level = 0;
  Ref<Image> image_chara;
  Ref<Text> text_level, text_rare, text_name, text_atk, text_dps, text_cri, text_count, text_spd;
  LevelButtons level_buttons;  // 1, 10 and 100 levels for gold
  Ref<Image> image_shadow;
  Ref<ScriptPlayer> data;

  // A new row from its layout under `parent`; nullptr when it cannot be built (the log says why).
  static ScriptChara* Create(Transform* parent);

  // Widgets by path from this object.
  void Bind(const nlohmann::json& props);
  // The level buttons buy 1, 10 and 100 levels (held down they keep buying); the picture opens the
  // character's status.
  void Awake() override;

  void SetNo(int no);
  int GetNo() const { return no; }
  // Draws the row for the character's numbers and the gold at hand.
  void UpdateData();
  // A row out of view is only marked; it is drawn when it comes into view or is read.
  void MarkStale() { stale_ = true; }
  bool IsStale() const { return stale_; }
  void OnLevelUp(int val);
  void OnStatus();

 private:
  bool stale_ = false;
  // What the rarity, critical, copies and speed labels were last written from.
  struct Plain {
    int rare, cri_scale, cri_percent, count;
    float speed;
    bool operator==(const Plain&) const = default;
  };
  std::optional<Plain> plain_;
};
