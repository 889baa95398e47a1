// Big numbers written into plain labels: the short form for hit points, attack, DPS and costs, the long
// form for the gold counter.
#pragma once

#include <string>

#include "core/BigInteger.h"

class Text;

class TextExtension {
 public:
  // before + short form + after ("1.23億"; "∞" past the unit table, still between before and after).
  static void SetText(Text* label, const BigInteger& value, const std::string& before = "",
                      const std::string& after = "");
  // The long form ("1億2345万6789").
  static void SetTextGold(Text* label, const BigInteger& value);
};
