// Preferences: values survive a reload, types are kept apart, a damaged file is kept aside.
#include <fstream>
#include <sstream>

#include "engine/device/PlayerPrefs.h"
#include "tests/engine/device/PrefsFixture.h"

namespace {
// Checks the preferences through their own calls and, where needed, by reading or preparing the
// file directly. Values are held in memory: Save writes them to the file, and Reload drops them so
// that they are read from the file again. PrefsFixture reloads on an empty folder, so a test
// starts without keys.
struct PlayerPrefsTest : PrefsFixture {
  // The temporary stream closes at the end of the statement, so the text is in the file when this
  // returns.
  void WriteFile(const std::string& text) { std::ofstream(PlayerPrefs::FilePath()) << text; }
  std::string ReadFile(const std::string& path) {
    std::stringstream ss;
    ss << std::ifstream(path).rdbuf();
    return ss.str();
  }
};
}  // namespace

TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndReload) {
  PlayerPrefs::SetInt("count", -42);
  PlayerPrefs::SetFloat("volume", 0.7f);
  PlayerPrefs::SetString("TAKEOVERDATEA", "2025/04/01 00:00:00");
  PlayerPrefs::SetString("name", "ハコニワ\n\"引用\"");
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::DeleteKey("gone");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();

  EXPECT_EQ(PlayerPrefs::GetInt("count"), -42);
  // Compared exactly: the saved text must carry enough digits to give back the same float.
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.7f);
  EXPECT_EQ(PlayerPrefs::GetString("TAKEOVERDATEA"), "2025/04/01 00:00:00");
  EXPECT_EQ(PlayerPrefs::GetString("name"), "ハコニワ\n\"引用\"");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"prefs.json"}));  // no temporary left behind
  EXPECT_TRUE(errors.empty());
}

TEST_F(PlayerPrefsTest, UnsavedChangesAreNotOnDiskAndOtherTypesReadAsTheDefault) {
  PlayerPrefs::SetInt("n", 5);
  PlayerPrefs::SetString("s", "text");
  // A value of another type is not converted: the number 5 read as a string gives the caller's
  // default.
  EXPECT_EQ(PlayerPrefs::GetString("n", "def"), "def");
  EXPECT_EQ(PlayerPrefs::GetInt("s", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetFloat("n"), 5.0f);  // a whole number is a number
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 3), 3);
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("n"));
}

TEST_F(PlayerPrefsTest, DamagedFileIsKeptAsideAndLogged) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"cut off", "{\"count\": 4"},
      {"not an object", "[1, 2, 3]"},
      {"binary junk", "\x01\x02\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each row with an empty folder, so a file set aside by the row before cannot satisfy
    // the checks.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    errors.clear();
    // The file is read at the first access after Reload, not by Reload itself. That is why the
    // text can be written afterwards and the error appears at HasKey.
    PlayerPrefs::Reload();
    WriteFile(c.text);
    EXPECT_FALSE(PlayerPrefs::HasKey("count"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("damaged"), std::string::npos);
    // The damaged text is still there under another name, and new values save normally.
    EXPECT_EQ(ReadFile(PlayerPrefs::FilePath() + ".damaged"), c.text);
    PlayerPrefs::SetInt("count", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("count"), 1);
  }
}

TEST_F(PlayerPrefsTest, UnknownEntriesInTheFileAreKept) {
  WriteFile(R"({"list": [1, 2], "count": 3})");
  // SetInt has to load the existing file before changing it, or Save would write count alone and
  // lose the list.
  PlayerPrefs::SetInt("count", 4);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_NE(ReadFile(PlayerPrefs::FilePath()).find("\"list\""), std::string::npos);
}
