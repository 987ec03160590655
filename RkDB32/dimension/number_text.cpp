// Numbers to text for dimension values: the "%.nlf" form moved 1e-10 away
// from zero (so exact halves round away from zero), the length units with
// their suffixes, degrees-minutes-seconds, zero omission and grouping. A
// text whose digits are all zero carries no minus sign.
#include "number_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "RkDB32/value_text.h"
#include "RkEnti32/char_codes.h"
#include "RkPlatform.h"

namespace rkdim {

namespace {

constexpr double kZeroValue = 1e-6;  // a value of smaller magnitude prints as 0
constexpr double kNudge = 1e-10;     // moves exact halves away from zero
constexpr double kDmsWrap = 7200.0;  // degrees wrap at this many
constexpr char kFieldMark = 0x1C;    // starts a placeholder in a template

const char* unitSuffix(uint8_t unit) {
  switch (unit) {
    case 0: return " mm";
    case 1: return " m";
    case 2: return " km";
    case 3: return " in.";
    default: return "";
  }
}

std::string printed(double value, uint8_t decimals) {
  char format[16];
  std::snprintf(format, sizeof format, "%s%d%s", "%.", decimals, "lf");
  int n = std::snprintf(nullptr, 0, format, value);
  if (n <= 0) return {};
  std::vector<char> text(static_cast<size_t>(n) + 1);
  std::snprintf(text.data(), text.size(), format, value);
  return std::string(text.data(), static_cast<size_t>(n));
}

// Drops the minus sign of a text whose digits are all zero ("-0.00").
void dropSignOfZero(std::string& text) {
  if (text.empty() || text[0] != '-') return;
  for (char c : text) {
    if (c >= '1' && c <= '9') return;
  }
  text.erase(0, 1);
}

double nudged(double working, double given) { return given < 0 ? working - kNudge : working + kNudge; }

}  // namespace

double calcLengthToUnit(uint8_t lengthUnit, double mm) {
  switch (lengthUnit) {
    case 1: return mm * 0.001;
    case 2: return mm * 1e-6;
    case 3: return mm * 0.03937007874015748;
    default: return mm;
  }
}

std::string calcDegreesToDms(double v) {
  double a = std::fabs(v);
  if (!std::isfinite(a)) return {};
  // The fraction is taken of the wrapped degrees, so that values past the
  // wrap keep their minutes and seconds.
  double wrapped = std::fmod(a, kDmsWrap);
  double d = std::floor(wrapped);
  double mPrime = (wrapped - d) * 60.0;
  double m = std::floor(std::fmod(mPrime, 60.0));
  double sPrime = (mPrime - m) * 60.0;
  double s = std::floor(std::fmod(sPrime, 60.0));
  if (sPrime - s >= 0.5) s += 1;
  if (s == 60) s = 0, m += 1;
  if (m == 60) m = 0, d += 1;
  if (d == kDmsWrap) d = 0;
  bool negative = v < 0 && (d != 0 || m != 0 || s != 0);
  char text[64];
  std::snprintf(text, sizeof text, rkSjis("%s%d°%d′%d″"), negative ? "-" : "", static_cast<int>(d),
                static_cast<int>(m), static_cast<int>(s));
  return text;
}

std::string numberText(const uint8_t* lengthUnit, double value, uint8_t decimals, uint8_t mode) {
  double working = std::fabs(value) < kZeroValue ? 0.0 : value;
  std::string text;
  switch (mode) {
    case kRkNumberPlain:
    case kRkNumberAngle: text = printed(nudged(working, value), decimals); break;
    case kRkNumberInUnit:
      if (!lengthUnit) return {};
      text = printed(nudged(calcLengthToUnit(*lengthUnit, working), value), decimals);
      dropSignOfZero(text);
      return cutText(text + unitSuffix(*lengthUnit));
    case kRkNumberDms: return cutText(calcDegreesToDms(nudged(working, value)));
    default: return {};
  }
  dropSignOfZero(text);
  return cutText(text);
}

void zeroOmit(std::string& text) {
  if (text.find('.') == std::string::npos) return;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
}

// Separators between groups of three digits of the integer part; a sign in
// front is not counted among the digits.
void calcGroupDigits(std::string& text, uint8_t mode) {
  if (mode == 0 || text.empty() || text[0] == '.') return;
  size_t start = text[0] == '-' || text[0] == '+' ? 1 : 0;
  size_t end = start;
  while (end < text.size() && text[end] != '.' && text[end] != kFieldMark) ++end;
  size_t n = end - start;
  if (n <= 3) return;
  char separator = mode == 1 ? ',' : ' ';
  std::string grouped = text.substr(0, start);
  size_t first = n % 3 == 0 ? 3 : n % 3;
  for (size_t i = 0; i < n; ++i) {
    if (i >= first && (i - first) % 3 == 0) grouped.push_back(separator);
    grouped.push_back(text[start + i]);
  }
  grouped.append(text, end, std::string::npos);
  text = std::move(grouped);
}

std::string cutText(const std::string& text, size_t max) {
  return text.substr(0, rkSjisCutLength(text.data(), text.size(), max));
}

std::string fullWidth(const std::string& text) {
  std::vector<char> out(text.size() * 6 + 3);
  sysStrCharToSjis(text.c_str(), out.data());
  return out.data();
}

void copyValueText(const std::string& text, char* out) {
  std::string cut = cutText(text);
  std::memcpy(out, cut.c_str(), cut.size() + 1);
}

}  // namespace rkdim

RK_API int sysCalcNumberToText(const uint8_t* lengthUnit, char* out, double value, uint8_t decimals, uint8_t mode) {
  if (!out) return 0;
  try {
    rkdim::copyValueText(rkdim::numberText(lengthUnit, value, decimals, mode), out);
  } catch (...) {
    out[0] = '\0';
  }
  return 1;
}

RK_API int sysCalcZeroOmit(char* text) {
  if (!text) return 0;
  try {
    std::string omitted(text);
    rkdim::zeroOmit(omitted);  // never longer than the text it came from
    std::memcpy(text, omitted.c_str(), omitted.size() + 1);
  } catch (...) {
    return 0;
  }
  return 1;
}
