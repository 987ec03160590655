// Curves as circular arcs: the chain of an ellipse or elliptic arc (radii of
// the eight-arc figure, shared ends, centres on the common normal, cuts on
// the rays through the ends), the allocated arcs of an elliptic arc, and
// splines within their tolerance with straight records where they are flat.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "figures.h"

namespace {

using geotest::dist;

// Zero when u and v are parallel. Its size is |u||v| times the sine of the angle between them, so
// a check against it needs a bound that scales with the lengths.
double cross(Vector u, Vector v) { return u.x * v.y - u.y * v.x; }
Vector sub(Vector a, Vector b) { return {a.x - b.x, a.y - b.y}; }

// The ellipse arc chain holds together: consecutive arcs share an end,
// and both centres lie on the normal through it.
void expectContinuousChain(const ArcParam* arcs, int n, double tol) {
  // Joints are checked first, and a chain of one arc has none. The ends that two arcs share must
  // agree within tol.
  for (int i = 0; i + 1 < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(dist(arcs[i].end, arcs[i + 1].start), tol);
    Vector joint = arcs[i].end;
    // Both vectors start at the joint and are as long as their arc's radius, so the product grows
    // with the radii and the bound is widened by their sum. A kink at the joint would turn the two
    // directions apart.
    EXPECT_LT(std::fabs(cross(sub(arcs[i].centre, joint), sub(arcs[i + 1].centre, joint))),
              tol * (arcs[i].radius + arcs[i + 1].radius));
  }
  // Each record must also agree with itself: both ends lie at the radius from its centre, and the
  // direction is 1 whatever direction the caller asked for.
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(arcs[i].direction, 1);
    EXPECT_NEAR(dist(arcs[i].start, arcs[i].centre), arcs[i].radius, tol);
    EXPECT_NEAR(dist(arcs[i].end, arcs[i].centre), arcs[i].radius, tol);
  }
}

bool onRay(Vector centre, Vector through, Vector p) {
  Vector d = sub(through, centre), q = sub(p, centre);
  // Dividing by both lengths makes this a bound of 1e-6 on the sine of the angle, whatever the
  // size of the figure. The positive dot product rejects the opposite ray, and a p equal to the
  // centre fails because 0 < 0 is false.
  return std::fabs(cross(d, q)) < 1e-6 * std::hypot(d.x, d.y) * std::hypot(q.x, q.y) && d.x * q.x + d.y * q.y > 0;
}

TEST(EllipseToArcs, WholeEllipseIsNineArcsOfTheThreeRadii) {
  Vector c{3, -1};
  for (double angle : {0.0, 0.7, -2.0}) {
    SCOPED_TRACE(angle);
    // The same point is passed as start and end, which asks for the whole ellipse and not for an
    // empty arc.
    Vector s = geotest::onEllipse(c, 2, 1, angle, 0.3);
    ArcParam arcs[9];
    ASSERT_EQ(sysVclcEllipseToArc(&c, &s, &s, angle, 2, 1, 1.0, arcs), 9);
    // For half axes a = 2 and b = 1 these are b*b/a = 0.5, sqrt(a*b) = 1.414 and a*a/b = 4.
    const double radii[3] = {0.5, std::sqrt(2.0), 4};
    for (const ArcParam& a : arcs) {
      bool known = false;
      for (double r : radii) known |= std::fabs(a.radius - r) < 1e-9;
      EXPECT_TRUE(known) << a.radius;
    }
    // The start falls inside one of the eight figure arcs, so that arc supplies both the first and
    // the last record: 8 + 1 = 9.
    EXPECT_NEAR(arcs[0].radius, arcs[8].radius, 1e-12);  // the first figure arc, cut in two
    expectContinuousChain(arcs, 9, 1e-6);
    EXPECT_LT(dist(arcs[8].end, arcs[0].start), 1e-9);
    EXPECT_TRUE(onRay(c, s, arcs[0].start));
  }
}

TEST(EllipseToArcs, AxesExchangedDirectionsAndOneFigureArc) {
  Vector c{0, 0};
  Vector s = geotest::onEllipse(c, 2, 1, 0, 0.4), e = geotest::onEllipse(c, 2, 1, 0, 2.0);
  ArcParam wide[9], tall[9], forward[9], backward[9];
  // r1 < r2 is the same ellipse with its axes exchanged.
  uint16_t n = sysVclcEllipseToArc(&c, &s, &e, 0, 2, 1, 1.0, wide);
  // Radius 1 now lies along -90 degrees and radius 2 along 0, the same outline as before. The
  // angle is pi/2 rounded to nine decimals, about 2e-10 off, which is why the points below are
  // compared to 1e-8 and not more tightly.
  ASSERT_EQ(sysVclcEllipseToArc(&c, &s, &e, -1.570796327, 1, 2, 1.0, tall), n);
  for (uint16_t i = 0; i < n; ++i) {
    EXPECT_NEAR(wide[i].radius, tall[i].radius, 1e-9);
    EXPECT_LT(dist(wide[i].start, tall[i].start), 1e-8);
  }
  // Direction 0 is direction 1 with the ends exchanged; every arc turns counter-clockwise.
  uint16_t nf = sysVclcEllipseToArc(&c, &e, &s, 0, 2, 1, 1.0, forward);
  // Going from s to e in direction 0 covers the same part as going from e to s in direction 1, so
  // the backward chain must start on the ray of e and finish on the ray of s.
  ASSERT_EQ(sysVclcEllipseToArc(&c, &s, &e, 0, 2, 1, 0.0, backward), nf);
  for (uint16_t i = 0; i < nf; ++i) {
    EXPECT_LT(dist(forward[i].start, backward[i].start), 1e-12);
    EXPECT_EQ(backward[i].direction, 1);
  }
  expectContinuousChain(backward, nf, 1e-6);
  EXPECT_TRUE(onRay(c, e, backward[0].start));
  EXPECT_TRUE(onRay(c, s, backward[nf - 1].end));
  // Both ends within the first blend arc: one arc of radius sqrt(r1 r2).
  Vector b0 = geotest::onEllipse(c, 2, 1, 0, 0.55), b1 = geotest::onEllipse(c, 2, 1, 0, 0.6);
  // Parameters 0.55 and 0.6 lie between the same two joints, so nothing is cut in between and the
  // count is 1.
  ASSERT_EQ(sysVclcEllipseToArc(&c, &b0, &b1, 0, 2, 1, 1.0, forward), 1);
  EXPECT_NEAR(forward[0].radius, std::sqrt(2.0), 1e-9);
}

TEST(EllipseToArcs, CirclesAndRefusedRadii) {
  Vector c{1, 1}, s{4, 1}, up{1, 4}, left{-2, 1};
  ArcParam arcs[9];
  // With equal radii there are no figure arcs to join: one record of radius 3 runs the quarter
  // turn from (4, 1) to (1, 4).
  ASSERT_EQ(sysVclcEllipseToArc(&c, &s, &up, 0, 3, 3, 1.0, arcs), 1);
  EXPECT_EQ(arcs[0].radius, 3);
  EXPECT_LT(dist(arcs[0].start, s), 1e-12);
  EXPECT_LT(dist(arcs[0].end, up), 1e-12);
  // Parallel directions: the same one is a full turn, the opposite one a half.
  ASSERT_EQ(sysVclcEllipseToArc(&c, &s, &s, 0, 3, 3, 1.0, arcs), 1);
  EXPECT_LT(dist(arcs[0].start, arcs[0].end), 1e-12);
  ASSERT_EQ(sysVclcEllipseToArc(&c, &s, &left, 0, 3, 3, 1.0, arcs), 1);
  EXPECT_LT(dist(arcs[0].end, left), 1e-12);
  // A nearly circular ellipse takes the circle case.
  ASSERT_EQ(sysVclcEllipseToArc(&c, &s, &up, 0, 3, 3 - 1e-5, 1.0, arcs), 1);
  // The radius is the geometric mean, sqrt(3 * 2.99999) = 2.999995, and not either of the two
  // given radii.
  EXPECT_NEAR(arcs[0].radius, std::sqrt(3 * (3 - 1e-5)), 1e-12);
  // Zero, a tiny radius and NaN are each tried in both positions, and the count 0 is the only sign
  // of refusal. NaN needs its own case because every ordered comparison with it is false.
  for (double r2 : {0.0, 1e-7, double(NAN)}) {
    SCOPED_TRACE(r2);
    EXPECT_EQ(sysVclcEllipseToArc(&c, &s, &up, 0, 3, r2, 1.0, arcs), 0);
    EXPECT_EQ(sysVclcEllipseToArc(&c, &s, &up, 0, r2, 3, 1.0, arcs), 0);
  }
}

TEST(EllipseToArcs, RandomArcsChainBetweenTheirEndRays) {
  geotest::Random rnd;
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    Vector c = rnd.point(20);
    // The ratio stays between 0.05 and 0.95, so a is always the longer half axis and the circle
    // case is kept out of the way. The three radii below depend on that order.
    double a = rnd.uniform(0.5, 20), b = a * rnd.uniform(0.05, 0.95), angle = rnd.uniform(-7, 7);
    Vector s = geotest::onEllipse(c, a, b, angle, rnd.uniform(0, 6.3)), e = geotest::onEllipse(c, a, b, angle, rnd.uniform(0, 6.3));
    ArcParam arcs[9];
    uint16_t n = sysVclcEllipseToArc(&c, &s, &e, angle, a, b, 1.0, arcs);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 9);
    // Tolerances grow with a, since a*a/b can reach 20 * a, which is 400 for the largest ellipse
    // drawn here.
    expectContinuousChain(arcs, n, 1e-6 * a);
    EXPECT_TRUE(onRay(c, s, arcs[0].start));
    EXPECT_TRUE(onRay(c, e, arcs[n - 1].end));
    for (uint16_t k = 0; k < n; ++k) {
      double r = arcs[k].radius;
      bool known = std::fabs(r - b * b / a) < 1e-9 * a || std::fabs(r - std::sqrt(a * b)) < 1e-9 * a ||
                   std::fabs(r - a * a / b) < 1e-9 * a;
      EXPECT_TRUE(known) << r;
    }
  }
}

// Owns the records a conversion allocates. The destructor frees them even when an ASSERT leaves
// the test early, and checks that the free succeeds; a null p is skipped, so a refused conversion
// needs no special care.
struct Block {
  ArcParam* p = nullptr;
  uint16_t n = 0;
  ~Block() {
    if (p) {
      EXPECT_EQ(sysKrnlGlobalFreePtr(p), 1);
    }
  }
};

TEST(EllipticArcRecords, CircleWholeEllipseAndOneFigureArc) {
  {
    Block b;
    // Equal radii make this a circular arc, which passes through as one record with its own ends.
    EarcParam round = geotest::earcOf({0, 0}, 2, 2, 0.3, 0.2, 1.4);
    b.p = tvsFgclcEarcToArc(&round, &b.n);
    ASSERT_NE(b.p, nullptr);
    ASSERT_EQ(b.n, 1);
    EXPECT_EQ(b.p[0].radius, 2);
    EXPECT_LT(dist(b.p[0].start, round.start), 1e-12);
    EXPECT_LT(dist(b.p[0].end, round.end), 1e-12);
  }
  for (uint8_t direction : {1, 0}) {
    SCOPED_TRACE(direction);
    Block b;
    // Equal parameters 1.0 and 1.0 stand for the whole ellipse, in either direction.
    EarcParam whole = geotest::earcOf({1, 2}, 2, 1, 0.5, 1.0, 1.0, direction);
    b.p = tvsFgclcEarcToArc(&whole, &b.n);
    ASSERT_NE(b.p, nullptr);
    ASSERT_EQ(b.n, 9);
    expectContinuousChain(b.p, 9, 1e-6);
    EXPECT_LT(dist(b.p[8].end, b.p[0].start), 1e-9);
  }
  {
    // Both ends on one figure arc with the start first, however close: one record.
    Block b;
    // Ends only 1e-7 apart must not be taken for equal ones, which would give the nine records of
    // a whole ellipse.
    EarcParam close = geotest::earcOf({0, 0}, 2, 1, 0, 0.6, 0.6 + 1e-7);
    b.p = tvsFgclcEarcToArc(&close, &b.n);
    ASSERT_NE(b.p, nullptr);
    EXPECT_EQ(b.n, 1);
  }
  {
    Block b;
    // From 2.0 back to 0.4 in direction 0 is the same piece as from 0.4 to 2.0 in direction 1, so
    // both calls must give the same starts in the same order.
    EarcParam reversed = geotest::earcOf({0, 0}, 2, 1, 0, 2.0, 0.4, 0);
    EarcParam forward = geotest::earcOf({0, 0}, 2, 1, 0, 0.4, 2.0, 1);
    b.p = tvsFgclcEarcToArc(&reversed, &b.n);
    Block f;
    f.p = tvsFgclcEarcToArc(&forward, &f.n);
    ASSERT_NE(b.p, nullptr);
    ASSERT_EQ(b.n, f.n);
    for (uint16_t i = 0; i < b.n; ++i) EXPECT_LT(dist(b.p[i].start, f.p[i].start), 1e-12);
    expectContinuousChain(b.p, b.n, 1e-6);
  }
  EarcParam flat = geotest::earcOf({0, 0}, 2, 0, 0, 0.4, 2.0);
  // The preset 7 shows that a refusal writes the count as well as returning null.
  uint16_t n = 7;
  EXPECT_EQ(tvsFgclcEarcToArc(&flat, &n), nullptr);
  EXPECT_EQ(n, 0);
}

// The distance from p to a record (an arc within its range, or a segment).
double toRecord(const ArcParam& a, Vector p) {
  if (a.radius < 1e-6) {
    Vector d = sub(a.end, a.start);
    // Projects p on the segment and clamps to its ends. The 1e-300 prevents 0/0 when start and end
    // coincide; t is then 0 and the distance is taken to the start.
    double t = std::fmax(0.0, std::fmin(1.0, ((p.x - a.start.x) * d.x + (p.y - a.start.y) * d.y) / (d.x * d.x + d.y * d.y + 1e-300)));
    return dist(p, {a.start.x + t * d.x, a.start.y + t * d.y});
  }
  // Ends are swapped for a record that does not turn counter-clockwise, so the range test gets
  // them in one order.
  Vector from = a.direction == 1 ? a.start : a.end, to = a.direction == 1 ? a.end : a.start;
  if (geotest::inAngularRange(p, a.centre, from, to, 1e-9)) return std::fabs(dist(p, a.centre) - a.radius);
  // Outside the arc's range the nearest point of the arc is one of its ends.
  return std::fmin(dist(p, a.start), dist(p, a.end));
}

// The Catmull-Rom curve through the points, sampled densely per segment.
std::vector<Vector> sampleSpline(const std::vector<Vector>& pts, bool closed) {
  size_t n = pts.size(), segments = closed ? n : n - 1;
  // Indices wrap round in both directions: with four points at(-1) is point 3 and at(4) is point
  // 0.
  auto at = [&](long i) { return pts[(i % long(n) + n) % n]; };
  std::vector<Vector> out;
  for (size_t i = 0; i < segments; ++i) {
    Vector p0 = at(i), p1 = at(i + 1);
    // An inner tangent is half the difference of the two neighbouring points. The free ends of an
    // open spline have a zero tangent instead, and so never use the wrapped neighbour.
    Vector m0 = (i == 0 && !closed) ? Vector{0, 0} : Vector{(p1.x - at(long(i) - 1).x) / 2, (p1.y - at(long(i) - 1).y) / 2};
    Vector m1 = (i + 1 == n - 1 && !closed) ? Vector{0, 0} : Vector{(at(i + 2).x - p0.x) / 2, (at(i + 2).y - p0.y) / 2};
    for (int k = 0; k <= 200; ++k) {
      double t = k / 200.0, t2 = t * t, t3 = t2 * t;
      // Cubic Hermite weights: at t = 0 only h00 is 1, giving p0, and at t = 1 only h01 is 1,
      // giving p1.
      double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
      out.push_back({h00 * p0.x + h10 * m0.x + h01 * p1.x + h11 * m1.x, h00 * p0.y + h10 * m0.y + h01 * p1.y + h11 * m1.y});
    }
  }
  return out;
}

TEST(SplineToArcs, DenseSamplesLieWithinTheToleranceOfTheRecords) {
  const std::vector<Vector> shapes[] = {
      {{0, 0}, {10, 5}, {20, 0}, {30, 8}, {40, 2}},
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
      {{0, 0}, {3, 7}, {-4, 9}, {-8, 2}, {-3, -5}, {5, -4}},
  };
  for (const auto& pts : shapes) {
    for (bool closed : {false, true}) {
      for (double tol : {0.05, 0.01}) {
        SCOPED_TRACE(testing::Message() << pts.size() << " points, closed " << closed << ", tolerance " << tol);
        SplineDesc s{static_cast<uint8_t>(closed), static_cast<uint16_t>(pts.size()), const_cast<Vector*>(pts.data())};
        Block b;
        b.p = tvsFgclcSplineToArc(&s, &b.n, tol);
        ASSERT_NE(b.p, nullptr);
        ASSERT_GT(b.n, 0);
        double worst = 0;
        // Each sample is measured to its nearest record, and the worst of these distances must
        // stay within the tolerance.
        for (const Vector& p : sampleSpline(pts, closed)) {
          double best = INFINITY;
          for (uint16_t i = 0; i < b.n; ++i) best = std::fmin(best, toRecord(b.p[i], p));
          worst = std::fmax(worst, best);
        }
        EXPECT_LE(worst, tol);
        for (uint16_t i = 0; i < b.n; ++i) {
          // Radius 0 marks a straight record, whose centre and direction carry no meaning and must
          // be zero.
          if (b.p[i].radius == 0) {
            EXPECT_EQ(b.p[i].centre.x, 0);
            EXPECT_EQ(b.p[i].direction, 0);
          }
        }
      }
    }
  }
}

TEST(SplineToArcs, ClosedSplinesHaveTheClosingSegment) {
  const std::vector<Vector> pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    SplineDesc s{static_cast<uint8_t>(closed), 4, const_cast<Vector*>(pts.data())};
    Block b;
    b.p = tvsFgclcSplineToArc(&s, &b.n, 0.05);
    ASSERT_NE(b.p, nullptr);
    double toClosing = INFINITY;  // the middle of the closing segment from (0, 10) to (0, 0)
    // The tangents there are (-5, -5) and (5, -5), so at t = 0.5 the curve has x = 0.125 * -5 -
    // 0.125 * 5 = -1.25 and y = 5.
    for (uint16_t i = 0; i < b.n; ++i) toClosing = std::fmin(toClosing, toRecord(b.p[i], {-1.25, 5}));
    if (closed) {
      EXPECT_LT(toClosing, 0.1);
    } else {
      // Without the closing segment the nearest spline points are far off; the end at (0, 0) is
      // about 5.15 away.
      EXPECT_GT(toClosing, 1.0);
    }
  }
}

TEST(SplineToArcs, StraightRecordsAndRefusals) {
  // The points are unevenly spaced but all on y = x / 2, so the curve through them never leaves
  // that line.
  const std::vector<Vector> line = {{0, 0}, {2, 1}, {4, 2}, {10, 5}};
  SplineDesc s{0, 4, const_cast<Vector*>(line.data())};
  {
    Block b;
    b.p = tvsFgclcSplineToArc(&s, &b.n, 0.01);
    ASSERT_NE(b.p, nullptr);
    for (uint16_t i = 0; i < b.n; ++i) {
      EXPECT_EQ(b.p[i].radius, 0);
      EXPECT_EQ(b.p[i].centre.x, 0);
      EXPECT_EQ(b.p[i].centre.y, 0);
      // The product is x * 1 - y * 2, which is zero exactly on the line y = x / 2.
      EXPECT_NEAR(cross(b.p[i].start, {2, 1}), 0, 1e-9);
    }
  }
  {
    // Shorter than ten tolerances: straight from end to end (a first step
    // and the straight record that closes the gap).
    const std::vector<Vector> twoPoints = {{0, 0}, {0.05, 0}};
    // The length 0.05 is below ten tolerances, 10 * 0.01 = 0.1.
    SplineDesc shortOne{0, 2, const_cast<Vector*>(twoPoints.data())};
    Block b;
    b.p = tvsFgclcSplineToArc(&shortOne, &b.n, 0.01);
    ASSERT_NE(b.p, nullptr);
    ASSERT_GE(b.n, 1);
    for (uint16_t i = 0; i < b.n; ++i) {
      EXPECT_EQ(b.p[i].radius, 0);
      EXPECT_EQ(b.p[i].start.y, 0);
      if (i) {
        EXPECT_LT(dist(b.p[i].start, b.p[i - 1].end), 1e-12);
      }
    }
    EXPECT_LT(dist(b.p[0].start, {0, 0}), 1e-12);
    EXPECT_LT(dist(b.p[b.n - 1].end, {0.05, 0}), 1e-12);
  }
  const Vector one{1, 1}, bad[2] = {{0, 0}, {NAN, 1}};
  struct Refusal {
    const char* why;
    SplineDesc spline;
    double tol;
  };
  const Refusal refusals[] = {
      {"one point", {0, 1, const_cast<Vector*>(&one)}, 0.01},
      {"no points", {1, 0, nullptr}, 0.01},
      {"no point array", {0, 3, nullptr}, 0.01},
      {"a point that is not a number", {0, 2, const_cast<Vector*>(bad)}, 0.01},
      {"no tolerance", s, 0.0},
      {"a negative tolerance", s, -1.0},
      {"a tolerance that is not a number", s, NAN},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.why);
    uint16_t n = 9;
    EXPECT_EQ(tvsFgclcSplineToArc(&r.spline, &n, r.tol), nullptr);
    EXPECT_EQ(n, 0);
  }
}

TEST(SplineToArcs, MemoryShortageAtEveryAllocationGivesNothing) {
  std::vector<Vector> pts;
  // A long wavy line at the fine tolerance of 0.002 needs more than 500 records, so the run
  // includes allocations made while the block grows.
  for (int i = 0; i < 40; ++i) pts.push_back({i * 3.0, 10 * std::sin(i * 0.7)});
  SplineDesc s{1, static_cast<uint16_t>(pts.size()), pts.data()};
  uint16_t full = 0;
  {
    Block b;
    b.p = tvsFgclcSplineToArc(&s, &b.n, 0.002);
    ASSERT_NE(b.p, nullptr);
    full = b.n;
  }
  ASSERT_GT(full, 500);  // the block had to grow
  for (long n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    // Lets n allocations pass before one fails, so the loop moves the failure one allocation
    // further each time.
    rkHeapFailAfter(nullptr, n);
    uint16_t count = 9;
    ArcParam* p = tvsFgclcSplineToArc(&s, &count, 0.002);
    // The failure is switched off before the result is checked or freed.
    rkHeapFailAfter(nullptr, -1);
    // A pointer may come back when the failure did not stop the conversion, but then the result
    // must be complete. A shortened list with a valid pointer would be caught by the count.
    if (p) {
      EXPECT_EQ(count, full);
      sysKrnlGlobalFreePtr(p);
    } else {
      EXPECT_EQ(count, 0);
    }
  }
}

}  // namespace
