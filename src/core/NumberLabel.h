// Remembers how a label's number text was made, so that the label is written again in the new notation
// when the player changes it in the options. Added to a label by TextExtension; every live one is
// rewritten by a single settings listener. A label whose text was since set by other code is left alone.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

class Text;

class NumberLabel : public Component {
 public:
  using Compose = std::function<std::string()>;

  NumberLabel();
  ~NumberLabel() override;

  // Writes compose() into the label on this object and keeps `compose` for a later change of notation.
  static void Show(Text* label, Compose compose);
  // Rewrites every live label that still shows what it was last given (the settings listener calls it).
  static void RedrawAll();

 private:
  Compose compose_;
  std::string shown_;
};
