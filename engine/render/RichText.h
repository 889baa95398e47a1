// Reads the inline markup of text labels into styled characters: <size=N>, <color=#RRGGBB>,
// <color=#RRGGBBAA>, <color=name>, <b>, <i>, nested in any order. A tag that does not parse, a closing
// tag with no matching opening one and an opening tag never closed are shown as the text they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct StyledChar {
  char32_t cp = 0;
  int size = 0;
  bool has_color = false;  // false: the label's own colour
  Color color;
  bool bold = false;
  bool italic = false;
};

// Consecutive characters of one style, as UTF-8 (tests and dumps).
struct TextRun {
  std::string text;
  int size = 0;
  bool has_color = false;
  Color color;
  bool bold = false;
  bool italic = false;
};

class RichText {
 public:
  // With rich = false every character is literal.
  static void Parse(std::string_view text, int base_size, bool rich, std::vector<StyledChar>& out);
  static std::vector<TextRun> Runs(std::string_view text, int base_size, bool rich = true);
  // The markup removed: what a reader sees.
  static std::string Plain(std::string_view text);

  // UTF-8 helpers; a broken byte sequence reads as U+FFFD.
  static char32_t DecodeUtf8(std::string_view s, std::size_t& i);
  static void AppendUtf8(std::string& out, char32_t cp);
  // "#RRGGBB", "#RRGGBBAA" or a colour name (red, white, yellow, ...).
  static bool ParseColor(std::string_view s, Color& out);
};
