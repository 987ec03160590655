// Number parsing and shortest-form formatting through std::from_chars and
// std::to_chars (exact in both directions, independent of the locale).
#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <system_error>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rk::dxf {

namespace {

// from_chars takes no leading plus sign.
std::string_view withoutPlus(std::string_view text) {
  if (!text.empty() && text[0] == '+' && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  return text;
}

}  // namespace


namespace {

constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kExactMantissa = uint64_t{1} << 53;

// The common "-123.456" form: digits and at most one point, the digits an
// integer below 2^53 and at most 22 of them after the point. Then the
// integer and the power of ten are both exact doubles and their quotient is
// the correctly rounded value (so the result equals from_chars'). False
// (nothing decided) for anything else.
bool parseSimpleReal(std::string_view text, double& value) {
  size_t i = 0;
  bool negative = text[0] == '-';
  if (negative) i = 1;
  uint64_t mantissa = 0;
  int fraction = -1;  // digits after the point; -1 before a point
  size_t digits = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      if (mantissa >= kExactMantissa / 10) return false;
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      ++digits;
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return false;
    }
  }
  if (digits == 0 || fraction > 22) return false;
  double v = static_cast<double>(mantissa);
  if (fraction > 0) v /= kExactPowers[fraction];
  value = negative ? -v : v;
  return true;
}

// Up to 17 digits after an optional minus: no overflow is possible.
bool parseSimpleInteger(std::string_view text, int64_t& value) {
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  int64_t v = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    v = v * 10 + (text[k] - '0');
  }
  value = i ? -v : v;
  return true;
}

}  // namespace

bool parseReal(std::string_view text, double& value) {
  text = withoutPlus(trimBlanks(text));
  if (text.empty()) return false;
  if (parseSimpleReal(text, value)) return true;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool parseInteger(std::string_view text, int64_t& value) {
  std::string_view t = withoutPlus(trimBlanks(text));
  if (t.empty()) return false;
  if (t.size() < 18 && parseSimpleInteger(t, value)) return true;
  const char* end = t.data() + t.size();
  auto [ptr, ec] = std::from_chars(t.data(), end, value);
  if (ec == std::errc() && ptr == end) return true;
  double real = 0;
  if (!parseReal(t, real)) return false;
  real = std::trunc(real);
  if (real < -9.2e18 || real > 9.2e18) return false;
  value = static_cast<int64_t>(real);
  return true;
}

size_t formatReal(double value, char* out) {
  if (value == 0) {
    out[0] = '0';
    return 1;
  }
  auto [ptr, ec] = std::to_chars(out, out + kNumberTextSize, value);
  return ec == std::errc() ? static_cast<size_t>(ptr - out) : 0;
}

size_t formatInteger(int64_t value, char* out) {
  auto [ptr, ec] = std::to_chars(out, out + kNumberTextSize, value);
  return ec == std::errc() ? static_cast<size_t>(ptr - out) : 0;
}

}  // namespace rk::dxf

namespace rk::dxf {

namespace {

constexpr size_t kMostExactDigits = 15;  // decimals of this many digits are told apart by doubles

size_t exponentDigits(int e) {
  e = e < 0 ? -e : e;
  return e >= 100 ? 3 : 2;
}

// The layout of a plain decimal ("-0012.5000", ".5", "3.") of at most 15
// significant digits in its shortest form, found in one scan: those digits
// are then the shortest that read back exactly (two decimals of 15 digits
// never meet in one double), so only the layout is left, chosen as
// to_chars chooses it (fixed unless the exponent form is shorter; that
// case, and every other text, gives false). Offsets are into the text.
struct DecimalForm {
  size_t sign = 0;      // 1 for a minus in front
  bool zero = false;    // the value is zero, of either sign
  bool large = false;   // 1 or more in magnitude
  size_t first = 0;     // the first digit that is no zero
  size_t point = 0;     // the point, or the text's end
  size_t whole = 0;     // digits before the point, from `first` (large only)
  size_t fraction = 0;  // digits kept after the point
};

bool plainDecimal(std::string_view t, DecimalForm& f) {
  f.sign = t[0] == '-' ? 1 : 0;
  const char* begin = t.data();
  const char* end = begin + t.size();
  // The digits before and after an optional point, each run in a tight loop.
  auto isDigit = [](char c) { return static_cast<unsigned>(c - '0') < 10; };
  const char* p = begin + f.sign;
  while (p < end && isDigit(*p)) ++p;
  const char* pointAt = p;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && isDigit(*p)) ++p;
  } else {
    pointAt = end;
  }
  if (p != end) return false;
  // The first and the last digit that is no zero.
  const char* firstAt = begin + f.sign;
  while (firstAt < end && (*firstAt == '0' || *firstAt == '.')) ++firstAt;
  size_t digits = t.size() - f.sign - (pointAt != end ? 1 : 0);
  if (digits == 0) return false;
  f.zero = firstAt == end;
  if (f.zero) return true;
  const char* lastAt = end - 1;
  while (*lastAt == '0' || *lastAt == '.') --lastAt;
  size_t point = static_cast<size_t>(pointAt - begin), first = static_cast<size_t>(firstAt - begin),
         last = static_cast<size_t>(lastAt - begin);
  f.first = first;
  f.point = point;
  f.large = first < point;
  f.fraction = last > point ? last - point : 0;
  size_t significant = last - first + 1 - (first < point && point < last ? 1 : 0);
  if (significant > kMostExactDigits) return false;
  f.whole = f.large ? point - first : 0;
  int exponent = f.large ? static_cast<int>(f.whole) - 1 : -static_cast<int>(first - point);
  size_t fixed = (f.large ? f.whole : 1) + (f.fraction ? 1 + f.fraction : 0);
  size_t scientific = significant + (significant > 1 ? 1 : 0) + 2 + exponentDigits(exponent);
  return fixed <= scientific && f.sign + fixed <= kNumberTextSize;
}

// The shortest form of a plain decimal (see plainDecimal); `out` is `text`
// itself when it already stands so.
bool shortestDecimal(std::string_view t, std::string_view& out, char* buffer) {
  DecimalForm f;
  if (!plainDecimal(t, f)) return false;
  if (f.zero) {
    out = "0";
    return true;
  }
  size_t used = f.fraction ? f.point + 1 + f.fraction : f.point;
  bool asWritten = used == t.size() && (f.large ? f.first == f.sign : f.point == f.sign + 1 && t[f.sign] == '0');
  if (asWritten) {
    out = t;
    return true;
  }
  size_t n = 0;
  if (f.sign) buffer[n++] = '-';
  if (f.large) {
    std::memcpy(buffer + n, t.data() + f.first, f.whole);
    n += f.whole;
  } else {
    buffer[n++] = '0';
  }
  if (f.fraction) {
    buffer[n++] = '.';
    std::memcpy(buffer + n, t.data() + f.point + 1, f.fraction);
    n += f.fraction;
  }
  out = std::string_view(buffer, n);
  return true;
}

}  // namespace

bool realText(std::string_view text, std::string_view& out, char* buffer) {
  std::string_view t = withoutPlus(trimBlanks(text));
  if (t.empty()) return false;
  if (shortestDecimal(t, out, buffer)) return true;
  double v = 0;
  if (!parseReal(t, v)) return false;
  out = std::string_view(buffer, formatReal(v, buffer));
  return true;
}

bool integerText(std::string_view text, std::string_view& out, char* buffer) {
  std::string_view t = trimBlanks(text);
  // Plain decimal digits without a leading zero stand as they are.
  size_t first = !t.empty() && t[0] == '-' ? 1 : 0;
  bool plain = t.size() > first && t.size() < 18 && (t[first] != '0' || (t.size() == 1));
  for (size_t k = first; plain && k < t.size(); ++k) plain = t[k] >= '0' && t[k] <= '9';
  if (plain) {
    out = t;
    return true;
  }
  int64_t v = 0;
  if (!parseInteger(t, v)) return false;
  out = std::string_view(buffer, formatInteger(v, buffer));
  return true;
}

namespace {

// What C's strtol reads of a number's text: blanks, a sign and the digits
// before any other character, clamped to 64 bits as strtol clamps.
int64_t leadingInteger(std::string_view text) {
  std::string_view t = trimBlanks(text);
  size_t i = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  bool negative = i && t[0] == '-';
  uint64_t v = 0;
  constexpr uint64_t kClamp = uint64_t{1} << 63;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
    v = v > kClamp / 10 ? kClamp : std::min(kClamp, v * 10 + static_cast<uint64_t>(t[i] - '0'));
  if (negative) return v >= kClamp ? INT64_MIN : -static_cast<int64_t>(v);
  return v >= kClamp ? INT64_MAX : static_cast<int64_t>(v);
}

bool sameReal(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

// The plain decimals of at most 15 digits that plainDecimal takes, in one
// pass: 1 stands, 0 does not (a negative zero), -1 undecided (left to the
// whole check). With a digit other than zero in front, such a number keeps
// its fixed form when it has a fraction other than zero (the exponent form
// adds at least four bytes) or at most five digits; below one, when at
// most two zeros follow the point (the exponent form then is no shorter).
int quickRealStands(std::string_view t) {
  auto isDigit = [](char c) { return static_cast<unsigned>(c - '0') < 10; };
  const size_t n = t.size();
  const bool negative = n && t[0] == '-';
  const size_t whole = negative ? 1 : 0;
  size_t i = whole;
  while (i < n && isDigit(t[i])) ++i;
  const size_t wholeDigits = i - whole;
  size_t fraction = i;
  if (i < n) {
    if (t[i] != '.') return -1;
    fraction = ++i;
    while (i < n && isDigit(t[i])) ++i;
    if (i != n) return -1;
  }
  const size_t fractionDigits = n - fraction;
  if (wholeDigits + fractionDigits == 0 || wholeDigits + fractionDigits > kMostExactDigits) return -1;
  size_t zeros = 0;  // zeros right after the point
  while (zeros < fractionDigits && t[fraction + zeros] == '0') ++zeros;
  const bool fractionOtherThanZero = zeros < fractionDigits;
  if (wholeDigits && t[whole] != '0') return fractionOtherThanZero || wholeDigits <= 5 ? 1 : -1;
  for (size_t k = whole; k < whole + wholeDigits; ++k)
    if (t[k] != '0') return -1;  // zeros in front of other digits
  if (!fractionOtherThanZero) return negative ? 0 : 1;
  return zeros <= 2 ? 1 : -1;
}

// quickRealStands over the bits of one 16-byte load: digits, zeros and
// the point as masks, the same rules read off them without a byte loop.
int quickRealStands16(const char* p, size_t n) {
#ifdef __SSE2__
  if (n == 0 || n > 16) return -1;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
  const uint32_t bytes = (uint32_t{1} << n) - 1;
  const uint32_t digits = static_cast<uint32_t>(_mm_movemask_epi8(isDigit)) & bytes;
  const uint32_t zeros = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('0')))) & bytes;
  const uint32_t points = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')))) & bytes;
  const uint32_t negative = p[0] == '-' ? 1 : 0;
  if ((digits | points | negative) != bytes || (points & (points - 1))) return -1;
  const size_t count = n - negative - (points ? 1 : 0);  // the digits
  if (count == 0 || count > kMostExactDigits) return -1;
  const uint32_t point = points ? static_cast<uint32_t>(__builtin_ctz(points)) : static_cast<uint32_t>(n);
  const uint32_t whole = digits & ((uint32_t{1} << point) - 1), fraction = digits & ~((uint32_t{2} << point) - 1);
  const uint32_t others = digits & ~zeros;  // the digits other than zero
  if (others & whole & (uint32_t{1} << negative))
    return (others & fraction) || point - negative <= 5 ? 1 : -1;
  if (others & whole) return -1;  // zeros in front of other digits
  if (!(others & fraction)) return negative ? 0 : 1;
  return static_cast<uint32_t>(__builtin_ctz(others & fraction)) - point - 1 <= 2 ? 1 : -1;
#else
  return quickRealStands(std::string_view(p, n));
#endif
}

}  // namespace

bool realStandsReadable16(std::string_view text) {
  if (int quick = quickRealStands16(text.data(), text.size()); quick >= 0) return quick == 1;
  return realStandsAsWritten(text);
}

// A plain decimal the writer writes in its fixed form keeps its digits
// (zeros aside) and the place of its point: the same double and, cut at
// the point, the same integer; but a negative zero, written "0". Any other
// text reads as the same double when the engine reads it at all (both
// readings round correctly), so only a negative zero and the integer before
// the point or the exponent are left to compare.
bool realStandsAsWritten(std::string_view text) {
  if (int quick = quickRealStands(text); quick >= 0) return quick == 1;
  DecimalForm form;
  if (!text.empty() && plainDecimal(text, form)) return !(form.zero && form.sign);
  char buffer[kNumberTextSize];
  std::string_view written;
  double v = 0;
  if (!parseReal(text, v) || !realText(text, written, buffer)) return false;
  return !(v == 0 && std::signbit(v)) && leadingInteger(text) == leadingInteger(written);
}

// Blanks, a sign and up to 17 digits read as the integer written in their
// place; but "-0", read as the real -0.0. Any other text stands when both
// C readings of it give the integer the engine writes.
bool integerStandsAsWritten(std::string_view text) {
  std::string_view t = trimBlanks(text);
  size_t first = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  bool plain = t.size() > first && t.size() - first <= 17;
  bool zero = true;
  for (size_t k = first; plain && k < t.size(); ++k) {
    plain = t[k] >= '0' && t[k] <= '9';
    zero = zero && t[k] == '0';
  }
  if (plain) return !(zero && t[0] == '-');
  int64_t v = 0;
  double real = 0;
  if (!parseInteger(text, v) || !parseReal(text, real)) return false;
  return sameReal(real, static_cast<double>(v)) && leadingInteger(text) == v;
}

}  // namespace rk::dxf
