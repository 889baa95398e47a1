// The growth term of the curves (hit points, level costs, skill costs, gold per kill): base^exponent × scale,
// truncated toward zero to a whole number. Double precision as long as the product fits a double; past
// that the same power is carried on with MPFR, so the curves keep growing instead of breaking.
#pragma once

#include "core/BigInteger.h"

class PowerTerm {
 public:
  // trunc(pow(base, exponent) * scale) in doubles while finite; exactly that value whenever it is finite.
  // base > 0 and scale > 0 are expected; anything that is not finite and not an overflow gives 0.
  static BigInteger Truncated(double base, double exponent, double scale);
  // The same beyond the double range: the double base and exponent taken as they are, enough bits kept
  // that the integer part is exact.
  static BigInteger TruncatedWide(double base, double exponent, double scale);
};
