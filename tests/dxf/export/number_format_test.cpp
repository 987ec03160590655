// The export's own formatter against the C library: every text it writes
// must be the one snprintf writes, byte for byte (golden files and peers
// read the same bytes as before), and every format it cannot write exactly
// must be declined so that snprintf writes it.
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

using rk::dxfexport::formatArg;
using rk::dxfexport::formatFixed;
using rk::dxfexport::formatInto;
using rk::dxfexport::FormatArg;

std::string libc(double v, int decimals) {
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return std::string(buffer, static_cast<size_t>(n));
}

std::string ours(double v, int decimals) {
  char buffer[512];
  return std::string(buffer, formatFixed(buffer, v, decimals));
}

// The formatter's text, or "<declined>".
template <class... A>
std::string formatted(size_t room, const char* format, A... args) {
  const FormatArg list[] = {formatArg(args)..., FormatArg{}};
  char buffer[2048];
  int n = formatInto(buffer, room, format, list, sizeof...(A));
  return n < 0 ? std::string("<declined>") : std::string(buffer, static_cast<size_t>(n));
}

template <class... A>
std::string printed(const char* format, A... args) {
  char buffer[2048];
  int n = std::snprintf(buffer, sizeof buffer, format, args...);
  return std::string(buffer, static_cast<size_t>(n));
}

TEST(NumberFormat, FixedRealsMatchTheCLibraryOnEdgeValues) {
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
      EXPECT_EQ(ours(v, decimals), libc(v, decimals)) << "value " << std::hexfloat << v << " decimals " << decimals;
    }
  }
}

TEST(NumberFormat, FixedRealsMatchTheCLibraryOnRandomValues) {
  std::mt19937_64 random(20031);
  int mismatches = 0;
  auto check = [&](double v, int decimals) {
    if (!std::isfinite(v) || mismatches > 10) return;
    std::string a = ours(v, decimals), b = libc(v, decimals);
    if (a != b) {
      ++mismatches;
      ADD_FAILURE() << std::hexfloat << v << " decimals " << decimals << ": " << a << " against " << b;
    }
  };
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    check(any, i % 2 ? 10 : 6);
    // Drawing-sized values, and exact binary fractions: many ties among them.
    double drawing = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80));
    check(i % 3 ? drawing : -drawing, static_cast<int>(random() % 19));
    double tie = std::ldexp(static_cast<double>(random() % (1u << 30)), -static_cast<int>(1 + random() % 24));
    check(tie, static_cast<int>(random() % 25));
  }
}

TEST(NumberFormat, ConversionsMatchTheCLibrary) {
  char name[] = "CONTINUOUS";
  uint8_t small = 200;
  uint32_t big = 4000000000u;
  EXPECT_EQ(formatted(1024, "  0\r\n%s\r\n 62\r\n%d\r\n", "LINE", -7), printed("  0\r\n%s\r\n 62\r\n%d\r\n", "LINE", -7));
  EXPECT_EQ(formatted(1024, " 70\r\n%6d|%6d|%6d|%2d", 1, -12345, 1234567, -5), printed(" 70\r\n%6d|%6d|%6d|%2d", 1, -12345, 1234567, -5));
  EXPECT_EQ(formatted(1024, "%d %i %u %u %d", INT32_MIN, INT32_MAX, -1, big, big), printed("%d %i %u %u %d", INT32_MIN, INT32_MAX, -1, big, static_cast<int>(big)));
  EXPECT_EQ(formatted(1024, "%d%s%u", small, name, small), printed("%d%s%u", small, name, small));
  EXPECT_EQ(formatted(1024, "[%12s][%2s][%s]", name, name, ""), printed("[%12s][%2s][%s]", name, name, ""));
  EXPECT_EQ(formatted(1024, "%f|%.10f|%12.3f|%3.1f|%.0f", 0.1, -0.0, 2.5, 1234.56, 0.5), printed("%f|%.10f|%12.3f|%3.1f|%.0f", 0.1, -0.0, 2.5, 1234.56, 0.5));
  EXPECT_EQ(formatted(1024, "100%% %f", 1e300), printed("100%% %f", 1e300));
  EXPECT_EQ(formatted(1024, "no conversion"), "no conversion");
  std::string exact(20, 'x');
  EXPECT_EQ(formatted(20, "%s", exact.c_str()), exact) << "a text that just fits";
  EXPECT_EQ(formatted(6, "%.3f", 12.5), "12.500") << "a real that just fits";
  EXPECT_EQ(formatted(1024, "%.20f", -DBL_MAX), printed("%.20f", -DBL_MAX)) << "the longest real there is";
}

TEST(NumberFormat, DeclinesWhatItCannotWriteExactly) {
  long wide = 5;
  const void* pointer = nullptr;
  const char* none = nullptr;
  struct Row {
    const char* what;
    std::string got;
  } rows[] = {
      {"a length modifier", formatted(1024, "%ld", wide)},
      {"a long argument", formatted(1024, "%d", wide)},
      {"a hexadecimal conversion", formatted(1024, "%x", 5)},
      {"a general real", formatted(1024, "%g", 0.5)},
      {"a left-aligned field", formatted(1024, "%-5d", 5)},
      {"zero padding", formatted(1024, "%05d", 5)},
      {"a plus sign", formatted(1024, "%+d", 5)},
      {"a precision on an integer", formatted(1024, "%.3d", 5)},
      {"a precision on a text", formatted(1024, "%.3s", "abcdef")},
      {"a star width", formatted(1024, "%*d", 3, 5)},
      {"a real for %d", formatted(1024, "%d", 0.5)},
      {"an integer for %f", formatted(1024, "%f", 5)},
      {"a text for %d", formatted(1024, "%d", "5")},
      {"another pointer for %s", formatted(1024, "%s", pointer)},
      {"a null text", formatted(1024, "%s", none)},
      {"a non-finite real", formatted(1024, "%f", std::nan(""))},
      {"an infinite real", formatted(1024, "%f", HUGE_VAL)},
      {"too few arguments", formatted(1024, "%d %d", 5)},
      {"too many arguments", formatted(1024, "%d", 5, 6)},
      {"a lone percent at the end", formatted(1024, "5%")},
      {"a text one byte too long", formatted(19, "%s", "xxxxxxxxxxxxxxxxxxxx")},
      {"a padded field too long", formatted(10, "%12d", 5)},
      {"a real one byte too long", formatted(5, "%.3f", 12.5)},
      {"a real after a text, too long", formatted(404, "%s%.20f", std::string(80, 'x').c_str(), -DBL_MAX)},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, "<declined>") << r.what;
}

}  // namespace
