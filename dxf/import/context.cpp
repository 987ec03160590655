// The run state of one DXF load and the set-up that writes the import's
// fixed default styles, fresh layer rows and the conversion parameters into
// the drawing before any group is read; the comment switches and the space
// filter. Relies on the database's records and the value-text calls.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "RkDB32/value_text.h"
#include "RkDXF32/import_steps.h"
#include "RkPlatform.h"
#include "import_internal.h"

namespace {

DxfImportContext& context() {
  static DxfImportContext c = [] {
    DxfImportContext x{};
    x.paperSwitch = -1;
    x.textSwitch = -1;
    x.scaleDivisor = 1.0;
    x.textInside = -1;
    x.blockColor = 1;
    x.blockLineType = 1;
    x.pointShape = 1;
    return x;
  }();
  return c;
}

bool commentHas(const DxfCvPrm* prm, const char* marker) {
  if (!prm) return false;
  char comment[kDxfPrmCommentSize + 1];
  std::memcpy(comment, prm->comment, kDxfPrmCommentSize);
  comment[kDxfPrmCommentSize] = 0;
  return std::strstr(comment, marker) != nullptr;
}

// "Take" a parameter: the annotation switch hands the named source over to
// the parameter record's own value.
bool takes(const DxfCvPrm* prm, uint16_t source) { return prm && prm->inAnnotPropSwitch == 1 && source == 2; }

void dxfSetImportDefaults(DbDefaults& d) {
  using rk::dxfimport::kPi;
  DefDimension& dim = d.dimension;
  dim.color = 2;
  dim.pen = 2;
  dim.span = 10.0;
  dim.shift = 2.0;
  dim.offset = 1.0;
  dim.overLine = 1.0;
  dim.slantAngle = kPi / 6;
  dim.decimals = 3;
  dim.ordPlaces = 3;
  dim.termLength = 2.0;
  dim.termType = 1;
  dim.scale = 1.0;
  dim.leaderType = 0;
  dim.leaderLength = 2.0;
  DefDimnText& dt = d.dimnText;
  dt.height = 3.5;
  dt.width = 2.1;
  dt.charSpacing = 0.6;
  dt.lineSpacing = 1.2;
  dt.slant = kPi / 2;
  DefText& t = d.text;
  t.refPosition = 6;
  t.height = 3.5;
  t.width = 2.1;
  t.charSpacing = 1.2;
  t.lineSpacing = 0.6;
  t.slant = kPi / 2;
  t.direction = 0;
  t.tab = 4;
  t.length = 80;
  d.fill.single[0][0] = kPi / 4;
  d.fill.single[0][1] = 10.0;
  d.fill.cross[0][0] = kPi / 4;
  d.fill.cross[0][1] = 10.0;
  d.fill.cross[0][2] = -kPi / 4;
  d.fill.cross[0][3] = 10.0;
  DefSymbText& st = d.symbText;
  st.refPosition = 6;
  st.height = 10.0;
  st.width = 10.0;
  st.slant = kPi / 2;
  st.direction = kPi / 3;
  DefPointer& p = d.pointer;
  p.textColor = 2;
  p.textPen = 2;
  p.height = 3.5;
  p.width = 2.1;
  p.charSpacing = 0.6;
  p.lineSpacing = 1.2;
  p.slant = kPi / 2;
  p.termLength = 2.0;
  p.termType = 1;
  p.markSize = 10.0;
}

void dxfResetLayerTable(DbCtrl* db, DxfImportContext& ctx) {
  for (LayerInfo& row : db->layers) {
    row.hidden = 1;
    row.name[0] = 0;
    row.used = 0;
  }
  db->layers[0].hidden = 0;
  ctx.layerCount = 0;
  std::memset(ctx.layerFresh, 0, sizeof ctx.layerFresh);
  rk::dxfimport::layerRowsChanged();
}

void dxfApplyImportParams(DbCtrl* db, const DxfCvPrm* prm, DxfImportContext& ctx) {
  EnvPScale& ps = db->environment.pScale;
  if (takes(prm, prm ? prm->inScaleSource : 0) && prm->inScale > 0) {
    ps.index = 6;
    ps.factor = 1.0 / prm->inScale;
    dxfScaleText(prm->inScale, ps.text, sizeof ps.text);
  } else {
    ps.index = 0;
    ps.factor = 1.0;
    std::strcpy(ps.text, "1/1");
  }
  ctx.scaleDivisor = ps.factor;
  DefDimension& dim = db->defaults.dimension;
  dim.termLength = takes(prm, prm ? prm->inArrowSizeSource : 0) ? prm->inArrowSize : 2.0;
  dim.leaderLength = dim.termLength;
  dim.shift = takes(prm, prm ? prm->inDimOffsetSource : 0) ? prm->inDimOffset : 1.0;
  dim.offset = takes(prm, prm ? prm->inOvershootSource : 0) ? prm->inOvershoot : 1.0;
}

}  // namespace

namespace rk::dxfimport {
// Numbers are read as strtod and strtol read them. The common spelling (an
// optional minus, then a digit or a point) goes through std::from_chars,
// which rounds the same way; blanks, plus signs, hexadecimal and values
// out of range take the C library's path.
bool plainNumberStart(const char* v) {
  const char* p = v[0] == '-' ? v + 1 : v;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return false;
  return (p[0] >= '0' && p[0] <= '9') || p[0] == '.';
}

// Most reals of a file are short decimals ("12.500000"): digits and a point
// only, at most 16 digits, whose digits as an integer m stay within 2^53.
// Then m and 10^k (k decimals, k <= 16) are exact doubles and their
// quotient, rounded once, is the nearest double to the text, as strtod
// gives it. False for any other text.
constexpr int kShortDigits = 16;
constexpr uint64_t kExactMantissa = uint64_t{1} << 53;
constexpr double kPowersOfTen[kShortDigits + 1] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                                   1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
// The digits of the whole part and of the fraction are each read in a
// loop of their own, counted by where the loop stops.
inline const char* readDigits(const char* p, uint64_t* m) {
  uint64_t v = *m;
  for (; static_cast<unsigned>(*p - '0') < 10; ++p) v = v * 10 + static_cast<uint64_t>(*p - '0');
  *m = v;
  return p;
}
bool shortDecimal(const char* text, double* out) {
  const char* p = text[0] == '-' ? text + 1 : text;
  uint64_t m = 0;  // wraps past 19 digits, where the count refuses the text anyway
  const char* point = readDigits(p, &m);
  const char* end = point;
  if (*point == '.') end = readDigits(point + 1, &m);
  ptrdiff_t decimals = end > point ? end - point - 1 : 0;
  ptrdiff_t digits = (point - p) + decimals;
  if (*end != 0 || digits == 0 || digits > kShortDigits || m > kExactMantissa) return false;
  double v = static_cast<double>(m) / kPowersOfTen[decimals];
  *out = text[0] == '-' ? -v : v;
  return true;
}

double valueReal(const DxfGroup* g) {
  double v = 0;
  const char* text = g->value;
  if (shortDecimal(text, &v)) return v;
  if (!plainNumberStart(text) ||
      std::from_chars(text, text + std::strlen(text), v, std::chars_format::general).ec != std::errc())
    v = std::strtod(text, nullptr);
  return std::isfinite(v) ? v : 0.0;
}
long valueInt(const DxfGroup* g) {
  long v = 0;
  const char* text = g->value;
  if (!plainNumberStart(text) || text[0] == '.' || std::from_chars(text, text + std::strlen(text), v).ec != std::errc())
    v = std::strtol(text, nullptr, 10);
  return v;
}
void copyCut(char* dest, size_t size, const char* src) {
  if (size == 0) return;
  // A text that fits needs no look at its characters.
  size_t n = strnlen(src, size);
  if (n == size) n = rkSjisCutLength(src, std::strlen(src), size - 1);
  std::memcpy(dest, src, n);
  dest[n] = 0;
}
bool containsText(const char* haystack, const char* needle) { return std::strstr(haystack, needle) != nullptr; }
bool equalsNoCase(const char* a, const char* b) {
  for (; *a && *b; a++, b++)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}
}  // namespace rk::dxfimport

RK_API DxfImportContext* dxfContext(void) { return &context(); }

RK_API int dxfPaperSwitch(DxfCvPrm* prm) {
  DxfImportContext& ctx = context();
  if (ctx.paperSwitch < 0) ctx.paperSwitch = commentHas(prm, "|PA") ? 1 : 0;
  return ctx.paperSwitch;
}

RK_API int dxfCommentHasEt(DxfCvPrm* prm) {
  DxfImportContext& ctx = context();
  if (ctx.textSwitch < 0) ctx.textSwitch = commentHas(prm, "|ET") ? 0 : 1;
  return ctx.textSwitch;
}

RK_API int dxfSpaceFilter(DxfCvPrm* prm, DxfEntAttr* attr) {
  DxfImportContext& ctx = context();
  if (ctx.filterBypass) return 1;
  bool paper = attr->paperSpace != 0;
  if (paper) ctx.paperCount++;
  else ctx.modelCount++;
  return (dxfPaperSwitch(prm) == 1) == paper ? 1 : 0;
}

RK_API int dxfDecimalsOf(double v) {
  double scaled = std::fabs(v) * 10.0;
  for (int i = 0; i <= 5; i++, scaled *= 10.0) {
    double r = std::round(scaled);
    if (!(r < 1e18)) return 5;
    if (std::fmod(r, 10.0) == 0.0) return i;
  }
  return 5;
}

RK_API void dxfScaleText(double s, char* out, size_t size) {
  char number[kRkValueTextSize + 2] = {};  // a value text and its "1/" or "/1"
  uint8_t unit = 0;
  if (s >= 1) {
    sysCalcNumberToText(&unit, number, s, static_cast<uint8_t>(dxfDecimalsOf(1.0 / s)), 0);
    sysCalcZeroOmit(number);
    std::strncat(number, "/1", sizeof number - std::strlen(number) - 1);
  } else {
    char inverse[kRkValueTextSize] = {};
    sysCalcNumberToText(&unit, inverse, 1.0 / s, static_cast<uint8_t>(dxfDecimalsOf(s)), 0);
    sysCalcZeroOmit(inverse);
    std::snprintf(number, sizeof number, "1/%s", inverse);
  }
  // The scale text holds at most 11 characters.
  size_t limit = size < 12 ? size : 12;
  rk::dxfimport::copyCut(out, limit, number);
}

RK_API int dxfSetUpImport(DbCtrl* db, DxfCvPrm* prm) {
  DxfImportContext& ctx = context();
  dxfFreeDimStyles();
  dxfFreeTextStyles();
  ctx.pointShape = 1;
  ctx.refusedCount = 0;
  ctx.degenerateCount = 0;
  ctx.tiltedCount = 0;
  ctx.textInside = -1;
  ctx.blockColor = 1;
  ctx.blockLineType = 1;
  ctx.headerClrD = ctx.headerClrT = -1;
  ctx.headerLwd = ctx.headerCelWeight = -3;
  ctx.version[0] = 0;
  ctx.textStyle[0] = 0;
  ctx.dimTextStyle[0] = 0;
  dxfSetImportDefaults(db->defaults);
  dxfResetLayerTable(db, ctx);
  dxfApplyImportParams(db, prm, ctx);
  return 1;
}
