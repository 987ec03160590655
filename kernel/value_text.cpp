// Typed values: the check that keeps double-byte characters inside double
// quotes, texts evaluated as integer, real or vector expressions (lengths
// in the active drawing's unit, angles in degrees or degrees-minutes-
// seconds), values back to text, and the value-input messages.
#include <cstdio>
#include <cstring>
#include <string>

#include "RkDB32.h"
#include "RkMac32.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "value_units.h"
#include "windows/draw_windows.h"

namespace krnl {

namespace {

// Counted in bytes, without the ";" that expressionOf adds.
constexpr size_t kMaxValueText = 1024;
constexpr uint16_t kWarningStyle = 0x30;
constexpr int kMessageSize = 512;
constexpr int kBoundSize = 64;

// The text cut to the longest value text, with the closing ";".
std::string expressionOf(const char* text) {
  size_t length = rkSjisCutLength(text, std::strlen(text), kMaxValueText);
  // The macro evaluator is handed a closed statement: "12+3" becomes "12+3;".
  return std::string(text, length) + ";";
}

// The two bounds put into the template's two "%s" fields.
std::string fillTemplate(const char* pattern, const char* first, const char* second) {
  std::string out;
  const char* fields[] = {first, second};
  int next = 0;
  // Inserted bounds are not scanned again, so a "%" in them stays text, and a third "%s" is copied
  // as it stands. With "1" and "5" the pattern "%s to %s" gives "1 to 5". Going byte by byte
  // cannot split a Shift-JIS character here, as "%" lies below the range of trail bytes.
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && next < 2) {
      out += fields[next++];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

int showRange(uint16_t id, const char* low, const char* high) {
  char pattern[kMessageSize] = "";
  // Without the template no box is shown and the answer is 0.
  if (!sysMsgLoadStringResource(id, pattern, sizeof pattern)) return 0;
  std::string text = fillTemplate(pattern, low, high);
  return tvsMsgStringBoxGetAnswer(text.c_str(), kMsgCaptionWarning, kWarningStyle, id);
}

}  // namespace

ValueUnits activeUnits() {
  ValueUnits units;
  DrawingId id = drawWindows().activeId;
  EnvUnit stored{};
  // The defaults are replaced only after a successful read, so a failed one leaves millimetres and
  // degrees.
  if (id && tvsDbGetEnvUnit(id, &stored)) {
    units.length = stored.length;
    units.angle = stored.angle;
  }
  return units;
}

}  // namespace krnl

using namespace krnl;

// A null text passes, so the converters test for null themselves before calling. A quote left open
// passes too; only the placing of double-byte characters is judged.
RK_API int sysKrnlCheckValueText(const char* text) {
  if (!text) return 1;
  bool quoted = false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
    } else if (rkIsSjisLead(*p)) {
      // The test for a lone lead byte also keeps the skip below from stepping over the terminating
      // zero.
      if (!quoted || p[1] == 0) return 0;  // outside quotes, or a lone lead byte
      ++p;
    }
  }
  return 1;
}

RK_API int sysKrnlTextToInt(const char* text, int32_t* out) {
  if (!text || !out || !sysKrnlCheckValueText(text)) return 0;
  return tvsMacroGetScriptValueInt(expressionOf(text).c_str(), out) ? 1 : 0;
}

RK_API int sysKrnlTextToReal(const char* text, double* out, uint32_t flags) {
  if (!text || !out) return 0;
  // The angle flag is looked at first: the length flag then has no effect, and the text goes to
  // the degree reader without the quote check.
  if (flags & kValueAngle) return sysKrnlDmsTextToReal(text, out);
  if (!sysKrnlCheckValueText(text)) return 0;
  // Evaluated into a local, so the caller's value is untouched on failure. With the length flag
  // the result is stored in millimetres: "2" in a metre drawing gives 2000.
  double value = 0.0;
  if (!tvsMacroGetScriptValueReal(expressionOf(text).c_str(), &value)) return 0;
  *out = (flags & kValueLength) ? lengthFromUnit(value, activeUnits().length) : value;
  return 1;
}

RK_API int sysKrnlTextToVector(const char* text, Vector* out) {
  if (!text || !out || !sysKrnlCheckValueText(text)) return 0;
  Vector v{};
  if (!tvsMacroGetScriptValueVect(expressionOf(text).c_str(), &v)) return 0;
  // Both components are taken as lengths, there being no flags: (1, 2) in an inch drawing gives
  // (25.4, 50.8).
  int unit = activeUnits().length;
  out->x = lengthFromUnit(v.x, unit);
  out->y = lengthFromUnit(v.y, unit);
  return 1;
}

RK_API int sysKrnlIntToText(int32_t value, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  int n = std::snprintf(buffer, static_cast<size_t>(size), "%ld", static_cast<long>(value));
  // snprintf returns the length the whole text would need. For 12345 and a size of 4 it stores
  // "123" and returns 5, so the result is brought down to the 3 characters stored.
  return n < size ? n : size - 1;
}

RK_API int sysKrnlRealToText(double value, char* buffer, int size, uint32_t flags) {
  if (!buffer || size < 1) return 0;
  ValueUnits units = activeUnits();
  // An angle in a drawing set to plain degrees falls through to the decimal form below.
  if ((flags & kValueAngle) && units.angle == kAngleDms) return sysKrnlRealToDmsText(value, buffer, size);
  if (flags & kValueLength) value = lengthToUnit(value, units.length);
  // Eight significant digits: 1234.56789 becomes "1234.5679" and 100000000 becomes "1e+08", so
  // reading the text back may not give the exact value.
  int n = std::snprintf(buffer, static_cast<size_t>(size), "%.8lg", value);
  return n < size ? n : size - 1;
}

// The unit is looked up at each call, so the result depends on the drawing active at that moment.
RK_API double sysKrnlLengthFromUnit(double value) { return lengthFromUnit(value, activeUnits().length); }
RK_API double sysKrnlLengthToUnit(double value) { return lengthToUnit(value, activeUnits().length); }

RK_API int sysKrnlBadValueMessage(void) {
  return sysMsgIdBoxGetAnswer(kMsgInvalidValue, kMsgCaptionWarning, kWarningStyle);
}

RK_API int sysKrnlIntRangeMessage(int32_t minimum, int32_t maximum) {
  char low[kBoundSize], high[kBoundSize];
  sysKrnlIntToText(minimum, low, sizeof low);
  sysKrnlIntToText(maximum, high, sizeof high);
  return showRange(kMsgRangeInclusive, low, high);
}

// The bounds are written with the caller's flags, so they appear in the units in which the value
// is typed. The exclusive flag changes only the message, not the numbers.
RK_API int sysKrnlRealRangeMessage(double minimum, double maximum, uint32_t flags) {
  char low[kBoundSize], high[kBoundSize];
  sysKrnlRealToText(minimum, low, sizeof low, flags);
  sysKrnlRealToText(maximum, high, sizeof high, flags);
  return showRange((flags & kValueExclusive) ? kMsgRangeExclusive : kMsgRangeInclusive, low, high);
}
