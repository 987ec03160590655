// The fillet of the corner between two lines, circles or arcs: the circle of
// the radius touching both (the picks choose the corner), its touching
// points ordered so that the fillet arc runs counter-clockwise over less
// than half a turn, and each figure trimmed to its touching point.
#include <cmath>

#include "RkEnti32/circles.h"
#include "RkEnti32/cross.h"
#include "RkEnti32/edits.h"
#include "figure/circle_ops.h"
#include "figure/edit_ops.h"

namespace rkgeo {

namespace {

constexpr double kSameCircleTol = 1e-5;  // a figure that is the fillet circle itself
constexpr double kFlatProduct = 1e-10;   // an end lying on the trimming normal

bool isRound(const FigRec& f) { return f.kind == kEntCirc || f.kind == kEntArc; }

bool isFilletCircle(const FigRec& f, const Vector& o, double radius) {
  Vector c;
  double r;
  return isRound(f) && circleOf(f, &c, &r) && sysVclcCheckEquPnt(&c, &o) && std::fabs(r - radius) <= kSameCircleTol;
}

// Where the figure meets the fillet circle, nearest its pick.
bool touchingPoint(const FigRec& f, const ArcParam& fillet, const Vector& pick, Vector* t) {
  *t = pick;
  if (f.kind == kEntLine) return sysVclcCrossLC1Pnt(&f.line, &fillet, t) == 1;
  Vector c;
  double r;
  if (!isRound(f) || !circleOf(f, &c, &r)) return false;
  return sysVclcCalcCCPnt(&c, r, &fillet.centre, fillet.radius, t) == 1;
}

double snapped(double v) { return std::fabs(v) < kRkGeomTol ? 0.0 : v; }
Vector snapped(const Vector& v) { return {snapped(v.x), snapped(v.y)}; }

// A line keeps the part on the far side of the fillet's normal at t.
bool trimLine(const LineParam& in, const Vector& o, const Vector* t, int i, LineParam* out) {
  Vector d = snapped(rkvec::rotate(i == 1 ? kRkHalfPi : -kRkHalfPi, sub(t[i], o)));
  double ds = dot(snapped(sub(in.start, t[i])), d), de = dot(snapped(sub(in.end, t[i])), d);
  if (ds < kRkGeomTol && de < kRkGeomTol) return false;
  *out = in;
  if (std::fabs(ds) < kFlatProduct) {
    if (de >= 0) *out = {t[i], in.end};
    return true;
  }
  if (std::fabs(de) < kFlatProduct) {
    if (ds >= 0) *out = {t[i], in.start};
    return true;
  }
  bool keepEnd = de > 0 && (ds <= 0 || de >= ds);
  *out = {t[i], keepEnd ? in.end : in.start};
  return true;
}

bool trimArc(const ArcParam& in, const Vector& o, const Vector* t, ArcParam* out) {
  *out = in;
  bool outside = dist(o, in.centre) >= in.radius;
  for (int k = 0; k < 2; ++k) {
    if (!(std::fabs(dist(t[k], in.centre) - in.radius) < kRkGeomTol)) continue;
    bool same = (in.direction == 1) == outside;
    int j = same ? k : 1 - k;
    (j == 0 ? out->start : out->end) = t[k];
  }
  return dist(out->start, out->end) >= kRkGeomTol;
}

bool fgclcTrimToTangent(const FigRec& fig, const ArcParam& fillet, const Vector* t, int i, FigRec* out) {
  *out = fig;
  if (fig.kind == kEntLine) return trimLine(fig.line, fillet.centre, t, i, &out->line);
  if (fig.kind == kEntArc) return trimArc(fig.arc, fillet.centre, t, &out->arc);
  return true;
}

int fillet(double radius, const FigRec& f1, const FigRec& f2, const Vector& pick1, const Vector& pick2,
           FigRec* out1, FigRec* out2, FigRec* arcOut) {
  Vector o;
  if (!circleOfRadiusTouching(f1, f2, pick1, pick2, radius, &o) || !finitePoint(o)) return 0;
  if (isFilletCircle(f1, o, radius) || isFilletCircle(f2, o, radius)) return 0;
  *arcOut = FigRec{};
  arcOut->kind = kEntArc;
  ArcParam& arc = arcOut->arc;
  arc.centre = o;
  arc.start = arc.end = {o.x + radius, o.y};
  arc.radius = radius;
  arc.direction = 1;
  Vector t[2];
  if (!touchingPoint(f1, arc, pick1, &t[0]) || !touchingPoint(f2, arc, pick2, &t[1])) return 0;
  *out1 = f1;
  *out2 = f2;
  if (radius == 0) {
    *out1 = fgclcMoveNearerEnd(f1, pick1, o);
    *out2 = fgclcMoveNearerEnd(f2, pick2, o);
    return 1;
  }
  if (dist(t[0], t[1]) < kRkGeomTol || !(std::fabs(dist(t[0], o) - radius) < kRkGeomTol)) return 0;
  double theta = tvsVclcAngle3P(&o, &t[0], &t[1]);
  if (theta == kRkPi) return 0;
  int i1 = 0, i2 = 1;
  if (theta > kRkPi) {
    tvsVclcSwapVec(&t[0], &t[1]);
    i1 = 1, i2 = 0;
  }
  if (!fgclcTrimToTangent(f1, arc, t, i1, out1)) return 0;
  Vector shared;
  if (fgclcBeyondEnds(f2, t[i2]) || fgclcCommonEnd(f1, f2, &shared)) {
    if (!fgclcTrimToTangent(f2, arc, t, i2, out2)) return 0;
  }
  arc.start = t[0];
  arc.end = t[1];
  return 1;
}

}  // namespace

}  // namespace rkgeo

RK_API int tvsFgclcFiletElst(double radius, const FigRec* fig1, const FigRec* fig2, const Vector* pick1,
                             const Vector* pick2, FigRec* fig1Out, FigRec* fig2Out, FigRec* arc) {
  using namespace rkgeo;
  if (!fig1 || !fig2 || !pick1 || !pick2 || !fig1Out || !fig2Out || !arc) return 0;
  if (!finiteFigure(*fig1) || !finiteFigure(*fig2) || !usableFigure(*fig1) || !usableFigure(*fig2)) return 0;
  if (!finitePoint(*pick1) || !finitePoint(*pick2) || !std::isfinite(radius)) return 0;
  return rkgeo::fillet(radius, *fig1, *fig2, *pick1, *pick2, fig1Out, fig2Out, arc);
}
