// RankingManager's take-over: issuing a password on the old device, and on the new one logging in to
// the old account, replaying the save stored under the password, marking the password used and ending
// the application. The device's own save is copied aside first, and a stored save that would not load
// is refused inside the save layer's transaction, so a failed take-over leaves the device as it was.
#include <sqlite3.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/device/DeviceClock.h"
#include "engine/device/Network.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/SecureStore.h"
#include "online/FileStamp.h"
#include "online/RankingManager.h"
#include "online/SecureRandom.h"
#include "online/TakeOverDump.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

namespace {
constexpr std::int64_t DAY_SECONDS = 24 * 60 * 60;

DataManager* Data() { return DataManager::HasInstance() ? DataManager::Instance() : nullptr; }
DataBaseManager* Db() { return DataBaseManager::HasInstance() ? DataBaseManager::Instance() : nullptr; }


// A consistent copy of the SQLite file at `from` into `to` (SQLite's online backup).
bool CopyDatabase(const std::string& from, const std::string& to, std::string& why) {
  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  bool ok = false;
  if (sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(src);
  } else if (sqlite3_open_v2(to.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(dst);
  } else if (sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main")) {
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    ok = rc == SQLITE_DONE;
    if (!ok) why = sqlite3_errstr(rc);
  } else {
    why = sqlite3_errmsg(dst);
  }
  sqlite3_close(src);
  sqlite3_close(dst);
  return ok;
}
}  // namespace

std::string RankingManager::GeneratePassword() {
  return SecureRandom::Pick(CUSTOM_ID_CHARS, PASSWORD_LENGTH).value_or("");
}

std::string RankingManager::TodayText() { return DeviceClock::Format(DeviceClock::Now().Date()); }

bool RankingManager::IsTakeOverTooSoon() {
  const std::string last = PlayerPrefs::GetString(PREF_DATE_B);
  if (last.empty()) return false;
  auto day = DeviceClock::Parse(last);
  if (!day) {
    Log::Warning(std::string("RankingManager: ") + PREF_DATE_B + " holds no date (" + last + "); not counted");
    return false;
  }
  // A date ahead of today (the clock was set back) counts as recent too.
  const std::int64_t days = (DeviceClock::Now().Date().ToSeconds() - day->Date().ToSeconds()) / DAY_SECONDS;
  return days < TAKE_OVER_INTERVAL_DAYS;
}

void RankingManager::RestoreTakeOverPsw() {
  const std::string today = TodayText();
  if (PlayerPrefs::GetString(PREF_DATE_A) != today) return;
  auto psw = SecureStore::Get(PREF_PSW);
  if (!psw || psw->empty()) return;
  take_over_psw = *psw;
  take_over_date_a = today;
}

void RankingManager::MakeTakeOverCode(Callback callback) {
  DataBaseManager* db = Db();
  const std::string psw = GeneratePassword();
  if (psw.empty()) return;
  const std::string previous_psw = take_over_psw, previous_date = take_over_date_a;
  take_over_psw = psw;
  take_over_date_a = TodayText();
  auto dump = db ? TakeOverDump::Make(*db) : std::nullopt;
  Ref<RankingManager> self(this);
  // A password the server does not hold is never shown: a failed upload puts back the day's last one.
  auto failed = [self, previous_psw, previous_date](const BackendError& e) {
    Log::Warning("RankingManager: the take-over password was not stored: " + e.GenerateErrorReport());
    if (!self) return;
    self->take_over_psw = previous_psw;
    self->take_over_date_a = previous_date;
  };
  if (!dump) {
    failed({0, "no_save", "the save gave nothing to store", "take-over issue"});
    return;
  }
  Client().UpdateProtectedData(
      psw, *dump,
      [self, psw, callback] {
        if (!self) return;
        if (!SecureStore::Set(PREF_PSW, psw))
          Log::Warning("RankingManager: the day's password could not be kept on this device");
        PlayerPrefs::SetString(PREF_DATE_A, self->take_over_date_a);
        PlayerPrefs::Save();
        Log::Info("RankingManager: a take-over password was issued");
        if (callback) callback();
      },
      failed);
}

void RankingManager::TakeOver(const std::string& id, const std::string& psw, Callback callback_error,
                              Callback callback_use) {
  if (!Network::IsReachable() || !Client().IsClientLoggedIn()) return;
  DataManager* dm = Data();
  if (!dm || dm->GetCheatFlag() == 1 || taking_over_) return;
  taking_over_ = true;
  Ref<RankingManager> self(this);
  Client().LoginWithCustomID(
      id, false,
      [self, id, psw, callback_error, callback_use](const BackendLogin&) {
        if (!self) return;
        // The stored saves are read by their password only; a wrong one is simply not there.
        Client().GetProtectedData(
            psw,
            [self, id, psw, callback_error, callback_use](const std::string& value) {
              if (!self) return;
              if (value.starts_with(USED_MARK)) {
                Log::Info("RankingManager: take-over refused: the password has been used");
                self->TakeOverFailed(callback_use);
                return;
              }
              self->ReplayTakeOver(id, psw, value, callback_error);
            },
            [self, callback_error](const BackendError& e) {
              Log::Info("RankingManager: take-over refused: " + e.GenerateErrorReport());
              if (self) self->TakeOverFailed(callback_error);
            });
      },
      [self, callback_error](const BackendError& e) {
        Log::Info("RankingManager: take-over refused: " + e.GenerateErrorReport());
        if (self) self->TakeOverFailed(callback_error);
      });
}

void RankingManager::TakeOverFailed(const Callback& callback) {
  if (callback) callback();
  ReLogin();
}

std::string RankingManager::KeepSaveAside() {
  DataBaseManager* db = Db();
  SqliteDatabase* sql = db ? db->GetSqlDB() : nullptr;
  if (!sql) return "";
  const std::filesystem::path working = sql->pathDB();
  const std::string base = (working.parent_path() / working.stem()).string() + "-before-takeover-" + FileStamp();
  std::string aside = base + working.extension().string();
  for (int n = 2; std::filesystem::exists(aside); ++n) aside = base + "-" + std::to_string(n) + working.extension().string();
  std::string why;
  if (!CopyDatabase(working.string(), aside, why)) {
    Log::Error("RankingManager: this device's save could not be copied aside (" + why + "); no take-over");
    std::error_code ec;
    std::filesystem::remove(aside, ec);
    return "";
  }
  return aside;
}

void RankingManager::ReplayTakeOver(const std::string& id, const std::string& psw, const std::string& dump,
                                    Callback callback_error) {
  DataBaseManager* db = Db();
  if (!db || !db->IsReady()) {
    TakeOverFailed(callback_error);
    return;
  }
  // The stored save carries no custom id: the code the player typed is that id, and goes back in.
  auto lines = TakeOverDump::WithCustomId(TakeOverDump::Split(dump), TakeOverDump::CustomIdColumn(*db), id);
  if (!lines) {
    Log::Error("RankingManager: take-over refused: the stored save has no readable Main row; nothing was changed");
    TakeOverFailed(callback_error);
    return;
  }
  const std::string aside = KeepSaveAside();
  if (aside.empty()) {
    TakeOverFailed(callback_error);
    return;
  }
  if (!db->RestoreTakeOver(TakeOverDump::Join(*lines))) {
    Log::Error("RankingManager: take-over refused: the stored save would not load; nothing was changed");
    std::error_code ec;
    std::filesystem::remove(aside, ec);
    TakeOverFailed(callback_error);
    return;
  }
  // From here the file holds the other device's save: nothing of the running game may write over it.
  db->SetTakeOver();
  kept_aside_ = aside;
  Log::Info("RankingManager: take-over done; this device's save before it is kept at " + aside);
  // Game time stops: no unit, clock or coin writes the old state over the replayed save meanwhile (the
  // entry dialog's shade keeps taps off the field).
  Time::timeScale = 0;
  PlayerPrefs::SetString(PREF_DATE_B, TodayText());
  PlayerPrefs::Save();
  Client().UpdateProtectedData(
      psw, USED_MARK + dump, [] { Application::Quit(); },
      [](const BackendError& e) {
        Log::Warning("RankingManager: the used password could not be marked: " + e.GenerateErrorReport());
        Application::Quit();
      });
}

void RankingManager::ReLogin() {
  DataManager* dm = Data();
  const std::string id = dm ? dm->GetNcmbId() : "";
  Ref<RankingManager> self(this);
  Client().LoginWithCustomID(
      id, std::nullopt,
      [self](const BackendLogin&) {
        if (self) self->taking_over_ = false;
      },
      [](const BackendError& e) {
        // The session may still be the other account's: it goes, and so does the application.
        Log::Error("RankingManager: this device could not log back in to its own account: " +
                   e.GenerateErrorReport());
        Client().SetSessionToken("");
        Application::Quit();
      });
}
