// An ellipse or elliptic arc as a chain of at most nine circular arcs cut
// out of its eight-arc figure along the rays through its start and end.
// The figure and the result records are process-wide work tables, rebuilt
// by every call (the system calls this from one thread only).
#include <cmath>
#include <utility>

#include "RkEnti32/approx.h"
#include "RkEnti32/vector.h"
#include "approx/eight_arcs.h"

namespace {

using rkgeo::EightArcFigure;
using rkgeo::FigureArc;

constexpr double kQuarterTurn = 1.570796327;   // the quarter turn this approximation adds
constexpr double kRoundedPi = 3.141592654;     // the polar ranges' half and full turns
constexpr double kRoundedTwoPi = 6.283185307;
constexpr rkgeo::FigureRules kRules = {kRoundedPi, kRoundedTwoPi, false};

// The work tables: the figure of the last call and its result records.
EightArcFigure gFigure;
FigureArc gRecords[rkgeo::kMaxChainArcs];

// Where the ray from the origin at alpha leaves the circle of the figure arc
// that covers alpha; -1 when none does or the ray misses its circle.
int ApproxArcAtAngle(double alpha, Vector* point) {
  alpha = rkgeo::wrapAngle(alpha, kRoundedTwoPi);
  int k = rkgeo::locateArc(gFigure, alpha);
  if (k < 0) return -1;
  const FigureArc& p = gFigure.arc[k];
  Vector u{std::cos(alpha), std::sin(alpha)};
  double t0 = rkgeo::dot(u, p.centre), h = u.x * p.centre.y - u.y * p.centre.x;
  double disc = p.radius * p.radius - h * h;
  if (!(disc >= -kRkGeomTol)) return -1;
  double t = disc < kRkGeomTol ? t0 : t0 + std::sqrt(disc);
  if (!(t > 0)) return -1;
  *point = rkgeo::mul(t, u);
  return k;
}

// One arc of radius r from the start direction to the end direction; end
// and start in one direction make a full turn.
int circleRecord(double r, double startAngle, double endAngle) {
  gRecords[0] = {{r * std::cos(startAngle), r * std::sin(startAngle)},
                 {r * std::cos(endAngle), r * std::sin(endAngle)},
                 {0.0, 0.0},
                 0.0,
                 0.0,
                 r};
  return 1;
}

// The shape of the cut when both ends fall on one figure arc: one arc, or the
// chain around the figure (also for the whole ellipse, with E = S).
bool oneArcOnArc(int s, double startAngle, double endAngle, bool* whole) {
  double from = startAngle, to = endAngle;
  if (s == 0) {
    from = rkgeo::wrapAngle(startAngle + kQuarterTurn, kRoundedTwoPi);
    to = rkgeo::wrapAngle(endAngle + kQuarterTurn, kRoundedTwoPi);
  }
  *whole = std::fabs(from - to) < kRkGeomTol;
  return !*whole && from <= to;
}

// The chain in the ellipse's frame; the number of records, 0 when refused.
int approximate(double a, double b, double startAngle, double endAngle) {
  a = std::fabs(a);
  b = std::fabs(b);
  if (!(a >= kRkGeomTol) || !(b >= kRkGeomTol) || a < b || !(a < INFINITY)) return 0;
  if (a - b < kRkGeomTol) return circleRecord(a, startAngle, endAngle);
  switch (rkgeo::buildEightArcs(a, b, kRules, &gFigure)) {
    case rkgeo::BuildResult::kNearlyCircular: return circleRecord(std::sqrt(a * b), startAngle, endAngle);
    case rkgeo::BuildResult::kFailed: return 0;
    case rkgeo::BuildResult::kBuilt: break;
  }
  Vector S, E;
  int s = ApproxArcAtAngle(startAngle, &S), e = ApproxArcAtAngle(endAngle, &E);
  if (s < 0 || e < 0) return 0;
  bool whole = false, one = s == e && oneArcOnArc(s, startAngle, endAngle, &whole);
  if (whole) E = S;
  return rkgeo::chainArcs(gFigure, s, e, S, E, one, gRecords);
}

}  // namespace

RK_API uint16_t sysVclcEllipseToArc(const Vector* centre, const Vector* start, const Vector* end, double angle,
                                    double r1, double r2, double direction, ArcParam* arcs) {
  if (!centre || !start || !end || !arcs) return 0;
  if (r1 < r2) {
    std::swap(r1, r2);
    angle += kQuarterTurn;
  }
  const Vector* from = direction < 1.0 ? end : start;
  const Vector* to = direction < 1.0 ? start : end;
  Vector axisPoint{centre->x + std::cos(angle), centre->y + std::sin(angle)};
  double startAngle = tvsVclcAngle3P(centre, &axisPoint, from);
  if (std::fabs(startAngle - kRkTwoPi) < kRkGeomTol) startAngle = 0.0;
  double endAngle = tvsVclcAngle3P(centre, &axisPoint, to);
  int n = approximate(r1, r2, startAngle, endAngle);
  double c = std::cos(angle), s = std::sin(angle);
  auto place = [&](const Vector& p) { return Vector{centre->x + p.x * c - p.y * s, centre->y + p.x * s + p.y * c}; };
  for (int i = 0; i < n; ++i) {
    const FigureArc& r = gRecords[i];
    arcs[i] = ArcParam{};
    arcs[i].centre = place(r.centre);
    arcs[i].start = place(r.start);
    arcs[i].end = place(r.end);
    arcs[i].radius = r.radius;
    arcs[i].direction = 1;
  }
  return static_cast<uint16_t>(n);
}
