// The automatic crossing of two figures: the dispatch over every pair of
// kinds, the nearest choice, the fall-back on the remembered pick lines,
// the extended crossings, and the curve iteration (known crossings reached,
// touching curves, a pair that never meets).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RkDB32.h"
#include "RkFind32.h"
#include "figures.h"

namespace {

using geotest::dist;

// A tolerance of 0 asks for exact equality; the tests below use it to show that a call has left a
// point untouched.
void expectPoint(const Vector& got, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(got.x, x, tol);
  EXPECT_NEAR(got.y, y, tol);
}

FigRec baseFigure(int kind) {
  FigRec f{};
  f.kind = kind;
  switch (kind) {
    case kEntLine: f.line = {{-9, 0.5}, {9, 1.5}}; break;
    case kEntCirc: f.circ = {{0.3, 0}, 3.2}; break;
    case kEntArc: f.arc = geotest::arcOf({0, 0.2}, 3.5, -2.5, 2.0); break;
    case kEntOval: f.oval = {{0, 0}, 5, 2, 0.3}; break;
    case kEntEarc: f.earc = geotest::earcOf({0.5, 0}, 4, 1.5, -0.4, -1.0, 3.5); break;
    case kEntPont: f.line = {{0, 0}, {1, 1}}; break;  // not a figure, whatever it holds
    // This holds a real circle of radius 3 about the origin, which would cross the other figures
    // if it were taken for one. A result of 0 therefore comes from the kind being refused, not
    // from a lack of crossings.
    case kEntHole: f.circ = {{0, 0}, 3}; break;
  }
  return f;
}

// Figures of every kind that all cross each other near the origin; the
// second of a pair of one kind is turned a quarter about the origin.
FigRec figureOfKind(int kind, bool second) {
  FigRec f = baseFigure(kind);
  if (!second) return f;
  // A quarter turn about the origin takes (x, y) to (-y, x): the line's end (9, 1.5) becomes
  // (-1.5, 9).
  auto turn = [](Vector& v) { v = {-v.y, v.x}; };
  switch (kind) {
    case kEntLine: turn(f.line.start); turn(f.line.end); break;
    // The turn takes the centre from (0.3, 0) to (0, 0.3) and the shift on to (1, 0.3), about 0.76
    // from the first centre. Two circles of equal radius 3.2 cross twice as long as their centres
    // differ by less than 6.4.
    case kEntCirc: turn(f.circ.centre); f.circ.centre.x += 1; break;
    // The ends are stored as points, so they must turn with the centre or they would leave the
    // arc's circle.
    case kEntArc: turn(f.arc.centre); turn(f.arc.start); turn(f.arc.end); break;
    // The oval is centred on the origin, so the turn changes its axis angle alone.
    case kEntOval: f.oval.axisAngle += kRkHalfPi; break;
    case kEntEarc: turn(f.earc.centre); turn(f.earc.start); turn(f.earc.end); f.earc.axisAngle += kRkHalfPi; break;
  }
  return f;
}

// The crossings the per-pair functions give for the figures as drawn.
std::vector<Vector> expectedCrossings(const FigRec& f1, const FigRec& f2) {
  // A circle is passed on as an arc whose start and end angles are equal, which stands for the
  // whole circle. Ellipses are turned into elliptic arcs the same way below.
  auto arcOfFig = [](const FigRec& f) {
    return f.kind == kEntCirc ? geotest::arcOf(f.circ.centre, f.circ.radius, 0, 0) : f.arc;
  };
  auto earcOfFig = [](const FigRec& f) {
    if (f.kind == kEntEarc) return f.earc;
    return geotest::earcOf(f.oval.centre, f.oval.longRadius, f.oval.shortRadius, f.oval.axisAngle, 0, 0);
  };
  // Lines are 0, circles and arcs 1, and whatever is left 2. A point or a hole would also land in
  // 2, so the caller must sort those kinds out before asking for crossings.
  auto family = [](int k) { return k == kEntLine ? 0 : (k == kEntCirc || k == kEntArc) ? 1 : 2; };
  uint16_t n = 0;
  Vector pts[4];
  int a = family(f1.kind), b = family(f2.kind);
  // The side that is not of the family stays zeroed; the branches below read a converted figure
  // just where its family matches.
  ArcParam arc1 = a == 1 ? arcOfFig(f1) : ArcParam{}, arc2 = b == 1 ? arcOfFig(f2) : ArcParam{};
  EarcParam earc1 = a == 2 ? earcOfFig(f1) : EarcParam{}, earc2 = b == 2 ? earcOfFig(f2) : EarcParam{};
  if (a == 0 && b == 0) n = tvsVclcCross2L(&f1.line, &f2.line, pts);
  if (a == 0 && b == 1) tvsVclcCrossLA(&f1.line, &arc2, &n, pts);
  // The mixed functions take their figures in a fixed order, line before curve and arc before
  // ellipse, so a pair drawn the other way round is passed exchanged. The points keep the order
  // the function wrote them in, which the dispatch test compares index by index.
  if (a == 1 && b == 0) tvsVclcCrossLA(&f2.line, &arc1, &n, pts);
  if (a == 0 && b == 2) tvsVclcCrossLE(&f1.line, &earc2, &n, pts);
  if (a == 2 && b == 0) tvsVclcCrossLE(&f2.line, &earc1, &n, pts);
  if (a == 1 && b == 1) tvsVclcCross2A(&arc1, &arc2, &n, pts);
  if (a == 1 && b == 2) tvsVclcCrossAE(&arc1, &earc2, &n, pts);
  if (a == 2 && b == 1) tvsVclcCrossAE(&arc2, &earc1, &n, pts);
  if (a == 2 && b == 2) tvsVclcCross2E(&earc1, &earc2, &n, pts);
  return std::vector<Vector>(pts, pts + n);
}

TEST(AutoCrossing, DispatchOverEveryPairOfKinds) {
  const int kinds[] = {kEntLine, kEntPont, kEntCirc, kEntArc, kEntOval, kEntEarc, kEntHole};
  for (int k1 : kinds) {
    for (int k2 : kinds) {
      SCOPED_TRACE(testing::Message() << "kinds " << k1 << ", " << k2);
      // A pair of one kind needs the turned figure, since two identical figures would coincide
      // instead of crossing at separate points. Of the 49 pairs, 25 are made of figures and 24
      // hold a point or a hole.
      FigRec f1 = figureOfKind(k1, false), f2 = figureOfKind(k2, k1 == k2);
      bool figures = k1 != kEntPont && k1 != kEntHole && k2 != kEntPont && k2 != kEntHole;
      uint16_t n = 0;
      Vector pts[4], near{0, 0};
      int found = tvsVclcCrossEnt(&f1, &f2, &n, pts);
      if (!figures) {
        EXPECT_EQ(found, 0);
        EXPECT_EQ(sysVclcCrossAutoLA(&f1, &f2, &n, pts), 0);
        EXPECT_EQ(sysVclcCrossAutoApp(&f1, &f2, &near), 0);
        EXPECT_EQ(sysVclcCrossAuto(&f1, &f2, &near), 0);
        expectPoint(near, 0, 0, 0);
        continue;
      }
      std::vector<Vector> want = expectedCrossings(f1, f2);
      // An empty list would let the loops below pass without checking anything.
      ASSERT_FALSE(want.empty());
      ASSERT_EQ(found, 1);
      ASSERT_EQ(n, want.size());
      for (uint16_t i = 0; i < n; ++i) expectPoint(pts[i], want[i].x, want[i].y, 1e-9);
      // The nearest crossing as drawn, from beside each crossing.
      for (const Vector& w : want) {
        // The point is both input and output: it goes in as the place to search from and comes
        // back as the crossing. It therefore has to be set afresh before the second call, or that
        // call would start on the answer.
        Vector p{w.x + 0.01, w.y - 0.01};
        EXPECT_EQ(sysVclcCrossAutoApp(&f1, &f2, &p), 1);
        expectPoint(p, w.x, w.y, 1e-5);
        p = {w.x + 0.01, w.y - 0.01};
        EXPECT_EQ(sysVclcCrossAuto(&f1, &f2, &p), 1);
        expectPoint(p, w.x, w.y, 1e-5);
      }
    }
  }
}

TEST(AutoCrossing, NearestCrossingOfTwoArcsAsDrawn) {
  FigRec circle = geotest::circleFig({0, 0}, 5);
  FigRec arc = geotest::arcFig({6, 0}, 5, 0, 0);  // crosses at (3, +-4)
  Vector near{3, -3};
  // (3, -3) is 1 away from (3, -4) and 7 away from (3, 4).
  ASSERT_EQ(sysVclcCrossAutoApp(&circle, &arc, &near), 1);
  expectPoint(near, 3, -4);
  // Seen from the centre (6, 0), the crossing (3, 4) lies at about 127 degrees and (3, -4) at
  // about 233. The arc runs from 90 to 198 degrees, so the farther crossing wins because the
  // nearer one is not on the drawn arc.
  FigRec upper = geotest::arcFig({6, 0}, 5, M_PI / 2, M_PI * 1.1);  // only (3, 4) lies on it
  near = {3, -3};
  ASSERT_EQ(sysVclcCrossAutoApp(&circle, &upper, &near), 1);
  expectPoint(near, 3, 4);
  // This arc spans about 29 degrees either side of +x, facing away from the circle, so neither
  // crossing lies on it.
  FigRec far = geotest::arcFig({6, 0}, 5, -0.5, 0.5);
  near = {3, -3};
  EXPECT_EQ(sysVclcCrossAutoApp(&circle, &far, &near), 0);
  expectPoint(near, 3, -3, 0);
  EXPECT_EQ(sysVclcCrossAuto(&circle, &far, &near), 1);  // the whole circles
  expectPoint(near, 3, -4);
}

TEST(AutoCrossing, TangentLineIsOnePointMergedAndTwoEqualPointsOtherwise) {
  FigRec line = geotest::lineFig({-10, 5}, {10, 5});
  // The line y = 5 touches the circle at (0, 5), at the angle pi/2, which is inside the span 0.1
  // to 3.0.
  FigRec arc = geotest::arcFig({0, 0}, 5, 0.1, 3.0);
  uint16_t n = 0;
  Vector pts[4];
  ASSERT_EQ(sysVclcCrossAutoLA(&line, &arc, &n, pts), 1);
  EXPECT_EQ(n, 1);
  expectPoint(pts[0], 0, 5);
  ASSERT_EQ(tvsVclcCrossEnt(&line, &arc, &n, pts), 1);
  EXPECT_EQ(n, 2);
  expectPoint(pts[1], 0, 5);
}

TEST(AutoCrossing, ExtendedLinesCrossBeyondTheirSegments) {
  // Both segments lie on y = 0 and run towards each other, a from x = 0 and b from x = 9, ending
  // at (5, 0). Parallel lines have no single crossing, yet the shared end is given as one.
  FigRec a = geotest::lineFig({0, 0}, {5, 0}), b = geotest::lineFig({9, 0}, {5, 0});
  Vector near{-1, -1};
  ASSERT_EQ(sysVclcCrossAuto(&a, &b, &near), 1);  // parallel, sharing an end, opposite
  expectPoint(near, 5, 0);
  // The second segment stops at y = -1, one short of the first, so the two meet at (5, 0) just
  // when it is extended.
  FigRec c = geotest::lineFig({0, 0}, {10, 0}), d = geotest::lineFig({5, -5}, {5, -1});
  near = {-1, -1};
  ASSERT_EQ(sysVclcCrossAuto(&c, &d, &near), 1);
  expectPoint(near, 5, 0);
  near = {-1, -1};
  EXPECT_EQ(sysVclcCrossAutoApp(&c, &d, &near), 0);  // no remembered pick line
  expectPoint(near, -1, -1, 0);
  // The outputs start at values no crossing here would give, which shows what a failing call
  // writes: the count stays 7 while the first point is cleared to (0, 0). The return value, not
  // the count, tells whether there is a crossing.
  uint16_t n = 7;
  Vector pts[2] = {{9, 9}, {9, 9}};
  EXPECT_EQ(sysVclcCrossAutoLA(&c, &d, &n, pts), 0);
  EXPECT_EQ(n, 7);
  expectPoint(pts[0], 0, 0, 0);
}

TEST(AutoCrossing, CircleThroughAnAxisEndFromOutsideGivesTheEndAtOnce) {
  FigRec oval = geotest::ellipseFig({0, 0}, 5, 3, 0);
  FigRec circle = geotest::circleFig({7, 0}, 2);  // touches (5, 0) from outside
  // The start points lie on opposite sides of the ellipse and the figures are given in both
  // orders; the single touching point is the answer each time.
  Vector near{4, 2};
  ASSERT_EQ(sysVclcCrossAuto(&oval, &circle, &near), 1);
  expectPoint(near, 5, 0);
  near = {-4, -2};
  ASSERT_EQ(sysVclcCrossAuto(&circle, &oval, &near), 1);
  expectPoint(near, 5, 0);
}

TEST(AutoCrossing, CurveIterationReachesKnownCrossings) {
  geotest::Random rnd;
  int reached = 0;
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    double a = rnd.uniform(2, 8);
    EarcParam e = geotest::earcOf(rnd.point(3), a, a * rnd.uniform(0.3, 0.9), rnd.uniform(-3, 3), 0, 0);
    FigRec oval = geotest::ellipseFig(e.centre, e.longRadius, e.shortRadius, e.axisAngle);
    // Odd rounds pair the ellipse with a circle, even rounds with a second ellipse. Its long
    // radius is at least 2 and its short one at most 2, so the two never change roles.
    FigRec other = i % 2 ? geotest::circleFig(rnd.point(5), rnd.uniform(1, 8))
                         : geotest::ellipseFig(rnd.point(5), rnd.uniform(2, 8), rnd.uniform(0.5, 2), rnd.uniform(-3, 3));
    uint16_t n = 0;
    Vector known[4];
    if (other.kind == kEntCirc) {
      ArcParam arc = geotest::arcOf(other.circ.centre, other.circ.radius, 0, 0);
      tvsVclcCrossAE(&arc, &e, &n, known);
    } else {
      EarcParam e2 = geotest::earcOf(other.oval.centre, other.oval.longRadius, other.oval.shortRadius,
                                     other.oval.axisAngle, 0, 0);
      tvsVclcCross2E(&e, &e2, &n, known);
    }
    for (uint16_t k = 0; k < n; ++k) {
      // The start is moved off the crossing in proportion to the ellipse's size: for a = 5 by
      // (0.1, -0.05).
      Vector p{known[k].x + 0.02 * a, known[k].y - 0.01 * a};
      ASSERT_EQ(sysVclcCrossAuto(&oval, &other, &p), 1);
      double nearest = INFINITY;
      // The iteration may settle on a neighbour of the crossing it started beside, so the result
      // is measured against every known crossing of the pair.
      for (uint16_t j = 0; j < n; ++j) nearest = std::fmin(nearest, dist(p, known[j]));
      // On both curves (within the feet's on-curve tolerance); along them a
      // shallow crossing is only as exact as its angle allows.
      double offOther = other.kind == kEntCirc ? std::fabs(dist(p, other.circ.centre) - other.circ.radius)
                                               : geotest::ellipseDistance(p, other.oval.centre, other.oval.longRadius,
                                                                          other.oval.shortRadius, other.oval.axisAngle);
      EXPECT_LT(geotest::ellipseDistance(p, e.centre, e.longRadius, e.shortRadius, e.axisAngle) + offOther, 1e-5 * a);
      EXPECT_LT(nearest, 1e-3 * a);
      // Counts the runs that came back to the very crossing they started from.
      reached += dist(p, known[k]) < 1e-5 * a;
    }
  }
  // Rounds without a crossing skip the inner loop, so this total also proves that enough crossings
  // were tried.
  EXPECT_GT(reached, 150);
}

TEST(AutoCrossing, TouchingEllipsesAreFoundWhereTheirTangentsAgree) {
  // The second ellipse is the first mirrored in its tangent at p: they touch
  // at p with one tangent, which the iteration meets as parallel tangents.
  Vector c{0, 0}, p = geotest::onEllipse(c, 5, 3, 0, 0.7);
  // The derivative of (5 cos t, 3 sin t) at t = 0.7, scaled to length 1 below so that the dot
  // product in the mirror is a true length.
  Vector t{-5 * std::sin(0.7), 3 * std::cos(0.7)};
  double len = std::hypot(t.x, t.y);
  t = {t.x / len, t.y / len};
  auto mirror = [&](Vector q) {
    Vector d{q.x - p.x, q.y - p.y};
    double along = d.x * t.x + d.y * t.y;
    // Keeps the part of d along the tangent and reverses the part across it: with t = (1, 0), d =
    // (2, 3) becomes (2, -3).
    return Vector{p.x + 2 * along * t.x - d.x, p.y + 2 * along * t.y - d.y};
  };
  double tangentAngle = std::atan2(t.y, t.x);
  // Mirroring in a line at angle w takes an axis at angle 0 to 2w.
  FigRec e1 = geotest::ellipseFig(c, 5, 3, 0), e2 = geotest::ellipseFig(mirror(c), 5, 3, 2 * tangentAngle);
  for (auto entry : {sysVclcCrossAuto, sysVclcCrossAutoApp}) {
    Vector near = p;
    ASSERT_EQ(entry(&e1, &e2, &near), 1);
    expectPoint(near, p.x, p.y, 1e-6);
  }
}

TEST(AutoCrossing, CurvesThatNeverMeetStopWithThePointUnchanged) {
  FigRec oval = geotest::ellipseFig({0, 0}, 5, 3, 0.2);
  // The circle lies well outside, its centre about 20.2 from the origin against a long radius of
  // 5. The inner ellipse reaches at most 2.5 from the origin, less than the short radius 3, so it
  // lies wholly inside.
  FigRec circle = geotest::circleFig({20, 3}, 2);
  FigRec inner = geotest::ellipseFig({0.5, 0}, 2, 1, 1.0);
  for (const FigRec* other : {&circle, &inner}) {
    Vector near{1, 1};
    EXPECT_EQ(sysVclcCrossAuto(&oval, other, &near), 0);
    expectPoint(near, 1, 1, 0);
    EXPECT_EQ(sysVclcCrossAutoApp(other, &oval, &near), 0);
    expectPoint(near, 1, 1, 0);
  }
}

class RememberedPicks : public ::testing::Test {
 protected:
  // A failed assertion here makes the framework skip the test body, while TearDown still runs.
  void SetUp() override {
    id_ = sysDbWorkNewCreate();
    ASSERT_NE(id_, 0);
  }
  void TearDown() override {
    EntityHndl empty{};
    // The marks are emptied before the drawing is deleted, because the handles set in them carry
    // pointers to its records.
    for (uint16_t slot = 1; slot <= 5; ++slot) sysSrchSetMark(slot, &empty);
    tvsDbDelete(id_);
  }
  // Stores the figure in the test's drawing and builds a handle to the new record. Whatever is not
  // a line is stored from its circle member, so pass lines and circles alone.
  EntityHndl put(const FigRec& f) {
    Attr a{};
    a.color1 = 1;
    a.layer = 1;
    a.lineType = 1;
    a.pen1 = 1;
    a.realVirtual = 1;
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    if (f.kind == kEntLine)
      EXPECT_EQ(sysDbPutLine(id_, &f.line, &a, &db, &e), 1);
    else
      EXPECT_EQ(sysDbPutCirc(id_, &f.circ, &a, &db, &e), 1);
    return EntityHndl{kHndlOne, sysDbGetCtrlPtr(id_), sysDbGetSelCtrlPtr(id_), e, nullptr};
  }
  DrawingId id_ = 0;
};

TEST_F(RememberedPicks, SegmentsThatDoNotMeetFallBackOnMarkedLines) {
  // The second segment stops 1 above the first. Extending it would give (5, 0), a point none of
  // the cases expects.
  FigRec l1 = geotest::lineFig({0, 0}, {10, 0}), l2 = geotest::lineFig({5, 5}, {5, 1});
  // This circle crosses the first segment at (4, 0) and (6, 0) and touches the end of the second,
  // so using it as a pick line would show in the result.
  EntityHndl circle = put(geotest::circleFig({5, 0}, 1));
  EntityHndl missing = put(geotest::lineFig({20, -1}, {20, 1}));
  EntityHndl crossing = put(geotest::lineFig({7, -2}, {7, 2}));
  struct Case {
    const char* why;
    // Entry 0 goes to slot 3 and entry 2 to slot 5; a null entry empties its slot.
    const EntityHndl* marks[3];
    int result;
    Vector point;
  };
  const Case cases[] = {
      {"no marks", {nullptr, nullptr, nullptr}, 0, {}},
      {"mark 3 crosses the first segment", {&crossing, nullptr, nullptr}, 1, {7, 0}},
      {"a circle and a line that misses are passed over", {&circle, &missing, &crossing}, 1, {7, 0}},
      {"an empty slot ends the search", {nullptr, &crossing, nullptr}, 0, {}},
      {"no marked line crosses", {&missing, &circle, &missing}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // All three slots are rewritten for each case, so no mark is left over from the case before.
    for (uint16_t slot = 3; slot <= 5; ++slot) {
      EntityHndl none{};
      ASSERT_EQ(sysSrchSetMark(slot, c.marks[slot - 3] ? c.marks[slot - 3] : &none), 1);
    }
    Vector near{-1, -1};
    EXPECT_EQ(sysVclcCrossAutoApp(&l1, &l2, &near), c.result);
    uint16_t n = 0;
    Vector pts[2];
    EXPECT_EQ(sysVclcCrossAutoLA(&l1, &l2, &n, pts), c.result);
    if (c.result) {
      expectPoint(near, c.point.x, c.point.y);
      expectPoint(pts[0], c.point.x, c.point.y);
      EXPECT_EQ(n, 1);
    } else {
      expectPoint(near, -1, -1, 0);
    }
  }
}

}  // namespace
