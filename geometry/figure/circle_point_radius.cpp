// The circle of a given radius through a point touching a figure. A point
// on a line, or picked on a circle or ellipse, settles the circle at once;
// otherwise the centre follows the crossing of the figure's offset tangent
// with the line square to the point's direction, from up to two guesses.
#include <cmath>

#include "RkEnti32/circles.h"
#include "RkEnti32/cross.h"
#include "figure/circle_ops.h"

namespace rkgeo {

namespace {

constexpr int kPassesPerGuess = 500;
constexpr double kStepLimit = 10000.0;

bool twoPointsAtDistance(const Vector& a, const Vector& b, const Vector& point, double r, Vector s[2]) {
  LineParam line{a, b};
  return sysVclcCrossLnCr(&point, r, &line, s) == 2;
}

// The point lies on a line figure.
bool onLine(const LineParam& line, const Vector& point, const Vector& hint, double r, Vector* centre) {
  Vector foot;
  if (tvsVclcPerLin(&line.start, &line.end, &hint, &foot) >= kRkGeomTol) {
    *centre = add(point, mul(r, unit(sub(hint, foot))));
    return true;
  }
  Vector s[2];
  if (!twoPointsAtDistance(line.start, line.end, point, r, s)) return false;
  const Vector& pick = std::fabs(s[0].x - s[1].x) >= kRkGeomTol ? (s[0].x > s[1].x ? s[0] : s[1])
                                                                 : (s[0].y < s[1].y ? s[0] : s[1]);
  *centre = add(point, rot90(sub(pick, point)));
  return true;
}

// The point was picked on an ellipse: the circle stands on its tangent
// there, on the side away from the ellipse's centre.
bool onEllipse(const FigRec& fig, const Vector& point, double r, Vector* centre) {
  FigEllipse e;
  if (!fgclcFigEllipse(fig, &e)) return false;
  Vector s[2];
  if (!twoPointsAtDistance(point, tangentPointOf(e, point), point, r, s)) return false;
  Vector c0 = add(point, rot90(sub(s[0], point))), c1 = add(point, rot90(sub(s[1], point)));
  *centre = dist(c0, e.centre) > dist(c1, e.centre) ? c0 : c1;
  return true;
}

// Up to 500 passes from one guess; true with the settled centre.
bool followGuess(const FigRec& fig, const Vector& point, const Vector& pick, double r, const Vector& guess,
                 Vector* solution) {
  PickedPoint start;
  if (!fgclcNearFarByPick(fig, guess, pick, &start)) return false;
  Vector z = guess;
  for (int pass = 0; pass < kPassesPerGuess; ++pass) {
    Vector n = modePoint(fig, start.mode, z, pick);
    Vector d = sub(z, n), e = sub(z, point);
    double ld = rkvec::length(d), le = rkvec::length(e);
    Vector a = ld < kRkGeomTol ? n : add(n, mul(r / ld, d));
    Vector b = le < kRkGeomTol ? point : add(point, mul(r / le, e));
    double x = cross(d, e);
    double t = std::fabs(x) < kRkGeomTol ? 1.0 : dot(sub(b, a), e) / x;
    if (!(std::fabs(t) <= kStepLimit)) t = 1.0;
    Vector next = add(a, mul(t, rot90(d)));
    if (!finitePoint(next)) return false;
    if (sysVclcCheckEquPnt(&next, &z)) {
      *solution = next;
      return true;
    }
    z = next;
  }
  return false;
}

bool iterate(const FigRec& fig, const Vector& point, const Vector& pick, const Vector& hint, double r,
             Vector* centre) {
  Vector g[2];
  bool both = centreOn2Points(pick, point, r, &g[0]) && centreOn2Points(point, pick, r, &g[1]);
  if (both && sysVclcCheckEquPnt(&g[0], &g[1])) {
    *centre = g[0];
    return true;
  }
  if (!both) g[0] = mul(0.5, add(pick, point));
  Vector found[2];
  int nf = 0;
  for (int i = 0; i < (both ? 2 : 1); ++i) {
    if (followGuess(fig, point, pick, r, g[i], &found[nf])) ++nf;
  }
  if (nf == 0) return false;
  auto offHint = [&](const Vector& z) { return std::fabs(dist(hint, z) - r); };
  *centre = nf == 2 && offHint(found[0]) < offHint(found[1]) ? found[0] : found[nf - 1];
  return true;
}

bool circleThroughPointTouching(const FigRec& fig, const Vector& point, const Vector& pick, const Vector& hint,
                                double r, Vector* centre) {
  Vector o, foot;
  double rc;
  bool pickedAtPoint = dist(pick, point) < kRkGeomTol;
  switch (fig.kind) {
    case kEntLine:
      if (tvsVclcPerLin(&fig.line.start, &fig.line.end, &point, &foot) < kRkGeomTol)
        return onLine(fig.line, point, hint, r, centre);
      break;
    case kEntCirc:
    case kEntArc:
      if (pickedAtPoint && circleOf(fig, &o, &rc)) {
        *centre = add(o, mul((rc + r) / rc, sub(pick, o)));
        return true;
      }
      break;
    case kEntOval:
    case kEntEarc:
      if (pickedAtPoint) return onEllipse(fig, point, r, centre);
      break;
    default:
      return false;
  }
  return iterate(fig, point, pick, hint, r, centre);
}

}  // namespace

}  // namespace rkgeo

RK_API int tvsFgclcCircTPR(const Vector* point, const FigRec* fig, const Vector* pick, const Vector* hint,
                           double radius, Vector* centre) {
  using namespace rkgeo;
  if (!point || !fig || !pick || !hint || !centre || !finiteFigure(*fig) || !usableFigure(*fig)) return 0;
  if (!finitePoint(*point) || !finitePoint(*pick) || !finitePoint(*hint) || !std::isfinite(radius)) return 0;
  Vector c;
  if (!circleThroughPointTouching(*fig, *point, *pick, *hint, radius, &c) || !finitePoint(c)) return 0;
  *centre = c;
  return 1;
}
