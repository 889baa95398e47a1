/*
 * Measures a label at its base font size and, when it is wider than its box, scales the size by
 * the ratio of the two. Awake takes the base size once; LateUpdate refits when the text or the
 * global text scale differs from the last fit.
 */
#include "core/TextFitWidth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Text.h"

void TextFitWidth::Awake() {
  text_ = gameObject()->GetComponent<Text>();
  if (text_) base_size_ = text_->GetFontSize();
  Fit();
}

void TextFitWidth::LateUpdate() {
  if (text_ && (!done_ || text_->GetText() != fitted_ || Text::GlobalScale() != fitted_scale_)) Fit();
}

void TextFitWidth::Fit() {
  RectTransform* rt = gameObject()->rectTransform();
  if (!text_ || !rt || base_size_ <= 0) return;
  fitted_ = text_->GetText();
  fitted_scale_ = Text::GlobalScale();
  done_ = true;
  const float box = rt->rect().w;
  // Measuring starts from the base size, so a label shrunk earlier can grow back.
  text_->SetFontSize(base_size_);
  const float wide = text_->preferredWidth();
  if (box <= 0 || wide <= box) return;
  // Base 40 in a box of 300 with a measured width of 400 gives 30.
  int size = std::max(MIN_FONT_SIZE, static_cast<int>(std::floor(base_size_ * box / wide)));
  text_->SetFontSize(size);
  // Glyph widths do not scale exactly with the size: step down until it fits.
  while (size > MIN_FONT_SIZE && text_->preferredWidth() > box) text_->SetFontSize(--size);
}
