// The number forms the player reads, at their examples and at the ends of the unit table, in each notation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "core/BigText.h"

namespace {
// Builds n digits, the first one `lead` and the rest zeros: Digits(5) is 10000 and Digits(40, '9')
// is 9 followed by 39 zeros. n must be at least 1, because s[0] is written unconditionally.
BigInteger Digits(int n, char lead = '1') {
  std::string s(static_cast<std::size_t>(n), '0');
  s[0] = lead;
  return BigInteger(s);
}
}  // namespace

TEST(BigTextTest, FormsAtTheExamples) {
  struct Case {
    // short_form cuts its two decimals instead of rounding, so 19999 is 1.99万. long_form stops
    // after five groups of four digits, so the 25-digit row ends at 億 and drops its last eight
    // digits.
    std::string value, short_form, long_form, rich;
  };
  const std::vector<Case> cases = {
      {"0", "0", "0", "0"},
      {"9999", "9999", "9999", "9999"},
      {"10000", "1.00万", "1万0000", "1.<size=30>0</size><size=30>万</size>"},
      {"19999", "1.99万", "1万9999", "1.<size=30>9</size><size=30>万</size>"},
      {"123456", "12.34万", "12万3456", "12<size=30>万</size>"},
      {"12345678", "1234.56万", "1234万5678", "1234<size=30>万</size>"},
      {"100000000", "1.00億", "1億0000万0000", "1.<size=30>0</size><size=30>億</size>"},
      {"1234567890123", "1.23兆", "1兆2345億6789万0123", "1.<size=30>2</size><size=30>兆</size>"},
      {"1234567890123456789012345", "1.23杼", "1杼2345垓6789京0123兆4567億",
       "1.<size=30>2</size><size=30>杼</size>"},
      {"123456789012345678901234", "1234.56垓", "1234垓5678京9012兆3456億7890万",
       "1234<size=30>垓</size>"},
      {"-5", "-5", "-5", "-5"},
  };
  // Short and Long get no notation here, and the expected strings hold only while that means the
  // Japanese units.
  for (const auto& c : cases) {
    BigInteger v(c.value);
    EXPECT_EQ(BigText::Short(v), c.short_form) << c.value;
    EXPECT_EQ(BigText::Long(v), c.long_form) << c.value;
    // 40 is the full text size, so the small parts are at 30. One decimal is kept only when a
    // single digit stands before the unit: 19999 gives 1.9万, 123456 gives 12万 with none.
    EXPECT_EQ(BigText::RichShort(v, 40), c.rich) << c.value;
  }
}

// A unit spans four digits and the plain digits below 万 take the first entry, so 96 entries reach
// 96 * 4 = 384 digits and 78 entries reach 78 * 4 = 312.
TEST(BigTextTest, EndsOfTheUnitTables) {
  // 384 digits use the last unit; 385 overflow. The 78-unit table overflows from 313 digits.
  EXPECT_EQ(BigText::Short(Digits(384)), "1000.00説");
  // 381 = 95 * 4 + 1 is the shortest number in the last unit, with one digit before it; 384 is the
  // longest, with four.
  EXPECT_EQ(BigText::Short(Digits(381)), "1.00説");
  EXPECT_EQ(BigText::Short(Digits(385)), "∞");
  EXPECT_EQ(BigText::Long(Digits(385)), "∞");
  // Starts false so that the check below proves RichShort set it.
  bool overflow = false;
  EXPECT_EQ(BigText::RichShort(Digits(385), 40, &overflow), "∞");
  EXPECT_TRUE(overflow);
  // substr counts bytes: four for "1000" and three for the unit in UTF-8. A unit of another byte
  // length would need another count here.
  EXPECT_EQ(BigText::Long(Digits(384)).substr(0, 7), "1000説");
  // ShortGetText has the shorter table. At 313 digits it already overflows, while Short goes on to
  // the next unit.
  EXPECT_EQ(BigText::ShortGetText(Digits(312)), "1000.00演");
  EXPECT_EQ(BigText::ShortGetText(Digits(313)), "∞");
  EXPECT_EQ(BigText::Short(Digits(313)), "1.00尽");
  // Exact powers of ten sit where the digit estimate may be one too high.
  for (int n = 5; n < 60; ++n) EXPECT_EQ(BigText::DigitCount(Digits(n)), n);
  EXPECT_EQ(BigText::DigitCount(Digits(40, '9') + 0), 40);
}

// Numbers that fit a 64-bit word are measured and cut with machine integers, bigger ones with big integers:
// both sides of that line read the same.
TEST(BigTextTest, AroundSixtyFourBits) {
  struct Case {
    const char* value;
    int digits;
    const char* short_form;
    const char* long_form;
    const char* lead3;  // the leading three digits
  };
  // The third and fourth rows are 2^64 - 1 and 2^64, neighbours that need 64 and 65 bits. The last
  // row has six groups of digits, so its long form leaves out the lowest four zeros.
  const Case cases[] = {
      {"9999999999999999999", 19, "999.99京", "999京9999兆9999億9999万9999", "999"},
      {"10000000000000000000", 20, "1000.00京", "1000京0000兆0000億0000万0000", "100"},
      {"18446744073709551615", 20, "1844.67京", "1844京6744兆0737億0955万1615", "184"},
      {"18446744073709551616", 20, "1844.67京", "1844京6744兆0737億0955万1616", "184"},
      {"100000000000000000000", 21, "1.00垓", "1垓0000京0000兆0000億0000万", "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const BigInteger v(c.value);
    EXPECT_EQ(BigText::DigitCount(v), c.digits);
    // The sign is not counted as a digit, and LeadingDigits below leaves it out as well.
    EXPECT_EQ(BigText::DigitCount(-v), c.digits);
    EXPECT_EQ(BigText::Short(v), c.short_form);
    EXPECT_EQ(BigText::Long(v), c.long_form);
    // The caller passes in the digit count, and the result is cut, not rounded: twenty digits
    // starting 18446 give 184.
    EXPECT_EQ(BigText::LeadingDigits(v, c.digits, 3), c.lead3);
    EXPECT_EQ(BigText::LeadingDigits(-v, c.digits, 3), c.lead3);
  }
}

namespace {
// n digits led by 987654321: the cut-off decimals would round up if they were rounded.
BigInteger Led(int n) {
  // Appending n zeros makes the string longer than n for every n, so the cut below gives exactly n
  // digits: Led(7) is 9876543 and Led(12) is 987654321000.
  std::string s = std::string("987654321") + std::string(static_cast<std::size_t>(n), '0');
  return BigInteger(s.substr(0, static_cast<std::size_t>(n)));
}
}  // namespace

// Every notation at the places where the Japanese form changes: plain digits below 10,000, a unit
// group's first and last digit count, the end of the 78- and 96-unit tables, and negatives.
TEST(BigTextTest, EveryNotationAtTheBoundaries) {
  using N = Notation;
  struct Case {
    BigInteger value;
    Notation notation;
    std::string short_form, get_text, long_form, rich;
  };
  const std::string s30 = "<size=30>", e = "</size>";
  // For n digits the scientific exponent is n - 1; engineering and letters step down to a multiple
  // of three. Led(24) is thus 9.87e23, 987e21 and 987ac, and Led(25) is 9.87e24 in both exponent
  // forms and 9.87ad. These short forms keep three leading digits and the long ones six. Negatives
  // stay plain digits whatever their length.
  const std::vector<Case> cases = {
      {BigInteger(9999), N::Scientific, "9999", "9999", "9999", "9999"},
      {BigInteger(9999), N::Engineering, "9999", "9999", "9999", "9999"},
      {BigInteger(9999), N::Letters, "9999", "9999", "9999", "9999"},
      {BigInteger(10000), N::Japanese, "1.00万", "1.00万", "1万0000", "1." + s30 + "0" + e + s30 + "万" + e},
      {BigInteger(10000), N::Scientific, "1.00e4", "1.00e4", "10000", "1." + s30 + "0" + e + s30 + "e4" + e},
      {BigInteger(10000), N::Engineering, "10.0e3", "10.0e3", "10000", "10" + s30 + "e3" + e},
      {BigInteger(10000), N::Letters, "10.0K", "10.0K", "10000", "10" + s30 + "K" + e},
      {Led(7), N::Scientific, "9.87e6", "9.87e6", "9.87654e6", "9." + s30 + "8" + e + s30 + "e6" + e},
      {Led(7), N::Letters, "9.87M", "9.87M", "9.87654M", "9." + s30 + "8" + e + s30 + "M" + e},
      {Led(24), N::Japanese, "9876.54垓", "9876.54垓", "9876垓5432京1000兆0000億0000万", "9876" + s30 + "垓" + e},
      {Led(24), N::Scientific, "9.87e23", "9.87e23", "9.87654e23", "9." + s30 + "8" + e + s30 + "e23" + e},
      {Led(24), N::Engineering, "987e21", "987e21", "987.654e21", "987" + s30 + "e21" + e},
      {Led(24), N::Letters, "987ac", "987ac", "987.654ac", "987" + s30 + "ac" + e},
      {Led(25), N::Japanese, "9.87杼", "9.87杼", "9杼8765垓4321京0000兆0000億", "9." + s30 + "8" + e + s30 + "杼" + e},
      {Led(25), N::Scientific, "9.87e24", "9.87e24", "9.87654e24", "9." + s30 + "8" + e + s30 + "e24" + e},
      {Led(25), N::Engineering, "9.87e24", "9.87e24", "9.87654e24", "9." + s30 + "8" + e + s30 + "e24" + e},
      {Led(25), N::Letters, "9.87ad", "9.87ad", "9.87654ad", "9." + s30 + "8" + e + s30 + "ad" + e},
      {Led(312), N::Japanese, "9876.54演", "9876.54演", "9876演5432烏1000駄0000者0000迷", "9876" + s30 + "演" + e},
      {Led(312), N::Scientific, "9.87e311", "9.87e311", "9.87654e311", "9." + s30 + "8" + e + s30 + "e311" + e},
      {Led(312), N::Engineering, "987e309", "987e309", "987.654e309", "987" + s30 + "e309" + e},
      {Led(312), N::Letters, "987du", "987du", "987.654du", "987" + s30 + "du" + e},
      {Led(313), N::Japanese, "9.87尽", "∞", "9尽8765演4321烏0000駄0000者", "9." + s30 + "8" + e + s30 + "尽" + e},
      {Led(313), N::Scientific, "9.87e312", "∞", "9.87654e312", "9." + s30 + "8" + e + s30 + "e312" + e},
      {Led(313), N::Engineering, "9.87e312", "∞", "9.87654e312", "9." + s30 + "8" + e + s30 + "e312" + e},
      {Led(313), N::Letters, "9.87dv", "∞", "9.87654dv", "9." + s30 + "8" + e + s30 + "dv" + e},
      {Led(384), N::Japanese, "9876.54説", "∞", "9876説5432思1000数0000可0000等", "9876" + s30 + "説" + e},
      {Led(384), N::Scientific, "9.87e383", "∞", "9.87654e383", "9." + s30 + "8" + e + s30 + "e383" + e},
      {Led(384), N::Engineering, "987e381", "∞", "987.654e381", "987" + s30 + "e381" + e},
      {Led(384), N::Letters, "987es", "∞", "987.654es", "987" + s30 + "es" + e},
      {BigInteger(-5), N::Scientific, "-5", "-5", "-5", "-5"},
      {BigInteger("-123456789"), N::Scientific, "-123456789", "-123456789", "-123456789", "-123456789"},
      {BigInteger("-123456789"), N::Letters, "-123456789", "-123456789", "-123456789", "-123456789"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value.get_str().size() << " digits, notation " << static_cast<int>(c.notation));
    EXPECT_EQ(BigText::Short(c.value, c.notation), c.short_form);
    EXPECT_EQ(BigText::ShortGetText(c.value, c.notation), c.get_text);
    EXPECT_EQ(BigText::Long(c.value, c.notation), c.long_form);
    // Starts true, so the check below proves that RichShort also clears the flag when the value
    // fits. That includes the 313 to 384 digit rows, where ShortGetText already shows ∞.
    bool overflow = true;
    EXPECT_EQ(BigText::RichShort(c.value, 40, &overflow, c.notation), c.rich);
    EXPECT_FALSE(overflow);
  }
  // 385 digits overflow every form of every notation.
  for (N n : {N::Japanese, N::Scientific, N::Engineering, N::Letters}) {
    bool overflow = false;
    EXPECT_EQ(BigText::Short(Led(385), n), "∞");
    EXPECT_EQ(BigText::ShortGetText(Led(385), n), "∞");
    EXPECT_EQ(BigText::Long(Led(385), n), "∞");
    EXPECT_EQ(BigText::RichShort(Led(385), 40, &overflow, n), "∞");
    EXPECT_TRUE(overflow);
  }
}

// The result is text without needless decimals: 40 gives "30", not "30.0", while 50 keeps its
// half.
TEST(BigTextTest, SmallSizeIsThreeQuarters) {
  EXPECT_EQ(BigText::SmallSize(40), "30");
  EXPECT_EQ(BigText::SmallSize(60), "45");
  EXPECT_EQ(BigText::SmallSize(50), "37.5");
  EXPECT_EQ(BigText::SmallSize(0), "0");
}

namespace {
// GMP's allocations while a formatter runs, counted to their highest point.
std::size_t g_live = 0, g_peak = 0;
// The peak is raised after the new block is added, so it includes the block being handed out.
void* CountAlloc(std::size_t n) {
  g_live += n;
  g_peak = std::max(g_peak, g_live);
  return std::malloc(n);
}
// GMP passes the old size here and the block's size to the free function, so the running total
// needs no record per block. The old size comes off first, which keeps the unsigned total from
// wrapping.
void* CountRealloc(void* p, std::size_t old_n, std::size_t n) {
  g_live = g_live - old_n + n;
  g_peak = std::max(g_peak, g_live);
  return std::realloc(p, n);
}
void CountFree(void* p, std::size_t n) {
  g_live -= n;
  std::free(p);
}
}  // namespace

// A value far past the unit tables costs no more memory than the value itself, whatever its size.
TEST(BigTextTest, HugeValuesShowInfinityWithinBoundedMemory) {
  // 385 is the first digit count past the longer table; the two largest values take about 41 and
  // 50 KB each.
  for (unsigned long digits : {385UL, 400UL, 100000UL, 120000UL}) {
    SCOPED_TRACE(digits);
    BigInteger v;
    // 10^(digits - 1) has exactly `digits` digits. It is built before the counters go in, so the
    // value's own memory is not part of the peak.
    mpz_ui_pow_ui(v.get_mpz_t(), 10, digits - 1);
    v += 7;
    void* (*old_alloc)(std::size_t);
    void* (*old_realloc)(void*, std::size_t, std::size_t);
    void (*old_free)(void*, std::size_t);
    // GMP's allocator is shared by the whole process, so the previous functions are kept to be put
    // back.
    mp_get_memory_functions(&old_alloc, &old_realloc, &old_free);
    g_live = g_peak = 0;
    mp_set_memory_functions(CountAlloc, CountRealloc, CountFree);
    // Only formatter calls stand between the two switches. Their results are std::string, whose
    // memory does not come from GMP and can outlive the counting.
    const std::string s = BigText::Short(v), l = BigText::Long(v), r = BigText::RichShort(v, 40);
    const std::string g = BigText::ShortGetText(v);
    const std::string ls = BigText::Short(v, Notation::Letters), ll = BigText::Long(v, Notation::Scientific);
    // Put back before v is destroyed, since v was allocated by these functions and freeing it
    // through CountFree would take off bytes never added.
    mp_set_memory_functions(old_alloc, old_realloc, old_free);
    EXPECT_EQ(s, "∞");
    EXPECT_EQ(l, "∞");
    EXPECT_EQ(r, "∞");
    EXPECT_EQ(g, "∞");
    EXPECT_EQ(ls, "∞");
    EXPECT_EQ(ll, "∞");
    // One temporary copy of the 120,000-digit value, about 50 KB, fits under this limit; two held
    // at once, about 100 KB, do not.
    EXPECT_LT(g_peak, 64u * 1024) << "bytes held by GMP at the highest point";
  }
}
