// The player's backend account and the two leaderboards: the login without sign-up (a random custom id,
// kept in the save), the display name, the posts of the best floor and the tensei count, the top list and
// the player's own rank per leaderboard, and a copy of the save stored with the account at each login.
// Also the take-over: a password issued here stores the save under it on the server; another device
// that enters the code and the password replays that save and plays on as this account.
// One long-lived object from the title scene; it drives the backend client once a frame.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "online/BackendClient.h"
#include "online/RankingData.h"

class RankingManager : public SingletonBehaviour<RankingManager> {
 public:
  enum eRankingType { TYPE_FLOOR = 0, TYPE_TENSEI = 1, TYPE_MAX = 2 };

  static constexpr int RANKING_MAX = 100;  // entries fetched per list
  static constexpr int CUSTOM_ID_LENGTH = 16;
  static constexpr const char* CUSTOM_ID_CHARS = "23456789abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
  static constexpr const char* BACKUP_KEY = "Backup";
  static constexpr int PASSWORD_LENGTH = 8;
  // Device keys: the day's password (protected store), the day it was issued, the day of the last
  // take-over onto this device (preferences).
  static constexpr const char* PREF_PSW = "TAKEOVERPSW";
  static constexpr const char* PREF_DATE_A = "TAKEOVERDATEA";
  static constexpr const char* PREF_DATE_B = "TAKEOVERDATEB";
  static constexpr const char* USED_MARK = "@";
  // Whole days that must lie between two take-overs onto one device.
  static constexpr int TAKE_OVER_INTERVAL_DAYS = 3;
  // New ids drawn in a row before giving up when each one turns out to be taken.
  static constexpr int MAX_CREATE_ATTEMPTS = 5;
  // Scores beyond what play time allows are not posted: at most this many floors per second played
  // (plus a start), and one tensei per this many seconds (plus a few).
  static constexpr int MAX_FLOORS_PER_SECOND = 10;
  static constexpr int FLOOR_ALLOWANCE = 200;
  static constexpr int MIN_SECONDS_PER_TENSEI = 60;
  static constexpr int TENSEI_ALLOWANCE = 10;

  using Callback = std::function<void()>;

  std::array<std::vector<RankingData>, TYPE_MAX> rankingDataList;
  std::array<bool, TYPE_MAX> IsRankingDataValid{false, false};
  std::array<int, TYPE_MAX> current_rank{0, 0};
  bool _shouldCreateAccount = false;
  std::string _customID;
  std::string take_over_psw;
  std::string take_over_date_a;

  // The backend client the game's online features use.
  static BackendClient& Client() { return BackendClient::Shared(); }

  void Awake() override;
  void Update() override;

  void Login();
  std::string LoadCustomID();
  // A fresh custom id from the system's secure random source; "" (logged) when it gives nothing.
  static std::string GenerateCustomID();
  // Tests only: the ids drawn next come from here while it is set (a taken id cannot be met by chance).
  static inline std::function<std::string()> custom_id_source_for_tests;
  void OnLoginSuccess(const BackendLogin& result);
  void OnLoginFailure(const BackendError& error);

  static std::string GetRankingName(int type);
  // Posts the score of `type`, then the display name; with a callback, fetches the list and calls back.
  void SaveHighScore(int type, Callback callback = nullptr);
  void FetchRanking(int type, Callback callback);
  void FetchRank(int type, Callback callback);
  bool GetRankingDataValid(int type) const;
  void RankingDataValidReset();
  int GetRank(int type) const;
  // The live list of `type` (an always-empty list for an unknown type).
  std::vector<RankingData>& GetRankingList(int type);
  void MakeBackup();
  // Whether the score of `type` is one the recorded play time can have reached.
  bool IsScorePlausible(int type) const;

  // Take-over (RankingManagerTakeOver.cpp).
  // A fresh 8-character password from the system's secure random source; "" (logged) when it gives nothing.
  static std::string GeneratePassword();
  // Issues a password and stores the save under it on the server; calls back once it is stored.
  void MakeTakeOverCode(Callback callback);
  // Replays the save stored under `psw` of the account `id` and ends the application; `callback_error`
  // for a bad code or password, a failed request or a save that would not load, `callback_use` for a
  // password already used. Both return the device to its own account.
  void TakeOver(const std::string& id, const std::string& psw, Callback callback_error, Callback callback_use);
  void ReLogin();
  const std::string& GetTakeOverPsw() const { return take_over_psw; }
  const std::string& GetTakeOverDateA() const { return take_over_date_a; }
  // Today's date at 00:00:00 in the save's date-time form (the form the take-over dates are kept in).
  static std::string TodayText();
  // Whether a take-over onto this device happened too recently for another one.
  static bool IsTakeOverTooSoon();
  // The copy of this device's save kept aside by the last take-over ("" if none this run).
  const std::string& GetKeptAsidePath() const { return kept_aside_; }
  bool IsTakingOver() const { return taking_over_; }

 private:
  static bool ValidType(int type) { return type >= 0 && type < TYPE_MAX; }
  // Network, login and the account check: what every post and fetch needs.
  bool CanTalk() const;
  void CheckAccount(const BackendUserData& data);
  // The day's password, when it was issued today on this device.
  void RestoreTakeOverPsw();
  void TakeOverFailed(const Callback& callback);
  void ReplayTakeOver(const std::string& id, const std::string& psw, const std::string& dump, Callback callback_error);
  // Copies the working save beside itself under a dated name; "" (logged) on failure.
  static std::string KeepSaveAside();

  int create_attempts_ = 0;
  bool new_account_ = false;  // the save's account is gone from the server: make a new one for it
  bool taking_over_ = false;
  std::string kept_aside_;
};
