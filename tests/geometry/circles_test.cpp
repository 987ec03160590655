// Circle and ellipse constructions: the direct formulas and their refusals,
// and, over tables of lines, circles, arcs and ellipses, the property every
// touching circle must have: its centre lies at the radius from each figure
// it touches (measured here independently of the kernel) and every given
// point lies on it. The iterations stop at their pass limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RkEnti32.h"
#include "figures.h"

namespace {

using geotest::arcFig;
using geotest::circleFig;
using geotest::dist;
using geotest::ellipseFig;
using geotest::lineFig;

using geotest::expectPoint;

// ---------------------------------------------------------------- independent distances
double distanceToLine(const LineParam& l, const Vector& p) {
  // The cross product of the direction and the offset, divided by the length, gives the distance
  // to the endless line, not to the segment. For (-10, 3) to (10, 3) and the origin it is 60 / 20
  // = 3. The two ends must differ.
  double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
  return std::fabs((p.x - l.start.x) * dy - (p.y - l.start.y) * dx) / std::hypot(dx, dy);
}

// The distance from p to the whole ellipse: the nearest of a dense sample,
// refined by a ternary search around it.
double distanceToEllipse(const OvalParam& o, const Vector& p) {
  auto at = [&](double t) {
    return dist(p, geotest::onEllipse(o.centre, o.longRadius, o.shortRadius, o.axisAngle, t));
  };
  // The samples are 0.05 degrees of the parameter apart. A dense first pass is needed because the
  // distance to an ellipse can have more than one local minimum, and the ternary search would
  // settle in whichever one it was started beside.
  const int samples = 7200;
  double best = 0, bestD = INFINITY;
  for (int i = 0; i < samples; ++i) {
    double t = 2 * M_PI * i / samples;
    if (at(t) < bestD) bestD = at(t), best = t;
  }
  // One step to either side of the best sample brackets the minimum.
  double lo = best - 2 * M_PI / samples, hi = best + 2 * M_PI / samples;
  // Each pass keeps two thirds of the bracket, so 200 passes shrink it far below what a double can
  // resolve; the cost is bounded whatever the figure.
  for (int i = 0; i < 200; ++i) {
    double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (at(m1) < at(m2))
      hi = m2;
    else
      lo = m1;
  }
  return at((lo + hi) / 2);
}

// The distance from p to a figure's whole line, circle or ellipse.
double distanceTo(const FigRec& f, const Vector& p) {
  // Arcs are measured as their whole circle or ellipse, so a touching point beyond an arc's ends
  // counts as touching.
  switch (f.kind) {
    case kEntLine: return distanceToLine(f.line, p);
    case kEntCirc: return std::fabs(dist(p, f.circ.centre) - f.circ.radius);
    case kEntArc: return std::fabs(dist(p, f.arc.centre) - f.arc.radius);
    case kEntOval: return distanceToEllipse(f.oval, p);
    case kEntEarc: {
      OvalParam o{f.earc.centre, f.earc.longRadius, f.earc.shortRadius, f.earc.axisAngle};
      return distanceToEllipse(o, p);
    }
  }
  // For any other kind the result is not a number, which fails every EXPECT_NEAR it reaches
  // instead of passing unnoticed.
  return NAN;
}

FigRec earcFig(Vector c, double a, double b, double angle, double t0, double t1) {
  return geotest::earcFig(geotest::earcOf(c, a, b, angle, t0, t1));
}

// ---------------------------------------------------------------- circles from points and values
TEST(CirclesFromPoints, DirectFormulas) {
  double r = 0;
  Vector c{};
  // Null points are refused with 0.
  EXPECT_EQ(tvsFgclcCirc2Pts(nullptr, nullptr, &r, &c), 0);
  Vector a{0, 0}, b{4, 0}, d{0, 2}, e{2, 0};
  ASSERT_EQ(tvsFgclcCirc2Pts(&a, &b, &r, &c), 1);
  EXPECT_EQ(r, 2);
  expectPoint(c, 2, 0);
  // The points are 1e-7 apart, so the radius would be 5e-8. The call refuses it but has already
  // overwritten r, so a caller must go by the return value and not by r.
  Vector near{1e-7, 0};
  r = -1;
  EXPECT_EQ(tvsFgclcCirc2Pts(&a, &near, &r, &c), 0);
  EXPECT_NEAR(r, 5e-8, 1e-20) << "the tiny radius is written before the test";

  // The angle at a is a right angle, so the centre is the middle of the side from (2, 0) to (0,
  // 2), which is (1, 1), at sqrt(2) from each point.
  ASSERT_EQ(tvsFgclcCirc3Pts(&a, &e, &d, &r, &c), 1);
  expectPoint(c, 1, 1);
  EXPECT_NEAR(r, std::sqrt(2.0), 1e-12);
  Vector f{4, 0};
  EXPECT_EQ(tvsFgclcCirc3Pts(&a, &e, &f, &r, &c), 0) << "collinear points";

  Vector g{3, 4};
  ASSERT_EQ(tvsFgclcCircCpP(&a, &g, &r), 1);
  EXPECT_EQ(r, 5);
  // The distance is about 7.1e-7, too short for a radius.
  Vector tiny{5e-7, -5e-7};
  EXPECT_EQ(tvsFgclcCircCpP(&a, &tiny, &r), 0);
}

// The points are 2 apart, so the centre lies sqrt(r * r - 1) from their middle (1, 0). With r =
// sqrt(2) that is 1, to the left of the way from the first point to the second: (1, 1), or (1, -1)
// when they are exchanged. With r = 1 it is 0, which is still accepted, and with r = 0.9 the root
// has no real value.
TEST(CirclesFromPoints, RadiusThroughTwoPoints) {
  Vector a{0, 0}, b{2, 0}, c{};
  struct Case {
    const char* why;
    bool swapped;
    double r;
    int result;
    Vector centre;
  } cases[] = {
      {"to the left of p1 -> p2", false, std::sqrt(2.0), 1, {1, 1}},
      {"the points exchanged give the other centre", true, std::sqrt(2.0), 1, {1, -1}},
      {"a diameter apart", false, 1, 1, {1, 0}},
      {"farther apart than the diameter", false, 0.9, 0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    ASSERT_EQ(k.swapped ? tvsFgclcCirc2PR(&b, &a, k.r, &c) : tvsFgclcCirc2PR(&a, &b, k.r, &c), k.result);
    if (k.result) expectPoint(c, k.centre.x, k.centre.y, 1e-9);
  }
  // Without a direction between the points there is no side to put the centre on.
  EXPECT_EQ(tvsFgclcCirc2PR(&a, &a, 1, &c), 0) << "coinciding points";
}

TEST(CirclesFromPoints, RadiusAboutACentreTouchingAFigure) {
  FigRec line = lineFig({-10, 3}, {10, 3});
  FigRec circle = circleFig({10, 0}, 2);
  // Seen from the origin, the circle's near and far points lie at 8 and 12. The pick decides which
  // of them the new circle passes through, touching from outside or enclosing the figure.
  Vector o{0, 0}, pickNear{8, 0}, pickFar{12, 0};
  double r = 0;
  ASSERT_EQ(tvsFgclcCircTCp(&o, &line, &pickNear, &r), 1);
  EXPECT_NEAR(r, 3, 1e-12);
  ASSERT_EQ(tvsFgclcCircTCp(&o, &circle, &pickNear, &r), 1);
  EXPECT_NEAR(r, 8, 1e-12);
  ASSERT_EQ(tvsFgclcCircTCp(&o, &circle, &pickFar, &r), 1);
  EXPECT_NEAR(r, 12, 1e-12);
  FigRec point{};
  point.kind = kEntPont;
  EXPECT_EQ(tvsFgclcCircTCp(&o, &point, &pickNear, &r), 0) << "not a figure";
}

TEST(EllipseValues, AxisEndsAtAPointOrOnAFigure) {
  double v = 0, r1 = 0, r2 = 0, a = -1;
  EXPECT_EQ(tvsFgclcOvalCr2A(2, -0.5, nullptr, nullptr, &v), 0);
  // The expected number is 2 * sin(-0.5). The output is set even though the call returns 0, and
  // the null arguments are no ground for refusal, as the next call succeeds with them.
  EXPECT_NEAR(v, -0.958851077208406, 1e-12) << "written whatever the sign";
  EXPECT_EQ(tvsFgclcOvalCr2A(2, 0.5, nullptr, nullptr, &v), 1);

  Vector o{0, 0}, p{3, 0}, up{0, -2};
  // The first argument is a ratio: the long radius is the distance to the point, 3, and the short
  // one 0.5 * 3 = 1.5. Starting a at -1 shows that the 0 is really written.
  ASSERT_EQ(tvsFgclcOvalCSPA(0.5, &o, &p, &r1, &r2, &a), 1);
  EXPECT_EQ(r1, 3);
  EXPECT_EQ(r2, 1.5);
  EXPECT_EQ(a, 0) << "a full turn is written as 0";
  ASSERT_EQ(tvsFgclcOvalCSPA(2, &o, &up, &r1, &r2, &a), 1);
  EXPECT_NEAR(a, 3 * M_PI / 2, 1e-12);
  // An axis of 5e-7 is refused, but its length is written to r1 all the same.
  Vector same{5e-7, 0};
  EXPECT_EQ(tvsFgclcOvalCSPA(0.5, &o, &same, &r1, &r2, &a), 0);
  EXPECT_NEAR(r1, 5e-7, 1e-20);

  FigRec line = lineFig({4, -10}, {4, 10});
  Vector pick{4, 1};
  // Here the first argument is the short radius itself, not a ratio. The long radius is the
  // distance from the centre to the line, 4.
  ASSERT_EQ(tvsFgclcOvalCrt(1.5, &line, &o, &pick, &r1, &r2, &a), 1);
  EXPECT_NEAR(r1, 4, 1e-12);
  EXPECT_EQ(r2, 1.5);
  EXPECT_NEAR(a, 2 * M_PI, 1e-12) << "the +x direction stays a full turn here";
  expectPoint(pick, 4, 0);  // the pick receives the axis vector
  FigRec through = lineFig({-1, 0}, {1, 0});
  // The call above replaced the pick with the axis vector, so it has to be set again.
  pick = {1, 0};
  EXPECT_EQ(tvsFgclcOvalCrt(1.5, &through, &o, &pick, &r1, &r2, &a), 0) << "the centre on the figure";
}

// ---------------------------------------------------------------- a radius touching two figures
TEST(CircleOfRadiusTouching, TwoLinesChooseTheCornerByThePicks) {
  // The lines are the two axes, so circles of radius 1 touching both are centred at (1, 1), (1,
  // -1), (-1, 1) and (-1, -1). The picks name the half of each line to touch, and with it the
  // quadrant.
  FigRec x = lineFig({-10, 0}, {10, 0}), y = lineFig({0, -10}, {0, 10});
  Vector c{};
  struct Case {
    Vector p1, p2, centre;
  } cases[] = {{{5, 0}, {0, 5}, {1, 1}}, {{5, 0}, {0, -5}, {1, -1}}, {{-5, 0}, {0, -5}, {-1, -1}}};
  for (const Case& k : cases) {
    ASSERT_EQ(tvsFgclcCirc2TR(&x, &y, &k.p1, &k.p2, 1, &c), 1);
    expectPoint(c, k.centre.x, k.centre.y, 1e-12);
  }
  // The lines are 2 apart, so circles of radius 1 do fit between them, but no one centre is
  // singled out and the call returns 0.
  FigRec parallel = lineFig({-10, 2}, {10, 2});
  Vector p1{5, 0}, p2{5, 2};
  EXPECT_EQ(tvsFgclcCirc2TR(&x, &parallel, &p1, &p2, 1, &c), 0);
  // The lines cross at the origin, and the picks lie in exactly opposite directions from it, so
  // they enclose no angle to place the circle in.
  Vector opposite1{5, 0}, opposite2{-5, 0};
  FigRec slanted = lineFig({-10, -10}, {10, 10});
  EXPECT_EQ(tvsFgclcCirc2TR(&x, &slanted, &opposite1, &opposite2, 1, &c), 0) << "opposite picks: no corner";
}

TEST(CircleOfRadiusTouching, ALineAndACircle) {
  FigRec line = lineFig({-10, -2}, {10, -2}), circle = circleFig({0, 0}, 2);
  // The centre lies 1 above the line, at y = -1, and 2 + 1 = 3 from the circle's centre, so x =
  // sqrt(9 - 1) = 2 * sqrt(2). The picks on the right choose the positive root.
  Vector onLine{5, -2}, right{2, 0}, c{};
  ASSERT_EQ(tvsFgclcCirc2TR(&line, &circle, &onLine, &right, 1, &c), 1);
  expectPoint(c, 2 * std::sqrt(2.0), -1, 1e-9);
  ASSERT_EQ(tvsFgclcCirc2TR(&circle, &line, &right, &onLine, 1, &c), 1) << "either order";
  expectPoint(c, 2 * std::sqrt(2.0), -1, 1e-9);
}

// A pair of figures with a pick for each, p1 for f1 and p2 for f2, and the radius to fit. No
// centre is stored, since the test checks the touching property and not a known answer.
struct TouchCase {
  std::string why;
  FigRec f1, f2;
  Vector p1, p2;
  double r;
};

std::vector<TouchCase> touchCases() {
  // The slanted line is y = x - 4, so it meets the level line at (1, -3).
  FigRec line = lineFig({-20, -3}, {20, -3}), slanted = lineFig({-10, -14}, {10, 6});
  // The circle's lowest point is (0, -2), 1 above the line. The arc's circle is 9 - 4 - 3 = 2 away
  // from it, so a radius of 1 just spans the gap between them.
  FigRec circle = circleFig({0, 2}, 4), arc = arcFig({9, 2}, 3, 0.5, 4.0);
  FigRec oval = ellipseFig({0, 0}, 6, 3, 0.3), earc = earcFig({-1, 8}, 5, 2, -0.2, 3.5, 6.0);
  return {
      {"line and slanted line", line, slanted, {10, -3}, {8, 4}, 1.5},
      // The line's pick beside it tells the side (a pick on the line is refused).
      {"line and circle outside", line, circle, {6, -2.5}, {3, -1}, 1},
      {"circle and line", circle, line, {-3, -1}, {-6, -2.5}, 1},
      {"two circles", circle, arc, {3.5, 4}, {6.5, 3.5}, 1},
      {"line and ellipse", line, ellipseFig({0, 2}, 6, 3, 0.3), {4, -3}, {4, -1}, 1},
      {"ellipse and line", ellipseFig({0, 2}, 6, 3, 0.3), line, {4, -1}, {4, -3}, 1},
      {"circle and ellipse", circleFig({9, 1}, 2), oval, {7.5, 0}, {5.5, 0}, 0.8},
      {"elliptic arc and circle", earc, circleFig({6, 9}, 2), {3, 8}, {4.5, 8.5}, 1},
      {"two ellipses", ellipseFig({0, 0}, 4, 2, 0), ellipseFig({9, 0}, 4, 2, 0), {3.8, 1}, {5.2, 1}, 1},
      {"two turned ellipses", ellipseFig({0, 0}, 4, 2, 0.2), ellipseFig({9, 1}, 4, 2, -0.3), {3.8, 1.5}, {5.4, 1.5},
       1},
  };
}

TEST(CircleOfRadiusTouching, TheCircleLiesAtTheRadiusFromBothFigures) {
  for (const TouchCase& k : touchCases()) {
    SCOPED_TRACE(k.why);
    Vector c{};
    ASSERT_EQ(tvsFgclcCirc2TR(&k.f1, &k.f2, &k.p1, &k.p2, k.r, &c), 1);
    // The distance equals the radius whether the circles touch from outside or inside, so this
    // does not test which of several touching circles the picks choose.
    EXPECT_NEAR(distanceTo(k.f1, c), k.r, 1e-6);
    EXPECT_NEAR(distanceTo(k.f2, c), k.r, 1e-6);
  }
}

TEST(CircleOfRadiusTouching, RefusedFiguresAndBadNumbers) {
  FigRec line = lineFig({-10, 0}, {10, 0}), point{};
  point.kind = kEntPont;
  FigRec nanCircle = circleFig({NAN, 0}, 2), zeroCircle = circleFig({0, 0}, 0);
  // The centre starts at (7, 7), so the check after the four refusals shows that none of them
  // wrote to it.
  Vector p1{1, 0}, p2{0, 1}, c{7, 7};
  EXPECT_EQ(tvsFgclcCirc2TR(&line, &point, &p1, &p2, 1, &c), 0);
  EXPECT_EQ(tvsFgclcCirc2TR(&line, &nanCircle, &p1, &p2, 1, &c), 0);
  EXPECT_EQ(tvsFgclcCirc2TR(&line, &zeroCircle, &p1, &p2, 1, &c), 0);
  EXPECT_EQ(tvsFgclcCirc2TR(&line, &line, &p1, &p2, NAN, &c), 0);
  expectPoint(c, 7, 7);
  FigRec oval = ellipseFig({0, 0}, 6, 3, 0);
  // Squares of numbers near 1e300 overflow to infinity. Either return value is accepted here, but
  // a reported success must come with a finite centre.
  FigRec huge = ellipseFig({1e300, 0}, 1e300, 1e299, 0);
  if (tvsFgclcCirc2TR(&oval, &huge, &p1, &p2, 1, &c)) {
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y)) << "a centre is a number";
  }
  // With both picks at the same point on the line, the circle of radius 0 is still refused.
  Vector pick{1, 0};
  EXPECT_EQ(tvsFgclcCirc2TR(&line, &zeroCircle, &pick, &pick, 1, &c), 0);
}

// ---------------------------------------------------------------- circles through points touching figures
TEST(CirclesThroughPoints, TwoPointsTouchingAFigure) {
  struct Case {
    std::string why;
    Vector p1, p2;
    FigRec fig;
    Vector pick;
  } cases[] = {
      {"a line", {0, 4}, {2, 5}, lineFig({-10, 0}, {10, 0}), {1, 0}},
      {"a circle from outside", {6, 0}, {7, 2}, circleFig({0, 0}, 3), {3, 0}},
      {"an ellipse", {8, 1}, {9, 3}, ellipseFig({0, 0}, 5, 2, 0.2), {5, 1}},
      // One point on the figure: the centre on its normal there.
      {"the first point on a line", {3, 0}, {5, 4}, lineFig({-10, 0}, {10, 0}), {0, 0}},
      {"the second point on a circle", {6, 1}, {3 * std::cos(0.4), 3 * std::sin(0.4)}, circleFig({0, 0}, 3), {0, 0}},
      {"a point on an ellipse", geotest::onEllipse({0, 0}, 5, 2, 0.2, 0.7), {7, 5}, ellipseFig({0, 0}, 5, 2, 0.2),
       {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    double r = 0;
    Vector c{};
    ASSERT_EQ(tvsFgclcCirc2PT(&k.p1, &k.p2, &k.fig, &k.pick, &r, &c), 1);
    // The circle passes through both points to 1e-6, while touching is held to the looser 2e-4,
    // because the iteration stops once it settles to 0.0001.
    EXPECT_NEAR(dist(c, k.p1), r, 1e-6);
    EXPECT_NEAR(dist(c, k.p2), r, 1e-6);
    EXPECT_NEAR(distanceTo(k.fig, c), r, 2e-4) << "the iteration settles to 0.0001";
  }
}

TEST(CirclesThroughPoints, SpecialCasesOfAPointOnTheFigure) {
  FigRec line = lineFig({-10, 0}, {10, 0}), circle = circleFig({0, 0}, 3);
  double r = -1;
  Vector c{};
  // A circle through two points of a line crosses it at both, so it cannot touch it.
  Vector a{1, 0}, b{4, 0}, pick{};
  EXPECT_EQ(tvsFgclcCirc2PT(&a, &b, &line, &pick, &r, &c), 0) << "both points on the line";
  // The circle's normal at (3, 0) is the x axis, and the centre must lie on it. With the other
  // point at (6, 0), also on the axis, the centre is halfway, at 4.5. The point (3, 5) lies on the
  // tangent x = 3 instead: centres equally far from both points have y = 2.5 and never meet the
  // axis.
  Vector onCircle{3, 0}, outward{6, 0}, chord{3, 5};
  ASSERT_EQ(tvsFgclcCirc2PT(&onCircle, &outward, &circle, &pick, &r, &c), 1) << "the other point on the normal";
  expectPoint(c, 4.5, 0);
  EXPECT_NEAR(r, 1.5, 1e-12);
  EXPECT_EQ(tvsFgclcCirc2PT(&onCircle, &chord, &circle, &pick, &r, &c), 0) << "a chord touching at the point";
}

TEST(CirclesThroughPoints, AFigureBetweenThreeTouchingCircles) {
  struct Case {
    std::string why;
    FigRec f[3];
    Vector p[3];
  } cases[] = {
      {"three lines",
       {lineFig({-10, 0}, {10, 0}), lineFig({0, -10}, {0, 10}), lineFig({8, -2}, {-2, 8})},
       {{2, 0}, {0, 2}, {3, 3}}},
      {"two lines and a circle",
       {lineFig({-10, 0}, {10, 0}), lineFig({0, -10}, {0, 10}), circleFig({6, 6}, 2)},
       {{2, 0}, {0, 2}, {4.6, 4.6}}},
      {"three circles",
       {circleFig({0, 0}, 1), circleFig({6, 0}, 1.5), circleFig({3, 5}, 1)},
       {{0.9, 0.5}, {4.6, 0.7}, {3, 4}}},
      {"an ellipse and two lines",
       {ellipseFig({0, 5}, 3, 1.5, 0), lineFig({-10, 0}, {10, 0}), lineFig({5, -10}, {5, 10})},
       {{2, 3.9}, {3, 0}, {5, 2}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    double r = 0;
    Vector c{};
    ASSERT_EQ(tvsFgclcCirc3Tan(&k.f[0], &k.f[1], &k.f[2], &k.p[0], &k.p[1], &k.p[2], &r, &c), 1);
    // One radius has to fit all three figures. The three distances are compared with the r the
    // call returned, so centre and radius are checked against each other and need no expected
    // values.
    for (const FigRec& f : k.f) EXPECT_NEAR(distanceTo(f, c), r, 1e-5);
  }
}

TEST(CirclesThroughPoints, APointTouchingTwoFigures) {
  struct Case {
    std::string why;
    Vector point;
    FigRec f1, f2;
    Vector p1, p2;
  } cases[] = {
      {"two lines", {3, 1}, lineFig({-10, 0}, {10, 0}), lineFig({0, -10}, {0, 10}), {2, 0}, {0, 2}},
      {"a line and a circle", {1, 5}, lineFig({-10, 0}, {10, 0}), circleFig({6, 3}, 1.5), {1, 0}, {4.6, 3}},
      {"two circles", {3, 4}, circleFig({0, 0}, 2), circleFig({7, 0}, 2), {1.5, 1.3}, {5.5, 1.3}},
      {"an ellipse and a line", {6, 2}, ellipseFig({0, 0}, 4, 2, 0), lineFig({-10, -3}, {10, -3}), {3.5, 1},
       {5, -3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    double r = 0;
    Vector c{};
    ASSERT_EQ(tvsFgclcCirc2TP(&k.point, &k.f1, &k.f2, &k.p1, &k.p2, &r, &c), 1);
    // The radius is free in this family, so the returned r has to match three distances at once:
    // to the point and to both figures.
    EXPECT_NEAR(dist(c, k.point), r, 1e-6);
    EXPECT_NEAR(distanceTo(k.f1, c), r, 1e-5);
    EXPECT_NEAR(distanceTo(k.f2, c), r, 1e-5);
  }
}

TEST(CirclesThroughPoints, APointOfARadiusTouchingAFigure) {
  struct Case {
    std::string why;
    Vector point;
    FigRec fig;
    // The pick belongs to the figure, while the hint is a separate point that helps to choose
    // among the centres. For the line and the point (1, 2) with r = 3, the centres (1 + 2 *
    // sqrt(2), 3) and (1 - 2 * sqrt(2), 3) both fit.
    Vector pick, hint;
    double r;
  } cases[] = {
      {"a line, the point off it", {1, 2}, lineFig({-10, 0}, {10, 0}), {0, 0}, {1, 4}, 3},
      {"a circle", {6, 0}, circleFig({0, 0}, 3), {2.5, 1}, {7, 2}, 2},
      {"an ellipse", {7, 1}, ellipseFig({0, 0}, 5, 2, 0.1), {4.5, 1}, {7, 3}, 2},
      {"an elliptic arc picked at the point", geotest::onEllipse({0, 0}, 5, 2, 0.1, 0.5),
       earcFig({0, 0}, 5, 2, 0.1, 0, 2), geotest::onEllipse({0, 0}, 5, 2, 0.1, 0.5), {0, 0}, 1.5},
      {"a circle picked at the point", {3, 0}, circleFig({0, 0}, 3), {3, 0}, {0, 0}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    Vector c{};
    ASSERT_EQ(tvsFgclcCircTPR(&k.point, &k.fig, &k.pick, &k.hint, k.r, &c), 1);
    // Both centres of a pair would pass these checks, so they prove the construction and not the
    // choice made by the hint.
    EXPECT_NEAR(dist(c, k.point), k.r, 1e-5);
    EXPECT_NEAR(distanceTo(k.fig, c), k.r, 1e-5);
  }
}

TEST(CirclesThroughPoints, APointOnALineStandsTheCircleOnIt) {
  FigRec line = lineFig({-10, 0}, {10, 0});
  // A circle of radius 2 touching the line at (2, 0) is centred at (2, 2) or (2, -2); the hint (5,
  // 3) lies above the line and selects the first.
  Vector point{2, 0}, above{5, 3}, onLine{7, 0}, pick{}, c{};
  ASSERT_EQ(tvsFgclcCircTPR(&point, &line, &pick, &above, 2, &c), 1);
  expectPoint(c, 2, 2, 1e-12);
  // The hint on the line: the centre to the left of the direction towards
  // the line point of larger x.
  ASSERT_EQ(tvsFgclcCircTPR(&point, &line, &pick, &onLine, 2, &c), 1);
  // That direction is +x here, and its left is +y, which gives (2, 2) once more.
  expectPoint(c, 2, 2, 1e-12);
}

// ---------------------------------------------------------------- pass limits
// Figures whose touching circle settles only slowly: the iterations stop at
// their limits with 0, the through-points family leaving its last estimate
// (a circle near, but not yet at, touching) in the outputs.
TEST(CirclesThroughPoints, IterationsStopAtTheirPassLimits) {
  FigRec f[3] = {circleFig({-6.716203, 4.328163}, 2.742477), circleFig({-6.563289, 2.729718}, 2.586948),
                 circleFig({-8.634448, 7.480556}, 2.402456)};
  Vector p[3] = {{6.825916, -7.345261}, {-4.510150, 1.461242}, {-4.633919, 5.205300}};
  // No circle has a radius of -1, so a positive r afterwards proves that the failing call wrote
  // its estimate.
  double r = -1;
  Vector c{-1, -1};
  EXPECT_EQ(tvsFgclcCirc3Tan(&f[0], &f[1], &f[2], &p[0], &p[1], &p[2], &r, &c), 0) << "20 passes";
  ASSERT_GT(r, 0) << "the last estimate is written";
  double worst = 0;
  // The largest mismatch over the three figures has to stay between 1e-6 and 0.1: too large for a
  // settled circle, yet small enough to show that the passes were closing in on one.
  for (const FigRec& k : f) worst = std::fmax(worst, std::fabs(distanceTo(k, c) - r));
  EXPECT_GT(worst, 1e-6);
  EXPECT_LT(worst, 0.1);

  FigRec circle = circleFig({-9.413, -0.930}, 2.392);
  Vector q1{-0.812, -9.697}, q2{-7.698, -2.588}, pick{-7.752, -4.872};
  r = -1;
  EXPECT_EQ(tvsFgclcCirc2PT(&q1, &q2, &circle, &pick, &r, &c), 0) << "20 passes";
  ASSERT_GT(r, 0);
  // The points are met to 1e-9 even though the iteration gave up, so what has not settled is the
  // touching, which is off by more than 1e-4.
  EXPECT_NEAR(dist(c, q1), r, 1e-9) << "the estimate passes through both points";
  EXPECT_GT(std::fabs(distanceTo(circle, c) - r), 1e-4);

  // A radius too small for any circle touching both ellipses: neither the
  // budget of 60 passes nor 500 passes per guess settles.
  FigRec o1 = ellipseFig({0, 0}, 5, 1, 0), o2 = ellipseFig({0, 30}, 5, 1, 0);
  Vector a{0, 1}, b{0, 29}, point{0, 15};
  // Set again because the calls above wrote their estimates here. The two calls that follow are
  // given a fixed radius and leave the centre as it was when they fail.
  c = {-1, -1};
  EXPECT_EQ(tvsFgclcCirc2TR(&o1, &o2, &a, &b, 0.5, &c), 0);
  EXPECT_EQ(tvsFgclcCircTPR(&point, &o1, &a, &point, 0.5, &c), 0);
  expectPoint(c, -1, -1);
}

// Two circles touching where the point's line through their centres meets
// them: the circle through the point touching both comes from the rule for
// touching circles.
TEST(CirclesThroughPoints, APointOnTheLineOfTouchingFigures) {
  // The line x = 1 touches the circle about (3, 0) at (1, 0). The circle through (-2, 0) that
  // touches both there spans x = -2 to 1, which gives the centre (-0.5, 0) and the radius 1.5.
  Vector point{-2, 0}, pick1{1, 1}, pick2{3, 2}, c{};
  FigRec line = lineFig({1, -5}, {1, 5}), circle = circleFig({3, 0}, 2);
  double r = 0;
  ASSERT_EQ(tvsFgclcCirc2TP(&point, &line, &circle, &pick1, &pick2, &r, &c), 1);
  expectPoint(c, -0.5, 0, 1e-5);
  EXPECT_NEAR(r, 1.5, 1e-5);
}

}  // namespace
