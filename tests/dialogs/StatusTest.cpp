// The status screen as the player meets it: opened from a character's row picture, stepping through the
// owned characters, the three switches and what they change on the field and in the list, copies bought
// for dia, the ability slots rolled and locked, the rarity-over window, and every change in the save.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/GreyedNotice.h"
#include "dialogs/FooterTabs.h"
#include "dialogs/ScriptAbility.h"
#include "dialogs/ScriptChara.h"
#include "dialogs/ScriptStatus.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "play/HeaderCounters.h"
#include "play/ScriptPlayer.h"
#include "rules/AbilityManager.h"
#include "tests/play/PlayFixture.h"

namespace {
const std::string UI = "PlayScreen/UICanvas/";
const std::string DIALOG = "PlayScreen/FRCanvas/Status/";
const std::string WINDOW = DIALOG + "Window/";
const std::string OVER = DIALOG + "RareOver/Window/";

struct SavedAbility {
  int kind, rare, value, lock;
};

class StatusTest : public PlayFixture {
 protected:
  // Characters 3 (three copies; a rarity-7 sword in slot 1 and a locked rarity-10 boot in slot 2), 7 and
  // 12, written before the play screen reads them, and `dia` to spend.
  void Start(int dia) {
    Frame();
    DataBaseManager* db = DataBaseManager::Instance();
    ASSERT_TRUE(db && db->IsReady());
    for (auto [no, level] : {std::pair{3, 120}, std::pair{7, 45}, std::pair{12, 300}}) {
      db->AddChara(no);
      db->SetChara(no, level);
    }
    db->SetCharaCount(3, 3);
    db->AddAbility(3, 1, AbilityManager::ABILITY_ATK, 7, 110, 0);
    db->AddAbility(3, 2, AbilityManager::ABILITY_SPEED, 10, 280, 1);
    ASSERT_TRUE(UntilPlay());
    CloseDialogs();
    HeaderCounters::Current()->UpdateDia(dia - DataManager::Instance()->GetDia(), 0);
  }
  // The character tab, expanded so that every row shows, then the picture of `no`'s row.
  void OpenFromRow(int no) {
    if (Tabs()->GetOpenTab() != FooterTabs::TAB_CHARA) {
      TapWidget(UI + "Footer/TabChara");
      if (!Tabs()->IsCharaExpanded()) Tabs()->OnCharaUpDown(true);
      Seconds(0.4f);
    }
    ScriptChara* row = Row(no);
    ASSERT_NE(row, nullptr) << "no row of character " << no;
    TapObject(row->image_chara->gameObject());
    Seconds(0.5f);  // the window pops in
    ASSERT_NE(Status(), nullptr);
    ASSERT_EQ(Status()->no, no);
  }
  static void TapObject(GameObject* g) {
    const Vector2 at = UiDump::ScreenPointOf(g);
    ASSERT_EQ(EventSystem::RaycastScreenPoint(at), g) << "something else is over " << g->name;
    Engine::SetInputHook([at] { Input::InjectPointerDown(at); });
    Frame();
    Engine::SetInputHook([at] { Input::InjectPointerUp(at); });
    Frame();
    Engine::SetInputHook(nullptr);
  }
  static ScriptChara* Row(int no) {
    for (const auto& row : Tabs()->GetCharaRows())
      if (row && row->GetNo() == no) return row.get();
    return nullptr;
  }
  static std::vector<int> RowOrder() {
    std::vector<int> order;
    for (const auto& row : Tabs()->GetCharaRows())
      if (row) order.push_back(row->GetNo());
    return order;
  }
  static ScriptStatus* Status() { return ScriptStatus::GetOpen(); }
  static ScriptPlayer* Unit(int no) {
    return dynamic_cast<ScriptPlayer*>(CharactorManager::Instance()->GetPlayerData(no));
  }
  static bool Shown(const std::string& path) {
    GameObject* g = UiDump::FindByPath(path);
    return g && g->activeInHierarchy();
  }
  static int Dia() { return DataManager::Instance()->GetDia(); }
  // What a press on the greyed-out button tells the player ("" when it is not greyed).
  static std::string Reason(const Ref<Button>& button) {
    GreyedNotice* notice = button->gameObject()->GetComponent<GreyedNotice>();
    EXPECT_NE(notice, nullptr);
    return notice ? notice->Explain() : "";
  }
  static DataBaseManager::CharaRow SavedChara(int no) {
    for (const auto& row : DataBaseManager::Instance()->GetCharaList())
      if (row.no == no) return row;
    ADD_FAILURE() << "character " << no << " is not in the save";
    return {};
  }
  static std::vector<SavedAbility> SavedAbilities(int no) {
    std::vector<SavedAbility> out;
    for (const auto& r : DataBaseManager::Instance()->GetAbilityList(no)) out.push_back({r.kind, r.rare, r.value, r.lock});
    return out;
  }
  // What slot `slot` holds in memory equals what the save holds.
  static void ExpectSaved(int no, int slot) {
    const AbilityData* a = Unit(no)->GetAbilityData(slot);
    ASSERT_NE(a, nullptr);
    const auto saved = SavedAbilities(no);
    ASSERT_GE(saved.size(), static_cast<std::size_t>(slot));
    const SavedAbility& s = saved[static_cast<std::size_t>(slot - 1)];
    EXPECT_EQ(s.kind, a->GetKind());
    EXPECT_EQ(s.rare, a->GetRare());
    EXPECT_EQ(s.value, a->GetValue());
    EXPECT_EQ(s.lock, a->GetLock());
  }
};
}  // namespace

TEST_F(StatusTest, OpensFromTheRowAndStepsThroughTheOwnedCharacters) {
  ASSERT_NO_FATAL_FAILURE(Start(0));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(3));
  EXPECT_EQ(TextAt(WINDOW + "No"), "No.3");
  EXPECT_EQ(TextAt(WINDOW + "Name"), CharactorManager::Instance()->GetName(3));
  EXPECT_EQ(TextAt(WINDOW + "Level"), "120");
  EXPECT_EQ(TextAt(WINDOW + "Count"), "+2%");
  EXPECT_EQ(TextAt(WINDOW + "Spd"), "3.2秒");  // 6 s less the boot's 2.8 s
  EXPECT_FALSE(Shown(WINDOW + "ButtonLeft"));  // the first in the list
  EXPECT_TRUE(Shown(WINDOW + "ButtonRight"));
  EXPECT_FALSE(Shown(DIALOG + "RareOver"));

  TapWidget(WINDOW + "ButtonRight");
  EXPECT_EQ(TextAt(WINDOW + "No"), "No.7");
  EXPECT_EQ(TextAt(WINDOW + "Count"), "");
  EXPECT_TRUE(Shown(WINDOW + "ButtonLeft"));
  TapWidget(WINDOW + "ButtonRight");
  EXPECT_EQ(TextAt(WINDOW + "No"), "No.12");
  EXPECT_FALSE(Shown(WINDOW + "ButtonRight"));  // the last in the list
  Status()->OnMove(1);                            // nothing after the last
  EXPECT_EQ(Status()->no, 12);
  TapWidget(WINDOW + "ButtonLeft");
  EXPECT_EQ(TextAt(WINDOW + "No"), "No.7");
  // Character 7 has no abilities: only slot 1 can be rolled.
  EXPECT_EQ(TextAt(WINDOW + "Ability1/Name"), "");
  EXPECT_TRUE(Shown(WINDOW + "Ability1/ButtonGet"));
  EXPECT_FALSE(Shown(WINDOW + "Ability2/ButtonGet"));

  // Opened again on another character (the tutorial does so): the open screen makes way, one stays.
  Tabs()->Status(12);
  Seconds(0.5f);
  EXPECT_EQ(TextAt(WINDOW + "No"), "No.12");
  int screens = 0;
  World::ForEachObject([&](GameObject* obj) {
    if (obj->GetComponent<ScriptStatus>()) ++screens;
  });
  EXPECT_EQ(screens, 1);

  TapWidget(WINDOW + "ButtonClose");
  Seconds(0.5f);
  EXPECT_EQ(Status(), nullptr);
}

TEST_F(StatusTest, SwitchesChangeTheFieldTheListAndTheAllLevelUp) {
  ASSERT_NO_FATAL_FAILURE(Start(0));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(12));
  for (const char* check : {"Visible", "Target"}) EXPECT_TRUE(Shown(WINDOW + check + "/Box/Check")) << check;
  EXPECT_FALSE(Shown(WINDOW + "Favorite/Box/Check"));

  // Hidden from the field: the unit's picture goes, the row lies in shadow at once.
  TapWidget(WINDOW + "Visible");
  EXPECT_EQ(Unit(12)->GetVisible(), 0);
  EXPECT_FALSE(Unit(12)->image_chara->enabled());
  EXPECT_FALSE(Shown(WINDOW + "Visible/Box/Check"));
  EXPECT_TRUE(Row(12)->image_shadow->gameObject()->activeSelf());
  EXPECT_EQ(SavedChara(12).visible, 0);

  // A favourite leads the list at once.
  EXPECT_EQ(RowOrder(), (std::vector<int>{3, 7, 12}));
  TapWidget(WINDOW + "Favorite");
  EXPECT_EQ(RowOrder(), (std::vector<int>{12, 3, 7}));
  EXPECT_TRUE(Shown(WINDOW + "Favorite/Box/Check"));
  EXPECT_FALSE(Shown(WINDOW + "ButtonLeft"));  // first in the list now
  EXPECT_EQ(SavedChara(12).sub1, 1);

  // Out of the all-level-up: the command levels the others only.
  TapWidget(WINDOW + "Target");
  EXPECT_FALSE(Shown(WINDOW + "Target/Box/Check"));
  EXPECT_EQ(SavedChara(12).sub2, 1);
  DataManager::Instance()->AddGold(BigInteger(1000000));
  ASSERT_TRUE(CharactorManager::Instance()->AllLevelUp());
  EXPECT_EQ(Unit(12)->GetLevel(), 300);
  EXPECT_GT(Unit(3)->GetLevel(), 120);
  EXPECT_GT(Unit(7)->GetLevel(), 45);

  // Each switch flips back.
  TapWidget(WINDOW + "Visible");
  TapWidget(WINDOW + "Favorite");
  TapWidget(WINDOW + "Target");
  EXPECT_TRUE(Unit(12)->image_chara->enabled());
  EXPECT_EQ(RowOrder(), (std::vector<int>{3, 7, 12}));
  const auto row = SavedChara(12);
  EXPECT_EQ(row.visible, 1);
  EXPECT_EQ(row.sub1, 0);
  EXPECT_EQ(row.sub2, 0);
}

TEST_F(StatusTest, CopyPriceRisesEveryHundredThousandCopies) {
  const std::pair<int, int> cases[] = {{1, 10},     {100000, 10}, {100001, 20}, {200000, 20},
                                       {200001, 30}, {900000, 90}, {900001, 100}, {999999, 100}};
  for (auto [count, price] : cases) EXPECT_EQ(ScriptStatus::GetUseCountDia(count), price) << count << " copies";
}

TEST_F(StatusTest, ACopyCostsDiaOnceAndRaisesTheAttack) {
  ASSERT_NO_FATAL_FAILURE(Start(25));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(3));
  EXPECT_EQ(TextAt(WINDOW + "ButtonCount/Dia"), "10");
  const BigInteger atk = Unit(3)->GetAtk();
  TapWidget(WINDOW + "ButtonCount");
  EXPECT_EQ(Unit(3)->GetCount(), 4);
  EXPECT_EQ(Dia(), 15);
  EXPECT_EQ(DataBaseManager::Instance()->GetInt("DIA"), 15);
  EXPECT_EQ(SavedChara(3).count, 4);
  EXPECT_GT(Unit(3)->GetAtk(), atk);
  EXPECT_EQ(TextAt(WINDOW + "Count"), "+3%");
  EXPECT_EQ(Row(3)->text_count->GetText(), "+3%");
  EXPECT_EQ(TextAt(UI + "CharaPanel/Dps"), "全DPS：" + CommonManager::GetText(CharactorManager::Instance()->GetDPS()));

  TapWidget(WINDOW + "ButtonCount");
  EXPECT_EQ(Dia(), 5);
  // 5 dia left: the button greys out and a press buys nothing.
  EXPECT_FALSE(Status()->button_count->IsInteractable());
  Status()->OnCount();
  EXPECT_EQ(Unit(3)->GetCount(), 5);
  EXPECT_EQ(Dia(), 5);
  EXPECT_EQ(SavedChara(3).count, 5);
}

TEST_F(StatusTest, NoCopyPastAMillion) {
  Frame();
  DataBaseManager::Instance()->AddChara(5);
  DataBaseManager::Instance()->SetCharaCount(5, ScriptStatus::MAX_COUNT);
  ASSERT_TRUE(UntilPlay());
  CloseDialogs();
  HeaderCounters::Current()->UpdateDia(500, 0);
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(5));
  EXPECT_EQ(TextAt(WINDOW + "ButtonCount/Dia"), "100");
  EXPECT_FALSE(Status()->button_count->IsInteractable());
  EXPECT_EQ(Reason(Status()->button_count), "これ以上は増やせません（最大1000000体）");
  Status()->OnCount();
  EXPECT_EQ(Dia(), 500);
  EXPECT_EQ(SavedChara(5).count, ScriptStatus::MAX_COUNT);
}

TEST_F(StatusTest, EffectTextsByKind) {
  const struct {
    int kind, value;
    const char* text;
  } cases[] = {{AbilityManager::ABILITY_ATK, 110, "攻撃+110%"},    {AbilityManager::ABILITY_SPEED, 20, "速度-0.2秒"},
               {AbilityManager::ABILITY_SPEED, 260, "速度-2.6秒"},  {AbilityManager::ABILITY_SPEED, 200, "速度-2秒"},
               {AbilityManager::ABILITY_CRI_SCALE, 14, "会心+14倍"}, {AbilityManager::ABILITY_CRI_PERCENT, 42, "会心率+42%"},
               {AbilityManager::ABILITY_DIA, 1, ""}};
  for (const auto& c : cases) EXPECT_EQ(ScriptAbility::EffectText(c.kind, c.value), c.text) << c.kind << "/" << c.value;
}

TEST_F(StatusTest, RollsFillTheSlotsInOrderAndAreSaved) {
  ASSERT_NO_FATAL_FAILURE(Start(40));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(7));
  EXPECT_EQ(TextAt(WINDOW + "Ability1/ButtonGet/Dia"), "5");
  EXPECT_EQ(TextAt(WINDOW + "Ability1/No"), "装備1");
  EXPECT_FALSE(Shown(WINDOW + "Ability1/Lock"));
  EXPECT_TRUE(Shown(WINDOW + "Ability1/Empty"));

  TapWidget(WINDOW + "Ability1/ButtonGet");
  const AbilityData* first = Unit(7)->GetAbilityData(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Dia(), 35);
  EXPECT_EQ(DataBaseManager::Instance()->GetInt("DIA"), 35);
  ExpectSaved(7, 1);
  EXPECT_EQ(TextAt(WINDOW + "Ability1/Name"), first->GetName(7));
  EXPECT_EQ(TextAt(WINDOW + "Ability1/Effect"), ScriptAbility::EffectText(first->GetKind(), first->GetValue()));
  EXPECT_TRUE(Shown(WINDOW + "Ability1/Lock"));
  EXPECT_TRUE(Shown(WINDOW + "Ability1/Frame/Icon"));
  EXPECT_FALSE(Shown(WINDOW + "Ability1/Empty"));
  for (int star = 1; star <= 10; ++star)
    EXPECT_EQ(Shown(WINDOW + "Ability1/Stars/Star" + std::to_string(star)), star <= first->GetRare()) << star;
  // The unit carries the ability: its rarity total is the slot's.
  EXPECT_EQ(Unit(7)->GetRare(), first->GetRare());
  EXPECT_EQ(Row(7)->text_rare->GetText(), std::to_string(first->GetRare()));
  EXPECT_TRUE(Shown(WINDOW + "Ability2/ButtonGet"));
  EXPECT_EQ(TextAt(WINDOW + "Ability2/ButtonGet/Dia"), "10");

  // A re-roll of slot 1 changes the kind and never lowers the rarity.
  const int kind = first->GetKind(), rare = first->GetRare();
  TapWidget(WINDOW + "Ability1/ButtonGet");
  const AbilityData* again = Unit(7)->GetAbilityData(1);
  EXPECT_NE(again->GetKind(), kind);
  EXPECT_GE(again->GetRare(), std::min(rare, 7));
  EXPECT_EQ(Dia(), 30);
  ExpectSaved(7, 1);

  // Slot 3 waits for slot 2; slot 2 takes 10.
  Status()->OnAbility(3);
  EXPECT_EQ(Unit(7)->GetAbilityTotalData().GetList().size(), 1u);
  TapWidget(WINDOW + "Ability2/ButtonGet");
  EXPECT_EQ(Dia(), 20);
  ExpectSaved(7, 2);
  EXPECT_EQ(SavedAbilities(7).size(), 2u);
}

TEST_F(StatusTest, ALockedSlotIsNotRolled) {
  ASSERT_NO_FATAL_FAILURE(Start(100));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(7));
  TapWidget(WINDOW + "Ability1/ButtonGet");
  ASSERT_NE(Unit(7)->GetAbilityData(1), nullptr);
  const AbilityData before = *Unit(7)->GetAbilityData(1);

  TapWidget(WINDOW + "Ability1/Lock");
  EXPECT_EQ(Unit(7)->GetAbilityData(1)->GetLock(), 1);
  ExpectSaved(7, 1);
  EXPECT_FALSE(Status()->ability_list[0]->GetButton()->IsInteractable());
  EXPECT_EQ(Reason(Status()->ability_list[0]->GetButton()), "ロック中の装備は変えられません（鍵をタップで解除）");
  const int dia = Dia();
  Status()->OnAbility(1);
  const AbilityData* after = Unit(7)->GetAbilityData(1);
  EXPECT_EQ(after->GetKind(), before.GetKind());
  EXPECT_EQ(after->GetRare(), before.GetRare());
  EXPECT_EQ(Dia(), dia);

  // Unlocked, it rolls again.
  TapWidget(WINDOW + "Ability1/Lock");
  EXPECT_EQ(Unit(7)->GetAbilityData(1)->GetLock(), 0);
  ExpectSaved(7, 1);
  TapWidget(WINDOW + "Ability1/ButtonGet");
  EXPECT_EQ(Dia(), dia - 5);
}

TEST_F(StatusTest, RarityOverWindowChoices) {
  ASSERT_NO_FATAL_FAILURE(Start(30));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(3));
  EXPECT_EQ(TextAt(WINDOW + "Ability1/Name"), "天穹の剣");
  EXPECT_FALSE(Status()->ability_list[1]->GetButton()->IsInteractable());  // slot 2 is locked

  // Slot 1 holds rarity 7: the window opens instead of a roll.
  TapWidget(WINDOW + "Ability1/ButtonGet");
  ASSERT_TRUE(Shown(DIALOG + "RareOver"));
  EXPECT_EQ(Dia(), 30);
  EXPECT_EQ(TextAt(OVER + "ButtonRare7/Get"), "7装備をGETする");
  EXPECT_EQ(TextAt(OVER + "ButtonRare8/Get"), "8装備に挑戦する");
  EXPECT_EQ(TextAt(OVER + "ButtonRare7/Rare"), "7");
  EXPECT_EQ(TextAt(OVER + "ButtonRare8/Rare"), "8");
  EXPECT_EQ(TextAt(OVER + "ButtonRare7/Dia"), "5");
  EXPECT_EQ(TextAt(OVER + "Help"), "※レア度が下がる場合があります");
  Status()->OnAbility(3);  // no other roll while the window is open
  EXPECT_EQ(Unit(3)->GetAbilityTotalData().GetList().size(), 2u);

  Seconds(0.3f);
  TapWidget(OVER + "ButtonCancel");
  EXPECT_FALSE(Shown(DIALOG + "RareOver"));
  EXPECT_EQ(Dia(), 30);

  // Keep the rarity: another kind at rarity 7.
  TapWidget(WINDOW + "Ability1/ButtonGet");
  Seconds(0.3f);
  TapWidget(OVER + "ButtonRare7");
  EXPECT_FALSE(Shown(DIALOG + "RareOver"));
  const AbilityData* kept = Unit(3)->GetAbilityData(1);
  EXPECT_EQ(kept->GetRare(), 7);
  EXPECT_NE(kept->GetKind(), AbilityManager::ABILITY_ATK);
  EXPECT_EQ(kept->GetValue(), AbilityManager::OverValue(7, kept->GetKind()));
  EXPECT_EQ(Dia(), 25);
  ExpectSaved(3, 1);

  // Slot 2 at rarity 10, unlocked: the attempt always falls back to rarity 1.
  TapWidget(WINDOW + "Ability2/Lock");
  TapWidget(WINDOW + "Ability2/ButtonGet");
  ASSERT_TRUE(Shown(DIALOG + "RareOver"));
  EXPECT_EQ(TextAt(OVER + "ButtonRare8/Get"), "1装備にリセットする");
  EXPECT_EQ(TextAt(OVER + "ButtonRare8/Rare"), "1");
  EXPECT_EQ(TextAt(OVER + "ButtonRare7/Dia"), "10");
  EXPECT_EQ(Status()->text_rare_help->GetText(), "※レア度が<color=#FF0000>必ず</color>下がります");
  Seconds(0.3f);
  TapWidget(OVER + "ButtonRare8");
  const AbilityData* reset = Unit(3)->GetAbilityData(2);
  EXPECT_EQ(reset->GetRare(), 1);
  EXPECT_NE(reset->GetKind(), AbilityManager::ABILITY_SPEED);
  EXPECT_EQ(Dia(), 15);
  ExpectSaved(3, 2);
  EXPECT_EQ(TextAt(WINDOW + "Spd"), "6.0秒");  // the boot is gone
}

TEST_F(StatusTest, NotEnoughDiaRollsNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(9));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(3));
  // Slot 1 (rarity 7) costs 5: the window opens; with the dia spent elsewhere the choices do nothing.
  TapWidget(WINDOW + "Ability1/ButtonGet");
  ASSERT_TRUE(Shown(DIALOG + "RareOver"));
  HeaderCounters::Current()->UpdateDia(-6, 0);
  Frame();
  EXPECT_EQ(Reason(Status()->button_rare7), "装備にはダイヤが5個必要です（あと2個）");
  EXPECT_EQ(Reason(Status()->button_rare8), "装備にはダイヤが5個必要です（あと2個）");
  Status()->OnRareOverRare7();
  Status()->OnRareOverRare8(true);
  EXPECT_TRUE(Shown(DIALOG + "RareOver"));
  EXPECT_EQ(Unit(3)->GetAbilityData(1)->GetRare(), 7);
  EXPECT_EQ(Unit(3)->GetAbilityData(1)->GetKind(), AbilityManager::ABILITY_ATK);
  EXPECT_EQ(Dia(), 3);
  Status()->OnRareOverCancel();

  // Character 7's empty slot 1 costs 5 too: the button greys and a press does nothing.
  TapWidget(WINDOW + "ButtonRight");
  EXPECT_FALSE(Status()->ability_list[0]->GetButton()->IsInteractable());
  EXPECT_EQ(Reason(Status()->ability_list[0]->GetButton()), "装備にはダイヤが5個必要です（あと2個）");
  // Three copies of character 3 make the next one cost 10; character 7 has one.
  EXPECT_FALSE(Status()->button_count->IsInteractable());
  EXPECT_EQ(Reason(Status()->button_count), "仲間を増やすにはダイヤが10個必要です（あと7個）");
  Status()->GetAbility(1);
  EXPECT_EQ(Unit(7)->GetAbilityData(1), nullptr);
  EXPECT_TRUE(SavedAbilities(7).empty());
  EXPECT_EQ(Dia(), 3);

  // Two stones picked up while the screen is open: the roll can be paid and its button wakes.
  HeaderCounters::Current()->UpdateDia(2, 0);
  Frame();
  EXPECT_TRUE(Status()->ability_list[0]->GetButton()->IsInteractable());
  EXPECT_EQ(Reason(Status()->ability_list[0]->GetButton()), "");
  TapWidget(WINDOW + "Ability1/ButtonGet");
  EXPECT_NE(Unit(7)->GetAbilityData(1), nullptr);
  EXPECT_EQ(Dia(), 0);
}

// A save that refuses the write (another program holds the file) costs the player nothing: the roll,
// the copy and the switch stay as they were, in memory and on disk, and the dia stay.
// A save file another program holds locked refuses the writes; the screen's changes are kept in memory
// and reach the disk with the next save once the lock is gone, with the dia spent once.
TEST_F(StatusTest, ChangesTheSaveRefusesAreKeptAndWrittenLater) {
  ASSERT_NO_FATAL_FAILURE(Start(50));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(7));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ + "/clicker.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  Status()->OnAbility(1);
  Status()->OnCount();
  Status()->OnVisible();
  EXPECT_NE(Unit(7)->GetAbilityData(1), nullptr);
  EXPECT_EQ(Unit(7)->GetCount(), 2);
  EXPECT_EQ(Unit(7)->GetVisible(), 0);
  EXPECT_EQ(Dia(), 35);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  Seconds(3.5f);  // the clocks' next save
  EXPECT_FALSE(SavedAbilities(7).empty());
  EXPECT_EQ(SavedChara(7).count, 2);
  EXPECT_EQ(SavedChara(7).visible, 0);
  EXPECT_EQ(DataBaseManager::Instance()->GetInt("DIA"), 35);
  EXPECT_EQ(Dia(), 35);
}

TEST_F(StatusTest, PressesAfterCloseDoNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(50));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(7));
  ScriptStatus* status = Status();
  status->OnClose();
  status->GetAbility(1);
  status->OnCount();
  EXPECT_EQ(Dia(), 50);
  EXPECT_EQ(Unit(7)->GetCount(), 1);
  Seconds(0.5f);
  EXPECT_EQ(Status(), nullptr);
}

// A render check of what the player sees: the screen with its figures and filled slots, then the
// rarity-over window over it. The frames are kept for a person.
TEST_F(StatusTest, TheScreenAndTheRarityOverWindowAreDrawn) {
  ASSERT_NO_FATAL_FAILURE(Start(50));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(3));
  Seconds(0.5f);
  Renderer::RenderFrame();
  Renderer::SaveScreenshot(::testing::TempDir() + "status.png");
  SDL_Surface* shot = Renderer::CaptureFrame();
  ASSERT_NE(shot, nullptr);
  for (const char* part : {"Title", "Frame/Chara", "No", "Name", "Level", "Atk", "Dps", "Cri", "Spd", "Visible",
                           "ButtonCount", "Ability1/Name", "Ability1/Effect", "Ability1/Frame/Icon", "Ability2/Lock",
                           "Ability3/ButtonGet", "ButtonShare", "ButtonClose"})
    EXPECT_GT(WidgetColours(shot, WINDOW + part), 8) << part;
  SDL_FreeSurface(shot);

  TapWidget(WINDOW + "Ability1/ButtonGet");
  Seconds(0.5f);
  Renderer::RenderFrame();
  Renderer::SaveScreenshot(::testing::TempDir() + "status_rare_over.png");
  shot = Renderer::CaptureFrame();
  ASSERT_NE(shot, nullptr);
  for (const char* part : {"Title", "ButtonRare7/Get", "ButtonRare8/Get", "ButtonRare7/Rare", "ButtonRare8/Dia", "Help",
                           "ButtonCancel"})
    EXPECT_GT(WidgetColours(shot, OVER + part), 8) << part;
  SDL_FreeSurface(shot);
}
