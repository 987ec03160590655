// Number parsing and shortest-form formatting through std::from_chars and
// std::to_chars (exact in both directions, independent of the locale).
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace rk::dxf {

namespace {

// from_chars takes no leading plus sign.
std::string_view withoutPlus(std::string_view text) {
  if (!text.empty() && text[0] == '+' && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  return text;
}

}  // namespace

std::string_view trimBlanks(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && (text[first] == ' ' || text[first] == '\t')) ++first;
  size_t last = text.size();
  while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
  return text.substr(first, last - first);
}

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

// A plain decimal ("-0012.5000", ".5", "3."): its sign, the digits before
// and after the point.
struct Decimal {
  bool negative = false;
  std::string_view whole, fraction;
};

bool splitDecimal(std::string_view text, Decimal& d) {
  size_t i = 0;
  if (text[0] == '-') {
    d.negative = true;
    i = 1;
  }
  size_t point = text.size();
  for (size_t k = i; k < text.size(); ++k) {
    char c = text[k];
    if (c == '.' && point == text.size()) point = k;
    else if (c < '0' || c > '9') return false;
  }
  d.whole = text.substr(i, point - i);
  d.fraction = point < text.size() ? text.substr(point + 1) : std::string_view();
  return !d.whole.empty() || !d.fraction.empty();
}

size_t exponentDigits(int e) {
  e = e < 0 ? -e : e;
  return e >= 100 ? 3 : 2;
}

// The shortest form of a plain decimal of at most 15 significant digits,
// chosen as to_chars chooses (fixed unless the exponent form is shorter;
// that case is left to the caller). The digits are then already the shortest
// that read back exactly, so no conversion is needed.
bool shortestDecimal(const Decimal& d, char* out, size_t& length) {
  std::string_view whole = d.whole, fraction = d.fraction;
  while (!whole.empty() && whole[0] == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  size_t leadingZeros = 0;  // of the fraction, when there is no whole part
  if (whole.empty())
    while (leadingZeros < fraction.size() && fraction[leadingZeros] == '0') ++leadingZeros;
  size_t significant = whole.empty() ? fraction.size() - leadingZeros : whole.size() + fraction.size();
  if (significant == 0) {
    out[0] = '0';
    length = 1;
    return true;
  }
  size_t trailingWholeZeros = 0;
  if (fraction.empty())
    while (trailingWholeZeros < whole.size() && whole[whole.size() - 1 - trailingWholeZeros] == '0') ++trailingWholeZeros;
  size_t digits = significant - trailingWholeZeros;
  if (significant > kMostExactDigits) return false;
  int exponent = whole.empty() ? -static_cast<int>(leadingZeros) - 1 : static_cast<int>(whole.size()) - 1;
  size_t fixed = whole.empty() ? 2 + fraction.size() : whole.size() + (fraction.empty() ? 0 : 1 + fraction.size());
  size_t scientific = digits + (digits > 1 ? 1 : 0) + 2 + exponentDigits(exponent);
  if (fixed > scientific || fixed + 1 > kNumberTextSize) return false;
  size_t n = 0;
  if (d.negative) out[n++] = '-';
  if (whole.empty()) {
    out[n++] = '0';
  } else {
    for (char c : whole) out[n++] = c;
  }
  if (!fraction.empty()) {
    out[n++] = '.';
    for (char c : fraction) out[n++] = c;
  }
  length = n;
  return true;
}

}  // namespace

bool realText(std::string_view text, std::string_view& out, char* buffer) {
  std::string_view t = withoutPlus(trimBlanks(text));
  if (t.empty()) return false;
  Decimal d;
  size_t length = 0;
  if (splitDecimal(t, d) && shortestDecimal(d, buffer, length)) {
    out = std::string_view(buffer, length);
    if (out == t) out = t;  // the value stands as it is written
    return true;
  }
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

}  // namespace rk::dxf
