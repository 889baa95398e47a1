// Big numbers as text for the player: the short form (1.23億), the long form of the gold counter
// (1億2345万6789) and the rich short form of floating numbers (small decimals and unit).
#pragma once

#include <string>

#include "core/BigInteger.h"

class BigText {
 public:
  static constexpr int UNIT_COUNT = 96;        // units of the long and short forms
  static constexpr int SHORT_UNIT_COUNT = 78;  // units of CommonManager's text
  static constexpr const char* OVERFLOW_TEXT = "∞";

  // Unit character for group index g (0 is the space).
  static const std::string& Unit(int g);

  static std::string Short(const BigInteger& value);           // unit table of 96
  static std::string ShortGetText(const BigInteger& value);    // unit table of 78
  static std::string Long(const BigInteger& value);
  // The number text of the rich short form; empty when the value overflows the table (caller shows "∞").
  static std::string RichShort(const BigInteger& value, int font_size, bool* overflow = nullptr);
  // Three quarters of a font size as plain decimal text (30 for 40, 37.5 for 50).
  static std::string SmallSize(int font_size);

  // Decimal digit count of |value| (1 for 0).
  static int DigitCount(const BigInteger& value);
  // The leading `count` decimal digits of |value| (value must have at least that many).
  static std::string LeadingDigits(const BigInteger& value, int len, int count);
};
