// Labels written with a number follow the player's notation: they are written again when it changes,
// unless other code has since put its own text in them, and the setting is read afresh when the
// preferences change behind it.
#include "core/CommonManager.h"
#include "core/NumberLabel.h"
#include "core/PlayerSettings.h"
#include "core/TextExtension.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/render/Text.h"
#include "tests/engine/device/PrefsFixture.h"

namespace {
struct NumberLabelTest : PrefsFixture {
  void SetUp() override {
    PrefsFixture::SetUp();
    World::Clear();
  }
  void TearDown() override {
    World::Clear();
    PrefsFixture::TearDown();
  }
  static Text* Label(const char* name) { return GameObject::Create(name)->AddComponent<Text>(); }
};
}  // namespace

TEST_F(NumberLabelTest, LabelsAreRewrittenInTheNewNotation) {
  const BigInteger gold("123456789012345678");
  Text* hp = Label("hp");
  Text* counter = Label("gold");
  Text* pair = Label("pair");
  Text* taken = Label("taken");
  TextExtension::SetText(hp, gold, "HP ", "!");
  TextExtension::SetTextGold(counter, BigInteger(1234567));
  TextExtension::SetTextComposed(pair, [gold] { return CommonManager::GetText(gold) + "←" + CommonManager::GetText(BigInteger(10000)); });
  TextExtension::SetText(taken, gold);
  taken->SetText("----");  // the screen wrote its own text since
  EXPECT_EQ(hp->text, "HP 12.34京!");
  EXPECT_EQ(counter->text, "123万4567");
  EXPECT_EQ(pair->text, "12.34京←1.00万");

  PlayerSettings::SetNotation(Notation::Letters);
  EXPECT_EQ(hp->text, "HP 123aa!");
  EXPECT_EQ(counter->text, "1.23456M");
  EXPECT_EQ(pair->text, "123aa←10.0K");
  EXPECT_EQ(taken->text, "----");

  PlayerSettings::SetNotation(Notation::Scientific);
  EXPECT_EQ(hp->text, "HP 1.23e17!");

  // A label that is gone is not touched (and nothing crashes).
  World::Clear();
  PlayerSettings::SetNotation(Notation::Japanese);
}

TEST_F(NumberLabelTest, TheNotationIsReadAgainWhenThePreferencesChange) {
  const BigInteger v(123456);
  EXPECT_EQ(PlayerSettings::GetNotation(), Notation::Japanese);
  PlayerPrefs::SetInt(PlayerSettings::KEY_NOTATION, static_cast<int>(Notation::Engineering));
  EXPECT_EQ(PlayerSettings::GetNotation(), Notation::Engineering);
  ASSERT_TRUE(PlayerPrefs::Save());
  // Another data folder: its own preferences, no notation stored, so the default.
  const std::string other = dir + "/other";
  Application::SetPersistentDataPath(other);
  EXPECT_EQ(PlayerSettings::GetNotation(), Notation::Japanese);
  Application::SetPersistentDataPath(dir);
  EXPECT_EQ(PlayerSettings::GetNotation(), Notation::Engineering);
  // A value from a later version, or a damaged one, is the default.
  PlayerPrefs::SetInt(PlayerSettings::KEY_NOTATION, 9);
  EXPECT_EQ(PlayerSettings::GetNotation(), Notation::Japanese);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerSettings::GetNotation(), Notation::Engineering);
}
