// The play screen's clocks as the player meets them: the game started headless from the title on a fixed
// device clock, the app sent to the background and brought back, the clock moved while it is away, and
// the login dialog and the treasure read and pressed by their widgets.
#include <gtest/gtest.h>
#include "online/AdConsent.h"
#include <sqlite3.h>

#include <vector>

#include "dialogs/ScriptLogin.h"
#include "tests/dialogs/LoginDialogs.h"
#include "dialogs/ScriptTreasure.h"
#include "dialogs/TimeManager.h"
#include "engine/device/AppLifecycle.h"
#include "engine/device/DeviceClock.h"
#include "engine/ui/Button.h"
#include "tests/play/PlayFixture.h"

namespace {
constexpr DateTime START{2025, 4, 1, 9, 0, 0};
const char* const DAY_TITLE_1 = "ログインボーナス\n1日目だぜ！";
const char* const HOUR_TITLE = "待ってる間<size=40>に</size>\n稼いでおいたわ！";

class TimersTest : public PlayFixture {
 protected:
  void SetUp() override {
    AppLifecycle::Reset();
    PlayFixture::SetUp();
    DeviceClock::SetFixed(START);
    ASSERT_TRUE(UntilClocks());
    // A player past the tutorial: the first start made the save, the next one is the one under test.
    Restart("update Main set TUTORIAL = 38");
  }
  void TearDown() override {
    PlayFixture::TearDown();
    AppLifecycle::Reset();
  }
  void Restart(const std::string& sql, DateTime now = START) {
    ASSERT_NO_FATAL_FAILURE(Relaunch(sql, now));
    ASSERT_NE(TimeManager::Current(), nullptr);
  }
  // Up to the play state, and one frame more: the clocks have started and opened what they open.
  static bool UntilClocks() {
    if (!UntilPlay() || !TimeManager::Current()) return false;
    Frame();
    return true;
  }
  static std::vector<ScriptLogin*> Dialogs() { return LoginDialogsOnScreen(); }
  static std::string Title(ScriptLogin* s) { return LoginTitle(s); }
  static std::string Amount(ScriptLogin* s) { return s->text_gold.Get(s->gameObject())->GetText(); }
  static void PressOk(ScriptLogin* s) { s->button_ok.Get(s->gameObject())->Press(); }
  // Presses OK on the one dialog on screen and waits until it is gone.
  static void CloseDialog() {
    auto d = Dialogs();
    ASSERT_EQ(d.size(), 1u);
    PressOk(d[0]);
    ASSERT_TRUE(FramesUntil([] { return Dialogs().empty(); }, 60));
  }
  static ScriptTreasure* FlyingTreasure() {
    ScriptTreasure* found = nullptr;
    World::ForEachObject([&](GameObject* g) {
      if (!g->destroyed() && g->activeInHierarchy())
        if (auto* t = g->GetComponent<ScriptTreasure>()) found = t;
    });
    return found;
  }
  // The app goes to the background, the device clock moves on by `away` seconds, and it comes back.
  static void Away(std::int64_t away) {
    AppLifecycle::Simulate(true);
    DeviceClock::SetFixed(DeviceClock::Now().AddSeconds(away));
    AppLifecycle::Simulate(false);
    Frame();
  }
  static std::string Saved(const char* column) { return DataBaseManager::Instance()->GetString(column).value_or("<null>"); }
};
}  // namespace

TEST(TimersRules, DailyBonusByDay) {
  const std::vector<std::pair<int, int>> cases = {
      {1, 10}, {2, 10}, {4, 10}, {5, 20}, {10, 30}, {15, 20}, {50, 50}, {100, 100},
      {105, 20}, {110, 30}, {500, 500}, {1000, 1000}, {1500, 500}, {2000, 1000}, {2010, 30},
  };
  for (auto [day, dia] : cases) EXPECT_EQ(ScriptLogin::GetDayBonus(day), dia) << "day " << day;
}

TEST(TimersRules, OfflineCoinsByTimeAway) {
  const std::vector<std::pair<std::int64_t, int>> cases = {
      {0, 0}, {119, 0}, {120, 10}, {179, 10}, {7 * 60, 35}, {7 * 60 + 59, 35},
      {299 * 60, 1495}, {300 * 60, 1500}, {36 * 3600, 1500}, {-3600, 0},
  };
  for (auto [away, coins] : cases)
    EXPECT_EQ(TimeManager::OfflineCoins(START, START.AddSeconds(away)), coins) << away << " s away";
}

TEST_F(TimersTest, FirstStartPaysTheFirstDayOnlyAndCountsIt) {
  DataManager* dm = DataManager::Instance();
  auto d = Dialogs();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(Title(d[0]), DAY_TITLE_1);
  EXPECT_EQ(Amount(d[0]), "× 10");
  // Nothing is counted before OK: quitting now shows the same dialog at the next start.
  EXPECT_EQ(DataBaseManager::Instance()->GetInt("LOGINCOUNT"), 0);
  EXPECT_EQ(DataBaseManager::Instance()->GetInt("LOGINDATE"), 20000101);

  const int dia_before = dm->GetDia();
  PressOk(d[0]);
  PressOk(d[0]);  // a second press while it slides away pays nothing more
  // The day and its dia are in the save at once, before the stones have fallen.
  EXPECT_EQ(dm->GetLoginCount(), 1);
  EXPECT_EQ(DataBaseManager::Instance()->GetInt("LOGINCOUNT"), 1);
  EXPECT_EQ(DataBaseManager::Instance()->GetInt("LOGINDATE"), 20250401);
  EXPECT_EQ(DataBaseManager::Instance()->GetInt("DIA"), dia_before + 10);
  // The stones fall and collect themselves; no offline earnings follow on the very first day.
  ASSERT_TRUE(FramesUntil([&] { return dm->GetDia() >= dia_before + 10; }, 60 * 12));
  Seconds(1);
  EXPECT_EQ(dm->GetDia(), dia_before + 10);
  EXPECT_TRUE(Dialogs().empty());
}

TEST_F(TimersTest, SavesEveryThreeSecondsAndAtOnceOnPause) {
  CloseDialog();
  TimeManager* tm = TimeManager::Instance();
  DataManager* dm = DataManager::Instance();
  tm->update_rest = 1.0f;
  dm->AddGold(BigInteger(12345));
  Seconds(0.5f);
  EXPECT_EQ(Saved("COIN"), "0");
  Seconds(0.6f);
  EXPECT_EQ(Saved("COIN"), "12345");
  EXPECT_GT(tm->update_rest, 2.5f);

  // Going to the background saves before another frame runs, and restarts the countdown.
  dm->AddGold(BigInteger(1));
  tm->update_rest = 0.5f;
  AppLifecycle::Simulate(true);
  EXPECT_EQ(Saved("COIN"), "12346");
  EXPECT_EQ(Saved("LASTTIME"), DeviceClock::Format(DeviceClock::Now()));
  EXPECT_EQ(tm->update_rest, TimeManager::UPDATE_TIME);
  // Back within the minute: nothing was earned, no dialog.
  AppLifecycle::Simulate(false);
  Frame();
  EXPECT_TRUE(Dialogs().empty());
}

TEST_F(TimersTest, ComingBackPaysWhatWasEarnedAwayAndANewDayFirst) {
  CloseDialog();
  DataManager* dm = DataManager::Instance();

  struct Case {
    std::int64_t away;
    int coins;  // 0: no dialog
    bool wait_for_the_coins;
  };
  for (const Case& c : {Case{60, 0, false}, Case{7 * 60, 35, true}, Case{2 * 3600, 600, false}}) {
    SCOPED_TRACE(c.away);
    Away(c.away);
    auto d = Dialogs();
    if (c.coins == 0) {
      EXPECT_TRUE(d.empty());
      continue;
    }
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(Title(d[0]), HOUR_TITLE);
    EXPECT_EQ(Amount(d[0]), "× " + std::to_string(c.coins));
    EXPECT_EQ(dm->GetLoginCount(), 1);  // still the first day
    const BigInteger expected = dm->GetGold() + dm->GetGetGold() * c.coins;
    PressOk(d[0]);
    ASSERT_TRUE(FramesUntil([] { return Dialogs().empty(); }, 60));
    if (!c.wait_for_the_coins) continue;
    ASSERT_TRUE(FramesUntil([&] { return dm->GetGold() >= expected; }, 60 * 20));
    EXPECT_EQ(dm->GetGold(), expected);
  }

  // A day and a half later: the second day's bonus, then the capped offline earnings right after it.
  Away(36 * 3600);
  auto d = Dialogs();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(Title(d[0]), "ログインボーナス\n2日目だぜ！");
  EXPECT_EQ(Amount(d[0]), "× 10");
  EXPECT_EQ(dm->GetLoginCount(), 1);
  PressOk(d[0]);
  EXPECT_EQ(dm->GetLoginCount(), 2);
  EXPECT_EQ(DataBaseManager::Instance()->GetInt("LOGINDATE"), DeviceClock::TodayYmd());
  ASSERT_TRUE(FramesUntil([] {
    auto now = Dialogs();
    return now.size() == 1 && Title(now[0]) == HOUR_TITLE;
  }, 60));
  EXPECT_EQ(Amount(Dialogs()[0]), "× 1500");

  // The same day once more: the day is not counted twice.
  CloseDialog();
  Away(10 * 60);
  d = Dialogs();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(Title(d[0]), HOUR_TITLE);
  EXPECT_EQ(dm->GetLoginCount(), 2);
}

TEST_F(TimersTest, ATreasureCrossesAMinuteLaterAndPaysWhenTapped) {
  CloseDialog();
  DataManager* dm = DataManager::Instance();
  TimeManager* tm = TimeManager::Instance();
  Seconds(57);
  EXPECT_EQ(FlyingTreasure(), nullptr);
  ASSERT_TRUE(FramesUntil([] { return FlyingTreasure() != nullptr; }, 60 * 4));
  ScriptTreasure* t = FlyingTreasure();
  EXPECT_EQ(t->gameObject()->tag, "TREASURE");
  EXPECT_EQ(t->transform()->parent(), PlayManager::Instance()->GetFWCanvas());
  ASSERT_TRUE(t->treasure_type == ScriptTreasure::TYPE_COIN || t->treasure_type == ScriptTreasure::TYPE_DIA);
  const float x0 = t->transform()->localPosition().x;
  Seconds(1);
  EXPECT_GT(t->transform()->localPosition().x, x0);  // on its way across

  const BigInteger gold = dm->GetGold();
  const int dia = dm->GetDia();
  t->button.Get(t->gameObject())->Press();
  EXPECT_TRUE(t->is_open);
  ASSERT_TRUE(FramesUntil([&] { return dm->GetGold() > gold || dm->GetDia() > dia; }, 60 * 20));
  // Once spilled, it goes back to the pool and the next one is a minute away.
  ASSERT_TRUE(FramesUntil([] { return FlyingTreasure() == nullptr; }, 60 * 10));
  EXPECT_GT(tm->treasure_rest, 50.0f);
}

TEST_F(TimersTest, NoTreasureDuringTheTutorialButTheSavesGoOn) {
  CloseDialog();
  TimeManager* tm = TimeManager::Instance();
  GameObject* tutorial = GameObject::Create("Tutorial");
  tm->script_tutorial = Ref<GameObject>(tutorial);
  tm->treasure_rest = 0.5f;
  DataManager::Instance()->AddGold(BigInteger(42));
  Seconds(3.5f);
  EXPECT_EQ(FlyingTreasure(), nullptr);
  EXPECT_EQ(Saved("COIN"), "42");
  EXPECT_GT(tm->treasure_rest, 55.0f);

  // Coming back during the tutorial opens nothing either.
  Away(3600);
  EXPECT_TRUE(Dialogs().empty());
}

TEST_F(TimersTest, ABrokenLastSaveTimeCostsNeitherProgressNorTheGame) {
  CloseDialog();
  DataManager::Instance()->AddGold(BigInteger(777));
  AppLifecycle::Simulate(true);

  for (const char* broken : {"'garbage'", "''", "'2025/02/30 10:00:00'", "X'00FF'"}) {
    SCOPED_TRACE(broken);
    Restart(std::string("update Main set LASTTIME = ") + broken, START.AddSeconds(2 * 3600));
    DataManager* dm = DataManager::Instance();
    EXPECT_EQ(dm->GetGold(), 777);
    EXPECT_EQ(dm->GetLoginCount(), 1);
    EXPECT_TRUE(Dialogs().empty());  // the same day, and no way to tell how long the player was away
    // The next save writes a good time again.
    Seconds(3.2f);
    EXPECT_TRUE(DeviceClock::Parse(Saved("LASTTIME")).has_value());
    EXPECT_EQ(Saved("COIN"), "777");
  }
}

TEST_F(TimersTest, AtStartTheDialogWaitsForTheTutorialsLastSteps) {
  for (auto [step, opens] : std::vector<std::pair<int, bool>>{{0, false}, {31, false}, {32, true}, {38, true}}) {
    SCOPED_TRACE(step);
    Restart("update Main set LOGINDATE = 20000101, TUTORIAL = " + std::to_string(step));
    EXPECT_EQ(Dialogs().size(), opens ? 1u : 0u);
  }
}
