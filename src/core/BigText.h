// Big numbers as text for the player, in the notation the player chose: the short form (1.23億,
// 1.23e8, 123e6, 123M), the long form of the gold counter (1億2345万6789, 1.23456e8) and the rich short
// form of floating numbers (small decimals and unit). Below 10,000 every notation writes plain digits;
// past the unit table every notation writes "∞".
#pragma once

#include <string>

#include "core/BigInteger.h"
#include "core/PlayerSettings.h"

class BigText {
 public:
  static constexpr int UNIT_COUNT = 96;        // units of the long and short forms
  static constexpr int SHORT_UNIT_COUNT = 78;  // units of CommonManager's text
  static constexpr const char* OVERFLOW_TEXT = "∞";
  // The gold counter in the other notations: plain digits up to this many, then this many significant
  // digits ("999999", then "1.23456e6").
  static constexpr int LONG_PLAIN_DIGITS = 6;

  // Unit character for group index g (0 is the space).
  static const std::string& Unit(int g);
  // The letter unit of three-digit group g: "" for g = 0, then K, M, B, T, then aa, ab, … zz.
  static std::string LetterUnit(int g);

  static std::string Short(const BigInteger& value, Notation notation = Notation::Japanese);         // 96 units
  static std::string ShortGetText(const BigInteger& value, Notation notation = Notation::Japanese);  // 78 units
  static std::string Long(const BigInteger& value, Notation notation = Notation::Japanese);
  // The number text of the rich short form; "∞" with *overflow set past the unit table (the caller then
  // shows it without its before and after).
  static std::string RichShort(const BigInteger& value, int font_size, bool* overflow = nullptr,
                               Notation notation = Notation::Japanese);
  // Three quarters of a font size as plain decimal text (30 for 40, 37.5 for 50).
  static std::string SmallSize(int font_size);

  // Decimal digit count of |value| (1 for 0).
  static int DigitCount(const BigInteger& value);
  // The leading `count` decimal digits of |value| (value must have at least that many).
  static std::string LeadingDigits(const BigInteger& value, int len, int count);
};
