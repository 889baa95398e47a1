// Big numbers written into plain labels in the player's notation: the short form for hit points,
// attack, DPS and costs, the long form for the gold counter, and texts made of several numbers. A label
// written here is written again when the player changes the notation.
#pragma once

#include <functional>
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
  // Any text made from number texts ("1.23億←1.00億"): `compose` is called now and on every change
  // of notation, so it must read the notation when it runs (BigText with the current notation, or
  // CommonManager::GetText) and hold its values by copy.
  static void SetTextComposed(Text* label, std::function<std::string()> compose);
};
