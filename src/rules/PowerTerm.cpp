/*
 * Tries the power in plain doubles first and turns to MPFR only when that result overflows. Both
 * entry points give 0 for a base or scale that is not positive, provided the double result is not
 * finite.
 */
#include "rules/PowerTerm.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>

BigInteger PowerTerm::Truncated(double base, double exponent, double scale) {
  double v = std::pow(base, exponent) * scale;
  if (std::isfinite(v)) return BigFromDouble(v);
  if (std::isnan(v) || !(base > 0) || !(scale > 0) || !std::isfinite(exponent)) return BigInteger(0);
  return TruncatedWide(base, exponent, scale);
}

BigInteger PowerTerm::TruncatedWide(double base, double exponent, double scale) {
  if (!(base > 0) || !(scale > 0) || !std::isfinite(base) || !std::isfinite(exponent) || !std::isfinite(scale))
    return BigInteger(0);
  // Bits of the integer part plus a margin: the integer part comes out exact, the rounding stays in the
  // discarded fraction.
  double magnitude = exponent * std::log2(base) + std::log2(scale);
  // For 1.04^20000 × 3 the magnitude is about 1133, so 1261 bits are used. The 128-bit floor also
  // holds the base and exponent doubles without rounding.
  double bits = std::max(0.0, magnitude) + 128.0;
  auto prec = static_cast<mpfr_prec_t>(std::min(bits, static_cast<double>(MPFR_PREC_MAX)));
  mpfr_t b, e, r;
  mpfr_inits2(prec, b, e, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(b, base, MPFR_RNDN);
  mpfr_set_d(e, exponent, MPFR_RNDN);
  mpfr_pow(r, b, e, MPFR_RNDZ);
  mpfr_mul_d(r, r, scale, MPFR_RNDZ);
  BigInteger out;
  mpfr_get_z(out.get_mpz_t(), r, MPFR_RNDZ);
  mpfr_clears(b, e, r, static_cast<mpfr_ptr>(nullptr));
  return out;
}
