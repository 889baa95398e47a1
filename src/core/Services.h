// The game's services: what a lower layer asks of a feature that lives above it, or that is not built
// yet. app/ fills the holder in one place when the game starts (InstallGameServices); each interface is
// declared in the lowest layer that calls it (here for core and save, rules/RulesStage.h for the rules).
// A feature not built yet is an implementation that says so once in the log, never a silent no-op.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/BigInteger.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

class Text;
class Transform;
class ICharaStage;
class ICardRows;
class ISkillStage;

// Adverts: the banner under the play screen and the rewarded video.
class IAdverts {
 public:
  virtual ~IAdverts() = default;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  // Plays a rewarded video. Ends in exactly one of: `on_reward` (while the video still covers the frozen
  // game, before it closes) or `on_fail` (at once when there is no video, or after a close without the
  // reward); a request within a second of the last one is ignored and ends in neither.
  virtual void ShowRewardAd(std::function<void()> on_reward, std::function<void()> on_fail) = 0;
  // The strip's height in canvas pixels at the bottom of the screen while the banner shows, else 0.
  virtual float BannerHeight() const = 0;
};

// The player's advert consent, kept on the device: what the options show, and their reset button,
// which forgets the answer and asks again at once.
class IAdConsent {
 public:
  virtual ~IAdConsent() = default;
  // One line for the options: "パーソナライズ広告: 同意" / "…: 同意しない" / "…: 未回答".
  virtual std::string Summary() const = 0;
  virtual void ResetAndAsk() = 0;
  // True from the start until the player's answer is known (read from the device or given in the
  // dialog); what opens at start waits for it rather than play unseen under the dialog.
  virtual bool Pending() const = 0;
};

// The prompt asking the player to review the game.
class IReviewPrompt {
 public:
  virtual ~IReviewPrompt() = default;
  virtual void Open() = 0;
  virtual bool IsOpen() const = 0;
};

// The share sheet (kind, number, text).
class ISharing {
 public:
  static constexpr int TYPE_TWITTER_CARD = 4;  // a card of the collection, with its name

  virtual ~ISharing() = default;
  virtual void Share(int kind, int no, const std::string& text) = 0;
};

// The game's outbound addresses: the store page (rating there marks the review as done), the support
// mail, the developer's pages, the music author's page and the privacy policy.
class IOutboundLinks {
 public:
  virtual ~IOutboundLinks() = default;
  virtual void Review() = 0;
  virtual void OpenMailer() = 0;
  virtual void BGMTwitter() = 0;
  virtual void Developer() = 0;
  virtual void Follow() = 0;
  virtual void Privacy() = 0;
  // Whether a link has an address to open; a screen hides the button of one that has none.
  enum Kind { REVIEW, MAILER, BGM, DEVELOPER, FOLLOW, PRIVACY };
  virtual bool Has(Kind) const { return true; }
};

// The menu for moving the save to another device.
class ITakeOverMenu {
 public:
  virtual ~ITakeOverMenu() = default;
  virtual void Open() = 0;
};

// The dialog showing a card just won: it counts the card with boss picture `card` into the collection and
// shows it, in the middle of the screen (`center`, the tensei card) or flying out of the boss.
class ICardGet {
 public:
  virtual ~ICardGet() = default;
  // `counted`: the card is already in the collection (tensei saves it with the new run); only show it.
  virtual void Show(SpritePtr card, bool center, bool counted = false) = 0;
};

// The treasure's offer: a rewarded video (true) or a share (false).
class IOffers {
 public:
  virtual ~IOffers() = default;
  virtual void Open(bool video) = 0;
};

// Pool effects and the pooled notice labels.
class IEffects {
 public:
  virtual ~IEffects() = default;
  // Pool entry `name` (e.g. "_3D_Hit_03") at a world point, released after `lifetime` seconds.
  virtual void Spawn(const std::string& name, Vector3 world_pos, float lifetime) = 0;
  // One "TextError" label from the pool (or nullptr), and its return once its fade has ended.
  virtual Text* TakeNotice() = 0;
  virtual void ReleaseNotice(Text* label) = 0;
};

// The play screen's layers.
class IScreenLayers {
 public:
  virtual ~IScreenLayers() = default;
  // The front layer over the dialogs (nullptr while there is no play screen).
  virtual Transform* FrontLayer() = 0;
};

// Where the sound volumes are kept (the save's Main row in the game).
class IVolumeStore {
 public:
  virtual ~IVolumeStore() = default;
  virtual std::optional<int> Read(const std::string& key) = 0;
  virtual void Write(const std::string& key, int value) = 0;
};

// What the player state and the save ask of the rules above them.
class IRunRules {
 public:
  virtual ~IRunRules() = default;
  virtual int CardPercent() = 0;            // the cards' gold bonus in percent
  virtual bool SkillInEffect(int skill) = 0;
  virtual BigInteger SkillAtk(int skill) = 0;
  virtual std::optional<BigInteger> EnemyHp() = 0;  // nullopt while there is no enemy manager
  virtual void ResetCharactors() = 0;       // tensei: every character back to the start
  virtual void ResetSkills() = 0;           // tensei: every skill back to the start
};

// What the player state tells the screens and the backend.
class IRunEvents {
 public:
  virtual ~IRunEvents() = default;
  virtual void ComboChanged() = 0;
  virtual void FloorScore(int best_floor) = 0;  // every tenth floor from 100
  virtual void TenseiScore(int tensei) = 0;
};

struct Services {
  // Features not built yet (each logs once when first reached).
  IAdverts* adverts = nullptr;
  IReviewPrompt* review = nullptr;
  ISharing* sharing = nullptr;
  IOutboundLinks* links = nullptr;
  ITakeOverMenu* take_over = nullptr;
  ICardGet* card_get = nullptr;
  IOffers* offers = nullptr;
  IAdConsent* ad_consent = nullptr;
  // The game's own parts, reached from below.
  IEffects* effects = nullptr;
  IScreenLayers* layers = nullptr;
  IVolumeStore* volumes = nullptr;
  IRunRules* rules = nullptr;
  IRunEvents* events = nullptr;
  // The play screen as the rules see it (rules/RulesStage.h); nullptr while there is no play screen
  // (the rules tests), and the rules then do without it.
  ICharaStage* chara_stage = nullptr;
  ICardRows* card_rows = nullptr;
  ISkillStage* skill_stage = nullptr;

  // The holder in use. Every slot above the stages starts filled with a stand-in (features: the
  // "not available yet" ones of core/NotYet.h; game parts: answers as if that part were absent), so their
  // callers never check for an empty slot.
  static Services& Get();
  // Puts every slot back to its stand-in (tests).
  static void Reset();
};
