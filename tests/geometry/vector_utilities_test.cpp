// The utilities beside the point modes: division points of lines, circles
// and arcs, the box test, the rubber-band point, the middle of an arc, the
// corners of a parts list's table and the sub-entity transform.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../RkDB32/db_test_util.h"
#include "RkEnti32.h"
#include "figures.h"

namespace {

using geotest::arcFig;
using geotest::circleFig;
using geotest::lineFig;

using geotest::expectPoint;

// ---------------------------------------------------------------- division points
TEST(DivisionPoints, LinesAreCutEvenlyAndAxisParallelOnesExactly) {
  FigRec f = lineFig({0, 0}, {10, 0});
  Vector zero{0, 0}, pts[8];
  uint16_t n = 99;
  // Two equal points ask for the line's own ends. Four parts have three inner division points; the
  // ends are not among them.
  ASSERT_EQ(tvsVclcMDPt(&f, &zero, &zero, 4, &n, pts), 1);
  ASSERT_EQ(n, 3);
  expectPoint(pts[0], 2.5, 0);
  expectPoint(pts[1], 5, 0);
  expectPoint(pts[2], 7.5, 0);

  // Given points instead of the line's ends; a vertical run keeps x exactly.
  Vector a{0.1, 1}, b{0.1 + 1e-11, 4};
  // The two x differ by 1e-11, which still counts as vertical, so both results take the x of the
  // first point without rounding.
  ASSERT_EQ(tvsVclcMDPt(&f, &a, &b, 3, &n, pts), 1);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(pts[0].x, 0.1);
  EXPECT_EQ(pts[1].x, 0.1);
  EXPECT_NEAR(pts[0].y, 2, 1e-12);
  EXPECT_NEAR(pts[1].y, 3, 1e-12);

  // A slanted line: every point on it, evenly spaced.
  Vector c{1, 1}, d{7, 4};
  ASSERT_EQ(tvsVclcMDPt(&f, &c, &d, 6, &n, pts), 1);
  ASSERT_EQ(n, 5);
  // The step is (7 - 1) / 6 = 1 in x and (4 - 1) / 6 = 0.5 in y.
  for (int k = 0; k < 5; ++k) expectPoint(pts[k], 1 + (k + 1), 1 + 0.5 * (k + 1), 1e-12);
}

TEST(DivisionPoints, RefusedCountsAndKindsWriteNothing) {
  FigRec line = lineFig({0, 0}, {10, 0});
  FigRec oval = geotest::ellipseFig({0, 0}, 3, 2, 0);
  Vector zero{0, 0}, pts[2] = {{-7, -7}, {-7, -7}};
  // 99 is no count these calls could give, so finding it afterwards shows that a refusal leaves
  // the count alone as well as the points.
  uint16_t n = 99;
  EXPECT_EQ(tvsVclcMDPt(&line, &zero, &zero, 1, &n, pts), 0);
  EXPECT_EQ(tvsVclcMDPt(&line, &zero, &zero, 0, &n, pts), 0);
  EXPECT_EQ(tvsVclcMDPt(&oval, &zero, &zero, 4, &n, pts), 0);
  EXPECT_EQ(n, 99);
  expectPoint(pts[0], -7, -7);
}

TEST(DivisionPoints, FullCirclesStartAtTheCallersPoint) {
  FigRec f = circleFig({2, 3}, 5);
  Vector zero{0, 0}, pts[4];
  // The first element is input and output at once: its direction from the centre is where the
  // division starts, and then the first division point replaces it. Steps of 90 degrees lead from
  // (7, 3) to (2, 8), (-3, 3) and (2, -2).
  pts[0] = {7, 3};  // the start, relative to nothing: a point on the circle
  uint16_t n = 0;
  ASSERT_EQ(tvsVclcMDPt(&f, &zero, &zero, 4, &n, pts), 1);
  ASSERT_EQ(n, 3);
  expectPoint(pts[0], 2, 8);
  expectPoint(pts[1], -3, 3);
  expectPoint(pts[2], 2, -2);

  // It has to be set again, since the call above has overwritten the start.
  pts[0] = {2, 3};  // at the centre: no start direction
  EXPECT_EQ(tvsVclcMDPt(&f, &zero, &zero, 4, &n, pts), 0);
}

TEST(DivisionPoints, ArcsRunCounterClockwiseWhateverTheirDirection) {
  Vector zero{0, 0}, pts[4];
  uint16_t n = 0;
  // Both arcs cover the same quarter circle. The clockwise one is stored from 90 to 0 degrees, and
  // still its points come at 30 and then 60 degrees.
  struct Case {
    const char* why;
    FigRec fig;
  } cases[] = {
      {"counter-clockwise from 0 to 90 degrees", arcFig({0, 0}, 2, 0, kRkHalfPi, 1)},
      {"clockwise from 90 to 0 degrees", arcFig({0, 0}, 2, kRkHalfPi, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_EQ(tvsVclcMDPt(&c.fig, &zero, &zero, 3, &n, pts), 1);
    ASSERT_EQ(n, 2);
    expectPoint(pts[0], 2 * std::cos(kRkPi / 6), 2 * std::sin(kRkPi / 6));
    expectPoint(pts[1], 2 * std::cos(kRkPi / 3), 2 * std::sin(kRkPi / 3));
  }
  // Given points on an arc over the 0-degree direction: from 300 to 60 degrees.
  FigRec f = arcFig({1, 1}, 1, 0, 1, 1);
  // The two points replace the arc's own ends, 0 and 1 radian. From -60 to 60 degrees is a sweep
  // of 120; half of it leads to 0 degrees, the point (2, 1). Subtracting the angles without regard
  // to the wrap would end up on the far side.
  Vector p1 = geotest::polar({1, 1}, 1, -kRkPi / 3), p2 = geotest::polar({1, 1}, 1, kRkPi / 3);
  ASSERT_EQ(tvsVclcMDPt(&f, &p1, &p2, 2, &n, pts), 1);
  ASSERT_EQ(n, 1);
  expectPoint(pts[0], 2, 1);
}

TEST(DivisionPoints, NotANumberIsRefused) {
  FigRec f = circleFig({NAN, 0}, 5);
  // The start in pts[0] is a sound point, so only the centre can cause the refusal.
  Vector zero{0, 0}, pts[4] = {{5, 0}};
  uint16_t n = 0;
  EXPECT_EQ(tvsVclcMDPt(&f, &zero, &zero, 4, &n, pts), 0);
  FigRec g = lineFig({0, 0}, {1, 1});
  // bad differs from zero, so the given points are used and the sound line in g cannot rescue the
  // call.
  Vector bad{NAN, 1};
  EXPECT_EQ(tvsVclcMDPt(&g, &bad, &zero, 4, &n, pts), 0);
}

// ---------------------------------------------------------------- small utilities
TEST(VectorUtilities, TheBoxTestIncludesItsEdges) {
  // The edges belong to the box, but without any tolerance: -1e-12 is already outside. A NaN
  // coordinate is outside too, because it passes no comparison.
  Vector lo{0, 0}, hi{2, 1};
  struct Case {
    Vector p;
    int in;
  } cases[] = {{{1, 0.5}, 1}, {{0, 0}, 1}, {{2, 1}, 1}, {{2, 0.5}, 1}, {{2.0000001, 0.5}, 0}, {{1, -1e-12}, 0},
               {{NAN, 0.5}, 0}};
  for (const Case& c : cases) EXPECT_EQ(sysVclcCheckAreaPnt(&c.p, &lo, &hi), c.in) << c.p.x << "," << c.p.y;
}

TEST(VectorUtilities, TheRubberPointLiesAwayFromTheCursor) {
  Vector base{1, 1}, out{};
  // The cursor lies 3 to the right of the base, so a distance of 2 goes left to (1 - 2, 1) = (-1,
  // 1). Turning that offset (-2, 0) by a quarter gives (0, -2) and so (1, -1). Only the direction
  // to the cursor counts, not how far away it is.
  struct Case {
    const char* why;
    Vector cursor;
    double dist, angle;
    int result;
    Vector expected;
  } cases[] = {
      {"a positive distance goes away from the cursor", {4, 1}, 2, 0, 1, {-1, 1}},
      {"a negative distance goes towards it", {4, 1}, -2, 0, 1, {3, 1}},
      {"turned about the base", {4, 1}, 2, kRkHalfPi, 1, {1, -1}},
      {"a zero distance is the base", {4, 1}, 0, 1, 1, {1, 1}},
      {"a cursor on the base has no direction", {1, 1 + 1e-7}, 2, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Set before each case so that a refused call can be seen to leave the output alone.
    out = {-9, -9};
    ASSERT_EQ(sysVclcRubberPnt(&c.cursor, &base, &c.dist, &c.angle, &out), c.result);
    if (c.result)
      expectPoint(out, c.expected.x, c.expected.y, 1e-12);
    else
      expectPoint(out, -9, -9);
  }
}

TEST(VectorUtilities, TheMiddleOfAnArc) {
  Vector o{0, 0}, s{1, 0}, e{0, 1}, mid{};
  ASSERT_EQ(sysVclcArcDivide(&o, &s, &e, &mid), 1);
  expectPoint(mid, 0.7071067811865476, 0.7071067811865476, 1e-12);
  // The arc runs counter-clockwise from start to end, so swapping the ends gives the other part of
  // the circle: from 90 degrees on by half of 270, which is 225 degrees.
  ASSERT_EQ(sysVclcArcDivide(&o, &e, &s, &mid), 1);  // three quarters round
  expectPoint(mid, -0.7071067811865476, -0.7071067811865476, 1e-12);
  ASSERT_EQ(sysVclcArcDivide(&o, &s, &s, &mid), 1);  // a full turn: opposite the start
  expectPoint(mid, -1, 0, 1e-12);
}

TEST(VectorUtilities, SubEntitiesMoveTheirPointsOnly) {
  std::vector<SubEnt> subs(5);
  subs[0].kind = kEntLine;
  subs[0].line = {{1, 0}, {2, 0}};
  subs[1].kind = kEntCirc;
  // The centre and four quadrant points are stored as separate points, so each must be transformed
  // for the circle to stay consistent.
  subs[1].circle = {{1, 0}, {{2, 0}, {1, 1}, {0, 0}, {1, -1}}};
  subs[2].kind = kEntArc;
  subs[2].arc = {{1, 0}, {2, 0}, {1, 1}, 1.0, 1.0};
  subs[3].kind = kEntEarc;
  subs[3].ellipse = {{1, 0}, {3, 0}, {1, 1}, 1.0, 0.0, 2.0, 1.0, 0.25, 0.0};
  subs[4].kind = kEntPont;
  subs[4].values[0] = 1;
  subs[4].values[1] = 0;
  Vector base{1, 0}, to{10, 10};
  // 0 is the expected answer here although the points are moved, unlike the neighbouring functions
  // that answer 1 for success.
  EXPECT_EQ(sysVclcSubEntTransVec(subs.data(), 5, &base, &to, 2.0, kRkHalfPi), 0);
  // Each point p goes to (10, 10) + 2 * (p - (1, 0)) turned a quarter.
  expectPoint(subs[0].line.start, 10, 10);
  expectPoint(subs[0].line.end, 10, 12);
  expectPoint(subs[1].circle.centre, 10, 10);
  expectPoint(subs[1].circle.quadrant[0], 10, 12);
  // Quadrant 1 starts at (1, 1), which is (0, 1) from base; doubled it is (0, 2), turned it is
  // (-2, 0), and from (10, 10) that gives (8, 10).
  expectPoint(subs[1].circle.quadrant[1], 8, 10);
  expectPoint(subs[1].circle.quadrant[3], 12, 10);
  expectPoint(subs[2].arc.end, 8, 10);
  EXPECT_EQ(subs[2].arc.radius, 1.0) << "radii stay";
  expectPoint(subs[3].ellipse.start, 10, 14);
  EXPECT_EQ(subs[3].ellipse.axisAngle, 0.25) << "angles stay";
  EXPECT_EQ(subs[4].values[0], 1) << "other kinds are skipped";
}

// ---------------------------------------------------------------- parts list corners
class PartsListCorners : public dbtest::DbTest {
 protected:
  // The base class has to be set up before a drawing can be created. An id of 0 means failure and
  // ends the test here, since the helpers below use id_.
  void SetUp() override {
    DbTest::SetUp();
    id_ = sysDbWorkNewCreate();
    ASSERT_NE(id_, 0);
  }
  void setPaperScale(double f) {
    // Read first and written back whole, so only the factor changes and the other settings stay as
    // they were.
    EnvPScale s{};
    ASSERT_EQ(tvsDbGetEnvPScale(id_, &s), 1);
    s.factor = f;
    ASSERT_EQ(tvsDbSetEnvPScale(id_, &s), 1);
  }
  // Puts a parts list with two columns, 10 and 20 wide, into the drawing and returns its handle.
  // The corner number goes into lineFormats[0] and says which corner of the table base is; 1 is
  // the bottom left.
  EntityHndl partsList(uint8_t corner) {
    PlstColInfo columns[2] = {{10, 1, 0}, {20, 2, 0}};
    PlstParam p{};
    p.tableWord = 3;  // rows
    p.columnCount = 2;
    p.lineFormats[0] = corner;
    p.base = {100, 50};
    p.firstStyle.direction = {1, 0};
    p.firstStyle.height = p.firstStyle.width = 2;
    p.secondStyle = p.firstStyle;
    p.tableValue1 = 8;  // first row
    p.tableValue2 = 6;  // row pitch
    // This points to a local array, so the pointer is valid only until the helper returns.
    p.columns = columns;
    Attr a = dbtest::plainAttr();
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    // A fatal ASSERT is not possible in a function that returns a value, so a failed put is
    // recorded and the helper goes on.
    EXPECT_EQ(sysDbPutPlst(id_, &p, &a, &db, &e), 1);
    return enthMakeHandle(db, e);
  }
  DrawingId id_ = 0;
};

TEST_F(PartsListCorners, TheTableCornersInTheirOrder) {
  setPaperScale(1.0);
  EntityHndl h = partsList(1);
  Vector c[4];
  ASSERT_EQ(sysVclcCalcPlstPnt(&h, c), 1);
  // Height 2 * 6 + 8 = 20, width 10 + 20 = 30 from the bottom-left corner;
  // the corners go bottom left, bottom right, top left, top right.
  expectPoint(c[0], 100, 50);
  expectPoint(c[1], 130, 50);
  expectPoint(c[2], 100, 70);
  expectPoint(c[3], 130, 70);

  // The same entity is measured again without being changed, so the paper scale is applied when
  // the corners are calculated. Width and height double to 60 and 40 while the base stays, which
  // gives (160, 90).
  setPaperScale(2.0);
  ASSERT_EQ(sysVclcCalcPlstPnt(&h, c), 1);
  expectPoint(c[3], 160, 90);
}

TEST_F(PartsListCorners, OtherKindsAndShortChainsGiveNothing) {
  EntityHndl h = partsList(1);
  Vector c[4];
  EntityHndl none{};
  EXPECT_EQ(sysVclcCalcPlstPnt(&none, c), 0);
  EXPECT_EQ(sysVclcCalcPlstPnt(nullptr, c), 0);
  // The record's own count is cut by one and then restored, which shows that 18 values are just
  // enough for two columns and that the count alone caused the refusal.
  h.ent->realCount = 17;  // the second column's width is missing
  EXPECT_EQ(sysVclcCalcPlstPnt(&h, c), 0);
  h.ent->realCount = 18;
  EXPECT_EQ(sysVclcCalcPlstPnt(&h, c), 1);
  FigRec f = lineFig({0, 0}, {1, 1});
  Attr a = dbtest::plainAttr();
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  ASSERT_EQ(sysDbPutLine(id_, &f.line, &a, &db, &e), 1);
  EntityHndl line = enthMakeHandle(db, e);
  // A valid handle to an entity of another kind is refused as well.
  EXPECT_EQ(sysVclcCalcPlstPnt(&line, c), 0);
}

}  // namespace
