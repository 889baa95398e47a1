// The options dialog: the three volumes, the five effect switches, the player's name, the version, the
// running play time, seven lifetime statistics, the outbound links, the advert consent, the way to the
// take-over menu and the way to the display and controls page (notation, access switches, progress chart).
// The play screen's header opens it, one at a time.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Text;
class Image;
class Slider;
class InputField;
class Button;

class ScriptOption : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "pool/Option";
  static constexpr float CLOSE_Y = 1920;
  static constexpr float CLOSE_TIME = 0.2f;
  static constexpr int NAME_LENGTH = 3;  // shorter names are padded in front with spaces

  Ref<Text> text_version;
  Ref<Slider> slider_se, slider_bgm, slider_voice;
  Ref<Text> text_se, text_bgm, text_voice;
  Ref<Image> image_check_attack, image_check_coin, image_check_heal, image_check_damage, image_check_boss;
  Ref<InputField> input_field_name;
  Ref<Text> text_name;
  Ref<Text> text_best_floor, text_tensei, text_chara, text_other, text_play_time, text_play_date, text_total_enemy,
      text_total_dia;
  Ref<Button> button_check_attack, button_check_coin, button_check_heal, button_check_damage, button_check_boss;
  Ref<Button> button_review, button_mailer, button_bgm, button_developer, button_follow, button_privacy,
      button_take_over, button_display, button_close;
  // The advert consent's line and its button to answer again.
  Ref<Text> text_ad_consent;
  Ref<Button> button_ad_consent;

  // Opens the dialog on the play screen's dialog layer; while one is open (and not closing), that one.
  static ScriptOption* Open();
  static ScriptOption* Current();

  // "01：02：05" for 3725 seconds; the hours take as many digits as they need.
  static std::string PlayTimeText(long long seconds);
  // The stored form of a typed name: at least three characters, spaces in front.
  static std::string PaddedName(const std::string& typed);

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  void UpdateData();
  void UpdateSlider();
  void UpdateEffect();
  void UpdatePlayTime(long long seconds);
  void OnSliderChange(Slider* slider);
  void OnEffectChange(Image* image);
  void OnName();
  void OnReview();
  void OnOpenMailer();
  void OnBGMTwitter();
  void OnDeveloper();
  void OnFollow();
  void OnPrivacyPolicy();
  void OnTakeOver();
  void OnAdConsent();
  // Opens the "表示と操作" page over this dialog.
  void OnDisplay();
  void OnClose();
  bool closing() const { return closing_; }

  // Escape or the back key: what the close button does.
  bool OnBackKey() override;

 private:
  Routine PlayTimeClock(long long seconds);

  bool closing_ = false;
  RoutineHandle clock_;
};
