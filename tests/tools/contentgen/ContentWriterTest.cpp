// The generated content holds every picture and sound the game asks for by name, the folders the
// enemy lists are read from are full and match their name lists, and every clip is a real sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the generated content on disk against the manifest beside it and the required and name
// lists in the assets folder. The fixture loads the manifest before each test; the tests split its
// lines into entries, map each entry to a file and inspect the bytes directly: PNG and WAV headers
// at fixed offsets, sheet JSON by regex or substring. Nothing here writes content, so it must be
// generated before the tests run. The read helpers turn a missing file into an empty result, which
// then shows up as a failed size or count check.
const fs::path CONTENT = HK_DEFAULT_CONTENT_DIR;
const fs::path ASSETS = HK_DEFAULT_ASSETS_DIR;

std::vector<std::string> ReadLines(const fs::path& file, bool skip_comments = false) {
  std::ifstream f(file, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(f, line)) {
    // Binary mode keeps the CR of a CRLF ending. It is stripped before the empty test, so a line
    // holding only a CR counts as blank.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || (skip_comments && line[0] == '#')) continue;
    lines.push_back(line);
  }
  return lines;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream f(file, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

struct Entry {
  std::string kind, path, sprite;
};

// Splits on whitespace, so a path can't contain spaces. Words absent from the line leave their
// fields empty, as sprite is when a line has only a kind and a path.
Entry Parse(const std::string& line) {
  std::istringstream in(line);
  Entry e;
  in >> e.kind >> e.path >> e.sprite;
  return e;
}

// The file a manifest line stands for.
fs::path FileOf(const Entry& e) {
  // Every kind but audio resolves to a .png, so a sheet entry stands for its picture here and its
  // .json has to be checked separately.
  if (e.kind == "audio") return CONTENT / (e.path + ".wav");
  return CONTENT / (e.path + ".png");
}

// Width and height from a PNG's IHDR chunk (it follows the 8-byte signature); 0 x 0 when unreadable.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& file) {
  std::string png = ReadAll(file);
  // 24 bytes cover the signature (8), chunk length (4), chunk type (4), width (4) and height (4).
  // The size test comes first because compare throws when its offset is past the end.
  if (png.size() < 24 || png.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    // Each char goes through uint8_t first, or a byte of 0x80 and up could sign-extend and smear
    // the higher bits. Example: 00 00 04 38 gives 4 * 256 + 56 = 1080.
    return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 | uint32_t(uint8_t(png[at + 2])) << 8 |
           uint32_t(uint8_t(png[at + 3]));
  };
  return {be32(16), be32(20)};
}

bool NonEmptyFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0;
}

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto lines = ReadLines(CONTENT / "manifest.txt");
    // A fatal failure in SetUp keeps the test body from running, so no test loops over an empty
    // manifest and passes.
    ASSERT_FALSE(lines.empty()) << "no manifest in " << CONTENT;
    manifest.insert(lines.begin(), lines.end());
  }
  // Counts pictures directly in a folder, from the manifest rather than the disk. The folder must
  // end in a slash: the search for a further slash starts right after it and rules out subfolders.
  int CountPictures(const std::string& folder) const {
    int n = 0;
    for (auto& line : manifest) {
      Entry e = Parse(line);
      if (e.kind == "picture" && e.path.rfind(folder, 0) == 0 && e.path.find('/', folder.size()) == std::string::npos) ++n;
    }
    return n;
  }
  std::set<std::string> manifest;
};

TEST_F(ContentTest, EveryRequiredResourceIsListedAndWritten) {
  auto required = ReadLines(ASSETS / "content" / "required.txt", true);
  // A floor on the list's length, so a missing or truncated list can't pass by giving the loop
  // nothing to do.
  ASSERT_GT(required.size(), 200u);
  // Caches each sheet's JSON by path, since many required lines can name sprites of the same
  // sheet.
  std::map<std::string, std::string> sheet_json;
  for (auto& line : required) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(manifest.count(line)) << "missing from manifest.txt";
    Entry e = Parse(line);
    ASSERT_TRUE(e.kind == "picture" || e.kind == "sheet" || e.kind == "audio") << "unknown kind";
    EXPECT_TRUE(NonEmptyFile(FileOf(e))) << FileOf(e);
    if (e.kind == "sheet") {
      auto& json = sheet_json[e.path];
      if (json.empty()) json = ReadAll(CONTENT / (e.path + ".json"));
      // The closing quote is part of the search, so kiridot_1 isn't satisfied by kiridot_10. The
      // match also relies on JSON written without spaces around the colon.
      EXPECT_NE(json.find("\"name\":\"" + e.sprite + "\""), std::string::npos) << "sprite not in " << e.path << ".json";
    }
  }
}

TEST_F(ContentTest, EveryManifestLineHasItsFile) {
  for (auto& line : manifest) {
    Entry e = Parse(line);
    EXPECT_TRUE(NonEmptyFile(FileOf(e))) << line;
  }
}

TEST_F(ContentTest, SheetRectanglesLieInsideTheirPicture) {
  // Matches only compact entries with the keys in this order and nothing after h; the count check
  // below fails if the format changes so that none match.
  std::regex rect("\\{\"name\":\"([^\"]+)\",\"x\":(\\d+),\"y\":(\\d+),\"w\":(\\d+),\"h\":(\\d+)\\}");
  for (const char* sheet : {"Image/kiridot", "Image/kirisd_16", "Image/Ad/video_0", "Image/Ad/video_1", "Image/Ad/video_2"}) {
    SCOPED_TRACE(sheet);
    auto [width, height] = PngSize(CONTENT / (std::string(sheet) + ".png"));
    ASSERT_GT(width, 0u);
    std::string json = ReadAll(CONTENT / (std::string(sheet) + ".json"));
    int count = 0;
    for (std::sregex_iterator it(json.begin(), json.end(), rect), end; it != end; ++it, ++count) {
      uint32_t x = std::stoul((*it)[2]), y = std::stoul((*it)[3]), w = std::stoul((*it)[4]), h = std::stoul((*it)[5]);
      EXPECT_GT(w, 0u);
      // Equality is allowed: a rectangle covers columns x to x + w - 1, so one touching the right
      // edge has x + w == width.
      EXPECT_LE(x + w, width) << (*it)[1];
      EXPECT_LE(y + h, height) << (*it)[1];
    }
    EXPECT_GT(count, 0);
  }
}

// The screens being built lay these pictures out by their size: the three moods of the guide swap
// in place, the banners fill the strip at the bottom, the video frames fill a portrait screen.
TEST_F(ContentTest, ScreenPicturesHaveTheSizesTheirScreensUse) {
  struct Size {
    const char* path;
    uint32_t w, h;
  };
  const Size sizes[] = {
      {"Image/Tutorial/guide_normal", 384, 512}, {"Image/Tutorial/guide_smile", 384, 512},
      {"Image/Tutorial/guide_surprised", 384, 512}, {"Image/Tutorial/story", 540, 960},
      {"Image/Tutorial/hand", 128, 128},          {"Image/Tutorial/window", 128, 96},
      {"Image/Ad/banner_0", 1080, 168},           {"Image/Ad/banner_5", 1080, 168},
      {"Image/Help/tap", 256, 192},               {"Image/Help/tensei", 256, 192},
      {"Image/UI/hukidashi", 256, 160},           {"Image/UI/hukidashi2", 256, 160},
      {"Image/UI/consent", 64, 64},
  };
  for (auto& s : sizes) {
    SCOPED_TRACE(s.path);
    auto [w, h] = PngSize(CONTENT / (std::string(s.path) + ".png"));
    EXPECT_EQ(w, s.w);
    EXPECT_EQ(h, s.h);
  }
  // The message window is drawn nine-sliced.
  EXPECT_NE(ReadAll(CONTENT / "Image/Tutorial/window.json").find("\"border\":[24,24,24,24]"), std::string::npos);
  // Every video has 16 frames of 270 x 480, numbered from 00.
  std::regex frame("\"name\":\"(video_\\d_\\d\\d)\",\"x\":\\d+,\"y\":\\d+,\"w\":(\\d+),\"h\":(\\d+)");
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    std::string json = ReadAll(CONTENT / ("Image/Ad/video_" + std::to_string(v) + ".json"));
    std::set<std::string> names;
    for (std::sregex_iterator it(json.begin(), json.end(), frame), end; it != end; ++it) {
      names.insert((*it)[1]);
      EXPECT_EQ((*it)[2], "270");
      EXPECT_EQ((*it)[3], "480");
    }
    // The set folds repeated names together, so this demands 16 distinct frames.
    EXPECT_EQ(names.size(), 16u);
    for (int f = 0; f < 16; ++f) {
      char name[32];
      std::snprintf(name, sizeof name, "video_%d_%02d", v, f);
      EXPECT_TRUE(names.count(name)) << name;
    }
  }
}

TEST_F(ContentTest, RosterHas110NamesAnd110Pictures) {
  auto names = ReadLines(ASSETS / "names" / "charactors.txt");
  EXPECT_EQ(names.size(), 110u);
  std::set<std::string> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), names.size()) << "two characters share a name";
  std::string json = ReadAll(CONTENT / "Image" / "kiridot.json");
  std::regex name("\"name\":\"([^\"]+)\"");
  std::set<std::string> sprites;
  for (std::sregex_iterator it(json.begin(), json.end(), name), end; it != end; ++it) sprites.insert((*it)[1]);
  EXPECT_EQ(sprites.size(), 110u);
  // Together with the size check, this pins the set to exactly kiridot_0 to kiridot_109, with no
  // gaps or extras.
  for (int i = 0; i < 110; ++i) EXPECT_TRUE(sprites.count("kiridot_" + std::to_string(i))) << i;
}

TEST_F(ContentTest, EnemyFoldersAreFullAndMatchTheirNameLists) {
  struct Folder {
    std::string folder, names;
    int at_least;
  };
  const Folder folders[] = {
      {"Image/Enemy/", "enemies.txt", 30},        {"Image/Boss/1/", "bosses_1.txt", 8}, {"Image/Boss/2/", "bosses_2.txt", 7},
      {"Image/Boss/3/", "bosses_3.txt", 6},       {"Image/Boss/4/", "bosses_4.txt", 5}, {"Image/Boss/5/", "bosses_5.txt", 4},
      {"Image/Boss/6/", "bosses_6.txt", 3},
  };
  for (auto& f : folders) {
    SCOPED_TRACE(f.folder);
    int pictures = CountPictures(f.folder);
    // The floor matters because the equality below would also hold for an empty folder with an
    // empty list.
    EXPECT_GE(pictures, f.at_least);
    EXPECT_EQ(size_t(pictures), ReadLines(ASSETS / "names" / f.names).size()) << "one name per picture, same order";
  }
}

// The name is compared byte for byte in UTF-8, so the similar-looking WAVE DASH (E3 80 9C) in
// place of the FULLWIDTH TILDE (EF BD 9E) fails.
TEST_F(ContentTest, TheRepairedBossNameExists) {
  bool found = false;
  for (int r = 1; r <= 6; ++r)
    for (auto& n : ReadLines(ASSETS / "names" / ("bosses_" + std::to_string(r) + ".txt")))
      found = found || n == "\xE3\x82\x8D\xEF\xBD\x9E\xE3\x81\xBF\xE3\x82\x89";  // ろ～みら, FULLWIDTH TILDE
  EXPECT_TRUE(found);
}

TEST_F(ContentTest, EveryClipIsAudiblePcm) {
  int clips = 0;
  for (auto& line : manifest) {
    Entry e = Parse(line);
    if (e.kind != "audio") continue;
    ++clips;
    SCOPED_TRACE(e.path);
    std::string wav = ReadAll(FileOf(e));
    // Guards the fixed-offset reads below, which expect a 44-byte header with the data chunk at
    // byte 36.
    ASSERT_GT(wav.size(), 44u);
    // WAV numbers are little-endian: the rate bytes 44 AC 00 00 read as 0x44 + 0xAC * 256 = 44100.
    auto le16 = [&](size_t at) { return uint32_t(uint8_t(wav[at])) | uint32_t(uint8_t(wav[at + 1])) << 8; };
    auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
    ASSERT_EQ(wav.substr(0, 4), "RIFF");
    ASSERT_EQ(wav.substr(8, 4), "WAVE");
    ASSERT_EQ(wav.substr(12, 4), "fmt ");
    EXPECT_EQ(le16(20), 1u) << "PCM";
    uint32_t channels = le16(22), rate = le32(24), bits = le16(34);
    EXPECT_TRUE(channels == 1 || channels == 2);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(bits, 16u);
    ASSERT_EQ(wav.substr(36, 4), "data");
    uint32_t bytes = le32(40);
    // The data must run exactly to the end of the file, which also keeps the sample loop in
    // bounds. Widening to size_t before adding avoids a 32-bit wrap.
    ASSERT_EQ(size_t(bytes) + 44, wav.size());
    // Counts 16-bit values across all channels, so a stereo clip has two per moment of sound.
    size_t samples = bytes / 2;
    ASSERT_GT(samples, 0u);
    double sum = 0;
    int peak = 0;
    for (size_t i = 0; i < samples; ++i) {
      // The int16_t cast restores the sign; holding the result in an int lets abs(-32768) give
      // 32768.
      int v = int16_t(le16(44 + i * 2));
      sum += double(v) * v, peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 3000) << "nearly silent";
    // The root mean square catches what the peak misses: a single click of 10000 in 44100
    // otherwise silent samples passes the peak test but averages only about 48.
    EXPECT_GT(std::sqrt(sum / samples), 300.0) << "nearly silent";
    if (e.path.rfind("Audio/BGM/", 0) == 0) {
      EXPECT_EQ(channels, 2u);
      // Dividing by channels gives moments of sound: 2646000 stereo samples are 1323000 per
      // channel, exactly 30 s at 44100.
      EXPECT_GE(double(samples / channels) / rate, 30.0) << "music loops last at least 30 s";
    }
  }
  EXPECT_GE(clips, 50);
}

}  // namespace
