/*
 * Turns text with size, color, b and i tags into characters that each carry their own style, and
 * joins equal neighbours into runs. Parse makes two passes: the first cuts the text into tokens
 * and pairs closing tags with opening ones, the second walks the tokens and applies the styles.
 * Because a tag is judged only once its partner is found, tokens keep their source bytes, and an
 * unpaired tag is put out as text. Runs and Plain both start from Parse and encode its characters
 * back to UTF-8. Parse's working lists are thread_local, so threads do not share them.
 */
#include "engine/render/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {
enum class Tag { Size, Color, Bold, Italic };

struct Token {
  bool is_tag = false;
  bool closing = false;
  bool valid = false;  // a matched tag (or a plain character)
  Tag tag = Tag::Size;
  int size = 0;
  Color color;
  char32_t cp = 0;
  std::size_t begin = 0, end = 0;  // source bytes, for tags shown literally
};

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Strips one pair of equal quotes. The length check stops a lone quote from counting as both ends.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

// Reads the inside of <...>; false when it is no tag we know.
bool ReadTag(std::string_view body, Token& t) {
  t.closing = !body.empty() && body.front() == '/';
  if (t.closing) body.remove_prefix(1);
  const auto eq = body.find('=');
  // Without '=' the whole body is the name. Spaces are not trimmed, so "size =20" is no known tag.
  const std::string name = Lower(body.substr(0, eq));
  if (t.closing) {
    if (eq != std::string_view::npos) return false;
    if (name == "size") t.tag = Tag::Size;
    else if (name == "color") t.tag = Tag::Color;
    else if (name == "b") t.tag = Tag::Bold;
    else if (name == "i") t.tag = Tag::Italic;
    else return false;
    return true;
  }
  if (name == "b" || name == "i") {
    if (eq != std::string_view::npos) return false;
    t.tag = name == "b" ? Tag::Bold : Tag::Italic;
    return true;
  }
  if (eq == std::string_view::npos) return false;
  const std::string_view value = Unquote(body.substr(eq + 1));
  if (name == "size") {
    // A size may carry decimals (three quarters of an odd font size is 67.5); glyphs come in whole
    // pixel sizes, so it is rounded to the nearest one.
    double n = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n, std::chars_format::fixed);
    // The number must fill the whole value, so "20px" is refused. 0.5 is the smallest size that
    // still rounds to 1, and the negated comparison also refuses NaN.
    if (ec != std::errc() || ptr != value.data() + value.size() || !(n >= 0.5) || n > 1000) return false;
    t.tag = Tag::Size;
    t.size = static_cast<int>(std::lround(n));
    return true;
  }
  if (name == "color") {
    t.tag = Tag::Color;
    return RichText::ParseColor(value, t.color);
  }
  return false;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Needs i < s.size() and moves i on by at least one byte, so loops over damaged text still end. A
// byte that does not continue the sequence is left for the next call. Example: C3 A9 gives (0x03
// << 6) | 0x29 = U+00E9.
char32_t RichText::DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) extra = 1, cp = b0 & 0x1F;
  else if ((b0 & 0xF0) == 0xE0) extra = 2, cp = b0 & 0x0F;
  else if ((b0 & 0xF8) == 0xF0) extra = 3, cp = b0 & 0x07;
  else return 0xFFFD;
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  // Smallest code point allowed for each count of extra bytes. C0 80 decodes to 0, below 0x80, so
  // this overlong form becomes U+FFFD, as surrogates do.
  static constexpr char32_t MIN[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < MIN[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

// Does not check cp; the callers here pass what DecodeUtf8 returned, which is in range. U+20AC
// becomes E2 82 AC.
void RichText::AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool RichText::ParseColor(std::string_view s, Color& out) {
  if (!s.empty() && s.front() == '#') {
    s.remove_prefix(1);
    if (s.size() != 6 && s.size() != 8) return false;
    // Alpha starts at 255, so six digits give an opaque color.
    int v[4] = {0, 0, 0, 255};
    for (std::size_t k = 0; k < s.size() / 2; ++k) {
      const int hi = Hex(s[k * 2]), lo = Hex(s[k * 2 + 1]);
      if (hi < 0 || lo < 0) return false;
      v[k] = hi * 16 + lo;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
  }
  struct Named {
    const char* name;
    unsigned rgb;
  };
  static constexpr Named NAMES[] = {
      {"aqua", 0x00ffff},   {"black", 0x000000},     {"blue", 0x0000ff},    {"brown", 0xa52a2a},
      {"cyan", 0x00ffff},   {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},
      {"grey", 0x808080},   {"gray", 0x808080},      {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
      {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},    {"olive", 0x808000},
      {"orange", 0xffa500}, {"purple", 0x800080},    {"red", 0xff0000},     {"silver", 0xc0c0c0},
      {"teal", 0x008080},   {"white", 0xffffff},     {"yellow", 0xffff00},
  };
  const std::string name = Lower(s);
  for (const auto& n : NAMES)
    if (name == n.name) {
      out = {((n.rgb >> 16) & 0xFF) / 255.0f, ((n.rgb >> 8) & 0xFF) / 255.0f, (n.rgb & 0xFF) / 255.0f, 1};
      return true;
    }
  return false;
}

void RichText::Parse(std::string_view text, int base_size, bool rich, std::vector<StyledChar>& out) {
  out.clear();
  thread_local std::vector<Token> tokens;
  thread_local std::vector<std::size_t> open;
  tokens.clear();
  open.clear();
  for (std::size_t i = 0; i < text.size();) {
    if (rich && text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      const std::size_t next_open = text.find('<', i + 1);
      // A '<' before the next '>' means this one opens no tag: in "1 < <b>2</b>" the first stays a
      // character and the bold tag still works.
      if (close != std::string_view::npos && (next_open == std::string_view::npos || next_open > close)) {
        Token t;
        t.is_tag = true;
        t.begin = i;
        t.end = close + 1;
        if (ReadTag(text.substr(i + 1, close - i - 1), t)) {
          if (!t.closing) {
            // Holds the index the token gets when it is pushed below; an index stays good when the
            // vector grows.
            open.push_back(tokens.size());
          } else if (!open.empty() && tokens[open.back()].tag == t.tag) {
            // Only the innermost open tag can be closed. In "<b><i>x</b></i>" the </b> meets <i>
            // and stays unmatched, then </i> pairs with <i>, giving the literal "<b>" and an
            // italic "x</b>".
            tokens[open.back()].valid = true;
            t.valid = true;
            open.pop_back();
          }
          tokens.push_back(t);
          i = close + 1;
          continue;
        }
      }
    }
    Token t;
    t.begin = i;
    t.cp = DecodeUtf8(text, i);
    t.end = i;
    t.valid = true;
    tokens.push_back(t);
  }

  // Walk the tokens with the style stacks; tags left unmatched come out as their own text.
  thread_local std::vector<int> sizes;
  thread_local std::vector<Color> colors;
  // The base size stays at the bottom, so sizes.back() always exists. Valid tags are properly
  // nested pairs, so each pop removes what its own opening tag pushed.
  sizes.assign(1, base_size);
  colors.clear();
  int bold = 0, italic = 0;
  auto emit = [&](char32_t cp) {
    StyledChar c;
    c.cp = cp;
    c.size = sizes.back();
    c.has_color = !colors.empty();
    if (c.has_color) c.color = colors.back();
    c.bold = bold > 0;
    c.italic = italic > 0;
    out.push_back(c);
  };
  for (const Token& t : tokens) {
    if (!t.is_tag) {
      emit(t.cp);
      continue;
    }
    if (!t.valid) {
      // The literal text takes the style in force here. It ends in '>', which cannot continue a
      // UTF-8 sequence, so decoding stops exactly at t.end.
      for (std::size_t i = t.begin; i < t.end;) emit(DecodeUtf8(text, i));
      continue;
    }
    switch (t.tag) {
      case Tag::Size:
        if (t.closing) sizes.pop_back();
        else sizes.push_back(t.size);
        break;
      case Tag::Color:
        if (t.closing) colors.pop_back();
        else colors.push_back(t.color);
        break;
      case Tag::Bold: bold += t.closing ? -1 : 1; break;
      case Tag::Italic: italic += t.closing ? -1 : 1; break;
    }
  }
}

std::vector<TextRun> RichText::Runs(std::string_view text, int base_size, bool rich) {
  std::vector<StyledChar> chars;
  Parse(text, base_size, rich, chars);
  std::vector<TextRun> runs;
  for (const StyledChar& c : chars) {
    // Compares styles, not tags, so "<b>a</b><b>b</b>" gives one run. Color counts only when it is
    // set.
    if (runs.empty() || runs.back().size != c.size || runs.back().has_color != c.has_color ||
        (c.has_color && !(runs.back().color == c.color)) || runs.back().bold != c.bold || runs.back().italic != c.italic) {
      TextRun r;
      r.size = c.size;
      r.has_color = c.has_color;
      r.color = c.color;
      r.bold = c.bold;
      r.italic = c.italic;
      runs.push_back(r);
    }
    AppendUtf8(runs.back().text, c.cp);
  }
  return runs;
}

// The base size of 1 has no effect, as only the code points are used. Unmatched tags stay:
// "<b>Hi</b> <i>" gives "Hi <i>".
std::string RichText::Plain(std::string_view text) {
  std::vector<StyledChar> chars;
  Parse(text, 1, true, chars);
  std::string s;
  for (const StyledChar& c : chars) AppendUtf8(s, c.cp);
  return s;
}
