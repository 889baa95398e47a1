// Text labels: the markup reader, line layout (wrapping, alignment, sizes) and the glyph cache.
#include <gtest/gtest.h>

#include "engine/render/GlyphCache.h"
#include "engine/render/RichText.h"
#include "engine/render/Text.h"
#include "tests/engine/render/RenderFixture.h"

TEST(RichTextTest, MarkupBecomesStyledRuns) {
  const Color red{1, 0, 0, 1}, half_green{0, 1, 0, 0.5f}, yellow{1, 1, 0, 1};
  struct Run {
    std::string text;
    int size;
    bool has_color;
    Color color;
    bool bold;
  };
  struct Case {
    std::string input;
    std::vector<Run> want;
  };
  const Case cases[] = {
      {"12<size=30>万</size>", {{"12", 40, false, {}, false}, {"万", 30, false, {}, false}}},
      {"1.<size=30>0</size><size=30>億</size>", {{"1.", 40, false, {}, false}, {"0億", 30, false, {}, false}}},
      {"※レア度が<color=#FF0000>必ず</color>下がります",
       {{"※レア度が", 40, false, {}, false}, {"必ず", 40, true, red, false}, {"下がります", 40, false, {}, false}}},
      {"<color=yellow>a<color=#00FF0080>b<size=20>c</size></color>d</color>",
       {{"a", 40, true, yellow, false}, {"b", 40, true, half_green, false}, {"c", 20, true, half_green, false},
        {"d", 40, true, yellow, false}}},
      {"<b>強</b>い", {{"強", 40, false, {}, true}, {"い", 40, false, {}, false}}},
      // Three quarters of an odd font size has decimals; it is rounded to whole pixels.
      {"37<size=67.5>億</size>", {{"37", 40, false, {}, false}, {"億", 68, false, {}, false}}},
      {"<size=0.2>x</size>", {{"<size=0.2>x</size>", 40, false, {}, false}}},
      {"<size=1e3>x</size>", {{"<size=1e3>x</size>", 40, false, {}, false}}},
      // Broken markup is shown as written.
      {"<size=abc>x</size>", {{"<size=abc>x</size>", 40, false, {}, false}}},
      {"a</color>b", {{"a</color>b", 40, false, {}, false}}},
      {"<size=30>never closed", {{"<size=30>never closed", 40, false, {}, false}}},
      {"<color=#12>x</color>", {{"<color=#12>x</color>", 40, false, {}, false}}},
      {"<b><size=30>x</b></size>", {{"<b>", 40, false, {}, false}, {"x</b>", 30, false, {}, false}}},
      {"3 < 5 > 2", {{"3 < 5 > 2", 40, false, {}, false}}},
      {"<unknown>t</unknown>", {{"<unknown>t</unknown>", 40, false, {}, false}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const auto runs = RichText::Runs(c.input, 40);
    ASSERT_EQ(runs.size(), c.want.size()) << c.input;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.want[i].text) << c.input;
      EXPECT_EQ(runs[i].size, c.want[i].size) << c.input;
      EXPECT_EQ(runs[i].has_color, c.want[i].has_color) << c.input;
      if (c.want[i].has_color) {
        EXPECT_NEAR(runs[i].color.r, c.want[i].color.r, 0.01f) << c.input;
        EXPECT_NEAR(runs[i].color.g, c.want[i].color.g, 0.01f) << c.input;
        EXPECT_NEAR(runs[i].color.a, c.want[i].color.a, 0.01f) << c.input;
      }
      EXPECT_EQ(runs[i].bold, c.want[i].bold) << c.input;
    }
  }
  // Without rich text every tag is literal.
  EXPECT_EQ(RichText::Runs("<b>x</b>", 10, false).at(0).text, "<b>x</b>");
  EXPECT_EQ(RichText::Plain("待ってる間<size=40>に</size>\n稼いでおいたわ！"), "待ってる間に\n稼いでおいたわ！");
}

TEST(RichTextTest, BrokenUtf8ReadsAsReplacementCharacters) {
  // E3 81 begins a three-byte character that the b cuts short, and FF can never occur in UTF-8.
  // The cut sequence yields one replacement, not one per byte, and the b after it survives: five
  // bytes become four characters.
  const std::string bad = std::string("a") + char(0xE3) + char(0x81) + "b" + char(0xFF);
  std::vector<StyledChar> chars;
  RichText::Parse(bad, 10, true, chars);
  ASSERT_EQ(chars.size(), 4u);
  EXPECT_EQ(chars[0].cp, U'a');
  EXPECT_EQ(chars[1].cp, 0xFFFDu);
  EXPECT_EQ(chars[2].cp, U'b');
  EXPECT_EQ(chars[3].cp, 0xFFFDu);
}

class TextLayoutTest : public RenderFixture {
 protected:
  // Overflow modes keep the component's defaults, which wrap at the width and cut at the height;
  // tests that need something else set it on the returned label.
  Text* MakeLabel(const std::string& s, Vector2 size, TextAnchor anchor = TextAnchor::UpperLeft, int font = 40) {
    GameObject* canvas = MakeCanvas();
    auto* t = MakeWidget("Label", canvas, {0, 0}, size)->AddComponent<Text>();
    t->text = s;
    t->fontSize = font;
    t->alignment = anchor;
    return t;
  }
};

TEST_F(TextLayoutTest, WrapsJapaneseAndWordsToTheWidth) {
  ASSERT_TRUE(GlyphCache::available()) << "the game font is missing: " << Application::fontFile();
  Text* t = MakeLabel("あいうえおかきくけこさしすせそ", {200, 400});
  // The label lays itself out on demand: nothing has called Layout yet. Fifteen kana of 40 need
  // about 600, which is three lines of 200.
  EXPECT_GE(t->lineCount(), 3);  // 40-pixel kana, 200 wide: about five to a line
  for (const auto& g : t->Layout()) EXPECT_LT(g.x, 100 - 10) << "a glyph starting at the right edge";

  t->text = "one two three four five six";
  t->Layout();
  EXPECT_GE(t->lineCount(), 2);
  // Words stay whole: every line begins at the left edge with a letter that starts a word.
  float last_baseline = 1e9f;
  for (std::size_t i = 0; i < t->Layout().size(); ++i) {
    const auto& g = t->Layout()[i];
    if (g.baseline < last_baseline) {
      EXPECT_NEAR(g.x, -100, 0.5f);
      EXPECT_TRUE(g.cp == 'o' || g.cp == 't' || g.cp == 'f' || g.cp == 's') << char(g.cp);
      last_baseline = g.baseline;
    }
  }

  // Overflow stops wrapping at the width, but a newline in the text still breaks the line.
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(t->lineCount(), 1);
  t->text = "上\n下";
  EXPECT_EQ(t->lineCount(), 2);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheRectangle) {
  struct Case {
    TextAnchor anchor;
    float left;  // where the anchor point of the line should be in the 400-wide box (-200..200)
    bool top, middle;
  };
  const Case cases[] = {{TextAnchor::UpperLeft, -200, true, false},
                        {TextAnchor::MiddleCenter, 0, false, true},
                        {TextAnchor::LowerRight, 200, false, false}};
  for (const Case& c : cases) {
    World::Clear();
    Text* t = MakeLabel("12345", {400, 300}, c.anchor);
    const auto& gl = t->Layout();
    ASSERT_EQ(gl.size(), 5u);
    const float width = t->preferredWidth();
    EXPECT_GT(width, 60);
    // The line's left end sits at left - (fraction of the width the anchor puts left of it).
    const float start = gl.front().x;
    // For MiddleCenter the share is 0.5, so the start plus half the width should land on 0; for
    // LowerRight the full width is added and should reach 200.
    const float anchor_share = c.left < 0 ? 0 : c.left == 0 ? 0.5f : 1;
    EXPECT_NEAR(start + width * anchor_share, c.left, 1);
    const float baseline = gl.front().baseline;
    if (c.top) {
      // The box spans -150 to 150 vertically. Glyphs stand on the baseline, so a centred line has
      // its baseline slightly below 0, and the bounds leave room for the font's own metrics.
      EXPECT_GT(baseline, 100);
    } else if (c.middle) {
      EXPECT_NEAR(baseline, -5, 20);
    } else {
      EXPECT_LT(baseline, -110);
    }
  }
}

TEST_F(TextLayoutTest, SizeTagsChangeGlyphSizeAndPreferredSize) {
  Text* t = MakeLabel("1.<size=30>2</size><size=30>兆</size>", {600, 100});
  const auto& gl = t->Layout();
  ASSERT_EQ(gl.size(), 4u);
  EXPECT_EQ(gl[0].size, 40);
  EXPECT_EQ(gl[2].size, 30);
  EXPECT_EQ(gl[3].size, 30);
  const float small = t->preferredWidth();
  t->text = "1.2兆";
  // The same four characters, now all at 40 instead of two of them at 30.
  EXPECT_GT(t->preferredWidth(), small);
  t->text = "行1\n行2\n行3";
  const float three = t->preferredHeight();
  t->lineSpacing = 2;
  // If just the two gaps between three lines double, the height becomes about 5/3, so the bound is
  // 1.5 and not 2.
  EXPECT_GT(t->preferredHeight(), three * 1.5f);
  // A short box cuts lines that do not fit; the first always shows.
  t->lineSpacing = 1;
  t->rectTransform()->SetSizeDelta({600, 10});
  EXPECT_EQ(t->lineCount(), 1);
  t->verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(t->lineCount(), 3);
}

TEST_F(TextLayoutTest, GlyphCacheDoesNotGrowWhenTheSameGlyphsAreDrawnAgain) {
  Text* t = MakeLabel("ゴールド 1234567890", {900, 100});
  Renderer::RenderFrame();
  const std::size_t glyphs = GlyphCache::glyphCount();
  const int faces = GlyphCache::faceCount();
  // Without this, a frame that drew nothing would let the equality checks below pass.
  EXPECT_GT(glyphs, 0u);
  for (int i = 0; i < 5; ++i) {
    t->text = "ゴールド " + std::to_string(9876543210LL - i * 1111);  // new numbers, same digits
    Renderer::RenderFrame();
  }
  EXPECT_EQ(GlyphCache::glyphCount(), glyphs);
  EXPECT_EQ(GlyphCache::faceCount(), faces);
  // A growing label (a number that scales up) uses a handful of sizes, not one per frame.
  for (int i = 0; i <= 30; ++i) {
    // Runs through 31 scales from 1 to 2; the limit of 12 new faces means that nearby scales have
    // to share one.
    t->transform()->SetLocalScale({1 + i / 30.0f, 1 + i / 30.0f, 1});
    Renderer::RenderFrame();
  }
  EXPECT_LE(GlyphCache::faceCount() - faces, 12);
}

TEST_F(TextLayoutTest, TextColourAndAlphaReachThePixels) {
  // Solid squares, so a sample taken inside one is fully covered by the text colour.
  Text* t = MakeLabel("■■■■", {800, 200}, TextAnchor::MiddleCenter, 120);
  t->color = {0, 1, 0, 1};
  Renderer::RenderFrame();
  // Half the width left of centre is the text's left edge; 60 further is the middle of the first
  // 120-wide square.
  const Rgba green = CanvasPixel(-t->preferredWidth() / 2 + 60, 0);
  EXPECT_GT(green.g, 200) << green;
  EXPECT_LT(green.r, 40) << green;
  t->color.a = 0;
  Renderer::RenderFrame();
  EXPECT_EQ(CountDiffering(140, 860, 940, 1060, {0, 0, 0, 255}), 0);
  t->color.a = 1;
  // The label itself is still green. The tag's colour must replace it, since multiplying the two
  // would give black.
  t->text = "<color=red>■■■■</color>";
  Renderer::RenderFrame();
  const Rgba red = CanvasPixel(-t->preferredWidth() / 2 + 60, 0);
  EXPECT_GT(red.r, 200) << red;
  EXPECT_LT(red.g, 40) << red;
}

// The larger-text scale: every size grows (markup included) where the box has room; a label that fits its
// box at its own size is made just small enough to keep fitting, one that never fitted grows freely.
TEST_F(TextLayoutTest, GlobalScaleGrowsLabelsOnlyAsFarAsTheirBoxesAllow) {
  ASSERT_TRUE(GlyphCache::available()) << "the game font is missing: " << Application::fontFile();
  struct Case {
    const char* what;
    std::string text;
    Vector2 box;
    HorizontalWrapMode wrap;
    int first_size;  // the first glyph's size at scale 1.25
  };
  // A very wide box without wrapping gives the natural width of one line, from which the tight
  // case below is built.
  Text* probe = MakeLabel("あいう", {2000, 200}, TextAnchor::UpperLeft, 40);
  probe->horizontalOverflow = HorizontalWrapMode::Overflow;
  const float tight = probe->layoutWidth();  // "あいう" at 40, one line
  // Room to grow gives 40 * 1.25 = 50, and the tagged 20 becomes 25. One unit of spare width is
  // too little for any growth, so that label stays at 40, while a box of 10 was already
  // overflowing and sets no limit.
  const Case cases[] = {
      {"room to grow", "あいう", {1000, 200}, HorizontalWrapMode::Overflow, 50},
      {"markup grows too", "<size=20>あ</size>いう", {1000, 200}, HorizontalWrapMode::Overflow, 25},
      {"a box it just fits", "あいう", {tight + 1, 200}, HorizontalWrapMode::Overflow, 40},
      {"never fitted: grows", "あいう", {10, 200}, HorizontalWrapMode::Overflow, 50},
      {"wrapped in a short box", "あいうえおかきくけこ", {210, 100}, HorizontalWrapMode::Wrap, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Text* t = MakeLabel(c.text, c.box, TextAnchor::UpperLeft, 40);
    t->horizontalOverflow = c.wrap;
    // Keeps lines below the box, so heights and line counts describe the whole text.
    t->verticalOverflow = VerticalWrapMode::Overflow;
    const float w1 = t->layoutWidth(), h1 = t->layoutHeight();
    const int lines1 = t->lineCount();
    Text::SetGlobalScale(1.25f);
    // A first_size of -1 skips the exact check: the size that fits a wrapped label depends on the
    // font, so the bounds below judge it.
    if (c.first_size > 0) {
      EXPECT_EQ(t->Layout().front().size, c.first_size);
    }
    // Fitting is demanded just of labels that fitted at scale 1; the half unit absorbs rounding.
    if (w1 <= c.box.x + 0.5f) {
      EXPECT_LE(t->layoutWidth(), c.box.x + 0.5f);
    }
    if (h1 <= c.box.y + 0.5f) {
      EXPECT_LE(t->layoutHeight(), c.box.y + 0.5f);
    }
    EXPECT_GE(t->lineCount(), lines1);
    // Back to the layout's own sizes at once.
    Text::SetGlobalScale(1);
    // rfind from position 0 tests for a prefix, which picks out the row whose first glyph is
    // tagged 20.
    EXPECT_EQ(t->Layout().front().size, c.text.rfind("<size=20>", 0) == 0 ? 20 : 40);
    EXPECT_FLOAT_EQ(t->layoutWidth(), w1);
  }
}
