// A text label: UTF-8 text in the game font at a size in canvas pixels, colour, one of nine alignments,
// wrapping, line spacing and inline markup (<size=N>, <color=...>, <b>, <i>). The layout is kept until
// something that changes it changes; glyphs come from the shared glyph cache, sized to the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Graphic.h"
#include "engine/render/RichText.h"

class Texture;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  // Labels let the pointer through unless a layout asks otherwise: a number floating over the field must
  // not swallow the tap meant for the field.
  Text() { raycastTarget = false; }

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;
  bool resizeTextForBestFit = false;  // kept for layouts; text is never resized to fit

  const std::string& GetText() const { return text; }
  // The same text again changes nothing (and copies nothing).
  void SetText(const std::string& t) {
    if (text != t) text = t;
  }
  int GetFontSize() const { return fontSize; }
  void SetFontSize(int size) { fontSize = size; }

  // Every label's sizes (its own and those of <size=N> markup) times this; 1 = the layouts' sizes. A label
  // grows only as far as its box allows: where the text fits its box at the layout's size, it is made just
  // small enough to fit at the larger one too. Labels lay themselves out again when it changes.
  static void SetGlobalScale(float scale);
  static float GlobalScale();

  // Width of the text on one line per hard break, and height of the text wrapped to the current width.
  float preferredWidth() const override;
  float preferredHeight() const override;

  // One placed glyph of the layout, in the label's local canvas pixels.
  struct PlacedGlyph {
    char32_t cp;
    int size;
    float x, baseline;  // pen position on the baseline
    bool has_color;
    Color color;
    bool bold, italic;
  };
  // The current layout (recomputed if anything changed): what will be drawn, line by line in order.
  const std::vector<PlacedGlyph>& Layout() const;
  int lineCount() const {
    Layout();
    return line_count_;
  }
  // The width of the widest drawn line and the height of the drawn lines, in the label's canvas pixels.
  float layoutWidth() const {
    Layout();
    return layout_w_;
  }
  float layoutHeight() const {
    Layout();
    return layout_h_;
  }

  void Draw(RenderContext& ctx, Color tint) override;
  Component* CloneTo(GameObject* target) const override;

 private:
  struct Key {
    std::string text;
    int font_size = -1;
    float w = -1, h = -1;
    float px = 0.5f, py = 0.5f;  // pivot
    TextAnchor alignment{};
    bool rich = false;
    HorizontalWrapMode wrap{};
    VerticalWrapMode vwrap{};
    float line_spacing = 0;
    float scale = 1;  // the global scale when laid out
    bool operator==(const Key&) const = default;
  };
  Key CurrentKey() const;
  // The scale to lay `key` out at: its own, or less where that would overflow a box the text fits at 1.
  float FittedScale(const Key& key) const;
  // Lays the text out into `out`; wrap_width < 0 = no wrapping. Returns the width and height used.
  void Build(const Key& key, float wrap_width, std::vector<PlacedGlyph>& out, float& width, float& height, int& lines) const;

  // The glyph pictures of the layout at one screen scale, in local canvas pixels: kept from frame to
  // frame while the layout, the scale and the glyph cache stay (colour and place are applied each draw).
  struct GlyphQuad {
    Texture* page;
    float x0, y0, x1, y1, shear;
    float u0, v0, u1, v1;
    float bold_dx;  // > 0: drawn again this far to the right
    int glyph;      // into glyphs_, for its colour
  };
  void BuildQuads(float scale) const;

  mutable Key key_;
  mutable std::vector<PlacedGlyph> glyphs_;
  mutable std::uint64_t layout_version_ = 0;
  mutable std::vector<GlyphQuad> quads_;
  mutable std::uint64_t quads_layout_ = 0, quads_glyph_generation_ = 0;
  mutable float quads_scale_ = -1;
  mutable int line_count_ = 0;
  mutable float layout_w_ = 0, layout_h_ = 0;
  mutable Key pref_key_;
  mutable float pref_w_ = 0, pref_h_ = 0;
};
