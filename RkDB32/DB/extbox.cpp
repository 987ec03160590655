// Extent boxes of entities: the primitive boxes of lines, circles, arcs and
// ellipses, and per kind the box of a stored entity (cached with its valid
// bit) or of an entity in flat form. Kinds whose box needs text metrics or
// dimension geometry report "not available" and are left uncached.
#include "DB/extbox.h"

#include <cmath>

#include "DB/store.h"
#include "RkDB32/extbox.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkLimits.h"

namespace rkdb {

namespace {

using rkdb::chainAt;

constexpr double kOnAxisTol = 1e-6;
constexpr double kSweepTol = 1e-12;

// Direction of p seen from c, snapped onto an axis when p lies within the
// tolerance of the horizontal or vertical line through c.
double snappedAngle(const Vector& c, const Vector& p) {
  if (std::fabs(p.y - c.y) < kOnAxisTol) return p.x >= c.x ? 0.0 : kRkPi;
  if (std::fabs(p.x - c.x) < kOnAxisTol) return p.y >= c.y ? kRkHalfPi : kRkThreeHalfPi;
  return tvsVclcAngle2P(&c, &p);
}

double sweepBetween(double from, double to) {
  if (from > to) return to - from + kRkTwoPi;
  return to - from < kRkGeomTol ? kRkTwoPi : to - from;
}

ExtBox arcBox(const Vector& c, const Vector& p1, const Vector& p2, double r, uint8_t direction) {
  const Vector& s = direction ? p1 : p2;
  const Vector& e = direction ? p2 : p1;
  double start = snappedAngle(c, s);
  double sweep = sweepBetween(start, snappedAngle(c, e));
  double radius = std::fabs(r);
  ExtBox b = kRkEmptyExtBox;
  unitePoint(b, s);
  unitePoint(b, e);
  const double axes[4] = {0.0, kRkHalfPi, kRkPi, kRkThreeHalfPi};
  const Vector offsets[4] = {{radius, 0}, {0, radius}, {-radius, 0}, {0, -radius}};
  for (int i = 0; i < 4; ++i) {
    double from = axes[i] - start;
    if (from < 0) from += kRkTwoPi;
    if (from <= sweep + kSweepTol) unitePoint(b, c.x + offsets[i].x, c.y + offsets[i].y);
  }
  return b;
}

ExtBox ovalBox(const Vector& c, double a, double b, double angle) {
  double cs = std::cos(angle), sn = std::sin(angle);
  double hx = std::sqrt(a * a * cs * cs + b * b * sn * sn);
  double hy = std::sqrt(a * a * sn * sn + b * b * cs * cs);
  return {c.x - hx, c.y - hy, c.x + hx, c.y + hy};
}

ExtBox circBox(const Vector& c, double r) {
  double radius = std::fabs(r);
  return {c.x - radius, c.y - radius, c.x + radius, c.y + radius};
}

// ---------------------------------------------------------------- stored form
Vector pointOf(const PointNode* p) { return {p->x, p->y}; }

// Unites points [from, to] of a chain; false when one is missing.
bool unitePoints(ExtBox& b, PointNode* chain, uint16_t count, uint32_t from, uint32_t to) {
  PointNode* p = chainAt(chain, count, from);
  for (uint32_t i = from; i <= to; ++i, p = p ? p->next : nullptr) {
    if (!p || i >= count) return false;
    unitePoint(b, pointOf(p));
  }
  return true;
}

BoxResult pointsResult(PointNode* chain, uint16_t count, uint32_t from, uint32_t to, ExtBox* out) {
  ExtBox b = kRkEmptyExtBox;
  if (!unitePoints(b, chain, count, from, to)) return BoxResult::kFailed;
  *out = b;
  return BoxResult::kDone;
}

// The box of one curve given by its chains (an entity's or a sub-entity's).
BoxResult curveBox(uint8_t kind, PointNode* pts, uint16_t np, RealNode* reals, uint16_t nr, IntNode* ints,
                   uint16_t ni, ExtBox* out) {
  PointNode* p0 = chainAt(pts, np, 0);
  RealNode* r0 = chainAt(reals, nr, 0);
  switch (kind) {
    case kEntLine: return pointsResult(pts, np, 0, 1, out);
    case kEntCirc:
    case kEntHole:
      if (!p0 || !r0) return BoxResult::kFailed;
      *out = circBox(pointOf(p0), r0->value);
      return BoxResult::kDone;
    case kEntArc: {
      PointNode* p1 = chainAt(pts, np, 1);
      PointNode* p2 = chainAt(pts, np, 2);
      IntNode* i0 = chainAt(ints, ni, 0);
      if (!p0 || !p1 || !p2 || !r0 || !i0) return BoxResult::kFailed;
      *out = arcBox(pointOf(p0), pointOf(p1), pointOf(p2), r0->value, rkIntByte(i0, 0));
      return BoxResult::kDone;
    }
    case kEntOval: {
      RealNode* r1 = chainAt(reals, nr, 1);
      RealNode* r2 = chainAt(reals, nr, 2);
      if (!p0 || !r0 || !r1 || !r2) return BoxResult::kFailed;
      *out = ovalBox(pointOf(p0), r0->value, r1->value, r2->value);
      return BoxResult::kDone;
    }
    default: return BoxResult::kUnavailable;
  }
}

BoxResult subEntsBox(EntRecord* e, ExtBox* out) {
  if (!e->subs) return BoxResult::kFailed;
  ExtBox b = kRkEmptyExtBox;
  SubEntNode* s = e->subs;
  for (uint16_t i = 0; i < e->subCount; ++i, s = s->next) {
    if (!s) return BoxResult::kFailed;
    ExtBox part;
    BoxResult r = curveBox(s->kind, s->points, s->pointCount, s->reals, s->realCount, s->ints, s->intCount, &part);
    if (r == BoxResult::kDone) uniteBox(b, part);
    if (r == BoxResult::kFailed) return r;
    if (r == BoxResult::kUnavailable && s->kind == kEntEarc) return r;
  }
  *out = b;
  return BoxResult::kDone;
}

BoxResult splineBox(EntRecord* e, ExtBox* out) {
  IntNode* i0 = chainAt(e->ints, e->intCount, 0);
  if (!i0 || !e->points) return BoxResult::kFailed;
  uint16_t n = rkIntLow(i0) < e->pointCount ? rkIntLow(i0) : e->pointCount;
  if (n == 0) return BoxResult::kFailed;
  return pointsResult(e->points, e->pointCount, 0, n - 1u, out);
}

BoxResult winObjBox(EntRecord* e, ExtBox* out) {
  PointNode* p0 = chainAt(e->points, e->pointCount, 0);
  RealNode* r0 = chainAt(e->reals, e->realCount, 0);
  RealNode* r1 = chainAt(e->reals, e->realCount, 1);
  if (!p0 || !r0 || !r1) return BoxResult::kFailed;
  *out = {p0->x, p0->y, p0->x + r0->value, p0->y + r1->value};
  return BoxResult::kDone;
}

// ---------------------------------------------------------------- flat form
BoxResult elementBox(const BoundaryElement& el, ExtBox* out) {
  if (!el.values) return BoxResult::kFailed;
  switch (el.kind) {
    case kEntLine: {
      const auto* l = static_cast<const LineParam*>(el.values);
      sysDbGetLineExtBox(out, &l->start, &l->end);
      return BoxResult::kDone;
    }
    case kEntCirc: {
      const auto* c = static_cast<const CircParam*>(el.values);
      *out = circBox(c->centre, c->radius);
      return BoxResult::kDone;
    }
    case kEntArc: {
      const auto* a = static_cast<const ArcParam*>(el.values);
      *out = arcBox(a->centre, a->start, a->end, a->radius, a->direction);
      return BoxResult::kDone;
    }
    case kEntOval: {
      const auto* o = static_cast<const OvalParam*>(el.values);
      *out = ovalBox(o->centre, o->longRadius, o->shortRadius, o->axisAngle);
      return BoxResult::kDone;
    }
    case kEntEarc: return BoxResult::kUnavailable;
    default: return BoxResult::kUnavailable;  // adds nothing
  }
}

BoxResult elementsBox(const BoundaryElement* els, uint16_t n, ExtBox* out) {
  if (n && !els) return BoxResult::kFailed;
  ExtBox b = kRkEmptyExtBox;
  for (uint16_t i = 0; i < n; ++i) {
    ExtBox part;
    BoxResult r = elementBox(els[i], &part);
    if (r == BoxResult::kDone) uniteBox(b, part);
    if (r == BoxResult::kFailed || (r == BoxResult::kUnavailable && els[i].kind == kEntEarc)) return r;
  }
  *out = b;
  return BoxResult::kDone;
}

}  // namespace

ExtBox pointsBox(const Vector* points, uint32_t n) {
  ExtBox b = kRkEmptyExtBox;
  for (uint32_t i = 0; i < n; ++i) unitePoint(b, points[i]);
  return b;
}

BoxResult entityBox(DbCtrl*, EntRecord* e, ExtBox* out) {
  switch (e->kind) {
    case kEntLine:
    case kEntCirc:
    case kEntHole:
    case kEntArc:
    case kEntOval:
      return curveBox(e->kind, e->points, e->pointCount, e->reals, e->realCount, e->ints, e->intCount, out);
    case kEntPont:
    case kEntSymb: return pointsResult(e->points, e->pointCount, 0, 0, out);
    case kEntSpln: return splineBox(e, out);
    case kEntFill:
    case kEntPaint: return subEntsBox(e, out);
    case kEntRsym:
    case kEntRpict: return pointsResult(e->points, e->pointCount, 1, 4, out);
    case kEntShet: return pointsResult(e->points, e->pointCount, 0, 3, out);
    case kEntParaml: return pointsResult(e->points, e->pointCount, 2, 5, out);
    case kEntParamr: return pointsResult(e->points, e->pointCount, 1, 3, out);
    case kEntWinObj: return winObjBox(e, out);
    default: return BoxResult::kUnavailable;
  }
}

BoxResult structBox(DbCtrl*, const EntParam* p, ExtBox* out) {
  switch (static_cast<uint8_t>(p->kind)) {
    case kEntLine: *out = pointsBox(&p->line.start, 2); return BoxResult::kDone;
    case kEntPont: *out = pointsBox(&p->pont.point, 1); return BoxResult::kDone;
    case kEntCirc: *out = circBox(p->circ.centre, p->circ.radius); return BoxResult::kDone;
    case kEntHole: *out = circBox(p->hole.centre, p->hole.radius); return BoxResult::kDone;
    case kEntArc:
      *out = arcBox(p->arc.centre, p->arc.start, p->arc.end, p->arc.radius, p->arc.direction);
      return BoxResult::kDone;
    case kEntOval:
      *out = ovalBox(p->oval.centre, p->oval.longRadius, p->oval.shortRadius, p->oval.axisAngle);
      return BoxResult::kDone;
    case kEntSpln:
      if (!p->spln.points || p->spln.count == 0) return BoxResult::kFailed;
      *out = pointsBox(p->spln.points, p->spln.count);
      return BoxResult::kDone;
    case kEntFill: return elementsBox(p->fill.boundary, p->fill.boundaryCount, out);
    case kEntPaint: return elementsBox(p->paint.boundary, p->paint.boundaryCount, out);
    case kEntSymb: *out = pointsBox(&p->symb.refPoint, 1); return BoxResult::kDone;
    case kEntRsym:
    case kEntRpict: *out = pointsBox(p->rsym.frame, 4); return BoxResult::kDone;
    case kEntShet: *out = pointsBox(p->shet.corners, 4); return BoxResult::kDone;
    default: return BoxResult::kUnavailable;
  }
}

}  // namespace rkdb

RK_API int sysDbGetEntExtBox(DbCtrl* db, ExtBox* out, EntRecord* ent) {
  if (!ent) return 0;
  if (!(ent->boxValid & 1)) {
    ExtBox b;
    if (rkdb::entityBox(db, ent, &b) != rkdb::BoxResult::kDone) return 0;
    ent->box = b;
    ent->boxValid |= 1;
  }
  if (out) *out = ent->box;
  return 1;
}

RK_API int sysDbGetStructExtBox(DbCtrl* db, ExtBox* out, const EntParam* param) {
  if (!param || !out) return 0;
  ExtBox b;
  if (rkdb::structBox(db, param, &b) != rkdb::BoxResult::kDone) return 0;
  *out = b;
  return 1;
}

RK_API void sysDbGetLineExtBox(ExtBox* out, const Vector* p1, const Vector* p2) {
  *out = kRkEmptyExtBox;
  rkdb::unitePoint(*out, *p1);
  rkdb::unitePoint(*out, *p2);
}

RK_API void sysDbGetCircExtBox(ExtBox* out, const Vector* centre, double radius) {
  *out = rkdb::circBox(*centre, radius);
}

RK_API void sysDbGetArcExtBox(ExtBox* out, const Vector* centre, const Vector* p1, const Vector* p2,
                              double radius, uint8_t direction) {
  *out = rkdb::arcBox(*centre, *p1, *p2, radius, direction);
}

RK_API void sysDbGetOvalExtBox(ExtBox* out, const Vector* centre, double a, double b, double angle) {
  *out = rkdb::ovalBox(*centre, a, b, angle);
}
