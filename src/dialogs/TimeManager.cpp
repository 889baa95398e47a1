#include "dialogs/TimeManager.h"

#include <chrono>
#include <climits>
#include <ctime>
#include <exception>
#include <string>

#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/Services.h"
#include "dialogs/ScriptLogin.h"
#include "dialogs/ScriptTreasure.h"
#include "dialogs/ScriptTutorial.h"
#include "rules/CharactorManager.h"
#include "engine/core/Time.h"
#include "engine/device/AppLifecycle.h"
#include "engine/device/DeviceClock.h"
#include "engine/ui/Templates.h"
#include "rules/SkillButtonView.h"
#include "rules/SkillManager.h"
#include "save/ProgressHistory.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

namespace {
constexpr int SKILL_TIME = 7;        // the skill whose effect a return from the background ends
constexpr int SKILL_TIME_FLOOR = 3000;

DataBaseManager* Db() {
  DataBaseManager* db = DataBaseManager::Current();
  return db && db->IsReady() ? db : nullptr;
}

// The device's wall clock as the save's clock, so LASTTIME and the login day come from the same source.
DataBaseManager::Clock::time_point DeviceNow() {
  const DateTime n = DeviceClock::Now();
  std::tm tm{};
  tm.tm_year = n.year - 1900;
  tm.tm_mon = n.month - 1;
  tm.tm_mday = n.day;
  tm.tm_hour = n.hour;
  tm.tm_min = n.minute;
  tm.tm_sec = n.second;
  tm.tm_isdst = -1;
  return DataBaseManager::Clock::from_time_t(std::mktime(&tm));
}
}  // namespace

void TimeManager::Bind(const nlohmann::json& props) {
  static const LinkTable<TimeManager> links("TimeManager", {
      {"script_tutorial", &TimeManager::script_tutorial, Templates::Need::Optional}
  });
  links.Bind(*this, props);
}

void TimeManager::Awake() {
  if (!KeepIfSingle()) return;
  Init();
  if (DataBaseManager* db = Db()) db->get_now = DeviceNow;
  Ref<TimeManager> self(this);
  lifecycle_listener_ = AppLifecycle::AddListener([self](bool paused) {
    if (self) self->OnAppPause(paused);
  });
}

void TimeManager::Start() {
  if (Instance() != this) return;
  last_time = ReadLastTime();
  int tutorial = TUTORIAL_OVER + 1;
  if (DataManager* dm = DataManager::Current()) {
    tutorial = dm->GetTutorial();
    if (tutorial <= 0 && PlayedBeforeTheTutorial(*dm)) {
      // A save from before the game had its guide: that player needs no introduction.
      Log::Info("the save has progress but no tutorial step; the tutorial counts as done");
      try {
        dm->SetTutorial(ScriptTutorial::TUTORIAL_DONE);
      } catch (const std::exception& e) {
        Log::Error(std::string("the tutorial step could not be saved: ") + e.what());
      }
      tutorial = ScriptTutorial::TUTORIAL_DONE;
    }
  }
  if (tutorial > TUTORIAL_OVER) {
    Services::Get().adverts->ShowBanner();
    if (GameObject* t = script_tutorial.get()) Destroy(t);
    script_tutorial = nullptr;
    Login(false);
  } else {
    // The tutorial's last steps show the login dialog themselves.
    if (GameObject* t = script_tutorial.get()) t->SetActive(true);
    if (tutorial >= TUTORIAL_LOGIN) Login(true);
  }
}

// The guide's own fights end on floor 3 and the first character joins as step 20 is saved, so a save at
// step 0 beyond that was played before there was a guide.
bool TimeManager::PlayedBeforeTheTutorial(const DataManager& dm) {
  if (dm.GetFloor() > 3 || dm.GetBestFloor() > 3 || dm.GetTensei() > 0) return true;
  const CharactorManager* cm = CharactorManager::Current();
  return cm && !cm->GetPlayerList().empty();
}

void TimeManager::OnDestroy() {
  if (lifecycle_listener_ >= 0) AppLifecycle::RemoveListener(lifecycle_listener_);
  lifecycle_listener_ = -1;
}

void TimeManager::Init() {
  ad_rest = AD_TIME;
  treasure_rest = TREASURE_TIME;
  update_rest = UPDATE_TIME;
}

void TimeManager::Update() {
  if (Instance() != this) return;
  treasure_rest -= Time::deltaTime;
  update_rest -= Time::deltaTime;
  ad_rest -= Time::deltaTime;
  if (treasure_rest < 0) {
    treasure_rest = TREASURE_TIME;
    if (!IsTutorial()) SendTreasure();
  }
  if (update_rest < 0) {
    update_rest = UPDATE_TIME;
    Save();
  }
}

void TimeManager::SendTreasure() {
  GameObject* obj = PoolExtensions::GetInstance(PoolItem::Treasure);
  if (!obj) return;
  if (auto* treasure = obj->GetComponent<ScriptTreasure>()) {
    treasure->Init();
  } else {
    Log::Error("the Treasure template carries no ScriptTreasure; no treasure this time");
    PoolItem::FreeInstance(obj);
  }
}

void TimeManager::Save() {
  DataBaseManager* db = Db();
  // A state that was never loaded is not written over the save on disk.
  if (!db || !DataManager::Current() || !DataManager::Current()->IsLoaded()) return;
  try {
    db->SetSet();
    const DataManager* dm = DataManager::Current();
    ProgressHistory::Record(dm->GetPlayTime(), dm->GetBestFloor(), dm->GetGold());
  } catch (const std::exception& e) {
    Log::Error(std::string("save failed: ") + e.what());
  }
}

void TimeManager::OnAppPause(bool paused) {
  if (paused) {
    update_rest = UPDATE_TIME;
    Save();
    return;
  }
  Login(false);
  // The time skill's effect does not survive a stay in the background: its button starts over and shows
  // the cool-down stored when it was fired.
  const DataManager* dm = DataManager::Current();
  const SkillManager* sm = SkillManager::Current();
  if (dm && dm->GetFloor() > SKILL_TIME_FLOOR && sm && sm->GetSkill(SKILL_TIME))
    if (SkillButtonView* button = SkillManager::Instance()->GetButton(SKILL_TIME - 1)) button->Init(true);
}

void TimeManager::Login(bool ok) {
  if (script_login && !script_login->gameObject()->destroyed()) return;
  if (!ok && IsTutorial()) return;
  last_time = ReadLastTime();
  ScriptLogin* login = ScriptLogin::Create();
  if (!login) return;
  script_login = Ref<ScriptLogin>(login);
  login->SetData(ScriptLogin::LOGIN_DAY);
}

int TimeManager::GetLoginDate() {
  DataBaseManager* db = Db();
  if (!db || !DataManager::Current()) return 0;
  int stored = 0;
  try {
    stored = db->GetInt("LOGINDATE");
  } catch (const std::exception& e) {
    // Counted as a new day: the day is stored again below, which mends the column.
    Log::Error(std::string("the saved login day could not be read (") + e.what() + "); today counts as a new day");
  }
  const int today = DeviceClock::TodayYmd();
  if (stored >= today) return 0;  // counted already, or the clock was set back
  const int count = DataManager::Instance()->GetLoginCount();
  const int n = count == INT_MAX ? count : count + 1;
  if (n <= 1) first_login = true;
  return n;
}

void TimeManager::PayLoginDay(int day, int dia) {
  DataBaseManager* db = Db();
  if (!db || !DataManager::HasInstance()) return;
  DataBaseManager::Batch batch(db);
  DataManager::Instance()->SetLoginCount(day);
  db->SetData("LOGINDATE", DeviceClock::TodayYmd());
  DataManager::Instance()->AddDia(dia);
}

void TimeManager::HoldLastTime(bool hold) {
  if (DataBaseManager* db = Db()) db->HoldLastTime(hold);
}

void TimeManager::StoreLastTime() {
  const DateTime now = DeviceClock::Now();
  last_time = now;
  if (DataBaseManager* db = Db()) db->SetData("LASTTIME", DeviceClock::Format(now));
}

int TimeManager::GetLastTime() {
  const DateTime now = DeviceClock::Now();
  if (first_login) {
    first_login = false;
    return 0;
  }
  if (!last_time) return 0;
  return OfflineCoins(*last_time, now);
}

int TimeManager::OfflineCoins(const DateTime& from, const DateTime& to) {
  const std::int64_t minutes = (to.ToSeconds() - from.ToSeconds()) / 60;
  const std::int64_t coins = minutes * 5;
  if (coins <= 9) return 0;  // under 2 minutes away, or a clock set back
  if (coins >= 1500) return 1500;
  return static_cast<int>(coins);
}

std::optional<DateTime> TimeManager::ReadLastTime() {
  DataBaseManager* db = Db();
  if (!db) return std::nullopt;
  std::string problem;
  std::optional<DateTime> t;
  try {
    std::optional<std::string> text = db->GetString("LASTTIME");
    if (!text) problem = "the saved LASTTIME is empty";
    else if (!(t = DeviceClock::Parse(*text))) problem = "the saved LASTTIME \"" + *text + "\" is not a date-time (yyyy/MM/dd HH:mm:ss)";
  } catch (const std::exception& e) {
    problem = std::string("the saved LASTTIME could not be read (") + e.what() + ")";
  }
  // Said once, not at every read of the same damage; the next save writes a good time again.
  if (!problem.empty() && problem != last_time_problem_)
    Log::Warning(problem + "; no offline earnings are counted this time");
  last_time_problem_ = problem;
  return t;
}

void TimeManager::ShowAd() {
  if (ad_rest >= 0) return;
  if (Services::Get().review->IsOpen()) return;
  Services::Get().adverts->ShowBanner();
}
