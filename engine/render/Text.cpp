/*
 * Turns marked-up text into placed glyphs, then into textured quads, and draws them. Draw asks
 * Layout for the glyphs, which are rebuilt only when the key of current inputs differs from the
 * stored one; the quads are rebuilt when the layout version, the screen scale or the glyph cache
 * generation has moved on. Positions are local canvas pixels, y up, relative to the pivot.
 * Transform, colour and tint are applied at each draw, so moving or fading a label rebuilds no
 * layout. The preferred sizes run the same line breaking under a key of their own.
 */
#include "engine/render/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/GlyphCache.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace {
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Lines may break on either side of these characters without a space. Hangul syllables and
// full-width forms count too.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters that may not begin a line (closing brackets, small kana, punctuation) or end one.
bool NoLineStart(char32_t c) {
  static constexpr char32_t LIST[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0x300D, 0x300F, 0xFF09, 0x3011,
                                      0x30FC, 0x3063, 0x30C3, 0x3083, 0x3085, 0x3087, 0x30E3, 0x30E5, 0x30E7, 0x3041,
                                      0x3043, 0x3045, 0x3047, 0x3049, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0xFF5E,
                                      0x301C, 0x2026, '!', '?', ',', '.', ')', ']', '%'};
  return std::find(std::begin(LIST), std::end(LIST), c) != std::end(LIST);
}
bool NoLineEnd(char32_t c) { return c == 0x300C || c == 0x300E || c == 0xFF08 || c == 0x3010 || c == '(' || c == '['; }

struct Measured {
  FontFace* face;
  float scale;  // layout pixels per face pixel (sizes past the largest face)
};
// Sizes past the largest raster size are measured on that largest face and scaled up: with a limit
// of 100, size 150 would use the 100 face at 1.5. The face may be null, so callers need a
// fallback.
Measured MetricFace(int size) {
  FontFace* f = GlyphCache::Face(std::min(std::max(size, 1), GlyphCache::MAX_RASTER_SIZE));
  return {f, f ? static_cast<float>(std::max(size, 1)) / f->size : 1.0f};
}

float g_scale = 1;

struct LineInfo {
  std::size_t begin, end;  // glyph range (end exclusive, trailing spaces dropped)
  float width, ascent, height;
};
}  // namespace

// Zero and negative scales fall back to 1. Labels pick up the new value through their key at the
// next layout.
void Text::SetGlobalScale(float scale) { g_scale = scale > 0 ? scale : 1; }
float Text::GlobalScale() { return g_scale; }

// Each input that Build reads has to be in here, or a change to it would leave the old layout
// standing. The label's colour is absent because Draw applies it.
Text::Key Text::CurrentKey() const {
  Key k;
  k.text = text;
  k.font_size = fontSize;
  k.scale = g_scale;
  if (RectTransform* rt = rectTransform()) {
    const Rect r = rt->rect();
    k.w = r.w, k.h = r.h;
    k.px = rt->pivot().x, k.py = rt->pivot().y;
  } else {
    k.w = k.h = 0;
  }
  k.alignment = alignment;
  k.rich = supportRichText;
  k.wrap = horizontalOverflow;
  k.vwrap = verticalOverflow;
  k.line_spacing = lineSpacing;
  return k;
}

void Text::Build(const Key& key, float wrap_width, std::vector<PlacedGlyph>& out, float& width, float& height,
                 int& lines) const {
  out.clear();
  width = height = 0;
  lines = 0;
  thread_local std::vector<StyledChar> chars;
  thread_local std::vector<float> adv;
  thread_local std::vector<LineInfo> line_list;
  RichText::Parse(key.text, std::max(1, key.font_size), key.rich, chars);
  // Each size is rounded to a whole pixel after scaling and kept at 1 or more: 14 at 1.25 gives
  // 17.5, so 18.
  if (key.scale != 1)
    for (StyledChar& c : chars) c.size = std::max(1, static_cast<int>(std::lround(c.size * key.scale)));
  const int font_size = std::max(1, static_cast<int>(std::lround(key.font_size * key.scale)));
  adv.resize(chars.size());
  // Advances: one face per distinct size, remembered across neighbours.
  int last_size = -1;
  Measured mf{nullptr, 1};
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i].size != last_size) last_size = chars[i].size, mf = MetricFace(last_size);
    // A newline keeps a zero entry so that adv and chars share indices. Without a face, half the
    // size stands in for the advance.
    adv[i] = chars[i].cp == '\n' ? 0 : mf.face ? mf.face->Measure(chars[i].cp).advance * mf.scale : chars[i].size * 0.5f;
  }

  // Needs i >= 1, which the callers ensure by testing b > start first. A preceding space wins over
  // the two prohibitions; two neighbouring Latin letters never allow a break.
  auto can_break_before = [&](std::size_t i) {
    const char32_t prev = chars[i - 1].cp, cur = chars[i].cp;
    if (IsSpace(prev)) return true;
    if (NoLineStart(cur) || NoLineEnd(prev)) return false;
    return IsCjk(cur) || IsCjk(prev);
  };
  line_list.clear();
  // Trailing spaces are left out of the width, otherwise right-aligned and centred lines would sit
  // too far left. An empty range still adds a line, which is how blank lines keep their height.
  auto finish = [&](std::size_t b, std::size_t e) {
    std::size_t te = e;
    while (te > b && IsSpace(chars[te - 1].cp)) --te;
    LineInfo li{b, te, 0, 0, 0};
    for (std::size_t k = b; k < te; ++k) li.width += adv[k];
    line_list.push_back(li);
  };
  std::size_t start = 0;
  float x = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // The newline itself belongs to no line. Text ending in one gets a further empty line from the
    // last finish call, and empty text counts as one line.
    if (chars[i].cp == '\n') {
      finish(start, i);
      start = i + 1;
      x = 0;
      continue;
    }
    // Spaces may hang past the edge, and the first character of a line always stays. With advances
    // of 10 and a width of 45, "ab cde" overflows at d; the search backs up to c, the line ends as
    // "ab", and x restarts at 10 for the c carried over.
    if (wrap_width >= 0 && i > start && x + adv[i] > wrap_width + 0.01f && !IsSpace(chars[i].cp)) {
      std::size_t b = i;
      while (b > start && !can_break_before(b)) --b;
      if (b <= start) b = i;  // one word longer than the line: break inside it
      finish(start, b);
      start = b;
      while (start < i && IsSpace(chars[start].cp)) ++start;
      x = 0;
      for (std::size_t k = start; k < i; ++k) x += adv[k];
    }
    x += adv[i];
  }
  finish(start, chars.size());

  // Line heights from the biggest size on each line.
  const Measured base = MetricFace(font_size);
  for (LineInfo& li : line_list) {
    // Stays 0 on an empty line, which then takes its height from the label's own font size.
    int biggest = 0;
    for (std::size_t k = li.begin; k < li.end; ++k) biggest = std::max(biggest, chars[k].size);
    const Measured m = biggest > 0 ? MetricFace(biggest) : base;
    li.ascent = m.face ? m.face->ascent * m.scale : (biggest > 0 ? biggest : font_size) * 0.88f;
    li.height = m.face ? m.face->line_skip * m.scale : (biggest > 0 ? biggest : font_size) * 1.1f;
  }
  std::size_t keep = line_list.size();
  float block = 0;
  for (std::size_t i = 0; i < line_list.size(); ++i) {
    const bool last = i + 1 == line_list.size();
    // Line spacing applies between lines, so the last one counts with its bare height. With lines
    // of 20, spacing 1.5 and a box of 50, the second line needs 30 + 20 and stays; of three lines
    // the third needs 60 + 20 and is cut, and the block is summed again as 50.
    const float h = last ? line_list[i].height : line_list[i].height * key.line_spacing;
    // A line that does not fit is cut (the first one always shows).
    if (key.vwrap == VerticalWrapMode::Truncate && i > 0 && block + line_list[i].height > key.h + 0.5f) {
      keep = i;
      break;
    }
    block += h;
  }
  if (keep < line_list.size()) {
    // The kept block's height ends with its last line's own height.
    block = 0;
    for (std::size_t i = 0; i < keep; ++i) block += i + 1 == keep ? line_list[i].height : line_list[i].height * key.line_spacing;
  }
  line_list.resize(keep);

  // Relies on the declared order of TextAnchor, three columns by three rows: MiddleRight is 5,
  // giving column 2 and row 1.
  const int a = static_cast<int>(key.alignment);
  const int col = a % 3, row = a / 3;
  // The box's lower-left corner seen from the pivot: a width of 200 with pivot 0.5 starts at -100.
  const float rx = -key.w * key.px, ry = -key.h * key.py;
  float top = row == 0 ? ry + key.h : row == 1 ? ry + (key.h + block) * 0.5f : ry + block;
  for (const LineInfo& li : line_list) {
    width = std::max(width, li.width);
    float lx = col == 0 ? rx : col == 1 ? rx + (key.w - li.width) * 0.5f : rx + key.w - li.width;
    const float baseline = top - li.ascent;
    for (std::size_t k = li.begin; k < li.end; ++k) {
      const StyledChar& c = chars[k];
      // Spaces yield no glyph but still move the pen.
      if (!IsSpace(c.cp)) out.push_back({c.cp, c.size, lx, baseline, c.has_color, c.color, c.bold, c.italic});
      lx += adv[k];
    }
    top -= li.height * key.line_spacing;
  }
  height = block;
  lines = static_cast<int>(line_list.size());
}

float Text::FittedScale(const Key& key) const {
  if (key.scale <= 1) return key.scale;
  thread_local std::vector<PlacedGlyph> scratch;
  const float wrap = key.wrap == HorizontalWrapMode::Wrap ? key.w : -1.0f;
  // Measured whole (no line cut), so a text that would lose lines counts as too tall.
  auto measure = [&](float scale, float& w, float& h) {
    Key k = key;
    k.scale = scale;
    k.vwrap = VerticalWrapMode::Overflow;
    int lines = 0;
    Build(k, wrap, scratch, w, h, lines);
  };
  constexpr float SLACK = 0.5f;
  float w = 0, h = 0;
  measure(1, w, h);
  // Width and height are judged separately: a side that already overflows at scale 1 puts no limit
  // on the growth.
  const bool keep_w = w <= key.w + SLACK, keep_h = h <= key.h + SLACK;
  if (!keep_w && !keep_h) return key.scale;  // it overflows anyway: nothing to keep
  auto fits = [&](float scale) {
    measure(scale, w, h);
    return (!keep_w || w <= key.w + SLACK) && (!keep_h || h <= key.h + SLACK);
  };
  if (fits(key.scale)) return key.scale;
  // The largest whole font size in between that still fits.
  const int base = std::max(1, key.font_size);
  // Bisection in which lo is known to fit and hi known not to. From 20 at scale 1.5 it tries 25 of
  // 20..30; if that fits, 27 fails and 26 fits, the result is 26 / 20 = 1.3.
  int lo = base, hi = static_cast<int>(std::lround(base * key.scale));
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (fits(static_cast<float>(mid) / base) ? lo : hi) = mid;
  }
  return static_cast<float>(lo) / base;
}

const std::vector<Text::PlacedGlyph>& Text::Layout() const {
  Key k = CurrentKey();
  if (!(k == key_)) {
    const float wrap = k.wrap == HorizontalWrapMode::Wrap ? k.w : -1.0f;
    Key fitted = k;
    fitted.scale = FittedScale(k);
    Build(fitted, wrap, glyphs_, layout_w_, layout_h_, line_count_);
    // Stores the key with the requested scale, not the fitted one. Otherwise the comparison above
    // would fail on each call for a label that had been shrunk.
    key_ = std::move(k);
    ++layout_version_;
  }
  return glyphs_;
}

// Works out both preferred sizes at once: an unwrapped pass for the width, then one at the current
// wrap width for the height. Neither cuts lines nor goes through FittedScale, so both are at the
// full global scale.
float Text::preferredWidth() const {
  Key k = CurrentKey();
  if (!(k == pref_key_)) {
    thread_local std::vector<PlacedGlyph> scratch;
    int lines = 0;
    float w = 0, h = 0;
    Key unwrapped = k;
    unwrapped.vwrap = VerticalWrapMode::Overflow;
    Build(unwrapped, -1, scratch, w, h, lines);
    pref_w_ = w;
    const float wrap = k.wrap == HorizontalWrapMode::Wrap ? k.w : -1.0f;
    Key tall = k;
    tall.vwrap = VerticalWrapMode::Overflow;
    Build(tall, wrap, scratch, w, h, lines);
    pref_h_ = h;
    pref_key_ = std::move(k);
  }
  return pref_w_;
}

float Text::preferredHeight() const {
  // Called for its side effect of refreshing pref_h_.
  preferredWidth();
  return pref_h_;
}

// Reads glyphs_, so Layout has to have run first.
void Text::BuildQuads(float scale) const {
  quads_.clear();
  quads_layout_ = layout_version_;
  quads_scale_ = scale;
  // Noted before any picture is requested: if the cache's generation changes during the loop, the
  // next draw sees a mismatch and builds again.
  quads_glyph_generation_ = GlyphCache::generation();
  int last_size = -1;
  FontFace* face = nullptr;
  float k = 1;
  for (std::size_t i = 0; i < glyphs_.size(); ++i) {
    const PlacedGlyph& g = glyphs_[i];
    if (g.size != last_size) {
      last_size = g.size;
      face = GlyphCache::Face(GlyphCache::RasterSize(g.size * scale));
      // Brings picture pixels back to canvas pixels: size 20 rastered at 40 gives 0.5, so a
      // picture 30 wide covers 15.
      k = face ? static_cast<float>(g.size) / face->size : 1;
    }
    if (!face) break;
    const Glyph& img = face->Image(g.cp);
    if (!img.page) continue;
    GlyphQuad q;
    q.page = img.page;
    q.x0 = g.x + img.left * k, q.y1 = g.baseline + img.top * k;
    q.x1 = q.x0 + img.w * k, q.y0 = q.y1 - img.h * k;
    // Italic pushes the top edge right by a fifth of the height: 4 for a glyph 20 high.
    q.shear = g.italic ? (q.y1 - q.y0) * 0.2f : 0;
    const float pw = 1.0f / img.page->width(), ph = 1.0f / img.page->height();
    q.u0 = img.ax * pw, q.v0 = img.ay * ph, q.u1 = (img.ax + img.w) * pw, q.v1 = (img.ay + img.h) * ph;
    // A second copy a little to the right thickens the strokes.
    q.bold_dx = g.bold ? std::max(g.size * 0.05f, 1.0f / scale) : 0;
    // Glyphs without a picture are skipped, so quad and glyph indices can differ.
    q.glyph = static_cast<int>(i);
    quads_.push_back(q);
  }
}

void Text::Draw(RenderContext& ctx, Color tint) {
  const auto& glyphs = Layout();
  if (glyphs.empty()) return;
  const Affine2D& m = transform()->localToWorld();
  const float scale = ctx.ScreenScale(m);
  // BuildQuads divides by the scale, so a label shrunk to nothing must stop here.
  if (scale <= 1e-6f) return;
  if (quads_layout_ != layout_version_ || quads_scale_ != scale || quads_glyph_generation_ != GlyphCache::generation())
    BuildQuads(scale);
  const Color base = color * tint;
  for (const GlyphQuad& q : quads_) {
    const PlacedGlyph& g = glyphs[q.glyph];
    // Markup replaces the label's colour but keeps its alpha as a factor, so coloured words fade
    // with the rest: 0.5 in both gives 0.25.
    const Color c = g.has_color ? Color{g.color.r, g.color.g, g.color.b, g.color.a * color.a} * tint : base;
    Vector3 p[4] = {m.Apply({q.x0, q.y0, 0}), m.Apply({q.x0 + q.shear, q.y1, 0}), m.Apply({q.x1 + q.shear, q.y1, 0}),
                    m.Apply({q.x1, q.y0, 0})};
    ctx.DrawTextureQuad(q.page, p, q.u0, q.v0, q.u1, q.v1, c);
    if (q.bold_dx > 0) {
      const Vector3 d = m.ApplyVector({q.bold_dx, 0, 0});
      for (Vector3& v : p) v += d;
      ctx.DrawTextureQuad(q.page, p, q.u0, q.v0, q.u1, q.v1, c);
    }
  }
}

// The cached layout is not copied; the clone builds its own. A new layout field has to be added
// here as well.
Component* Text::CloneTo(GameObject* target) const {
  auto* t = target->AddComponent<Text>();
  CopyGraphicTo(t);
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = alignment;
  t->supportRichText = supportRichText;
  t->horizontalOverflow = horizontalOverflow;
  t->verticalOverflow = verticalOverflow;
  t->lineSpacing = lineSpacing;
  t->resizeTextForBestFit = resizeTextForBestFit;
  return t;
}
