// The take-over against the real hakoniwa-server, through its three dialogs, between two data folders
// standing for two devices: a password issued on one, the save moved to the other (the other's own save
// kept aside), every refusal and its message, the three-day rule, a used password, a server lost in the
// middle, a stored save that would not load. Also the online side keeping up: an expired session
// renewed, a lost account replaced, and a server store that holds no custom id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../save/SaveFixture.h"
#include "GameFrames.h"
#include "OnlineHelpers.h"
#include "app/GameComponents.h"
#include "app/GameServices.h"
#include "core/CommonManager.h"
#include "engine/core/Routine.h"
#include "engine/device/Clipboard.h"
#include "engine/device/DeviceClock.h"
#include "engine/device/Network.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/SecureStore.h"
#include "engine/render/Text.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/EngineComponents.h"
#include "engine/ui/InputField.h"
#include "online/RankingManager.h"
#include "online/ScriptTakeOver.h"
#include "online/ScriptTakeOverA.h"
#include "online/ScriptTakeOverB.h"
#include "online/TakeOverDump.h"

namespace fs = std::filesystem;

namespace {
constexpr DateTime DAY_D{2026, 3, 10, 12, 0, 0};
constexpr int NCMB_ID_COLUMN = 16;  // Main's 17th column in the schema

template <class T>
T* Find() {
  T* found = nullptr;
  World::ForEachObject([&](GameObject* g) {
    if (T* c = g->GetComponent<T>(); c && !found) found = c;
  });
  return found;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Aside(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("before-takeover") != std::string::npos) out.push_back(e.path().string());
  return out;
}
}  // namespace

class TakeOverTest : public SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    RegisterEngineComponents();
    RegisterGameComponents();
    InstallGameServices();  // the player state posts its scores through the game's services
    store_ = root_ + "/server.db";
    ASSERT_TRUE(server_.Start(store_, server_args_));
    Network::SetServerConfigured(true);
    BackendClient::SetServerUrl(server_.Url());
    DeviceClock::SetFixed(DAY_D);
  }
  void TearDown() override {
    ShutDown();
    BackendClient::SetServerUrl("");
    Network::SetServerConfigured(false);
    server_.Stop();
    DeviceClock::UseSystemClock();
    Application::ClearQuit();
    Clipboard::Reset();
    Application::SetPersistentDataPath(data_dir_);
    PlayerPrefs::Reload();
    SaveFixture::TearDown();
  }

  static void ShutDown() {
    Fresh();
    RankingManager::ResetInstance();
    CommonManager::ResetInstance();
    RoutineRunner::Clear();
    DOTween::Clear();
    BackendClient::Shared().Reset();
  }
  // One device: its own data folder, the save, the player state, the button gate and the backend manager,
  // which logs in at once; up to the moment the device holds its account.
  RankingManager* Boot(const std::string& device) {
    ShutDown();
    Application::ClearQuit();
    Time::timeScale = 1;
    Application::SetPersistentDataPath(root_ + "/" + device);
    PlayerPrefs::Reload();
    StartDb();
    dm_ = StartData();
    dm_->play_time = 3600;
    GameObject::Create("common")->AddComponent<CommonManager>();
    auto* rm = GameObject::Create("ranking")->AddComponent<RankingManager>();
    EXPECT_TRUE(RunUntil([&] { return !dm_->GetMasterID().empty() && Game().GetPendingCount() == 0; }));
    return rm;
  }
  std::string SavePath(const std::string& device) const { return root_ + "/" + device + "/clicker.db"; }
  static BackendClient& Game() { return BackendClient::Shared(); }
  static void Frame() { StepGameFrame(); }
  static bool RunUntil(const std::function<bool()>& done) { return RunGameUntil(done); }
  static bool Settle() {
    return RunUntil([] { return Game().GetPendingCount() == 0; });
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // Issues the day's password through the menu and the issue dialog; returns it.
  std::string Issue() {
    ScriptTakeOver* menu = ScriptTakeOver::Open();
    EXPECT_NE(menu, nullptr);
    if (!menu) return "";
    Frames(25);  // past the pop-in
    menu->OnA();
    ScriptTakeOverA* a = Find<ScriptTakeOverA>();
    EXPECT_NE(a, nullptr);
    if (!a) return "";
    Frames(25);
    a->OnOutput();
    EXPECT_TRUE(RunUntil([&] { return !a->text_output_code_psw->text.empty(); }));
    const std::string psw = a->text_output_code_psw->text;
    Frames(60);  // the button gate opens again
    a->OnClose();
    Frames(20);
    return psw;
  }
  // Opens the entry dialog through the menu.
  ScriptTakeOverB* Entry() {
    ScriptTakeOver* menu = ScriptTakeOver::Open();
    if (!menu) return nullptr;
    Frames(25);
    menu->OnB();
    Frames(25);
    return Find<ScriptTakeOverB>();
  }
  // Code and password pasted through the clipboard, as a player moving them from another device would.
  static void Enter(ScriptTakeOverB* b, const std::string& code, const std::string& psw) {
    Clipboard::SetText(code + "\n");
    b->OnPaste();
    Clipboard::SetText(psw);
    b->OnPastePsw();
  }
  // The text the entry dialog shows once the take-over it started has answered.
  std::string Attempt(ScriptTakeOverB* b, const std::string& code, const std::string& psw) {
    Enter(b, code, psw);
    b->text_error->SetText("");
    b->OnInput();
    EXPECT_TRUE(RunUntil([&] { return !b->text_error->text.empty() || Application::quitRequested(); }));
    EXPECT_TRUE(Settle());
    return b->text_error->text;
  }

  std::string ServerValue(const std::string& sql) const {
    auto rows = Raw(store_, sql);
    return rows.size() == 1 ? rows[0] : "<" + std::to_string(rows.size()) + " rows>";
  }

  std::string store_;
  std::vector<std::string> server_args_;  // extra flags of the server, set before SetUp
  ServerProcess server_;
  DataManager* dm_ = nullptr;
};

// Sessions that expire after 3 s.
class TakeOverShortSessionTest : public TakeOverTest {
 protected:
  TakeOverShortSessionTest() { server_args_ = {"--session-ttl", "3"}; }
};

TEST_F(TakeOverTest, ASaveMovesToASecondDeviceWhichKeepsItsOwnAside) {
  // Device A plays a while and issues a password.
  Boot("a");
  DataBaseManager* db = DataBaseManager::Instance();
  db->SetData("FLOOR", 345);
  db->SetData("BEST_FLOOR", 350);
  db->SetData("COIN", std::string("98765432109876543210"));
  db->SetData("NAME", std::string("はこにわ\"太郎\""));
  db->AddChara(1);
  db->AddChara(7);
  db->SetChara(7, 120);
  db->AddEnemy("テストの敵", 3);
  const std::string code = dm_->GetNcmbId();
  const std::string master_a = dm_->GetMasterID();
  const std::string psw = Issue();
  ASSERT_EQ(psw.size(), 8u);
  EXPECT_EQ(RankingManager::Instance()->GetTakeOverDateA(), "2026/03/10 00:00:00");
  // The day's password is kept on the device in the protected store, never in the plain preferences.
  EXPECT_EQ(SecureStore::Get(RankingManager::PREF_PSW).value_or(""), psw);
  EXPECT_EQ(PlayerPrefs::GetString(RankingManager::PREF_DATE_A), "2026/03/10 00:00:00");
  EXPECT_EQ(FileText(SecureStore::FilePath()).find(psw), std::string::npos);
  EXPECT_EQ(FileText(PlayerPrefs::FilePath()).find(psw), std::string::npos);
  const auto rows_a = AllRows(SavePath("a"));

  // The same day a new start shows the same password and offers no second one; copy puts both on the
  // clipboard.
  Boot("a");
  ASSERT_NE(ScriptTakeOver::Open(), nullptr);
  Frames(25);
  Find<ScriptTakeOver>()->OnA();
  ScriptTakeOverA* a = Find<ScriptTakeOverA>();
  ASSERT_NE(a, nullptr);
  Frames(25);
  EXPECT_EQ(a->text_output_code->text, code);
  EXPECT_EQ(a->text_output_code_psw->text, psw);
  EXPECT_FALSE(a->button_output->interactable);
  a->OnCopy();
  EXPECT_EQ(Clipboard::GetText(), code);
  a->OnCopyPsw();
  EXPECT_EQ(Clipboard::GetText(), psw);

  // Device B has a save of its own and an account of its own.
  Boot("b");
  DataBaseManager::Instance()->SetData("FLOOR", 12);
  const std::string master_b = dm_->GetMasterID();
  ASSERT_NE(master_b, master_a);
  const auto rows_b = AllRows(SavePath("b"));
  ScriptTakeOverB* b = Entry();
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->button_input->interactable);
  Enter(b, code, psw);
  EXPECT_EQ(b->GetCode(), code);  // the pasted line break is not part of the code
  EXPECT_TRUE(b->button_input->interactable);
  b->OnInput();
  ASSERT_TRUE(RunUntil([] { return Application::quitRequested(); }));
  EXPECT_EQ(b->text_error->text, "");  // nothing is shown: the application ends

  // B's file now holds A's save, ids included; B's own save lies beside it, named in the log.
  EXPECT_EQ(AllRows(SavePath("b")), rows_a);
  const auto aside = Aside(root_ + "/b");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(AllRows(aside[0]), rows_b);
  EXPECT_TRUE(Logged(aside[0]));
  EXPECT_EQ(PlayerPrefs::GetString(RankingManager::PREF_DATE_B), "2026/03/10 00:00:00");
  // The running game writes nothing more over it.
  DataBaseManager::Instance()->SetSet();
  EXPECT_EQ(AllRows(SavePath("b")), rows_a);

  // The password is marked used on the server.
  BackendClient watcher(server_.Url());
  ASSERT_TRUE(LoginAs(watcher, code, false).ok());
  auto stored = ReadKey(watcher, psw);
  ASSERT_TRUE(stored.ok());
  EXPECT_EQ(stored.value->rfind("@", 0), 0u);

  // At the next start B plays on as A's account, without making one.
  Boot("b");
  EXPECT_EQ(dm_->GetNcmbId(), code);
  EXPECT_EQ(dm_->GetMasterID(), master_a);
  EXPECT_EQ(dm_->GetFloor(), 345);
  EXPECT_EQ(Game().GetPlayerId(), master_a);
  EXPECT_EQ(ServerValue("select count(*) from accounts"), "int:2");
}

TEST_F(TakeOverTest, EveryRefusalHasItsMessageAndTheDeviceStaysItself) {
  Boot("a");
  const std::string code = dm_->GetNcmbId();
  const std::string psw = Issue();
  ASSERT_FALSE(psw.empty());

  Boot("c");
  const std::string own = dm_->GetNcmbId();
  const std::string master_c = dm_->GetMasterID();
  const auto rows_c = AllRows(SavePath("c"));
  ScriptTakeOverB* b = Entry();
  ASSERT_NE(b, nullptr);
  struct Case {
    const char* why;
    std::string code, psw;
    const char* message;
  };
  const Case cases[] = {
      {"this device's own code", own, psw, ScriptTakeOverB::MESSAGE_SAME_DEVICE},
      {"a code no account has", TestId(99), psw, ScriptTakeOverB::MESSAGE_ERROR},
      {"a wrong password", code, "zzzzzzzz", ScriptTakeOverB::MESSAGE_ERROR},
      {"no password at all", code, "", ScriptTakeOverB::MESSAGE_ERROR},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Attempt(b, k.code, k.psw), k.message) << k.why;
    EXPECT_FALSE(b->button_input->interactable) << k.why;
    EXPECT_FALSE(Application::quitRequested()) << k.why;
    // Back on its own account, its save untouched, nothing kept aside.
    EXPECT_EQ(Game().GetPlayerId(), master_c) << k.why;
    EXPECT_EQ(AllRows(SavePath("c")), rows_c) << k.why;
    EXPECT_TRUE(Aside(root_ + "/c").empty()) << k.why;
  }
  // A field edited after a refusal enables the button again.
  b->input_field_output_code_psw->SetText(psw + "x");
  EXPECT_TRUE(b->button_input->interactable);
}

TEST_F(TakeOverTest, AUsedPasswordAndTheThreeDayRule) {
  Boot("a");
  const std::string code = dm_->GetNcmbId();
  const std::string psw = Issue();
  // A password of an earlier day stays usable; the issue dialog of the next day starts empty.
  DeviceClock::SetFixed(DAY_D.AddSeconds(24 * 3600));
  Boot("a");
  EXPECT_EQ(RankingManager::Instance()->GetTakeOverPsw(), "");
  const std::string psw2 = Issue();
  ASSERT_FALSE(psw2.empty());
  ASSERT_NE(psw2, psw);

  // Day D+1: device B takes over with yesterday's password.
  Boot("b");
  ScriptTakeOverB* b = Entry();
  ASSERT_NE(b, nullptr);
  Enter(b, code, psw);
  b->OnInput();
  ASSERT_TRUE(RunUntil([] { return Application::quitRequested(); }));
  ASSERT_TRUE(Settle());

  // The same password again, on a third device: used; that device logs back in to its own account.
  Boot("c");
  const std::string master_c = dm_->GetMasterID();
  b = Entry();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Attempt(b, code, psw), ScriptTakeOverB::MESSAGE_USED);
  EXPECT_EQ(Game().GetPlayerId(), master_c);
  EXPECT_FALSE(Application::quitRequested());

  // Device B (now A's account) takes over again: blocked on D+1 .. D+3, allowed on D+4; its own code
  // still says "same device" first, whatever the date.
  Boot("b");
  struct Day {
    int offset;
    bool too_soon;
  };
  for (const Day& d : {Day{1, true}, Day{2, true}, Day{3, true}, Day{4, false}}) {
    DeviceClock::SetFixed(DAY_D.AddSeconds(std::int64_t(d.offset) * 24 * 3600 + 3600 * 11));
    EXPECT_EQ(RankingManager::IsTakeOverTooSoon(), d.too_soon) << "day D+" << d.offset;
  }
  DeviceClock::SetFixed(DAY_D.AddSeconds(2 * 24 * 3600));
  Boot("b");
  b = Entry();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Attempt(b, code, psw2), ScriptTakeOverB::MESSAGE_SAME_DEVICE);
  EXPECT_EQ(Attempt(b, TestId(5), psw2), ScriptTakeOverB::MESSAGE_TOO_SOON);
}

TEST_F(TakeOverTest, NothingLocalChangesWhenTheServerGoesOrTheStoredSaveWouldNotLoad) {
  Boot("a");
  const std::string code = dm_->GetNcmbId();
  const std::string psw = Issue();
  // Saves under more passwords that cannot be loaded: one that would empty the Main table, one whose Main
  // row has lost its columns, one with a word where the floor number goes, one without its skill rows.
  BackendClient writer(server_.Url());
  ASSERT_TRUE(LoginAs(writer, code, false).ok());
  auto good = ReadKey(writer, psw);
  ASSERT_TRUE(good.ok());
  const std::string head = "INSERT INTO MAIN values (\"";
  std::string bad_types = *good.value;
  ASSERT_NE(bad_types.find(head), std::string::npos);
  bad_types.insert(bad_types.find(head) + head.size(), "abc");
  std::string no_skills;
  for (const std::string& line : TakeOverDump::Split(*good.value))
    if (line.rfind("INSERT INTO SKILL", 0) != 0) no_skills += (no_skills.empty() ? "" : "\n") + line;
  const std::map<std::string, std::string> bad = {
      {"EMPTYMAIN", "DELETE FROM MAIN\nDELETE FROM CHARACTOR"},
      {"SHORTMAIN", "DELETE FROM MAIN\nINSERT INTO MAIN values (\"1\",\"2\")"},
      {"BADTYPES", bad_types},
      {"NOSKILLS", no_skills},
  };
  for (const auto& [key, value] : bad) ASSERT_TRUE(WriteKey(writer, key, value).ok()) << key;

  Boot("c");
  const std::string master_c = dm_->GetMasterID();
  const auto rows_c = AllRows(SavePath("c"));
  ScriptTakeOverB* b = Entry();
  ASSERT_NE(b, nullptr);
  for (const auto& [bad, value] : bad) {
    EXPECT_EQ(Attempt(b, code, bad), ScriptTakeOverB::MESSAGE_ERROR) << bad;
    EXPECT_EQ(AllRows(SavePath("c")), rows_c) << bad;
    EXPECT_TRUE(Aside(root_ + "/c").empty()) << bad;
    EXPECT_EQ(Game().GetPlayerId(), master_c) << bad;
    EXPECT_FALSE(Application::quitRequested()) << bad;
  }
  EXPECT_EQ(PlayerPrefs::GetString(RankingManager::PREF_DATE_B), "");

  // The server goes away once the take-over has logged in: refused, and since the device cannot log
  // back in to its own account the application ends, its save as it was.
  Enter(b, code, psw);
  b->OnInput();
  ASSERT_TRUE(RunUntil([&] { return Game().GetPlayerId() != master_c; }));
  server_.Stop();
  ASSERT_TRUE(RunUntil([] { return Application::quitRequested(); }));
  EXPECT_EQ(b->text_error->text, ScriptTakeOverB::MESSAGE_ERROR);
  EXPECT_FALSE(Game().IsClientLoggedIn());  // the other account's session is not kept
  EXPECT_EQ(AllRows(SavePath("c")), rows_c);
  EXPECT_TRUE(Aside(root_ + "/c").empty());
  EXPECT_EQ(PlayerPrefs::GetString(RankingManager::PREF_DATE_B), "");
}

TEST_F(TakeOverShortSessionTest, AnExpiredSessionIsRenewedAndTheScoreStillArrives) {
  Boot("a");
  ASSERT_TRUE(Game().IsClientLoggedIn());
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  dm_->floor = 110;
  dm_->SetBestFloor();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Game().GetRenewCount(), 1);
  EXPECT_TRUE(Game().IsClientLoggedIn());
  BackendClient watcher(server_.Url());
  ASSERT_TRUE(LoginAs(watcher, TestId(1), true).ok());
  auto top = Top(watcher, "Ranking_Floor", 0, 10);
  ASSERT_TRUE(top.ok());
  ASSERT_EQ(top.value->size(), 1u);
  EXPECT_EQ(top.value->front().value, 110);
  EXPECT_EQ(top.value->front().player_id, dm_->GetMasterID());
}

TEST_F(TakeOverTest, ASaveWhoseAccountIsGoneGetsANewOneAndKeepsItsProgress) {
  Boot("a");
  DataBaseManager::Instance()->SetData("FLOOR", 777);
  const std::string old_id = dm_->GetNcmbId(), old_master = dm_->GetMasterID();
  // The server's store is lost.
  server_.Stop();
  ASSERT_TRUE(server_.Start(root_ + "/new-server.db"));
  BackendClient::SetServerUrl(server_.Url());
  Boot("a");
  EXPECT_TRUE(Logged("gone from the server"));
  EXPECT_NE(dm_->GetNcmbId(), old_id);
  EXPECT_NE(dm_->GetMasterID(), old_master);
  EXPECT_EQ(Raw(SavePath("a"), "select FLOOR from Main"), std::vector<std::string>{"int:777"});
  EXPECT_EQ(Game().GetPlayerId(), dm_->GetMasterID());
  // And the start after that simply logs in.
  const std::string new_master = dm_->GetMasterID();
  log_.clear();
  Boot("a");
  EXPECT_EQ(dm_->GetMasterID(), new_master);
  EXPECT_FALSE(Logged("gone from the server"));
}

TEST_F(TakeOverTest, TheServersStoreHoldsNoCustomId) {
  // A backup at login and a take-over password: both stored; neither carries the id in the clear.
  Boot("a");
  Boot("a");
  const std::string id = dm_->GetNcmbId();
  ASSERT_FALSE(Issue().empty());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ServerValue("select count(*) from user_data"), "int:1");
  EXPECT_EQ(ServerValue("select count(*) from protected_data"), "int:1");
  ShutDown();
  server_.Stop();
  std::string everything;
  for (const char* side : {"", "-wal", "-journal"})
    if (fs::exists(store_ + side)) everything += FileText(store_ + side);
  ASSERT_FALSE(everything.empty());
  EXPECT_EQ(everything.find(id), std::string::npos);
  // What the store holds in the id's place is empty: there is nothing there to log in with.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "select value from user_data union all select value from protected_data", -1, &st,
                               nullptr),
            SQLITE_OK);
  int values = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const std::string value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const auto lines = TakeOverDump::Split(value);
    auto blanked = TakeOverDump::WithCustomId(lines, NCMB_ID_COLUMN, "");
    ASSERT_TRUE(blanked.has_value());
    EXPECT_EQ(*blanked, lines);
    ++values;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(values, 2);
}
