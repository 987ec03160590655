// Figure constructions: tangent lines from a point and common tangents of
// two figures (touching squarely, on the side the picks choose), tangents
// at an angle, segments from points and angles, the index-angle snap,
// rectangles and regular polygons.
#include <gtest/gtest.h>

#include <cmath>

#include "figures.h"

namespace {

using geotest::dist;

// A tolerance of 0 asks for exact equality, because EXPECT_NEAR accepts a difference equal to its
// bound. Tests use that form where a value must be copied through or left untouched.
void expectPoint(const Vector& got, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(got.x, x, tol);
  EXPECT_NEAR(got.y, y, tol);
}

double cross(Vector u, Vector v) { return u.x * v.y - u.y * v.x; }
Vector sub(Vector a, Vector b) { return {a.x - b.x, a.y - b.y}; }

// How far the line through p and q misses touching the figure at `touch`:
// the touch point's distance from the curve plus the line's angle to the
// curve's tangent there (scaled by the figure's size).
double tangencyError(const FigRec& f, Vector p, Vector q, Vector touch) {
  // If p and q coincide, len is 0 and the error becomes 0/0, a NaN. EXPECT_LT is false for NaN, so
  // a collapsed segment fails the test instead of slipping through.
  Vector d = sub(q, p);
  double len = std::hypot(d.x, d.y);
  double offLine = std::fabs(cross(d, sub(touch, p))) / len;
  if (f.kind == kEntCirc) {
    // On a circle the tangent is square to the radius, so the component of the radius vector along
    // the line must vanish. It is already a length and needs no further scaling.
    Vector radial = sub(touch, f.circ.centre);
    double dot = (radial.x * d.x + radial.y * d.y) / len;
    return offLine + std::fabs(dist(touch, f.circ.centre) - f.circ.radius) + std::fabs(dot);
  }
  const OvalParam& o = f.oval;
  Vector t = geotest::inFrame(touch, o.centre, o.axisAngle);
  // Half the gradient of x^2/a^2 + y^2/b^2 at the touch point, which is the direction of the
  // ellipse's normal in its own frame.
  Vector n{t.x / (o.longRadius * o.longRadius), t.y / (o.shortRadius * o.shortRadius)};
  double c = std::cos(o.axisAngle), s = std::sin(o.axisAngle);
  // The line's direction is turned by -axisAngle so that it can be compared with the normal in the
  // same frame. Only the rotation applies, since a direction has no origin to shift.
  Vector dn{d.x * c + d.y * s, -d.x * s + d.y * c};
  // The absolute cosine between normal and line: 0 for a true tangent, 1 for a line that meets the
  // curve squarely.
  double angle = std::fabs(n.x * dn.x + n.y * dn.y) / (std::hypot(n.x, n.y) * len);
  return offLine + geotest::ellipseDistance(touch, o.centre, o.longRadius, o.shortRadius, o.axisAngle) +
         angle * o.longRadius;
}

// Odd i gives a circle and even i an ellipse, so a loop over i alternates the two. The ratio of
// 0.3 to 0.9 keeps the short radius below the long one and the ellipse clearly not a circle.
FigRec randomCurve(geotest::Random& rnd, int i) {
  if (i % 2) return geotest::circleFig(rnd.point(10), rnd.uniform(0.5, 6));
  double a = rnd.uniform(1, 6);
  return geotest::ellipseFig(rnd.point(10), a, a * rnd.uniform(0.3, 0.9), rnd.uniform(-3, 3));
}

// Anything that is not a circle is read as an oval here and in sizeOf, so line figures must not be
// passed in.
Vector centreOf(const FigRec& f) { return f.kind == kEntCirc ? f.circ.centre : f.oval.centre; }
double sizeOf(const FigRec& f) { return f.kind == kEntCirc ? f.circ.radius : f.oval.longRadius; }

TEST(TangentFromPoint, RandomPointsTouchCirclesAndEllipsesOnThePickedSide) {
  geotest::Random rnd;
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    FigRec f = randomCurve(rnd, i);
    Vector c = centreOf(f);
    double size = sizeOf(f);
    // At 1.5 long radii or more from the centre the point is outside the figure whatever its turn,
    // so two tangents exist.
    Vector point = geotest::polar(c, size * rnd.uniform(1.5, 6), rnd.uniform(0, 6.3));
    Vector side = {-(point.y - c.y), point.x - c.x};  // square to the line from the centre
    Vector ends[2];
    for (int k = 0; k < 2; ++k) {
      double sign = k ? -1 : 1;
      // With the centre at (0, 0) and the point at (10, 0), side is (0, 10) and the two picks are
      // (0, 3) and (0, -3), one on each side of the line to the centre.
      Vector pick{c.x + sign * side.x * 0.3, c.y + sign * side.y * 0.3};
      Vector start{}, end{};
      ASSERT_EQ(tvsFgclcLineTpt(&point, &f, &pick, 0, &start, &end), 1);
      expectPoint(start, point.x, point.y, 0);
      EXPECT_LT(tangencyError(f, start, end, end), 1e-5 * size);
      EXPECT_GT(sign * cross(sub(point, c), sub(end, c)), 0);  // on the pick's side
      ends[k] = end;
    }
    // Opposite picks must give different touch points; a function that ignored the pick would
    // return the same one twice.
    EXPECT_GT(dist(ends[0], ends[1]), 1e-3 * size);
  }
}

TEST(TangentFromPoint, DefiningCasesForCirclesLinesAndPointsOnTheFigure) {
  FigRec circle = geotest::circleFig({0, 0}, 5);
  Vector point{10, 0}, above{3, 5}, below{3, -5}, start{}, end{};
  ASSERT_EQ(tvsFgclcLineTpt(&point, &circle, &above, 0, &start, &end), 1);
  // The touch point lies r^2 / d from the centre along the axis, 25 / 10 = 2.5, and sqrt(25 -
  // 2.5^2) = 5 sqrt(0.75) off it.
  expectPoint(end, 2.5, 5 * std::sqrt(0.75), 1e-6);
  ASSERT_EQ(tvsFgclcLineTpt(&point, &circle, &below, 0, &start, &end), 1);
  expectPoint(end, 2.5, -5 * std::sqrt(0.75), 1e-6);

  // (3, 4) is on the circle, as 9 + 16 = 25. With the fourth argument 0 such a point is refused;
  // with 1 the tangent at the point itself is returned.
  Vector on{3, 4};
  start = {9, 9};
  EXPECT_EQ(tvsFgclcLineTpt(&on, &circle, &above, 0, &start, &end), 0);
  expectPoint(start, 3, 4, 0);  // written before any test
  ASSERT_EQ(tvsFgclcLineTpt(&on, &circle, &above, 1, &start, &end), 1);
  EXPECT_LT(tangencyError(circle, start, end, on), 1e-9);
  Vector centre{0, 0};
  // No tangent passes through the centre, so the flag that admits points on the curve does not
  // help here.
  EXPECT_EQ(tvsFgclcLineTpt(&centre, &circle, &above, 1, &start, &end), 0);

  FigRec line = geotest::lineFig({0, 0}, {10, 0});
  Vector off{4, 3}, onLine{4, 0};
  // For a line figure the result is the perpendicular: its end is the foot of the point on the
  // line. A point already on the line has no such segment and is refused even with the flag set.
  ASSERT_EQ(tvsFgclcLineTpt(&off, &line, &above, 0, &start, &end), 1);
  expectPoint(end, 4, 0);
  EXPECT_EQ(tvsFgclcLineTpt(&onLine, &line, &above, 1, &start, &end), 0);

  // The fixed-length form: centred midway, its start towards the tangent point.
  ASSERT_EQ(tvsFgclcLineTptCp(&point, &circle, &above, 4, &start, &end), 1);
  Vector touch{2.5, 5 * std::sqrt(0.75)}, mid{(10 + touch.x) / 2, touch.y / 2};
  EXPECT_NEAR(dist(start, end), 4, 1e-9);
  expectPoint({(start.x + end.x) / 2, (start.y + end.y) / 2}, mid.x, mid.y, 1e-6);
  EXPECT_LT(dist(start, touch), dist(end, touch));
}

TEST(CommonTangent, OuterAndCrossTangentsOfRandomPairsTouchBoth) {
  geotest::Random rnd;
  int pairs = 0;
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    // Using i and i / 2 makes the two kinds run through all four pairings in every four steps:
    // ellipse-ellipse, circle-ellipse, ellipse-circle, circle-circle.
    FigRec f1 = randomCurve(rnd, i), f2 = randomCurve(rnd, i / 2);
    Vector c1 = centreOf(f1), c2 = centreOf(f2);
    double s1 = sizeOf(f1), s2 = sizeOf(f2), gap = dist(c1, c2);
    if (gap < 1.5 * (s1 + s2)) continue;  // apart, so that all four tangents exist
    ++pairs;
    Vector side = {-(c2.y - c1.y) / gap, (c2.x - c1.x) / gap};
    for (int k = 0; k < 4; ++k) {
      // Bit 0 of k chooses the side on the first figure and bit 1 the side on the second. Equal
      // signs (k = 0 and 3) ask for the outer tangents, unequal ones (1 and 2) for those that
      // cross between the figures.
      double s1Side = k & 1 ? -1 : 1, s2Side = k & 2 ? -1 : 1;
      Vector picks[2] = {{c1.x + s1Side * side.x * s1, c1.y + s1Side * side.y * s1},
                         {c2.x + s2Side * side.x * s2, c2.y + s2Side * side.y * s2}};
      Vector start{}, end{};
      ASSERT_EQ(tvsFgclcLine2Tan(&f1, &f2, picks, &start, &end), 1) << k;
      EXPECT_LT(tangencyError(f1, start, end, start), 1e-5 * s1) << k;
      EXPECT_LT(tangencyError(f2, start, end, end), 1e-5 * s2) << k;
      // Each touch point lies on its pick's side of the line of centres.
      EXPECT_GT(s1Side * cross(sub(c2, c1), sub(start, c1)), 0) << k;
      // Measuring from c1 instead of c2 changes nothing: the difference lies along the line of
      // centres and drops out of the cross product.
      EXPECT_GT(s2Side * cross(sub(c2, c1), sub(end, c1)), 0) << k;
    }
  }
  // Pairs that lie too close are skipped above, so this guards against a loop that passes because
  // it tested almost nothing.
  EXPECT_GT(pairs, 50);
}

TEST(CommonTangent, EqualCirclesConcentricCirclesAndTouchingFigures) {
  FigRec left = geotest::circleFig({0, 0}, 2), right = geotest::circleFig({10, 0}, 2);
  Vector picks[2] = {{0, 3}, {10, 3}}, start{}, end{};
  ASSERT_EQ(tvsFgclcLine2Tan(&left, &right, picks, &start, &end), 1);
  expectPoint(start, 0, 2, 1e-6);
  expectPoint(end, 10, 2, 1e-6);
  // By symmetry the cross tangent passes through the midpoint (5, 0). Seen from there the touch
  // point is r^2 / 5 = 4 / 5 = 0.8 from the left centre along the axis.
  Vector crossPicks[2] = {{0, 3}, {10, -3}};
  ASSERT_EQ(tvsFgclcLine2Tan(&left, &right, crossPicks, &start, &end), 1);
  EXPECT_GT(start.y, 0);
  EXPECT_LT(end.y, 0);
  EXPECT_NEAR(start.x, 0.8, 1e-6);  // 2 r / d of the way towards the other centre

  FigRec inner = geotest::circleFig({0, 0}, 1);
  Vector concentric[2] = {{0, 3}, {0, 1.5}};
  EXPECT_EQ(tvsFgclcLine2Tan(&left, &inner, concentric, &start, &end), 0);
  EXPECT_EQ(tvsFgclcLine2TanCp(&left, &inner, concentric, 3, &start, &end), 0);

  // Touching at (2, 0): the plain form refuses, the fixed-length form gives
  // a segment of the tangent there.
  FigRec touching = geotest::circleFig({5, 0}, 3);
  Vector touchPicks[2] = {{2, 0.5}, {2, -0.5}};
  EXPECT_EQ(tvsFgclcLine2Tan(&left, &touching, touchPicks, &start, &end), 0);
  // A fresh array keeps the second call independent of anything the first may have done to its
  // picks.
  Vector again[2] = {{2, 0.5}, {2, -0.5}};
  ASSERT_EQ(tvsFgclcLine2TanCp(&left, &touching, again, 3, &start, &end), 1);
  EXPECT_NEAR(dist(start, end), 3, 1e-9);
  EXPECT_NEAR(start.x, 2, 1e-6);
  EXPECT_NEAR(end.x, 2, 1e-6);
  // The common tangent at (2, 0) is vertical, so the whole length of 3 shows up in y. The absolute
  // value leaves open which end is on top.
  EXPECT_NEAR(std::fabs(start.y - end.y), 3, 1e-6);
}

TEST(TangentAtAngle, CircleAndRandomEllipses) {
  FigRec circle = geotest::circleFig({0, 0}, 2);
  Vector pick{0.3, 5}, start{}, end{};
  ASSERT_EQ(tvsFgclcLineTAn(&circle, 0, 6, &pick, &start, &end), 1);
  // The segment is centred on the touch point (0, 2), half of 6 to each side, and the pick's x of
  // 0.3 does not shift it. It runs from right to left although the angle is 0.
  expectPoint(start, 3, 2);
  expectPoint(end, -3, 2);
  FigRec line = geotest::lineFig({0, 0}, {1, 1});
  EXPECT_EQ(tvsFgclcLineTAn(&line, 0, 6, &pick, &start, &end), 0);

  geotest::Random rnd;
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    double a = rnd.uniform(1, 6), b = a * rnd.uniform(0.3, 0.9), angle = rnd.uniform(-7, 7);
    FigRec oval = geotest::ellipseFig(rnd.point(5), a, b, angle);
    double dir = rnd.uniform(-7, 7), length = rnd.uniform(1, 10);
    Vector p = geotest::polar(oval.oval.centre, 3 * a, rnd.uniform(0, 6.3));
    ASSERT_EQ(tvsFgclcLineTAn(&oval, dir, length, &p, &start, &end), 1);
    EXPECT_NEAR(dist(start, end), length, 1e-9 * length);
    // The cross product with a unit vector is the length times the sine of the angle between them,
    // so this accepts either sense along dir.
    EXPECT_NEAR(std::fabs(cross({std::cos(dir), std::sin(dir)}, sub(end, start))), 0, 1e-9 * length);
    // Tangent: in the frame y = m x + k with k^2 = a^2 m^2 + b^2 (or x = +-a).
    Vector s = geotest::inFrame(start, oval.oval.centre, angle), e = geotest::inFrame(end, oval.oval.centre, angle);
    // A segment that is nearly vertical in the ellipse's frame has no usable slope and is checked
    // against x = +-a instead.
    if (std::fabs(e.x - s.x) > 1e-6 * length) {
      double m = (e.y - s.y) / (e.x - s.x), k = s.y - m * s.x;
      EXPECT_NEAR(k * k, a * a * m * m + b * b, 1e-7 * (a * a * m * m + b * b));
    } else {
      EXPECT_NEAR(std::fabs(s.x), a, 1e-9 * a);
    }
    // Of the two tangents at this angle (the other one mirrored through the
    // centre), the one nearer the pick.
    Vector q = geotest::inFrame(p, oval.oval.centre, angle), d = sub(e, s);
    // The mirrored tangent has the same direction and passes through -s, hence q + s. Both values
    // carry the same factor, the length of d, so they compare as distances without a division.
    double toChosen = std::fabs(cross(d, sub(q, s))), toOther = std::fabs(cross(d, Vector{q.x + s.x, q.y + s.y}));
    EXPECT_LE(toChosen, toOther);
  }
}

TEST(SegmentsFromPoints, ParallelSquareAngledAndRelativeToTheUpwardDirection) {
  Vector p1{0, 0}, p2{4, 0}, centre{1, 1}, start{}, end{};
  ASSERT_EQ(tvsFgclcLineParL(&p1, &p2, &centre, 2, &start, &end), 1);
  expectPoint(start, 0, 1);
  expectPoint(end, 2, 1);
  // The square segment runs along p1 to p2 turned clockwise, so for a rightward pair it starts
  // above the centre and ends below.
  ASSERT_EQ(tvsFgclcLineParP(&p1, &p2, &centre, 2, &start, &end), 1);
  expectPoint(start, 1, 2);
  expectPoint(end, 1, 0);
  ASSERT_EQ(tvsFgclcLinePtAnCp(&centre, kRkHalfPi, 4, &start, &end), 1);
  expectPoint(start, 1, -1);
  expectPoint(end, 1, 3);
  struct Case {
    Vector p2;
    double reference;
  };
  // The reference is the direction from p1 to p2 turned to point upward: (1, -1) heads down at
  // -pi/4 and counts as 3 pi/4, (0, -3) counts as pi/2, while (-1, 0) keeps pi.
  const Case cases[] = {{{1, -1}, 3 * M_PI / 4}, {{-1, 0}, M_PI}, {{0, -3}, M_PI / 2}, {{2, 2}, M_PI / 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    ASSERT_EQ(tvsFgclcLinePRa(&p1, &c.p2, &centre, 0.25, 2, &start, &end), 1);
    double theta = c.reference + 0.25;
    expectPoint(start, 1 - std::cos(theta), 1 - std::sin(theta));
    expectPoint(end, 1 + std::cos(theta), 1 + std::sin(theta));
  }
}

TEST(IndexPoint, SnapsToTheNearestIndexAngle) {
  struct Case {
    const char* why;
    Vector point;
    double start, step;
    Vector snapped;
  };
  // Snapping projects the point squarely onto the chosen ray and does not keep its distance from
  // the base: (1, 0.3) becomes (1, 0). For (2, 1.1) the direction is about 0.503, so the ray at
  // 0.5 wins and the expected point is the projected length times (cos 0.5, sin 0.5).
  const Case cases[] = {
      {"a little above the x axis", {1, 0.3}, 0, kRkHalfPi, {1, 0}},
      {"just past the y axis", {-0.2, 1}, 0, kRkHalfPi, {0, 1}},
      {"just below a full turn", {std::cos(6.2), std::sin(6.2)}, 0, kRkHalfPi, {std::cos(6.2), 0}},
      {"a start above the step is reduced", {2, 1.1}, 2.0, 0.5, {std::cos(0.5) * (2 * std::cos(0.5) + 1.1 * std::sin(0.5)),
                                                                  std::sin(0.5) * (2 * std::cos(0.5) + 1.1 * std::sin(0.5))}},
      {"a negative start stays", {1, 0}, -0.3, kRkHalfPi, {std::cos(-0.3) * std::cos(-0.3), std::sin(-0.3) * std::cos(-0.3)}},
      {"a half step goes up", {1, 1}, 0, kRkHalfPi, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Vector base{0, 0}, p = c.point;
    sysFgclcGetIndexPoint(&base, &p, c.start, c.step);
    expectPoint(p, c.snapped.x, c.snapped.y, 1e-9);
  }
  Vector base{1, 1}, p{5, 5};
  sysFgclcGetIndexPoint(&base, &p, 0, 0);  // no index angles: nothing moves
  expectPoint(p, 5, 5, 0);
}

TEST(BoxesAndPolygons, CornersInOrderAndRefusals) {
  Vector corners[8], c1{5, 1}, c2{2, 4}, centre{0, 0};
  ASSERT_EQ(tvsFgclcBox2(&c1, &c2, corners), 1);
  // Any two opposite corners may be given; the result starts at the smallest x and y and goes
  // counterclockwise.
  const Vector box[4] = {{2, 1}, {5, 1}, {5, 4}, {2, 4}};
  for (int i = 0; i < 4; ++i) expectPoint(corners[i], box[i].x, box[i].y, 0);
  // The box is refused when both sides are tiny, but one with zero width and a height of 3 is
  // accepted.
  Vector a{0, 0}, b{5e-7, 5e-7}, flat{0, 3};
  EXPECT_EQ(tvsFgclcBox2(&a, &b, corners), 0);
  EXPECT_EQ(tvsFgclcBox2(&a, &flat, corners), 1);

  ASSERT_EQ(tvsFgclcBox1(4, 2, kRkHalfPi, &centre, corners), 1);
  // A quarter turn takes (x, y) to (-y, x), so the unturned first corner (-2, -1) lands on (1,
  // -2).
  const Vector turned[4] = {{1, -2}, {1, 2}, {-1, 2}, {-1, -2}};
  for (int i = 0; i < 4; ++i) expectPoint(corners[i], turned[i].x, turned[i].y, 1e-12);
  // Angles past a full turn, about 6.283, are refused in both directions and not reduced.
  EXPECT_EQ(tvsFgclcBox1(4, 2, 7.0, &centre, corners), 0);
  EXPECT_EQ(tvsFgclcBox1(4, 2, -7.0, &centre, corners), 0);

  ASSERT_EQ(tvsFgclcPol2(1, 4, 0, &centre, corners), 1);
  const Vector inscribed[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  for (int i = 0; i < 4; ++i) expectPoint(corners[i], inscribed[i].x, inscribed[i].y, 1e-12);
  ASSERT_EQ(tvsFgclcPol1(1, 4, 0, &centre, corners), 1);
  // Pol1 takes the radius to the middle of the sides, Pol2 the radius to the corners. For a square
  // the corners are therefore at 1 / cos(pi/4) = sqrt(2), and at angle 0 the first one is straight
  // up in both.
  const double r = std::sqrt(2.0);
  const Vector circumscribed[4] = {{0, r}, {-r, 0}, {0, -r}, {r, 0}};
  for (int i = 0; i < 4; ++i) expectPoint(corners[i], circumscribed[i].x, circumscribed[i].y, 1e-12);

  corners[3] = {77, 77};
  ASSERT_EQ(tvsFgclcPol2(2, 3, 0, &centre, corners), 1);
  expectPoint(corners[3], 77, 77, 0);  // exactly n corners
  struct Refusal {
    const char* why;
    double radius;
    uint16_t n;
    double angle;
  };
  const Refusal refusals[] = {{"two corners", 1, 2, 0}, {"corners that coincide", 1e-8, 3, 0},
                              {"no radius", 0, 5, 0},   {"a negative radius", -1, 5, 0},
                              {"angle beyond a turn", 1, 5, 6.5}};
  for (const Refusal& f : refusals) {
    SCOPED_TRACE(f.why);
    EXPECT_EQ(tvsFgclcPol1(f.radius, f.n, f.angle, &centre, corners), 0);
    EXPECT_EQ(tvsFgclcPol2(f.radius, f.n, f.angle, &centre, corners), 0);
  }
}

}  // namespace
