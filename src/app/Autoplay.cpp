#include "app/Autoplay.h"

#include "online/AdmobManager.h"

#include "core/BigText.h"
#include "dialogs/FooterTabs.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Input.h"
#include "play/HeaderCounters.h"
#include "play/PlayManager.h"
#include "rules/CharactorManager.h"
#include "rules/SkillManager.h"
#include "save/DataManager.h"

Autoplay::Autoplay(std::uint64_t seed) : rng_(static_cast<std::uint32_t>(seed)) {}

void Autoplay::Step() {
  // The bot answers the advert consent dialog as a cautious player would: no personalised adverts.
  if (AdmobManager* ads = AdmobManager::Current(); ads && ads->ConsentDialog()) {
    ads->OnConsentAnswer(false);
    return;
  }
  ++frame_;
  if (!PlayManager::HasInstance()) return;
  // A finger down on one frame and up on a later one: about eight taps a second, near the enemy.
  if (pressed_) {
    Input::InjectPointerUp(Input::mousePosition());
    pressed_ = false;
    return;
  }
  if (frame_ % 7 == 0) {
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    const Vector3 world{-1.5f + jitter(rng_), 0.3f + jitter(rng_), 0};
    const Vector3 screen = Camera::WorldToScreenPoint(world);
    Input::InjectPointerDown({screen.x, screen.y});
    pressed_ = true;
    ++taps_;
  }
  if (frame_ % 120 == 0) TryLevelUp();
  if (frame_ % 180 == 90) TryGacha();
  if (Time::time >= next_report_) {
    next_report_ += 10;
    if (DataManager* dm = DataManager::Instance())
      Log::Info("autoplay: " + std::to_string(static_cast<int>(Time::time)) + " s, floor " +
                std::to_string(dm->GetFloor()) + ", gold " + BigText::Long(dm->GetGold()) + ", dia " +
                std::to_string(dm->GetDia()) + ", taps " + std::to_string(taps_) + ", tap skill levels bought " +
                std::to_string(levels_bought_));
  }
}

void Autoplay::TryLevelUp() {
  if (!SkillManager::HasInstance() || !DataManager::HasInstance()) return;
  SkillManager* sm = SkillManager::Instance();
  DataManager* dm = DataManager::Instance();
  const int level = sm->GetLevel(0);
  if (level >= SkillManager::GetMaxLevel(0)) return;
  const BigInteger cost = SkillManager::GetLevelUpGold(0, level, 1);
  if (cost > dm->GetGold()) return;
  HeaderCounters::Current()->UpdateGold(-cost, 0);
  sm->AddLevel(0, 1);
  HeaderCounters::Current()->UpdateTap();
  ++levels_bought_;
}

// Rolls the gacha whenever the dia allow it, puts the result away on the next try, and levels the roster.
void Autoplay::TryGacha() {
  FooterTabs* tabs = FooterTabs::Current();
  DataManager* dm = DataManager::Current();
  if (!tabs || !dm) return;
  if (tabs->GetGacha()) {
    tabs->GachaClose();
    return;
  }
  if (dm->GetDia() >= FooterTabs::USE_GACHA_DIA) {
    const int before = dm->GetDia();
    tabs->OnGachaStart();
    if (dm->GetDia() < before) ++rolls_;
  }
  if (CharactorManager::HasInstance() && CharactorManager::Instance()->AllLevelUp()) ++level_ups_;
}

void Autoplay::Report() const {
  if (DataManager* dm = DataManager::HasInstance() ? DataManager::Instance() : nullptr)
    Log::Info("autoplay finished: floor " + std::to_string(dm->GetFloor()) + ", best floor " +
              std::to_string(dm->GetBestFloor()) + ", gold " + BigText::Long(dm->GetGold()) + ", taps " +
              std::to_string(taps_) + ", tap skill levels bought " + std::to_string(levels_bought_) + ", gacha rolls " +
              std::to_string(rolls_) + ", roster level-ups " + std::to_string(level_ups_));
}
