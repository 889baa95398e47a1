/*
 * Runs the screens the advertising client puts up and turns what happens on them into calls on
 * AdmobManager. The video view steps through its frames in Update and posts opened, reward and
 * closed events to the dispatcher, while the consent and inspector views answer through callbacks
 * the manager sets on them. Play must succeed before the video view has anything to draw. The
 * views do not destroy themselves: the manager does that once it has handled the event.
 */
#include "online/AdViews.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "core/CommonManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "online/AdmobManager.h"

namespace {
// Every event of the video goes to the manager through the client's dispatcher.
void Hand(std::function<void(AdmobManager&)> event) {
  AdClient::Shared().Post([event] {
    // The manager is looked up when the event runs, not when it is posted, so an event that
    // outlives the manager is dropped.
    if (AdmobManager* m = AdmobManager::Current()) event(*m);
  });
}
// The sheet's last path part plus a two-digit index: "Image/Ad/clip" with 3 gives "clip_03".
// Without a slash, rfind gives npos, npos + 1 wraps to 0 and the whole name is used.
std::string FrameName(const std::string& sheet, int i) {
  const std::string base = sheet.substr(sheet.rfind('/') + 1);
  char buf[16];
  std::snprintf(buf, sizeof buf, "_%02d", i);
  return base + buf;
}
}  // namespace

void AdVideoView::Bind(const nlohmann::json& p) {
  static const LinkTable<AdVideoView> links("AdVideoView", {
      {"image_frame", &AdVideoView::image_frame},
      {"text_time", &AdVideoView::text_time},
      {"button_close", &AdVideoView::button_close},
  });
  links.Bind(*this, p);
}

void AdVideoView::Awake() {
  Ref<AdVideoView> self(this);
  button_close->onClick.AddListener([self] {
    if (self) self->Close();
  });
  button_close->gameObject()->SetActive(false);
}

bool AdVideoView::Play(const HouseAdvert& ad, std::string* why) {
  ad_ = ad;
  // Every frame is looked up before anything is posted, so a failed Play leaves the game unfrozen
  // and the manager can simply destroy the view.
  for (int i = 0; i < ad.frames; ++i)
    if (!CommonManager::GetSprite(ad.video, FrameName(ad.video, i))) {
      if (why) *why = "the video " + ad.video + " has no frame " + FrameName(ad.video, i);
      return false;
    }
  elapsed_ = 0;
  // No real frame is -1, so the Update call below puts up the first picture at once.
  frame_ = -1;
  Update();
  Hand([](AdmobManager& m) { m.OnVideoOpened(); });
  return true;
}

bool AdVideoView::CloseShown() const { return button_close && button_close->gameObject()->activeSelf(); }

void AdVideoView::Update() {
  if (closed_ || ad_.frames <= 0) return;
  // Unscaled time is needed because OnVideoOpened sets the time scale to 0.
  elapsed_ += Time::unscaledDeltaTime;
  // The scene runs at its own pace and starts again from the top until the advert's time is up.
  const int frame = static_cast<int>(elapsed_ * FRAMES_PER_SECOND) % ad_.frames;
  // At 2.3 s, 2.3 * 8 = 18.4 gives 18, and with 12 frames that is frame 6. The sprite is looked up
  // again only when the number changes.
  if (frame != frame_) {
    frame_ = frame;
    image_frame->SetSprite(CommonManager::GetSprite(ad_.video, FrameName(ad_.video, frame)));
  }
  // Rounded up, so 4.2 s left reads 5 and the reward text waits until no time is left.
  const int left = static_cast<int>(std::ceil(std::max(0.0, ad_.seconds - elapsed_)));
  text_time->SetText(left > 0 ? "報酬まで " + std::to_string(left) + " 秒" : "報酬を獲得しました");
  if (elapsed_ >= CLOSE_AFTER) button_close->gameObject()->SetActive(true);
  // Posted once per view. Closing before the advert's length is reached stops Update, and so no
  // reward is posted.
  if (!rewarded_ && elapsed_ >= ad_.seconds) {
    rewarded_ = true;
    Hand([](AdmobManager& m) { m.OnVideoReward(); });
  }
}

void AdVideoView::Close() {
  if (closed_) return;
  // Also stops Update and makes a second press do nothing while the manager gets round to
  // destroying the view.
  closed_ = true;
  Hand([](AdmobManager& m) { m.OnVideoClosed(); });
}

bool AdVideoView::OnBackKey() {
  if (closed_) return false;
  if (CloseShown()) button_close->Press();
  return true;
}

void AdBannerView::Bind(const nlohmann::json& p) {
  static const LinkTable<AdBannerView> links("AdBannerView", {
      {"image_banner", &AdBannerView::image_banner},
      {"text_caption", &AdBannerView::text_caption},
  });
  links.Bind(*this, p);
}

std::string AdBannerView::CaptionFor(const std::string& banner) {
  // Each banner picture leaves a dark plate for its line; a picture we have no line for shows none.
  static const std::map<std::string, std::string> captions = {
      {"Image/Ad/banner_0", "ガチャで新しい仲間を！"},
      {"Image/Ad/banner_1", "ボスの弾幕をかわして倒せ！"},
      {"Image/Ad/banner_2", "転生でもっと強くなれ！"},
      {"Image/Ad/banner_3", "カードを集めて攻撃力アップ！"},
      {"Image/Ad/banner_4", "タップでコインがザクザク！"},
      {"Image/Ad/banner_5", "仲間を集めて最強パーティ！"},
  };
  auto it = captions.find(banner);
  return it == captions.end() ? "" : it->second;
}

// The sprite is checked before either part changes; on false the manager takes the whole banner
// down.
bool AdBannerView::SetAdvert(const HouseAdvert& ad) {
  SpritePtr s = CommonManager::GetSprite(ad.banner);
  if (!s) return false;
  image_banner->SetSprite(s);
  text_caption->SetText(CaptionFor(ad.banner));
  return true;
}

void AdConsentView::Bind(const nlohmann::json& p) {
  static const LinkTable<AdConsentView> links("AdConsentView", {
      {"text_body", &AdConsentView::text_body},
      {"button_yes", &AdConsentView::button_yes},
      {"button_no", &AdConsentView::button_no},
  });
  links.Bind(*this, p);
}

void AdConsentView::Awake() {
  Ref<AdConsentView> self(this);
  button_yes->onClick.AddListener([self] {
    // on_answer is read at the press, so the manager can set it after the view has been built.
    if (self && self->on_answer) self->on_answer(true);
  });
  button_no->onClick.AddListener([self] {
    if (self && self->on_answer) self->on_answer(false);
  });
}

void AdInspectorView::Bind(const nlohmann::json& p) {
  static const LinkTable<AdInspectorView> links("AdInspectorView", {
      {"text_state", &AdInspectorView::text_state},
      {"button_close", &AdInspectorView::button_close},
  });
  links.Bind(*this, p);
}

void AdInspectorView::Awake() {
  Ref<AdInspectorView> self(this);
  button_close->onClick.AddListener([self] {
    if (self && self->on_close) self->on_close();
  });
}

void AdInspectorView::SetLines(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  text_state->SetText(all);
}
