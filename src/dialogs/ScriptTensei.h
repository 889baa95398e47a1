// The tensei dialog: shows the dia the new run will bring, and on confirmation closes two doors over the
// screen, starts the run again from floor 1 behind them, opens them on "転生完了" and hands out a boss card.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"

class Button;
class Image;
class Text;
class Transform;

class ScriptTensei : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "pool/Tensei";

  Ref<Image> image_tensei;
  Ref<Image> image_chara;
  Ref<Image> image_flash;
  Ref<Image> image_dia;
  Ref<Text> text_title, text_sub;
  Ref<Button> button_ok;
  Ref<Button> button_ok2;
  Ref<Button> button_cancel;
  Ref<Text> text_dia;
  Ref<Image> image_door_left, image_door_right;
  int last_floor = 0;
  int dia = 0;
  bool is_ok = false;


  // The dia a tensei from this floor brings.
  static int CalcDia(int floor);
  // A new dialog from its layout under `parent`; nullptr when it cannot be built (the log says why).
  static ScriptTensei* Create(Transform* parent);

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Start() override;

  void OnOk();
  void OnCancel();
  void OnOk2();

  // Escape or the back key: cancel before the tensei, OK on its result; nothing while it runs.
  bool OnBackKey() override;

 private:
  Routine TenseiRoutine();
  bool closing_ = false;
  bool running_ = false;  // the tensei has begun
  SpritePtr card_;  // the card given with the new run
};
