// The ordinate rebuild: an ordinate DIMENSION (X or Y type) as one native
// ordinate dimension, its leader corners built from the origin, the
// feature point and the leader end, measured and created with its value
// text.
#include <cmath>
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkDB32/put.h"
#include "RkDB32/value_text.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "dim_common.h"
#include "../import_internal.h"

namespace {

using namespace rk::dxfimport;

// jog is the leader's sideways step and length its last leg. Both are measured in drawing units
// and divided by the paper scale before they go into the record.
struct Ordinate {
  DimoParam p{};
  DimStyleValues v;
  double jog = 0, length = 0;
};

// The direction from a to b in radians, from 0 up to a full turn, so that two directions can be
// subtracted without negative angles.
double direction(Vector a, Vector b) {
  double t = std::atan2(b.y - a.y, b.x - a.x);
  return t < 0 ? t + 2 * kPi : t;
}

bool parallel(Vector a1, Vector a2, Vector b1, Vector b2) {
  double d = std::fabs(direction(a1, a2) - direction(b1, b2));
  return d < 1e-6 || std::fabs(d - kPi) < 1e-6;
}

// The turn from a to b seen from the corner is a quarter or three quarters of a circle, depending
// on which side b lies.
bool rightAngle(Vector corner, Vector a, Vector b) {
  double t = direction(corner, b) - direction(corner, a);
  if (t < 0) t += 2 * kPi;
  return std::fabs(t - kPi / 2) < 1e-6 || std::fabs(t - 3 * kPi / 2) < 1e-6;
}

// Whether the corners make a right-angled leader; P2 and P3 may change places.
bool dxfCheckOrdinatePoints(Vector* q) {
  Vector corner, a, b;
  // When a leg has no length because its two points coincide, the corner is the other middle
  // point. Otherwise points 2 and 3 are first ordered so that the two legs run parallel.
  if (sysVclcCheckEquPnt(&q[0], &q[2])) {
    corner = q[3], a = q[1], b = q[2];
  } else if (sysVclcCheckEquPnt(&q[1], &q[3])) {
    corner = q[2], a = q[0], b = q[3];
  } else {
    if (!parallel(q[0], q[2], q[1], q[3])) std::swap(q[2], q[3]);
    corner = q[3], a = q[1], b = q[2];
  }
  if (rightAngle(corner, a, b)) return true;
  // Last try with points 2 and 3 exchanged, which is enough when the legs are then parallel. The
  // exchange stays in q whatever the result.
  std::swap(q[2], q[3]);
  return parallel(q[0], q[2], q[1], q[3]);
}

void dxfDimoDefaults(Ordinate& o, const DxfDimension* dim) {
  DimoParam& p = o.p;
  p.valueKind = 7;
  // A negative offset on the DIMENSION counts as not given, and the style's value is used.
  p.figureDistance = dim->extOffset >= 0 ? dim->extOffset : o.v.extOffset;
  p.dimInterval = 0;
  p.decimals = o.v.decimals;
  p.zeroOmit = o.v.zeroSuppress;
  p.digitGrouping = o.v.grouping;
  p.leaderMode = 0;
  p.level = 1;
  p.mouldDigits = 3;
  p.valueChanged = 1;
}

bool dxfMeasureOrdinateDimension(Ordinate& o, double* value, const DxfDimension* dim, const DxfXform* t, const DxfCvPrm* prm, double s) {
  Vector* q = o.p.points;
  Vector p10 = dim->points[0], p13 = dim->points[3], p14 = dim->points[4];
  double e = o.p.figureDistance * s;
  q[0] = p10;
  q[1] = p13;
  // Bit 64 marks the X type, whose leader leaves the feature point along y; the Y type leaves it
  // along x.
  bool xType = (dim->type & 64) != 0;
  if (!xType) {
    // The leader bends half-way between feature point and leader end. With p10 (0, 0), p13 (10,
    // 20) and p14 (30, 26), m is 20, points 2, 3 and 6 are (20, 0), (20, 20) and (20, 26), the jog
    // is 6 and the length 10.
    double m = (p13.x + p14.x) / 2;
    q[2] = {m, p10.y};
    q[3] = q[4] = {m, p13.y};
    q[5] = {p13.x + e, p13.y};
    q[6] = std::fabs(p14.y - p13.y) < 1e-6 ? q[4] : Vector{m, p14.y};
    o.jog = p14.y - p13.y;
    o.length = std::fabs(p14.x - m);
    o.p.text.vOffset = 0;
    // A Y type sets exactly one of the two offsets to -1. Only the sign matters: it makes the
    // creation step choose reference position 2 instead of 8.
    o.p.text.hOffset = m > p13.x ? -1 : 0;
    if (!(m > p13.x)) o.p.text.vOffset = -1;
  } else {
    double m = (p13.y + p14.y) / 2;
    q[2] = {p10.x, m};
    q[3] = q[4] = {p13.x, m};
    q[5] = {p13.x, p13.y + e};
    q[6] = std::fabs(p14.x - p13.x) < 1e-6 ? q[4] : Vector{p14.x, m};
    o.jog = p14.x - p13.x;
    o.length = std::fabs(p14.y - m);
  }
  Vector u = readableUnit({q[4].x - q[1].x, q[4].y - q[1].y});
  o.p.text.direction = {-u.y, u.x};
  // With the bend lying on both the origin and the feature point, neither leg has a direction, so
  // the right-angle check is left out.
  bool skip = sysVclcCheckEquPnt(&q[2], &q[0]) && sysVclcCheckEquPnt(&q[3], &q[1]);
  if (!skip && !dxfCheckOrdinatePoints(q)) return false;
  q[7] = dxfPointBeyondEnd(q[1], q[6], 0.1);
  // Jog and length are taken before the transform, and only the points go through it. The value is
  // then measured from the transformed points.
  o.jog /= s;
  o.length /= s;
  o.p.text.hOffset /= s;
  o.p.text.vOffset /= s;
  dxfApplyXform(t, 8, q, prm->inDimStyleSwitch);
  *value = 0;
  sysCalcDimnAutoValue(7, q, value);
  return true;
}

// The construction of the leader and the text place as the drawing's
// settings make them, worked out with the text as it will be displayed;
// the record keeps its template afterwards.
void dxfPlaceDimoText(DrawingId id, DimoParam& p, double value) {
  p.leaderMode = p.text.hOffset != 0 || p.text.vOffset != 0 ? 1 : 0;
  p.text.direction = readableUnit(p.text.direction);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  bool empty = !p.text.text || !p.text.text[0];
  // Without any text the format is reduced to no decimals and one mould digit.
  if (empty) {
    p.decimals = 0;
    p.mouldDigits = 1;
  }
  if (!db) return;
  // The displayed text: the template expanded (at most a value text's bytes).
  char shown[kRkValueTextSize] = {};
  if (!empty) {
    // The copy is expanded in place, so the template itself is untouched. If the expansion fails,
    // the placing goes on with an empty text.
    rkSjisCopy(shown, sizeof shown, p.text.text);
    uint8_t format[5] = {p.decimals, p.zeroOmit, p.digitGrouping, p.mouldDigits, p.valueChanged};
    if (!sysCalcDimnDataToText(db, 7, shown, value, format, nullptr, 1.0)) shown[0] = 0;
  }
  // The record borrows the local buffer for the calculation. Its own text pointer must be put back
  // before returning, or releaseText would later get a pointer to the stack.
  char* own = p.text.text;
  uint16_t ownLength = p.text.textLength;
  p.text.text = shown;
  p.text.textLength = static_cast<uint16_t>(std::strlen(shown) + 1);
  DimnTextAttr format{{p.decimals, p.zeroOmit, p.digitGrouping, p.mouldDigits, p.valueChanged}};
  DimnPointAttr point{p.figureDistance, p.dimInterval, p.overshoot, 0, p.shiftLineLength, p.shiftLineHeight,
                      p.level, 0};
  // The calculation works on copies of the points and the text, so a failure or a point that is
  // not finite leaves the record as it was.
  Vector work[9];
  std::memcpy(work, p.points, sizeof work);
  StrAttr text = p.text;
  if (sysFgclcDimoPoint(id, work, &format, &point, &text, p.leaderMode) && finitePoints(work, 9)) {
    std::memcpy(p.points, work, sizeof work);
    p.text.hOffset = text.hOffset;
    p.text.vOffset = text.vOffset;
    p.text.refPosition = text.refPosition;
  }
  p.text.text = own;
  p.text.textLength = own ? static_cast<uint16_t>(std::strlen(own) + 1) : ownLength;
}

int dxfPutOrdinateDimension(DrawingId id, Ordinate& o, Attr a, double value, const DxfDimension* dim, const DxfCvPrm* prm,
        DxfDimTextItem* texts, int count) {
  Vector* q = o.p.points;
  // dimTextAttr replaces the whole text record, so the offsets and the direction found while
  // measuring are saved here and put back before the value text is built.
  double h = o.p.text.hOffset, v = o.p.text.vOffset;
  Vector keepDirection = o.p.text.direction;
  o.p.text = dimTextAttr(o.v, h < 0 || v < 0 ? 2 : 8);
  o.p.text.hOffset = h;
  o.p.text.vOffset = v;
  o.p.text.direction = keepDirection;
  Vector d{q[4].x - q[1].x, q[4].y - q[1].y};
  double len = std::hypot(d.x, d.y);
  Vector reference = len > 0 ? Vector{q[6].x + o.length * d.x / len, q[6].y + o.length * d.y / len} : q[6];
  if (!valueText(id, &o.p.text, &o.p.decimals, &o.p.digitGrouping, texts, count, dim, prm, reference, &a, value))
    return 0;
  // Without bit 0x80, which marks a text placed by the user, the offsets are dropped and no leader
  // mode is set.
  if (!(dim->type & 0x80)) o.p.text.hOffset = o.p.text.vOffset = 0;
  o.p.leaderMode = o.p.text.hOffset != 0 || o.p.text.vOffset != 0 ? 1 : 0;
  o.p.text.direction = readableUnit(d);
  // The native record carries the leader's last leg as its overshoot and the jog as its shift line
  // height. Both must be set before the text is placed, because the placing reads them.
  o.p.overshoot = o.length;
  o.p.shiftLineLength = 0;
  o.p.shiftLineHeight = o.jog;
  dxfPlaceDimoText(id, o.p, value);
  int result = 0;
  if (finitePoints(q, 9)) {
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    result = createdResult(id, sysDbPutDimo(id, &o.p, &a, &db, &ent));
  }
  releaseText(&o.p.text);
  return result;
}

}  // namespace

RK_API int dxfRebuildOrdinateDimension(int32_t, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr, DxfXform* t,
                                       DxfCvPrm* prm, const DxfBlockEntry*, DxfDimTextItem* texts, int count) {
  if (!dim || !attr || !prm || !sysDbGetCtrlPtr(id)) return 0;
  Ordinate o;
  Attr a{};
  dxfDimensionAttr(&a, dim, attr, prm);
  if (!dimStyleValues(id, dim, false, &o.v)) return 0;
  dxfDimoDefaults(o, dim);
  // Only setting 0 has a rebuild for ordinate dimensions; any other value refuses them.
  if (prm->inKijyunConvert != 0) return 0;
  // A leader end on the feature point leaves no leader to build.
  if (near(dim->points[3], dim->points[4], 0.0001)) return 0;
  double s = paperScale(id), value = 0;
  if (!dxfMeasureOrdinateDimension(o, &value, dim, t, prm, s)) return 0;
  return dxfPutOrdinateDimension(id, o, a, value, dim, prm, texts, count);
}
