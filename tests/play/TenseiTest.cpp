// Tensei as the player meets it: from floor 501 the footer's tensei button opens the dialog with its dia
// reward; confirming closes the doors, starts the run again on floor 1 with the roster and the skills back
// at their first levels, no gold and no coins left on the field, the units kept, and hands out a card.
// The confirmation is refused while a boss falls and for a second after a press.
#include "PlayFixture.h"
#include "dialogs/ScriptTensei.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "play/ScriptCoin.h"
#include "play/ScriptPlayer.h"

namespace {
const std::string UI = "PlayScreen/UICanvas/";
const std::string DIALOG = "PlayScreen/FRCanvas/Tensei/";

class TenseiTest : public PlayFixture {
 protected:
  // Two characters above level 1 and two skills levelled, written before the play screen reads them; the
  // player then stands on `floor`.
  void StartOn(int floor) {
    Frame();
    DataBaseManager* db = DataBaseManager::Instance();
    ASSERT_TRUE(db && db->IsReady());
    for (auto [no, level] : {std::pair{3, 120}, std::pair{7, 45}}) {
      db->AddChara(no);
      db->SetChara(no, level);
    }
    db->SetSkill(0, 80);
    db->SetSkill(4, 12);
    ASSERT_TRUE(UntilPlay());
    CloseDialogs();
    DataManager::Instance()->AddFloor(floor - DataManager::Instance()->GetFloor());
    Tabs()->UpdateTensei();
  }
  // The footer's tensei tab, then its button.
  static void OpenDialog() {
    TapWidget(UI + "Footer/TabTensei");
    Seconds(0.3f);
    TapWidget(UI + "TenseiPanel/Button");
    Seconds(0.5f);  // the window pops in
  }
  static ScriptTensei* Dialog() { return Tabs()->GetTensei(); }
  static int Coins() {
    int n = 0;
    World::ForEachObject([&](GameObject* obj) {
      if (obj->activeInHierarchy() && obj->GetComponent<ScriptCoin>()) ++n;
    });
    return n;
  }
  static int Units() {
    int n = 0;
    World::ForEachObject([&](GameObject* obj) {
      if (obj->tag == ScriptPlayer::TAG && obj->activeInHierarchy()) ++n;
    });
    return n;
  }
  static bool Started() { return UiDump::FindByPath(DIALOG + "Flash")->activeSelf(); }
};
}  // namespace

TEST_F(TenseiTest, ConfirmingStartsTheRunAgainFromFloorOne) {
  ASSERT_NO_FATAL_FAILURE(StartOn(501));
  PlayManager* pm = PlayManager::Instance();
  DataManager* dm = DataManager::Instance();
  DataBaseManager* db = DataBaseManager::Instance();
  ASSERT_TRUE(Tabs()->button_tensei->IsInteractable());
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->dia, 40);
  EXPECT_EQ(TextAt(DIALOG + "Window/TextDia"), "× 40");

  dm->AddGold(BigInteger(50000));
  Drops::Current()->CoinDrop(4);
  Seconds(0.5f);
  ASSERT_GT(Coins(), 0);
  const int dia = dm->GetDia();
  const int cards = EnemyManager::Instance()->GetCardAllCount();

  TapWidget(DIALOG + "Window/ButtonOk");
  EXPECT_TRUE(Started());
  EXPECT_EQ(pm->game_type, GAME_READY);
  // Up to the new run the save holds the old one whole; then the reset, the dia and the card land in
  // one commit, so a kill at any moment leaves one run or the other with its reward.
  auto card_rows = [db] {
    int n = 0;
    for (const auto& e : db->GetEnemyList()) n += e.count;
    return n;
  };
  const int saved_total_dia = db->GetInt("TOTAL_DIA"), saved_cards = card_rows();
  Seconds(2.2f + 1.5f - 0.3f);
  EXPECT_EQ(db->GetInt("TENSEI"), 0);
  EXPECT_EQ(db->GetCharaList().front().level, 120);  // character 3, not yet reset
  EXPECT_EQ(db->GetInt("TOTAL_DIA"), saved_total_dia);
  Seconds(0.4f);
  EXPECT_EQ(db->GetInt("TENSEI"), 1);
  EXPECT_EQ(db->GetInt("TOTAL_DIA"), saved_total_dia + 40);
  EXPECT_EQ(card_rows(), saved_cards + 1);
  EXPECT_EQ(EnemyManager::Instance()->GetCardAllCount(), cards + 1);
  Seconds(1.0f + 0.5f - 0.1f);

  EXPECT_EQ(dm->GetFloor(), 1);
  EXPECT_EQ(TextAt(UI + "Header/Floor/Text"), "1");
  EXPECT_EQ(pm->game_type, GAME_PLAY);  // the first enemy of the new run stands
  EXPECT_EQ(dm->GetTensei(), 1);
  EXPECT_EQ(db->GetInt("TENSEI"), 1);
  EXPECT_EQ(db->GetInt("FLOOR"), 1);
  EXPECT_EQ(dm->GetGold(), 0);
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Units(), 2);
  for (int no : {3, 7}) EXPECT_EQ(CharactorManager::Instance()->GetPlayerData(no)->GetLevel(), 1) << no;
  for (const auto& row : db->GetCharaList()) EXPECT_EQ(row.level, 1) << row.no;
  for (int s = 0; s < 8; ++s) {
    EXPECT_EQ(SkillManager::Instance()->GetLevel(s), s == 0 ? 1 : 0) << s;
    EXPECT_EQ(db->GetSkill(s), s == 0 ? 1 : 0) << s;
  }
  EXPECT_EQ(TextAt(UI + "TenseiPanel/Level"), "転生Lv.1");
  EXPECT_FALSE(Tabs()->button_tensei->IsInteractable());

  // The dialog waits with the card; the reward falls as stones.
  EXPECT_EQ(TextAt(DIALOG + "Window/Title/TextTitle"), "転生完了");
  EXPECT_FALSE(UiDump::FindByPath(DIALOG + "DoorLeft")->activeSelf());
  EXPECT_FALSE(UiDump::FindByPath(DIALOG + "Window/ButtonOk")->activeSelf());
  TapWidget(DIALOG + "Window/ButtonOk2");
  Dialog()->OnOk2();  // a second press gives nothing more
  EXPECT_EQ(EnemyManager::Instance()->GetCardAllCount(), cards + 1);
  Seconds(40 * 0.2f + 6);
  EXPECT_EQ(dm->GetDia(), dia + 40);
  EXPECT_EQ(Tabs()->GetTensei(), nullptr);
}

TEST_F(TenseiTest, OkIsRefusedWhileABossFallsAndForASecondAfterAPress) {
  ASSERT_NO_FATAL_FAILURE(StartOn(1234));
  PlayManager* pm = PlayManager::Instance();
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(TextAt(DIALOG + "Window/TextDia"), "× 98");
  Seconds(0.6f);  // past the gate the tab presses started

  pm->game_type = GAME_STOP;
  Dialog()->OnOk();
  Seconds(0.5f);
  EXPECT_FALSE(Started());
  EXPECT_EQ(DataManager::Instance()->GetFloor(), 1234);

  pm->game_type = GAME_PLAY;
  Dialog()->OnOk();  // the refused press still started the gate
  Frame();
  EXPECT_FALSE(Started());
  Seconds(0.6f);
  Dialog()->OnOk();
  Frame();
  EXPECT_TRUE(Started());
}

TEST_F(TenseiTest, CancelChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartOn(800));
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  TapWidget(DIALOG + "Window/ButtonClose");
  Seconds(0.5f);
  EXPECT_EQ(Tabs()->GetTensei(), nullptr);
  EXPECT_EQ(DataManager::Instance()->GetFloor(), 800);
  EXPECT_EQ(DataManager::Instance()->GetTensei(), 0);
  EXPECT_EQ(CharactorManager::Instance()->GetPlayerData(3)->GetLevel(), 120);
}
