// Feet on figures: the ellipse foot over seeded random ellipses and points
// (on the curve, along its normal, and the true nearest or farthest point
// when judged by the point itself), the circle and axis cases, tangent
// points from a point to a circle and the quadrant and axis points.
#include <gtest/gtest.h>

#include <cmath>

#include "figures.h"

namespace {

using geotest::dist;

// A tolerance of 0 demands exact equality, which some tests use to show that a point was copied or
// left untouched.
void expectPoint(const Vector& got, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(got.x, x, tol);
  EXPECT_NEAR(got.y, y, tol);
}

// The nearest and farthest distance from p to the ellipse by dense sampling.
constexpr int kSamples = 8000;
void sampledExtremes(Vector p, Vector c, double a, double b, double angle, double* nearD, double* farD) {
  *nearD = INFINITY;
  *farD = 0;
  // Sampling can only overestimate the nearest distance and underestimate the farthest, which is
  // why the callers compare in one direction only.
  for (int i = 0; i < kSamples; ++i) {
    double d = dist(p, geotest::onEllipse(c, a, b, angle, 2 * M_PI * i / kSamples));
    *nearD = std::fmin(*nearD, d);
    *farD = std::fmax(*farD, d);
  }
}

TEST(EllipseFoot, RandomFeetLieOnTheEllipseAlongItsNormalAtTheExtremeDistance) {
  geotest::Random rnd;
  for (int i = 0; i < 200; ++i) {
    Vector c = rnd.point(50);
    // b stays at or below 0.95 a, so no figure is a circle; that case has its own test. The angle
    // goes past a full turn both ways.
    double a = rnd.uniform(1, 20), b = a * rnd.uniform(0.2, 0.95), angle = rnd.uniform(-7, 7);
    // The arc's ends and direction are random too, yet the foot is checked against the whole
    // ellipse: the range must not limit it.
    EarcParam e = geotest::earcOf(c, a, b, angle, rnd.uniform(0, 6.3), rnd.uniform(0, 6.3), i % 2);
    double inside = rnd.uniform(0.05, 0.9);
    // Every third point lies inside, on a copy of the ellipse shrunk to between 5 and 90 percent.
    // The others fall anywhere in a square of 3a around the centre.
    Vector p = i % 3 == 0 ? geotest::onEllipse(c, a * inside, b * inside, angle, rnd.uniform(0, 7))
                          : Vector{c.x + rnd.uniform(-3 * a, 3 * a), c.y + rnd.uniform(-3 * a, 3 * a)};
    for (uint16_t mode : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "figure " << i << " mode " << mode);
      Vector foot{};
      // The point also serves as ref, so the foot chosen has to be the nearest (mode 0) or
      // farthest (mode 1) as seen from the point itself.
      double d = tvsVclcPerElps(&e, &p, &p, &foot, mode);
      EXPECT_LT(geotest::ellipseDistance(foot, c, a, b, angle), 1e-6 * a);
      EXPECT_NEAR(d, dist(p, foot), 1e-9 * a);
      Vector q = geotest::inFrame(p, c, angle), f = geotest::inFrame(foot, c, angle);
      // In the ellipse's own frame the normal at the foot is the gradient of x²/a² + y²/b², here
      // without its factor 2.
      Vector normal{f.x / (a * a), f.y / (b * b)}, off{q.x - f.x, q.y - f.y};
      // The cross product divided by the normal's length is the distance of the point from the
      // normal line through the foot, and is zero for a true foot.
      double across = std::fabs(off.x * normal.y - off.y * normal.x) / std::hypot(normal.x, normal.y);
      EXPECT_LT(across, 1e-5 * a);
      double nearD, farD;
      sampledExtremes(p, c, a, b, angle, &nearD, &farD);
      // The sampled values are only bounds: the near result may be smaller than its sample and the
      // far result larger, but not the other way round beyond the tolerance.
      if (mode == 0) {
        EXPECT_LE(d, nearD + 1e-6 * a);
      } else {
        EXPECT_GE(d, farD - 1e-6 * a);
      }
    }
  }
}

TEST(EllipseFoot, SymmetricPositionsAndPointsOnTheCurve) {
  EarcParam e = geotest::earcOf({0, 0}, 4, 2, 0, 0, 1);
  struct Case {
    const char* why;
    Vector p, ref;
    uint16_t mode;
    Vector foot;
    // The returned value, which need not be the distance to the foot: on the curve in far mode it
    // is 0, although the foot (0,-2) is 4 away from (0,2).
    double result;
  };
  const Case cases[] = {
      {"centre: the axis end nearest ref", {0, 0}, {0, 1}, 0, {0, 2}, 2},
      {"on the curve: the point itself", {4, 0}, {9, 9}, 0, {4, 0}, 0},
      {"on the curve, far: the opposite point", {0, 2}, {9, 9}, 1, {0, -2}, 0},
      {"on the a axis outside: only the end on ref's side", {6, 0}, {6, 0}, 0, {4, 0}, 2},
      {"the same, far mode", {6, 0}, {6, 0}, 1, {4, 0}, 2},
      {"on the b axis outside, ref below", {0, -5}, {0, -5}, 0, {0, -2}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Vector foot{};
    EXPECT_NEAR(tvsVclcPerElps(&e, &c.p, &c.ref, &foot, c.mode), c.result, 1e-9);
    expectPoint(foot, c.foot.x, c.foot.y);
  }
}

TEST(EllipseFoot, OnTheBAxisInsideTheEvoluteRefChoosesAmongTheFeet) {
  // From (0, 0.5) inside a flat ellipse the normals also reach the ellipse
  // at (+-x, -1/6), beside the axis end (0, 2); ref picks one of them.
  EarcParam e = geotest::earcOf({0, 0}, 4, 2, 0, 0, 1);
  Vector p{0, 0.5};
  // A normal at height y meets the b axis at y(1 - a²/b²) = -3y. For 0.5 that gives y = -1/6, and
  // the ellipse equation then gives x = 4 * sqrt(1 - y²/4), with y²/4 = 1/144.
  double x = 4 * std::sqrt(1 - 1.0 / 144);
  struct Case {
    Vector ref;
    Vector foot;
  } cases[] = {{{3, 1}, {x, -1.0 / 6}}, {{-3, 1}, {-x, -1.0 / 6}}, {{0.5, 3}, {0, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref.x);
    Vector foot{};
    // ref only chooses the foot; the value is still measured from p. With ref (3,1) it is about
    // 4.04, though the axis end is only 1.5 away.
    EXPECT_NEAR(tvsVclcPerElps(&e, &p, &c.ref, &foot, 0), dist(p, c.foot), 1e-9);
    expectPoint(foot, c.foot.x, c.foot.y);
  }
}

TEST(EllipseFoot, CircularEllipseUsesTheRayAndTheStartAtTheCentre) {
  EarcParam forward = geotest::earcOf({1, 1}, 3, 3, 0, 0.5, 2.0, 1);
  EarcParam backward = forward;
  // Reversing the direction swaps which end the arc starts from, so at the centre the expected
  // point changes from start to end.
  backward.direction = 0;
  Vector centre{1, 1}, p{1, 5}, foot{};
  // p is 4 above the centre of a circle of radius 3: the near point is 1 away at (1,4), the far
  // one 7 away at (1,-2).
  EXPECT_NEAR(tvsVclcPerElps(&forward, &p, &p, &foot, 0), 1, 1e-12);
  expectPoint(foot, 1, 4);
  EXPECT_NEAR(tvsVclcPerElps(&forward, &p, &p, &foot, 1), 7, 1e-12);
  expectPoint(foot, 1, -2);
  // At the centre no ray is defined. The arc's first point is given instead, and the value is 0,
  // not the radius.
  EXPECT_EQ(tvsVclcPerElps(&forward, &centre, &p, &foot, 0), 0.0);
  expectPoint(foot, forward.start.x, forward.start.y);
  EXPECT_EQ(tvsVclcPerElps(&backward, &centre, &p, &foot, 0), 0.0);
  expectPoint(foot, forward.end.x, forward.end.y);
}

TEST(ExtremePoints, CircleFromOutsideAndFromTheCentre) {
  FigRec circle = geotest::circleFig({0, 0}, 5);
  FigRec arc = geotest::arcFig({0, 0}, 5, 0.1, 0.2);  // the range is not consulted
  struct Case {
    const char* why;
    Vector p, ref;
    bool far;
    Vector point;
    // The distance stored through the pointer and the value returned; they agree for circles and
    // arcs but not for the lines and ellipses tested below.
    double dist, result;
  };
  // In the last row ref (6,8) is 10 from the centre, so the far point (-3,-4) is 10 + 5 = 15 from
  // ref, although it is only 5 from p.
  const Case cases[] = {
      {"near from outside", {10, 0}, {10, 0}, false, {5, 0}, 5, 5},
      {"far from outside", {10, 0}, {10, 0}, true, {-5, 0}, 15, 15},
      {"centre, ref on the circle", {0, 0}, {3, 4}, false, {3, 4}, 5, 5},
      {"centre, ref at the centre", {0, 0}, {0, 0}, false, {5, 0}, 5, 5},
      {"centre, ref outside: towards ref", {0, 0}, {6, 8}, false, {3, 4}, 5, 5},
      {"centre, ref outside, far: away from ref", {0, 0}, {6, 8}, true, {-3, -4}, 15, 15},
  };
  for (const FigRec& fig : {circle, arc}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.why << " kind " << fig.kind);
      Vector point{};
      double d = 0;
      double result = c.far ? sysVclcCalcDistFar(&fig, &c.p, &c.ref, &point, &d)
                            : sysVclcCalcDistNear(&fig, &c.p, &c.ref, &point, &d);
      expectPoint(point, c.point.x, c.point.y);
      EXPECT_NEAR(d, c.dist, 1e-9);
      EXPECT_NEAR(result, c.result, 1e-9);
    }
  }
}

TEST(ExtremePoints, LinesGiveTheFootAndEllipsesMeasureFromRef) {
  FigRec line = geotest::lineFig({0, 0}, {10, 0});
  // The point lies beyond the segment's end at x = 10. The foot (20,0) shows that the line is
  // treated as endless.
  Vector p{20, 3}, point{};
  double d = 0;
  EXPECT_EQ(sysVclcCalcDistNear(&line, &p, &p, &point, &d), 0.0);
  expectPoint(point, 20, 0);
  EXPECT_EQ(d, 3.0);
  EXPECT_EQ(sysVclcCalcDistFar(&line, &p, &p, &point, &d), 0.0);
  expectPoint(point, 20, 0);

  FigRec oval = geotest::ellipseFig({0, 0}, 4, 2, kRkHalfPi);  // a along y
  Vector from{0, 9}, ref{1, 1};
  // The two results differ here: the returned one is measured from ref to (0,4), the square root
  // of 10, while d is measured from the point and is 5.
  EXPECT_NEAR(sysVclcCalcDistNear(&oval, &from, &ref, &point, &d), dist(ref, {0, 4}), 1e-9);
  expectPoint(point, 0, 4);
  EXPECT_NEAR(d, 5, 1e-9);
  // On an axis only the end on ref's side is a candidate, in either mode.
  EXPECT_NEAR(sysVclcCalcDistFar(&oval, &from, &ref, &point, &d), dist(ref, {0, 4}), 1e-9);
  expectPoint(point, 0, 4);
  // Half a unit off the axis the rule of the single candidate no longer applies, and the far point
  // lands near the opposite end at y = -4.
  Vector off{0.5, 9};
  double farResult = sysVclcCalcDistFar(&oval, &off, &off, &point, &d);
  EXPECT_NEAR(farResult, dist(off, point), 1e-9);
  EXPECT_LT(point.y, -3.9);
}

TEST(TangentPoints, FromAPointToACircleTouchItSquarely) {
  geotest::Random rnd;
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    Vector c = rnd.point(100);
    double r = rnd.uniform(0.1, 30);
    // At least 1.01 radii from the centre, so that two tangent points exist, and far enough out to
    // keep them clearly apart.
    Vector p = geotest::polar(c, r * rnd.uniform(1.01, 5), rnd.uniform(0, 6.3));
    if (i % 10 == 0) p = {c.x + r * 2, c.y + 1e-9};  // the exchanged computation
    Vector t[2], u[2];
    ASSERT_EQ(sysVclcTouchCir(&c, r, &p, t), 1);
    ASSERT_EQ(sysVclcCalcContCir(u, &p, &c, r), 1);
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(dist(t[k], c), r, 1e-9 * (r + dist(p, c)));
      // The tangent is perpendicular to the radius, so this dot product has to vanish. Its size
      // grows with distance times radius, hence the scaled tolerance.
      double square = (p.x - t[k].x) * (t[k].x - c.x) + (p.y - t[k].y) * (t[k].y - c.y);
      EXPECT_NEAR(square, 0, 1e-8 * dist(p, c) * r);
      // Both functions must give identical points in the same order, although their arguments are
      // ordered differently.
      expectPoint(u[k], t[k].x, t[k].y, 0);
    }
    EXPECT_GT(dist(t[0], t[1]), 1e-6 * r);
  }
}

TEST(TangentPoints, OrderFollowsTheExchangedCoordinates) {
  Vector c{0, 0}, right{10, 0}, up{0, 10}, on{0.6, 0.8}, t[2] = {{7, 7}, {7, 7}};
  // For radius 1 and distance 10 the tangent points lie 1/10 along the axis towards the point and
  // sqrt(1 - 0.01) to either side of it.
  double s = std::sqrt(0.99);
  ASSERT_EQ(sysVclcTouchCir(&c, 1, &right, t), 1);
  expectPoint(t[0], 0.1, s);
  expectPoint(t[1], 0.1, -s);
  ASSERT_EQ(sysVclcTouchCir(&c, 1, &up, t), 1);
  expectPoint(t[0], s, 0.1);
  expectPoint(t[1], -s, 0.1);
  Vector before[2] = {t[0], t[1]};
  // (0.6, 0.8) lies on the circle itself and the next call uses its centre. Both are refused, and
  // the last check shows that t keeps its earlier contents.
  EXPECT_EQ(sysVclcTouchCir(&c, 1, &on, t), 0);
  EXPECT_EQ(sysVclcTouchCir(&c, 1, &c, t), 0);
  expectPoint(t[0], before[0].x, before[0].y, 0);
}

TEST(TangentPoints, SecondPointOfAnEllipseTangent) {
  struct Case {
    Vector p, q;
  };
  // At the ends of the axes the second point is a corner of the box around the ellipse: for (0,2)
  // it is (4,2), for (-4,0) it is (-4,2).
  const Case cases[] = {{{0, 2}, {4, 2}}, {{0, -2}, {4, -2}}, {{4, 0}, {4, 2}}, {{-4, 0}, {-4, 2}}};
  for (const Case& c : cases) {
    Vector q{};
    sysVclcTouchOval(&c.p, &q, 4, 2);
    expectPoint(q, c.q.x, c.q.y, 0);
  }
  Vector p{4 * std::cos(0.7), 2 * std::sin(0.7)}, q{};
  sysVclcTouchOval(&p, &q, 4, 2);
  EXPECT_EQ(q.x, p.x + 10);
  // The tangent at p satisfies x*px/a² + y*py/b² = 1, with a² = 16 and b² = 4.
  EXPECT_NEAR(q.x * p.x / 16 + q.y * p.y / 4, 1.0, 1e-12);  // on the tangent at p
}

TEST(QuadrantPoints, CircleQuadrantsAreExactOnTheAxesAndOvalPointsAreOrdered) {
  Vector c{2, 3}, pts[5];
  sysVclcCalcCircPnt(pts, &c, 5, 0);
  const Vector circle[4] = {{7, 3}, {2, 8}, {-3, 3}, {2, -2}};
  // Compared exactly: sine and cosine of multiples of a right angle leave tiny residues in
  // doubles, which would show up here.
  for (int i = 0; i < 4; ++i) expectPoint(pts[i], circle[i].x, circle[i].y, 0);
  sysVclcCalcCircPnt(pts, &c, 5, M_PI / 6);
  // Turned by 30 degrees, the second point lies at 120 degrees: 2.5 to the left of the centre and
  // 5 * cos(30°) above it.
  expectPoint(pts[1], 2 - 2.5, 3 + 5 * std::cos(M_PI / 6), 1e-12);

  sysVclcCalcOvalPnt(pts, &c, 4, 2, kRkHalfPi);
  // The centre comes first, then the ends of the axes in turn: plus a, plus b, minus a, minus b.
  // With a turned upright the first end is (2, 3 + 4).
  const Vector oval[5] = {{2, 3}, {2, 7}, {0, 3}, {2, -1}, {4, 3}};
  for (int i = 0; i < 5; ++i) expectPoint(pts[i], oval[i].x, oval[i].y, 1e-12);
}

}  // namespace
