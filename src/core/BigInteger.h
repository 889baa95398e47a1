// The game's unbounded whole number (gold, hit points, attack, damage, costs) and the conversions
// the rules use. Exact: GMP underneath; decimal text for the save file and the display.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using BigInteger = mpz_class;

// From a double, truncating toward zero (NaN and infinities give 0; callers keep values finite).
BigInteger BigFromDouble(double value);
// From a 32- or 64-bit integer.
inline BigInteger BigFromInt(std::int64_t value) {
  BigInteger r;
  mpz_set_si(r.get_mpz_t(), static_cast<long>(value));
  return r;
}
// Nearest double (may be +inf for huge values).
double BigToDouble(const BigInteger& value);
// Plain decimal digits, with a leading '-' for negatives.
std::string BigToString(const BigInteger& value);
// Parses optional sign and decimal digits; empty or malformed text gives std::nullopt.
std::optional<BigInteger> BigParse(std::string_view text);
// value * factor, truncated toward zero, exact for any size of value.
BigInteger BigMulDouble(const BigInteger& value, double factor);
