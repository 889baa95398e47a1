// The footer tabs as the player presses them: panels rise and close, one at a time, and keep their size.
#include "PlayFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"

namespace {
// Alpha, Size and LabelColour answer a missing widget with a value no check here expects (-1, {-1,
// -1} or clear), so a wrong path fails a comparison instead of dereferencing null.
class FooterTest : public PlayFixture {
 protected:
  // Up to play, with the day's login dialog put away.
  static bool UntilPlayClear() {
    // A false return reaches the ASSERT_TRUE in each test and ends it before any tab is pressed.
    if (!UntilPlay()) return false;
    CloseDialogs();
    return true;
  }
  static float Alpha(const std::string& path) {
    GameObject* g = UiDump::FindByPath(path);
    CanvasGroup* cg = g ? g->GetComponent<CanvasGroup>() : nullptr;
    return cg ? cg->alpha : -1;
  }
  static Vector2 Size(const std::string& path) {
    GameObject* g = UiDump::FindByPath(path);
    return g && g->rectTransform() ? g->rectTransform()->sizeDelta() : Vector2{-1, -1};
  }
  static Color LabelColour(const std::string& tab) {
    GameObject* g = UiDump::FindByPath("PlayScreen/UICanvas/Footer/" + tab + "/Text");
    return g ? g->GetComponent<Text>()->color : Color::clear();
  }
};
const std::string UI = "PlayScreen/UICanvas/";
}  // namespace

TEST_F(FooterTest, TabsOpenOnePanelAtATimeAndPressingAgainCloses) {
  ASSERT_TRUE(UntilPlayClear());
  TapWidget(UI + "Footer/TabGacha");
  Seconds(0.3f);
  EXPECT_EQ(Tabs()->GetOpenTab(), FooterTabs::TAB_GACHA);
  EXPECT_EQ(Alpha(UI + "GachaPanel"), 1.0f);
  EXPECT_FLOAT_EQ(Size(UI + "GachaPanel").y, 490);
  EXPECT_EQ(TextAt(UI + "GachaPanel/Count"), "0/110");
  // The open tab's label is yellow, 235/255 green and 4/255 blue; it must be white again once
  // another tab is open.
  EXPECT_EQ(LabelColour("TabGacha"), (Color{1, 0.92156863f, 0.015686275f, 1}));

  // Another tab closes the open panel first.
  TapWidget(UI + "Footer/TabTensei");
  Seconds(0.3f);
  EXPECT_EQ(Tabs()->GetOpenTab(), FooterTabs::TAB_TENSEI);
  // A closed panel is still found by its path: 0 here means faded out, whereas a missing one would
  // give -1.
  EXPECT_EQ(Alpha(UI + "GachaPanel"), 0.0f);
  EXPECT_FLOAT_EQ(Size(UI + "GachaPanel").y, 0);
  EXPECT_EQ(Alpha(UI + "TenseiPanel"), 1.0f);
  EXPECT_EQ(TextAt(UI + "TenseiPanel/Level"), "転生Lv.0");
  EXPECT_EQ(LabelColour("TabGacha"), Color::white());

  // The same tab again closes it.
  TapWidget(UI + "Footer/TabTensei");
  Seconds(0.3f);
  EXPECT_EQ(Tabs()->GetOpenTab(), FooterTabs::TAB_NONE);
  EXPECT_EQ(Alpha(UI + "TenseiPanel"), 0.0f);
}

TEST_F(FooterTest, AnExpandedListReopensExpanded) {
  ASSERT_TRUE(UntilPlayClear());
  Tabs()->OnTab(FooterTabs::TAB_CHARA);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(Size(UI + "CharaPanel").y, 670);
  EXPECT_FLOAT_EQ(Size(UI + "CharaPanel/View").y, 460);
  TapWidget(UI + "CharaPanel/UpDown");
  Seconds(0.3f);
  EXPECT_TRUE(Tabs()->IsCharaExpanded());
  EXPECT_EQ(TextAt(UI + "CharaPanel/UpDown/Text"), "↓");
  // Stretching adds 820 to the panel (670 to 1490) but 800 to its view (460 to 1260), so both
  // heights are checked.
  EXPECT_FLOAT_EQ(Size(UI + "CharaPanel").y, 1490);
  // Closing must not reset the stretched state: the reopened panel has to reach 1490 with no
  // second press on UpDown.
  Tabs()->CloseTabAll();
  Seconds(0.3f);
  Tabs()->OnTab(FooterTabs::TAB_CHARA);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(Size(UI + "CharaPanel").y, 1490);
  EXPECT_FLOAT_EQ(Size(UI + "CharaPanel/View").y, 1260);
}

TEST_F(FooterTest, TheTenseiButtonWaitsForFloor501) {
  ASSERT_TRUE(UntilPlayClear());
  DataManager* dm = DataManager::Instance();
  // The panel is never opened in this test; the flag is read from the closed panel's button.
  auto enabled = [] {
    return UiDump::FindByPath(UI + "TenseiPanel/Button")->GetComponent<Button>()->interactable;
  };
  // The floor is set directly, so UpdateTensei has to run before the button is read. 500 and 501
  // are the two sides of the limit.
  dm->floor = 500;
  Tabs()->UpdateTensei();
  EXPECT_FALSE(enabled());
  dm->floor = 501;
  Tabs()->UpdateTensei();
  EXPECT_TRUE(enabled());
}
