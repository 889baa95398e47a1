// The floating notice of the play screen ("動画の在庫がありません…"): a grey line that rises a little and
// fades out over the dialogs (on the play screen's front layer; not shown while there is none).
#pragma once

#include <string>

#include "core/SingletonBehaviour.h"
#include "engine/core/Math.h"

class Text;
class Transform;

class TextManager : public SingletonBehaviour<TextManager> {
 public:
  static constexpr Color NOTICE_COLOR{0.7f, 0.7f, 0.7f, 1};

  void Awake() override;

  // Shows `text` at world point (x, y) over the dialogs for one second. Returns the label shown (nullptr
  // when there is no dialog layer to show it on).
  Text* SetTextError(const std::string& text, float x, float y);
};
