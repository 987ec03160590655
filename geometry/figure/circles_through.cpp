// Circles touching figures through points: each starts with the circle
// through three points (the picks standing in for the touching points),
// then moves every touching point to the extreme point of its figure seen
// from the current centre, in the side chosen at the start, until the
// centre settles. The circle through two points touching a figure first
// settles the cases where a point lies on the figure; the circle through a
// point touching two figures has a fallback for the pairs that never settle.
#include <cmath>
#include <initializer_list>

#include "RkEnti32/circles.h"
#include "RkEnti32/cross.h"
#include "figure/circle_ops.h"

namespace rkgeo {

namespace {

constexpr int kThreeTanPasses = 20;
constexpr int kTwoPointPasses = 20;
constexpr int kPointTwoFigPasses = 50;
constexpr double kTwoPointSettle = 0.0001;  // also how near a chord's foot must come to touch
constexpr int kNotHandled = -1;

// One touching point of the iteration: its figure, pick, side and where it is.
struct Touch {
  const FigRec* fig;
  Vector pick;
  Extreme mode;
  Vector at;
};

bool startTouch(Touch& t, const Vector& startCentre) {
  PickedPoint p;
  if (!fgclcNearFarByPick(*t.fig, startCentre, t.pick, &p)) return false;
  t.mode = p.mode;
  t.at = p.point;
  return true;
}

enum class Settle { kSettled, kNoCircle, kLimit };

// The circle through the fixed points and the touching points (three in
// all), repeated until the centre moves less than tol; the last circle
// stays in the outputs.
Settle settle(const Vector* fixed, int nFixed, Touch* touches, int nTouches, double tol, int passes,
              const Vector& startCentre, double* radius, Vector* centre) {
  Vector previous = startCentre;
  for (int pass = 0;; ++pass) {
    Vector p[3];
    int k = 0;
    for (int i = 0; i < nFixed; ++i) p[k++] = fixed[i];
    for (int i = 0; i < nTouches; ++i) p[k++] = touches[i].at;
    if (!circleThrough3(p[0], p[1], p[2], radius, centre)) return Settle::kNoCircle;
    if (std::fabs(centre->x - previous.x) < tol && std::fabs(centre->y - previous.y) < tol) return Settle::kSettled;
    for (int i = 0; i < nTouches; ++i) touches[i].at = modePoint(*touches[i].fig, touches[i].mode, *centre, touches[i].pick);
    if (pass + 1 >= passes) return Settle::kLimit;
    previous = *centre;
  }
}

bool onFigure(const FigRec& fig, const Vector& p) {
  Vector n;
  return distanceToFigure(fig, p, &n) < kRkGeomTol;
}

// The crossing of the line through a along da with the line through b
// along db; false when they are parallel.
bool crossLines(const Vector& a, const Vector& da, const Vector& b, const Vector& db, Vector* x) {
  Vector a2 = add(a, da), b2 = add(b, db);
  return sysVclcCrossLinLinPnt(x, &a, &a2, &b, &b2) == 1;
}

// The centre on the figure's normal through P and the perpendicular
// bisector of p1 p2; false when they do not meet.
bool centreOnNormal(const Vector& normalDir, const Vector& P, const Vector& p1, const Vector& p2, Vector* centre) {
  Vector m = mul(0.5, add(p1, p2));
  return crossLines(P, normalDir, m, rot90(sub(p1, p2)), centre);
}

// One of the points lies on a line figure.
int throughPointOnLine(const FigRec& line, const Vector& P, bool pIsFirst, const Vector& p1, const Vector& p2,
                       double* radius, Vector* centre) {
  if (pIsFirst && onFigure(line, p2)) return 0;
  Vector c;
  if (!centreOnNormal(rot90(sub(line.line.start, line.line.end)), P, p1, p2, &c)) c = mul(0.5, add(p1, p2));
  *centre = c;
  *radius = dist(c, P);
  return 1;
}

// One of the points lies on a curved figure: the centre is where the
// figure's normal at that point meets the perpendicular bisector.
int throughPointOnCurve(const FigRec& fig, const Vector& P, const Vector& Q, bool pIsFirst, const Vector& p1,
                        const Vector& p2, double* radius, Vector* centre) {
  FigEllipse e;
  if (!fgclcFigEllipse(fig, &e)) return 0;
  if (!(pIsFirst && onFigure(fig, p2))) {
    Vector foot;
    tvsVclcPerLin(&p1, &p2, &e.centre, &foot);
    if (dist(foot, P) < kTwoPointSettle) return 0;  // the chord touches the figure at P
  }
  PickedPoint n;
  if (!fgclcNearFarByPick(fig, Q, P, &n)) return 0;
  Vector m = mul(0.5, add(p1, p2));
  if (dist(n.point, P) < kTwoPointSettle) {  // Q lies on the normal at P
    *centre = m;
    *radius = dist(m, P);
    return 1;
  }
  Vector tangent = sub(tangentPointOf(e, P), P);
  Vector c;
  if (!centreOnNormal(rot90(tangent), P, p1, p2, &c)) return 0;
  *centre = c;
  *radius = dist(c, P);
  return 1;
}

// The circle about the point touching two circles that themselves touch,
// with the point on the line of their centres; kNotHandled otherwise.
int fgclcTouchingCircles(const Vector& point, const FigRec& c1, const FigRec& c2, double* radius, Vector* centre) {
  Vector o1, o2;
  double r1, r2;
  if (!circleOf(c1, &o1, &r1) || !circleOf(c2, &o2, &r2)) return kNotHandled;
  Vector d = sub(o2, o1);
  double len = rkvec::length(d);
  if (len < kRkGeomTol) return 0;
  Vector foot;
  if (tvsVclcPerLin(&o1, &o2, &point, &foot) >= kRkGeomTol) return kNotHandled;
  double d1 = dist(point, o1), d2 = dist(point, o2);
  bool on1 = std::fabs(d1 - r1) < kRkGeomTol, on2 = std::fabs(d2 - r2) < kRkGeomTol;
  if (on1 && on2) return 0;
  auto around = [&](const Vector& touch) {
    *centre = mul(0.5, add(touch, point));
    *radius = dist(point, *centre);
  };
  if (std::fabs(len - r1 - r2) < kRkGeomTol) {  // touching from outside
    if (on1 || on2) {
      *centre = add(o1, mul(r2 / len, d));
      *radius = len;
    } else {
      around(add(o1, mul(r1 / len, d)));
    }
    return 1;
  }
  if (std::fabs(len - std::fabs(r1 - r2)) < kRkGeomTol) {  // touching from inside
    if (on1 || on2) {
      *centre = add(o1, mul((r1 - 2 * r2) / (r1 - r2) - 1, d));
      *radius = len;
    } else {
      around(add(o1, mul(r1 / (r1 - r2), d)));
    }
    return 1;
  }
  return kNotHandled;
}

// The fallback of the circle through a point touching two figures, for
// pairs whose iteration never settles.
int pointTwoFiguresFallback(const Vector& point, const FigRec& f1, const FigRec& f2, double* radius,
                            Vector* centre) {
  bool round1 = f1.kind == kEntCirc || f1.kind == kEntArc, round2 = f2.kind == kEntCirc || f2.kind == kEntArc;
  if (round1 && round2) {
    int r = fgclcTouchingCircles(point, f1, f2, radius, centre);
    if (r != kNotHandled) return r;
  }
  Vector o, foot;
  double r;
  if (f1.kind == kEntLine) {
    if (!round2 || !circleOf(f2, &o, &r)) return 0;
    tvsVclcPerLin(&f1.line.start, &f1.line.end, &o, &foot);
    return circleThrough2Touching(foot, point, f1, foot, radius, centre) ? 1 : 0;
  }
  if (f2.kind == kEntLine && round1 && circleOf(f1, &o, &r)) {
    tvsVclcPerLin(&f2.line.start, &f2.line.end, &o, &foot);
    return circleThrough2Touching(foot, point, f2, foot, radius, centre) ? 1 : 0;
  }
  if (!round1 || !circleOf(f1, &o, &r)) return 0;
  Vector n;
  distanceToFigure(f2, o, &n);
  if (!onFigure(f1, n)) return 0;
  return circleThrough2Touching(n, point, f2, n, radius, centre) ? 1 : 0;
}

}  // namespace

bool circleThrough2Touching(const Vector& p1, const Vector& p2, const FigRec& fig, const Vector& pick,
                            double* radius, Vector* centre) {
  if (!usableFigure(fig)) return false;
  bool first = onFigure(fig, p1);
  if (first || onFigure(fig, p2)) {
    const Vector& P = first ? p1 : p2;
    const Vector& Q = first ? p2 : p1;
    if (fig.kind == kEntLine) return throughPointOnLine(fig, P, first, p1, p2, radius, centre) == 1;
    return throughPointOnCurve(fig, P, Q, first, p1, p2, radius, centre) == 1;
  }
  double r0;
  Vector c0;
  if (!circleThrough3(p1, p2, pick, &r0, &c0)) return false;
  Touch t{&fig, pick, Extreme::kNear, {}};
  if (!startTouch(t, c0)) return false;
  Vector fixed[2] = {p1, p2};
  return settle(fixed, 2, &t, 1, kTwoPointSettle, kTwoPointPasses, c0, radius, centre) == Settle::kSettled;
}

}  // namespace rkgeo

using namespace rkgeo;

namespace {

bool finiteAll(std::initializer_list<const Vector*> points) {
  for (const Vector* p : points) {
    if (!p || !finitePoint(*p)) return false;
  }
  return true;
}

bool figuresOk(std::initializer_list<const FigRec*> figs) {
  for (const FigRec* f : figs) {
    if (!f || !finiteFigure(*f) || !usableFigure(*f)) return false;
  }
  return true;
}

}  // namespace

RK_API int tvsFgclcCirc3Tan(const FigRec* fig1, const FigRec* fig2, const FigRec* fig3, const Vector* pick1,
                            const Vector* pick2, const Vector* pick3, double* radius, Vector* centre) {
  if (!radius || !centre || !figuresOk({fig1, fig2, fig3}) || !finiteAll({pick1, pick2, pick3})) return 0;
  double r0;
  Vector c0;
  if (!circleThrough3(*pick1, *pick2, *pick3, &r0, &c0)) return 0;
  Touch t[3] = {{fig1, *pick1, Extreme::kNear, {}}, {fig2, *pick2, Extreme::kNear, {}},
                {fig3, *pick3, Extreme::kNear, {}}};
  for (Touch& k : t) {
    if (!startTouch(k, c0)) return 0;
  }
  return settle(nullptr, 0, t, 3, kRkGeomTol, kThreeTanPasses, c0, radius, centre) == Settle::kSettled ? 1 : 0;
}

RK_API int tvsFgclcCirc2PT(const Vector* p1, const Vector* p2, const FigRec* fig, const Vector* pick, double* radius,
                           Vector* centre) {
  if (!radius || !centre || !figuresOk({fig}) || !finiteAll({p1, p2, pick})) return 0;
  return circleThrough2Touching(*p1, *p2, *fig, *pick, radius, centre) ? 1 : 0;
}

RK_API int tvsFgclcCirc2TP(const Vector* point, const FigRec* fig1, const FigRec* fig2, const Vector* pick1,
                           const Vector* pick2, double* radius, Vector* centre) {
  if (!radius || !centre || !figuresOk({fig1, fig2}) || !finiteAll({point, pick1, pick2})) return 0;
  double r0;
  Vector c0;
  if (!circleThrough3(*point, *pick1, *pick2, &r0, &c0)) return 0;
  Touch t[2] = {{fig1, *pick1, Extreme::kNear, {}}, {fig2, *pick2, Extreme::kNear, {}}};
  for (Touch& k : t) {
    if (!startTouch(k, c0)) return 0;
  }
  switch (settle(point, 1, t, 2, kRkGeomTol, kPointTwoFigPasses, c0, radius, centre)) {
    case Settle::kSettled: return 1;
    case Settle::kNoCircle: return 0;
    case Settle::kLimit: return pointTwoFiguresFallback(*point, *fig1, *fig2, radius, centre);
  }
  return 0;
}
