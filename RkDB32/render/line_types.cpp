// The line-type slots: the eight built-in patterns, the user patterns of the
// line-type file (types 9 to 16), the fixed extent-line pattern (type 17),
// registration with its checks, and the exports that read and change them.
#include <cmath>
#include <cstdlib>
#include <string>

#include "render/line_patterns.h"
#include "render/settings_values.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

// Keeps the table of line patterns that the drawing code reads through lineSlot. Text patterns
// pass through readPattern, which fills in missing fields and checks the result, while callers'
// patterns are checked by validPattern; both end in registerPattern, which stores the elements as
// given and divided by the pitch. sysGdiInitLineType has to run before patterned drawing: it
// empties the table, fills types 1 to 8, then the user and extent types, and last sets the
// start-up scale.
constexpr int kFirstUserType = 9;
constexpr int kUserTypes = 8;
constexpr int kExtentType = 17;

// Values as the line-type file holds them: count, pitch, elements.
constexpr const char* kPatterns[kUserTypes] = {"1 30.0 30.0",
                                               "3 3.0 1.0 -1.0 1.0",
                                               "3 3.0 0.5 -2.0 0.5",
                                               "5 9.0 3.0 -1.0 1.0 -1.0 3.0",
                                               "7 10.0 2.5 -1.0 1.0 -1.0 1.0 -1.0 2.5",
                                               "3 7.0 2.5 -2.0 2.5",
                                               "5 23.0 8.5 -2.0 2.0 -2.0 8.5",
                                               "7 25.0 6.5 -2.0 3.0 -2.0 3.0 -2.0 6.5"};
constexpr LineFont kExtentPattern = {3, 3.0, {1.0, -1.0, 1.0}};

LineSlot* slots() {
  static LineSlot s[kLineTypeCount + 1];  // index 0 unused
  return s;
}

bool validPattern(const LineFont& p) {
  // The negated test on the pitch also rejects NaN. Elements may be zero, which draws a dot, and
  // their sum is not compared with the pitch.
  if (p.count < 1 || p.count > kLineFontMaxElements || !(p.pitch > 0.0) || !std::isfinite(p.pitch)) return false;
  for (int i = 0; i < p.count; ++i) {
    if (!std::isfinite(p.elements[i])) return false;
  }
  return true;
}

// Does not check n or the pattern; callers must have done so. Clearing the slot first keeps
// elements of a longer old pattern from staying behind.
void registerPattern(int n, const LineFont& p) {
  LineSlot& s = slots()[n];
  s = LineSlot{};
  s.registered = true;
  s.count = p.count;
  s.pitch = p.pitch;
  for (int i = 0; i < p.count; ++i) {
    s.elements[i] = p.elements[i];
    s.normalised[i] = p.elements[i] / p.pitch;
  }
}

// A short value borrows its missing fields from the default by position: "3 6.0" read against "3
// 3.0 1.0 -1.0 1.0" keeps the pitch of 6 and takes the elements 1, -1, 1.
std::string fieldOr(const std::vector<std::string>& fields, const std::vector<std::string>& defaults, size_t k) {
  if (k < fields.size()) return fields[k];
  return k < defaults.size() ? defaults[k] : "0";
}

// A value of the file read as a pattern; false when its count or pitch is
// unusable.
bool readPattern(const std::string& value, const std::string& fallback, LineFont* out) {
  std::vector<std::string> fields = splitFields(value), defaults = splitFields(fallback);
  *out = LineFont{};
  long count = std::atol(fieldOr(fields, defaults, 0).c_str());
  out->pitch = std::atof(fieldOr(fields, defaults, 1).c_str());
  // The count is tested while still a long, so that 65537 cannot shrink to 1 in the 16-bit field.
  if (count < 1 || count > kLineFontMaxElements || !(out->pitch > 0.0) || !std::isfinite(out->pitch)) return false;
  out->count = static_cast<uint16_t>(count);
  for (int i = 0; i < out->count; ++i) out->elements[i] = std::atof(fieldOr(fields, defaults, i + 2).c_str());
  // A pattern that ends in a gap begins and ends with half of its first dash.
  if (out->elements[out->count - 1] < 0.0 && out->count < kLineFontMaxElements) {
    // "2 6.0 4.0 -2.0" becomes 2, -2, 2 with a count of 3. The sum stays 6, and the walk joins the
    // two halves into a dash of 4 at each repeat.
    out->elements[0] /= 2.0;
    out->elements[out->count] = out->elements[0];
    ++out->count;
  }
  // Catches elements written as "inf" or "nan", which atof accepts.
  return validPattern(*out);
}

void readUserPattern(const std::string& file, int k) {
  std::string key = "Line" + std::to_string(k + 1);
  std::string value = profileValue(file, "UserLine", key.c_str(), kPatterns[k]);
  LineFont p;
  if (!readPattern(value, kPatterns[k], &p)) {
    warn((file + " [UserLine] " + key).c_str(), ("a count from 1 to 20 and a pitch above 0 are needed: \"" + value +
                                                  "\"; the default is taken").c_str());
    readPattern(kPatterns[k], kPatterns[k], &p);
  }
  registerPattern(kFirstUserType + k, p);
}

}  // namespace

// The reference points into the live table, so a later registration changes what its holder sees.
const LineSlot& lineSlot(int type) {
  static const LineSlot kNone;
  return type >= 1 && type <= kLineTypeCount ? slots()[type] : kNone;
}

void setStartupScale(HDC dc);  // line_draw.cpp

}  // namespace rkvgdi

using namespace rkvgdi;

// Overwrites types 9 to 17, including patterns set there through sysGdiRegistLineFont; types 1 to
// 8 are left alone.
RK_API int sysGdiRegistAllUserLineFont(void) {
  std::string file = settingsFile("LinFileName", "RAKFEL.LIN");
  for (int k = 0; k < kUserTypes; ++k) readUserPattern(file, k);
  registerPattern(kExtentType, kExtentPattern);
  return 1;
}

RK_API int sysGdiInitLineType(HDC dc) {
  sysGdiTermLineType();
  for (int k = 0; k < kUserTypes; ++k) {
    LineFont p;
    if (!readPattern(kPatterns[k], kPatterns[k], &p)) return 0;
    registerPattern(k + 1, p);
  }
  sysGdiRegistAllUserLineFont();
  setStartupScale(dc);
  return 1;
}

RK_API int sysGdiTermLineType(void) {
  for (int n = 1; n <= kLineTypeCount; ++n) slots()[n] = LineSlot{};
  return 1;
}

RK_API int sysGdiRegistLineFont(BYTE n, const LineFont* pattern) {
  // The checks come before the slot is touched, so a refused pattern leaves the old one in force.
  // A trailing gap is stored as given here, without the halving done for text patterns.
  if (n < 1 || n > kLineTypeCount || !pattern || !validPattern(*pattern)) return 0;
  registerPattern(n, *pattern);
  return 1;
}

RK_API int sysGdiUnregistLineFont(BYTE n) {
  if (n < 1 || n > kLineTypeCount || !slots()[n].registered) return 0;
  slots()[n] = LineSlot{};
  return 1;
}

RK_API int sysGdiGetLineFont(BYTE n, LineFont* out) {
  if (n < 1 || n > kLineTypeCount || !out) return 0;
  // An unregistered type reports the pattern of type 1; if that slot is empty too, the result is 1
  // with a count of 0.
  const LineSlot& s = slots()[n].registered ? slots()[n] : slots()[1];
  *out = LineFont{};
  out->count = s.count;
  out->pitch = s.pitch;
  for (int i = 0; i < s.count; ++i) out->elements[i] = s.elements[i];
  return 1;
}
