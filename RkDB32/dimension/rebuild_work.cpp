// The steps every dimension rebuild shares: the value kinds that fit an
// entity kind, reading the work set, writing points and text attributes
// back, the value text, the reading directions and the free anchor. It
// relies on the attribute dispatch for the codes it reads and writes.
#include <cmath>
#include <cstring>

#include "ENTH/attr_code.h"
#include "RkDB32/access.h"
#include "RkDB32/calc.h"
#include "RkDB32/entity.h"
#include "RkDB32/environment.h"
#include "RkDB32/settings.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "dimension/blocks.h"
#include "dimension/rebuild.h"

namespace rkdimn {
namespace {

constexpr double kSmallestScale = 1e-12;  // a paper scale below this counts as unreadable
constexpr uint8_t kPlaceholder[2] = {0x1C, 'v'};

template <class T>
bool readCode(Work& w, uint16_t code, T* out) {
  return enthGetAttrByCode(w.db, w.e, code, out) == kAttrDone;
}

// Copies a text into a value-text buffer, cut to a value text.
void copyText(char* to, const char* from) {
  size_t n = strnlen(from, kRkValueTextSize - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

bool hasPlaceholder(const char* text) {
  for (const char* c = text; c[0] && c[1]; ++c) {
    if (static_cast<uint8_t>(c[0]) == kPlaceholder[0] && static_cast<uint8_t>(c[1]) == kPlaceholder[1]) return true;
  }
  return false;
}

bool readKindValues(Work& w) {
  if (!readCode(w, 112, &w.K) || !readCode(w, kCodeLeaderMode, &w.L)) return false;
  switch (w.e->kind) {
    case kEntDiml: return readCode(w, kCodeOblique, &w.oblique) && readCode(w, kCodeInterval, &w.interval);
    case kEntDims:
    case kEntDimo: return readCode(w, kCodeInterval, &w.interval);
    case kEntDimk: return readCode(w, kCodeArcAuxiliary, &w.arcAux);
    default: return true;
  }
}

// The text attributes with the entity's own text in place of the copy.
bool readText(Work& w) {
  StrAttr s{};
  int ok = sysDbGetStrAttr(w.e, &s);
  if (s.text) {
    copyText(w.own, s.text);
    sysKrnlGlobalFreePtr(s.text);
  }
  if (!ok) return false;
  w.text = s;
  w.text.text = w.own;
  w.text.textLength = static_cast<uint16_t>(std::strlen(w.own) + 1);
  return true;
}

// The spacing, text-format, broken-dimension and terminal blocks, and the
// text attributes of the value text with the entity's own text.
bool dimnReadBlocks(EntRecord* e, Work* w) {
  return readPointBlock(e, &w->spacing) && readTextBlock(e, &w->format) && readBreakBlock(e, &w->broken) &&
         readTermBlock(e, &w->term) && readText(*w);
}

void useShown(Work& w) {
  w.text.text = w.shown;
  w.text.textLength = static_cast<uint16_t>(std::strlen(w.shown) + 1);
}

// The shown text from the stored one, formatted with the scale.
bool formatValue(Work& w, double scale) {
  double v = 0.0;
  if (!sysCalcDimnAutoValue(w.K, w.p, &v)) return false;
  copyText(w.shown, w.own);
  sysCalcDimnDataToText(w.db, w.K, w.shown, v, w.format.format, &w.broken, scale);
  return true;
}

bool storeShown(Work& w) {
  if (!sysDbSetEntString(w.db, w.e, w.shown)) return false;
  copyText(w.own, w.shown);
  return true;
}

// The two points whose direction the value text reads along.
bool directionPoints(uint8_t K, uint16_t* a, uint16_t* b) {
  if (K <= 6) *a = 3, *b = 4;
  else if (K == 8 || K == 9 || K == 15) *a = 4, *b = 5;
  else if (K >= 10 && K <= 13) *a = 2, *b = 1;
  else if (K == 14) *a = 4, *b = 3;
  else return false;
  return true;
}

}  // namespace

bool readWork(DbCtrl* db, EntRecord* e, Work* w) {
  if (!db || !isDimension(e)) return false;
  w->db = db;
  w->e = e;
  w->id = db->id;
  if (!readKindValues(*w) || !valueKindFits(e, w->K)) return false;
  w->n = workPointCount(e->kind);
  if (w->K == 14 && w->n < 5) w->n = 5;
  if (e->pointCount < w->n + 1u) return false;
  for (uint16_t k = 1; k <= w->n; ++k) {
    PointNode* q = sysDbGetEntVect(e, k);
    w->P(k) = {q->x, q->y};
  }
  if (!dimnReadBlocks(e, w)) return false;
  uint8_t anchor = 0;
  if (!readCode(*w, kCodeFreeAnchor, &anchor)) return false;
  uint16_t a = 0, end = 0;
  w->freeAnchor = anchor != 0 && anchorPoints(e->kind, &a, &end);  // Dimb, Dimo and Dims have none
  takeFreeAnchor(*w);
  return true;
}

Vector footOn(const Vector& a, const Vector& b, const Vector& p) {
  Vector f{};
  tvsVclcPerLin(&a, &b, &p, &f);
  return f;
}

void writePoints(Work& w) {
  for (uint16_t k = 1; k <= w.n; ++k) writePoint(w, k);
}

bool writePoint(Work& w, uint16_t k) {
  PointNode* q = sysDbGetEntVect(w.e, k);
  if (!q) return false;
  Vector v = k == 0 ? w.text.direction : w.P(k);
  q->x = v.x;
  q->y = v.y;
  return true;
}

// Stored in place: a write through the handler would reset the anchor and rebuild.
bool writeLeaderMode(Work& w, uint8_t mode) {
  IntNode* i1 = sysDbGetEntInt(w.e, 1);
  if (!i1) return false;
  w.L = mode;
  rkSetIntByte(i1, 3, mode);
  return true;
}

bool writeReference(Work& w, uint8_t reference) {
  w.text.refPosition = reference;
  return enthSetTextStyleAttr(w.db, w.e, 109, &reference) == kAttrDone;
}

bool writeOffsets(Work& w, double hOffset, double vOffset) {
  w.text.hOffset = hOffset;
  w.text.vOffset = vOffset;
  return enthSetTextStyleAttr(w.db, w.e, 506, &vOffset) == kAttrDone &&
         enthSetTextStyleAttr(w.db, w.e, 507, &hOffset) == kAttrDone;
}

bool placeValueText(Work& w, double scale) {
  if (!formatValue(w, scale)) return false;
  if (!w.format.format[kRkFormatValueChanged] && !storeShown(w)) return false;
  useShown(w);
  return true;
}

bool scaleValueText(Work& w, double scale, bool* failed) {
  *failed = false;
  bool keep = w.format.format[kRkFormatValueChanged] != 0;
  if (keep && !hasPlaceholder(w.own)) return false;
  if (!formatValue(w, scale) || !storeShown(w)) {
    *failed = true;
    return false;
  }
  useShown(w);
  // The scaled text stays: later steps treat it as the user's.
  w.format.format[kRkFormatValueChanged] = 1;
  return true;
}

double textWidth(Work& w) {
  double height = 0.0, width = 0.0, headroom = 0.0;
  sysCalcTextVolume(w.id, &height, &width, &headroom, &w.text, 1, 1, 0);
  return std::isfinite(width) ? width : 0.0;
}

bool dimnTextDirection(Work& w, uint8_t L, Vector* out) {
  *out = {1.0, 0.0};
  if (L == 2 || L == 3) return true;
  if (L > 5) return false;
  // A diameter dimension keeps the direction it has.
  if (w.K == 16) {
    *out = w.text.direction;
    return true;
  }
  uint16_t a = 0, b = 0;
  if (!directionPoints(w.K, &a, &b)) return false;
  // Leader modes 4 and 5 align the text with the dimension whatever the
  // drawing's placement standard asks for.
  if (L >= 4) {
    fgclcDimnTextAngleSstd(w.id, w.K, 0, &w.P(a), &w.P(b), out);
  } else {
    sysFgclcDimnTextAngle(w.id, w.K, &w.P(a), &w.P(b), out);
  }
  return true;
}

Vector anchorDirection(const Vector& D) {
  if (std::fabs(D.x) < kTol) return {std::fabs(D.x), std::fabs(D.y)};
  return D.x > 0 ? Vector{D.x, D.y} : Vector{-D.x, -D.y};
}

void takeFreeAnchor(Work& w) {
  uint16_t anchor = 0, end = 0;
  Vector at{};
  if (!w.freeAnchor || !anchorPoints(w.e->kind, &anchor, &end) || !standardAnchor(w.e->kind, w.p, w.n, &anchor, &at))
    return;
  w.D = tvsVclcSubVec(&w.P(anchor), &w.P(end));
  w.P(anchor) = at;
}

void restoreFreeAnchor(Work& w, const Vector& leaderEnd) {
  uint16_t anchor = 0, end = 0;
  if (!w.freeAnchor || !anchorPoints(w.e->kind, &anchor, &end) || w.n < end) return;
  w.P(anchor) = tvsVclcAddVec(&leaderEnd, &w.D);
}

void keepFreeAnchor(Work& w) {
  uint16_t anchor = 0, end = 0;
  if (anchorPoints(w.e->kind, &anchor, &end) && w.n >= end) restoreFreeAnchor(w, w.P(end));
}

double paperScale(DrawingId id) {
  EnvPScale s{};
  if (!tvsDbGetEnvPScale(id, &s) || !std::isfinite(s.factor) || std::fabs(s.factor) < kSmallestScale) return 1.0;
  return s.factor;
}

double annotationOffset(DrawingId id) {
  EnvAnnotate a{};
  return tvsDbGetEnvAnnotate(id, &a) && std::isfinite(a.offset) ? a.offset : 1.0;
}

bool isTextCode(uint8_t kind, uint16_t code) {
  switch (code) {
    case kCodeFont:
    case kCodeDecimals:
    case kCodeZeroOmit:
    case kCodeLeaderMode:
    case kCodeBroken:
    case kCodeGrouping:
    case kCodeText:
    case kCodeBrokenValue: return true;
    case kCodeMoldDigits: return kind == kEntDimo;
    default: return code >= 501 && code <= 504;
  }
}

}  // namespace rkdimn
