/*
 * Takes the player from consent through initialisation to a loaded video and a banner, and runs
 * each show from request to callback. Update is the engine: it first dispatches the client's
 * posted events, then fires the timers that are due, each held as an optional time that is empty
 * when nothing is pending. Nothing is loaded until the consent step has ended and Initialize has
 * set isAdMobInitialized. A rewarded advert moves from rewardedAd to showingRewardedAd while it
 * plays, and the next load starts when it is closed. Lambdas handed to the client hold a Ref to
 * the manager and test it before use.
 */
#include "online/AdmobManager.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "core/AudioManager.h"
#include "core/Services.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/AppLifecycle.h"
#include "engine/ui/Templates.h"
#include "online/AdViews.h"

namespace {
constexpr const char* TAG = "[AdmobManager] ";

void Say(const std::string& line) { Log::Info(TAG + line); }
double Now() { return Time::unscaledTime; }

// Replaces the first "{0}" only (3 is its length); a pattern without one comes back unchanged.
std::string Format(const std::string& pattern, const std::string& value) {
  std::string out = pattern;
  if (auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, value);
  return out;
}

// Builds a layout and returns its view component, or nullptr when the layout or the component is
// missing. An object without the component is destroyed, so a failure leaves nothing on screen.
// One that works is kept across scene changes, which makes the manager responsible for destroying
// it.
template <class V>
V* Make(const char* name) {
  GameObject* obj = Templates::Instantiate(name, nullptr);
  if (!obj) return nullptr;
  V* v = obj->GetComponent<V>();
  if (!v) Destroy(obj);
  else DontDestroyOnLoad(obj);
  return v;
}

// The services as the rest of the game sees them: the manager when it is up, else a line in the log
// and (for a video) the failure at once.
class GameAdverts : public IAdverts {
 public:
  void ShowBanner() override {
    if (AdmobManager* m = AdmobManager::Current()) m->ShowBanner();
    else Log::Info(std::string(TAG) + "no advertising client; no banner");
  }
  void HideBanner() override {
    if (AdmobManager* m = AdmobManager::Current()) m->HideBanner();
  }
  void ShowRewardAd(std::function<void()> on_reward, std::function<void()> on_fail) override {
    if (AdmobManager* m = AdmobManager::Current()) return m->ShowRewardAd(std::move(on_reward), std::move(on_fail));
    Log::Info(std::string(TAG) + "no advertising client; no video");
    // Runs inside the caller's own call, before ShowRewardAd returns, so callers must be ready for
    // the failure that early.
    if (on_fail) on_fail();
  }
  float BannerHeight() const override {
    AdmobManager* m = AdmobManager::Current();
    // Space is reported only while the banner can be seen; one that is loading or hidden counts as
    // 0.
    return m && m->BannerShown() ? AdmobManager::BANNER_HEIGHT : 0;
  }
};
class GameConsent : public IAdConsent {
 public:
  std::string Summary() const override {
    if (AdmobManager* m = AdmobManager::Current()) return m->ConsentSummary();
    return "";
  }
  void ResetAndAsk() override {
    if (AdmobManager* m = AdmobManager::Current()) m->ResetConsentAndAsk();
  }
  bool Pending() const override {
    AdmobManager* m = AdmobManager::Current();
    return m && m->ConsentPending();
  }
};
}  // namespace

IAdverts& AdmobManager::Adverts() {
  // A function-local static, so the service can be used before the manager exists; each call looks
  // the manager up afresh.
  static GameAdverts adverts;
  return adverts;
}
IAdConsent& AdmobManager::ConsentService() {
  static GameConsent consent;
  return consent;
}

void AdmobManager::Bind(const nlohmann::json& p) {
  static const LinkTable<AdmobManager> links("AdmobManager", {
      LinkTable<AdmobManager>::Value("isTestMode"),
      LinkTable<AdmobManager>::Value("testDeviceId"),
      LinkTable<AdmobManager>::Value("REWARD_AD_UNIT_ID"),
      LinkTable<AdmobManager>::Value("BANNER_AD_UNIT_ID"),
  });
  links.Bind(*this, p);
  // The present value is the fallback, so a setting the layout leaves out keeps its default from
  // the class.
  isTestMode = p.value("isTestMode", isTestMode);
  testDeviceId = p.value("testDeviceId", testDeviceId);
  REWARD_AD_UNIT_ID = p.value("REWARD_AD_UNIT_ID", REWARD_AD_UNIT_ID);
  BANNER_AD_UNIT_ID = p.value("BANNER_AD_UNIT_ID", BANNER_AD_UNIT_ID);
}

void AdmobManager::Awake() {
  // An instance that is not kept gets no consent timer and no listener; Update likewise does
  // nothing for it.
  if (!KeepIfSingle()) return;
  consent_at_ = Now() + CONSENT_DELAY;
  Ref<AdmobManager> self(this);
  // The listener reports pausing, the opposite of focus, hence the negation.
  focus_listener_ = AppLifecycle::AddListener([self](bool paused) {
    if (self) self->OnApplicationFocus(!paused);
  });
}

void AdmobManager::OnDestroy() {
  // 0 stands for no listener, as on an instance that left Awake early.
  if (focus_listener_ > 0) AppLifecycle::RemoveListener(focus_listener_);
  focus_listener_ = 0;
}

void AdmobManager::Update() {
  if (Current() != this) return;
  // Goes before the timers, so a load result delivered in this frame can set or clear them before
  // they are tested.
  client_.Dispatch();
  const double now = Now();
  if (consent_at_ && now >= *consent_at_) {
    // Each timer is cleared before its step runs. ShowAdMobBanner may set banner_retry_at_ again,
    // and clearing it afterwards would lose that retry.
    consent_at_.reset();
    ConsentStep();
  }
  if (reload_at_ && now >= *reload_at_) {
    reload_at_.reset();
    LoadRewardAd();
  }
  if (banner_retry_at_ && now >= *banner_retry_at_) {
    banner_retry_at_.reset();
    ShowAdMobBanner();
  }
  if (close_frame_ && Time::frameCount >= *close_frame_) {
    close_frame_.reset();
    FinishClose();
  }
  // Refilled every frame while open, so the countdowns in the inspector run.
  if (AdInspectorView* v = inspector_.get()) v->SetLines(StateLines());
}

// 1. Consent.
void AdmobManager::ConsentStep() {
  // In test mode the stored answer is dropped at each start, so the dialog comes up again.
  if (isTestMode) {
    Say("Resetting Consent Information for Test");
    AdConsent::Reset();
  }
  // The update reads what the device keeps (the debug geography of test mode always asks, as inside
  // the EEA); its answer comes back through the dispatcher like every event of the client.
  std::string why;
  auto record = AdConsent::Load(&why);
  Ref<AdmobManager> self(this);
  // Bridges the gap between the cleared consent_at_ and the posted answer; without it
  // ConsentPending would briefly say false before the dialog is up.
  consent_reading_ = true;
  client_.Post([self, record, why] {
    if (!self) return;
    self->consent_reading_ = false;
    if (record) self->consent_ = *record;
    else {
      // Unreadable: asked again, with a new record written over it.
      Log::Warning(std::string(TAG) + "the stored consent could not be read (" + why + "); asking again");
      self->consent_ = AdConsentRecord{};
      self->consent_.device_id = AdConsent::NewDeviceId();
    }
    self->OnConsentUpdate(std::nullopt);
  });
}

void AdmobManager::OnConsentUpdate(const std::optional<std::string>& error) {
  if (error) {
    Say("UMP Update Error: " + *error);
    Initialize();
    return;
  }
  // With an answer on record the dialog is skipped and the flow goes on as if the form had just
  // been closed.
  if (consent_.answer != AdConsentRecord::Answer::NONE) {
    OnFormDismissed(std::nullopt);
    return;
  }
  AdConsentView* view = Make<AdConsentView>(AdConsentView::TEMPLATE);
  if (!view) {
    // A dialog that cannot be built does not stop the adverts: initialisation goes on with the
    // answer still NONE, so requests carry no device id.
    OnFormDismissed(std::string("the consent form could not be shown"));
    return;
  }
  consent_view_ = view;
  Ref<AdmobManager> self(this);
  view->on_answer = [self](bool personalized) {
    if (self) self->OnConsentAnswer(personalized);
  };
}

void AdmobManager::OnConsentAnswer(bool personalized) {
  // The dialog goes before the answer is saved, and clearing consent_view_ ends ConsentPending.
  if (AdConsentView* v = consent_view_.get()) Destroy(v->gameObject());
  consent_view_ = nullptr;
  consent_.answer = personalized ? AdConsentRecord::Answer::PERSONALIZED : AdConsentRecord::Answer::NON_PERSONALIZED;
  consent_.answered_at = static_cast<long long>(std::time(nullptr));
  std::string why;
  std::optional<std::string> error;
  // A failed save is only logged later on. The answer still holds in memory for this run, but the
  // device does not have it at the next start.
  if (!AdConsent::Save(consent_, &why)) error = why;
  Ref<AdmobManager> self(this);
  client_.Post([self, error] {
    if (self) self->OnFormDismissed(error);
  });
}

void AdmobManager::OnFormDismissed(const std::optional<std::string>& error) {
  if (error) Say("UMP Form Error: " + *error);
  // The options' reset can ask again long after the start; by then the client is initialised and
  // must not be started twice.
  if (!isAdMobInitialized) Initialize();
}

void AdmobManager::Initialize() {
  Say("Initializing MobileAds...");
  Ref<AdmobManager> self(this);
  // The flag is set when the posted event runs, so until then show requests still count as not
  // initialised.
  client_.Post([self] {
    if (!self) return;
    self->isAdMobInitialized = true;
    self->LoadRewardAd();
  });
}

void AdmobManager::ResetConsentAndAsk() {
  AdConsent::Reset();
  std::string why;
  // If the file cannot be read, the record in memory stays, device id included. The next line
  // drops its answer in either case.
  if (auto r = AdConsent::Load(&why)) consent_ = *r;
  consent_.answer = AdConsentRecord::Answer::NONE;
  // A dialog already on screen serves for this request too, so two are never stacked.
  if (!consent_view_) OnConsentUpdate(std::nullopt);
}

std::string AdmobManager::ConsentSummary() const {
  switch (consent_.answer) {
    case AdConsentRecord::Answer::PERSONALIZED: return "パーソナライズ広告: 同意";
    case AdConsentRecord::Answer::NON_PERSONALIZED: return "パーソナライズ広告: 同意しない";
    default: return "パーソナライズ広告: 未回答";
  }
}

std::string AdmobManager::RequestDevice() const {
  // Read afresh for each load, so a changed answer counts from the next request; an advert already
  // loaded stays.
  return consent_.answer == AdConsentRecord::Answer::PERSONALIZED ? consent_.device_id : "";
}

// 2. The rewarded video.
void AdmobManager::LoadRewardAd() {
  // A load asked for by any route replaces the pending retry.
  reload_at_.reset();
  // Keeps at most one request under way and one advert in hand, so callers need not check first.
  // Before initialisation it does nothing, and Initialize makes the first call.
  if (isRewardLoading || !isAdMobInitialized || rewardedAd) return;
  isRewardLoading = true;
  Ref<AdmobManager> self(this);
  client_.Load(AdClient::Kind::REWARD, RequestDevice(),
               [self](const std::optional<HouseAdvert>& ad, const std::optional<AdError>& error) {
                 if (!self) return;
                 // Cleared on success and failure alike; left set, it would block every later
                 // load.
                 self->isRewardLoading = false;
                 if (ad && !error) {
                   self->rewardedAd = ad;
                   // The next run of failures starts again from the short delays.
                   self->rewardRetryCount = 0;
                   return;
                 }
                 Say(Format("Reward load failed: {0}", error ? error->ToString() : "no advert"));
                 self->RetryLoadReward();
               });
}

void AdmobManager::RetryLoadReward() {
  reload_at_.reset();
  ++rewardRetryCount;
  // The first three failures wait 1 s each, then the delay doubles: the 4th waits 2^2 = 4 s, the
  // 5th 8 s, the 6th 16 s, and from the 7th (32 s) on it is held at 30 s.
  const double delay = rewardRetryCount < 4 ? 1.0 : std::min(30.0, std::pow(2.0, rewardRetryCount - 2));
  reload_at_ = Now() + delay;
}

void AdmobManager::OnApplicationFocus(bool focus) {
  // Coming back to the game loads at once instead of waiting out the retry delay, which may be up
  // to 30 s.
  if (focus && isAdMobInitialized && !isRewardLoading && !rewardedAd) LoadRewardAd();
}

// 4. Showing on request.
void AdmobManager::ShowRewardAd(Callback onReward, Callback onFail) {
  const double now = Now();
  // A request within a second of the last accepted one is dropped and neither callback runs. The
  // start value of -999 lets the first request through.
  if (now - _lastShowRewardAdTime < SHOW_REWARD_AD_INTERVAL) {
    Say("Reward ad show request ignored because it was called too quickly.");
    return;
  }
  _lastShowRewardAdTime = now;
  // While one video is showing, a second request goes to the failure path even if another advert
  // is loaded.
  if (rewardedAd && !showingRewardedAd) {
    ShowAdMobRewardAd(std::move(onReward), std::move(onFail));
    return;
  }
  if (isAdMobInitialized) {
    // The load started here serves a later request; this one fails now rather than waiting for it.
    if (!isRewardLoading) LoadRewardAd();
    Say("Reward ad is not ready / no fill.");
  } else {
    Say("AdMob is not initialized yet.");
  }
  if (onFail) onFail();
}

void AdmobManager::ShowAdMobRewardAd(Callback onReward, Callback onFail) {
  showingRewardedAd = std::move(rewardedAd);
  // A moved-from optional still holds a value, so without the reset LoadRewardAd would think an
  // advert was in hand and load nothing.
  rewardedAd.reset();
  _isAdMobRewardEarned = false;
  _currentAdMobRewardCallback = std::move(onReward);
  _currentAdMobFailCallback = std::move(onFail);
  std::string why;
  AdVideoView* view = Make<AdVideoView>(AdVideoView::TEMPLATE);
  if (!view) why = std::string("the layout ") + AdVideoView::TEMPLATE + " could not be built";
  // Play is reached only with a view, so `why` holds the reason from whichever step failed.
  if (!view || !view->Play(*showingRewardedAd, &why)) {
    Say(Format("AdMob Show Error: {0}", why));
    if (view) Destroy(view->gameObject());
    showingRewardedAd.reset();
    // The callback is taken out and the members cleared before it runs, so it sees a manager with
    // no show under way. The members are set to null by hand because a moved-from std::function
    // has no defined content.
    Callback fail = std::move(_currentAdMobFailCallback);
    _currentAdMobRewardCallback = nullptr;
    _currentAdMobFailCallback = nullptr;
    if (fail) fail();
    LoadRewardAd();
    return;
  }
  video_ = view;
}

void AdmobManager::OnVideoOpened() {
  // Freezes what runs on scaled time; OnAdClosedRoutine sets it back to 1.
  Time::timeScale = 0;
  if (AudioManager::HasInstance()) AudioManager::Instance()->PauseBGM();
}

void AdmobManager::OnVideoReward() {
  // Pays once per show. The callback runs while the video is still up and the game still frozen,
  // not when the player closes it.
  if (!showingRewardedAd || _isAdMobRewardEarned) return;
  _isAdMobRewardEarned = true;
  if (_currentAdMobRewardCallback) _currentAdMobRewardCallback();
}

void AdmobManager::OnVideoClosed() { OnAdClosedRoutine(); }

void AdmobManager::OnVideoFailed(const std::string& error) {
  Say(Format("Reward show failed: {0}", error));
  OnAdClosedRoutine();
}

void AdmobManager::OnAdClosedRoutine() {
  // A close is already waiting for its frame, so a second close event changes nothing.
  if (close_frame_) return;
  Time::timeScale = 1;
  if (AudioManager::HasInstance()) AudioManager::Instance()->ResumeBGM();
  // The outcome is fixed here, at the close, and FinishClose goes by this copy.
  close_earned_ = _isAdMobRewardEarned;
  close_frame_ = Time::frameCount + 1;  // one frame later
}

// Ends the show one frame after the close: the view is destroyed, the advert used up and the next
// load begun. The failure callback runs last, after the state is cleared, and only when no reward
// was earned, so a finished show calls one of the two callbacks and not both.
void AdmobManager::FinishClose() {
  if (AdVideoView* v = video_.get()) Destroy(v->gameObject());
  video_ = nullptr;
  showingRewardedAd.reset();
  LoadRewardAd();
  Callback fail = std::move(_currentAdMobFailCallback);
  _currentAdMobRewardCallback = nullptr;
  _currentAdMobFailCallback = nullptr;
  _isAdMobRewardEarned = false;
  if (!close_earned_ && fail) fail();
}

void AdmobManager::RestoreTimeScale() { Time::timeScale = 1; }

// 3. The banner.
void AdmobManager::ShowBanner() {
  // Remembers the wish to see the banner, which the load's answer consults if it comes in later.
  banner_hidden_ = false;
  ShowAdMobBanner();
}

void AdmobManager::ShowAdMobBanner() {
  banner_retry_at_.reset();
  if (!isAdMobInitialized) {
    Say("AdMob is not initialized yet. Retrying banner in 5s...");
    // Tried again every 5 s until the client is initialised, unless HideBanner cancels the timer.
    banner_retry_at_ = Now() + BANNER_RETRY;
    return;
  }
  if (AdBannerView* b = banner_.get()) {
    // If the picture is still loading nothing is shown yet; the load's answer will do it.
    if (banner_loaded_) b->gameObject()->SetActive(true);
    return;
  }
  AdBannerView* view = Make<AdBannerView>(AdBannerView::TEMPLATE);
  if (!view) {
    Say(Format("Banner exception: {0}", std::string("the layout ") + AdBannerView::TEMPLATE + " could not be built"));
    return;
  }
  view->gameObject()->SetActive(false);  // shown once loaded
  banner_ = view;
  banner_loaded_ = false;
  Ref<AdmobManager> self(this);
  Ref<AdBannerView> mine(view);
  client_.Load(AdClient::Kind::BANNER, RequestDevice(),
               [self, mine](const std::optional<HouseAdvert>& ad, const std::optional<AdError>& error) {
                 // The answer may be for a banner destroyed or replaced since the request; only
                 // the present one may take it.
                 if (!self || !mine || self->banner_.get() != mine.get()) return;
                 if (ad && !error && mine->SetAdvert(*ad)) {
                   self->banner_loaded_ = true;
                   // HideBanner may have been called during the load. The picture is kept ready
                   // but stays out of sight until the next ShowBanner.
                   if (!self->banner_hidden_) mine->gameObject()->SetActive(true);
                   return;
                 }
                 Say(Format("Banner load failed: {0}",
                            error ? error->ToString() : "the banner picture " + (ad ? ad->banner : "") + " is missing"));
                 // Clearing the banner lets the next ShowBanner start a new load; no retry is set
                 // for a failed one.
                 self->DestroyBanner();
               });
}

void AdmobManager::HideBanner() {
  // Otherwise a retry left from before initialisation would bring the banner up after it was
  // hidden.
  banner_retry_at_.reset();
  banner_hidden_ = true;
  // The object and its picture are kept, so showing it again needs no new load.
  if (AdBannerView* b = banner_.get()) b->gameObject()->SetActive(false);
}

void AdmobManager::DestroyBanner() {
  banner_retry_at_.reset();
  if (AdBannerView* b = banner_.get()) Destroy(b->gameObject());
  banner_ = nullptr;
  banner_loaded_ = false;
}

bool AdmobManager::BannerShown() const {
  AdBannerView* b = banner_.get();
  return b && banner_loaded_ && b->gameObject()->activeSelf();
}

std::optional<double> AdmobManager::ReloadIn() const {
  if (!reload_at_) return std::nullopt;
  // May be slightly negative when the time has passed but Update has not yet acted on it;
  // StateLines shows that as 0.
  return *reload_at_ - Now();
}
std::optional<double> AdmobManager::BannerRetryIn() const {
  if (!banner_retry_at_) return std::nullopt;
  return *banner_retry_at_ - Now();
}

// 5. The inspector.
std::vector<std::string> AdmobManager::StateLines() const {
  auto yes = [](bool b) { return std::string(b ? "yes" : "no"); };
  // A dash stands for no timer pending.
  auto secs = [](const std::optional<double>& s) {
    if (!s) return std::string("-");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", std::max(0.0, *s));
    return std::string(buf);
  };
  return {
      "server: " + (client_.GetServerUrl().empty() ? std::string("(none)") : client_.GetServerUrl()),
      "test mode: " + yes(isTestMode) + "   test device: " + testDeviceId,
      "reward unit: " + REWARD_AD_UNIT_ID,
      "banner unit: " + BANNER_AD_UNIT_ID,
      ConsentSummary(),
      "initialised: " + yes(isAdMobInitialized),
      "video ready: " + (rewardedAd ? rewardedAd->name : std::string("no")) + "   loading: " + yes(isRewardLoading),
      "failed loads: " + std::to_string(rewardRetryCount) + "   next load in: " + secs(ReloadIn()),
      "banner: " + std::string(BannerShown() ? "shown" : banner_.get() ? "hidden" : "none") +
          "   retry in: " + secs(BannerRetryIn()),
  };
}

void AdmobManager::OpenAdInspector() {
  if (inspector_) return;
  AdInspectorView* view = Make<AdInspectorView>(AdInspectorView::TEMPLATE);
  if (!view) {
    Log::Info(std::string("Ad Inspector failed to open: the layout ") + AdInspectorView::TEMPLATE + " could not be built");
    return;
  }
  inspector_ = view;
  Ref<AdmobManager> self(this);
  view->on_close = [self] {
    if (self) self->OnInspectorClosed();
  };
  // Filled here so the dialog does not open with the layout's own text.
  view->SetLines(StateLines());
}

void AdmobManager::OnInspectorClosed() {
  if (AdInspectorView* v = inspector_.get()) Destroy(v->gameObject());
  inspector_ = nullptr;
  Log::Info("Ad Inspector closed.");
}
