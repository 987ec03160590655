// Mould (ordinate-like) dimensions, value kind 7: the dimension point off
// the base line, the extension and shift lines, and the text point that
// lines up the decimal points of a column of mould dimensions.
// Reads OFST, ORDD, the paper scale, text ratio and double-byte digit switch.
#include <cmath>
#include <cstring>

#include "RkEnti32/dimension_geometry.h"
#include "RkWin.h"
#include "dimension/dimension_ops.h"

using namespace rkdim;

namespace {

constexpr size_t kTextScanMax = 256;  // value texts are at most 254 bytes; longer ones are cut
constexpr char kControl = 28;         // 0x1C opens a two-byte control code
constexpr char kLineFeed = 10;
constexpr char kDecimalPoint = '.';
constexpr unsigned char kWideStopTrail = 0x44;  // trail byte of the full-width full stop 0x81 0x44
constexpr const char* kRemovedControls = "cdelnopstu";

bool isLead(const char* s, size_t i, size_t n) {
  return i + 1 < n && s[i + 1] != 0 && IsDBCSLeadByte(static_cast<BYTE>(s[i]));
}

// How a value text counts for the column: its cleaned length in bytes and
// the characters in front of its decimal point.
struct TextCount {
  size_t length = 0;    // bytes after line feeds and control codes are removed
  int beforePoint = 0;  // characters before the decimal point, plus one
  bool found = false;   // a decimal point exists
};

TextCount countText(const StrAttr* text) {
  TextCount c;
  if (!text->text) {
    c.beforePoint = 1;
    return c;
  }
  size_t limit = text->textLength ? std::min<size_t>(text->textLength, kTextScanMax) : kTextScanMax;
  const char* s = text->text;
  size_t n = strnlen(s, limit);
  int chars = 0;
  for (size_t i = 0; i < n;) {
    size_t step = isLead(s, i, n) ? 2 : 1;
    if (step == 1 && s[i] == kLineFeed) {
      i += 1;
      continue;
    }
    if (step == 1 && s[i] == kControl && i + 1 < n && s[i + 1] != 0 && std::strchr(kRemovedControls, s[i + 1])) {
      i += 2;
      continue;
    }
    bool point = step == 1 ? s[i] == kDecimalPoint : static_cast<unsigned char>(s[i + 1]) == kWideStopTrail;
    if (point && !c.found) {
      c.found = true;
      c.beforePoint = chars + 1;
    }
    c.length += step;
    chars += 1;
    i += step;
  }
  if (!c.found) c.beforePoint = chars + 1;
  return c;
}

// The column shift along the extension direction, in drawing units.
double columnShift(DrawingId id, int side, const TextCount& c, const DimnTextAttr* format, const StrAttr* text,
                   double k) {
  bool wide = doubleByteDigits(id);
  int decimals = format->format[kRkFormatDecimals], digits = format->format[kRkFormatMoldDigits];
  long len = static_cast<long>(c.length);
  long n = side == 2 ? digits - c.beforePoint + 1 : decimals - (wide ? len / 2 : len) + c.beforePoint;
  double w = k * text->width * (wide ? 2.0 : 1.0), h = k * text->charSpacing, hw = w / 2.0;
  double d = n >= 1 ? (hw + h) * static_cast<double>(n) : 0.0;
  if (side == 8) {
    if (!c.found) d -= 2 * h + hw;
    d *= textRatio(id) / kPercent;
    if (!c.found) d = hw / 2.0 + d + h;
  }
  return d;
}

}  // namespace

RK_API uint8_t sysFgclcDimoTextPoint(DrawingId id, Vector* points, double* hOffset, double* vOffset,
                                     const StrAttr* text, const DimnTextAttr* format, const DimnPointAttr* pointAttr,
                                     const Vector* u, uint8_t /*keepText*/) {
  if (!points || !hOffset || !vOffset || !text || !format || !pointAttr || !u) return kDefaultCode;
  Vector* p = points;
  Settings set = readSettings(id);
  double k = set.scale, o = k * pointAttr->overshoot;
  int side = (std::fabs(u->x) >= kTol ? u->x > 0 : u->y > 0) ? 2 : 8;
  TextCount count = countText(text);
  Vector q = add(p[6], mul(o, *u));
  put(&p[8], add(q, mul(columnShift(id, side, count, format, text, k), *u)));
  uint8_t code = static_cast<uint8_t>(side);
  Vector v = *u;
  if (set.ordd == 0) {
    code = side == 8 ? 7 : 1;
    v = code == 7 ? Vector{u->y, -u->x} : quarter(*u);
  }
  // The offset keeps its historical extra unit: (OFST + 1) v, which stored
  // drawings and the DXF rebuild both expect.
  Vector off = mul(set.offset + 1.0, v);
  if (isFinite(off)) {
    *hOffset = off.x;
    *vOffset = off.y;
  }
  return code;
}

RK_API int sysFgclcDimoPoint(DrawingId id, Vector* points, const DimnTextAttr* format,
                             const DimnPointAttr* pointAttr, StrAttr* text, uint8_t keepText) {
  if (!points || !format || !pointAttr || !text) return 0;
  Vector* p = points;
  double k = readSettings(id).scale;
  double g = k * pointAttr->figureDistance, s = k * pointAttr->interval;
  double a = k * pointAttr->shiftLength, b = k * pointAttr->shiftHeight;
  Vector n = quarter(text->direction);
  p[4] = p[3];
  if (std::fabs(s) > kTol) {
    Vector p3 = equal(p[2], p[3]) ? add(p[2], n) : p[3];
    Line line = classify(p[2], p3);
    double signedS = signedSpan(line, p[2], p3, p[7], s, true);
    put(&p[4], add(p[3], mul(signedS, spanNormal(line, p[2], p3))));
  }
  double l = len(sub(p[4], p[1]));
  if (l < kTol || g < kTol) {
    p[5] = p[1];
  } else {
    p[5] = l < g ? p[4] : towards(p[1], p[4], g);
  }
  Vector e = sub(p[4], p[5]);
  if (len(e) < kTol) {
    Vector f, along = add(p[3], n);
    if (foot(p[3], along, p[7], &f) < kTol) return 0;
    e = sub(p[7], f);
  }
  Vector u = unit(e);
  Vector shift = mul(a, u);
  if (std::fabs(b) >= kTol) {
    shift = std::fabs(u.x) < kTol ? add(shift, Vector{b, 0.0})
                                  : add(shift, mul(b, u.x <= 0 ? Vector{u.y, -u.x} : quarter(u)));
  }
  put(&p[6], add(p[4], shift));
  double x = text->hOffset, y = text->vOffset;
  uint8_t code = sysFgclcDimoTextPoint(id, points, &x, &y, text, format, pointAttr, &u, keepText);
  if (!keepText) {
    text->refPosition = code;
    text->hOffset = x;
    text->vOffset = y;
  }
  return 1;
}
