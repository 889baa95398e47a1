// The character list after an all-level-up, as the player meets it: the rows on screen show the new levels
// and costs in the frame of the press, the rows out of view as they scroll or open into view, and whoever
// reads the rows sees them drawn; the gold and levels reach the save file by the frame's end or the quit.
#include <string>
#include <vector>

#include "app/Game.h"
#include "core/BigText.h"
#include "dialogs/ScriptChara.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "play/ScriptPlayer.h"
#include "tests/play/PlayFixture.h"

namespace {
const std::string UI = "PlayScreen/UICanvas/";
constexpr int ROWS = 30;

class CharaListTest : public PlayFixture {
 protected:
  // Characters 1..ROWS at level 1 written to the save before the play screen starts on them.
  void StartWithRoster() {
    Frame();
    DataBaseManager* db = DataBaseManager::Instance();
    ASSERT_TRUE(db && db->IsReady());
    for (int no = 1; no <= ROWS; ++no) db->AddChara(no);
    ASSERT_TRUE(UntilPlay());
    CloseDialogs();
    ASSERT_EQ(CharactorManager::Instance()->GetPlayerList().size(), static_cast<std::size_t>(ROWS));
  }
  // Gold for 11 levels of every character (1 → 12 costs 499 each).
  static void GoldForElevenLevels() {
    DataManager* dm = DataManager::Instance();
    dm->AddGold(BigInteger(500 * ROWS) - dm->GetGold());
  }
  static ScriptPlayer* Unit(int no) { return dynamic_cast<ScriptPlayer*>(CharactorManager::Instance()->GetPlayerData(no)); }
  // The rows in drawing order, read without bringing any up to date.
  static std::vector<ScriptChara*> Rows() {
    std::vector<ScriptChara*> rows;
    for (Transform* child : Tabs()->content_chara->children())
      if (auto* row = child->gameObject()->GetComponent<ScriptChara>(); row && !child->gameObject()->destroyed())
        rows.push_back(row);
    return rows;
  }
  static ScrollRect* Scroll() { return Tabs()->scroll_chara->gameObject()->GetComponent<ScrollRect>(); }
  // Every row that shows on screen now holds its character's level and the gold of its next level.
  // Returns how many rows show.
  static int CheckRowsOnScreen() {
    if (Tabs()->canvas_group_chara->alpha <= 0) return 0;
    const Rect view = UiDump::ScreenRectOf(Tabs()->view_chara->gameObject());
    if (view.h <= 0) return 0;
    int seen = 0;
    for (ScriptChara* row : Rows()) {
      const Rect r = UiDump::ScreenRectOf(row->gameObject());
      if (r.y + r.h <= view.y || r.y >= view.y + view.h) continue;
      ++seen;
      const ScriptPlayer* unit = Unit(row->GetNo());
      SCOPED_TRACE("row of character " + std::to_string(row->GetNo()));
      EXPECT_FALSE(row->IsStale());
      EXPECT_EQ(row->text_level->GetText(), std::to_string(unit->GetLevel()));
      EXPECT_EQ(row->level_buttons.text_levelup->GetText(),
                BigText::Short(CharactorManager::Instance()->GetLevelUpGold(unit->GetLevel(), 1)));
    }
    return seen;
  }
};
}  // namespace

TEST_F(CharaListTest, AnAllLevelUpShowsAtOnceInTheRowsInViewAndInTheOthersAsTheyScrollIn) {
  ASSERT_NO_FATAL_FAILURE(StartWithRoster());
  Tabs()->OnTab(FooterTabs::TAB_CHARA);
  Seconds(0.3f);
  GoldForElevenLevels();
  TapWidget(UI + "CharaPanel/LevelUpAll");
  ASSERT_EQ(Unit(ROWS)->GetLevel(), 12);
  EXPECT_GT(CheckRowsOnScreen(), 0);
  // Only the rows about the view were drawn; the far end of the list waits.
  EXPECT_GE(Tabs()->StaleRowCount(), ROWS - 8);
  EXPECT_TRUE(Rows().back()->IsStale());

  // A fling to the end of the list: at every frame the rows on screen are up to date.
  Scroll()->velocity = {0, 20000};
  for (int i = 0; i < 300 && Scroll()->verticalNormalizedPosition() > 0.0001f; ++i) {
    Frame();
    CheckRowsOnScreen();
  }
  EXPECT_LT(Scroll()->verticalNormalizedPosition(), 0.0001f);
  EXPECT_FALSE(Rows().back()->IsStale());
  EXPECT_EQ(Rows().back()->text_level->GetText(), "12");

  // Back at the top in one jump, after a second all-level-up made at the bottom.
  GoldForElevenLevels();
  ASSERT_TRUE(CharactorManager::Instance()->AllLevelUp());
  CheckRowsOnScreen();
  EXPECT_TRUE(Rows().front()->IsStale());
  Scroll()->SetVerticalNormalizedPosition(1);
  Frame();
  EXPECT_GT(CheckRowsOnScreen(), 0);
  EXPECT_FALSE(Rows().front()->IsStale());
}

TEST_F(CharaListTest, AClosedListDrawsNothingUntilItOpensAndGrows) {
  ASSERT_NO_FATAL_FAILURE(StartWithRoster());
  GoldForElevenLevels();
  ASSERT_TRUE(CharactorManager::Instance()->AllLevelUp());
  EXPECT_EQ(Tabs()->StaleRowCount(), ROWS);  // nobody sees the list

  Tabs()->OnTab(FooterTabs::TAB_CHARA);
  int opened = 0;
  for (int i = 0; i < 20; ++i) {
    Frame();
    opened = std::max(opened, CheckRowsOnScreen());
  }
  EXPECT_GT(opened, 0);
  Tabs()->OnCharaUpDown(true);  // stretched to the header: more rows come into view as it grows
  int stretched = 0;
  for (int i = 0; i < 20; ++i) {
    Frame();
    stretched = std::max(stretched, CheckRowsOnScreen());
  }
  EXPECT_GT(stretched, opened);
}

// The rows waiting out of view are drawn for whoever reads them: the UI dump, a look-up by path, the list.
TEST_F(CharaListTest, ReadersSeeTheRowsOutOfViewDrawn) {
  ASSERT_NO_FATAL_FAILURE(StartWithRoster());
  Tabs()->OnTab(FooterTabs::TAB_CHARA);
  Seconds(0.3f);
  Scroll()->SetVerticalNormalizedPosition(0);  // the first rows are out of view
  Frame();
  struct Reader {
    const char* name;
    std::function<std::string()> first_level;  // the first row's level as the reader sees it
  };
  const Reader readers[] = {
      {"the UI dump",
       [] {
         const nlohmann::json dump = UiDump::Collect();
         for (const auto& o : dump["objects"])
           if (o.value("path", "").ends_with("Content/Chara/Level")) return o.value("text", std::string());
         return std::string("<none>");
       }},
      {"a look-up by path", [] { return TextAt(UI + "CharaPanel/View/Content/Chara/Level"); }},
      {"the list of rows", [] { return Tabs()->GetCharaRows().front()->text_level->GetText(); }},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    GoldForElevenLevels();
    ASSERT_TRUE(CharactorManager::Instance()->AllLevelUp());
    ASSERT_TRUE(Rows().front()->IsStale());
    EXPECT_EQ(r.first_level(), std::to_string(Unit(1)->GetLevel()));
    EXPECT_FALSE(Rows().front()->IsStale());
  }
}

// The gold and the levels an all-level-up paid for are in the file however the game stops right after it.
TEST_F(CharaListTest, TheSaveHoldsTheCallsGoldAndLevelsAfterTheFrameOrAnImmediateStop) {
  struct Stop {
    const char* name;
    std::function<void()> run;
  };
  const Stop stops[] = {
      {"the end of the frame", [] { Frame(); }},
      {"the quit's save", [] { SaveOnQuit(); }},
      {"the engine shut down", [] { Engine::Shutdown(); }},
      {"the game sent to the background", [] { AppLifecycle::Simulate(true); }},
  };
  auto stored = [this](const std::string& sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2((dir_ + "/clicker.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  };
  bool first = true;
  for (const Stop& s : stops) {
    SCOPED_TRACE(s.name);
    if (first) {
      ASSERT_NO_FATAL_FAILURE(StartWithRoster());
      first = false;
    } else {
      AppLifecycle::Reset();
      Reboot();
      ASSERT_TRUE(UntilPlay());
      CloseDialogs();
    }
    GoldForElevenLevels();
    CharactorManager* cm = CharactorManager::Instance();
    ASSERT_TRUE(cm->AllLevelUp());
    const std::string gold = BigToString(DataManager::Instance()->GetGold());
    std::vector<std::string> levels;
    for (int no = 1; no <= ROWS; ++no) levels.push_back(std::to_string(cm->GetPlayerData(no)->GetLevel()));
    s.run();
    EXPECT_EQ(stored("select COIN from Main"), std::vector<std::string>{gold});
    EXPECT_EQ(stored("select LEVEL from Charactor order by NO"), levels);
  }
  AppLifecycle::Reset();
}
