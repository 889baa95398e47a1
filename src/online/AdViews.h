// What the advertising client puts on screen, each from its layout under ads/: the rewarded video over
// the whole screen, the banner strip at the bottom, the consent dialog and the inspector.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "online/AdClient.h"

class Text;
class Image;
class Button;
class GameObject;

// The rewarded "video": the advert's scene played over and over for its length on the unscaled clock, a
// countdown, and a close button that comes up after CLOSE_AFTER seconds. Reaching the end reports the reward.
class AdVideoView : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "ads/Video";
  static constexpr float CLOSE_AFTER = 5.0f;
  static constexpr float FRAMES_PER_SECOND = 8.0f;

  Ref<Image> image_frame;
  Ref<Text> text_time;
  Ref<Button> button_close;

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Update() override;
  // False when the video's frames cannot be had (the caller reports a failed show).
  bool Play(const HouseAdvert& ad, std::string* why);
  double Elapsed() const { return elapsed_; }
  bool CloseShown() const;
  void Close();
  // Escape or the back key: the close button once it has come up; until then nothing.
  bool OnBackKey() override;

 private:
  HouseAdvert ad_;
  double elapsed_ = 0;
  bool rewarded_ = false;
  bool closed_ = false;
  int frame_ = -1;
};

class AdBannerView : public Component {
 public:
  static constexpr const char* TEMPLATE = "ads/Banner";
  Ref<Image> image_banner;
  Ref<Text> text_caption;
  void Bind(const nlohmann::json& props);
  bool SetAdvert(const HouseAdvert& ad);
  // The line drawn on a banner picture's plate.
  static std::string CaptionFor(const std::string& banner);
};

class AdConsentView : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "ads/Consent";
  Ref<Text> text_body;
  Ref<Button> button_yes;
  Ref<Button> button_no;
  std::function<void(bool)> on_answer;
  void Bind(const nlohmann::json& props);
  void Awake() override;
  // The question wants an answer: the back key neither gives one nor closes what lies behind.
  bool OnBackKey() override { return true; }
};

class AdInspectorView : public Component {
 public:
  static constexpr const char* TEMPLATE = "ads/Inspector";
  Ref<Text> text_state;
  Ref<Button> button_close;
  std::function<void()> on_close;
  void Bind(const nlohmann::json& props);
  void Awake() override;
  void SetLines(const std::vector<std::string>& lines);
};
