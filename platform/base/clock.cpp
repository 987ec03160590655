// The platform clock: real time, or a virtual time that tests set and move,
// so that dates, ticks and timers are deterministic under test. Also the DOS
// packing of dates and times used by directory searches and file records.
#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "RkPlatform.h"

namespace {

// Answers every time question from one millisecond count since 1970, taken from the system clock
// or, while the flag is set, from a shared counter. Calendar times, ticks and sleeping go through
// that choice, so moving the counter moves them together. The DOS and FILETIME conversions work
// only on their arguments and the local time zone.
std::atomic<bool> g_virtual{false};
std::atomic<int64_t> g_virtualMs{0};

int64_t realNowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void fillSystemTime(const struct tm& t, int ms, SYSTEMTIME* out) {
  out->wYear = static_cast<WORD>(t.tm_year + 1900);
  out->wMonth = static_cast<WORD>(t.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(t.tm_wday);
  out->wDay = static_cast<WORD>(t.tm_mday);
  out->wHour = static_cast<WORD>(t.tm_hour);
  out->wMinute = static_cast<WORD>(t.tm_min);
  out->wSecond = static_cast<WORD>(t.tm_sec);
  out->wMilliseconds = static_cast<WORD>(ms);
}

// FILETIME counts 100 ns steps since 1601-01-01.
constexpr int64_t kFileTimeUnixOffset = 116444736000000000LL;

}  // namespace

RK_PLAT_API int64_t rkClockNowMs(void) { return g_virtual ? g_virtualMs.load() : realNowMs(); }

RK_PLAT_API void rkClockSetVirtual(int64_t msSinceEpoch) {
  // The time is stored before the flag, so a thread that sees the flag set cannot read an older
  // count.
  g_virtualMs = msSinceEpoch;
  g_virtual = true;
}

RK_PLAT_API void rkClockAdvance(int64_t ms) {
  // Has no effect while real time is in use.
  if (g_virtual) g_virtualMs += ms;
}

RK_PLAT_API void rkClockUseReal(void) { g_virtual = false; }

RK_PLAT_API int rkClockIsVirtual(void) { return g_virtual ? 1 : 0; }

RK_PLAT_API void GetSystemTime(SYSTEMTIME* out) {
  if (!out) return;
  int64_t ms = rkClockNowMs();
  time_t secs = static_cast<time_t>(ms / 1000);
  struct tm t;
  gmtime_r(&secs, &t);
  fillSystemTime(t, static_cast<int>(ms % 1000), out);
}

RK_PLAT_API void GetLocalTime(SYSTEMTIME* out) {
  if (!out) return;
  int64_t ms = rkClockNowMs();
  time_t secs = static_cast<time_t>(ms / 1000);
  struct tm t;
  localtime_r(&secs, &t);
  fillSystemTime(t, static_cast<int>(ms % 1000), out);
}

RK_PLAT_API void rkGetJapanTime(SYSTEMTIME* out) {
  if (!out) return;
  // Nine hours are added before the UTC split, so the result does not depend on the host's time
  // zone: 20:00 UTC gives 05:00 the next day.
  int64_t ms = rkClockNowMs() + 9LL * 3600 * 1000;
  time_t secs = static_cast<time_t>(ms / 1000);
  struct tm t;
  gmtime_r(&secs, &t);
  fillSystemTime(t, static_cast<int>(ms % 1000), out);
}

// Keeps the low 32 bits, so the count wraps after about 49.7 days; compare ticks by unsigned
// difference.
RK_PLAT_API DWORD GetTickCount(void) { return static_cast<DWORD>(rkClockNowMs()); }

RK_PLAT_API void Sleep(DWORD ms) {
  if (g_virtual.load()) {
    // Returns at once, with the virtual clock moved on by the time asked for.
    g_virtualMs += ms;
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

RK_PLAT_API void rkDosDateTimeFromUnix(int64_t unixSeconds, uint16_t* dosDate, uint16_t* dosTime) {
  time_t secs = static_cast<time_t>(unixSeconds);
  struct tm t;
  localtime_r(&secs, &t);
  int year = t.tm_year + 1900;
  // The year field has seven bits counted from 1980, so an earlier time becomes 1980-01-01
  // 00:00:00.
  if (year < 1980) {  // DOS dates begin with 1980
    year = 1980;
    t.tm_mon = 0;
    t.tm_mday = 1;
    t.tm_hour = t.tm_min = t.tm_sec = 0;
  } else if (year > 2107) {
    year = 2107;
  }
  // 2024-03-15 packs as 44, 3 and 15, giving 0x586F.
  if (dosDate) *dosDate = static_cast<uint16_t>(((year - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  // Seconds are halved to fit five bits, so 13:45:31 gives 0x6DAF and reads back as 13:45:30.
  if (dosTime) *dosTime = static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

RK_PLAT_API int64_t rkUnixFromDosDateTime(uint16_t dosDate, uint16_t dosTime) {
  struct tm t = {};
  t.tm_year = ((dosDate >> 9) & 0x7F) + 80;
  t.tm_mon = ((dosDate >> 5) & 0x0F) - 1;
  t.tm_mday = dosDate & 0x1F;
  t.tm_hour = (dosTime >> 11) & 0x1F;
  t.tm_min = (dosTime >> 5) & 0x3F;
  t.tm_sec = (dosTime & 0x1F) * 2;
  // Lets mktime work out whether summer time applied on that date; the zero from the initializer
  // would declare standard time.
  t.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&t));
}

RK_PLAT_API BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime) {
  if (!time) return FALSE;
  int64_t ticks = (static_cast<int64_t>(time->dwHighDateTime) << 32) | time->dwLowDateTime;
  // Whole seconds only; the fraction of a second is dropped.
  rkDosDateTimeFromUnix((ticks - kFileTimeUnixOffset) / 10000000, dosDate, dosTime);
  return TRUE;
}

RK_PLAT_API BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME* time) {
  if (!time) return FALSE;
  int64_t ticks = rkUnixFromDosDateTime(dosDate, dosTime) * 10000000 + kFileTimeUnixOffset;
  time->dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
  time->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  return TRUE;
}
