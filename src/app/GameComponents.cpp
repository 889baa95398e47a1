/*
 * Ties component names to the C++ classes behind them, so that an object described by data can be
 * given its components by name. Each entry hands ComponentRegistry a small factory that adds the
 * component to a GameObject, and the factory comes in two kinds: one ignores the JSON properties,
 * the other passes them to the new component. GameMain runs the registration once, after
 * Engine::Init and before it loads the title scene.
 */
#include "app/GameComponents.h"

#include "app/DesktopKeys.h"
#include "app/HeaderButtons.h"
#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/CoreComponents.h"
#include "core/TextManager.h"
#include "dialogs/BannerRoom.h"
#include "dialogs/FooterTabs.h"
#include "dialogs/ScriptAbility.h"
#include "dialogs/ScriptChara.h"
#include "dialogs/ScriptGacha.h"
#include "dialogs/ScriptLogin.h"
#include "dialogs/ScriptStatus.h"
#include "dialogs/ScriptOther.h"
#include "dialogs/ScriptOtherGet.h"
#include "dialogs/ScriptMovie.h"
#include "online/AdViews.h"
#include "online/AdmobManager.h"
#include "dialogs/ScriptTensei.h"
#include "play/BossAttack.h"
#include "play/BossWarnings.h"
#include "play/Drops.h"
#include "play/EnemyField.h"
#include "dialogs/ScriptTreasure.h"
#include "dialogs/ScriptTutorial.h"
#include "dialogs/TimeManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "play/HeaderCounters.h"
#include "play/FieldActors.h"
#include "online/RankingManager.h"
#include "online/ScriptRanking.h"
#include "online/ScriptRankingDetail.h"
#include "online/ScriptTakeOver.h"
#include "online/ScriptTakeOverA.h"
#include "online/ScriptTakeOverB.h"
#include "online/SocialManager.h"
#include "play/FieldActors.h"
#include "play/PlayManager.h"
#include "play/RangeManager.h"
#include "play/ScriptBullet.h"
#include "play/ScriptCoin.h"
#include "play/ScriptCutin.h"
#include "play/ScriptDia.h"
#include "play/ScriptSkill.h"
#include "play/ScriptSkillButton.h"
#include "play/ScriptTapArea.h"
#include "rules/AbilityManager.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "rules/SkillManager.h"
#include "rules/StageManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"
#include "title/CanvasScreenAutoFix.h"
#include "title/SafeArea.h"
#include "title/ScriptDisplayOption.h"
#include "title/ScriptHelp.h"
#include "title/ScriptOption.h"
#include "title/ScriptReview.h"
#include "title/TitleGUI.h"

namespace {
// For components that need nothing from the data: the factory leaves its JSON argument unnamed, so
// properties given to such a component are dropped without a word. T must derive from Component.
template <class T>
void Plain(const char* name) {
  ComponentRegistry::Register(name, [](GameObject* obj, const nlohmann::json&) -> Component* {
    return obj->AddComponent<T>();
  });
}
// For components set up from the data: T also needs a Bind that accepts the JSON properties. A
// class that gains a Bind has to move from Plain to Bound, or it is still created but its Bind is
// not called from here.
template <class T>
void Bound(const char* name) {
  ComponentRegistry::Register(name, [](GameObject* obj, const nlohmann::json& props) -> Component* {
    T* c = obj->AddComponent<T>();
    // Bind comes after AddComponent has returned, so T's constructor cannot count on anything the
    // properties supply.
    c->Bind(props);
    return c;
  });
}
}  // namespace

// The name is a plain string beside the type, so the compiler does not notice when the two drift
// apart; a renamed class needs its string looked at too.
void RegisterGameComponents() {
  // The one version of the build, from CMake; the options show it.
  Application::SetVersion(HK_APP_VERSION);
  RegisterCoreComponents();
  // GameMain's closing save asks for this one and DataManager through Current(), and writes only
  // if the first is ready and the second has loaded its state.
  Plain<DataBaseManager>("DataBaseManager");
  Plain<CommonManager>("CommonManager");
  Plain<DataManager>("DataManager");
  Plain<EnemyManager>("EnemyManager");
  Plain<StageManager>("StageManager");
  Plain<AudioManager>("AudioManager");
  Plain<RankingManager>("RankingManager");
  Bound<ScriptRanking>("ScriptRanking");
  Bound<ScriptRankingDetail>("ScriptRankingDetail");
  Bound<ScriptTakeOver>("ScriptTakeOver");
  Bound<ScriptTakeOverA>("ScriptTakeOverA");
  Bound<ScriptTakeOverB>("ScriptTakeOverB");
  Plain<SocialManager>("SocialManager");
  Plain<TextManager>("TextManager");
  Plain<CharactorManager>("CharactorManager");
  Plain<SkillManager>("SkillManager");
  Plain<AbilityManager>("AbilityManager");
  Bound<PlayManager>("PlayManager");
  Bound<EnemyField>("EnemyField");
  Plain<Drops>("Drops");
  Bound<BossWarnings>("BossWarnings");
  Plain<BossAttack>("BossAttack");
  Bound<ScriptBullet>("ScriptBullet");
  Bound<FooterTabs>("FooterTabs");
  Bound<BannerRoom>("BannerRoom");
  Bound<HeaderCounters>("HeaderCounters");
  Bound<TitleGUI>("TitleGUI");
  Plain<CanvasScreenAutoFix>("CanvasScreenAutoFix");
  Plain<SafeArea>("SafeArea");
  Bound<ScriptOption>("ScriptOption");
  Bound<ScriptHelp>("ScriptHelp");
  Bound<ScriptDisplayOption>("ScriptDisplayOption");
  Bound<ScriptReview>("ScriptReview");
  Bound<HeaderButtons>("HeaderButtons");
  // Plain is enough here: the key tables and the tap interval are constants of the class, and
  // OnEnable hooks up the pointer feeder.
  Plain<DesktopKeys>("DesktopKeys");
  Bound<TimeManager>("TimeManager");
  Bound<ScriptLogin>("ScriptLogin");
  Bound<ScriptMovie>("ScriptMovie");
  Bound<AdmobManager>("AdmobManager");
  Bound<AdVideoView>("AdVideoView");
  Bound<AdBannerView>("AdBannerView");
  Bound<AdConsentView>("AdConsentView");
  Bound<AdInspectorView>("AdInspectorView");
  Bound<ScriptTutorial>("ScriptTutorial");
  Bound<ScriptGacha>("ScriptGacha");
  Bound<ScriptTensei>("ScriptTensei");
  Bound<ScriptChara>("ScriptChara");
  Bound<ScriptStatus>("ScriptStatus");
  Bound<ScriptAbility>("ScriptAbility");
  Bound<ScriptOther>("ScriptOther");
  Bound<ScriptOtherGet>("ScriptOtherGet");
  Bound<ScriptTreasure>("ScriptTreasure");
  // DesktopKeys::TapEnemy looks for this component on the object a finger would reach, and without
  // it there the tap key does nothing.
  Plain<ScriptTapArea>("ScriptTapArea");
  // DesktopKeys::FireSkill searches for these below the PlayManager's object and matches
  // skill_type against 1 to 7, so key 3 presses the button whose skill_type is 3.
  Bound<ScriptSkillButton>("ScriptSkillButton");
  Bound<ScriptSkill>("ScriptSkill");
  Plain<ScriptCutin>("ScriptCutin");
  RegisterFieldActors();
  Bound<RangeManager>("RangeManager");
  Plain<ScriptCoin>("ScriptCoin");
  Plain<ScriptDia>("ScriptDia");
}
