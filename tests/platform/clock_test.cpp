// The settable clock, the Japan date the drawing files stamp, and DOS
// date and time packing.
#include <gtest/gtest.h>

#include "RkPlatform.h"

namespace {

// 2006-12-31 15:30:00 UTC.
constexpr int64_t kNewYearsEveUtcMs = 1167579000000LL;

// The clock is shared by the whole process, so TearDown returns it to real time; otherwise
// RealClock would depend on the order of the tests.
class VirtualClock : public ::testing::Test {
 protected:
  void SetUp() override { rkClockSetVirtual(kNewYearsEveUtcMs); }
  void TearDown() override { rkClockUseReal(); }
};

TEST_F(VirtualClock, MovesOnlyWhenAdvanced) {
  EXPECT_EQ(rkClockNowMs(), kNewYearsEveUtcMs);
  rkClockAdvance(60000);
  EXPECT_EQ(rkClockNowMs(), kNewYearsEveUtcMs + 60000);
  // The tick count is the low 32 bits of the milliseconds: 1167579060000 becomes 3642922784.
  EXPECT_EQ(GetTickCount(), static_cast<DWORD>(kNewYearsEveUtcMs + 60000));
}

TEST_F(VirtualClock, SystemTimeIsUtc) {
  SYSTEMTIME t;
  GetSystemTime(&t);
  EXPECT_EQ(t.wYear, 2006);
  EXPECT_EQ(t.wMonth, 12);
  EXPECT_EQ(t.wDay, 31);
  EXPECT_EQ(t.wHour, 15);
  EXPECT_EQ(t.wMinute, 30);
}

// 15:30 plus nine hours is 24:30, which carries into day, month and year.
TEST_F(VirtualClock, JapanTimeIsNineHoursAheadAcrossTheYear) {
  SYSTEMTIME t;
  rkGetJapanTime(&t);
  EXPECT_EQ(t.wYear, 2007);
  EXPECT_EQ(t.wMonth, 1);
  EXPECT_EQ(t.wDay, 1);
  EXPECT_EQ(t.wHour, 0);
  EXPECT_EQ(t.wMinute, 30);
}

TEST(RealClock, IsNotVirtualByDefault) {
  EXPECT_EQ(rkClockIsVirtual(), 0);
  rkClockAdvance(1000000);  // no effect on real time
  // time() drops the fraction of a second, so the two may differ by up to a second; an advance
  // that took effect would show as 1000 seconds.
  EXPECT_LT(std::llabs(rkClockNowMs() - static_cast<int64_t>(time(nullptr)) * 1000), 5000);
}

TEST(DosDateTime, PacksFieldsAndRoundTripsToTheEvenSecond) {
  struct tm local = {};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 1;
  local.tm_mday = 29;
  local.tm_hour = 23;
  local.tm_min = 59;
  local.tm_sec = 59;
  // With -1, mktime itself decides whether daylight saving applies.
  local.tm_isdst = -1;
  int64_t secs = mktime(&local);
  uint16_t date = 0, time = 0;
  rkDosDateTimeFromUnix(secs, &date, &time);
  EXPECT_EQ(date, ((2024 - 1980) << 9) | (2 << 5) | 29);
  EXPECT_EQ(time, (23 << 11) | (59 << 5) | (58 / 2));
  // Seconds are stored halved: 59 becomes 29 and returns as 58.
  EXPECT_EQ(rkUnixFromDosDateTime(date, time), secs - 1);

  FILETIME ft;
  ASSERT_TRUE(DosDateTimeToFileTime(date, time, &ft));
  WORD date2 = 0, time2 = 0;
  ASSERT_TRUE(FileTimeToDosDateTime(&ft, &date2, &time2));
  EXPECT_EQ(date2, date);
  EXPECT_EQ(time2, time);
}

TEST(DosDateTime, DatesBefore1980BecomeItsFirstDay) {
  uint16_t date = 0xFFFF, time = 0xFFFF;
  rkDosDateTimeFromUnix(0, &date, &time);  // 1970
  EXPECT_EQ(date, (0 << 9) | (1 << 5) | 1);
  EXPECT_EQ(time, 0);
}

}  // namespace
