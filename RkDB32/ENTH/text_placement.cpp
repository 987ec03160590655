// The placement rules of annotation texts that every change of their
// geometry re-applies: a leader text's direction, justification and offset
// from its last leader segment, a dimension text's justification from the
// dimension's reference vector, and the side sign of a mould dimension.
#include <cmath>

#include "DB/extbox.h"
#include "DB/store.h"
#include "ENTH/motion.h"
#include "RkDB32/drawings.h"
#include "RkDB32/motion.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkLimits.h"

namespace {

using rkdb::chainAt;
using rkdb::unitFlag;
using rkdb::readPoint;

constexpr double kTol = kRkGeomTol;     // a coordinate, component or distance counts as none
constexpr double kTinyLength = 1e-12;   // a reference vector or a value counts as zero

// Justification codes, counted by columns (left, centre, right).
constexpr uint8_t kJustLeftBottom = 1;
constexpr uint8_t kJustLeftMiddle = 2;
constexpr uint8_t kJustCentreBottom = 4;
constexpr uint8_t kJustRightBottom = 7;
constexpr uint8_t kJustRightMiddle = 8;

constexpr int kJustByte = 1;            // int 0 d1
constexpr int kValueKindByte = 0;       // int 1 d0
constexpr int kModeByte = 3;            // int 1 d3
constexpr uint16_t kDimoSideReal = 11;

Vector minus(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y}; }
double length(const Vector& v) { return tvsVclcVecLeng(&v); }

bool isLeftBottom(uint8_t j) { return j == kJustLeftBottom || j == kJustRightBottom; }

// A text whose reference vector points into the left half reads from its right end.
bool pointsLeft(const Vector& r) {
  double a = sysVclcCalcAtan(&r);
  return a > kRkHalfPi && a <= kRkThreeHalfPi;
}

bool difference(EntRecord* e, uint16_t a, uint16_t b, Vector* out) {
  Vector pa, pb;
  if (!readPoint(e, a, &pa) || !readPoint(e, b, &pb)) return false;
  *out = minus(pa, pb);
  return true;
}

// p minus its foot on the line through l1 and l2; false when p lies on it
// and `refuseOnLine` is set.
bool offLine(const Vector& p, const Vector& l1, const Vector& l2, bool refuseOnLine, Vector* out) {
  Vector foot;
  double d = tvsVclcPerLin(&l1, &l2, &p, &foot);
  if (refuseOnLine && d < kTol) return false;
  *out = minus(p, foot);
  return true;
}

bool dimlReference(EntRecord* e, uint8_t valueKind, uint8_t just, Vector* r) {
  if (valueKind != 3 && valueKind != 4) return difference(e, 13, 11, r);
  if (just != kJustLeftMiddle && just != kJustRightMiddle) return difference(e, 6, 5, r);
  if (!difference(e, 5, 1, r)) return false;
  return length(*r) >= kTinyLength || difference(e, 6, 2, r);
}

bool dimoReference(EntRecord* e, Vector* r) {
  if (!difference(e, 5, 6, r)) return false;
  if (length(*r) >= kTol) return true;
  if (!difference(e, 9, 7, r)) return false;
  if (length(*r) >= kTol) return true;
  Vector p8, p4, p0;
  if (!readPoint(e, 8, &p8) || !readPoint(e, 4, &p4) || !readPoint(e, 0, &p0)) return false;
  Vector along{p4.x + p0.x, p4.y + p0.y};
  return offLine(p8, p4, along, true, r);
}

// The vector the justification of a dimension text is read from.
bool referenceVector(EntRecord* e, uint8_t valueKind, uint8_t just, Vector* r) {
  bool flag = false;
  switch (e->kind) {
    case kEntDiml: return dimlReference(e, valueKind, just, r);
    case kEntDima:
    case kEntDimk: return unitFlag(e, &flag) && (flag ? difference(e, 11, 10, r) : difference(e, 10, 1, r));
    case kEntDimo: return dimoReference(e, r);
    case kEntDimr:
    case kEntDimd: return unitFlag(e, &flag) && (flag ? difference(e, 4, 3, r) : difference(e, 4, 1, r));
    case kEntDimb: return difference(e, 3, 1, r);
    case kEntDimc: return unitFlag(e, &flag) && (flag ? difference(e, 5, 4, r) : difference(e, 4, 3, r));
    case kEntDims: {
      Vector p5, p3, p4;
      if (!readPoint(e, 5, &p5) || !readPoint(e, 3, &p3) || !readPoint(e, 4, &p4)) return false;
      return offLine(p5, p3, p4, false, r);
    }
    default: return false;
  }
}

// The justification of a text along its dimension line (leader mode 1).
uint8_t alongLineJust(const Vector& r, uint8_t valueKind, uint8_t j0) {
  switch (valueKind) {
    case 3:
    case 4: {
      double phi = sysVclcCalcAtan(&r) + kRkHalfPi;
      if (phi <= kRkPi || phi > kRkTwoPi) return isLeftBottom(j0) ? kJustRightBottom : kJustLeftMiddle;
      return isLeftBottom(j0) ? kJustLeftBottom : kJustRightMiddle;
    }
    case 7: {
      if (!isLeftBottom(j0)) return j0;
      bool forward = std::fabs(r.x) < kTol ? r.y > 0.0 : r.x >= 0.0;
      return forward ? kJustLeftBottom : kJustRightBottom;
    }
    case 10:
    case 13:
      if (j0 == kJustCentreBottom) return j0;
      return pointsLeft(r) ? kJustRightBottom : kJustLeftBottom;
    case 12:
    case 14: return pointsLeft(r) ? kJustRightBottom : kJustLeftBottom;
    default: return j0;
  }
}

// -1 for a leader mode that has no rule.
int justFor(Vector r, uint8_t mode, uint8_t valueKind, uint8_t j0) {
  switch (mode) {
    case 0: return j0;
    case 1: return alongLineJust(r, valueKind, j0);
    case 2:
    case 3: {
      double d = std::fabs(r.x) < kTol ? r.y : r.x;
      return d > 0.0 ? kJustRightBottom : kJustLeftBottom;
    }
    case 4:
    case 5:
      if (std::fabs(r.x) < kTol) r.x = 0.0;
      if (std::fabs(r.y) < kTol) r.y = 0.0;
      return pointsLeft(r) ? kJustRightBottom : kJustLeftBottom;
    default: return -1;
  }
}

double signedLike(double magnitude, double d) {
  int16_t s = sysVclcCalcSign(d);
  return s == 0 ? 0.0 : s * magnitude;
}

}  // namespace

namespace rkdb {

bool unitFlag(EntRecord* e, bool* flag) {
  IntNode* n = chainAt(e->ints, e->intCount, kUnitFlagInt);
  if (!n) return false;
  *flag = (rkIntByte(n, kUnitFlagByte) & kUnitFlagBit) != 0;
  return true;
}

}  // namespace rkdb

RK_API int enthPlaceLtexText(uint16_t id, EntRecord* ltex) {
  if (!ltex || ltex->kind != kEntLtex) return 0;
  Vector p2, p3;
  PointNode* dir = chainAt(ltex->points, ltex->pointCount, 0);
  IntNode* just = chainAt(ltex->ints, ltex->intCount, 0);
  RealNode* ry = chainAt(ltex->reals, ltex->realCount, 5);
  RealNode* rx = chainAt(ltex->reals, ltex->realCount, 6);
  if (!dir || !just || !rx || !ry || !readPoint(ltex, 2, &p2) || !readPoint(ltex, 3, &p3)) return 0;
  bool forward = std::fabs(p3.x - p2.x) >= kTol ? p3.x >= p2.x : p3.y >= p2.y;
  rkSetIntByte(just, kJustByte, forward ? kJustLeftBottom : kJustRightBottom);
  // The last segment's direction, turned to read from left to right
  // (upward when vertical).
  Vector d = minus(p3, p2);
  Vector u = tvsVclcUnitVec(&d);
  double y = std::fabs(u.x) < kTol ? std::fabs(u.y) : (u.x < 0.0 ? -u.y : u.y);
  dir->x = std::fabs(u.x);
  dir->y = y;
  // The text stands the annotation offset above the segment.
  double f = rkdb::annotationOffset(id ? sysDbGetCtrlPtr(id) : nullptr);
  Vector normal = rkdb::quarterTurn({dir->x, dir->y});
  ry->value = f * normal.y;
  rx->value = f * normal.x;
  return 1;
}

RK_API int enthSetDimnTextJust(EntRecord* dim) {
  if (!dim || dim->kind < kEntFirstDimension || dim->kind > kEntLastDimension) return 0;
  IntNode* i0 = chainAt(dim->ints, dim->intCount, 0);
  IntNode* i1 = chainAt(dim->ints, dim->intCount, 1);
  if (!i0 || !i1) return 0;
  uint8_t j0 = rkIntByte(i0, kJustByte), valueKind = rkIntByte(i1, kValueKindByte);
  Vector r;
  if (!referenceVector(dim, valueKind, j0, &r)) return 0;
  int j = justFor(r, rkIntByte(i1, kModeByte), valueKind, j0);
  if (j < 0) return 0;
  rkSetIntByte(i0, kJustByte, static_cast<uint8_t>(j));
  return 1;
}

RK_API int enthFixDimoSideSign(EntRecord* dimo) {
  if (!dimo || dimo->kind != kEntDimo) return 0;
  RealNode* side = chainAt(dimo->reals, dimo->realCount, kDimoSideReal);
  if (!side) return 0;
  if (std::fabs(side->value) < kTinyLength) return 1;
  Vector a, b, p4, e, p7, p9;
  if (!readPoint(dimo, 1, &a) || !readPoint(dimo, 2, &b) || !readPoint(dimo, 4, &p4) || !readPoint(dimo, 5, &e) ||
      !readPoint(dimo, 7, &p7) || !readPoint(dimo, 9, &p9))
    return 0;
  if (sysVclcCheckEquPnt(&a, &b)) a = tvsVclcTransVec(&p7, &b, &b, 1.0, kRkHalfPi);
  if (sysVclcCheckEquPnt(&b, &e)) b = {b.x + p7.x - p9.x, b.y + p7.y - p9.y};
  Vector foot;
  tvsVclcPerLin(&b, &e, &a, &foot);
  Vector n = rkdb::quarterTurn(minus(foot, a));  // parallel to the line through b and e
  double run = std::fabs(n.x);
  double rise = run < kTinyLength ? std::fabs(n.y) : (n.x > 0.0 ? n.y : -n.y);
  double magnitude = std::fabs(side->value);
  if (run < kTol) {
    double s = signedLike(magnitude, p7.x - p4.x);
    if (s != 0.0) side->value = s;
  } else if (std::fabs(rise) < kTol) {
    double s = signedLike(magnitude, p7.y - p4.y);
    if (s != 0.0) side->value = s;
  } else {
    double lineY = p4.y + rise / run * (p7.x - p4.x);
    side->value = lineY > p7.y ? -magnitude : magnitude;
  }
  return 1;
}
