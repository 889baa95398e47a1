// Picture files are unpacked on their first draw: loading gives the size from the file's header, a
// picture that is only held (under a hidden panel, out of view, in a list) stays packed, one that shows is
// unpacked once, and a damaged file still says so: at load when its damage shows in the file's make-up,
// at its first draw when only unpacking finds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/render/RenderFixture.h"

namespace {
const Rgba BLACK{0, 0, 0, 255}, RED{220, 30, 30, 255}, GREEN{30, 200, 60, 255}, BLUE{30, 60, 220, 255};

std::uint32_t Crc(const unsigned char* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}
std::uint32_t Be32(const std::vector<unsigned char>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}
void PutBe32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
// Where the first chunk of that type starts (its length field), or 0.
std::size_t FindChunk(const std::vector<unsigned char>& b, const char* type) {
  for (std::size_t at = 8; at + 12 <= b.size(); at += 12 + Be32(b, at))
    if (std::equal(type, type + 4, b.begin() + static_cast<long>(at) + 4)) return at;
  return 0;
}
}  // namespace

class PictureDecodeTest : public RenderFixture {
 protected:
  std::vector<unsigned char> ReadContent(const std::string& rel) {
    std::ifstream in(content_ / rel, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void WriteContent(const std::string& rel, const std::vector<unsigned char>& bytes) {
    std::ofstream(content_ / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
  }
  // A picture on the canvas at a canvas-pixel position.
  static Image* Show(GameObject* parent, const SpritePtr& sp, Vector2 pos) {
    GameObject* g = MakeWidget("Picture", parent, pos, {100, 100});
    auto* img = g->AddComponent<Image>();
    img->sprite = sp;
    return img;
  }
};

TEST_F(PictureDecodeTest, OnlyPicturesThatShowAreUnpackedAndEachOnce) {
  MakePicture("Image/shown", 64, 48, RED);
  MakePicture("Image/hidden", 40, 30, GREEN);
  MakePicture("Image/away", 50, 20, BLUE);
  MakePicture("Image/held", 30, 10, BLUE);
  MakePicture("Image/sheet", 128, 64, GREEN);
  WriteFile("Image/sheet.json", R"({"sprites":[{"name":"a","x":0,"y":0,"w":64,"h":64},{"name":"b","x":64,"y":0,"w":64,"h":64}]})");

  const long before = Texture::decodeCount();
  const struct {
    const char* path;
    int w, h;
  } sizes[] = {{"Image/shown", 64, 48}, {"Image/hidden", 40, 30}, {"Image/away", 50, 20}, {"Image/held", 30, 10},
               {"Image/sheet", 128, 64}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(c.path);
    const SpritePtr sp = Resources::LoadSprite(c.path);
    ASSERT_TRUE(sp && sp->texture);
    EXPECT_EQ(sp->texture->width(), c.w);
    EXPECT_EQ(sp->texture->height(), c.h);
    EXPECT_FALSE(sp->texture->decoded()) << "loading reads the size only";
  }
  EXPECT_EQ(Resources::LoadAllSprites("Image/sheet")[1]->w, 64) << "a sheet's rectangles fit the header's size";
  EXPECT_EQ(Texture::decodeCount(), before);

  GameObject* canvas = MakeCanvas();
  Show(canvas, Resources::LoadSprite("Image/shown"), {-300, 600});
  GameObject* panel = MakeWidget("Panel", canvas, {0, 0}, {1080, 1920});
  auto* group = panel->AddComponent<CanvasGroup>();
  group->alpha = 0;  // a panel put away, as the footer's tabs do
  Show(panel, Resources::LoadSprite("Image/hidden"), {300, 600});
  Show(canvas, Resources::LoadSprite("Image/away"), {3000, 0});  // past the screen's right edge
  Show(canvas, Resources::LoadSprite("Image/sheet#a"), {-300, -300});
  Show(canvas, Resources::LoadSprite("Image/sheet#b"), {-100, -300});

  Renderer::RenderFrame();
  Renderer::RenderFrame();
  EXPECT_EQ(Texture::decodeCount() - before, 2) << "the shown picture and the sheet's one page, once each";
  const struct {
    const char* path;
    bool decoded;
  } after[] = {{"Image/shown", true}, {"Image/sheet", true}, {"Image/hidden", false}, {"Image/away", false},
               {"Image/held", false}};
  for (const auto& c : after) EXPECT_EQ(Resources::LoadSprite(c.path)->texture->decoded(), c.decoded) << c.path;
  EXPECT_TRUE(Near(CanvasPixel(-300, 600), RED)) << CanvasPixel(-300, 600);
  EXPECT_TRUE(Near(CanvasPixel(-300, -300), GREEN)) << CanvasPixel(-300, -300);
  EXPECT_TRUE(Near(CanvasPixel(300, 600), BLACK)) << "the hidden panel draws nothing";

  // The panel comes up: its picture is unpacked on that frame and drawn.
  group->alpha = 1;
  Renderer::RenderFrame();
  EXPECT_EQ(Texture::decodeCount() - before, 3);
  EXPECT_TRUE(Near(CanvasPixel(300, 600), GREEN)) << CanvasPixel(300, 600);
}

TEST_F(PictureDecodeTest, DamagedFilesAreRefusedAtLoadOrAtTheirFirstDraw) {
  std::vector<std::string> warnings;
  Log::SetSink([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Warning) warnings.push_back(line);
  });
  const auto said = [&](const std::string& part) {
    return std::count_if(warnings.begin(), warnings.end(), [&](const std::string& w) {
      return w.find("cannot read picture") != std::string::npos && w.find(part) != std::string::npos;
    });
  };
  const struct {
    const char* name;
    void (*damage)(std::vector<unsigned char>&);
    bool refused_at_load;
  } cases[] = {
      {"cut_off", [](std::vector<unsigned char>& b) { b.resize(b.size() / 2); }, true},
      {"header_checksum", [](std::vector<unsigned char>& b) { b[16 + 3] ^= 0x01; }, true},  // the width's low byte
      {"pixel_byte_flipped", [](std::vector<unsigned char>& b) { b[FindChunk(b, "IDAT") + 10] ^= 0x40; }, true},
      // Pixel data that cannot be unpacked under a checksum that matches it: only unpacking tells.
      {"pixel_data_garbled",
       [](std::vector<unsigned char>& b) {
         const std::size_t at = FindChunk(b, "IDAT");
         const std::uint32_t length = Be32(b, at);
         for (std::uint32_t i = 2; i < length; ++i) b[at + 8 + i] = 0xFF;  // past the stream's two-byte head
         PutBe32(b, at + 8 + length, Crc(b.data() + at + 4, length + 4));
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string rel = std::string("Image/") + c.name;
    MakePicture(rel, 32, 24, RED);
    std::vector<unsigned char> bytes = ReadContent(rel + ".png");
    ASSERT_NE(FindChunk(bytes, "IDAT"), 0u);
    c.damage(bytes);
    WriteContent(rel + ".png", bytes);

    const long before = Texture::decodeCount();
    const SpritePtr sp = Resources::LoadSprite(rel);
    if (c.refused_at_load) {
      EXPECT_EQ(sp, nullptr);
      EXPECT_EQ(said(c.name), 1) << "told at load, as always";
      continue;
    }
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->w, 32);
    EXPECT_EQ(sp->h, 24);
    EXPECT_EQ(said(c.name), 0) << "nothing is unpacked yet";
    World::Clear();
    Show(MakeCanvas(), sp, {0, 0});
    Renderer::RenderFrame();
    Renderer::RenderFrame();
    EXPECT_EQ(said(c.name), 1) << "told once, on the first draw";
    EXPECT_EQ(Texture::decodeCount() - before, 1) << "not tried again every frame";
    EXPECT_EQ(sp->texture->surface(), nullptr);
    EXPECT_TRUE(Near(CanvasPixel(0, 0), BLACK)) << "a picture that cannot be read draws nothing";
  }
  Log::SetSink(nullptr);
}
