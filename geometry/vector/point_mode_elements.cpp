// The point modes that search entities of the find library: existing
// points, middle points, points on elements and the crossings of two
// elements (the one found and the second candidate of the search, or the
// entities of two searches). Every search runs with the multi mode 0 and
// gives the saved mode back, whatever it finds.
#include <cmath>

#include "RkDB32/access.h"
#include "RkDB32/handles.h"
#include "RkEnti32/cross.h"
#include "RkFind32/marks.h"
#include "RkFind32/pick.h"
#include "cross/auto_ops.h"
#include "vector/point_modes.h"

namespace rksnap {

namespace {

using rkgeo::Bounded;
using rkgeo::Family;

using KindSearch = int (*)(DrawWindowRecord*, uint16_t, uint16_t, Vector, Vector*, EntityHndl*);

constexpr uint16_t kApertureCursor = 0;   // the cursor's aperture about the point
constexpr uint16_t kConstAny = 0;         // real and virtual entities
constexpr uint16_t kConstVirtual = 2;     // virtual-line entities only
constexpr uint16_t kSecondCandidate = 2;  // the mark slot of the search's second nearest entity

enum Mode : uint16_t {
  kExisting = 3,
  kMiddle = 4,
  kAutomatic = 5,
  kVirtualLine = 6,
  kOnElement = 7,
  kCrossing = 8,
  kOnLine = 13,
  kTwoLines = 14,
  kOnCircle = 15,
  kLineCircle = 16,
  kOnEllipse = 17,
  kLineEllipse = 18,
  kTwoCircles = 19,
  kCircleEllipse = 20,
  kTwoEllipses = 21,
};

// Sets the multi mode to 0 for one search and restores it on every path.
class AnyEntityMode {
 public:
  AnyEntityMode() : saved_(sysSrchGetMultiMode()) { sysSrchSetMultiMode(0); }
  ~AnyEntityMode() { sysSrchSetMultiMode(saved_); }
  AnyEntityMode(const AnyEntityMode&) = delete;
  AnyEntityMode& operator=(const AnyEntityMode&) = delete;

 private:
  uint16_t saved_;
};

bool search(KindSearch fn, const PointQuery& q, uint16_t constMode, Vector* foot, EntityHndl* h) {
  AnyEntityMode mode;
  return fn(q.window, kApertureCursor, constMode, q.picked, foot, h) != 0;
}

bool existingPoint(const PointQuery& q, uint16_t constMode, Vector* point) {
  AnyEntityMode mode;
  return tvsSrchExPoint(q.window, kApertureCursor, constMode, q.picked, point) != 0;
}

// The figure of an entity that is a line, circle, arc, ellipse or elliptic arc.
bool figureOf(const EntityHndl& h, FigRec* fig) {
  EntParam p{};
  if (!tvsEnthGetParam(&h, &p)) return false;
  uint8_t kind = static_cast<uint8_t>(p.kind);
  bool ok = kind == kEntLine || (kind >= kEntCirc && kind <= kEntEarc);
  if (ok) {
    *fig = FigRec{};
    fig->kind = kind;
    static_assert(sizeof fig->raw == sizeof p.raw);
    for (size_t i = 0; i < sizeof p.raw; ++i) fig->raw[i] = p.raw[i];
  }
  sysDbFreeEntParam(&p);
  return ok;
}

bool secondCandidate(FigRec* fig) {
  EntityHndl h{};
  return sysSrchGetMark(kSecondCandidate, &h) && figureOf(h, fig);
}

// The entity a search found, as a figure.
bool foundFigure(KindSearch fn, const PointQuery& q, Vector* foot, FigRec* fig) {
  EntityHndl h{};
  return search(fn, q, kConstAny, foot, &h) && figureOf(h, fig);
}

int boxed(const PointQuery& q, const Vector& p, Vector* result) {
  if (!insideBox(q, p)) return 0;
  *result = p;
  return 1;
}

// ---------------------------------------------------------------- middle point
Vector circleQuadrantPoint(const Vector& c, const Vector& foot) {
  Vector d{foot.x - c.x, foot.y - c.y};
  double len = rkvec::length(d);
  if (std::fabs(d.y) <= d.x) return {c.x + len, c.y};
  if (d.y >= std::fabs(d.x)) return {c.x, c.y + len};
  if (d.y >= d.x) return {c.x - len, c.y};
  return {c.x, c.y - len};
}

Vector arcMiddle(const ArcParam& a) {
  Vector s = a.direction == 1 ? a.start : a.end, e = a.direction == 1 ? a.end : a.start;
  double half = tvsVclcAngle3P(&a.centre, &s, &e) / 2;
  return rkvec::add(a.centre, rkvec::rotate(half, rkvec::sub(s, a.centre)));
}

Vector middleOf(const FigRec& fig, const Vector& foot) {
  switch (fig.kind) {
    case kEntLine: return {(fig.line.start.x + fig.line.end.x) / 2, (fig.line.start.y + fig.line.end.y) / 2};
    case kEntCirc: return circleQuadrantPoint(fig.circ.centre, foot);
    case kEntArc: return arcMiddle(fig.arc);
    default: return foot;
  }
}

// The four edges of the box as segments: bottom, left, top, right.
void boxEdges(const ApertureBox& b, LineParam edges[4]) {
  Vector lb = b.min, rt = b.max, rb{b.max.x, b.min.y}, lt{b.min.x, b.max.y};
  edges[0] = {lb, rb};
  edges[1] = {lb, lt};
  edges[2] = {lt, rt};
  edges[3] = {rb, rt};
}

// Whether the element of the middle point meets the box: it crosses an edge
// or lies wholly inside (a short line under the cursor touches no edge).
bool elementMeetsBox(const FigRec& fig, const ApertureBox& b) {
  LineParam edges[4];
  boxEdges(b, edges);
  Bounded f = rkgeo::boundedOf(fig);
  Vector p[2];
  uint16_t n = 0;
  auto in = [&](const Vector& v) { return sysVclcCheckAreaPnt(&v, &b.min, &b.max) != 0; };
  switch (f.family) {
    case Family::kLine:
      for (const LineParam& e : edges) {
        if (tvsVclcCross2L(&f.line, &e, p)) return true;
      }
      return in(f.line.start) && in(f.line.end);
    case Family::kArc:
      if (fig.kind != kEntCirc && fig.kind != kEntArc) return false;
      for (const LineParam& e : edges) {
        if (tvsVclcCrossLA(&e, &f.arc, &n, p)) return true;
      }
      if (fig.kind == kEntCirc) {
        double r = fig.circ.radius;
        const Vector& c = fig.circ.centre;
        return in({c.x - r, c.y - r}) && in({c.x + r, c.y + r});
      }
      return in(f.arc.start) && in(f.arc.end);  // no edge crosses it: all of it lies on one side
    default:
      return false;
  }
}

int middlePoint(const PointQuery& q, Vector* result) {
  Vector foot;
  FigRec fig;
  if (!foundFigure(tvsSrchLC, q, &foot, &fig)) return 0;
  Vector mid = middleOf(fig, foot);
  if (q.box.applies && !elementMeetsBox(fig, q.box)) return 0;
  *result = mid;
  return 1;
}

// ---------------------------------------------------------------- crossings
// The found entity with the search's second candidate, crossed nearest the
// picked point; with `orExisting` a characteristic point strictly nearer
// wins, and the characteristic point stands in when nothing crosses.
int automaticPoint(const PointQuery& q, uint16_t constMode, bool orExisting, Vector* result) {
  Vector foot, x = q.picked;
  EntityHndl h{};
  bool crossed = false;
  if (search(sysSrchNoOverLapLineCE, q, constMode, &foot, &h)) {
    FigRec f1, f2;
    EntityHndl second{};
    if (sysSrchGetMark(kSecondCandidate, &second)) {
      if (!figureOf(h, &f1) || !figureOf(second, &f2)) return 0;
      crossed = sysVclcCrossAutoApp(&f1, &f2, &x) == 1;
    }
  }
  if (!crossed) {
    if (!orExisting) return 0;
    Vector p;
    if (!existingPoint(q, constMode, &p)) return 0;
    *result = p;
    return 1;
  }
  Vector p;
  if (orExisting && existingPoint(q, constMode, &p) &&
      rkvec::length(rkvec::sub(p, q.picked)) < rkvec::length(rkvec::sub(x, q.picked))) {
    x = p;
  }
  return boxed(q, x, result);
}

int pointOn(KindSearch fn, const PointQuery& q, Vector* result) {
  Vector foot;
  EntityHndl h{};
  if (!search(fn, q, kConstAny, &foot, &h)) return 0;
  return boxed(q, foot, result);
}

int twoLines(const PointQuery& q, Vector* result) {
  Vector x;
  FigRec f1, f2;
  if (!foundFigure(tvsSrchLine, q, &x, &f1) || !secondCandidate(&f2)) return 0;
  if (f1.kind != kEntLine || f2.kind != kEntLine || !rkgeo::CrossLinesOrMarks(f1.line, f2.line, &x)) return 0;
  return boxed(q, x, result);
}

// The crossing nearest `near` of the figures of two searches, or of one
// search and its second candidate (second == nullptr).
int crossingOf(KindSearch first, KindSearch second, const PointQuery& q, Vector* result) {
  Vector foot, other;
  FigRec f1, f2;
  if (!foundFigure(first, q, &foot, &f1)) return 0;
  if (second ? !foundFigure(second, q, &other, &f2) : !secondCandidate(&f2)) return 0;
  Bounded a = rkgeo::boundedOf(f1), b = rkgeo::boundedOf(f2);
  Vector x = q.picked;
  bool crossed = false;
  if (a.family == Family::kLine && b.family == Family::kArc) crossed = rkgeo::CrossLineArcNear(a.line, b.arc, &x);
  if (a.family == Family::kLine && b.family == Family::kEarc) crossed = rkgeo::CrossLineEarcNear(a.line, b.earc, &x);
  if (a.family == Family::kArc && b.family == Family::kArc) crossed = rkgeo::CrossArcsNear(a.arc, b.arc, &x);
  if (a.family == Family::kArc && b.family == Family::kEarc) crossed = sysVclcCrossAutoApp(&f1, &f2, &x) == 1;
  if (a.family == Family::kEarc) {
    x = foot;  // two ellipses: the crossing nearest the foot on the first
    crossed = sysVclcCrossAutoApp(&f1, &f2, &x) == 1;
  }
  return crossed ? boxed(q, x, result) : 0;
}

}  // namespace

int elementMode(uint16_t mode, const PointQuery& q, Vector* result) {
  Vector p;
  switch (mode) {
    case kExisting:
      if (!existingPoint(q, kConstAny, &p)) return 0;
      *result = p;
      return 1;
    case kMiddle: return middlePoint(q, result);
    case kAutomatic: return automaticPoint(q, kConstAny, true, result);
    case kVirtualLine: return automaticPoint(q, kConstVirtual, true, result);
    case kOnElement: return pointOn(tvsSrchLCE, q, result);
    case kCrossing: return automaticPoint(q, kConstAny, false, result);
    case kOnLine: return pointOn(tvsSrchLine, q, result);
    case kTwoLines: return twoLines(q, result);
    case kOnCircle: return pointOn(tvsSrchCarc, q, result);
    case kLineCircle: return crossingOf(tvsSrchLine, tvsSrchCarc, q, result);
    case kOnEllipse: return pointOn(tvsSrchEllipse, q, result);
    case kLineEllipse: return crossingOf(tvsSrchLine, tvsSrchEllipse, q, result);
    case kTwoCircles: return crossingOf(tvsSrchCarc, nullptr, q, result);
    case kCircleEllipse: return crossingOf(tvsSrchCarc, tvsSrchEllipse, q, result);
    case kTwoEllipses: return crossingOf(tvsSrchEllipse, nullptr, q, result);
    default: return 0;
  }
}

}  // namespace rksnap
