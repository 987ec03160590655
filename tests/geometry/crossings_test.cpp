// Crossings of lines, circles, arcs and ellipses: the defining examples,
// the parallel shared-end rule, and over seeded random pairs that every
// reported point lies on both figures and within the segment and arc
// ranges, with the count that the configuration calls for.
#include <gtest/gtest.h>

#include <cmath>

#include "figures.h"

namespace {

using geotest::dist;

void expectPoint(const Vector& got, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(got.x, x, tol);
  EXPECT_NEAR(got.y, y, tol);
}

// The cross product over the length is the distance from the line. Being no farther than the
// length from either end then keeps the point between the ends. A line of no length gives NaN and
// so false.
bool onSegment(const LineParam& l, Vector p, double tol) {
  double len = dist(l.start, l.end);
  double across = std::fabs((l.end.x - l.start.x) * (p.y - l.start.y) - (l.end.y - l.start.y) * (p.x - l.start.x)) / len;
  return across < tol && dist(p, l.start) <= len + tol && dist(p, l.end) <= len + tol;
}

// Direction 1 runs from start to end; any other value swaps the ends, so the range check gets them
// in one sense of rotation. The angular slack is fixed at 1e-6 and separate from tol, so a
// crossing at an arc's end still counts.
bool onArc(const ArcParam& a, Vector p, double tol) {
  Vector from = a.direction == 1 ? a.start : a.end, to = a.direction == 1 ? a.end : a.start;
  return std::fabs(dist(p, a.centre) - a.radius) < tol && geotest::inAngularRange(p, a.centre, from, to, 1e-6);
}

// The range is judged by the points' directions from the centre, not by the ellipse's parameter
// angle.
bool onEarc(const EarcParam& e, Vector p, double tol) {
  Vector from = e.direction == 1 ? e.start : e.end, to = e.direction == 1 ? e.end : e.start;
  return geotest::ellipseDistance(p, e.centre, e.longRadius, e.shortRadius, e.axisAngle) < tol &&
         geotest::inAngularRange(p, e.centre, from, to, 1e-6);
}

TEST(CircleCrossings, TouchingSecantApartAndNested) {
  struct Case {
    const char* why;
    Vector c1;
    double r1;
    Vector c2;
    double r2;
    uint16_t count;
    Vector p0, p1;
  };
  // Circles of radius 6 with centres 10 apart meet at x = 5, at a height of sqrt(36 - 25) =
  // sqrt(11). The first result is the one to the left when looking from the first centre to the
  // second.
  const double h = std::sqrt(11.0);
  const Case cases[] = {
      {"touching outside", {0, 0}, 5, {10, 0}, 5, 1, {5, 0}, {}},
      {"secant: +quarter turn first", {0, 0}, 6, {10, 0}, 6, 2, {5, h}, {5, -h}},
      {"touching inside", {0, 0}, 5, {1, 0}, 4, 1, {5, 0}, {}},
      {"apart", {0, 0}, 1, {10, 0}, 2, 0, {}, {}},
      {"nested", {0, 0}, 5, {1, 0}, 1, 0, {}, {}},
      {"one circle twice", {2, 2}, 3, {2, 2}, 3, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Vector out[2] = {};
    ASSERT_EQ(sysVclcCross2Cir(&c.c1, c.r1, &c.c2, c.r2, out), c.count);
    if (c.count >= 1) expectPoint(out[0], c.p0.x, c.p0.y);
    if (c.count == 2) expectPoint(out[1], c.p1.x, c.p1.y);
    // The point goes in as the pick and comes back as the crossing nearest to it. For the secant
    // pair (5, -1) selects the lower crossing, which is the second in the list; a touching pair
    // has only the first to offer.
    Vector near{5, -1};
    EXPECT_EQ(sysVclcCalcCCPnt(&c.c1, c.r1, &c.c2, c.r2, &near), c.count ? 1 : 0);
    if (c.count) expectPoint(near, c.count == 2 ? c.p1.x : c.p0.x, c.count == 2 ? c.p1.y : c.p0.y);
  }
}

TEST(CircleCrossings, RandomPairsCrossOnBothCircles) {
  geotest::Random rnd;
  for (int i = 0; i < 500; ++i) {
    SCOPED_TRACE(i);
    Vector c1 = rnd.point(100), c2 = rnd.point(100);
    double r1 = rnd.uniform(0.5, 80), r2 = rnd.uniform(0.5, 80), L = dist(c1, c2);
    Vector out[2];
    uint16_t n = sysVclcCross2Cir(&c1, r1, &c2, r2, out);
    // Between secant and apart lies a band of 1e-3 around touching where rounding may decide the
    // count, so no count is asserted there. Points reported in that band must still lie on both
    // circles.
    bool secant = L < r1 + r2 - 1e-3 && L > std::fabs(r1 - r2) + 1e-3;
    bool apart = L > r1 + r2 + 1e-3 || L < std::fabs(r1 - r2) - 1e-3;
    if (secant) {
      EXPECT_EQ(n, 2);
    }
    if (apart) {
      EXPECT_EQ(n, 0);
    }
    for (uint16_t k = 0; k < n; ++k) {
      // The allowance grows with the radius and the distance of the centres, as the rounding error
      // does.
      EXPECT_NEAR(dist(out[k], c1), r1, 1e-8 * (r1 + L));
      EXPECT_NEAR(dist(out[k], c2), r2, 1e-8 * (r2 + L));
    }
  }
}

TEST(ArcCrossings, ArcsOfOneCircleMeetAtSharedEnds) {
  const double r = 3;
  struct Case {
    const char* why;
    ArcParam a1, a2;
    uint16_t count;
    Vector p0, p1;
  };
  // Two arcs of one circle have no isolated crossings, and the circle routine reports 0 for
  // identical circles. What counts here are the shared ends: one where the arcs follow each other,
  // two where they close the circle, with the first arc's start listed first.
  const Case cases[] = {
      {"end of the first is the start of the second", geotest::arcOf({0, 0}, r, 0, M_PI / 2),
       geotest::arcOf({0, 0}, r, M_PI / 2, M_PI), 1, {0, r}, {}},
      {"start of the first is the end of the second", geotest::arcOf({0, 0}, r, M_PI / 2, M_PI),
       geotest::arcOf({0, 0}, r, 0, M_PI / 2), 1, {0, r}, {}},
      {"together they close the circle", geotest::arcOf({0, 0}, r, 0, M_PI), geotest::arcOf({0, 0}, r, M_PI, 0),
       2, {r, 0}, {-r, 0}},
      {"clockwise arcs are read from their ends", geotest::arcOf({0, 0}, r, M_PI / 2, 0, 0),
       geotest::arcOf({0, 0}, r, M_PI, M_PI / 2, 0), 1, {0, r}, {}},
      {"apart on one circle", geotest::arcOf({0, 0}, r, 0, 0.5), geotest::arcOf({0, 0}, r, 1, 2), 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The odd starting value shows that the count is written even when nothing is found. The
    // return value only says whether there is a crossing.
    uint16_t n = 99;
    Vector out[2] = {};
    EXPECT_EQ(tvsVclcCross2A(&c.a1, &c.a2, &n, out), c.count ? 1 : 0);
    ASSERT_EQ(n, c.count);
    if (n >= 1) expectPoint(out[0], c.p0.x, c.p0.y);
    if (n == 2) expectPoint(out[1], c.p1.x, c.p1.y);
  }
}

TEST(ArcCrossings, RandomArcsReportEveryCrossingOfTheirRanges) {
  geotest::Random rnd;
  for (int i = 0; i < 500; ++i) {
    SCOPED_TRACE(i);
    // The two direction expressions differ in period, so the arcs meet in all four combinations of
    // senses.
    ArcParam a1 = geotest::arcOf(rnd.point(20), rnd.uniform(1, 20), rnd.uniform(0, 6.3), rnd.uniform(0, 6.3), i % 2);
    ArcParam a2 = geotest::arcOf(rnd.point(20), rnd.uniform(1, 20), rnd.uniform(0, 6.3), rnd.uniform(0, 6.3), i % 3 == 0);
    Vector full[2], out[2];
    uint16_t all = sysVclcCross2Cir(&a1.centre, a1.radius, &a2.centre, a2.radius, full), n = 0;
    int found = tvsVclcCross2A(&a1, &a2, &n, out);
    EXPECT_EQ(found, n ? 1 : 0);
    for (uint16_t k = 0; k < n; ++k) {
      EXPECT_TRUE(onArc(a1, out[k], 1e-8));
      EXPECT_TRUE(onArc(a2, out[k], 1e-8));
    }
    int inBoth = 0;
    // The loop above shows that no reported point is wrong; this count shows that none is missing.
    // It filters the crossings of the full circles by both arcs with the independent check.
    for (uint16_t k = 0; k < all; ++k) inBoth += onArc(a1, full[k], 1e-8) && onArc(a2, full[k], 1e-8);
    EXPECT_EQ(n, inBoth);
  }
}

TEST(LineCircleCrossings, TangentThroughCentreAndApart) {
  Vector c{0, 0};
  struct Case {
    const char* why;
    LineParam line;
    uint16_t count;
    Vector p0, p1;
  };
  // The line is taken as endless: from (0, 0) to (3, 4) it also yields (-3, -4), behind its start.
  // At height 3 the half chord is sqrt(25 - 9) = 4. A tangent fills both slots with the same
  // point, so callers see 0 or 2 here.
  const Case cases[] = {
      {"tangent: the point twice", {{-10, 5}, {10, 5}}, 2, {0, 5}, {0, 5}},
      {"through the centre: towards the start first", {{0, -9}, {0, 9}}, 2, {0, -5}, {0, 5}},
      {"starting at the centre: towards the end", {{0, 0}, {3, 4}}, 2, {3, 4}, {-3, -4}},
      {"secant", {{-10, 3}, {10, 3}}, 2, {-4, 3}, {4, 3}},
      {"apart", {{-10, 6}, {10, 6}}, 0, {}, {}},
      {"no line", {{1, 1}, {1, 1}}, 0, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    Vector out[2] = {};
    ASSERT_EQ(sysVclcCrossLnCr(&c, 5, &k.line, out), k.count);
    if (k.count) {
      expectPoint(out[0], k.p0.x, k.p0.y);
      expectPoint(out[1], k.p1.x, k.p1.y);
    }
  }
  LineParam secant{{-10, 3}, {10, 3}};
  // Start and end angles that are equal stand for the whole circle, so no crossing is lost to the
  // arc's range.
  ArcParam circle = geotest::arcOf({0, 0}, 5, 0, 0);
  Vector near{-6, 0};
  ASSERT_EQ(sysVclcCrossLC1Pnt(&secant, &circle, &near), 1);
  expectPoint(near, -4, 3);
  EXPECT_EQ(near.y, 3.0);  // a horizontal line keeps its y exactly
}

TEST(LineCircleCrossings, RandomSegmentsAndArcsCrossOnBoth) {
  geotest::Random rnd;
  int crossed = 0;
  for (int i = 0; i < 500; ++i) {
    SCOPED_TRACE(i);
    ArcParam arc = geotest::arcOf(rnd.point(10), rnd.uniform(1, 15), rnd.uniform(0, 6.3), rnd.uniform(0, 6.3), i % 2);
    LineParam line{rnd.point(25), rnd.point(25)};
    Vector full[2], out[2];
    // These are the crossings of the endless line with the full circle, so they can lie beyond the
    // segment or off the arc. They serve as candidates for the count below.
    uint16_t all = sysVclcCrossLnCr(&arc.centre, arc.radius, &line, full), n = 0;
    int found = tvsVclcCrossLA(&line, &arc, &n, out);
    EXPECT_EQ(found, n ? 1 : 0);
    for (uint16_t k = 0; k < n; ++k) {
      EXPECT_TRUE(onArc(arc, out[k], 1e-8));
      EXPECT_TRUE(onSegment(line, out[k], 1e-8));
    }
    int onBoth = 0;
    for (uint16_t k = 0; k < all; ++k) onBoth += onArc(arc, full[k], 1e-8) && onSegment(line, full[k], 1e-8);
    EXPECT_EQ(n, onBoth);
    crossed += n > 0;
  }
  // Random segments often miss the arc; this makes sure that enough of them crossed for the checks
  // to mean something.
  EXPECT_GT(crossed, 50);
}

TEST(LineCrossings, SegmentsAndTheParallelSharedEndRule) {
  struct Case {
    const char* why;
    LineParam l1, l2;
    // Expected results for the endless lines and for the segments. They differ only where the
    // lines meet outside a segment.
    int lines, segments;
    Vector point;
  };
  // Parallel lines normally have no crossing. The exception is a pair on one line that shares an
  // end and points away from it, as from 0 to 5 and from 5 to 9, where the shared end is the
  // answer. If the second runs back from 5 to 2 the two overlap and nothing is reported.
  const Case cases[] = {
      {"crossing segments", {{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, 1, 1, {5, 5}},
      {"lines cross beyond a segment", {{0, 0}, {10, 0}}, {{5, -5}, {5, -1}}, 1, 0, {5, 0}},
      {"collinear, sharing an end, pointing apart", {{0, 0}, {5, 0}}, {{5, 0}, {9, 0}}, 1, 1, {5, 0}},
      {"the same, second reversed", {{0, 0}, {5, 0}}, {{9, 0}, {5, 0}}, 1, 1, {5, 0}},
      {"the same, sharing the first start", {{5, 5}, {0, 0}}, {{5, 5}, {9, 9}}, 1, 1, {5, 5}},
      {"collinear, sharing an end, overlapping", {{0, 0}, {5, 0}}, {{5, 0}, {2, 0}}, 0, 0, {}},
      {"the same segment", {{0, 0}, {5, 0}}, {{5, 0}, {0, 0}}, 0, 0, {}},
      {"parallel apart", {{0, 0}, {5, 0}}, {{0, 1}, {5, 1}}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Marker values that no case expects, so an untouched output can be told from a written one.
    Vector p{-77, -77}, q{-77, -77};
    EXPECT_EQ(sysVclcCross2Lin(&c.l1, &c.l2, &p), c.lines);
    EXPECT_EQ(tvsVclcCross2L(&c.l1, &c.l2, &q), c.segments);
    if (c.lines) {
      expectPoint(p, c.point.x, c.point.y);
      expectPoint(q, c.point.x, c.point.y);  // written even off the segments
    } else {
      expectPoint(p, -77, -77, 0);
    }
  }
  // The form with four separate points: a-b and c-d are parallel and must leave p alone, while e-f
  // is the vertical at x = 2.
  Vector p{-77, -77}, a{0, 0}, b{5, 0}, c{0, 1}, d{5, 1}, e{2, -3}, f{2, 3};
  EXPECT_EQ(sysVclcCrossLinLinPnt(&p, &a, &b, &c, &d), 0);
  expectPoint(p, -77, -77, 0);
  EXPECT_EQ(sysVclcCrossLinLinPnt(&p, &a, &b, &e, &f), 1);
  expectPoint(p, 2, 0);
}

TEST(LineEllipseCrossings, TangentsAndSecantsOnAxesAndTurnedEllipses) {
  Vector c{0, 0};
  struct Case {
    const char* why;
    LineParam line;
    double angle;
    uint16_t count;
    Vector p0, p1;
  };
  // At y = 1 on an ellipse with radii 4 and 2, x is 4 sqrt(1 - (1/2)^2), about 3.46.
  const double x3 = 4 * std::sqrt(1 - 0.25);
  // Unlike the circle routine, a tangent counts once here. The secant also lists the right-hand
  // point first although its line starts on the left, so the order does not follow the line's
  // direction.
  const Case cases[] = {
      {"horizontal tangent at the b end", {{-10, 2}, {10, 2}}, 0, 1, {0, 2}, {}},
      {"vertical tangent at the -a end", {{-4, 5}, {-4, -5}}, 0, 1, {-4, 0}, {}},
      {"horizontal secant", {{-10, 1}, {10, 1}}, 0, 2, {x3, 1}, {-x3, 1}},
      {"apart", {{-10, 3}, {10, 3}}, 0, 0, {}, {}},
      {"turned a quarter: the tangent at the a end", {{-10, 4}, {10, 4}}, kRkHalfPi, 1, {0, 4}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    Vector out[2] = {};
    ASSERT_EQ(sysVclcCrossLnOv(&k.line, &c, 4, 2, k.angle, out), k.count);
    if (k.count >= 1) expectPoint(out[0], k.p0.x, k.p0.y, 1e-9);
    if (k.count == 2) expectPoint(out[1], k.p1.x, k.p1.y, 1e-9);
  }
}

TEST(LineEllipseCrossings, RandomSegmentsAndEllipticArcsCrossOnBoth) {
  geotest::Random rnd;
  int crossed = 0;
  for (int i = 0; i < 500; ++i) {
    SCOPED_TRACE(i);
    double a = rnd.uniform(1, 15);
    // The axis angle ranges past a full turn both ways, so angles that are not reduced are covered
    // as well.
    EarcParam e = geotest::earcOf(rnd.point(10), a, a * rnd.uniform(0.1, 0.99), rnd.uniform(-7, 7),
                                  rnd.uniform(0, 6.3), rnd.uniform(0, 6.3), i % 2);
    LineParam line{rnd.point(25), rnd.point(25)};
    Vector full[2], out[2];
    uint16_t all = sysVclcCrossLnOv(&line, &e.centre, e.longRadius, e.shortRadius, e.axisAngle, full), n = 0;
    int found = tvsVclcCrossLE(&line, &e, &n, out);
    EXPECT_EQ(found, n ? 1 : 0);
    // All crossings with the full ellipse are checked, not just those within the arc, since the
    // count below relies on them.
    for (uint16_t k = 0; k < all; ++k) EXPECT_LT(geotest::ellipseDistance(full[k], e.centre, a, e.shortRadius, e.axisAngle), 1e-8 * a);
    for (uint16_t k = 0; k < n; ++k) {
      EXPECT_TRUE(onEarc(e, out[k], 1e-8 * a));
      EXPECT_TRUE(onSegment(line, out[k], 1e-8));
    }
    int onBoth = 0;
    for (uint16_t k = 0; k < all; ++k) onBoth += onEarc(e, full[k], 1e-8 * a) && onSegment(line, full[k], 1e-8);
    EXPECT_EQ(n, onBoth);
    crossed += n > 0;
  }
  EXPECT_GT(crossed, 50);
}

}  // namespace
