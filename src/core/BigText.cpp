#include "core/BigText.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace {
const char* UNIT_TEXT =
    " 万億兆京垓杼穣溝澗正載極恒阿那不無矜伽最摩婆多界普禰弥毘僧薩贍盛素訶薄擔称持異顛末伺周高妙泥理動蒲魯達陀懺調離勃怛"
    "鉢尸翳諦偈歩計細睥謎娑契母野羯迷者駄烏演尽出我畔青鉢頭祇趣至転量辺等可数思説";

const std::vector<std::string>& Units() {
  static const std::vector<std::string> units = [] {
    std::vector<std::string> u;
    const std::string s = UNIT_TEXT;
    for (std::size_t i = 0; i < s.size();) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      u.push_back(s.substr(i, n));
      i += n;
    }
    return u;
  }();
  return units;
}

// One power per call: nothing is kept that grows with the numbers shown.
BigInteger PowerOfTen(int n) {
  BigInteger p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n));
  return p;
}

// The powers the unit tables can ask for (up to 10^384, the last unit's reach) are made once, all
// together on first use: a fixed table of under 50 KB. Larger ones are made per call as above.
constexpr int KEPT_POWERS = BigText::UNIT_COUNT * 4 + 1;
const BigInteger* KeptPowerOfTen(int n) {
  static const std::vector<BigInteger> kept = [] {
    std::vector<BigInteger> t(KEPT_POWERS);
    t[0] = 1;
    for (int i = 1; i < KEPT_POWERS; ++i) t[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(i - 1)] * 10;
    return t;
  }();
  return n >= 0 && n < KEPT_POWERS ? &kept[static_cast<std::size_t>(n)] : nullptr;
}

const BigInteger TEN_THOUSAND(10000);

// |value| when it fits one 64-bit limb: most numbers on screen do, and those are measured and cut with
// machine integers (the same digits as the big-integer way below, much quicker).
constexpr std::uint64_t POW10[20] = {1ULL,
                                     10ULL,
                                     100ULL,
                                     1000ULL,
                                     10000ULL,
                                     100000ULL,
                                     1000000ULL,
                                     10000000ULL,
                                     100000000ULL,
                                     1000000000ULL,
                                     10000000000ULL,
                                     100000000000ULL,
                                     1000000000000ULL,
                                     10000000000000ULL,
                                     100000000000000ULL,
                                     1000000000000000ULL,
                                     10000000000000000ULL,
                                     100000000000000000ULL,
                                     1000000000000000000ULL,
                                     10000000000000000000ULL};
static_assert(sizeof(mp_limb_t) == sizeof(std::uint64_t), "one limb holds 64 bits");

bool SmallMagnitude(const BigInteger& value, std::uint64_t& out) {
  const mpz_srcptr v = value.get_mpz_t();
  if (mpz_size(v) > 1) return false;
  out = static_cast<std::uint64_t>(mpz_getlimbn(v, 0));  // 0 for 0
  return true;
}

// True when |value| has more than `digits` decimal digits, told from its size alone where that settles
// it (the size in base 10 is exact or one too many), so a huge value costs nothing to rule out.
bool MoreDigitsThan(const BigInteger& value, int digits) {
  const std::size_t size = mpz_sizeinbase(value.get_mpz_t(), 10);
  if (size <= static_cast<std::size_t>(digits)) return false;
  if (size > static_cast<std::size_t>(digits) + 1) return true;
  return BigText::DigitCount(value) > digits;
}

// Every form shows "∞" from the first digit count whose group has no unit.
bool Overflows(const BigInteger& value, int unit_count) { return MoreDigitsThan(value, unit_count * 4); }

// The other notations write three significant digits (six in the long form), cut off like the
// Japanese form's decimals, then the power: scientific puts one digit before the point, engineering and
// letters one to three so that the power is a multiple of three.
int LeadLength(Notation notation, int exponent) { return notation == Notation::Scientific ? 1 : exponent % 3 + 1; }

std::string PowerText(Notation notation, int exponent) {
  switch (notation) {
    case Notation::Scientific: return "e" + std::to_string(exponent);
    case Notation::Engineering: return "e" + std::to_string(exponent - exponent % 3);
    default: return BigText::LetterUnit(exponent / 3);
  }
}

// "1.23", "12.3", "123" from the leading digits: `lead` before the point, the rest after it.
std::string Mantissa(const std::string& digits, int lead) {
  if (static_cast<std::size_t>(lead) >= digits.size()) return digits;
  return digits.substr(0, static_cast<std::size_t>(lead)) + "." + digits.substr(static_cast<std::size_t>(lead));
}

// The short form of a value of at least 10,000 that fits the table, in a notation other than Japanese.
std::string PowerShort(const BigInteger& value, Notation notation, int significant) {
  const int len = BigText::DigitCount(value);
  const int exponent = len - 1;
  return Mantissa(BigText::LeadingDigits(value, len, significant), LeadLength(notation, exponent)) +
         PowerText(notation, exponent);
}

std::string ShortWith(const BigInteger& value, int unit_count, Notation notation) {
  if (value < TEN_THOUSAND) return value.get_str();
  if (Overflows(value, unit_count)) return BigText::OVERFLOW_TEXT;
  if (notation != Notation::Japanese) return PowerShort(value, notation, 3);
  const int len = BigText::DigitCount(value);
  const int a = len - 1;
  const int lead = a % 4 + 1;
  const int g = a / 4;
  if (g >= unit_count) return BigText::OVERFLOW_TEXT;
  const std::string d = BigText::LeadingDigits(value, len, lead + 2);
  return d.substr(0, static_cast<std::size_t>(lead)) + "." + d.substr(static_cast<std::size_t>(lead), 2) +
         BigText::Unit(g);
}
}  // namespace

const std::string& BigText::Unit(int g) { return Units().at(static_cast<std::size_t>(g)); }

std::string BigText::LetterUnit(int g) {
  static const char* const NAMED[] = {"", "K", "M", "B", "T"};
  if (g < 5) return NAMED[g < 0 ? 0 : g];
  const int i = g - 5;
  return {static_cast<char>('a' + i / 26 % 26), static_cast<char>('a' + i % 26)};
}

int BigText::DigitCount(const BigInteger& value) {
  if (std::uint64_t u = 0; SmallMagnitude(value, u)) {
    int len = 1;
    while (len < 20 && u >= POW10[len]) ++len;
    return len;
  }
  const mpz_srcptr v = value.get_mpz_t();
  if (mpz_sgn(v) == 0) return 1;
  int len = static_cast<int>(mpz_sizeinbase(v, 10));  // exact or one too many
  if (len > 1) {
    const BigInteger* kept = KeptPowerOfTen(len - 1);
    if (mpz_cmpabs(v, kept ? kept->get_mpz_t() : PowerOfTen(len - 1).get_mpz_t()) < 0) --len;
  }
  return len;
}

std::string BigText::LeadingDigits(const BigInteger& value, int len, int count) {
  if (std::uint64_t u = 0; len - count >= 0 && len - count < 20 && SmallMagnitude(value, u))
    return std::to_string(u / POW10[len - count]);
  thread_local BigInteger top;  // kept: its room is reused by the next call
  const BigInteger* kept = KeptPowerOfTen(len - count);
  mpz_tdiv_q(top.get_mpz_t(), value.get_mpz_t(), kept ? kept->get_mpz_t() : PowerOfTen(len - count).get_mpz_t());
  mpz_abs(top.get_mpz_t(), top.get_mpz_t());
  if (mpz_fits_ulong_p(top.get_mpz_t())) return std::to_string(mpz_get_ui(top.get_mpz_t()));
  return top.get_str();
}

std::string BigText::Short(const BigInteger& value, Notation notation) {
  return ShortWith(value, UNIT_COUNT, notation);
}
std::string BigText::ShortGetText(const BigInteger& value, Notation notation) {
  return ShortWith(value, SHORT_UNIT_COUNT, notation);
}

std::string BigText::Long(const BigInteger& value, Notation notation) {
  if (value < TEN_THOUSAND) return value.get_str();
  if (Overflows(value, UNIT_COUNT)) return OVERFLOW_TEXT;
  if (notation != Notation::Japanese) {
    if (!MoreDigitsThan(value, LONG_PLAIN_DIGITS)) return value.get_str();
    return PowerShort(value, notation, LONG_PLAIN_DIGITS);
  }
  const int len = DigitCount(value);
  // The walk ends after at most five units, so it never reads more than the leading 20 digits.
  const int shown = std::min(len, 20);
  const std::string d = LeadingDigits(value, len, shown);
  std::string result;
  int units = 0;
  for (int i = 0; i < shown; ++i) {
    result += d[static_cast<std::size_t>(i)];
    const int rest = len - i - 1;
    if (rest / 4 >= UNIT_COUNT) return OVERFLOW_TEXT;
    if (rest % 4 == 0) {
      if (rest / 4 == 0) break;
      result += Unit(rest / 4);
      if (++units == 5) break;
    }
  }
  return result;
}

std::string BigText::SmallSize(int font_size) {
  const float small = font_size * 3 * 0.25f;
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, small);
  return std::string(buf, p);
}

std::string BigText::RichShort(const BigInteger& value, int font_size, bool* overflow, Notation notation) {
  if (overflow) *overflow = false;
  if (value < TEN_THOUSAND) return value.get_str();
  if (Overflows(value, UNIT_COUNT)) {
    if (overflow) *overflow = true;
    return OVERFLOW_TEXT;
  }
  const int len = DigitCount(value);
  const int a = len - 1;
  const bool japanese = notation == Notation::Japanese;
  const int lead = japanese ? a % 4 + 1 : LeadLength(notation, a);
  const int g = a / 4;
  if (g >= UNIT_COUNT) {
    if (overflow) *overflow = true;
    return OVERFLOW_TEXT;
  }
  const std::string small = SmallSize(font_size);
  std::string text;
  if (lead == 1) {
    const std::string d = LeadingDigits(value, len, 2);
    text = d.substr(0, 1) + ".<size=" + small + ">" + d.substr(1, 1) + "</size>";
  } else {
    text = LeadingDigits(value, len, lead);
  }
  return text + "<size=" + small + ">" + (japanese ? Unit(g) : PowerText(notation, a)) + "</size>";
}
