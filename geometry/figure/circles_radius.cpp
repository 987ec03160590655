// The circle of a given radius touching two figures: two lines, a line and
// a circle, two circles by their offset curves; any pair with an ellipse by
// following the centre where the two offset tangents meet. The picks choose
// the corner, and of several candidates the one nearer both picks.
#include <cmath>
#include <utility>

#include "RkEnti32/circles.h"
#include "RkEnti32/cross.h"
#include "figure/circle_ops.h"

namespace rkgeo {

namespace {

constexpr int kGeneralBudget = 60;      // passes of the whole call
constexpr double kStepLimit = 10000.0;  // a larger step along the offset tangent is not trusted

enum class Shape { kNone, kLine, kRound, kEllipse };

Shape shapeOf(const FigRec& f) {
  switch (f.kind) {
    case kEntLine: return Shape::kLine;
    case kEntCirc:
    case kEntArc: return Shape::kRound;
    case kEntOval:
    case kEntEarc: return Shape::kEllipse;
    default: return Shape::kNone;
  }
}

// The candidate nearest both picks (the earlier on a tie).
Vector bestOf(const Vector* c, int n, double r, const Vector& pick1, const Vector& pick2) {
  int best = 0;
  for (int i = 1; i < n; ++i) {
    if (circleError(c[i], r, pick1, pick2) < circleError(c[best], r, pick1, pick2)) best = i;
  }
  return c[best];
}

bool fgclcRadiusTouchLines(const LineParam& l1, const LineParam& l2, const Vector& pick1, const Vector& pick2, double r,
                           Vector* centre) {
  Vector d1 = sub(l1.end, l1.start), d2 = sub(l2.end, l2.start);
  double n1 = rkvec::length(d1), n2 = rkvec::length(d2);
  if (n1 < kRkZeroTol || n2 < kRkZeroTol) return false;
  if (!(std::fabs(std::fabs(dot(d1, d2)) / (n1 * n2) - 1) >= kRkGeomTol)) return false;  // parallel
  Vector x;
  if (!sysVclcCross2Lin(&l1, &l2, &x)) return false;
  Vector u1 = sub(pick1, x), u2 = sub(pick2, x);
  double m1 = rkvec::length(u1), m2 = rkvec::length(u2);
  if (m1 < kRkZeroTol || m2 < kRkZeroTol) return false;
  Vector w = add(u1, mul(m1 / m2, u2));
  double mw = rkvec::length(w);
  if (mw < kRkGeomTol) return false;
  double s = std::fabs(cross(u1, w)) / (mw * m1);
  if (s < kRkZeroTol) return false;
  *centre = add(x, mul(r / s, unit(w)));
  return true;
}

bool fgclcRadiusTouchLineCircle(const LineParam& line, const Vector& o, double rc, const Vector& linePick,
                                const Vector& circlePick, double r, Vector* centre) {
  Vector t;
  double dl = tvsVclcPerLin(&line.start, &line.end, &o, &t);
  if (std::fabs(dl - rc) < kRkGeomTol) {  // the line touches the circle at t
    Vector f;
    tvsVclcPerLin(&t, &o, &circlePick, &f);
    Vector v = sub(circlePick, f);
    double h = rkvec::length(v);
    if (h < kRkGeomTol) v = rot90(sub(t, o)), h = rc;
    *centre = add(add(o, mul((rc - r) / rc, sub(t, o))), mul(2 * std::sqrt(rc * r) / h, v));
    return true;
  }
  Vector foot;
  double d = tvsVclcPerLin(&line.start, &line.end, &linePick, &foot);
  if (d < kRkGeomTol) return false;
  Vector shift = mul(r / d, sub(linePick, foot));
  LineParam moved{add(line.start, shift), add(line.end, shift)};
  double l = dist(linePick, o);
  if (std::fabs(l - rc) < kRkGeomTol) return false;
  Vector c[4];
  int n = 0;
  if (l > rc) n += sysVclcCrossLnCr(&o, rc + r, &moved, c + n);
  n += sysVclcCrossLnCr(&o, std::fabs(rc - r), &moved, c + n);
  if (n == 0) return false;
  *centre = bestOf(c, n, r, linePick, circlePick);
  return true;
}

// The side of the offset circle: outside (+1) when the guess lies outside
// the circle and its pick lies strictly nearer the near point than the far.
double offsetSide(const FigRec& fig, const Vector& o, double rc, const Vector& guess, const Vector& pick) {
  if (!(dist(o, guess) > rc)) return -1;
  Vector near = modePoint(fig, Extreme::kNear, guess, pick), far = modePoint(fig, Extreme::kFar, guess, pick);
  return dist(pick, near) < dist(pick, far) ? 1 : -1;
}

bool fgclcRadiusTouchCircles(const FigRec& a, const FigRec& b, const Vector& pickA, const Vector& pickB, double r,
                             Vector* centre) {
  Vector oa, ob;
  double ra, rb;
  if (!circleOf(a, &oa, &ra) || !circleOf(b, &ob, &rb)) return false;
  Vector guesses[2], found[2];
  int ng = radiusGuesses(pickA, pickB, r, guesses), nf = 0;
  for (int g = 0; g < ng; ++g) {
    double sa = offsetSide(a, oa, ra, guesses[g], pickA), sb = offsetSide(b, ob, rb, guesses[g], pickB);
    Vector x[2];
    uint16_t n = sysVclcCross2Cir(&oa, std::fabs(ra + sa * r), &ob, std::fabs(rb + sb * r), x);
    if (n == 0) continue;
    found[nf++] = n == 1 ? x[0] : bestOf(x, 2, r, pickA, pickB);
  }
  if (nf == 0) return false;
  *centre = bestOf(found, nf, r, pickA, pickB);
  return true;
}

// The general method: both figures stand at distance r from the centre
// along their normals through it; the centre follows the crossing of the
// two offset tangents.
struct GeneralRun {
  const FigRec* fig[2];
  Vector pick[2];
  Extreme mode[2];
  int spent = 0;
};

void chooseModes(GeneralRun& g, const Vector& guess) {
  for (int i = 0; i < 2; ++i) {
    PickedPoint p;
    g.mode[i] = fgclcNearFarByPick(*g.fig[i], guess, g.pick[i], &p) ? p.mode : Extreme::kNear;
  }
}

Vector offsetPoint(const FigRec& fig, Extreme mode, const Vector& z, const Vector& pick, double r, Vector* normal) {
  Vector n = modePoint(fig, mode, z, pick);
  *normal = sub(z, n);
  double len = rkvec::length(*normal);
  return len < kRkZeroTol ? n : add(n, mul(r / len, *normal));
}

Vector generalStep(const GeneralRun& g, const Vector& z, double r) {
  Vector d1, d2;
  Vector a1 = offsetPoint(*g.fig[0], g.mode[0], z, g.pick[0], r, &d1);
  Vector a2 = offsetPoint(*g.fig[1], g.mode[1], z, g.pick[1], r, &d2);
  double e = cross(d1, d2);
  double t = e == 0.0 ? 1.0 : dot(sub(a2, a1), d2) / e;
  if (!(std::fabs(t) <= kStepLimit)) t = 1.0;
  return add(a1, mul(t, rot90(d1)));
}

bool generalGuess(GeneralRun& g, const Vector& guess, double r, Vector* solution) {
  bool exchanged = false;
  chooseModes(g, guess);
  Vector z = guess;
  for (;;) {
    Vector next = generalStep(g, z, r);
    if (!finitePoint(next)) return false;
    if (std::fabs(next.x - z.x) < kRkGeomTol && std::fabs(next.y - z.y) < kRkGeomTol) {
      *solution = next;
      return true;
    }
    z = next;
    if (++g.spent < kGeneralBudget) continue;
    if (exchanged) return false;
    exchanged = true;  // one retry with the figures exchanged, on what is left of the budget
    std::swap(g.fig[0], g.fig[1]);
    std::swap(g.pick[0], g.pick[1]);
    chooseModes(g, guess);
    z = guess;
  }
}

bool touchGeneral(const FigRec& f1, const FigRec& f2, const Vector& pick1, const Vector& pick2, double r,
                  Vector* centre) {
  const FigRec c1 = f1, c2 = f2;  // private copies
  Vector guesses[2], found[2];
  int ng = radiusGuesses(pick1, pick2, r, guesses), nf = 0;
  GeneralRun g{{&c1, &c2}, {pick1, pick2}, {Extreme::kNear, Extreme::kNear}};
  for (int i = 0; i < ng; ++i) {
    g.fig[0] = &c1, g.fig[1] = &c2, g.pick[0] = pick1, g.pick[1] = pick2;
    if (generalGuess(g, guesses[i], r, &found[nf])) ++nf;
  }
  if (nf == 0) return false;
  // Of two, the smaller error; the second on a tie.
  *centre = nf == 2 && circleError(found[0], r, pick1, pick2) < circleError(found[1], r, pick1, pick2) ? found[0]
                                                                                                       : found[nf - 1];
  return true;
}

}  // namespace

bool circleOfRadiusTouching(const FigRec& f1, const FigRec& f2, const Vector& p1, const Vector& p2, double r,
                            Vector* centre) {
  Shape a = shapeOf(f1), b = shapeOf(f2);
  if (a == Shape::kNone || b == Shape::kNone) return false;
  Vector o;
  double rc;
  if (a == Shape::kLine && b == Shape::kLine) return fgclcRadiusTouchLines(f1.line, f2.line, p1, p2, r, centre);
  if (a == Shape::kLine && b == Shape::kRound)
    return circleOf(f2, &o, &rc) && fgclcRadiusTouchLineCircle(f1.line, o, rc, p1, p2, r, centre);
  if (a == Shape::kRound && b == Shape::kLine)
    return circleOf(f1, &o, &rc) && fgclcRadiusTouchLineCircle(f2.line, o, rc, p2, p1, r, centre);
  if (a == Shape::kRound && b == Shape::kRound) return fgclcRadiusTouchCircles(f2, f1, p2, p1, r, centre);
  return touchGeneral(f1, f2, p1, p2, r, centre);
}

}  // namespace rkgeo

RK_API int tvsFgclcCirc2TR(const FigRec* fig1, const FigRec* fig2, const Vector* pick1, const Vector* pick2,
                           double radius, Vector* centre) {
  using namespace rkgeo;
  if (!fig1 || !fig2 || !pick1 || !pick2 || !centre) return 0;
  if (!finiteFigure(*fig1) || !finiteFigure(*fig2) || !usableFigure(*fig1) || !usableFigure(*fig2)) return 0;
  if (!finitePoint(*pick1) || !finitePoint(*pick2) || !std::isfinite(radius)) return 0;
  Vector c;
  if (!circleOfRadiusTouching(*fig1, *fig2, *pick1, *pick2, radius, &c) || !finitePoint(c)) return 0;
  *centre = c;
  return 1;
}
