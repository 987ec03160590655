// The export's own formatter against the C library: every text it writes
// must be the one snprintf writes, byte for byte (golden files and peers
// read the same bytes as before), and every format it cannot write exactly
// must be planned as declined so that snprintf writes it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "../../../dxf/export/number_format.h"

namespace {

using rk::dxfexport::fixedRoom;
using rk::dxfexport::formatArg;
using rk::dxfexport::formatFixed;
using rk::dxfexport::FormatArg;
using rk::dxfexport::FormatText;
using rk::dxfexport::kPlanOf;

// Writes the same values through the export's formatter and through snprintf and compares the two
// texts. libc() and printed() give the reference, ours() and formatted() the text under test. The
// plan for a format is settled at compile time from the format and its argument types, so
// formatted() either reports a declined plan or goes through packing, measuring, sizing and
// writing in that order. The tests go from single reals to whole formats and end with the formats
// that must be declined.
std::string libc(double v, int decimals) {
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return std::string(buffer, static_cast<size_t>(n));
}

std::string ours(double v, int decimals) {
  // The longest text asked for is -DBL_MAX with 40 decimals: 1 + 309 + 1 + 40 = 351 characters, so
  // 512 is enough. More decimals in a test need this sum done again.
  char buffer[512];
  return std::string(buffer, formatFixed(buffer, v, decimals));
}

// The formatter's text of a planned format, or "<declined>"; the text
// must lie within the room the plan asks for.
template <FormatText F, class... A>
std::string formatted(A... args) {
  // The choice is made at compile time, so the writing code is not even instantiated for a
  // declined format.
  if constexpr (!kPlanOf<F, A...>.exact) {
    return "<declined>";
  } else {
    // The extra empty element keeps the array from having size zero when a format takes no
    // arguments; the + 1 on lengths does the same.
    const FormatArg list[] = {formatArg(args)..., FormatArg{}};
    size_t lengths[kPlanOf<F, A...>.texts + 1] = {};
    // The lengths must be measured first, since both the room and the writing depend on them.
    rk::dxfexport::measureTexts<F, A...>(list, lengths);
    size_t room = rk::dxfexport::plannedRoom<F, A...>(list, lengths);
    std::string buffer(room, '\0');
    char* end = rk::dxfexport::formatPlanned<F, A...>(buffer.data(), list, lengths);
    EXPECT_LE(static_cast<size_t>(end - buffer.data()), room) << F.text;
    // The room is an upper bound, so the buffer is cut back to what was really written.
    buffer.resize(static_cast<size_t>(end - buffer.data()));
    return buffer;
  }
}

template <class... A>
std::string printed(const char* format, A... args) {
  char buffer[2048];
  int n = std::snprintf(buffer, sizeof buffer, format, args...);
  return std::string(buffer, static_cast<size_t>(n));
}

TEST(NumberFormat, FixedRealsMatchTheCLibraryOnEdgeValues) {
  // A tie is a value exactly halfway between two results. 2^-11 is 0.00048828125, eleven decimals
  // ending in 5, so at 10 decimals nothing but the rounding rule decides. 0.1 has no exact binary
  // form and is never such a case.
  const double values[] = {
      0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 0.0625,  // ties at 0, 2 and 4 decimals
      0.1, 0.2, 0.3, 0.1666666666, 1.0 / 3, 2.0 / 3, 123456.789, -98765.4321,
      9.99999999995, 0.99999999999, 999999.9999995, 9.5, 99.5, 0.05, 0.005,  // carries through the point
      std::ldexp(1.0, -11), std::ldexp(3.0, -11), std::ldexp(1.0, -20),      // ties at 10 and 19 decimals
      -1e-12, 1e-12, 4.9999999999e-11, 5e-11, -5e-11, 1e-10, 1e-11,           // round to zero, with the sign kept
      1e-19, 9e-19, std::ldexp(1.0, -60), std::ldexp(1.0, -61), std::ldexp(1.0, -112), 1e-300, 1e-320,
      DBL_MIN, -DBL_MIN, std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
      1e15, 1e16, 9007199254740991.0, 9007199254740993.0, 1e19, 1.8446744073709552e19, 1e20, 1.5e20,
      std::ldexp(1.0, 66), std::ldexp(1.0, 67), std::ldexp(1.0, 68), 1e22, 1e23, 1e100, 1e300, DBL_MAX, -DBL_MAX,
      250000.5, 249999.75, 57.29577951308232, 2452745.0000000051, 3.14159265358979, -180.0, 360.0,
  };
  for (double v : values) {
    for (int decimals : {0, 1, 2, 3, 4, 6, 10, 15, 17, 18, 19, 20, 30}) {
      // The value is shown in hexadecimal because a rounded decimal could hide which double
      // failed.
      EXPECT_EQ(ours(v, decimals), libc(v, decimals)) << "value " << std::hexfloat << v << " decimals " << decimals;
    }
  }
}

TEST(NumberFormat, FixedRealsMatchTheCLibraryOnRandomValues) {
  // The fixed seed lets a failure be repeated.
  std::mt19937_64 random(20031);
  int mismatches = 0;
  auto check = [&](double v, int decimals) {
    // Infinities and NaN are left out. Checking stops once eleven mismatches are reported, so a
    // broken formatter does not flood the log.
    if (!std::isfinite(v) || mismatches > 10) return;
    std::string a = ours(v, decimals), b = libc(v, decimals);
    if (a != b) {
      ++mismatches;
      ADD_FAILURE() << std::hexfloat << v << " decimals " << decimals << ": " << a << " against " << b;
    }
  };
  for (int i = 0; i < 200000; ++i) {
    // Random bits taken as a double reach every exponent, from subnormal values to the largest.
    uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    check(any, i % 2 ? 10 : 6);
    // Drawing-sized values, and exact binary fractions: many ties among them.
    double drawing = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80));
    check(i % 3 ? drawing : -drawing, static_cast<int>(random() % 19));
    // An integer divided by 2^k has at most k decimals, and when it is odd the last one is 5. So 5
    // / 2^3 = 0.625 is a tie at 2 decimals, and such hits come up often here.
    double tie = std::ldexp(static_cast<double>(random() % (1u << 30)), -static_cast<int>(1 + random() % 24));
    check(tie, static_cast<int>(random() % 25));
  }
}

TEST(NumberFormat, ConversionsMatchTheCLibrary) {
  char name[] = "CONTINUOUS";
  uint8_t small = 200;
  uint32_t big = 4000000000u;
  EXPECT_EQ(formatted<"  0\r\n%s\r\n 62\r\n%d\r\n">("LINE", -7), printed("  0\r\n%s\r\n 62\r\n%d\r\n", "LINE", -7));
  EXPECT_EQ(formatted<" 70\r\n%6d|%6d|%6d|%2d">(1, -12345, 1234567, -5), printed(" 70\r\n%6d|%6d|%6d|%2d", 1, -12345, 1234567, -5));
  // Signedness follows the conversion and not the argument: -1 under %u gives 4294967295, and
  // 4000000000 under %d gives -294967296. The cast on the snprintf side gives it the int that %d
  // demands.
  EXPECT_EQ(formatted<"%d %i %u %u %d">(INT32_MIN, INT32_MAX, -1, big, big), printed("%d %i %u %u %d", INT32_MIN, INT32_MAX, -1, big, static_cast<int>(big)));
  EXPECT_EQ(formatted<"%d%s%u">(small, name, small), printed("%d%s%u", small, name, small));
  // A width is a minimum: %12s puts two spaces before the ten letters, while %2s cuts nothing.
  EXPECT_EQ(formatted<"[%12s][%2s][%s]">(name, name, ""), printed("[%12s][%2s][%s]", name, name, ""));
  EXPECT_EQ(formatted<"%f|%.10f|%12.3f|%3.1f|%.0f">(0.1, -0.0, 2.5, 1234.56, 0.5), printed("%f|%.10f|%12.3f|%3.1f|%.0f", 0.1, -0.0, 2.5, 1234.56, 0.5));
  EXPECT_EQ(formatted<"100%% %f">(1e300), printed("100%% %f", 1e300));
  EXPECT_EQ(formatted<"%%%%%d%%">(5), printed("%%%%%d%%", 5));
  EXPECT_EQ(formatted<"no conversion">(), "no conversion");
  EXPECT_EQ(formatted<"">(), "");
  std::string longText(300, 'x');
  EXPECT_EQ(formatted<"%s|%s">(longText.c_str(), name), longText + "|" + name) << "texts longer than a field";
  EXPECT_EQ(formatted<"%.20f %.20f">(-DBL_MAX, DBL_MAX), printed("%.20f %.20f", -DBL_MAX, DBL_MAX)) << "the longest reals there are";
  // The number takes 1 + 17 + 1 + 18 = 37 characters, so three spaces fill the field.
  EXPECT_EQ(formatted<"%40.18f">(-1e16), printed("%40.18f", -1e16));
  for (double v : {0.0, -1e-300, 1e16, -99999999999999999.0, 1e17, DBL_MAX}) {
    for (int decimals : {0, 10, 18, 40}) {
      // The room may be larger than the text but never smaller, as callers size their buffers by
      // it.
      EXPECT_LE(ours(v, decimals).size(), fixedRoom(v, decimals)) << v << " decimals " << decimals;
    }
  }
}

TEST(NumberFormat, DeclinesWhatItCannotWriteExactly) {
  long wide = 5;
  // The null pointer is never read, because its type alone makes the plan decline.
  const void* pointer = nullptr;
  struct Row {
    const char* what;
    std::string got;
  } rows[] = {
      {"a length modifier", formatted<"%ld">(wide)},
      {"a long argument", formatted<"%d">(wide)},
      {"a hexadecimal conversion", formatted<"%x">(5)},
      {"a general real", formatted<"%g">(0.5)},
      {"a left-aligned field", formatted<"%-5d">(5)},
      {"zero padding", formatted<"%05d">(5)},
      {"a plus sign", formatted<"%+d">(5)},
      {"a precision on an integer", formatted<"%.3d">(5)},
      {"a precision on a text", formatted<"%.3s">("abcdef")},
      {"a star width", formatted<"%*d">(3, 5)},
      {"a real for %d", formatted<"%d">(0.5)},
      {"an integer for %f", formatted<"%f">(5)},
      {"a text for %d", formatted<"%d">("5")},
      {"another pointer for %s", formatted<"%s">(pointer)},
      {"too few arguments", formatted<"%d %d">(5)},
      {"too many arguments", formatted<"%d">(5, 6)},
      {"a lone percent at the end", formatted<"5%">()},
      {"a width too wide", formatted<"%65d">(5)},
      {"a precision too fine", formatted<"%.41f">(0.5)},
      {"more steps than a plan holds", formatted<"%%%%%%%%">()},
  };
  // Many of these formats are valid for snprintf. Declining only means that the exact path is not
  // taken, so support added for one of them must move its row to the matching tests.
  for (const Row& r : rows) EXPECT_EQ(r.got, "<declined>") << r.what;
}

}  // namespace
