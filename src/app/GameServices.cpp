#include "app/GameServices.h"

#include "core/NotYet.h"
#include "core/PoolExtensions.h"
#include "core/Services.h"
#include "dialogs/FooterTabs.h"
#include "dialogs/ScriptMovie.h"
#include "online/AdmobManager.h"
#include "online/RankingManager.h"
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
}  // namespace

void InstallGameServices() {
  static SaveVolumes volumes;
  static RunRules rules;
  static GameEvents events;
  static PlayLayers layers;
  static ReviewPrompt review;
  static GameCharaStage chara_stage;
  static SkillStage skill_stage;

  Services& s = Services::Get();
  // Not built yet: each says so once when reached.
  s.adverts = &AdmobManager::Adverts();
  s.ad_consent = &AdmobManager::ConsentService();
  s.sharing = &NotYet::Sharing();
  s.links = &NotYet::Links();
  s.take_over = &NotYet::TakeOver();
  s.card_get = &NotYet::CardGet();
  s.offers = &ScriptMovie::Offers();
  s.card_rows = &RulesNotYet::CardRows();
  // The game's own parts.
  s.review = &review;
  s.effects = &PoolExtensions::Effects();
  s.volumes = &volumes;
  s.rules = &rules;
  s.events = &events;
  s.layers = &layers;
  s.chara_stage = &chara_stage;
  s.skill_stage = &skill_stage;
}
