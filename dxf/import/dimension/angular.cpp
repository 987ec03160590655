// The angular rebuilds: a two-line angular DIMENSION (its legs crossed at
// the vertex, the arc through the arc point) and a 3-point angular one
// (vertex and two origins) as one native angular dimension each, measured
// and created with their value text.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkDB32/environment.h"
#include "RkDB32/put.h"
#include "RkDB32/value_text.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkSys32.h"
#include "dim_common.h"
#include "../import_internal.h"

namespace {

using namespace rk::dxfimport;
constexpr double kTwoPi = 2 * kPi;

struct Angular {
  DimaParam p{};
  DimStyleValues v;
  DxfDimAnalysis an{};  // the block analysis, when it decides the geometry
};

double angleAt(Vector v, Vector p) {
  double a = std::atan2(p.y - v.y, p.x - v.x);
  if (a < 0) a += kTwoPi;
  if (a >= kTwoPi) a = 0;
  return a;
}

double ccwAngle(Vector v, Vector from, Vector to) {
  double a = angleAt(v, to) - angleAt(v, from);
  if (a < 0) a += kTwoPi;
  return a;
}

// The point on the arc about `vertex` through `end1` half-way,
// counter-clockwise, from `end1` to `end2`.
Vector dxfArcMidPoint(Vector vertex, Vector end1, Vector end2) {
  double r = distance(vertex, end1);
  double mid = angleAt(vertex, end1) + ccwAngle(vertex, end1, end2) / 2;
  return {vertex.x + r * std::cos(mid), vertex.y + r * std::sin(mid)};
}

Vector towards(Vector from, Vector to, double d) {
  double len = distance(from, to);
  if (!(len > 0)) return from;
  return {from.x + (to.x - from.x) * d / len, from.y + (to.y - from.y) * d / len};
}

void dxfDimaDefaults(Angular& a) {
  DimaParam& p = a.p;
  putCommonStyle(p, a.v);
  p.valueKind = 8;
  p.dimInterval = a.v.spacing;
  p.leaderTermMark = 0;
}

struct Leg {
  Vector p, q;
};

// A leg too short to give a direction becomes the perpendicular bisector
// of its first point and the arc point.
bool usableLeg(Leg& leg, Vector arcPoint) {
  if (distance(leg.p, leg.q) >= 1e-6) return true;
  if (distance(leg.p, arcPoint) < 1e-6) return false;
  Vector mid{(leg.p.x + arcPoint.x) / 2, (leg.p.y + arcPoint.y) / 2};
  leg = {mid, {mid.x - (arcPoint.y - leg.p.y), mid.y + (arcPoint.x - leg.p.x)}};
  return true;
}

bool vertexOf(const Leg& a, const Leg& b, Vector* v) {
  return crossLines(a.p, std::atan2(a.q.y - a.p.y, a.q.x - a.p.x), b.p, std::atan2(b.q.y - b.p.y, b.q.x - b.p.x), v);
}

bool dxfAngularByDefinitionPoints(Angular& a, const DxfDimension* dim) {
  Vector arcPoint = dim->points[6];
  Leg legs[2] = {{dim->points[3], dim->points[4]}, {dim->points[0], dim->points[5]}};
  for (Leg& l : legs)
    if (!usableLeg(l, arcPoint)) return false;
  Vector v{};
  if (!vertexOf(legs[0], legs[1], &v)) return false;
  double r = distance(v, arcPoint);
  if (!(r > 1e-9)) return false;
  struct Crossing {
    Vector x;
    int leg;
    double angle;
  } c[4];
  for (int i = 0; i < 2; i++) {
    double len = distance(legs[i].p, legs[i].q);
    Vector u{(legs[i].q.x - legs[i].p.x) / len, (legs[i].q.y - legs[i].p.y) / len};
    c[2 * i] = {{v.x + r * u.x, v.y + r * u.y}, i, 0};
    c[2 * i + 1] = {{v.x - r * u.x, v.y - r * u.y}, i, 0};
  }
  for (Crossing& k : c) k.angle = angleAt(v, k.x);
  std::stable_sort(c, c + 4, [](const Crossing& l, const Crossing& m) { return l.angle < m.angle; });
  double at = angleAt(v, arcPoint);
  int second = 0;
  while (second < 4 && !(c[second].angle > at)) second++;
  int first;
  if (second == 4) first = 3, second = 0;
  else first = (second + 3) % 4;
  a.p.points[0] = v;
  const Crossing* ends[2] = {&c[first], &c[second]};
  for (int i = 0; i < 2; i++) {
    Vector x = ends[i]->x;
    const Leg& leg = legs[ends[i]->leg];
    Vector origin;
    double dot = (leg.p.x - x.x) * (leg.q.x - x.x) + (leg.p.y - x.y) * (leg.q.y - x.y);
    if (dot < 1e-6) {
      origin = towards(x, v, 0.0001);
    } else {
      Vector end = distance(leg.p, x) <= distance(leg.q, x) ? leg.p : leg.q;
      double dv = (end.x - x.x) * (v.x - x.x) + (end.y - x.y) * (v.y - x.y);
      origin = dv >= 0 && distance(v, x) <= distance(end, x) ? towards(x, v, 0.0001) : end;
    }
    if (near(origin, v, 1e-5)) origin = towards(x, v, 0.0001);
    a.p.points[1 + i] = origin;
    a.p.points[3 + i] = x;
  }
  return true;
}

// Legs taken as the extension lines themselves: each origin is the leg end
// nearer the vertex, unless the vertex lies within the leg.
bool dxfAngularByExtensionLines(Angular& a, const DxfDimension* dim) {
  Leg legs[2] = {{dim->points[3], dim->points[4]}, {dim->points[0], dim->points[5]}};
  for (const Leg& l : legs)
    if (!(distance(l.p, l.q) >= 1e-6)) return false;
  Vector v{};
  if (!vertexOf(legs[0], legs[1], &v)) return false;
  double r = distance(v, dim->points[6]);
  if (!(r > 1e-9)) return false;
  a.p.points[0] = v;
  for (int i = 0; i < 2; i++) {
    Vector n = legs[i].p, f = legs[i].q;
    if (distance(f, v) < distance(n, v)) std::swap(n, f);
    double dn = distance(n, v);
    bool outside = dn >= 1e-6 && (n.x - v.x) * (f.x - v.x) + (n.y - v.y) * (f.y - v.y) >= 0;
    Vector toward = outside ? n : f;
    a.p.points[1 + i] = outside ? n : towards(v, f, 0.0001);
    a.p.points[3 + i] = towards(v, toward, r);
  }
  return true;
}

// The geometry as the block draws it: the vertex at the arc's centre, the
// arc ends at the two terminals in counter-clockwise order.
bool dxfAnalyseAngularBlock(Angular& a, int32_t file, const DxfBlockEntry* entry, const DxfDimension* dim, const DxfXform* t,
                double s) {
  if (!entry || !t) return false;
  DxfDimAnalysis& an = a.an;
  an.termSize[0] = s * a.p.termLength1;
  an.termSize[1] = s * a.p.termLength2;
  if (!dxfAnalyseDimBlock(file, entry, t->returnPosition, dim, kDxfShapeAngular, a.p.overshoot, a.p.figureDistance,
                          &an))
    return false;
  a.p.points[0] = an.vertex;
  for (int i = 0; i < 2; i++) {
    a.p.points[1 + i] = an.origin[i];
    a.p.points[3 + i] = an.termPoint[i];
  }
  a.p.extLine1 = an.extFound[0];
  a.p.extLine2 = an.extFound[1];
  a.p.termMark1 = an.termKind[0];
  a.p.termMark2 = an.termKind[1];
  a.p.termLength1 = a.p.termLength2 = an.termSize[0];
  return true;
}

bool dxf3PointByDefinitionPoints(Angular& a, const DxfDimension* dim) {
  Vector v = dim->points[5];
  double r = distance(v, dim->points[0]);
  a.p.points[0] = v;
  for (int i = 0; i < 2; i++) {
    Vector o = dim->points[3 + i];
    if (std::fabs(o.x - v.x) < 1e-6 && std::fabs(o.y - v.y) < 1e-6) return false;
    a.p.points[1 + i] = o;
    a.p.points[3 + i] = towards(v, o, r);
    if (near(o, v, 1e-5)) a.p.points[1 + i] = towards(a.p.points[3 + i], v, 0.0001);
  }
  return true;
}

// Ends whose counter-clockwise sweep passes a half turn are exchanged, so
// that the dimension takes the smaller angle.
void dxfOrderAngularEnds(Angular& a) {
  DimaParam& p = a.p;
  if (!(ccwAngle(p.points[0], p.points[3], p.points[4]) > kPi)) return;
  std::swap(p.points[1], p.points[2]);
  std::swap(p.points[3], p.points[4]);
  dxfSwapByte(&p.extLine1, &p.extLine2);
  dxfSwapByte(&p.termMark1, &p.termMark2);
  dxfSwapReal(&p.termLength1, &p.termLength2);
  char name[sizeof a.an.termBlock[0]];
  std::memcpy(name, a.an.termBlock[0], sizeof name);
  std::memcpy(a.an.termBlock[0], a.an.termBlock[1], sizeof name);
  std::memcpy(a.an.termBlock[1], name, sizeof name);
}

void extensionPoints(Angular& a, double s) {
  Vector* q = a.p.points;
  for (int i = 0; i < 2; i++) {
    if (distance(q[3 + i], q[1 + i]) < 1e-6) (i == 0 ? a.p.extLine1 : a.p.extLine2) = 0;
    q[5 + i] = dxfPointBeyondEnd(q[3 + i], q[1 + i], -s * a.p.figureDistance);
    q[7 + i] = dxfPointBeyondEnd(q[1 + i], q[3 + i], s * a.p.overshoot);
  }
  q[9] = dxfArcMidPoint(q[0], q[3], q[4]);
}

// Both terminals as the block analysis found them, their lengths in paper
// units.
void dxfAnalysedDimaTerminals(Angular& a, const DxfCvPrm* prm, double s) {
  analysedTerminal(prm, &a.p.termMark1, a.an.termBlock[0], &a.p.termLength1, s);
  analysedTerminal(prm, &a.p.termMark2, a.an.termBlock[1], &a.p.termLength2, s);
}

// The first `n` points through the chain (unless the arc ends meet) and the
// angle they measure.
void measureAngle(Vector* q, int n, double* value, const DxfXform* t, const DxfCvPrm* prm) {
  if (!near(q[3], q[4], 1e-6)) dxfApplyXform(t, n, q, prm->inDimStyleSwitch);
  *value = 0;
  sysCalcDimnAutoValue(8, q, value);
}

// A two-line angle: extension lines, arc middle and the text where it was
// drawn, through the chain, and the angle measured.
void dxfMeasureAngularDimension(Angular& a, double* value, const DxfDimension* dim, const DxfXform* t,
                                const DxfCvPrm* prm, double s) {
  Vector* q = a.p.points;
  extensionPoints(a, s);
  q[10] = dim->points[1];
  measureAngle(q, 10, value, t, prm);
}

// A 3-point angle: the arc ends again at one radius from the vertex (to
// the arc point, or by the analysis to the first arc end) towards their
// origins, extension lines, arc middle and the text direction along the
// chord, through the chain, and the angle measured.
void dxfMeasure3PointAngular(Angular& a, double* value, bool analysed, const DxfDimension* dim, const DxfXform* t,
                             const DxfCvPrm* prm, double s) {
  Vector* q = a.p.points;
  double r = analysed ? distance(q[0], q[3]) : distance(q[0], dim->points[0]);
  for (int i = 0; i < 2; i++)
    if (distance(q[1 + i], q[0]) >= 1e-6) q[3 + i] = towards(q[0], q[1 + i], r);
  extensionPoints(a, s);
  Vector d{q[4].x - q[3].x, q[4].y - q[3].y};
  if (d.x < 0 || (d.x == 0 && d.y < 0)) d = {-d.x, -d.y};
  a.p.text.direction = d;
  q[10] = {0, 0};
  measureAngle(q, 11, value, t, prm);
}

// Where the text goes by the text-movement setting: at the arc's middle or
// beside it with a leader; without a setting it stays where it was drawn.
void moveText(DimaParam& p, uint8_t setting) {
  if (setting == 255) return;
  Vector* q = p.points;
  double len = distance(q[3], q[4]);
  Vector chord = len > 0 ? Vector{(q[3].x - q[4].x) / len, (q[3].y - q[4].y) / len} : Vector{0, 0};
  double h = p.text.hOffset, v = p.text.vOffset, hv = std::hypot(h, v);
  Vector w = hv > 0 ? Vector{v / hv, -h / hv} : Vector{0, 0};
  if (near(chord, w, 1e-6)) {
    q[10] = q[9];
    return;
  }
  if (setting != 1) {
    p.leaderMode = 1;
    q[10] = q[9];
    return;
  }
  bool onX = p.text.direction.x != 0;
  double diff = onX ? q[9].x - q[10].x : q[9].y - q[10].y;
  p.leaderMode = diff > 0 ? 2 : 3;
  p.text.refPosition = diff > 0 ? 1 : 7;
  double g = offsetDivisor();
  p.text.hOffset = (q[10].x - q[9].x) / g;
  p.text.vOffset = (q[10].y - q[9].y) / g;
}

// The standard place of the value text by the drawing's settings, the
// text turned along the arc at its reference point unless the settings
// keep its own direction.
void dxfPlaceDimaText(DrawingId id, DimaParam& p, double value, double s) {
  Vector* q = p.points;
  p.leaderMode = p.text.hOffset == 0 && p.text.vOffset == 0 ? 0 : 1;
  EnvDimensionMode mode{};
  if (!tvsDbGetEnvDimensionMode(id, &mode) || mode.sstd <= 1) {
    Vector at{q[9].x + s * p.text.hOffset, q[9].y + s * p.text.vOffset};
    Vector d = distance(at, q[0]) < 1e-6 ? Vector{q[4].x - q[3].x, q[4].y - q[3].y}
                                          : Vector{-(at.y - q[0].y), at.x - q[0].x};
    p.text.direction = readableUnit(d);
  } else {
    p.text.direction = readableUnit(p.text.direction);
  }
  double h = 0, v = 0;
  uint8_t standard = sysFgclcDimaTextStandard(id, 8, &h, &v, q, p.leaderMode, p.dimDirection);
  moveToStandard(id, &p.text, q[9], s, standard, value, 8, p.decimals, p.zeroOmit, p.digitGrouping);
  if (p.leaderMode == 0 && std::isfinite(h) && std::isfinite(v)) {
    p.text.hOffset = h;
    p.text.vOffset = v;
  }
}

int dxfPutAngularDimension(DrawingId id, Angular& a, Attr attr, double value, const DxfDimension* dim, const DxfCvPrm* prm, double s,
        DxfDimTextItem* texts, int count) {
  Vector* q = a.p.points;
  if (near(q[3], q[4], 1e-6)) return 0;
  if (ccwAngle(q[0], q[3], q[4]) / 2 == kPi) return 0;
  Vector reference = dxfArcMidPoint(q[0], q[3], q[4]);
  a.p.text = dimTextAttr(a.v, 4);
  if (!valueText(id, &a.p.text, &a.p.decimals, &a.p.digitGrouping, texts, count, dim, prm, reference, &attr, value))
    return 0;
  a.p.leaderTermLength = a.p.termLength1;
  dxfPlaceDimaText(id, a.p, value, s);
  moveText(a.p, textMoveSetting(dim));
  int result = 0;
  if (finitePoints(q, 11)) {
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    result = createdResult(id, sysDbPutDima(id, &a.p, &attr, &db, &ent));
  }
  releaseText(&a.p.text);
  return result;
}

int rebuild(bool threePoint, int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr, DxfXform* t,
            DxfCvPrm* prm, const DxfBlockEntry* entry, DxfDimTextItem* texts, int count) {
  if (!dim || !attr || !prm || !sysDbGetCtrlPtr(id)) return 0;
  Angular a;
  Attr at{};
  dxfDimensionAttr(&at, dim, attr, prm);
  if (!dimStyleValues(id, dim, true, &a.v)) return 0;
  dxfDimaDefaults(a);
  uint16_t mode = threePoint ? prm->in3PointAngleConvert : prm->in2PointAngleLogic;
  bool analysed = mode == (threePoint ? 1 : 2);
  double s = paperScale(id);
  bool ok = false;
  if (analysed) ok = dxfAnalyseAngularBlock(a, file, entry, dim, t, s);
  else if (mode == 0) ok = threePoint ? dxf3PointByDefinitionPoints(a, dim) : dxfAngularByDefinitionPoints(a, dim);
  else if (mode == 1) ok = dxfAngularByExtensionLines(a, dim);
  if (!ok) return 0;
  if (!threePoint) dxfOrderAngularEnds(a);
  if (analysed) dxfAnalysedDimaTerminals(a, prm, s);
  else forcedTerminals(prm, &a.p.termMark1, &a.p.termMark2);
  double value = 0;
  if (threePoint) dxfMeasure3PointAngular(a, &value, analysed, dim, t, prm, s);
  else dxfMeasureAngularDimension(a, &value, dim, t, prm, s);
  return dxfPutAngularDimension(id, a, at, value, dim, prm, s, texts, count);
}

}  // namespace

RK_API int dxfRebuildAngularDimension(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr,
                                      DxfXform* t, DxfCvPrm* prm, const DxfBlockEntry* entry, DxfDimTextItem* texts,
                                      int count) {
  return rebuild(false, file, id, dim, attr, t, prm, entry, texts, count);
}

RK_API int dxfRebuild3PointAngular(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr,
                                   DxfXform* t, DxfCvPrm* prm, const DxfBlockEntry* entry, DxfDimTextItem* texts,
                                   int count) {
  return rebuild(true, file, id, dim, attr, t, prm, entry, texts, count);
}
