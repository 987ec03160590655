// The linear rebuild: a rotated, aligned or other-type DIMENSION as one
// native linear dimension, its dimension line and extension lines found
// from the definition points (or from the slope of the extension lines),
// measured and created with its value text.
#include <cmath>
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkDB32/put.h"
#include "RkDB32/value_text.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "dim_common.h"
#include "../import_internal.h"

namespace {

using namespace rk::dxfimport;
constexpr double kDeg = kPi / 180;

// Working state of one rebuild. In p.points, 0 and 1 are the extension line origins, 2 and 3 the
// ends of the dimension line, 4 and 5 copies of those ends, 6 to 9 the trimmed ends of the
// extension lines, 10 the middle of the dimension line and 12 the text point of the DIMENSION.
struct Linear {
  DimlParam p{};
  DimStyleValues v;
  double rotation = 0;  // degrees
  double oblique = 90;  // degrees
};

bool within(double a, double b, double tol) { return std::fabs(a - b) <= tol; }

// Origins at groups 13 and 14, the dimension line through `through` with
// the rotation, extension lines at rotation + oblique.
bool ends(Linear& l, Vector o1, Vector o2, Vector through) {
  // Extension lines parallel to the dimension line never cross it. The negated test also refuses
  // an angle that is not a number.
  if (!(std::fabs(std::sin(l.oblique * kDeg)) > 1e-6)) return false;
  l.p.points[0] = o1;
  l.p.points[1] = o2;
  double a = l.rotation * kDeg, b = (l.rotation + l.oblique) * kDeg;
  // Each end is where the extension line through its origin crosses the dimension line. With
  // rotation 0, oblique 90, origins (0, 0) and (10, 3) and a line through (4, 8), the ends are (0,
  // 8) and (10, 8).
  return crossLines(through, a, o1, b, &l.p.points[2]) && crossLines(through, a, o2, b, &l.p.points[3]);
}

void obliqueKind(Linear& l) {
  l.oblique = dxfNormalizeDegrees(l.oblique);
  bool normal = within(l.oblique, 90, 0.01) || within(l.oblique, 270, 0.01);
  l.p.valueKind = normal ? 0 : 6;
}

// Brings a slanted angle between 0 and 360 into the range from -90 up to, but not including, 90. A
// half turn leaves a line's direction alone, so 120 and 300 both become -60 and 200 becomes 20. A
// square one becomes exactly 90.
void foldOblique(Linear& l) {
  if (l.p.valueKind != 6) {
    l.oblique = 90;
    return;
  }
  if (l.oblique >= 270) l.oblique -= 360;
  else if (l.oblique >= 90 || l.oblique < 0) l.oblique -= 180;
}

// An aligned dimension takes its direction from its two origins, the others from the stored
// rotation, which is in radians here while the oblique angle is in degrees. For inVersion 0 the
// oblique angle of the DIMENSION is ignored.
bool dxfLinearByDefinitionPoints(Linear& l, const DxfDimension* dim, const DxfCvPrm* prm, bool aligned) {
  l.oblique = prm->inVersion == 0 ? 90 : dim->oblique;
  Vector o1 = dim->points[3], o2 = dim->points[4];
  if (aligned) {
    double dx = o2.x - o1.x, dy = o2.y - o1.y;
    // Origins closer than 0.01 on both axes give no reliable direction, so the dimension line is
    // then taken as horizontal.
    l.rotation = std::fabs(dx) < 0.01 && std::fabs(dy) < 0.01 ? 0 : dxfNormalizeDegrees(std::atan2(dy, dx) / kDeg);
    // An angle of 0 or 180 would lay the extension lines along the dimension line and make ends()
    // fail, so it is read as square.
    if (l.oblique == 0 || l.oblique == 180) l.oblique = 90;
  } else {
    l.rotation = dxfNormalizeDegrees(dim->rotation / kDeg);
  }
  obliqueKind(l);
  if (!ends(l, o1, o2, dim->points[0])) return false;
  foldOblique(l);
  return true;
}

// Takes the line from point 10 to one origin as an extension line and lays the dimension line at
// right angles to it. With point 10 at (10, 5) and o2 at (10, 0) the slope is -90, so the rotation
// is 0 and the dimension line runs at y = 5.
bool dxfLinearBySlope(Linear& l, const DxfDimension* dim, bool reverse) {
  Vector p10 = dim->points[0], o1 = dim->points[3], o2 = dim->points[4];
  if (!(dim->present1 & (kDxfDim10 | kDxfDim20))) o1 = o2 = {0, 0};
  // The reversed mode reads the slope from the other origin, which also swaps the order of the two
  // ends.
  if (reverse) std::swap(o1, o2);
  // When the origin lies on point 10 there is no slope to read.
  if (near(o2, p10, 0.0001)) return false;
  l.rotation = dxfNormalizeDegrees(std::atan2(o2.y - p10.y, o2.x - p10.x) / kDeg + 90);
  l.oblique = 90;
  l.p.valueKind = 0;
  if (!ends(l, o1, o2, p10)) return false;
  // An origin that already lies on its end leaves an extension line without length, and the
  // rebuild is refused.
  return !near(o1, l.p.points[2], 0.0001) && !near(o2, l.p.points[3], 0.0001);
}

// The dimension as its block draws it: ends at the two terminals, origins
// where the extension lines start, the oblique angle from their direction.
bool dxfAnalyseLinearBlock(Linear& l, int32_t file, const DxfBlockEntry* entry, const DxfDimension* dim, const DxfXform* t,
                double s, DxfDimAnalysis* an) {
  if (!entry || !t) return false;
  // The analysis gets the expected terminal sizes in drawing units, so the paper length from the
  // style is multiplied by s. The same fields hold the sizes it found afterwards.
  an->termSize[0] = s * l.p.termLength1;
  an->termSize[1] = s * l.p.termLength2;
  if (!dxfAnalyseDimBlock(file, entry, t->returnPosition, dim, kDxfShapeStraight, l.p.overshoot, l.p.figureDistance,
                          an))
    return false;
  Vector* q = l.p.points;
  q[0] = an->origin[0];
  q[1] = an->origin[1];
  q[2] = q[4] = an->termPoint[0];
  q[3] = q[5] = an->termPoint[1];
  l.p.extLine1 = an->extFound[0];
  l.p.extLine2 = an->extFound[1];
  l.p.termMark1 = an->termKind[0];
  l.p.termMark2 = an->termKind[1];
  l.p.termLength1 = l.p.termLength2 = an->termSize[0];
  l.rotation = std::atan2(q[3].y - q[2].y, q[3].x - q[2].x) / kDeg;
  auto extDirection = [&](int i) { return std::atan2(q[2 + i].y - q[i].y, q[2 + i].x - q[i].x) / kDeg; };
  // Two extension lines that were both found must run parallel, in the same or the opposite sense.
  // 360 is tested beside 0 because a tiny negative difference wraps round to just below 360.
  if (an->extFound[0] && an->extFound[1]) {
    double d = dxfNormalizeDegrees(extDirection(0) - extDirection(1));
    if (!(within(d, 0, 0.01) || within(d, 360, 0.01) || within(d, 180, 0.01))) return false;
  }
  // The slant comes from the first extension line found, or from the second when only that one
  // exists. Without either, or when the line runs along the dimension line, it is taken as square.
  double e = 90;
  if (an->extFound[0] || an->extFound[1]) e = dxfNormalizeDegrees(extDirection(an->extFound[0] ? 0 : 1) - l.rotation);
  if (within(e, 0, 0.01) || within(e, 180, 0.01)) e = 90;
  bool normal = within(e, 90, 0.01) || within(e, 270, 0.01);
  l.p.valueKind = normal ? 0 : 6;
  l.oblique = normal ? 90 : e;
  return true;
}

// Must run before the geometry is found, because the block analysis reads the terminal lengths,
// overshoot and figure distance from the record.
void dxfDimlDefaults(Linear& l) {
  DimlParam& p = l.p;
  putCommonStyle(p, l.v);
  p.leaderTermMark = l.v.leaderType;
}

// The terminal kinds: by the block analysis when it found the geometry
// (the lengths then in paper units), else as the parameters force them.
void dxfDimensionTerminals(DimlParam& p, bool analysed, const DxfCvPrm* prm, const DxfDimAnalysis& an, double s) {
  if (analysed) {
    analysedTerminal(prm, &p.termMark1, an.termBlock[0], &p.termLength1, s);
    analysedTerminal(prm, &p.termMark2, an.termBlock[1], &p.termLength2, s);
  } else {
    forcedTerminals(prm, &p.termMark1, &p.termMark2);
  }
}

// Completes the points from the origins and the dimension line ends, then transforms and measures
// them. On return l.oblique no longer holds the angle to the dimension line but the deviation from
// square, so 0 means perpendicular.
void dxfMeasureLinearDimension(Linear& l, double* value, const DxfDimension* dim, const DxfXform* t, const DxfCvPrm* prm, double s) {
  Vector* q = l.p.points;
  for (int i = 0; i < 2; i++) {
    // An extension line without length has no direction to be drawn in, so it is switched off.
    if (distance(q[2 + i], q[i]) < 1e-6) (i == 0 ? l.p.extLine1 : l.p.extLine2) = 0;
    q[6 + i] = dxfPointBeyondEnd(q[2 + i], q[i], -s * l.p.figureDistance);
    q[8 + i] = dxfPointBeyondEnd(q[i], q[2 + i], s * l.p.overshoot);
  }
  q[4] = q[2];
  q[5] = q[3];
  q[10] = {(q[2].x + q[3].x) / 2, (q[2].y + q[3].y) / 2};
  q[11] = {0, 0};
  q[12] = dim->points[1];
  if (l.p.valueKind == 6) {
    if (within(l.oblique, 90, 1e-6)) {
      l.p.valueKind = 0;
      l.oblique = 0;
    } else if (!sysVclcCheckEquPnt(&q[0], &q[2]) && !sysVclcCheckEquPnt(&q[2], &q[3])) {
      // The turn from extension line to dimension line at the first end gives the slant. With the
      // end at (0, 0), the dimension line towards (10, 0) and the origin at -60 degrees, ccw is
      // 60, a is 120 and the result is 30.
      double a1 = std::atan2(q[0].y - q[2].y, q[0].x - q[2].x), a2 = std::atan2(q[3].y - q[2].y, q[3].x - q[2].x);
      double ccw = a2 - a1;
      while (ccw < 0) ccw += 2 * kPi;
      double a = kPi - ccw;
      if (a < 0) a += 2 * kPi;
      a /= kDeg;
      // An origin on the other side of the dimension line gives an angle above 180. A square one
      // there has a = 270, which must also come out as 0.
      l.oblique = a > 180 ? a - 270 : a - 90;
    } else {
      // Two coinciding points leave no angle to measure, so a fixed slant is used.
      l.oblique = 30;
    }
  } else {
    l.oblique = 0;
  }
  // All 13 points are transformed before the value is taken, so the value belongs to the points
  // that are stored.
  dxfApplyXform(t, 13, q, prm->inDimStyleSwitch);
  *value = 0;
  sysCalcDimnAutoValue(l.p.valueKind, q, value);
}

// The standard place of the value text by the drawing's settings.
void dxfPlaceDimlText(DrawingId id, DimlParam& p, double value, double s) {
  // Offsets left by the value text mean the text was moved away, which turns the leader on; only a
  // text without offsets takes the standard ones below.
  p.leaderMode = p.text.hOffset == 0 && p.text.vOffset == 0 ? 0 : 1;
  p.text.direction = readableUnit(p.text.direction);
  double w = 0, th = 0;
  measureText(id, p.text, value, p.valueKind, p.decimals, p.zeroOmit, p.digitGrouping, 0, &w, &th);
  DimnTermAttr term{p.termLength1, p.termLength2, p.termMark1, p.termMark2};
  double h = 0, v = 0;
  uint8_t standard = sysFgclcDimlTextStandard(id, p.valueKind, &h, &v, p.points, &term, 0, &p.text, w);
  moveToStandard(id, &p.text, p.points[10], s, standard, value, p.valueKind, p.decimals, p.zeroOmit,
                 p.digitGrouping);
  // moveToStandard has just written offsets from the middle of the dimension line. Without a
  // leader the standard offsets replace them, unless the calculation gave something that is not
  // finite.
  if (p.leaderMode == 0 && std::isfinite(h) && std::isfinite(v)) {
    p.text.hOffset = h;
    p.text.vOffset = v;
  }
}

// Where the text goes by the text-movement setting: at the middle of the
// dimension line, beside it with a leader, or beside one of its ends.
void moveText(DrawingId id, DimlParam& p, double value, uint8_t setting) {
  Vector* q = p.points;
  Vector mid = q[10], at = q[12];
  double len = distance(q[2], q[3]);
  Vector u = len > 0 ? Vector{(q[3].x - q[2].x) / len, (q[3].y - q[2].y) / len} : Vector{1, 0};
  double h = p.text.hOffset, v = p.text.vOffset, hv = std::hypot(h, v);
  // The offset turned by -90 degrees. When it is parallel to the dimension line the text sits
  // square above or below the middle and needs no movement: offset (0, 5) turns into (1, 0), the
  // direction of a horizontal line.
  Vector w = hv > 0 ? Vector{v / hv, -h / hv} : Vector{0, 0};
  bool along = hv == 0 || near(u, w, 1e-6) || near(u, {-w.x, -w.y}, 1e-6);
  if (setting == 255 || along) {
    q[12] = mid;
    return;
  }
  double g = offsetDivisor();
  // Positions are compared by x, and by y only when the dimension line is vertical.
  bool onX = u.x != 0;
  auto axis = [onX](Vector a) { return onX ? a.x : a.y; };
  if (setting == 2) {
    p.leaderMode = 1;
    q[12] = mid;
  } else if (setting == 1) {
    // Tells on which side of the text point the text lies. On a horizontal line with g = 1, h =
    // 12, the middle at x = 50 and the text point at 55, k is 7, so the leader mode is 2 and the
    // horizontal offset 5.
    double k = g * (onX ? h : v) + axis(mid) - axis(at);
    p.leaderMode = k > 0 ? 2 : 3;
    p.text.refPosition = k > 0 ? 1 : 7;
    p.text.hOffset = (at.x - mid.x) / g;
    p.text.vOffset = (at.y - mid.y) / g;
  } else {
    double tw = 0, th = 0;
    measureText(id, p.text, value, p.valueKind, p.decimals, p.zeroOmit, p.digitGrouping, g, &tw, &th);
    // A text point between the two ends keeps the text at the middle without offsets. Only one
    // beyond an end goes on to be attached to that end.
    if (std::fabs(axis(at) - axis(mid)) <= len / 2) {
      p.leaderMode = 1;
      q[12] = mid;
      p.text.hOffset = p.text.vOffset = 0;
      return;
    }
    // The nearer end along the chosen axis carries the text; at equal distance the second end is
    // taken.
    bool second = std::fabs(axis(q[3]) - axis(at)) <= std::fabs(axis(q[2]) - axis(at));
    Vector end = second ? q[3] : q[2];
    p.leaderMode = second ? 4 : 5;
    p.text.refPosition = axis(end) < axis(at) ? 1 : 7;
    double d = distance(end, at);
    // Pulls the text point back towards the end by half the text height. With the end at x = 100,
    // the point at 120 and a height of 4 it moves to 118, which gives an offset of 18 / g.
    if (d > 0) at = {at.x - (at.x - end.x) / d * th / 2, at.y - (at.y - end.y) / d * th / 2};
    q[12] = at;
    p.text.hOffset = (at.x - end.x) / g;
    p.text.vOffset = (at.y - end.y) / g;
  }
}

int dxfPutLinearDimension(DrawingId id, Linear& l, Attr a, double value, const DxfDimension* dim, const DxfCvPrm* prm,
        DxfDimTextItem* texts, int count, double s) {
  // From here until releaseText the record holds the value text. Any new early return after
  // valueText has succeeded must release it first.
  l.p.text = dimTextAttr(l.v, 4);
  if (!valueText(id, &l.p.text, &l.p.decimals, &l.p.digitGrouping, texts, count, dim, prm, l.p.points[10], &a,
                 value))
    return 0;
  Vector* q = l.p.points;
  l.p.text.direction = readableUnit({q[3].x - q[2].x, q[3].y - q[2].y});
  l.p.leaderTermLength = l.p.termLength1;
  l.p.obliqueAngle = l.oblique * kDeg;
  // The order matters: moveText decides by the offsets that the standard placing has just written.
  dxfPlaceDimlText(id, l.p, value, s);
  moveText(id, l.p, value, textMoveSetting(dim));
  int r = 0;
  // A point that is not finite must not reach the drawing; the result is then 0, but the text is
  // still released.
  if (finitePoints(q, 13)) {
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    r = createdResult(id, sysDbPutDiml(id, &l.p, &a, &db, &ent));
  }
  releaseText(&l.p.text);
  return r;
}

}  // namespace

RK_API int dxfRebuildLinearDimension(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr,
                                     DxfXform* t, DxfCvPrm* prm, const DxfBlockEntry* entry, DxfDimTextItem* texts,
                                     int count) {
  if (!dim || !attr || !prm || !sysDbGetCtrlPtr(id)) return 0;
  int low = dim->type & 0x7F;
  // Types 32 and 33 count as 0 and 1, and every other type shares the third setting. Type 160
  // loses its high bit to become 32 and so index 0.
  int index = low == 0 || low == 1 ? low : low == 32 || low == 33 ? low - 32 : 2;
  uint16_t mode = index == 0 ? prm->inHvaConvert : index == 1 ? prm->inHeikouConvert : prm->inNotDefConvert;
  Linear l;
  Attr a{};
  dxfDimensionAttr(&a, dim, attr, prm);
  if (!dimStyleValues(id, dim, false, &l.v)) return 0;
  dxfDimlDefaults(l);
  bool ok = false;
  double s = paperScale(id), value = 0;
  DxfDimAnalysis an{};
  // Mode 0 uses the definition points, 1 and 2 the slope of one or the other origin, and 3 the
  // drawn block. An unknown mode leaves ok false and refuses the dimension.
  if (mode == 0) ok = dxfLinearByDefinitionPoints(l, dim, prm, index == 1);
  else if (mode == 1 || mode == 2) ok = dxfLinearBySlope(l, dim, mode == 2);
  else if (mode == 3) ok = dxfAnalyseLinearBlock(l, file, entry, dim, t, s, &an);
  if (!ok) return 0;
  // A slanted dimension cannot be built for inVersion 0. The definition points never give one
  // there, but the block analysis can.
  if (l.p.valueKind == 6 && prm->inVersion == 0) return 0;
  // Only an aligned dimension may have a dimension line without length. The negated comparison
  // also refuses ends that are not a number.
  if (index != 1 && !(distance(l.p.points[2], l.p.points[3]) >= 1e-6)) return 0;
  dxfDimensionTerminals(l.p, mode == 3, prm, an, s);
  dxfMeasureLinearDimension(l, &value, dim, t, prm, s);
  return dxfPutLinearDimension(id, l, a, value, dim, prm, texts, count, s);
}
