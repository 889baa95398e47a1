// Owns the play screen's clocks: the automatic save every 3 s, the countdown to the next treasure, the
// banner's rest, the save on going to the background, and the login dialog (daily bonus or offline
// earnings) at start and on every return to the game.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/SingletonBehaviour.h"
#include "engine/device/DateTime.h"

class DataManager;
class ScriptLogin;

class TimeManager : public SingletonBehaviour<TimeManager> {
 public:
  static constexpr float TREASURE_TIME = 60.0f;  // seconds between treasures
  static constexpr float UPDATE_TIME = 3.0f;     // seconds between automatic saves
  static constexpr float AD_TIME = 150.0f;       // seconds before the banner may show again
  static constexpr int TAP_RECORD = 60;
  // Stored tutorial steps: past TUTORIAL_OVER the tutorial is finished; from TUTORIAL_LOGIN on its last
  // steps already show the login dialog.
  static constexpr int TUTORIAL_OVER = 37;
  static constexpr int TUTORIAL_LOGIN = 32;

  float treasure_rest = 0;
  float update_rest = 0;
  float ad_rest = 0;
  bool first_login = false;           // the player's very first day: no offline earnings once
  std::optional<DateTime> last_time;  // the saved LASTTIME as last read; none when it was unreadable
  Ref<ScriptLogin> script_login;      // the login dialog while it is open
  Ref<GameObject> script_tutorial;    // the tutorial while it runs


  // Layout property "script_tutorial": the tutorial's object (absent while the game has no tutorial).
  void Bind(const nlohmann::json& props);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  bool IsTutorial() const { return static_cast<bool>(script_tutorial); }
  // Opens the login dialog unless one is open; during the tutorial only when `ok`.
  void Login(bool ok);
  // The login day count a new calendar day brings, or 0 when today was already counted. Nothing is
  // stored until PayLoginDay: a dialog left unanswered is shown again at the next start.
  int GetLoginDate();
  // Counts the day and pays its dia in one commit.
  void PayLoginDay(int day, int dia);
  // The offline coins since `last_time` (5 a minute, from 2 minutes on, at most 1500).
  int GetLastTime();
  // Stores now as the time the next offline coins count from (when the coins are paid).
  void StoreLastTime();
  // Keeps the periodic save from moving LASTTIME on while offline coins are still owed.
  static void HoldLastTime(bool hold);
  void SetTreasure() { treasure_rest = TREASURE_TIME; }
  void Init();
  void ResetAd() { ad_rest = AD_TIME; }
  // Shows the banner when its rest is over and no review prompt is open.
  void ShowAd();

  // The periodic save; a failed write is logged and play goes on.
  static void Save();
  // The offline coins for a time away: whole minutes × 5, nothing under 10, at most 1500.
  static int OfflineCoins(const DateTime& from, const DateTime& to);

 private:
  void OnAppPause(bool paused);
  std::optional<DateTime> ReadLastTime();
  static bool PlayedBeforeTheTutorial(const DataManager& dm);
  void SendTreasure();

  int lifecycle_listener_ = -1;
  std::string last_time_problem_;  // what was wrong with LASTTIME at the last read, already logged
};
