// The play screen as the player meets it: started from the title scene on the simulated clock, then driven
// by taps. Widgets are read by name, as the player reads them.
#include <fstream>
#include <functional>

#include "tests/play/PlayFixture.h"

#include "core/BigText.h"
#include "core/PoolExtensions.h"
#include "engine/render/Canvas.h"
#include "play/ScriptPlayer.h"

namespace {
using PlayScreenTest = PlayFixture;
}  // namespace

TEST_F(PlayScreenTest, ComesUpFromTheTitleAndTakesOneTapAFrame) {
  ASSERT_TRUE(UntilPlay());
  PlayManager* pm = PlayManager::Instance();
  DataManager* dm = DataManager::Instance();
  EnemyManager* em = EnemyManager::Instance();
  EXPECT_EQ(TextAt("PlayScreen/UICanvas/Header/RealDps"), "実DPS：0");
  EXPECT_EQ(TextAt("PlayScreen/UICanvas/Header/Gold"), "0");
  EXPECT_EQ(TextAt("PlayScreen/UICanvas/Header/Floor/Text"), "1");
  EXPECT_EQ(Tabs()->GetOpenTab(), FooterTabs::TAB_NONE);

  // Two taps arrive in the same frame: only the first is taken.
  const BigInteger hp_before = em->GetHp();
  const int combo_before = dm->GetCombo();
  pm->OnTap();
  pm->OnTap();
  EXPECT_EQ(dm->GetCombo(), combo_before + 1);
  const BigInteger dealt = hp_before - em->GetHp();
  const BigInteger atk = SkillManager::Instance()->GetAtk(0);
  EXPECT_TRUE(dealt == atk || dealt == atk * 3) << dealt.get_str();
  HeaderCounters* header = HeaderCounters::Current();
  EXPECT_EQ(header->GetDpsThisSecond(), dealt);
  // The next frame takes a tap again.
  Frame();
  pm->OnTap();
  EXPECT_EQ(dm->GetCombo(), combo_before + 2);
  const BigInteger both = hp_before - em->GetHp();

  // Within a second the sampler shows what both taps dealt, and keeps the full second for sharing.
  ASSERT_TRUE(FramesUntil([] { return TextAt("PlayScreen/UICanvas/Header/RealDps") != "実DPS：0"; }, 70));
  EXPECT_EQ(TextAt("PlayScreen/UICanvas/Header/RealDps"), "実DPS：" + BigText::Short(both));
  EXPECT_EQ(header->GetDpsLastSecond(), both);
  EXPECT_EQ(header->GetDpsThisSecond(), 0);

  // With no list panel open the refresh does nothing and waits three seconds again.
  ASSERT_TRUE(FramesUntil([] { return Tabs()->GetRefreshRest() < 1.0f / 60; }, 200));
  Frame();
  EXPECT_GT(Tabs()->GetRefreshRest(), 2.9f);
  EXPECT_LE(Tabs()->GetRefreshRest(), FooterTabs::UPDATE_TIME);
}

TEST_F(PlayScreenTest, DefeatsClimbFloorsAndTheSaveFollows) {
  ASSERT_TRUE(UntilPlay());
  PlayManager* pm = PlayManager::Instance();
  DataManager* dm = DataManager::Instance();
  // A player taps once a frame until the ninth floor is cleared.
  ASSERT_TRUE(FramesUntil([&] {
    pm->OnTap();
    return dm->GetFloor() >= 10 && pm->game_type == GAME_PLAY;
  }, 20000));
  EXPECT_EQ(dm->GetBestFloor(), 10);
  EXPECT_EQ(TextAt("PlayScreen/UICanvas/Header/Floor/Text"), "10");
  // The tenth floor holds a boss: its name plate shows and the warning bands run.
  EXPECT_TRUE(UiDump::FindByPath("PlayScreen/Canvas/EnemyName")->activeSelf());
  EXPECT_FALSE(TextAt("PlayScreen/Canvas/EnemyName/Text").empty());
  EXPECT_EQ(DataBaseManager::Instance()->GetInt("FLOOR"), 10);
  EXPECT_GT(dm->GetGold(), 0);
}

// Effects of the field draw over the field's layers and under the dialogs; an effect a dialog asks for
// draws with the dialogs, on top of them.
TEST_F(PlayScreenTest, FieldEffectsDrawUnderTheDialogsAndDialogEffectsWithThem) {
  ASSERT_TRUE(UntilPlay());
  auto order = [](Transform* t) {
    for (; t; t = t->parent())
      if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c->sortingOrder;
    return -1000;
  };
  PlayManager* pm = PlayManager::Instance();
  GameObject* field = PoolExtensions::GetInstance(PoolItem::Heal3, {0, 0, 0}, 1);
  ASSERT_NE(field, nullptr);
  EXPECT_GT(order(field->transform()), order(pm->GetFWCanvas()));
  EXPECT_LT(order(field->transform()), order(pm->GetFRCanvas()));
  GameObject* dialog = PoolExtensions::GetInstanceOn(PoolItem::_2D_Sing_01, pm->GetFRCanvas(), {0, 0, 0}, 1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->transform()->parent(), pm->GetFRCanvas());
  EXPECT_EQ(dialog->transform()->GetSiblingIndex(), static_cast<int>(pm->GetFRCanvas()->children().size()) - 1);
}

// What one moment of play changes reaches the save in one commit: the SQLite header's change counter
// (bytes 24-27) moves by one per write transaction on the file.
TEST_F(PlayScreenTest, EachMomentOfPlayIsSavedInOneCommit) {
  ASSERT_TRUE(UntilPlay());
  DataBaseManager* db = DataBaseManager::Instance();
  DataManager* dm = DataManager::Instance();
  CharactorManager* cm = CharactorManager::Instance();
  // Two characters, as the gacha adds them.
  for (int no : {2, 5}) {
    db->AddChara(no);
    cm->AddPlayer(ScriptPlayer::Create(no, 1, 1, 1, 0, 0));
    Tabs()->AddChara(no);
  }
  ASSERT_EQ(cm->GetTargetList().size(), 2u);
  const std::string path = db->GetSqlDB()->pathDB();
  auto commits = [&] {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[28] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    return (b[24] << 24) | (b[25] << 16) | (b[26] << 8) | b[27];
  };
  struct Moment {
    const char* name;
    std::function<void()> run;
  };
  const Moment moments[] = {
      {"a new enemy on an ordinary floor",
       [&] {
         dm->floor = 3;
         PlayManager::Instance()->game_type = GAME_READY;
         EnemyField::Current()->CreateEnemy(false, false);
       }},
      {"the all-level-up, to the end of its frame", [&] {
         dm->gold = BigInteger(100000);
         ASSERT_TRUE(cm->AllLevelUp());
         Frame();
       }},
      {"a gacha roll", [&] {
         dm->dia = 50;
         Tabs()->UpdateGacha();
         Tabs()->OnGachaStart();
         ASSERT_EQ(dm->GetDia(), 50 - FooterTabs::USE_GACHA_DIA);
       }},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    const int before = commits();
    m.run();
    EXPECT_EQ(commits() - before, 1);
    EXPECT_EQ(db->GetInt("FLOOR"), dm->floor);
    EXPECT_EQ(db->GetString("COIN"), BigToString(dm->gold));
    EXPECT_EQ(db->GetString("DIA"), std::to_string(dm->GetDia()));
  }
}
