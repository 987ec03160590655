// Re-placing the defining points of a dimension or an arc whose measured
// geometry was moved: the given points are stored, the construction points
// are computed again through the dimension geometry, the text direction is
// renewed where the measured direction turned, and the kind's text placement
// runs. A freely placed value text keeps its offset from its leader end.
// Relies on the rebuild work set and the text placements.
#include <cmath>
#include <initializer_list>

#include "DB/store.h"
#include "ENTH/attr_code.h"
#include "RkDB32/dimension.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "dimension/rebuild.h"

using namespace rkdimn;

namespace {

constexpr double kQuarterTurn = 1.5707963267948966;
constexpr uint16_t kCodeDirection = 601;
constexpr uint16_t kCodeReference = 109;
constexpr uint8_t kStacked = 2;
constexpr uint8_t kOblique = 6;
constexpr uint8_t kChamfer = 14;
constexpr uint8_t kJustifyLow = 1;
constexpr uint8_t kJustifyHigh = 7;
constexpr uint16_t kRadiusPoints = 5;  // the most points a radius-family kind takes

bool dimnSamePoint(const Vector& a, const Vector& b) {
  return std::fabs(a.x - b.x) < kTol && std::fabs(a.y - b.y) < kTol;
}
bool differs(const Vector& a, const Vector& b) { return !sysVclcCheckEquPnt(&a, &b); }
Vector sub(const Vector& a, const Vector& b) { return tvsVclcSubVec(&a, &b); }
Vector add(const Vector& a, const Vector& b) { return tvsVclcAddVec(&a, &b); }
Vector midpoint(const Vector& a, const Vector& b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }

// The work set with the stored points as they are: the read moves a free
// anchor to its standard place, which the steps below do themselves.
bool readOld(const EntityHndl& h, Work* w, uint16_t points) {
  if (!readWork(h.db, h.ent, w)) return false;
  if (h.ent->pointCount < points + 1u) return false;
  enthChainToPoints(sysDbGetEntVect(h.ent, 1), w->p, points);
  return true;
}

// Points 1..n given (g[0] is point 1) into the work set.
void take(Work& w, const Vector* g, std::initializer_list<int> points) {
  for (int k : points) w.P(k) = g[k - 1];
}

// Whether the measured direction turned, and the direction the base line takes.
struct Direction {
  Vector D;
  bool changed;
};
Direction measuredDirection(Work& w, const Vector* g) {
  Vector s1 = sub(w.P(3), w.P(1)), s2 = sub(w.P(4), w.P(2));
  Vector A = sub(w.P(4), w.P(3));
  if (!dimnSamePoint(s1, s2)) return {A, false};
  Vector B = sub(g[3], g[2]);
  bool changed = std::fabs(sysVclcCalcExtPrd(&A, &B)) >= kTol;
  return {changed ? B : A, changed};
}

bool writeDirection(Work& w, const Vector& dir) {
  w.text.direction = dir;
  return enthSetAttrByCode(w.db, w.e, kCodeDirection, &dir) == kAttrDone;
}

// The standard text direction along P3 -> P4; a direction that cannot be
// computed leaves the old one.
bool writeAlongDirection(Work& w) {
  Vector dir = w.text.direction;
  sysFgclcDimnTextAngle(w.id, w.K, &w.P(3), &w.P(4), &dir);
  return writeDirection(w, dir);
}

// Every variant's end: the points back into the chain, the box stale, the
// kind's text placement.
template <class Place>
int finish(Work& w, uint16_t points, Place place) {
  enthPointsToChain(sysDbGetEntVect(w.e, 1), w.p, points);
  rkattr::clearBox(w.e);
  return place(w) == kRebuildDone ? 1 : 0;
}

// ---------------------------------------------------------------- leader text
struct LeaderText {
  double h, v;
  uint8_t reference;
};

// A leader-placed text turns with its leader side about the span's middle.
LeaderText dimnReanchorLeaderText(uint8_t L, const Vector& old5, const Vector& old6, const Vector& new5,
                              const Vector& new6, const StrAttr& text) {
  LeaderText out{text.hOffset, text.vOffset, text.refPosition};
  Vector A = sub(L == 5 ? old5 : old6, tvsVclcDivVec(&old5, &old6, 1.0, 1.0));
  Vector B = sub(L == 5 ? new5 : new6, midpoint(new5, new6));
  if (dimnSamePoint(A, B)) return out;
  Vector turned = tvsVclcRotVec(kQuarterTurn, &text.direction);
  Vector N = tvsVclcUnitVec(&turned);
  Vector O{text.hOffset - N.x, text.vOffset - N.y};
  Vector origin{0, 0};
  double a = tvsVclcAngle3P(&origin, &A, &B);
  if (std::fabs(a) < kTol) return out;
  O = tvsVclcRotVec(a, &O);
  Vector across = tvsVclcRotVec(kQuarterTurn, &O);
  Vector U = tvsVclcUnitVec(&across);
  out.reference = kJustifyLow;
  if (U.y < 0 || (U.x > 0 && std::fabs(U.y) < kTol)) {
    U = {-U.x, -U.y};
    out.reference = kJustifyHigh;
  }
  out.h = O.x + U.x;
  out.v = O.y + U.y;
  return out;
}

bool applyLeaderText(Work& w, const LeaderText& t) {
  w.text.hOffset = t.h;
  w.text.vOffset = t.v;
  w.text.refPosition = t.reference;
  return enthSetTextStyleAttr(w.db, w.e, kCodeReference, &t.reference) == kAttrDone;
}

// ---------------------------------------------------------------- Diml
// Turns the points by the oblique angle; a free text keeps its offset from point 13.
void turnOblique(Work& w, double angle) {
  Vector T = sub(w.P(11), w.P(13));
  sysFgclcSsltPoint(w.p, angle);
  if (w.freeAnchor) w.P(11) = add(w.P(13), T);
}

int dimnResetDiml(const EntityHndl& h, const Vector* g) {
  Work w;
  if (!readOld(h, &w, 13)) return 0;
  Direction d = measuredDirection(w, g);
  if (w.K == kOblique) {
    d.D = sub(g[3], g[2]);
    turnOblique(w, -w.oblique);
  }
  Vector old5 = w.P(5), old6 = w.P(6);
  take(w, g, {1, 2, 3, 4});
  Vector X = g[5];
  if (differs(w.P(5), g[4])) X = g[4];
  if (differs(w.P(6), g[5])) X = g[5];
  take(w, g, {5, 6});
  if ((w.K == 3 || w.K == 4) && differs(w.P(12), g[11])) w.P(12) = g[11];
  if (w.K == kStacked) X = w.P(12) = g[11];
  Vector U = tvsVclcUnitVec(&d.D), base = w.P(3);
  sysFgclcDimlBasePoint(w.p, &U, &base);
  sysFgclcDimlSpanPoint(w.id, w.K, w.p, &X, w.interval);
  if (w.K == kStacked) sysFgclcDstdSpan(w.id, w.e, &w.spacing.interval, 0);
  sysFgclcDimlPoint(w.id, w.K, w.p, &w.spacing, w.L);
  if (w.K == kOblique || d.changed) {
    if (w.K == kOblique) turnOblique(w, w.oblique);
    if (!writeAlongDirection(w)) return 0;
  }
  if ((w.L == 4 || w.L == 5) && !applyLeaderText(w, dimnReanchorLeaderText(w.L, old5, old6, w.P(5), w.P(6), w.text)))
    return 0;
  return finish(w, 13, dimnPlaceTextDiml);
}

// ---------------------------------------------------------------- Dims, Dimo
int dimnResetDims(const EntityHndl& h, const Vector* g) {
  Work w;
  if (!readOld(h, &w, 9)) return 0;
  Direction d = measuredDirection(w, g);
  take(w, g, {1, 2, 3, 4, 5, 6, 8, 9});
  Vector X = g[7], U = tvsVclcUnitVec(&d.D), base = w.P(3);
  sysFgclcDimlBasePoint(w.p, &U, &base);
  sysFgclcDimlSpanPoint(w.id, w.K, w.p, &X, w.interval);
  sysFgclcDimlPoint(w.id, w.K, w.p, &w.spacing, w.L);
  if (d.changed && !writeAlongDirection(w)) return 0;
  return finish(w, 9, dimnPlaceTextDims);
}

// Across the mould dimension's line, turned to read left to right.
bool writeMoldDirection(Work& w) {
  Vector along = sub(w.P(4), w.P(3));
  Vector R = tvsVclcRotVec(kQuarterTurn, &along);
  if (tvsVclcVecLeng(&R) < kTol) return true;
  double y = std::fabs(R.x) < kTol ? std::fabs(R.y) : R.x < 0 ? -R.y : R.y;
  return writeDirection(w, {std::fabs(R.x), y});
}

int dimnResetDimo(const EntityHndl& h, const Vector* g) {
  Work w;
  if (!readOld(h, &w, 9)) return 0;
  Direction d = measuredDirection(w, g);
  take(w, g, {1, 2, 3, 4, 5, 6, 8, 9});
  // The layout needs the value text of the moved points.
  if (!placeValueText(w, 1.0)) return 0;
  if (!sysFgclcDimoPoint(w.id, w.p, &w.format, &w.spacing, &w.text, w.L)) return 0;
  if (d.changed && !writeMoldDirection(w)) return 0;
  return finish(w, 9, dimnPlaceTextDimo);
}

// ---------------------------------------------------------------- Dima, Dimk
// Points 1 to 5 given; a free text keeps its offset from point 11.
template <class Layout>
void resetArcDimension(Work& w, const Vector* g, Layout layout) {
  take(w, g, {1, 2, 3, 4, 5});
  Vector T = sub(w.P(10), w.P(11));
  if (w.freeAnchor) {
    double half = tvsVclcAngle3P(&w.P(1), &w.P(4), &w.P(5)) / 2.0;
    w.P(10) = tvsVclcTransVec(&w.P(4), &w.P(1), &w.P(1), 0.0, half);
  }
  layout(w);
  if (w.freeAnchor) w.P(10) = add(w.P(11), T);
}

int dimnResetDima(const EntityHndl& h, const Vector* g) {
  Work w;
  if (!readOld(h, &w, 11)) return 0;
  resetArcDimension(w, g, [](Work& x) { sysFgclcDimaPoint(x.id, x.p, &x.spacing, x.L); });
  enthPointsToChain(sysDbGetEntVect(w.e, 1), w.p, 11);
  if (w.L == 0) {
    Vector dir = w.text.direction;
    if (!differs(w.P(4), w.P(5))) {
      Vector Q = tvsVclcTransVec(&w.P(2), &w.P(1), &w.P(1), 0.0, kQuarterTurn);
      sysFgclcDimnTextAngle(w.id, w.K, &w.P(1), &Q, &dir);
    } else {
      sysFgclcDimnTextAngle(w.id, w.K, &w.P(4), &w.P(5), &dir);
    }
    if (!writeDirection(w, dir)) return 0;
  }
  return finish(w, 11, dimnPlaceTextDima);
}

int dimnResetDimk(const EntityHndl& h, const Vector* g) {
  Work w;
  if (!readOld(h, &w, 11)) return 0;
  resetArcDimension(w, g, [](Work& x) { sysFgclcDimkPoint(x.id, x.p, &x.spacing, x.L); });
  return finish(w, 11, dimnPlaceTextDima);
}

// ---------------------------------------------------------------- radius family
bool keepsTextOffset(uint8_t K) { return K == 10 || K == 13 || K == 16; }

int dimnResetDimr(const EntityHndl& h, const Vector* g) {
  uint16_t n = h.ent->kind == kEntDimb || h.ent->kind == kEntDimc ? kRadiusPoints : 4;
  Work w;
  if (!readOld(h, &w, n)) return 0;
  uint8_t free = 0;
  if (enthGetAttrByCode(w.db, w.e, kCodeFreeAnchor, &free) != kAttrDone) return 0;
  bool offset = free != 0 && keepsTextOffset(w.K);
  Vector OFF = sub(w.P(3), w.P(4));
  take(w, g, {1, 2, 3});
  if ((w.K == kChamfer || w.K == 16) && n == kRadiusPoints) {
    take(w, g, {4, 5});
    if (w.K == kChamfer && free) {
      Vector out = sub(w.P(4), w.P(5));
      Vector u = tvsVclcUnitVec(&out);
      w.P(4) = add(w.P(5), u);
    }
  }
  if (h.ent->kind == kEntDimb) take(w, g, {4, 5});
  if (offset) {
    w.P(4) = w.P(3);
    w.P(3) = add(w.P(3), OFF);
  }
  enthPointsToChain(sysDbGetEntVect(w.e, 1), w.p, n);
  if (w.K == kChamfer) {
    Vector dir = w.text.direction;
    sysFgclcDimnTextAngle(w.id, kChamfer, &w.P(3), &w.P(4), &dir);
    if (!writeDirection(w, dir)) return 0;
  }
  return finish(w, n, dimnPlaceTextDimr);
}

// ---------------------------------------------------------------- arcs
int dimnResetArcPoints(const EntityHndl& h, const Vector* g) {
  if (!h.ent->pointCount) return 0;
  enthPointsToChain(h.ent->points, g, h.ent->pointCount);
  rkattr::clearBox(h.ent);
  return 1;
}

}  // namespace

RK_API int sysEnthResetEntPnt(const EntityHndl* h, const Vector* points) {
  if (!h || !h->db || !h->ent || !points || (h->flags & kHndlSetBit)) return 0;
  switch (h->ent->kind) {
    case kEntArc:
    case kEntEarc: return dimnResetArcPoints(*h, points);
    case kEntDiml: return dimnResetDiml(*h, points);
    case kEntDima: return dimnResetDima(*h, points);
    case kEntDimo: return dimnResetDimo(*h, points);
    case kEntDimr:
    case kEntDimb:
    case kEntDimd:
    case kEntDimc: return dimnResetDimr(*h, points);
    case kEntDimk: return dimnResetDimk(*h, points);
    case kEntDims: return dimnResetDims(*h, points);
    default: return 0;
  }
}
