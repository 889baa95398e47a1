// Floating numbers: damage and "+" gold written in the rich short form (small decimals and unit), and
// the motions that carry them off the field: rise, grow, hop left, and a fading copy that spreads.
// The motions only animate; the label's owner disposes of it.
#pragma once

#include <string>

#include "core/BigInteger.h"
#include "engine/core/Math.h"

class GameObject;
class Text;

class RichTextExtension {
 public:
  // Font size = font_size (always), text = before + rich short form + after; only "∞" past the unit table.
  static void SetText(Text* label, const BigInteger& value, int font_size, const std::string& before = "",
                      const std::string& after = "");

  // Each of the three first sets the font size (unless 0) and the colour; the all-zero colour means
  // "the label's own colour, fully opaque".
  // Rises by `move` world units over 0.8 s with a 0.1 s swell to 1.3 and back; fades from 0.5 s to 0.8 s.
  static void MoveUp(Text* label, Color color, int font_size, float move);
  // Grows from 1 to 1.2 over 0.8 s in place; fades from 0.5 s to 0.8 s. `move` is not used.
  static void ScaleUp(Text* label, Color color, int font_size, float move);
  // One hop half a unit to the left over 0.7 s while shrinking from 2 to 1; fades from 0.4 s to 0.7 s.
  // `move` is not used.
  static void MoveJump(Text* label, Color color, int font_size, float move);

  // A copy of the label grows to `scale` over `time`, fades out over the second half, then goes.
  // Returns the copy.
  static GameObject* Spread(Text* label, float scale, float time);
};
