// The vector kernel against its defining cases: zero tests at the zero
// tolerance, exact quarter turns, transforms that ignore tiny scales,
// quadrant-decided angles, swept angles and arc ranges, equal points at
// 1e-5, feet on axis-parallel lines and nearest points.
#include <gtest/gtest.h>

#include <cmath>

#include "RkEnti32/vector.h"
#include "RkLimits.h"

namespace {

// With the default tolerance of 0 the coordinates must be equal exactly; a NaN fails with any
// tolerance.
void expectVector(const Vector& got, double x, double y, double tol = 0.0) {
  EXPECT_NEAR(got.x, x, tol);
  EXPECT_NEAR(got.y, y, tol);
}

TEST(VectorKernel, LengthAndUnitTreatTinyComponentsAsZero) {
  // The limit is 1e-200 and belongs to the nonzero side: 1e-201 counts as 0, while edge keeps its
  // length. The square of 1e-200 underflows to 0, so a length taken as the plain root of the
  // squares would fail for edge.
  Vector tiny{1e-201, -1e-201}, edge{1e-200, 0}, zero{0, 0}, v{3, 4};
  EXPECT_EQ(tvsVclcVecLeng(&tiny), 0.0);
  EXPECT_EQ(tvsVclcVecLeng(&edge), 1e-200);
  EXPECT_EQ(tvsVclcVecLeng(&v), 5.0);
  // A vector without direction gives the x direction, so the result has length 1 even here.
  expectVector(tvsVclcUnitVec(&zero), 1, 0);
  expectVector(tvsVclcUnitVec(&v), 0.6, 0.8, 1e-15);
  EXPECT_EQ(sysVclcCalcSign(1e-201), 0);
  EXPECT_EQ(sysVclcCalcSign(-2), -1);
  EXPECT_EQ(sysVclcCalcSign(1e-199), 1);
}

TEST(VectorKernel, QuarterTurnsAreExactOtherAnglesUseSineAndCosine) {
  Vector v{1, 2};
  // Compared without tolerance on purpose. The cosine of the rounded half pi is about 6e-17 and
  // not 0, so the general formula would give y as 1 + 2 * 6e-17, which need not round to exactly
  // 1.
  Vector r = tvsVclcRotVec(kRkHalfPi, &v);
  EXPECT_EQ(r.x, -2.0);
  EXPECT_EQ(r.y, 1.0);
  r = tvsVclcRotVec(-kRkHalfPi, &v);
  EXPECT_EQ(r.x, 2.0);
  EXPECT_EQ(r.y, -1.0);
  r = tvsVclcRotVec(kRkPi, &v);
  // A half turn is not special-cased: x must equal the general formula bit for bit, including the
  // tiny sine of the rounded pi.
  EXPECT_EQ(r.x, 1.0 * std::cos(kRkPi) - 2.0 * std::sin(kRkPi));
  EXPECT_NEAR(r.y, -2.0, 1e-15);
}

TEST(VectorKernel, TransformIgnoresScalesBelowTheMinimumAndKeepsTheBasePoint) {
  Vector base{1, 1}, to{10, 0}, p{2, 1};
  struct Case {
    const char* why;
    Vector p;
    double scale, angle;
    Vector want;
  };
  // p lies (1, 0) from base. Scale 2 makes that (2, 0) and gives (12, 0); scale 0 leaves the
  // length at 1, and the quarter turn gives (10, 1). In the last case the offset of 9e-6 times 3
  // would show clearly at the tolerance of 1e-12, so newBase itself must come back.
  const Case cases[] = {
      {"scale 0 only moves and turns", p, 0.0, kRkHalfPi, {10, 1}},
      {"negative scale only moves and turns", p, -2.0, kRkHalfPi, {10, 1}},
      {"scale 2 scales about base", p, 2.0, 0.0, {12, 0}},
      {"a point within 1e-5 of base gives newBase unturned", {1 + 9e-6, 1 - 9e-6}, 3.0, 1.0, {10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    expectVector(tvsVclcTransVec(&c.p, &base, &to, c.scale, c.angle), c.want.x, c.want.y, 1e-12);
  }
}

TEST(VectorKernel, DivisionByRatio) {
  Vector p1{0, 0}, p2{8, 4};
  // The parts 1 and -1 add up to 0, which leaves no ratio to divide by, and the first point is
  // returned. With 1 and 3 the point lies 1 / (1 + 3) of the way, at (2, 1).
  expectVector(tvsVclcDivVec(&p1, &p2, 1, -1), 0, 0);
  expectVector(tvsVclcDivVec(&p1, &p2, 1, 3), 2, 1, 1e-15);
}

TEST(VectorKernel, DirectionAnglesByQuadrant) {
  struct Case {
    const char* why;
    Vector to;
    double want;
  };
  const Vector origin{0, 0};
  // Angles run counter-clockwise from 0 up to a full turn. A y of -1e-300 is below the zero
  // tolerance, so the answer is 0 and not a value just under two pi.
  const Case cases[] = {
      {"coincident points", {0, 0}, kRkHalfPi},
      {"negative x axis", {-1, 0}, kRkPi},
      {"tiny negative y on the positive x axis", {1, -1e-300}, 0.0},
      {"tiny negative x below", {-1e-300, -1}, kRkThreeHalfPi},
      {"fourth quadrant", {1, -1}, 7 * kRkPi / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_NEAR(tvsVclcAngle2P(&origin, &c.to), c.want, 1e-15);
  }
  Vector left{-1, 0}, down{0, -5}, up{0, 0};
  EXPECT_EQ(sysVclcCalcAtan(&left), kRkPi);
  EXPECT_EQ(sysVclcCalcAtan(&down), kRkThreeHalfPi);
  // The zero vector answers a quarter turn, as coincident points do above.
  EXPECT_EQ(sysVclcCalcAtan(&up), kRkHalfPi);
}

TEST(VectorKernel, SweptAnglesAndArcRanges) {
  Vector c{0, 0};
  Vector a{std::cos(0.1), std::sin(0.1)}, b{std::cos(0.05), std::sin(0.05)}, farther{2 * a.x, 2 * a.y};
  // Points in the same direction from the centre give a full turn and never 0, whatever their
  // distances. From 0.1 back to 0.05 the sweep goes the long way round, two pi - 0.05.
  EXPECT_EQ(tvsVclcAngle3P(&c, &a, &farther), kRkTwoPi);
  EXPECT_NEAR(tvsVclcAngle3P(&c, &a, &b), kRkTwoPi - 0.05, 1e-12);
  // Only the direction from the centre counts: (1, 1) is off the unit circle but lies at 45
  // degrees, within the quarter from start to end. Both ends belong to the range.
  Vector anywhere{-3, -1}, start{1, 0}, end{0, 1}, inside{1, 1}, outside{1, -1};
  EXPECT_EQ(sysVclcCheckArcRad(&anywhere, &c, &start, &start), 1) << "start = end is a full circle";
  EXPECT_EQ(sysVclcCheckArcRad(&start, &c, &start, &end), 1);
  EXPECT_EQ(sysVclcCheckArcRad(&end, &c, &start, &end), 1);
  EXPECT_EQ(sysVclcCheckArcRad(&inside, &c, &start, &end), 1);
  EXPECT_EQ(sysVclcCheckArcRad(&outside, &c, &start, &end), 0);
}

TEST(VectorKernel, EqualPointsDistanceAndOffsetThresholds) {
  // near is about 1.27e-5 away in a straight line and still counts as equal, so each axis is
  // compared by itself. The limit is exclusive: a difference of exactly 1e-5 is not equal.
  Vector o{0, 0}, near{0.9e-5, -0.9e-5}, edge{1e-5, 0}, close{1e-7, 0};
  EXPECT_EQ(sysVclcCheckEquPnt(&o, &near), 1);
  EXPECT_EQ(sysVclcCheckEquPnt(&o, &edge), 0);
  double d = -1;
  // The result 0 says that the points are too close, yet the distance is still written;
  // tvsVclcDXDY does the same with its offsets.
  EXPECT_EQ(tvsVclcDist(&o, &close, &d), 0);
  EXPECT_EQ(d, 1e-7);
  Vector out{};
  EXPECT_EQ(tvsVclcDXDY(&o, &close, &out), 0);
  expectVector(out, 1e-7, 0);
  Vector offset{0, 2};
  EXPECT_EQ(tvsVclcDXDY(&o, &offset, &out), 1);
  tvsVclcPolar(&o, kRkHalfPi, 2.0, &out);
  expectVector(out, 0, 2, 1e-15);
}

TEST(VectorKernel, FeetOnLinesKeepAxisCoordinatesAndDegenerateLinesGiveTheirPoint) {
  Vector l1{0, 0}, l2{0, 10}, p{3, 20}, foot{};
  EXPECT_EQ(tvsVclcPerLin(&l1, &l2, &p, &foot), 3.0);
  EXPECT_EQ(foot.x, 0.0);
  EXPECT_EQ(foot.y, 20.0);
  Vector same{2, 2}, q{5, 6};
  // A line of one point has no direction, so the foot is that point and the distance is the one to
  // it: (3, 4) apart gives 5.
  EXPECT_EQ(tvsVclcPerLin(&same, &same, &q, &foot), 5.0);
  expectVector(foot, 2, 2);
  Vector m1{0, 0}, m2{1, 1}, mp{2, 0};
  expectVector(tvsVclcMirrorVec(&mp, &m1, &m2), 0, 2, 1e-15);
  Vector base{1, 1};
  // Mirrored on the horizontal through (1, 1), y becomes 2 * 1 - 6 = -4; on the vertical, x
  // becomes 2 * 1 - 5 = -3.
  expectVector(tvsVclcMiHorzVec(&q, &base), 5, -4);
  expectVector(tvsVclcMiVertVec(&q, &base), -3, 6);
  expectVector(tvsVclcMiVertVec(&base, &base), 1, 1);
}

TEST(VectorKernel, RadialMovesOntoCirclesAndEllipses) {
  Vector c{1, 1}, p{1, 1};
  // At the centre there is no direction to move in, so the point stays. Later (4, 5) lies (3, 4)
  // from the centre, length 5; stretched to 10 that is (6, 8), giving (7, 9).
  EXPECT_EQ(sysVclcMoveCarcPnt(&p, &c, 5), 0);
  expectVector(p, 1, 1);
  p = {4, 5};
  EXPECT_EQ(sysVclcMoveCarcPnt(&p, &c, 10), 1);
  expectVector(p, 7, 9, 1e-12);
  Vector e{0, 0}, q{4, 0};
  // The quarter turn puts the radius 2 on the y axis, so along x the point meets the radius 1.
  EXPECT_EQ(sysVclcMoveElpsPnt(&q, &e, 2, 1, kRkHalfPi), 1);
  expectVector(q, 1, 0, 1e-12);
  Vector onCircle{0, 3}, r{0, -6}, foot{};
  EXPECT_EQ(tvsVclcPerCir(&e, &onCircle, &r, &foot), 3.0);
  expectVector(foot, 0, -3, 1e-15);
}

TEST(VectorKernel, NearestPointTakesTheLowestIndexOnTies) {
  Vector p{0, 0};
  Vector tie[2] = {{1, 0}, {0, 1}};
  Vector pts[4] = {{5, 0}, {3, 0}, {-3, 0}, {1, 1}};
  EXPECT_EQ(sysVclcCalcPntNear(&p, tie, 2), 0);
  // The squared distances are 25, 9, 9 and 2, so the last point wins; indexes count from 0.
  EXPECT_EQ(sysVclcCalcPntNear(&p, pts, 4), 3);
  EXPECT_EQ(sysVclcCalcPntNear(&p, pts, 1), 0);
}

TEST(VectorKernel, ProductsAndSwap) {
  Vector u{1, 2}, v{3, 4};
  EXPECT_EQ(sysVclcCalcInnPrd(&u, &v), 11.0);
  EXPECT_EQ(sysVclcCalcExtPrd(&u, &v), -2.0);
  tvsVclcSwapVec(&u, &v);
  expectVector(u, 3, 4);
  expectVector(v, 1, 2);
  Vector axisP{3, 4}, origin{0, 0}, rotated{};
  // The last two arguments are the sine and then the cosine: x becomes 3 * 0 + 4 * 1 = 4 and y
  // becomes 4 * 0 - 3 * 1 = -3.
  sysVclcEarcAxisRot(&axisP, &rotated, &origin, 1.0, 0.0);
  expectVector(rotated, 4, -3);
  // Source and target are the same vector, so the function must read both coordinates before it
  // writes either.
  sysVclcEarcAxisOrg(&rotated, &rotated, &origin, 1.0, 0.0);
  expectVector(rotated, 3, 4);
}

}  // namespace
