// The value text of a dimension: a template's placeholders expanded with
// the formatted value, or the plain value with the prefix of its value kind
// (radius, chamfer, diameter), after the broken-dimension addition, in the
// drawing's length and angle units, optionally in full-width characters.
#include <cmath>
#include <cstring>
#include <string>

#include "RkDB32/environment.h"
#include "RkDB32/value_text.h"
#include "RkPlatform.h"
#include "number_text.h"

using namespace rkdim;

namespace {

constexpr char kFieldMark = 0x1C;       // with "v": the value's place in a template
constexpr char kValueLetter = 'v';
constexpr size_t kExpansionLimit = 255;  // running length at which a template expansion ends
constexpr double kZeroValue = 1e-6;

bool isAngleKind(uint8_t kind) { return kind == 8 || kind == 9; }
const char* degreeSign() { return rkSjis("°"); }

// The value text that replaces one placeholder of a template.
std::string placeholderText(uint8_t kind, const EnvUnit& unit, double value, const uint8_t* format) {
  std::string text;
  // This form goes back as it is: zero omission, digit grouping and the degree sign apply only to
  // the forms below.
  if (isAngleKind(kind) && unit.angle == 1) return numberText(nullptr, value, format[0], kRkNumberDms);
  text = numberText(nullptr, value, format[0], isAngleKind(kind) ? kRkNumberAngle : kRkNumberPlain);
  if (format[1]) zeroOmit(text);
  calcGroupDigits(text, format[2]);
  if (isAngleKind(kind)) text += degreeSign();
  return text;
}

std::string expandTemplate(uint8_t kind, const EnvUnit& unit, bool fullWidthText, const char* tmpl, double value,
                           const uint8_t* format) {
  std::string out;
  // Counts the bytes before any widening, so with full-width values the output can be longer than
  // this count.
  size_t calcTextLengthGuard = 0;
  for (size_t i = 0; tmpl[i];) {
    if (tmpl[i] == kFieldMark && tmpl[i + 1] == kValueLetter) {
      std::string v = placeholderText(kind, unit, value, format);
      // A value is taken whole or not at all, and one that does not fit ends the expansion. At a
      // count of 250 a four-byte value still goes in (254), but a five-byte one reaches 255 and
      // stops it.
      if (calcTextLengthGuard + v.size() >= kExpansionLimit) break;
      calcTextLengthGuard += v.size();
      // Only the inserted value is widened; the template's own characters are copied unchanged.
      out += fullWidthText ? fullWidth(v) : v;
      i += 2;
      continue;
    }
    if (++calcTextLengthGuard > kExpansionLimit) break;
    out.push_back(tmpl[i++]);
  }
  return cutText(out);
}

const char* prefixOf(uint8_t kind) {
  if (kind >= 10 && kind <= 12) return "R";
  if (kind == 14) return "C";
  if (kind == 16) return rkSjis("φ");
  return "";
}

std::string plainText(uint8_t kind, const EnvUnit& unit, double v, const uint8_t* format) {
  std::string number;
  if (isAngleKind(kind)) {
    if (unit.angle == 0) {
      number = numberText(nullptr, v, format[0], kRkNumberAngle);
      if (format[1]) zeroOmit(number);
      number += degreeSign();
    } else if (unit.angle == 1) {
      number = numberText(nullptr, v, format[0], kRkNumberDms);
    }
    return cutText(number);
  }
  // Lengths are converted here, whereas for a template sysCalcDimnDataToText converts them before
  // the expansion. The prefix is joined on after the cut, so it does not count towards the cut
  // length.
  number = numberText(nullptr, calcLengthToUnit(unit.length, v), format[0], kRkNumberPlain);
  if (format[1]) zeroOmit(number);
  calcGroupDigits(number, format[2]);
  return prefixOf(kind) + cutText(number);
}

// The measured value with the broken-dimension addition of kinds 0 to 7.
double withBreak(uint8_t kind, double value, const DimnBreakAttr* broken, double scale) {
  double v = value * scale;
  if (kind > 7 || !broken || broken->on != 1) return v;
  // The test uses the unscaled value, so the scale has no influence on whether a zero value of
  // kind 7 goes without the addition.
  if (kind == 7 && std::fabs(value) < kZeroValue) return v;
  // Kind 5 takes the addition twice. A value of 30 with an addition of 10 at scale 2 gives 60 + 40
  // = 100 for kind 5, and 60 + 20 = 80 for kind 3.
  double addition = broken->value * scale * (kind == 5 ? 2.0 : 1.0);
  return v + addition;
}

}  // namespace

RK_API int sysCalcValueToText(DrawingId id, uint8_t valueKind, const char* tmpl, char* out, double value,
                              const uint8_t* format) {
  valueKind = sysCalcDimnKindMeaning(valueKind);
  EnvUnit unit{};
  uint8_t wide = 0;
  if (!out || !format || !tvsDbGetEnvUnit(id, &unit) || !tvsDbGetEnvAntDosCv(id, &wide)) return 0;
  // A null template still leaves a valid empty text in out, though the call answers 0; the
  // failures above leave out untouched.
  if (!tmpl) {
    out[0] = '\0';
    return 0;
  }
  try {
    copyValueText(expandTemplate(valueKind, unit, wide != 0, tmpl, value, format), out);
  } catch (...) {
    return 0;
  }
  return 1;
}

RK_API uint16_t sysCalcDimnDataToText(DbCtrl* db, uint8_t valueKind, char* text, double value, const uint8_t* format,
                                      const DimnBreakAttr* broken, double scale) {
  valueKind = sysCalcDimnKindMeaning(valueKind);
  EnvUnit unit{};
  if (!db || !text || !format || !tvsDbGetEnvUnit(db->id, &unit)) return 0;
  double v = withBreak(valueKind, value, broken, scale);
  try {
    // With the flag set, text is read as the template and then replaced by its expansion;
    // otherwise its old content is ignored and overwritten.
    if (format[kRkFormatValueChanged]) {
      if (!isAngleKind(valueKind)) v = calcLengthToUnit(unit.length, v);
      char expanded[kRkValueTextSize];
      // The expansion goes into a separate buffer, so text keeps its template when this fails.
      if (!sysCalcValueToText(db->id, valueKind, std::string(text).c_str(), expanded, v, format)) return 0;
      std::memcpy(text, expanded, std::strlen(expanded) + 1);
    } else {
      uint8_t wide = 0;
      if (!tvsDbGetEnvAntDosCv(db->id, &wide)) return 0;
      std::string plain = plainText(valueKind, unit, v, format);
      // Here the whole text is widened, prefix included, unlike in a template.
      copyValueText(wide ? fullWidth(plain) : plain, text);
    }
  } catch (...) {
    return 0;
  }
  return static_cast<uint16_t>(std::strlen(text));
}
