// The local clock: the date-time text both ways, the login day, and the fixed clock of headless runs.
#include "engine/core/Time.h"
#include "engine/device/DeviceClock.h"
#include "tests/engine/device/DeviceFixture.h"

using DeviceClockTest = DeviceFixture;

// Each row pairs a text with the value Parse must give. Accepted rows are also formatted back, so
// Parse and Format have to agree to the last character, zero padding included: year 1 comes back
// as 0001.
TEST_F(DeviceClockTest, TextRoundTripsAndBadTextIsRejected) {
  struct Case {
    const char* text;
    // nullopt marks text that must be refused; such rows skip the Format check.
    std::optional<DateTime> value;
  };
  const Case cases[] = {
      {"2025/04/01 09:05:07", DateTime{2025, 4, 1, 9, 5, 7}},
      {"2024/02/29 23:59:59", DateTime{2024, 2, 29, 23, 59, 59}},
      {"0001/01/01 00:00:00", DateTime{1, 1, 1, 0, 0, 0}},
      {"2023/02/29 00:00:00", std::nullopt},  // not a leap year
      {"2025/13/01 00:00:00", std::nullopt},
      {"2025/04/31 00:00:00", std::nullopt},
      {"2025/04/01 24:00:00", std::nullopt},
      {"2025/04/01 12:60:00", std::nullopt},
      {"2025-04-01 09:05:07", std::nullopt},
      {"2025/4/1 9:05:07", std::nullopt},
      {"2025/04/01 09:05:07 ", std::nullopt},
      {"2025/04/01", std::nullopt},
      {"+025/04/01 09:05:07", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DeviceClock::Parse(c.text), c.value);
    if (c.value) {
      EXPECT_EQ(DeviceClock::Format(*c.value), c.text);
    }
  }
}

TEST_F(DeviceClockTest, ArithmeticCrossesMonthsYearsAndLeapDays) {
  // 2024 is a leap year, so 30 seconds after 23:59:30 on 28 February is the 29th, not 1 March.
  const DateTime eve{2024, 2, 28, 23, 59, 30};
  EXPECT_EQ(eve.AddSeconds(30), (DateTime{2024, 2, 29, 0, 0, 0}));
  EXPECT_EQ((DateTime{2024, 12, 31, 23, 0, 0}).AddSeconds(3600), (DateTime{2025, 1, 1, 0, 0, 0}));
  // 2025 has no 29 February, so these midnights are one day, 24 * 3600 seconds, apart.
  EXPECT_EQ((DateTime{2025, 3, 1, 0, 0, 0}).ToSeconds() - (DateTime{2025, 2, 28, 0, 0, 0}).ToSeconds(), 86400);
  EXPECT_EQ((DateTime{1970, 1, 1, 0, 0, 0}).AddSeconds(-1), (DateTime{1969, 12, 31, 23, 59, 59}));
  EXPECT_EQ((DateTime{2025, 4, 1, 18, 30, 0}).ToYmd(), 20250401);
  EXPECT_EQ((DateTime{2025, 4, 1, 18, 30, 0}).Date(), (DateTime{2025, 4, 1, 0, 0, 0}));
}

TEST_F(DeviceClockTest, FixedClockAdvancesWithUnscaledTime) {
  Time::Reset();
  DeviceClock::SetFixed({2025, 4, 1, 23, 59, 0});
  Time::timeScale = 0;  // a frozen game still lives in passing days
  // 90 steps of one second from 23:59:00 on 1 April reach 00:00:30 on 2 April, so the day has to
  // roll over as well.
  for (int i = 0; i < 90; ++i) Time::Advance(1.0f);
  EXPECT_EQ(DeviceClock::Now(), (DateTime{2025, 4, 2, 0, 0, 30}));
  EXPECT_EQ(DeviceClock::TodayYmd(), 20250402);
  // DeviceFixture does not restore the clock, so the test has to do it itself.
  DeviceClock::UseSystemClock();
  EXPECT_FALSE(DeviceClock::IsFixed());
  EXPECT_TRUE(DeviceClock::Now().IsValid());
  Time::Reset();
}
