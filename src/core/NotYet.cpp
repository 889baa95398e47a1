/*
 * Supplies placeholder objects for eight service interfaces. Each class takes its interface from
 * one base and its log-once behaviour from Once, so an action such as Share() or Open() goes to
 * Say(), which logs on the first call and is silent after that. State queries answer with a fixed
 * neutral value and log nothing. The accessors hand out references to file-level objects, so all
 * callers share one flag for each feature until Rearm() clears it.
 */
#include "core/NotYet.h"

#include <string>

#include "engine/core/Log.h"

namespace {
// One line the first time the feature is reached.
class Once {
 public:
  // Keeps the pointer without copying the text, so `what` must outlive the object; the string
  // literals passed below do.
  explicit Once(const char* what) : what_(what) {}
  void Say() {
    if (said_) return;
    said_ = true;
    Log::Info(std::string(what_) + " is not available yet");
  }
  void Rearm() { said_ = false; }

 private:
  const char* what_;
  bool said_ = false;
};

class NoAdverts : public IAdverts, public Once {
 public:
  NoAdverts() : Once("advertising") {}
  void ShowBanner() override { Say(); }
  void HideBanner() override { Say(); }
  // The reward callback is never called. on_fail runs before this returns, so a caller waiting for
  // an outcome gets one, but must be ready for it during its own call.
  void ShowRewardAd(std::function<void()>, std::function<void()> on_fail) override {
    Say();
    if (on_fail) on_fail();
  }
  float BannerHeight() const override { return 0; }
};
class NoAdConsent : public IAdConsent, public Once {
 public:
  NoAdConsent() : Once("advert consent") {}
  std::string Summary() const override { return ""; }
  void ResetAndAsk() override { Say(); }
  bool Pending() const override { return false; }
};
class NoReview : public IReviewPrompt, public Once {
 public:
  NoReview() : Once("the review prompt") {}
  void Open() override { Say(); }
  bool IsOpen() const override { return false; }
};
class NoSharing : public ISharing, public Once {
 public:
  NoSharing() : Once("sharing") {}
  void Share(int, int, const std::string&) override { Say(); }
};
class NoLinks : public IOutboundLinks, public Once {
 public:
  // All six actions share one flag: once Review() has logged, Follow() says nothing.
  NoLinks() : Once("the outbound links") {}
  void Review() override { Say(); }
  void OpenMailer() override { Say(); }
  void BGMTwitter() override { Say(); }
  void Developer() override { Say(); }
  void Follow() override { Say(); }
  void Privacy() override { Say(); }
};
class NoTakeOver : public ITakeOverMenu, public Once {
 public:
  NoTakeOver() : Once("the take-over menu") {}
  void Open() override { Say(); }
};
class NoCardGet : public ICardGet, public Once {
 public:
  NoCardGet() : Once("the card-get dialog") {}
  void Show(SpritePtr, bool, bool) override { Say(); }
};
class NoOffers : public IOffers, public Once {
 public:
  NoOffers() : Once("the treasure offer") {}
  void Open(bool) override { Say(); }
};

NoAdverts g_adverts;
NoReview g_review;
NoSharing g_sharing;
NoLinks g_links;
NoTakeOver g_take_over;
NoCardGet g_card_get;
NoOffers g_offers;
NoAdConsent g_ad_consent;
}  // namespace

IAdverts& NotYet::Adverts() { return g_adverts; }
IReviewPrompt& NotYet::Review() { return g_review; }
ISharing& NotYet::Sharing() { return g_sharing; }
IOutboundLinks& NotYet::Links() { return g_links; }
ITakeOverMenu& NotYet::TakeOver() { return g_take_over; }
ICardGet& NotYet::CardGet() { return g_card_get; }
IOffers& NotYet::Offers() { return g_offers; }
IAdConsent& NotYet::AdConsent() { return g_ad_consent; }

// A feature object added above needs its line here too, or its message stays spent after the first
// use.
void NotYet::Rearm() {
  g_adverts.Rearm();
  g_review.Rearm();
  g_sharing.Rearm();
  g_links.Rearm();
  g_take_over.Rearm();
  g_card_get.Rearm();
  g_offers.Rearm();
  g_ad_consent.Rearm();
}
