// Pictures by resource path: single pictures, sheets with their list, folders, named sheet pictures,
// and what a missing or damaged resource gives.
#include <gtest/gtest.h>

#include "tests/engine/render/RenderFixture.h"

using ResourcesTest = RenderFixture;

TEST_F(ResourcesTest, LoadsPicturesSheetsAndFolders) {
  MakePicture("Image/icon_Coin", 40, 30, {255, 200, 0, 255});
  MakePicture("Image/kirisd_16", 128, 64, {10, 20, 30, 255});
  // The list sits beside the picture under the same base name. One entry gives only a pivot and
  // the other only a border, so each can be checked on its own.
  WriteFile("Image/kirisd_16.json", R"({"sprites":[
      {"name":"kirisd_16_0","x":0,"y":0,"w":64,"h":64,"pivot":[0.5,0]},
      {"name":"kirisd_16_1","x":64,"y":0,"w":64,"h":64,"border":[4,5,6,7]}]})");
  // `b_enemy` is made first, so that the sorted result below cannot come from the order of
  // creation.
  MakePicture("Image/Enemy/b_enemy", 10, 10, {0, 0, 0, 255});
  MakePicture("Image/Enemy/a_enemy", 20, 20, {0, 0, 0, 255});

  auto coin = Resources::LoadSprite("Image/icon_Coin");
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->w, 40);
  EXPECT_EQ(coin->h, 30);
  // Without a list the whole picture is one sprite, with its pivot in the centre and 100 pixels
  // per unit.
  EXPECT_EQ(coin->pivot, (Vector2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(coin->pixelsPerUnit, 100);
  EXPECT_EQ(Resources::LoadSprite("Image/icon_Coin"), coin) << "loaded once and kept";

  auto sheet = Resources::LoadAllSprites("Image/kirisd_16");
  ASSERT_EQ(sheet.size(), 2u);
  EXPECT_EQ(sheet[1]->x, 64);
  EXPECT_EQ(sheet[0]->pivot, (Vector2{0.5f, 0}));
  // The top border is the last of the four numbers in the list.
  EXPECT_FLOAT_EQ(sheet[1]->border_t, 7);
  EXPECT_EQ(sheet[0]->texture, sheet[1]->texture) << "one page for the whole sheet";
  // A path to a sheet without a name gives its first picture. A name can follow `#` or come as a
  // second argument, and both lead to the same loaded object.
  EXPECT_EQ(Resources::LoadSprite("Image/kirisd_16"), sheet[0]);
  EXPECT_EQ(Resources::LoadSprite("Image/kirisd_16#kirisd_16_1"), sheet[1]);
  EXPECT_EQ(Resources::LoadSprite("Image/kirisd_16", "kirisd_16_1"), sheet[1]);

  // The slash at the end asks for a folder instead of a sheet.
  auto folder = Resources::LoadAllSprites("Image/Enemy/");
  ASSERT_EQ(folder.size(), 2u);
  EXPECT_EQ(folder[0]->name, "a_enemy") << "sorted by file name";
  EXPECT_TRUE(Resources::Exists("Image/Enemy/"));
  EXPECT_TRUE(Resources::Exists("Image/kirisd_16#kirisd_16_0"));
  // The page itself exists, so this is false only because the name after `#` is looked up too.
  EXPECT_FALSE(Resources::Exists("Image/kirisd_16#nope"));
}

TEST_F(ResourcesTest, MissingOrDamagedResourcesWarnOnceAndGiveNothing) {
  std::vector<std::string> warnings;
  Log::SetSink([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Warning) warnings.push_back(line);
  });
  MakePicture("Image/broken", 8, 8, {1, 1, 1, 255});
  WriteFile("Image/broken.json", "{\"sprites\": [ {\"name\": ");  // cut off
  MakePicture("Image/wide", 16, 16, {1, 1, 1, 255});
  WriteFile("Image/wide.json", R"({"sprites":[{"name":"too_big","x":8,"y":8,"w":100,"h":100}]})");
  WriteFile("Image/notapng.png", "this is not a picture");

  // Asked for twice on purpose: the count at the end expects a single warning, and the `Exists`
  // call further down must not add another.
  EXPECT_EQ(Resources::LoadSprite("Image/nothing"), nullptr);
  EXPECT_EQ(Resources::LoadSprite("Image/nothing"), nullptr);
  EXPECT_TRUE(Resources::LoadAllSprites("Image/NoFolder/").empty());
  // The picture itself is fine, but with a damaged list the result is empty and does not fall back
  // to the whole picture.
  EXPECT_TRUE(Resources::LoadAllSprites("Image/broken").empty());
  EXPECT_EQ(Resources::LoadSprite("Image/notapng"), nullptr);
  EXPECT_FALSE(Resources::Exists("Image/nothing"));
  // A rectangle past the page is cut to the page.
  auto wide = Resources::LoadSprite("Image/wide");
  ASSERT_TRUE(wide);
  // The rectangle starts at 8 on a page of 16, so 16 - 8 = 8 of the 100 pixels asked for remain.
  EXPECT_EQ(wide->w, 8);
  EXPECT_EQ(wide->h, 8);
  Log::SetSink(nullptr);

  // Counts the warnings that mention a given path, so other warnings do not disturb the result.
  const auto count = [&](const std::string& part) {
    return std::count_if(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(part) != std::string::npos; });
  };
  EXPECT_EQ(count("Image/nothing"), 1) << "one warning however often it is asked for";
  EXPECT_EQ(count("Image/NoFolder/"), 1);
  // This warning has to name the list file, since that is the damaged one.
  EXPECT_EQ(count("broken.json"), 1);
}
