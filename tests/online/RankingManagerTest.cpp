// RankingManager and the ranking dialog against the real hakoniwa-server: the account made once and
// reused, a taken id replaced, scores posted when the player state makes them, lists with shared ranks
// and the own rank, the dialog's rows and tabs, a barred account, and a run with no server at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "../save/SaveFixture.h"
#include "GameFrames.h"
#include "OnlineHelpers.h"
#include "app/GameComponents.h"
#include "app/GameServices.h"
#include "core/GameRandom.h"
#include "engine/core/Routine.h"
#include "engine/device/Network.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EngineComponents.h"
#include "online/RankingManager.h"
#include "online/ScriptRanking.h"

namespace {
constexpr std::uint64_t SEED = 8101;
const std::string FLOOR = "Ranking_Floor";
const std::string TENSEI = "Ranking_Tensei";
}  // namespace

class RankingManagerTest : public SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    InstallGameServices();  // the player state posts its scores through the game's services
    store_ = root_ + "/server.db";
    ASSERT_TRUE(server_.Start(store_, {"--accounts-per-minute", "1000"}));
    Network::SetServerConfigured(true);
    BackendClient::SetServerUrl(server_.Url());
  }
  void TearDown() override {
    ShutDown();
    BackendClient::SetServerUrl("");
    Network::SetServerConfigured(false);
    server_.Stop();
    SaveFixture::TearDown();
  }

  // The game going away: objects, managers, tweens and the client's session.
  static void ShutDown() {
    Fresh();
    RoutineRunner::Clear();
    DOTween::Clear();
    BackendClient::Shared().Reset();
  }
  // The game coming up: the save, the player state, then the backend manager, which logs in at once.
  RankingManager* Boot(const std::function<void()>& before_login = {}) {
    ShutDown();
    StartDb();
    dm_ = StartData();
    dm_->play_time = 3600;
    if (before_login) before_login();
    return GameObject::Create("ranking")->AddComponent<RankingManager>();
  }
  static BackendClient& Game() { return BackendClient::Shared(); }
  static void Frame() { StepGameFrame(); }
  static bool RunUntil(const std::function<bool()>& done) { return RunGameUntil(done); }
  static bool Settle() {
    return RunUntil([] { return Game().GetPendingCount() == 0; });
  }
  // Another player with a score on a board, through a client of their own.
  void OtherPlayer(int n, const std::string& stat, int value) {
    BackendClient c(server_.Url());
    ASSERT_TRUE(LoginAs(c, TestId(n), true).ok());
    ASSERT_TRUE(PostScore(c, stat, value).ok());
  }
  std::string ServerValue(const std::string& sql) const {
    auto rows = Raw(store_, sql);
    return rows.size() == 1 ? rows[0] : "<" + std::to_string(rows.size()) + " rows>";
  }

  std::string store_;
  ServerProcess server_;
  DataManager* dm_ = nullptr;
};

TEST_F(RankingManagerTest, FirstStartMakesOneAccountAndLaterStartsReuseIt) {
  Boot();
  ASSERT_TRUE(RunUntil([&] { return !dm_->GetMasterID().empty(); }));
  const std::string id = dm_->GetNcmbId();
  const std::string master = dm_->GetMasterID();
  ASSERT_EQ(id.size(), 16u);
  for (char ch : id) EXPECT_NE(std::string(RankingManager::CUSTOM_ID_CHARS).find(ch), std::string::npos) << id;
  EXPECT_EQ(MainValue("NCMB_ID"), "text:" + id);
  EXPECT_EQ(MainValue("SUB3"), "text:" + master);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ServerValue("select count(*) from accounts"), "int:1");
  EXPECT_EQ(ServerValue("select count(*) from user_data"), "int:0");  // a new account has nothing to back up

  // The next start logs in to the same account and stores the save under "Backup".
  Boot();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(dm_->GetNcmbId(), id);
  EXPECT_EQ(dm_->GetMasterID(), master);
  EXPECT_EQ(ServerValue("select count(*) from accounts"), "int:1");
  // The copy is the save's dump with the custom id taken out of the Main row, and nothing else changed.
  std::vector<std::string> dump;
  DataBaseManager::Instance()->GetTakeOverSQL(dump);
  std::string expected;
  for (std::size_t i = 0; i < dump.size(); ++i) expected += (i ? "\n" : "") + dump[i];
  const std::string quoted_id = "\"" + id + "\"";
  ASSERT_NE(expected.find(quoted_id), std::string::npos);
  expected.replace(expected.find(quoted_id), quoted_id.size(), "\"\"");
  BackendClient same(server_.Url());
  auto login = LoginAs(same, id, false);
  ASSERT_TRUE(login.ok());
  EXPECT_EQ(login.value->player_id, master);
  auto data = ReadData(same);
  ASSERT_TRUE(data.ok());
  ASSERT_TRUE(data.value->data.count("Backup"));
  EXPECT_EQ(data.value->data.at("Backup"), expected);
  EXPECT_EQ(data.value->data.at("Backup").find(id), std::string::npos);
  EXPECT_FALSE(Logged("既に使われています"));
}

TEST_F(RankingManagerTest, ATakenIdIsReplacedByAFreshDraw) {
  const std::string taken = TestId(77);
  BackendClient other(server_.Url());
  ASSERT_TRUE(LoginAs(other, taken, true).ok());

  // The first draw meets the taken id; the next ones come from the secure source again.
  int draws = 0;
  RankingManager::custom_id_source_for_tests = [&] {
    if (draws++ == 0) return taken;
    RankingManager::custom_id_source_for_tests = nullptr;
    return RankingManager::GenerateCustomID();
  };
  Boot();
  ASSERT_TRUE(RunUntil([&] { return !dm_->GetMasterID().empty(); }));
  RankingManager::custom_id_source_for_tests = nullptr;
  EXPECT_TRUE(Logged("CustomId : " + taken + " は既に使われています。"));
  EXPECT_NE(dm_->GetNcmbId(), taken);
  EXPECT_NE(dm_->GetMasterID(), other.GetPlayerId());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ServerValue("select count(*) from accounts"), "int:2");
}

TEST(RankingManagerIds, ComeFromTheSecureSourceNotTheSeededOne) {
  // Two installs started with the same game seed must not share an account.
  GameRandom::Seed(SEED);
  const std::string first = RankingManager::GenerateCustomID();
  GameRandom::Seed(SEED);
  const std::string second = RankingManager::GenerateCustomID();
  EXPECT_NE(first, second);
  for (const std::string& id : {first, second, RankingManager::GeneratePassword()}) {
    EXPECT_TRUE(id.size() == 16u || id.size() == 8u) << id;
    for (char ch : id) EXPECT_NE(std::string(RankingManager::CUSTOM_ID_CHARS).find(ch), std::string::npos) << id;
  }
  EXPECT_EQ(RankingManager::GeneratePassword().size(), 8u);
}

TEST_F(RankingManagerTest, ScoresArePostedWhenThePlayerStateMakesThem) {
  RankingManager* rm = Boot();
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Game().IsClientLoggedIn());

  // A new best floor of 110 and a tensei go out through the player state's own operations.
  dm_->floor = 110;
  dm_->SetBestFloor();
  EXPECT_EQ(Game().GetPendingCount(), 1);
  ASSERT_TRUE(Settle());
  dm_->Tensei();
  ASSERT_TRUE(Settle());
  BackendClient watcher(server_.Url());
  ASSERT_TRUE(LoginAs(watcher, TestId(1), true).ok());
  auto floors = Top(watcher, FLOOR, 0, 10);
  auto tenseis = Top(watcher, TENSEI, 0, 10);
  ASSERT_TRUE(floors.ok() && tenseis.ok());
  ASSERT_EQ(floors.value->size(), 1u);
  EXPECT_EQ(floors.value->front().value, 110);
  EXPECT_EQ(floors.value->front().player_id, dm_->GetMasterID());
  EXPECT_EQ(floors.value->front().display_name, dm_->GetName());
  ASSERT_EQ(tenseis.value->size(), 1u);
  EXPECT_EQ(tenseis.value->front().value, 1);

  // Nothing leaves while any gate is shut; neither a post nor a fetch calls back.
  struct Case {
    const char* why;
    std::function<void()> shut;
    std::function<void()> open;
  };
  std::string session;
  const Case gates[] = {
      {"barred", [&] { dm_->SetCheatFlag(1); }, [&] { dm_->SetCheatFlag(0); }},
      {"no network", [] { Network::SetServerConfigured(false); }, [] { Network::SetServerConfigured(true); }},
      {"logged out",
       [&] {
         session = Game().GetSessionToken();
         Game().SetSessionToken("");
       },
       [&] { Game().SetSessionToken(session); }},
  };
  for (const Case& g : gates) {
    g.shut();
    bool called = false;
    rm->SaveHighScore(RankingManager::TYPE_FLOOR, [&] { called = true; });
    rm->FetchRanking(RankingManager::TYPE_TENSEI, [&] { called = true; });
    EXPECT_EQ(Game().GetPendingCount(), 0) << g.why;
    for (int i = 0; i < 50; ++i) Frame();
    EXPECT_FALSE(called) << g.why;
    g.open();
  }
  // A floor the play time cannot have reached is not posted.
  dm_->play_time = 10;
  dm_->best_floor = 100000;
  EXPECT_FALSE(rm->IsScorePlausible(RankingManager::TYPE_FLOOR));
  rm->SaveHighScore(RankingManager::TYPE_FLOOR);
  EXPECT_EQ(Game().GetPendingCount(), 0);
}

TEST_F(RankingManagerTest, ListsShareRanksOnTiesAndFindTheOwnRank) {
  OtherPlayer(1, FLOOR, 120);
  OtherPlayer(2, FLOOR, 120);
  OtherPlayer(3, FLOOR, 90);
  OtherPlayer(4, TENSEI, 0);
  RankingManager* rm = Boot();
  ASSERT_TRUE(Settle());

  // The post, then the name, then half a second of game time, then the list.
  dm_->best_floor = 90;
  bool called = false;
  float called_at = 0;
  const float posted_at = Time::time;
  rm->SaveHighScore(RankingManager::TYPE_FLOOR, [&] {
    called = true;
    called_at = Time::time;
  });
  ASSERT_TRUE(RunUntil([&] { return called; }));
  EXPECT_GE(called_at - posted_at, 0.5f);
  EXPECT_TRUE(rm->GetRankingDataValid(RankingManager::TYPE_FLOOR));
  EXPECT_FALSE(rm->GetRankingDataValid(RankingManager::TYPE_TENSEI));
  std::vector<int> ranks;
  for (const RankingData& e : rm->GetRankingList(RankingManager::TYPE_FLOOR)) ranks.push_back(e.rank);
  EXPECT_EQ(ranks, (std::vector<int>{1, 1, 3, 3}));
  EXPECT_EQ(rm->GetRankingList(RankingManager::TYPE_FLOOR).back().userid, dm_->GetMasterID());
  EXPECT_EQ(rm->GetRank(RankingManager::TYPE_FLOOR), 3);

  // A board that starts at 0 still starts at rank 1.
  called = false;
  rm->SaveHighScore(RankingManager::TYPE_TENSEI, [&] { called = true; });
  ASSERT_TRUE(RunUntil([&] { return called; }));
  ranks.clear();
  for (const RankingData& e : rm->GetRankingList(RankingManager::TYPE_TENSEI)) ranks.push_back(e.rank);
  EXPECT_EQ(ranks, (std::vector<int>{1, 1}));

  // Out of the top 100 the own rank comes from the position around the player, ties not merged.
  for (int n = 0; n < 101; ++n) OtherPlayer(100 + n, FLOOR, 1000 + n);
  rm->RankingDataValidReset();
  called = false;
  rm->FetchRanking(RankingManager::TYPE_FLOOR, [&] { called = true; });
  ASSERT_TRUE(RunUntil([&] { return called; }));
  EXPECT_EQ(rm->GetRankingList(RankingManager::TYPE_FLOOR).size(), 100u);
  EXPECT_EQ(rm->GetRankingList(RankingManager::TYPE_FLOOR).front().score, 1100);
  EXPECT_EQ(rm->GetRank(RankingManager::TYPE_FLOOR), 105);  // 101 + 120, 120, 90 ahead
}

TEST_F(RankingManagerTest, TheDialogPostsThenShowsTheRowsOfTheTabInView) {
  RegisterEngineComponents();
  RegisterGameComponents();
  InstallGameServices();
  const int others[] = {300, 200, 200, 150, 100, 50};
  for (int i = 0; i < 6; ++i) OtherPlayer(i + 1, FLOOR, others[i]);
  OtherPlayer(7, TENSEI, 4);
  RankingManager* rm = Boot();
  ASSERT_TRUE(Settle());
  dm_->best_floor = 120;

  ScriptRanking* dialog = ScriptRanking::Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ScriptRanking::Open(), dialog);  // one at a time
  ASSERT_EQ(dialog->ranking_detail_list.size(), 100u);
  GameObject* me = dialog->gameObject();
  GameObject* loading = dialog->image_loading.Get(me)->gameObject();
  GameObject* own = dialog->script_ranking_detail_self.Get(me)->gameObject();
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_FALSE(own->activeSelf());
  EXPECT_EQ(Game().GetPendingCount(), 1);  // the floor is posted before anything is shown
  EXPECT_EQ(dialog->text_ranking_type.Get(me)->text, "ステージ");
  EXPECT_FLOAT_EQ(dialog->canvas_group_floor.Get(me)->alpha, 1.0f);
  EXPECT_FLOAT_EQ(dialog->canvas_group_tensei.Get(me)->alpha, 0.5f);

  ASSERT_TRUE(RunUntil([&] { return !loading->activeSelf(); }));
  auto rows_shown = [&] {
    return std::count_if(dialog->ranking_detail_list.begin(), dialog->ranking_detail_list.end(),
                         [](const Ref<ScriptRankingDetail>& r) { return r && r->gameObject()->activeSelf(); });
  };
  EXPECT_EQ(rows_shown(), 7);
  auto row = [&](std::size_t i) { return dialog->ranking_detail_list[i].get(); };
  EXPECT_EQ(row(0)->text_rank.Get(row(0)->gameObject())->text, "1<size=25>位</size>");
  EXPECT_EQ(row(0)->text_score.Get(row(0)->gameObject())->text, "300");
  EXPECT_EQ(row(2)->text_rank.Get(row(2)->gameObject())->text, "2<size=25>位</size>");
  EXPECT_EQ(row(4)->text_score.Get(row(4)->gameObject())->text, "120");
  auto frame = [](ScriptRankingDetail* r) { return r->image_frame.Get(r->gameObject())->GetColor(); };
  EXPECT_EQ(frame(row(4)), Color::white());  // the player's own entry in the list
  EXPECT_EQ(frame(row(3)), Color::black());
  ASSERT_TRUE(own->activeSelf());
  auto* own_row = own->GetComponent<ScriptRankingDetail>();
  EXPECT_EQ(own_row->text_rank.Get(own)->text, "5<size=25>位</size>");
  EXPECT_EQ(own_row->text_name.Get(own)->text, dm_->GetName());
  EXPECT_EQ(frame(own_row), Color::white());

  // Off to the tensei tab and back before its answer: when it lands, the floor tab's rows stay.
  dialog->OnChangeTensei();
  EXPECT_EQ(dialog->text_ranking_type.Get(me)->text, "転生");
  EXPECT_FLOAT_EQ(dialog->canvas_group_floor.Get(me)->alpha, 0.5f);
  dialog->OnChangeFloor();  // held list: shown at once, no traffic of its own
  EXPECT_FALSE(loading->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return rm->GetRankingDataValid(RankingManager::TYPE_TENSEI); }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(rows_shown(), 7);
  EXPECT_EQ(row(0)->text_score.Get(row(0)->gameObject())->text, "300");

  // The tensei tab now uses its held list: two rows.
  dialog->OnChangeTensei();
  EXPECT_EQ(Game().GetPendingCount(), 0);
  EXPECT_EQ(rows_shown(), 2);

  // Closing slides it away and removes it; a new opening posts afresh.
  dialog->OnRankingClose();
  Ref<ScriptRanking> gone(dialog);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_FALSE(gone);
  ScriptRanking* again = ScriptRanking::Open();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(rm->GetRankingDataValid(RankingManager::TYPE_FLOOR));
  EXPECT_EQ(Game().GetPendingCount(), 1);
}

TEST_F(RankingManagerTest, ABarredAccountPostsNothing) {
  Boot();
  ASSERT_TRUE(RunUntil([&] { return !dm_->GetMasterID().empty(); }));
  ASSERT_TRUE(Settle());
  const std::string master = dm_->GetMasterID();
  ShutDown();
  server_.Stop();
  ASSERT_EQ(ServerProcess::RunOnce({"--db", store_, "--bar", master}), 0);
  ASSERT_TRUE(server_.Start(store_));
  BackendClient::SetServerUrl(server_.Url());

  RankingManager* rm = Boot();
  ASSERT_TRUE(RunUntil([&] { return dm_->GetCheatFlag() == 1; }));
  ASSERT_TRUE(Settle());
  dm_->best_floor = 200;
  rm->SaveHighScore(RankingManager::TYPE_FLOOR);
  EXPECT_EQ(Game().GetPendingCount(), 0);
}

TEST_F(RankingManagerTest, WithoutAServerTheGameOnlyLogs) {
  RegisterEngineComponents();
  RegisterGameComponents();
  InstallGameServices();
  struct Case {
    const char* url;
    const char* logged;
  };
  // No server configured; and one configured that is down.
  for (const Case& k : {Case{"", "no network"}, Case{"http://127.0.0.1:1", "hakoniwa-serverのログインに失敗\n"}}) {
    Network::SetServerConfigured(k.url[0] != 0);
    BackendClient::SetServerUrl(k.url);
    log_.clear();
    RankingManager* rm = Boot();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Logged(k.logged)) << k.url;
    EXPECT_FALSE(Game().IsClientLoggedIn());
    EXPECT_EQ(dm_->GetNcmbId(), "");
    EXPECT_EQ(MainValue("NCMB_ID"), "text:");
    rm->SaveHighScore(RankingManager::TYPE_FLOOR, [] { ADD_FAILURE() << "called back offline"; });
    EXPECT_EQ(Game().GetPendingCount(), 0);
    // The dialog opens and keeps its loading indicator.
    ScriptRanking* dialog = ScriptRanking::Open();
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(dialog->image_loading.Get(dialog->gameObject())->gameObject()->activeSelf());
  }
}
