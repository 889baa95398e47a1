// The player's backend account and the two leaderboards: the login without sign-up (a random custom id,
// kept in the save), the display name, the posts of the best floor and the tensei count, the top list and
// the player's own rank per leaderboard, and a copy of the save stored with the account at each login.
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
  static std::string GenerateCustomID();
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

  const std::string& GetTakeOverPsw() const { return take_over_psw; }
  const std::string& GetTakeOverDateA() const { return take_over_date_a; }

 private:
  static bool ValidType(int type) { return type >= 0 && type < TYPE_MAX; }
  // Network, login and the account check: what every post and fetch needs.
  bool CanTalk() const;
  void CheckAccount(const BackendUserData& data);

  int create_attempts_ = 0;
};
