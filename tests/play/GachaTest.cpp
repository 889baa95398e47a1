// The gacha and the character list as the player meets them: 10 dia buy one character, a new one joins the
// field and the list, a known one gains a copy, the result slides away; the rows level their characters
// for gold and show only the level buttons the player can pay for. The game runs headless from the title.
#include <set>
#include <vector>

#include "PlayFixture.h"
#include "core/NotYet.h"
#include "dialogs/ScriptChara.h"
#include "dialogs/ScriptGacha.h"
#include "dialogs/TimeManager.h"
#include "engine/audio/HeadlessBackend.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"
#include "play/ScriptPlayer.h"

namespace {
const std::string UI = "PlayScreen/UICanvas/";
const std::string RESULT = "PlayScreen/FRCanvas/Gacha/Window/";

struct Saved {
  int no, level = 1, favorite = 0, count = 1;
};

class GachaTest : public PlayFixture {
 protected:
  // The characters are written to the save before the play screen starts on them; the day's login
  // dialog is put away.
  void StartWith(const std::vector<Saved>& saved) {
    Frame();  // the title scene comes up with the save
    DataBaseManager* db = DataBaseManager::Instance();
    ASSERT_TRUE(db && db->IsReady());
    for (const Saved& s : saved) {
      db->AddChara(s.no);  // level 1, one copy, not a favourite
      if (s.level != 1) db->SetChara(s.no, s.level);
      if (s.favorite != 0) db->SetCharaFavorite(s.no, s.favorite);
      if (s.count != 1) db->SetCharaCount(s.no, s.count);
    }
    ASSERT_TRUE(UntilPlay());
    CloseDialogs();
  }
  static void SetDia(int dia) {
    DataManager* dm = DataManager::Instance();
    dm->AddDia(dia - dm->GetDia());
  }
  static void SetGold(const BigInteger& gold) {
    DataManager* dm = DataManager::Instance();
    dm->AddGold(gold - dm->GetGold());
  }
  static int Played(const std::string& clip) {
    auto* out = dynamic_cast<HeadlessBackend*>(AudioManager::Instance()->GetBackend());
    return out ? static_cast<int>(out->EventsOf(HeadlessBackend::EventKind::Play, clip).size()) : -1;
  }
  static ScriptPlayer* Unit(int no) { return dynamic_cast<ScriptPlayer*>(CharactorManager::Instance()->GetPlayerData(no)); }
  static bool GachaEnabled() { return Tabs()->button_gacha->IsInteractable(); }
  // The numbers of the character rows in the order the panel draws them.
  static std::vector<int> RowOrder() {
    std::vector<int> order;
    for (Transform* child : Tabs()->content_chara->children())
      if (auto* row = child->gameObject()->GetComponent<ScriptChara>(); row && !child->gameObject()->destroyed())
        order.push_back(row->GetNo());
    return order;
  }
  static std::vector<int> ListOrder() {
    std::vector<int> order;
    for (const auto& row : Tabs()->GetCharaRows()) order.push_back(row ? row->GetNo() : -1);
    return order;
  }
  static int Results() {
    int n = 0;
    for (Transform* child : PlayManager::Instance()->GetFRCanvas()->children())
      if (child->gameObject()->GetComponent<ScriptGacha>() && !child->gameObject()->destroyed()) ++n;
    return n;
  }
  static void OpenTab(int tab) {
    Tabs()->OnTab(tab);
    Seconds(0.3f);
  }
};
}  // namespace

TEST_F(GachaTest, TenDiaBuyANewCharacterWhoJoinsTheFieldAndTheList) {
  ASSERT_NO_FATAL_FAILURE(StartWith({}));
  PlayManager* pm = PlayManager::Instance();
  CharactorManager* cm = CharactorManager::Instance();
  SetDia(9);
  OpenTab(FooterTabs::TAB_GACHA);
  EXPECT_FALSE(GachaEnabled());
  Tabs()->OnGachaStart();
  TapWidget(UI + "GachaPanel/Button");
  EXPECT_EQ(DataManager::Instance()->GetDia(), 9);
  EXPECT_EQ(Results(), 0);
  EXPECT_TRUE(cm->GetPlayerList().empty());

  Seconds(0.6f);  // past the button gate the presses above may have started
  SetDia(10);
  Tabs()->UpdateGacha();
  ASSERT_TRUE(GachaEnabled());
  TapWidget(UI + "GachaPanel/Button");
  EXPECT_EQ(DataManager::Instance()->GetDia(), 0);
  EXPECT_FALSE(GachaEnabled());
  ASSERT_EQ(Results(), 1);
  ASSERT_EQ(cm->GetPlayerList().size(), 1u);
  const int no = cm->GetPlayerList()[0]->GetNo();
  EXPECT_EQ(Tabs()->GetGacha()->no, no);
  EXPECT_TRUE(Tabs()->GetGacha()->is_new);
  EXPECT_EQ(TextAt(RESULT + "No"), "No." + std::to_string(no));
  EXPECT_EQ(TextAt(RESULT + "Name"), cm->GetName(no));
  EXPECT_FALSE(cm->GetName(no).empty());
  EXPECT_EQ(TextAt(RESULT + "New"), "NEW!");
  EXPECT_EQ(UiDump::FindByPath(RESULT + "New")->GetComponent<Text>()->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(UiDump::FindByPath(RESULT + "Chara")->GetComponent<Image>()->GetSprite(), cm->GetSprite(no));
  EXPECT_TRUE(UiDump::FindByPath(RESULT + "Effect")->activeSelf());
  EXPECT_EQ(TextAt(UI + "GachaPanel/Count"), "1/110");
  EXPECT_EQ(Played("se_get_new"), 1);
  EXPECT_EQ(Played("voice_chara_get"), 1);

  // The unit stands on the field layer, the save has it as a level-1 target, and the list has its row.
  ScriptPlayer* unit = Unit(no);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->transform()->parent(), pm->GetCanvas());
  EXPECT_EQ(unit->GetTarget(), 1);
  EXPECT_EQ(cm->GetTargetList().size(), 1u);
  const auto rows = DataBaseManager::Instance()->GetCharaList();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].no, no);
  EXPECT_EQ(rows[0].level, 1);
  EXPECT_EQ(DataBaseManager::Instance()->GetInt("DIA"), 0);
  EXPECT_EQ(RowOrder(), std::vector<int>{no});
  OpenTab(FooterTabs::TAB_CHARA);
  EXPECT_EQ(TextAt(UI + "CharaPanel/View/Content/Chara/Name"), cm->GetName(no));

  // The close button slides the result away.
  const int closes = Played("se_close");
  TapWidget(RESULT + "ButtonClose");
  EXPECT_EQ(Played("se_close"), closes + 1);
  Seconds(0.3f);
  EXPECT_EQ(Results(), 0);
  EXPECT_FALSE(Tabs()->GetGacha());
}

TEST_F(GachaTest, TheButtonGateRefusesASecondRollWithinHalfASecondAndANewResultReplacesTheOld) {
  ASSERT_NO_FATAL_FAILURE(StartWith({}));
  OpenTab(FooterTabs::TAB_GACHA);
  SetDia(30);
  Tabs()->UpdateGacha();
  TapWidget(UI + "GachaPanel/Button");
  Seconds(0.3f);
  TapWidget(UI + "GachaPanel/Button");
  EXPECT_EQ(DataManager::Instance()->GetDia(), 20);
  EXPECT_EQ(CharactorManager::Instance()->GetPlayerList().size(), 1u);

  Seconds(0.3f);
  GameObject* first = Tabs()->GetGacha()->gameObject();
  Ref<GameObject> first_ref(first);
  TapWidget(UI + "GachaPanel/Button");
  EXPECT_EQ(DataManager::Instance()->GetDia(), 10);
  EXPECT_EQ(CharactorManager::Instance()->GetPlayerList().size(), 2u);
  EXPECT_NE(Tabs()->GetGacha()->gameObject(), first);
  Seconds(0.3f);
  EXPECT_FALSE(first_ref);  // slid away and gone
  EXPECT_EQ(Results(), 1);
  EXPECT_EQ(RowOrder().size(), 2u);
}

// Closing a new character's result asks for a review about one time in four, never during the tutorial,
// never once the player has reviewed, never after a copy.
TEST_F(GachaTest, ClosingANewResultSometimesAsksForAReview) {
  ASSERT_NO_FATAL_FAILURE(StartWith({}));
  int asked = 0;
  struct Review : IReviewPrompt {
    int* asked;
    void Open() override { ++*asked; }
    bool IsOpen() const override { return false; }
  } review;
  review.asked = &asked;
  Services::Get().review = &review;
  GameObject* tutorial = GameObject::Create("tutorial");
  struct Case {
    const char* what;
    bool is_new, in_tutorial;
    int review;
    int min, max;  // of 400 closes
  };
  const Case cases[] = {
      {"new character", true, false, 0, 60, 140},
      {"during the tutorial", true, true, 0, 0, 0},
      {"already reviewed", true, false, 1, 0, 0},
      {"a copy", false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimeManager::Instance()->script_tutorial = c.in_tutorial ? Ref<GameObject>(tutorial) : Ref<GameObject>();
    DataManager::Instance()->review = c.review;
    asked = 0;
    for (int i = 0; i < 400; ++i) {
      ScriptGacha* result = ScriptGacha::Create(PlayManager::Instance()->GetFRCanvas());
      ASSERT_NE(result, nullptr);
      result->is_new = c.is_new;
      result->DestroyAndReview();
    }
    Frame();
    EXPECT_GE(asked, c.min);
    EXPECT_LE(asked, c.max);
    EXPECT_EQ(Results(), 0);
  }
  Services::Get().review = &NotYet::Review();
}

// The first ten characters are always new ones; from ten owned on a draw may repeat one.
TEST_F(GachaTest, DrawsAreNewUntilTenAreOwned) {
  GameRandom::Seed(SEED);
  const auto owned_up_to = [](int n) { return [n](int no) { return no <= n; }; };
  for (int i = 0; i < 500; ++i) EXPECT_GT(ScriptGacha::Draw(owned_up_to(9), 9), 9);
  bool repeat = false;
  for (int i = 0; i < 500 && !repeat; ++i) repeat = ScriptGacha::Draw(owned_up_to(10), 10) <= 10;
  EXPECT_TRUE(repeat);  // never in 500 draws: chance (100/110)^500, about 1e-21
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) seen.insert(ScriptGacha::Draw(owned_up_to(110), 110));
  EXPECT_EQ(seen.size(), 110u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 110);
}

TEST_F(GachaTest, WithEveryCharacterOwnedARollGivesACopy) {
  std::vector<Saved> all;
  for (int no = 1; no <= CharactorManager::MAX_CHARA; ++no) all.push_back({no, 1, 0, no == 1 ? 1 : 50});
  ASSERT_NO_FATAL_FAILURE(StartWith(all));
  CharactorManager* cm = CharactorManager::Instance();
  SetDia(10);
  Tabs()->UpdateGacha();
  Tabs()->OnGachaStart();
  ScriptGacha* result = Tabs()->GetGacha();
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->is_new);
  const int no = result->no;
  const int before = no == 1 ? 1 : 50;
  EXPECT_EQ(Unit(no)->GetCount(), before + 1);
  EXPECT_EQ(TextAt(RESULT + "New"), "+" + std::to_string(before) + "%");
  EXPECT_EQ(UiDump::FindByPath(RESULT + "New")->GetComponent<Text>()->color, (Color{0, 0.5f, 1, 1}));
  EXPECT_FALSE(UiDump::FindByPath(RESULT + "Effect")->activeSelf());
  EXPECT_EQ(cm->GetPlayerList().size(), 110u);
  EXPECT_EQ(Tabs()->GetCharaRows().size(), 110u);
  EXPECT_EQ(Played("se_get_levelup"), 1);
  EXPECT_EQ(Played("voice_powerup"), 1);
  for (const auto& row : DataBaseManager::Instance()->GetCharaList())
    if (row.no == no) {
      EXPECT_EQ(row.count, before + 1);
    }
  // Two pictures fly in from the sides and are gone once they meet.
  auto pictures = [] {
    int n = 0;
    for (Transform* child : UiDump::FindByPath(RESULT + "Chara")->transform()->parent()->children())
      if (child->gameObject()->name == "Chara" && !child->gameObject()->destroyed()) ++n;
    return n;
  };
  EXPECT_EQ(pictures(), 3);
  Seconds(0.6f);
  EXPECT_EQ(pictures(), 1);
}

// A newcomer goes before the first later character that is not a favourite; favourites keep the top.
TEST_F(GachaTest, ANewRowTakesItsPlaceBelowTheFavourites) {
  ASSERT_NO_FATAL_FAILURE(StartWith({{8, 1, 1}, {3}, {5}, {9}}));
  CharactorManager* cm = CharactorManager::Instance();
  ASSERT_EQ(RowOrder(), (std::vector<int>{8, 3, 5, 9}));
  struct Case {
    int no;
    std::vector<int> order;
  };
  const Case cases[] = {
      {1, {8, 1, 3, 5, 9}},
      {7, {8, 1, 3, 5, 7, 9}},
      {12, {8, 1, 3, 5, 7, 9, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    cm->AddPlayer(ScriptPlayer::Create(c.no, 1, 1, 1, 0, 0));
    Tabs()->AddChara(c.no);
    Frame();
    EXPECT_EQ(ListOrder(), c.order);
    EXPECT_EQ(RowOrder(), c.order);
  }
  // A rebuild draws the roster's own order, which agrees.
  Tabs()->UpdateChara(true);
  Frame();
  EXPECT_EQ(RowOrder(), (std::vector<int>{8, 1, 3, 5, 7, 9, 12}));
}

TEST_F(GachaTest, ARowsLevelButtonLevelsTheCharacterAndSpendsGold) {
  ASSERT_NO_FATAL_FAILURE(StartWith({{4}}));
  SetGold(1000);
  OpenTab(FooterTabs::TAB_CHARA);
  const std::string row = UI + "CharaPanel/View/Content/Chara/";
  EXPECT_EQ(TextAt(row + "Level"), "1");
  EXPECT_EQ(TextAt(row + "ButtonLevel/Cost"), "10");
  EXPECT_EQ(TextAt(row + "Spd"), "6.0秒");
  EXPECT_EQ(TextAt(row + "Cri"), "3倍/3%");
  EXPECT_EQ(TextAt(row + "Count"), "");
  const BigInteger atk = Unit(4)->GetAtk();

  TapWidget(row + "ButtonLevel");
  EXPECT_EQ(Unit(4)->GetLevel(), 2);
  EXPECT_EQ(DataManager::Instance()->GetGold(), 990);
  EXPECT_GT(Unit(4)->GetAtk(), atk);
  EXPECT_EQ(TextAt(row + "Level"), "2");
  EXPECT_EQ(TextAt(row + "ButtonLevel/Cost"), "17");
  EXPECT_EQ(DataBaseManager::Instance()->GetCharaList()[0].level, 2);
  EXPECT_EQ(DataBaseManager::Instance()->GetString("COIN").value_or(""), "990");
  EXPECT_EQ(Played("se_levelup"), 1);

  // From level 2, 10 levels cost 489: the +10 button is there and buys them.
  ASSERT_TRUE(UiDump::FindByPath(row + "Button10")->activeSelf());
  TapWidget(row + "Button10");
  EXPECT_EQ(Unit(4)->GetLevel(), 12);
  EXPECT_EQ(DataManager::Instance()->GetGold(), 990 - 489);
  EXPECT_FALSE(UiDump::FindByPath(row + "Button10")->activeSelf());  // 501 gold no longer buys 10
}

TEST_F(GachaTest, TheLevelButtonsShowOnlyWhatTheGoldBuys) {
  ASSERT_NO_FATAL_FAILURE(StartWith({{2}}));
  ScriptChara* row = Tabs()->GetCharaRows().at(0).get();
  ASSERT_NE(row, nullptr);
  ScriptPlayer* unit = Unit(2);
  const BigInteger plenty("1" + std::string(200, '0'));
  struct Case {
    int level;
    BigInteger gold;
    bool show100, show10, single;
    const char* cost;
  };
  // From level 1: one level costs 10, ten 418, a hundred 39,156.
  const Case cases[] = {
      {1, 9, false, false, false, "10"},
      {1, 10, false, false, true, "10"},
      {1, 417, false, false, true, "10"},
      {1, 418, false, true, true, "10"},
      {1, 39155, false, true, true, "10"},
      {1, 39156, true, true, true, "10"},
      {9899, plenty, true, true, true, nullptr},
      {9900, plenty, false, true, true, nullptr},
      {9990, plenty, false, false, true, nullptr},
      {9999, plenty, false, false, false, "MAXレベル"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    SCOPED_TRACE(BigToString(c.gold));
    unit->AddLevel(c.level - unit->GetLevel(), false);
    SetGold(c.gold);
    row->UpdateData();
    EXPECT_EQ(row->level_buttons.button_100levelup->gameObject()->activeSelf(), c.show100);
    EXPECT_EQ(row->level_buttons.button_10levelup->gameObject()->activeSelf(), c.show10);
    EXPECT_EQ(row->level_buttons.button_levelup->IsInteractable(), c.single);
    EXPECT_FLOAT_EQ(row->level_buttons.canvas_group_levelup->alpha, c.single ? 1.0f : 0.5f);
    if (c.cost) {
      EXPECT_EQ(row->level_buttons.text_levelup->GetText(), c.cost);
    }
    if (c.level == 9999) {
      EXPECT_EQ(row->level_buttons.text_levelup_atk->GetText(), "(MAX)");
    }
  }
  // A press the gold cannot pay for buys nothing.
  unit->AddLevel(1 - unit->GetLevel(), false);
  SetGold(9);
  row->OnLevelUp(1);
  EXPECT_EQ(unit->GetLevel(), 1);
  EXPECT_EQ(DataManager::Instance()->GetGold(), 9);
  // Nor does a press on a button that is dimmed or not shown; one the gold pays for buys.
  EXPECT_FALSE(row->level_buttons.Press(1));
  EXPECT_FALSE(row->level_buttons.Press(10));
  SetGold(418);
  row->UpdateData();
  EXPECT_FALSE(row->level_buttons.Press(100));
  EXPECT_TRUE(row->level_buttons.Press(10));
  EXPECT_EQ(unit->GetLevel(), 11);
  EXPECT_EQ(DataManager::Instance()->GetGold(), 0);
}

TEST_F(GachaTest, ARowShowsCopiesAndTheShadowOfAHiddenCharacter) {
  ASSERT_NO_FATAL_FAILURE(StartWith({{6, 1, 0, 3}}));
  ScriptChara* row = Tabs()->GetCharaRows().at(0).get();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text_count->GetText(), "+2%");
  EXPECT_FALSE(row->image_shadow->gameObject()->activeSelf());
  Unit(6)->SetVisible(0);
  Tabs()->UpdateChara(false);
  // The panel is closed, so the row waits out of view: read it as any reader does, through the list.
  row = Tabs()->GetCharaRows().at(0).get();
  EXPECT_TRUE(row->image_shadow->gameObject()->activeSelf());
}

// A render check of what the player sees: the result of a roll over the gacha panel, then the character
// panel stretched open with rows at different levels. The frames are kept for a person.
TEST_F(GachaTest, TheResultAndTheCharacterListAreDrawn) {
  ASSERT_NO_FATAL_FAILURE(StartWith({{2, 40}, {5, 1, 1, 3}, {7, 9999}, {11, 250}}));
  SetGold(100000);
  SetDia(10);
  OpenTab(FooterTabs::TAB_GACHA);
  TapWidget(UI + "GachaPanel/Button");
  Seconds(1.0f);
  Renderer::RenderFrame();
  Renderer::SaveScreenshot(::testing::TempDir() + "gacha_result.png");
  SDL_Surface* shot = Renderer::CaptureFrame();
  ASSERT_NE(shot, nullptr);
  for (const char* part : {"Title", "Chara", "New", "No", "Name", "ButtonClose"})
    EXPECT_GT(WidgetColours(shot, RESULT + part), 10) << part;
  SDL_FreeSurface(shot);

  Tabs()->GachaClose();
  OpenTab(FooterTabs::TAB_CHARA);
  Tabs()->OnCharaUpDown(true);
  Seconds(0.5f);
  Renderer::RenderFrame();
  Renderer::SaveScreenshot(::testing::TempDir() + "gacha_chara_panel.png");
  shot = Renderer::CaptureFrame();
  ASSERT_NE(shot, nullptr);
  const std::string first = UI + "CharaPanel/View/Content/Chara/";
  for (const char* part : {"Frame/Icon", "Name", "Level", "Atk", "Dps", "Cri", "Spd", "ButtonLevel/Cost"})
    EXPECT_GT(WidgetColours(shot, first + part), 8) << part;
  SDL_FreeSurface(shot);
}
