// An elliptic arc as arc records in a block of the kernel's allocator: the
// eight-arc figure of the ellipse cut between the arc's start and end
// directions, every arc counter-clockwise.
#include <cmath>

#include "RkEnti32/approx.h"
#include "RkEnti32/vector.h"
#include "RkSys32.h"
#include "approx/eight_arcs.h"

namespace {

using rkgeo::EightArcFigure;
using rkgeo::FigureArc;

constexpr uint32_t kAllocFlags = 2;
constexpr int kBlockRecords = 10;  // records reserved for a cut ellipse
constexpr rkgeo::FigureRules kRules = {kRkPi, kRkTwoPi, true};

// The cut point for polar angle alpha on a figure arc: on the ray to the
// true ellipse, then along the ray from the arc's centre onto its circle.
Vector cutPoint(const FigureArc& arc, double alpha, double a, double b) {
  Vector p{std::cos(alpha), std::sin(alpha)}, origin{0.0, 0.0};
  sysVclcMoveElpsPnt(&p, &origin, a, b, 0.0);
  sysVclcMoveCarcPnt(&p, &arc.centre, arc.radius);
  return p;
}

ArcParam placed(const FigureArc& arc, const Vector& centre, double angle) {
  Vector origin{0.0, 0.0};
  ArcParam r{};
  r.centre = tvsVclcTransVec(&arc.centre, &origin, &centre, 1.0, angle);
  r.start = tvsVclcTransVec(&arc.start, &origin, &centre, 1.0, angle);
  r.end = tvsVclcTransVec(&arc.end, &origin, &centre, 1.0, angle);
  r.radius = arc.radius;
  r.direction = 1;
  return r;
}

ArcParam* circleBlock(const Vector& centre, double r, double startAngle, double endAngle, double angle,
                      uint16_t* count) {
  auto* block = static_cast<ArcParam*>(sysKrnlGlobalAllocPtr(kAllocFlags, sizeof(ArcParam)));
  if (!block) return nullptr;
  block->centre = centre;
  block->start = {centre.x + r * std::cos(angle + startAngle), centre.y + r * std::sin(angle + startAngle)};
  block->end = {centre.x + r * std::cos(angle + endAngle), centre.y + r * std::sin(angle + endAngle)};
  block->radius = r;
  block->direction = 1;
  *count = 1;
  return block;
}

// When both cuts fall on one figure arc: one arc, or once around the figure.
bool oneArcOnArc(int s, double startAngle, double endAngle, bool* whole) {
  if (s == 0) {
    startAngle = rkgeo::wrapAngle(startAngle + kRkHalfPi, kRkTwoPi);
    endAngle = rkgeo::wrapAngle(endAngle + kRkHalfPi, kRkTwoPi);
  }
  if (startAngle < endAngle) return true;
  *whole = std::fabs(startAngle - endAngle) < kRkGeomTol;
  return false;
}

ArcParam* cutFigure(const EarcParam& g, double a, double b, double angle, double startAngle, double endAngle,
                    uint16_t* count) {
  EightArcFigure fig;
  switch (rkgeo::buildEightArcs(a, b, kRules, &fig)) {
    case rkgeo::BuildResult::kNearlyCircular:
      return circleBlock(g.centre, std::sqrt(a * b), startAngle, endAngle, angle, count);
    case rkgeo::BuildResult::kFailed: return nullptr;
    case rkgeo::BuildResult::kBuilt: break;
  }
  int s = rkgeo::locateArc(fig, rkgeo::wrapAngle(startAngle, kRkTwoPi));
  int e = rkgeo::locateArc(fig, rkgeo::wrapAngle(endAngle, kRkTwoPi));
  if (s < 0 || e < 0) return nullptr;
  Vector S = cutPoint(fig.arc[s], startAngle, a, b), E = cutPoint(fig.arc[e], endAngle, a, b);
  bool whole = false, one = s == e && oneArcOnArc(s, startAngle, endAngle, &whole);
  if (whole) E = S;
  FigureArc chain[rkgeo::kMaxChainArcs];
  int n = rkgeo::chainArcs(fig, s, e, S, E, one, chain);
  auto* block = static_cast<ArcParam*>(sysKrnlGlobalAllocPtr(kAllocFlags, kBlockRecords * sizeof(ArcParam)));
  if (!block) return nullptr;
  for (int i = 0; i < n; ++i) block[i] = placed(chain[i], g.centre, angle);
  *count = static_cast<uint16_t>(n);
  return block;
}

}  // namespace

RK_API ArcParam* tvsFgclcEarcToArc(const EarcParam* earc, uint16_t* count) {
  if (!earc || !count) return nullptr;
  *count = 0;
  const EarcParam& g = *earc;
  if (!rkgeo::usableRadius(g.longRadius) || !rkgeo::usableRadius(g.shortRadius)) return nullptr;
  double a = std::fmax(g.longRadius, g.shortRadius), b = std::fmin(g.longRadius, g.shortRadius);
  if (b < kRkGeomTol) return nullptr;
  double angle = g.axisAngle + (g.longRadius < g.shortRadius ? kRkHalfPi : 0.0);
  Vector from, to;
  rkgeo::ccwEnds(g, &from, &to);
  Vector axisPoint{g.centre.x + std::cos(angle), g.centre.y + std::sin(angle)};
  double startAngle = tvsVclcAngle3P(&g.centre, &axisPoint, &from);
  if (std::fabs(startAngle - kRkTwoPi) < kRkGeomTol) startAngle = 0.0;
  double endAngle = tvsVclcAngle3P(&g.centre, &axisPoint, &to);
  if (std::fabs(a - b) < kRkGeomTol) return circleBlock(g.centre, a, startAngle, endAngle, angle, count);
  return cutFigure(g, a, b, angle, startAngle, endAngle, count);
}
