// Keeps a one-line label inside its box: when its text grows wider than the box at the layout's font
// size, the font shrinks just enough (never below a floor), and grows back when the text is short again.
// The header's gold and dia counters use it so that a long number never runs under the next icon.
#pragma once

#include <string>

#include "engine/core/Component.h"

class Text;

class TextFitWidth : public Component {
 public:
  static constexpr int MIN_FONT_SIZE = 12;

  void Awake() override;
  void LateUpdate() override;
  // Fits the label now (also done each frame its text has changed).
  void Fit();

 private:
  Text* text_ = nullptr;
  int base_size_ = 0;
  std::string fitted_;
  float fitted_scale_ = 1;  // the labels' global scale it was fitted at
  bool done_ = false;
};
