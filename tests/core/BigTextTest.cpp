// The three number forms the player reads, at their examples and at the ends of the unit table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "core/BigText.h"

namespace {
BigInteger Digits(int n, char lead = '1') {
  std::string s(static_cast<std::size_t>(n), '0');
  s[0] = lead;
  return BigInteger(s);
}
}  // namespace

TEST(BigTextTest, FormsAtTheExamples) {
  struct Case {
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
  for (const auto& c : cases) {
    BigInteger v(c.value);
    EXPECT_EQ(BigText::Short(v), c.short_form) << c.value;
    EXPECT_EQ(BigText::Long(v), c.long_form) << c.value;
    EXPECT_EQ(BigText::RichShort(v, 40), c.rich) << c.value;
  }
}

TEST(BigTextTest, EndsOfTheUnitTables) {
  // 384 digits use the last unit; 385 overflow. The 78-unit table overflows from 313 digits.
  EXPECT_EQ(BigText::Short(Digits(384)), "1000.00説");
  EXPECT_EQ(BigText::Short(Digits(381)), "1.00説");
  EXPECT_EQ(BigText::Short(Digits(385)), "∞");
  EXPECT_EQ(BigText::Long(Digits(385)), "∞");
  bool overflow = false;
  EXPECT_EQ(BigText::RichShort(Digits(385), 40, &overflow), "∞");
  EXPECT_TRUE(overflow);
  EXPECT_EQ(BigText::Long(Digits(384)).substr(0, 7), "1000説");
  EXPECT_EQ(BigText::ShortGetText(Digits(312)), "1000.00演");
  EXPECT_EQ(BigText::ShortGetText(Digits(313)), "∞");
  EXPECT_EQ(BigText::Short(Digits(313)), "1.00尽");
  // Exact powers of ten sit where the digit estimate may be one too high.
  for (int n = 5; n < 60; ++n) EXPECT_EQ(BigText::DigitCount(Digits(n)), n);
  EXPECT_EQ(BigText::DigitCount(Digits(40, '9') + 0), 40);
}

TEST(BigTextTest, SmallSizeIsThreeQuarters) {
  EXPECT_EQ(BigText::SmallSize(40), "30");
  EXPECT_EQ(BigText::SmallSize(60), "45");
  EXPECT_EQ(BigText::SmallSize(50), "37.5");
  EXPECT_EQ(BigText::SmallSize(0), "0");
}

namespace {
// GMP's allocations while a formatter runs, counted to their highest point.
std::size_t g_live = 0, g_peak = 0;
void* CountAlloc(std::size_t n) {
  g_live += n;
  g_peak = std::max(g_peak, g_live);
  return std::malloc(n);
}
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
  for (unsigned long digits : {385UL, 400UL, 100000UL, 120000UL}) {
    SCOPED_TRACE(digits);
    BigInteger v;
    mpz_ui_pow_ui(v.get_mpz_t(), 10, digits - 1);
    v += 7;
    void* (*old_alloc)(std::size_t);
    void* (*old_realloc)(void*, std::size_t, std::size_t);
    void (*old_free)(void*, std::size_t);
    mp_get_memory_functions(&old_alloc, &old_realloc, &old_free);
    g_live = g_peak = 0;
    mp_set_memory_functions(CountAlloc, CountRealloc, CountFree);
    const std::string s = BigText::Short(v), l = BigText::Long(v), r = BigText::RichShort(v, 40);
    const std::string g = BigText::ShortGetText(v);
    mp_set_memory_functions(old_alloc, old_realloc, old_free);
    EXPECT_EQ(s, "∞");
    EXPECT_EQ(l, "∞");
    EXPECT_EQ(r, "∞");
    EXPECT_EQ(g, "∞");
    EXPECT_LT(g_peak, 64u * 1024) << "bytes held by GMP at the highest point";
  }
}
