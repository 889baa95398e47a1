#include "app/GameServices.h"

#include "core/NotYet.h"
#include "core/PlayerSettings.h"
#include "core/PoolExtensions.h"
#include "core/Services.h"
#include "engine/core/Log.h"
#include "engine/ui/UiDump.h"
#include "dialogs/FooterTabs.h"
#include "dialogs/ScriptOther.h"
#include "dialogs/ScriptOtherGet.h"
#include "dialogs/ScriptMovie.h"
#include "online/AdmobManager.h"
#include "online/RankingManager.h"
#include "online/ScriptTakeOver.h"
#include "online/SocialManager.h"
#include "play/HeaderCounters.h"
#include "play/PlayLayers.h"
#include "play/PlayManager.h"
#include "play/ScriptPlayer.h"
#include "play/SkillStage.h"
#include "rules/RulesStage.h"
#include "rules/RunRules.h"
#include "save/DataManager.h"
#include "save/SaveVolumes.h"
#include "title/ReviewPrompt.h"

namespace {
// The character field: units on the play screen, gold taken with the header's counter, the totals and
// the character rows of the footer redrawn.
class GameCharaStage : public ICharaStage {
 public:
  CharactorUnit* CreateUnit(const DataBaseManager::CharaRow& row) override { return ScriptPlayer::Create(row); }
  void SpendGold(const BigInteger& total) override {
    if (HeaderCounters* header = HeaderCounters::Current()) header->UpdateGold(-total, 0);
    else if (DataManager* dm = DataManager::Current()) dm->AddGold(-total);  // no counter to move
  }
  void RedrawTotals() override {
    if (FooterTabs* tabs = FooterTabs::Current()) tabs->UpdateChara(false);
  }
};

// What the player state tells: the combo display, and the leaderboard posts.
class GameEvents : public IRunEvents {
 public:
  void ComboChanged() override {
    if (PlayManager* pm = PlayManager::Current()) pm->UpdateCombo();
  }
  void FloorScore(int) override {
    if (RankingManager* rm = RankingManager::Current()) rm->SaveHighScore(RankingManager::TYPE_FLOOR);
  }
  void TenseiScore(int) override {
    if (RankingManager* rm = RankingManager::Current()) rm->SaveHighScore(RankingManager::TYPE_TENSEI);
  }
};
// Sharing: the title's sharing manager, once it is up.
class GameSharing : public ISharing {
 public:
  void Share(int kind, int no, const std::string& text) override {
    if (SocialManager* sm = SocialManager::Current()) sm->Twitter(kind, no, text);
    else NotYet::Sharing().Share(kind, no, text);
  }
};

// The outbound links: the sharing manager's addresses (one without an address logs and opens nothing).
class GameLinks : public IOutboundLinks {
 public:
  void Review() override { Call(&SocialManager::Review); }
  void OpenMailer() override { Call(&SocialManager::OpenMailer); }
  void BGMTwitter() override { Call(&SocialManager::BGMTwitter); }
  void Developer() override { Call(&SocialManager::Developer); }
  void Follow() override { Call(&SocialManager::Follow); }
  void Privacy() override { Call(&SocialManager::Privacy); }
  bool Has(Kind kind) const override {
    const SocialManager* sm = SocialManager::Current();
    if (!sm) return true;  // nothing read yet: the button stays and a press says why in the log
    switch (kind) {
      case REVIEW: return sm->HasLink(SocialManager::URL_ANDROID);
      case MAILER: return !sm->GetMailAddress().empty();
      case BGM: return sm->HasLink(SocialManager::BGM_SCREEN_NAME);
      case DEVELOPER: return sm->HasLink(SocialManager::URL_DEV);
      case FOLLOW: return sm->HasLink(SocialManager::URL_FOLLOW);
      case PRIVACY: return sm->HasLink(SocialManager::URL_PRIVACY);
    }
    return true;
  }

 private:
  static void Call(void (SocialManager::*op)()) {
    if (SocialManager* sm = SocialManager::Current()) (sm->*op)();
    else Log::Warning("no sharing manager is up; the link is not opened");
  }
};

// The take-over menu, on the play screen's dialog layer.
class GameTakeOver : public ITakeOverMenu {
 public:
  void Open() override { ScriptTakeOver::Open(); }
};
}  // namespace

void InstallGameServices() {
  static SaveVolumes volumes;
  static RunRules rules;
  static GameEvents events;
  static PlayLayers layers;
  static ReviewPrompt review;
  static GameCharaStage chara_stage;
  static SkillStage skill_stage;
  static GameSharing sharing;
  static GameLinks links;
  static GameTakeOver take_over;

  // Whatever reads the screen as data (the UI dump, press scripts, tests) sees the character rows that
  // wait out of view drawn.
  UiDump::SetBeforeRead([] {
    if (FooterTabs* tabs = FooterTabs::Current()) tabs->RedrawStaleRows(true);
  });
  Services& s = Services::Get();
  // Adverts, cards and offers.
  s.adverts = &AdmobManager::Adverts();
  s.ad_consent = &AdmobManager::ConsentService();
  s.card_get = &ScriptOtherGet::Service();
  s.offers = &ScriptMovie::Offers();
  s.card_rows = &ScriptOther::Rows();
  // The game's own parts.
  s.review = &review;
  s.effects = &PoolExtensions::Effects();
  s.volumes = &volumes;
  s.rules = &rules;
  s.events = &events;
  s.layers = &layers;
  s.sharing = &sharing;
  s.links = &links;
  s.take_over = &take_over;
  s.chara_stage = &chara_stage;
  s.skill_stage = &skill_stage;
  // The player's text size and motion switches, which the engine reads itself.
  PlayerSettings::Apply();
}
