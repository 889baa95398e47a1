// The player's access switches on the play screen: calm motion (no shake on a falling great boss, pop-ins
// without overshoot), larger text that still fits its boxes, rarity marks on the cards, patterned warning
// bands. Each scenario also looks at the switch off, which must stay the game's own look.
// HK_KEEP_FRAMES=1 keeps the frames drawn here in the working folder, for a look by eye.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "core/PlayerSettings.h"
#include "core/RarityMark.h"
#include "dialogs/ScriptOther.h"
#include "dialogs/ScriptOtherGet.h"
#include "engine/render/Image.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "tests/play/PlayFixture.h"
#include "title/ScriptDisplayOption.h"
#include "title/ScriptHelp.h"
#include "title/ScriptOption.h"

namespace {
const std::string UI = "PlayScreen/UICanvas/";

class AccessSwitchesTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    ASSERT_TRUE(UntilPlay());
    CloseDialogs();
  }
  // Draws the frame and, with HK_KEEP_FRAMES set, keeps it as `name`.png.
  void Keep(const std::string& name) {
    Renderer::RenderFrame();
    const std::string png = std::getenv("HK_KEEP_FRAMES") ? name + ".png" : dir_ + "/" + name + ".png";
    Renderer::SaveScreenshot(png);
  }
  static void StandOnGreatBoss() {
    DataManager* dm = DataManager::Instance();
    dm->AddFloor(99 - dm->GetFloor());
    KillEnemy();
    ASSERT_TRUE(FramesUntil([&] { return dm->GetFloor() == 100 && PlayManager::Instance()->game_type == GAME_PLAY; }));
  }
  static void KillEnemy() {
    EnemyManager::Instance()->SetHp(BigInteger(1));
    EnemyField::Current()->DamageEnemy(BigInteger(1), {-1.5f, 0}, false, false, 0, false);
  }
  // Ends the run and starts the game again on the same data folder, the preferences read from disk.
  void Restart() {
    PlayerPrefs::Reload();  // forget what is only in memory
    ASSERT_NO_FATAL_FAILURE(Reboot());
    ASSERT_TRUE(UntilPlay());
    CloseDialogs();
  }
  // Up to the floor-10 boss standing, its warning bands still crossing.
  static void ToBossFloor() {
    DataManager* dm = DataManager::Instance();
    dm->AddFloor(9 - dm->GetFloor());
    KillEnemy();
    ASSERT_TRUE(FramesUntil([&] { return dm->GetFloor() == 10 && PlayManager::Instance()->game_type == GAME_PLAY; }));
    Seconds(0.5f);
  }
  static void SwitchAll(bool on) {
    PlayerSettings::SetReduceMotion(on);
    PlayerSettings::SetLargerText(on);
    PlayerSettings::SetRarityMarks(on);
    PlayerSettings::SetBandPatterns(on);
  }
  static bool Shown(const std::string& path) {
    GameObject* g = UiDump::FindByPath(path);
    return g && g->activeInHierarchy();
  }
};

TEST_F(AccessSwitchesTest, CalmMotionKeepsAFallingGreatBossStill) {
  // The boss shakes as it falls, and twice more on the finale; calm, it stands where it stood.
  for (bool calm : {false, true}) {
    SCOPED_TRACE(calm ? "calm" : "full motion");
    PlayerSettings::SetReduceMotion(calm);
    ASSERT_NO_FATAL_FAILURE(StandOnGreatBoss());
    Transform* boss = EnemyField::Current()->image_enemy->transform();
    const Vector3 at = boss->localPosition();
    KillEnemy();
    float moved = 0;
    for (int i = 0; i < 60 * 5; ++i) {
      Frame();
      const Vector3 p = boss->localPosition();
      moved = std::max({moved, std::fabs(p.x - at.x), std::fabs(p.y - at.y)});
    }
    if (calm) {
      EXPECT_LT(moved, 0.01f);  // float round-off of the position only
    } else {
      EXPECT_GT(moved, 5);
    }
    ASSERT_TRUE(FramesUntil([] { return PlayManager::Instance()->game_type == GAME_PLAY; }, 60 * 5));
  }
}

TEST_F(AccessSwitchesTest, CalmPopInsGrowStraightToFullSize) {
  // The options pop in past full size and settle (1.1, then 1); calm, they never pass it.
  for (bool calm : {false, true}) {
    SCOPED_TRACE(calm ? "calm" : "full motion");
    PlayerSettings::SetReduceMotion(calm);
    ScriptOption* options = ScriptOption::Open();
    ASSERT_NE(options, nullptr);
    float biggest = 0;
    for (int i = 0; i < 40; ++i) {
      Frame();
      biggest = std::max(biggest, options->transform()->localScale().x);
    }
    EXPECT_FLOAT_EQ(options->transform()->localScale().x, 1);
    if (calm) {
      EXPECT_LE(biggest, 1.0f);
    } else {
      EXPECT_GT(biggest, 1.05f);
    }
    options->OnClose();
    Seconds(1);
  }
}

// Every label on screen: at the larger size it stays inside every side of its box it kept at its own
// size, loses no line, and the short ones do grow.
TEST_F(AccessSwitchesTest, LargerTextGrowsYetStaysInsideItsBoxes) {
  // The widest texts: the full header (a 300-digit purse), the options, their display page and the help
  // page over the screen.
  DataManager::Instance()->AddGold(BigInteger("1" + std::string(300, '0')));
  HeaderCounters::Current()->UpdateGold();
  ScriptOption::Open();
  ScriptDisplayOption::Open();
  ScriptHelp::Open();
  Seconds(2);
  struct Seen {
    float w, h;
    int lines;
    float box_w, box_h;
  };
  std::map<Text*, Seen> normal;
  World::ForEachObject([&](GameObject* g) {
    Text* t = g->activeInHierarchy() ? g->GetComponent<Text>() : nullptr;
    if (!t || t->GetText().empty() || !g->rectTransform()) return;
    const Rect box = g->rectTransform()->rect();
    normal[t] = {t->layoutWidth(), t->layoutHeight(), t->lineCount(), box.w, box.h};
  });
  ASSERT_GT(normal.size(), 50u);

  PlayerSettings::SetLargerText(true);
  Seconds(0.5f);  // fitted labels settle
  Keep("larger_text");
  int grown = 0;
  for (auto& [t, n] : normal) {
    const std::string where = t->gameObject()->Path() + " \"" + t->GetText().substr(0, 40) + "\"";
    const Rect box = t->gameObject()->rectTransform()->rect();
    if (n.w <= n.box_w + 0.5f) {
      EXPECT_LE(t->layoutWidth(), box.w + 0.5f) << where;
    }
    if (n.h <= n.box_h + 0.5f) {
      EXPECT_LE(t->layoutHeight(), box.h + 0.5f) << where;
      EXPECT_GE(t->lineCount(), n.lines) << where;
    }
    grown += t->layoutHeight() > n.h + 1;
  }
  // Most labels have room to grow; the boxed ones that do not are the exception.
  EXPECT_GT(grown, static_cast<int>(normal.size()) / 2) << grown << " of " << normal.size();

  // Off again: every label is back to its own layout.
  PlayerSettings::SetLargerText(false);
  Seconds(0.5f);
  for (auto& [t, n] : normal) EXPECT_FLOAT_EQ(t->layoutHeight(), n.h) << t->gameObject()->Path();
}

TEST_F(AccessSwitchesTest, RarityMarksJoinTheLettersInTheCardGrid) {
  EnemyManager* em = EnemyManager::Instance();
  for (int i = 0; i < 10; ++i) em->AddEnemy(em->GetBossList()[static_cast<std::size_t>(i)]->GetName());
  TapWidget(UI + "Footer/TabOther");
  Seconds(0.5f);
  std::vector<ScriptOther*> rows;
  Tabs()->content_other->gameObject()->GetComponentsInChildren(rows);
  ASSERT_FALSE(rows.empty());
  // Off, only the letter; switched on with the grid open, each card shows one diamond per rank beside it.
  for (bool marks : {false, true}) {
    PlayerSettings::SetRarityMarks(marks);
    Frame();
    Keep(marks ? "cards_marked" : "cards");
    for (ScriptOther* row : rows) {
      const CardData* card = row->GetCard();
      ASSERT_NE(card, nullptr);
      const GameObject* me = row->gameObject();
      SCOPED_TRACE(card->GetName());
      EXPECT_EQ(row->text_rare.Get(me)->GetText(), card->GetRareString());
      Text* mark = row->text_rare_mark.Get(me);
      EXPECT_EQ(mark->gameObject()->activeInHierarchy(), marks);
      EXPECT_EQ(mark->GetText(), RarityMark::Pips(card->GetRare()));
    }
  }
  // The zoom of an owned card carries it too.
  rows.front()->OnOtherScale();
  Frame();
  EXPECT_TRUE(Shown(UI + "OtherPanel/Zoom/RareMark"));
  EXPECT_EQ(TextAt(UI + "OtherPanel/Zoom/RareMark"), RarityMark::Pips(rows.front()->GetCard()->GetRare()));
  Tabs()->OnOtherScaleClose();
  // So does the card-get dialog of a newly won card (a rank-2 one here).
  CardData* won = nullptr;
  for (const auto& c : em->GetBossList())
    if (c->GetRare() == 2 && c->GetCount() == 0) won = c.get();
  ASSERT_NE(won, nullptr);
  Services::Get().card_get->Show(won->GetSprite(), false);
  Frame();
  ScriptOtherGet* dialog = ScriptOtherGet::Current();
  ASSERT_NE(dialog, nullptr);
  Text* mark = dialog->text_rare_mark.Get(dialog->gameObject());
  EXPECT_TRUE(mark->gameObject()->activeInHierarchy());
  EXPECT_EQ(mark->GetText(), "◆◆");
}

TEST_F(AccessSwitchesTest, TheSwitchesSurviveARestart) {
  SwitchAll(true);
  ASSERT_NO_FATAL_FAILURE(Restart());
  EXPECT_TRUE(DOTween::reduce_motion);
  EXPECT_FLOAT_EQ(Text::GlobalScale(), PlayerSettings::LARGER_TEXT_SCALE);
  // A boss floor shows both the marked rarity frame and the patterned bands.
  ASSERT_NO_FATAL_FAILURE(ToBossFloor());
  EXPECT_TRUE(Shown("PlayScreen/Canvas/EnemyRare/Mark"));
  EXPECT_FALSE(TextAt("PlayScreen/Canvas/EnemyRare/Mark").empty());
  EXPECT_TRUE(Shown(UI + "Warning1/PatternTop"));
  Keep("restart_boss_floor");

  // And all off again after the next one: the game's own look.
  SwitchAll(false);
  ASSERT_NO_FATAL_FAILURE(Restart());
  EXPECT_FALSE(DOTween::reduce_motion);
  EXPECT_FLOAT_EQ(Text::GlobalScale(), 1);
  ASSERT_NO_FATAL_FAILURE(ToBossFloor());
  EXPECT_TRUE(Shown("PlayScreen/Canvas/EnemyRare/Text"));
  EXPECT_FALSE(Shown("PlayScreen/Canvas/EnemyRare/Mark"));
  EXPECT_FALSE(Shown(UI + "Warning1/PatternTop"));
}

TEST_F(AccessSwitchesTest, BandPatternsTellABossFromAGreatBossWithoutColour) {
  BossWarnings* warnings = BossWarnings::Current();
  ASSERT_EQ(warnings->band_patterns.size(), 4u);
  const struct {
    bool patterns, great;
    const char* row;  // the pattern's first mark
  } cases[] = {{false, false, ""}, {true, false, "▲"}, {true, true, "■"}, {false, true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.patterns ? "patterns" : "plain") + (c.great ? ", great boss" : ", boss"));
    PlayerSettings::SetBandPatterns(c.patterns);
    warnings->ShowWarnings(c.great, nullptr);
    Seconds(0.6f);
    if (c.patterns) Keep(c.great ? "bands_great" : "bands");
    for (const Ref<Text>& row : warnings->band_patterns) {
      EXPECT_EQ(row->gameObject()->activeInHierarchy(), c.patterns);
      if (c.patterns) {
        EXPECT_EQ(row->GetText().substr(0, 3), c.row);
      }
    }
    Seconds(3);
  }
}

}  // namespace
