// The advertising client: asks for the player's advert consent (our own dialog, kept on the device),
// initialises, keeps one rewarded video loaded from the house-advert service of hakoniwa-server, plays
// it full screen over the frozen game on request and reports whether the reward was earned, and shows
// the banner strip at the bottom of the screen. One long-lived object of the title scene. The service's
// answers arrive on AdClient's worker thread and are handed to the main loop (Update); all the state
// below is read and written on the main loop only. Timers run on the unscaled game clock.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/SingletonBehaviour.h"
#include "online/AdClient.h"
#include "online/AdConsent.h"

class AdVideoView;
class AdBannerView;
class AdConsentView;
class AdInspectorView;
class IAdverts;
class IAdConsent;

class AdmobManager : public SingletonBehaviour<AdmobManager> {
 public:
  using Callback = std::function<void()>;

  static constexpr float SHOW_REWARD_AD_INTERVAL = 1.0f;  // seconds of unscaled time between show requests
  static constexpr float CONSENT_DELAY = 0.5f;
  static constexpr float BANNER_RETRY = 5.0f;
  static constexpr float BANNER_HEIGHT = 168.0f;          // canvas pixels at the bottom of the screen

  // Settings (the layout's values): the ad unit ids, the test device and test mode.
  bool isTestMode = false;
  std::string testDeviceId = "TEST-DEVICE-HASHED-ID";
  std::string REWARD_AD_UNIT_ID = "hakoniwa-reward-1";
  std::string BANNER_AD_UNIT_ID = "hakoniwa-banner-1";

  bool _isAdMobRewardEarned = false;
  Callback _currentAdMobRewardCallback;
  Callback _currentAdMobFailCallback;
  double _lastShowRewardAdTime = -999;
  std::optional<HouseAdvert> rewardedAd;
  bool isRewardLoading = false;
  int rewardRetryCount = 0;
  std::optional<HouseAdvert> showingRewardedAd;
  bool isAdMobInitialized = false;

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void LoadRewardAd();
  void RetryLoadReward();
  void ShowRewardAd(Callback onReward, Callback onFail);
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void RestoreTimeScale();
  // The inspector: a small dialog listing the client's state.
  void OpenAdInspector();
  void OnApplicationFocus(bool focus);

  // Consent: forget the stored answer and ask again (the options' reset button).
  void ResetConsentAndAsk();
  std::string ConsentSummary() const;
  // From the start until the answer is read from the device or given in the dialog.
  bool ConsentPending() const { return consent_at_.has_value() || consent_reading_ || consent_view_; }
  const AdConsentRecord& Consent() const { return consent_; }

  // Seconds until the pending reload or banner retry (nullopt: none pending); tests and the inspector.
  std::optional<double> ReloadIn() const;
  std::optional<double> BannerRetryIn() const;
  bool BannerShown() const;
  AdVideoView* Video() const { return video_.get(); }
  AdConsentView* ConsentDialog() const { return consent_view_.get(); }
  AdBannerView* Banner() const { return banner_.get(); }
  // The lines the inspector shows.
  std::vector<std::string> StateLines() const;

  // The services the rest of the game reaches the manager through (they say so when it is absent).
  static IAdverts& Adverts();
  static IAdConsent& ConsentService();

  // Events of the video on screen (AdVideoView), handed over through the dispatcher.
  void OnVideoOpened();
  void OnVideoReward();
  void OnVideoClosed();
  void OnVideoFailed(const std::string& error);
  // The consent dialog's answer.
  void OnConsentAnswer(bool personalized);
  void OnInspectorClosed();

 private:
  void ConsentStep();
  void OnConsentUpdate(const std::optional<std::string>& error);
  void OnFormDismissed(const std::optional<std::string>& error);
  void Initialize();
  void ShowAdMobBanner();
  void ShowAdMobRewardAd(Callback onReward, Callback onFail);
  void OnAdClosedRoutine();
  void FinishClose();
  std::string RequestDevice() const;

  AdClient& client_ = AdClient::Shared();
  AdConsentRecord consent_;
  std::optional<double> consent_at_;
  bool consent_reading_ = false;  // the stored answer is on its way through the dispatcher
  std::optional<double> reload_at_;
  std::optional<double> banner_retry_at_;
  std::optional<std::int64_t> close_frame_;  // the frame the close routine finishes on
  bool close_earned_ = false;
  bool banner_loaded_ = false;
  bool banner_hidden_ = false;
  Ref<AdVideoView> video_;
  Ref<AdBannerView> banner_;
  Ref<AdConsentView> consent_view_;
  Ref<AdInspectorView> inspector_;
  int focus_listener_ = 0;
};
