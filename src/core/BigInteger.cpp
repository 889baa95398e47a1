#include "core/BigInteger.h"

#include <cmath>

namespace {
// GnuTLS, which libcurl's RTMP support pulls into the process, swaps GMP's realloc and free at load
// for versions that wipe every block they let go, for its own key numbers. Our numbers are gold and
// hit points, and every big-number operation of a frame paid for the wiping (about a fifth of the
// all-level-up's instructions). The game sends nothing through GnuTLS (libcurl talks TLS through
// OpenSSL), so GMP gets its own functions back. Both kinds sit on malloc, so a block allocated under
// one set is freed safely under the other. This runs after the shared libraries' constructors.
[[maybe_unused]] const bool gmp_functions_restored = [] {
  mp_set_memory_functions(nullptr, nullptr, nullptr);
  return true;
}();
}  // namespace

BigInteger BigFromDouble(double value) {
  BigInteger r;
  if (!std::isfinite(value)) return r;
  mpz_set_d(r.get_mpz_t(), value);  // mpz_set_d truncates toward zero
  return r;
}

double BigToDouble(const BigInteger& value) {
  // mpz_get_d truncates; huge values must still become +inf rather than a wrapped exponent.
  long exp = 0;
  double mant = mpz_get_d_2exp(&exp, value.get_mpz_t());
  // The mantissa is below 1 in size, so 8 arrives as 0.5 with exponent 4. The cap keeps the cast
  // inside int, while 100000 still overflows ldexp to infinity.
  return std::ldexp(mant, static_cast<int>(exp > 100000 ? 100000 : exp));
}

std::string BigToString(const BigInteger& value) { return value.get_str(10); }

std::optional<BigInteger> BigParse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  for (std::size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  BigInteger r;
  // GMP refuses a leading '+', so "+12" is passed as "12"; a '-' stays.
  std::string digits(text.substr(text[0] == '+' ? 1 : 0));
  if (mpz_set_str(r.get_mpz_t(), digits.c_str(), 10) != 0) return std::nullopt;
  return r;
}

BigInteger BigMulDouble(const BigInteger& value, double factor) {
  if (!std::isfinite(factor)) return BigInteger(0);
  mpq_class q;
  mpq_set_d(q.get_mpq_t(), factor);  // exact binary value of the double
  mpq_class prod = mpq_class(value) * q;
  BigInteger r;
  // 100 * 0.29 gives 28, since the double nearest 0.29 lies just below it.
  mpz_tdiv_q(r.get_mpz_t(), prod.get_num_mpz_t(), prod.get_den_mpz_t());
  return r;
}
