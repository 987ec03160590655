// Angles as degrees, minutes and seconds: up to three fields separated by
// blanks or ended by their marks (the code page 932 degree, minute and
// second signs), each evaluated as an expression; and degrees back to such
// a text with whole seconds, rounded.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "RkMac32.h"
#include "RkPlatform.h"
#include "RkSys32.h"

namespace {

constexpr int kFields = 3;
constexpr size_t kMaxFieldLength = 39;
constexpr double kDegreeWrap = 7200.0;
// The marks ending each field: degree, minute and second signs.
constexpr unsigned char kMarks[kFields][2] = {{0x81, 0x8B}, {0x81, 0x8C}, {0x81, 0x8D}};

struct Split {
  std::string fields[kFields];
  bool ok = true;
};

// Splits at blanks or the field's mark; more than three fields, or a field
// longer than 39 bytes, is no angle text.
Split splitFields(const char* text) {
  Split split;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  for (int field = 0; field < kFields && *p; ++field) {
    const unsigned char* start = p;
    while (*p && *p != ' ' && !(p[0] == kMarks[field][0] && p[1] == kMarks[field][1])) {
      p += (rkIsSjisLead(*p) && p[1]) ? 2 : 1;
    }
    size_t length = static_cast<size_t>(p - start);
    if (length > kMaxFieldLength) split.ok = false;
    split.fields[field].assign(reinterpret_cast<const char*>(start), length);
    if (*p == ' ') {
      p += 1;
    } else if (*p) {
      p += 2;
    } else {
      break;  // a field without a separator ends the splitting
    }
  }
  while (*p == ' ') ++p;
  if (*p) split.ok = false;
  return split;
}

bool evaluateField(const std::string& field, double* out) {
  *out = 0.0;
  if (field.empty()) return true;
  if (!sysKrnlCheckValueText(field.c_str())) return false;
  return tvsMacroGetScriptValueReal((field + ";").c_str(), out) != 0;
}

std::string numberWithMark(double value, const char* utf8Mark) {
  char number[32];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
  return std::string(number) + rkSjis(utf8Mark);
}

}  // namespace

RK_API int sysKrnlDmsTextToReal(const char* text, double* out) {
  if (!text || !out) return 0;
  Split split = splitFields(text);
  if (!split.ok) return 0;
  double values[kFields];
  for (int i = 0; i < kFields; ++i) {
    if (!evaluateField(split.fields[i], &values[i])) return 0;
  }
  double degrees = values[0];
  bool negative = degrees < 0.0 || (degrees == 0.0 && split.fields[0].find('-') != std::string::npos);
  double sign = negative ? -1.0 : 1.0;
  *out = degrees + sign * (values[1] + values[2] / 60.0) / 60.0;
  return 1;
}

RK_API int sysKrnlRealToDmsText(double value, char* buffer, int size) {
  if (!buffer || size < 1 || !std::isfinite(value)) return 0;
  // Whole degrees and the fraction part first: multiplying a huge angle by 60
  // would overflow, and every double this large has no fraction anyway.
  double a = std::fabs(value);
  double whole = std::floor(a);
  double d = std::fmod(whole, kDegreeWrap);
  double minutesAll = (a - whole) * 60.0;
  double m = std::floor(std::fmod(minutesAll, 60.0));
  double secondsAll = (minutesAll - m) * 60.0;
  double s = std::floor(std::fmod(secondsAll, 60.0));
  if (secondsAll - std::floor(secondsAll) >= 0.5 && ++s >= 60.0) {
    s = 0.0;
    if (++m >= 60.0) {
      m = 0.0;
      if (++d >= kDegreeWrap) d = 0.0;
    }
  }
  std::string text = value < 0.0 ? "-" : "";
  text += numberWithMark(d, "°");
  if (m != 0.0 || s != 0.0) text += numberWithMark(m, "′");
  if (s != 0.0) text += numberWithMark(s, "″");
  return static_cast<int>(rkSjisCopy(buffer, static_cast<size_t>(size), text.c_str()));
}
