/*
 * Signs the player in, posts scores and keeps the two ranking lists, as chains of requests whose
 * handlers run inside the poll in Update. Login picks an id; a new account writes its ids into the
 * save, while a known one leads to a backup and a bar check. A post runs score, display name,
 * short wait, list, and then the player's own rank if the list lacks it. The chains share the
 * save's ids and cheat flag, the client's session, and the per-type lists and ranks.
 */
#include "online/RankingManager.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/device/Network.h"
#include "engine/tween/DOTween.h"
#include "online/SecureRandom.h"
#include "online/TakeOverDump.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

namespace {
constexpr float FETCH_DELAY = 0.5f;  // after the name update, in game time

DataManager* Data() { return DataManager::Instance(); }

// The list is handed out by mutable reference and shared between callers, so it is emptied on each
// call to drop whatever an earlier caller put in.
std::vector<RankingData>& NoList() {
  static std::vector<RankingData> empty;
  empty.clear();
  return empty;
}
}  // namespace

void RankingManager::Awake() {
  if (!KeepIfSingle()) return;
  Login();
  RestoreTakeOverPsw();
}

void RankingManager::Update() { Client().Poll(); }

void RankingManager::Login() {
  if (!Network::IsReachable()) {
    Log::Info("RankingManager: no network; playing on without an account");
    return;
  }
  DataManager* dm = Data();
  if (!dm) return;
  if (!dm->IsLoaded()) {
    // Logging in over an unreadable save would make a second account and write its ids into it.
    Log::Warning("RankingManager: the save could not be read; no login");
    return;
  }
  // Must come before the request: LoadCustomID also sets _shouldCreateAccount, which is passed
  // along with the id.
  _customID = LoadCustomID();
  if (_customID.empty()) {
    Log::Error("RankingManager: no custom id to log in with; playing on without an account");
    return;
  }
  // The answer comes in a later poll, when this object may be gone, so the handlers test the
  // reference before touching it.
  Ref<RankingManager> self(this);
  Client().LoginWithCustomID(
      _customID, _shouldCreateAccount,
      [self](const BackendLogin& r) {
        if (self) self->OnLoginSuccess(r);
      },
      [self](const BackendError& e) {
        if (self) self->OnLoginFailure(e);
      });
}

// A save without a master id, or one whose account was lost, gets a fresh id; otherwise the stored
// id is reused. The result can be empty, which Login treats as a reason to stop.
std::string RankingManager::LoadCustomID() {
  DataManager* dm = Data();
  _shouldCreateAccount = new_account_ || !dm || dm->GetMasterID().empty();
  if (_shouldCreateAccount) return GenerateCustomID();
  return dm->GetNcmbId();
}

std::string RankingManager::GenerateCustomID() {
  if (custom_id_source_for_tests) return custom_id_source_for_tests();
  return SecureRandom::Pick(CUSTOM_ID_CHARS, CUSTOM_ID_LENGTH).value_or("");
}

void RankingManager::OnLoginSuccess(const BackendLogin& result) {
  DataManager* dm = Data();
  if (!dm) return;
  if (_shouldCreateAccount && !result.newly_created) {
    Log::Warning("CustomId : " + _customID + " は既に使われています。");
    // A taken id belongs to another account, so nothing is written to the save and Login draws
    // again. With a limit of 5, the fifth taken id in a row ends the attempts.
    if (++create_attempts_ >= MAX_CREATE_ATTEMPTS) {
      Log::Error("RankingManager: every new custom id was taken; no account this run");
      return;
    }
    Login();
    return;
  }
  create_attempts_ = 0;
  if (result.newly_created) {
    // Both ids are stored together: a filled master id makes LoadCustomID return the stored custom
    // id at the next login instead of drawing one.
    dm->SetNcmbId(_customID);
    dm->SetMasterID(result.player_id);
    if (new_account_) Log::Info("RankingManager: the save plays on as the new account " + result.player_id);
    new_account_ = false;
    return;
  }
  Ref<RankingManager> self(this);
  Client().GetUserData(
      [self](const BackendUserData& data) {
        if (!self) return;
        // The copy is taken before CheckAccount can set the cheat flag. If the user data request
        // fails, neither step runs.
        self->MakeBackup();
        self->CheckAccount(data);
      },
      [](const BackendError& e) { Log::Warning("RankingManager: " + e.GenerateErrorReport()); });
}

void RankingManager::OnLoginFailure(const BackendError& error) {
  Log::Error("hakoniwa-serverのログインに失敗\n" + error.GenerateErrorReport());
  // The server no longer knows the save's account (its store was lost, or this is another server): the
  // save gets a new account and keeps every bit of its progress. Asked once per run.
  if (!_shouldCreateAccount && !new_account_ && error.http_status == 404 && error.code == "account_not_found") {
    Log::Warning("RankingManager: the account of this save is gone from the server; a new one is made for it");
    // Set before Login because LoadCustomID reads it to draw a new id although the save still has
    // a master id. The old ids stay in the save until the new account exists, and an outage does
    // not lead here.
    new_account_ = true;
    Login();
  }
}

void RankingManager::CheckAccount(const BackendUserData& data) {
  if (!data.barred) return;
  Log::Warning("RankingManager: this account is barred from the leaderboards");
  // From here on CanTalk returns false, which stops posts and list fetches.
  if (DataManager* dm = Data()) dm->SetCheatFlag(1);
}

std::string RankingManager::GetRankingName(int type) {
  switch (type) {
    case TYPE_FLOOR: return "Ranking_Floor";
    case TYPE_TENSEI: return "Ranking_Tensei";
    default: return "";
  }
}

// A true result also guarantees that the data manager exists; FetchRanking relies on this.
bool RankingManager::CanTalk() const {
  // While a take-over runs the session may be another account's: nothing of this one goes out.
  if (taking_over_ || !Network::IsReachable() || !Client().IsClientLoggedIn()) return false;
  DataManager* dm = Data();
  return dm && dm->GetCheatFlag() != 1;
}

bool RankingManager::IsScorePlausible(int type) const {
  DataManager* dm = Data();
  if (!dm) return false;
  const long long seconds = dm->GetPlayTime() < 0 ? 0 : dm->GetPlayTime();
  // Whole minutes count: 119 seconds give 119 / 60 + 10 = 11 tensei at most.
  if (type == TYPE_TENSEI) return dm->GetTensei() <= seconds / MIN_SECONDS_PER_TENSEI + TENSEI_ALLOWANCE;
  // 60 seconds allow 60 * 10 + 200 = 800 floors.
  return dm->GetBestFloor() <= seconds * MAX_FLOORS_PER_SECOND + FLOOR_ALLOWANCE;
}

// The callback runs only at the end of a fetch. A refused or failed score post returns without
// calling it, so a caller must not wait on it.
void RankingManager::SaveHighScore(int type, Callback callback) {
  if (!ValidType(type) || !CanTalk() || !IsScorePlausible(type)) return;
  DataManager* dm = Data();
  const int value = type == TYPE_TENSEI ? dm->GetTensei() : dm->GetBestFloor();
  Ref<RankingManager> self(this);
  Client().UpdatePlayerStatistics(
      GetRankingName(type), value,
      [self, type, callback] {
        if (!self) return;
        DataManager* dm = Data();
        const std::string name = dm ? dm->GetName() : "";
        Client().UpdateUserTitleDisplayName(
            name,
            [self, type, callback] {
              if (!callback) return;
              DOTween::DelayedCall(
                  FETCH_DELAY,
                  [self, type, callback] {
                    if (self) self->FetchRanking(type, callback);
                  },
                  false);
            },
            [self, type, callback](const BackendError& e) {
              Log::Warning("RankingManager: " + e.GenerateErrorReport());
              // The score is already posted at this point, so a refused name does not hold back
              // the list; it is fetched without the delay.
              if (self && callback) self->FetchRanking(type, callback);
            });
      },
      [](const BackendError& e) { Log::Error("error" + e.GenerateErrorReport()); });
}

void RankingManager::FetchRanking(int type, Callback callback) {
  if (!ValidType(type) || !CanTalk()) return;
  // Taken when the request is sent, so the rows are compared with the account that asked.
  const std::string master = Data()->GetMasterID();
  Ref<RankingManager> self(this);
  Client().GetLeaderboard(
      GetRankingName(type), 0, RANKING_MAX,
      [self, type, master, callback](const BackendClient::Entries& entries) {
        if (!self) return;
        auto& list = self->rankingDataList[type];
        // Cleared only once an answer is here; a failed fetch keeps the previous list and rank.
        list.clear();
        self->current_rank[type] = -1;
        // Equal scores share the rank of the first of them: 50, 40, 40, 30 are 1, 2, 2, 4.
        int rank = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
          const auto& e = entries[i];
          if (i == 0 || e.value != entries[i - 1].value) rank = static_cast<int>(i) + 1;
          list.emplace_back(rank, e.display_name, e.value, e.player_id);
          if (self->current_rank[type] == -1 && !master.empty() && e.player_id == master)
            self->current_rank[type] = rank;
        }
        self->IsRankingDataValid[type] = true;
        // The player's own row is not among the fetched entries, so the rank is asked for
        // separately and the callback passes to FetchRank. The list already counts as valid while
        // that request runs.
        if (self->current_rank[type] == -1) self->FetchRank(type, callback);
        else if (callback) callback();
      },
      [](const BackendError& e) { Log::Error(e.GenerateErrorReport()); });
}

// Unlike FetchRanking, a failed request still runs the callback, with the rank at -1, so a list
// that did arrive can be shown.
void RankingManager::FetchRank(int type, Callback callback) {
  if (!ValidType(type)) return;
  Ref<RankingManager> self(this);
  Client().GetLeaderboardAroundPlayer(
      GetRankingName(type), 1,
      [self, type, callback](const BackendClient::Entries& entries) {
        if (!self) return;
        // No entry means the player has no score there yet: not ranked.
        self->current_rank[type] = entries.empty() ? -1 : entries.front().position + 1;
        if (callback) callback();
      },
      [self, type, callback](const BackendError& e) {
        if (!self) return;
        Log::Warning("RankingManager: " + e.GenerateErrorReport());
        self->current_rank[type] = -1;
        if (callback) callback();
      });
}

bool RankingManager::GetRankingDataValid(int type) const { return ValidType(type) && IsRankingDataValid[type]; }

// Clears just the flags; the old lists and ranks stay readable until the next fetch replaces them.
void RankingManager::RankingDataValidReset() { IsRankingDataValid = {false, false}; }

// Gives 0 before the first fetch, and -1 for an unranked player or an unknown type.
int RankingManager::GetRank(int type) const { return ValidType(type) ? current_rank[type] : -1; }

std::vector<RankingData>& RankingManager::GetRankingList(int type) {
  return ValidType(type) ? rankingDataList[type] : NoList();
}

void RankingManager::MakeBackup() {
  DataBaseManager* db = DataBaseManager::Instance();
  if (!db || !db->IsReady()) return;
  // An unreadable save gives nothing; the last good copy is kept rather than emptied. The copy holds no
  // custom id: a copy of the server's store must not log anyone in.
  auto text = TakeOverDump::Make(*db);
  if (!text) {
    Log::Warning("RankingManager: the save gave nothing to back up; the last copy is kept");
    return;
  }
  Client().UpdateUserData({{BACKUP_KEY, *text}}, nullptr, nullptr);
}
