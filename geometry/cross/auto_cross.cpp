// The automatic crossing of two figures: one dispatch per entry point over
// the pair of families (line, circle or arc, ellipse or elliptic arc),
// returning all crossings as drawn, the tangent-merged crossings of lines
// and arcs, or the one crossing nearest a point, as drawn or extended.
#include <cmath>

#include "RkDB32/access.h"
#include "RkDB32/handles.h"
#include "RkEnti32/cross.h"
#include "RkFind32/marks.h"
#include "cross/auto_ops.h"
#include "cross/cross_ops.h"

namespace rkgeo {

namespace {

constexpr uint16_t kFirstLineMark = 3;  // remembered picks the segment crossing falls back on
constexpr uint16_t kLastLineMark = 5;

// The pair of families as one number for the dispatch switches.
constexpr int pairOf(Family a, Family b) { return static_cast<int>(a) * 4 + static_cast<int>(b); }
constexpr int kLL = pairOf(Family::kLine, Family::kLine);
constexpr int kLA = pairOf(Family::kLine, Family::kArc);
constexpr int kLE = pairOf(Family::kLine, Family::kEarc);
constexpr int kAL = pairOf(Family::kArc, Family::kLine);
constexpr int kAA = pairOf(Family::kArc, Family::kArc);
constexpr int kAE = pairOf(Family::kArc, Family::kEarc);
constexpr int kEL = pairOf(Family::kEarc, Family::kLine);
constexpr int kEA = pairOf(Family::kEarc, Family::kArc);
constexpr int kEE = pairOf(Family::kEarc, Family::kEarc);

// The line of a remembered pick, when the slot holds a line entity.
enum class Mark { kEmpty, kNotLine, kLine };
// Writes line only when the result is kLine; for the other two results the caller's block keeps
// what it held.
Mark markLine(uint16_t slot, LineParam* line) {
  EntityHndl h{};
  if (!sysSrchGetMark(slot, &h)) return Mark::kEmpty;
  EntParam p{};
  int read = tvsEnthGetParam(&h, &p);
  bool isLine = read && static_cast<uint8_t>(p.kind) == kEntLine;
  if (isLine) *line = p.line;
  // The line is copied out before the block is released, and the release also runs when the read
  // failed.
  sysDbFreeEntParam(&p);
  // A slot whose entity cannot be read counts as empty, which ends the search in CrossLinesOrMarks
  // instead of moving it on to the next slot.
  if (!read) return Mark::kEmpty;
  return isLine ? Mark::kLine : Mark::kNotLine;
}

// The crossing nearest p of the infinite line and the whole ellipse.
bool CrossLineEllipseNear(const LineParam& line, const EarcParam& e, Vector* p) {
  Vector pts[2];
  uint16_t n = sysVclcCrossLnOv(&line, &e.centre, e.longRadius, e.shortRadius, e.axisAngle, pts);
  // A level or upright line gives its own coordinate to the computed points, so rounding cannot
  // lift them off it: on a line at y = 5, a result of 5.0000000001 becomes 5.
  bool horizontal = std::fabs(line.end.y - line.start.y) <= kRkZeroTol;
  bool vertical = std::fabs(line.end.x - line.start.x) <= kRkZeroTol;
  for (uint16_t i = 0; i < n; ++i) {
    if (horizontal) pts[i].y = line.start.y;
    if (vertical) pts[i].x = line.start.x;
  }
  // Leaves before p is touched. Below, p is still the reference point while nearerOfTwo reads it,
  // and is overwritten afterwards.
  if (n == 0) return false;
  *p = n == 1 ? pts[0] : pts[nearerOfTwo(*p, pts)];
  return true;
}

// The point of CrossCurvesNear must lie within the ranges of arcs and
// elliptic arcs as drawn.
bool inRangesAsDrawn(const FigRec& f, const Vector& p) {
  Vector from, to;
  // Only these two kinds carry a range. Circles, full ellipses and lines pass unconditionally,
  // which is why the test needs the original record and not the widened block.
  if (f.kind == kEntArc) {
    ccwEnds(f.arc, &from, &to);
    return inRange(f.arc.centre, from, to, p);
  }
  if (f.kind == kEntEarc) {
    ccwEnds(f.earc, &from, &to);
    return inRange(f.earc.centre, from, to, p);
  }
  return true;
}

}  // namespace

// The crossing nearest p of a line and an arc as drawn.
bool CrossLineArcNear(const LineParam& line, const ArcParam& arc, Vector* p) {
  uint16_t n = 0;
  Vector pts[2];
  // Success means n is 1 or 2. A tangent point arrives twice, and either copy is then the right
  // answer.
  if (!tvsVclcCrossLA(&line, &arc, &n, pts)) return false;
  *p = n == 1 ? pts[0] : pts[nearerOfTwo(*p, pts)];
  return true;
}

// Arcs of one circle can also give a result here, at the ends they share. The upper and lower
// halves of a circle of radius 1 about the origin share (1, 0) and (-1, 0); from p = (0.5, 0) the
// first is chosen.
bool CrossArcsNear(const ArcParam& a1, const ArcParam& a2, Vector* p) {
  uint16_t n = 0;
  Vector pts[2];
  if (!tvsVclcCross2A(&a1, &a2, &n, pts)) return false;
  *p = n == 1 ? pts[0] : pts[nearerOfTwo(*p, pts)];
  return true;
}

// The crossing nearest p of a segment and an elliptic arc as drawn.
bool CrossLineEarcNear(const LineParam& line, const EarcParam& e, Vector* p) {
  Vector pts[2];
  uint16_t n = sysVclcCrossLnOv(&line, &e.centre, e.longRadius, e.shortRadius, e.axisAngle, pts);
  Vector from, to;
  ccwEnds(e, &from, &to);
  if (n == 1) {
    if (!onSegment(line, pts[0]) || !inRange(e.centre, from, to, pts[0])) return false;
    *p = pts[0];
    return true;
  }
  if (n != 2) return false;
  // The sum adds the 1-based indices of the points on the segment: 1 or 2 names the single point
  // that passed, 3 means both did, 0 neither. Hence s - 1 is the array index below.
  int s = segmentSum(line, pts, 2);
  if (s == 1 || s == 2) {
    if (!inRange(e.centre, from, to, pts[s - 1])) return false;
    *p = pts[s - 1];
    return true;
  }
  if (s != 3) return false;
  // Reached with both points on the segment, so the range alone decides. A sum of 2 selects
  // pts[1]; with 3 the distance to p breaks the choice.
  int on = rangeSum(e.centre, from, to, pts, 2);
  if (on == 0) return false;
  *p = on == 3 ? pts[nearerOfTwo(*p, pts)] : pts[on - 1];
  return true;
}

// Only the block belonging to the returned family is filled, the others stay zero, so callers must
// pick the block by family.
Bounded boundedOf(const FigRec& fig) {
  Bounded b{};
  // The zeroed family is kNone, so an unusable figure makes the dispatching entry points return 0.
  if (!usableFigure(fig)) return b;
  switch (fig.kind) {
    case kEntLine:
      b.family = Family::kLine;
      b.line = fig.line;
      break;
    case kEntCirc:
      b.family = Family::kArc;
      b.arc = CircleAsArc(fig.circ.centre, fig.circ.radius);
      break;
    case kEntArc:
      b.family = Family::kArc;
      b.arc = fig.arc;
      break;
    case kEntOval:
      b.family = Family::kEarc;
      b.earc = EllipseAsEarc(fig.oval);
      break;
    case kEntEarc:
      b.family = Family::kEarc;
      b.earc = fig.earc;
      break;
    default:
      break;
  }
  return b;
}

bool CrossLinesOrMarks(const LineParam& l1, const LineParam& l2, Vector* point) {
  // tvsVclcCross2L writes its point before testing the segments, so a failed attempt may leave a
  // value in p. The local copy keeps point unchanged unless a crossing is accepted.
  Vector p;
  if (tvsVclcCross2L(&l1, &l2, &p)) {
    *point = p;
    return true;
  }
  // The fallback drops l2 and pairs l1 with each remembered line. A slot holding another kind of
  // entity is skipped, but an empty one stops the loop: with an arc in 3 and nothing in 4, slot 5
  // is not looked at.
  for (uint16_t slot = kFirstLineMark; slot <= kLastLineMark; ++slot) {
    LineParam marked;
    Mark m = markLine(slot, &marked);
    if (m == Mark::kEmpty) return false;
    if (m == Mark::kLine && tvsVclcCross2L(&l1, &marked, &p)) {
      *point = p;
      return true;
    }
  }
  return false;
}

}  // namespace rkgeo

using rkgeo::Bounded;
using rkgeo::boundedOf;
using rkgeo::pairOf;

// Read count only after a result of 1, since a failed line pair or an unsupported pair returns
// without writing it.
RK_API int tvsVclcCrossEnt(const FigRec* fig1, const FigRec* fig2, uint16_t* count, Vector* points) {
  if (!fig1 || !fig2 || !count || !points) return 0;
  Bounded a = boundedOf(*fig1), b = boundedOf(*fig2);
  switch (pairOf(a.family, b.family)) {
    case rkgeo::kLL: {
      Vector p;
      if (!tvsVclcCross2L(&a.line, &b.line, &p)) return 0;
      points[0] = p;
      *count = 1;
      return 1;
    }
    case rkgeo::kLA: return tvsVclcCrossLA(&a.line, &b.arc, count, points);
    case rkgeo::kLE: return tvsVclcCrossLE(&a.line, &b.earc, count, points);
    // The crossing functions take the line first, and the arc before the elliptic arc, so mirrored
    // pairs swap their arguments.
    case rkgeo::kAL: return tvsVclcCrossLA(&b.line, &a.arc, count, points);
    case rkgeo::kAA: return tvsVclcCross2A(&a.arc, &b.arc, count, points);
    case rkgeo::kAE: return tvsVclcCrossAE(&a.arc, &b.earc, count, points);
    case rkgeo::kEL: return tvsVclcCrossLE(&b.line, &a.earc, count, points);
    case rkgeo::kEA: return tvsVclcCrossAE(&b.arc, &a.earc, count, points);
    case rkgeo::kEE: return tvsVclcCross2E(&a.earc, &b.earc, count, points);
    default: return 0;
  }
}

RK_API int sysVclcCrossAutoLA(const FigRec* fig1, const FigRec* fig2, uint16_t* count, Vector* points) {
  if (!fig1 || !fig2 || !count || !points) return 0;
  Bounded a = boundedOf(*fig1), b = boundedOf(*fig2);
  int found = 0;
  switch (pairOf(a.family, b.family)) {
    case rkgeo::kLL:
      // CrossLinesOrMarks writes nothing on failure, so two lines without a crossing leave the
      // origin in points[0].
      points[0] = {0.0, 0.0};
      found = rkgeo::CrossLinesOrMarks(a.line, b.line, &points[0]) ? 1 : 0;
      if (found) *count = 1;
      break;
    case rkgeo::kLA: found = tvsVclcCrossLA(&a.line, &b.arc, count, points); break;
    case rkgeo::kAL: found = tvsVclcCrossLA(&b.line, &a.arc, count, points); break;
    case rkgeo::kAA: found = tvsVclcCross2A(&a.arc, &b.arc, count, points); break;
    default: return 0;
  }
  // A line touching an arc yields the same point twice, so count drops from 2 to 1; points[1]
  // remains written. Testing found first matters because a failed line pair leaves count unset.
  if (found && *count == 2 && rkgeo::dist(points[0], points[1]) < kRkGeomTol) *count = 1;
  return found;
}

RK_API int sysVclcCrossAutoApp(const FigRec* fig1, const FigRec* fig2, Vector* near) {
  if (!fig1 || !fig2 || !near) return 0;
  Bounded a = boundedOf(*fig1), b = boundedOf(*fig2);
  switch (pairOf(a.family, b.family)) {
    case rkgeo::kLL: return rkgeo::CrossLinesOrMarks(a.line, b.line, near) ? 1 : 0;
    case rkgeo::kLA: return rkgeo::CrossLineArcNear(a.line, b.arc, near) ? 1 : 0;
    case rkgeo::kAL: return rkgeo::CrossLineArcNear(b.line, a.arc, near) ? 1 : 0;
    case rkgeo::kLE: return rkgeo::CrossLineEarcNear(a.line, b.earc, near) ? 1 : 0;
    case rkgeo::kEL: return rkgeo::CrossLineEarcNear(b.line, a.earc, near) ? 1 : 0;
    case rkgeo::kAA: return rkgeo::CrossArcsNear(a.arc, b.arc, near) ? 1 : 0;
    // CrossCurvesNear treats arcs as whole curves, so the drawn ranges are tested afterwards, on
    // the one point it reached from near.
    case rkgeo::kAE:
    case rkgeo::kEA:
    case rkgeo::kEE:
      // A point outside a range stays written: the curves do cross there.
      if (!rkgeo::CrossCurvesNear(*fig1, *fig2, near)) return 0;
      return rkgeo::inRangesAsDrawn(*fig1, *near) && rkgeo::inRangesAsDrawn(*fig2, *near) ? 1 : 0;
    default: return 0;
  }
}

// Works on the extended figures: lines are infinite and arcs count as full circles. Segments (0,
// 0)-(1, 0) and (2, 1)-(2, 3) do not meet as drawn, yet give (2, 0) here. Parallel lines succeed
// only at an end they share while pointing away from each other.
RK_API int sysVclcCrossAuto(const FigRec* fig1, const FigRec* fig2, Vector* near) {
  if (!fig1 || !fig2 || !near) return 0;
  Bounded a = boundedOf(*fig1), b = boundedOf(*fig2);
  switch (pairOf(a.family, b.family)) {
    case rkgeo::kLL: return sysVclcCross2Lin(&a.line, &b.line, near);
    case rkgeo::kLA: return sysVclcCrossLC1Pnt(&a.line, &b.arc, near);
    case rkgeo::kAL: return sysVclcCrossLC1Pnt(&b.line, &a.arc, near);
    case rkgeo::kLE: return rkgeo::CrossLineEllipseNear(a.line, b.earc, near) ? 1 : 0;
    case rkgeo::kEL: return rkgeo::CrossLineEllipseNear(b.line, a.earc, near) ? 1 : 0;
    // Passing just centres and radii drops the angular ranges, so a crossing outside either arc is
    // accepted.
    case rkgeo::kAA: return sysVclcCalcCCPnt(&a.arc.centre, a.arc.radius, &b.arc.centre, b.arc.radius, near);
    case rkgeo::kAE:
    case rkgeo::kEA:
    case rkgeo::kEE: return rkgeo::CrossCurvesNear(*fig1, *fig2, near);
    default: return 0;
  }
}
