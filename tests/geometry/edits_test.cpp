// Figure edits: the chamfer and the fillet of a corner, trims to a point and
// to a boundary, and the auxiliary lines. Each edited figure is checked
// whole; the fillet arc must touch both figures at its ends and run
// counter-clockwise over less than half a turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "../services/services_fixture.h"
#include "RkEnti32.h"
#include "figures.h"

namespace {

using geotest::arcFig;
using geotest::circleFig;
using geotest::dist;
using geotest::lineFig;

using geotest::expectPoint;
// The kind is asserted before f.line is read. A mismatch leaves only this helper, so the calling
// test goes on to its next check. The order of the ends counts: a line running from b to a fails.
void expectLine(const FigRec& f, Vector a, Vector b, double tol = 1e-9) {
  ASSERT_EQ(f.kind, kEntLine);
  expectPoint(f.line.start, a.x, a.y, tol);
  expectPoint(f.line.end, b.x, b.y, tol);
}

// ---------------------------------------------------------------- chamfer
TEST(Chamfer, TheCornerOfTwoLines) {
  // The distance 2 is measured along each line from the corner, not along the cut. The cut
  // therefore joins (2, 0) and (0, 2), about 2.83 long, and runs from the first line to the
  // second.
  FigRec x = lineFig({0, 0}, {10, 0}), y = lineFig({0, 0}, {0, 10});
  struct Case {
    const char* why;
    Vector p1, p2;
  } cases[] = {{"picks on the lines", {5, 0}, {0, 5}}, {"both picks at the shared corner", {0, 0}, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FigRec o1, o2, cut;
    ASSERT_EQ(tvsFgclcCutElst(2, &x, &y, &c.p1, &c.p2, &o1, &o2, &cut), 1);
    expectLine(cut, {2, 0}, {0, 2});
    expectLine(o1, {2, 0}, {10, 0});
    expectLine(o2, {0, 2}, {0, 10});
  }
}

TEST(Chamfer, RefusedDistancesAndLines) {
  FigRec x = lineFig({0, 0}, {10, 0}), y = lineFig({0, 0}, {0, 10}), parallel = lineFig({0, 3}, {10, 3});
  FigRec circle = circleFig({0, 0}, 3);
  Vector p1{5, 0}, p2{0, 5}, p3{5, 3};
  FigRec o1, o2, cut;
  // Each case spoils one input of an otherwise valid call. The lines are 10 long, so a distance of
  // 20 would pass their far ends.
  struct Case {
    const char* why;
    double distance;
    const FigRec *a, *b;
    // The pick on the second figure varies because the parallel line needs a pick of its own, at
    // (5, 3).
    const Vector* pick2;
  } cases[] = {
      {"longer than the lines", 20, &x, &y, &p2},   {"negative", -1, &x, &y, &p2},
      {"beyond 1e15", 2e15, &x, &y, &p2},           {"not a number", NAN, &x, &y, &p2},
      {"parallel lines", 1, &x, &parallel, &p3},    {"a circle", 1, &x, &circle, &p2},
  };
  for (const Case& c : cases) EXPECT_EQ(tvsFgclcCutElst(c.distance, c.a, c.b, &p1, c.pick2, &o1, &o2, &cut), 0)
      << c.why;
}

TEST(Chamfer, DistanceZeroExtendsLinesThatStopShortOfTheCorner) {
  FigRec a = lineFig({3, 0}, {10, 0}), b = lineFig({0, 4}, {0, 10});
  Vector p1{6, 0}, p2{0, 6};
  FigRec o1, o2, cut;
  // The lines start at (3, 0) and (0, 4), but produced they meet at the origin. With distance 0
  // both near ends move there and the far ends stay. The cut is still returned, as a line of no
  // length.
  ASSERT_EQ(tvsFgclcCutElst(0, &a, &b, &p1, &p2, &o1, &o2, &cut), 1);
  expectLine(o1, {0, 0}, {10, 0});
  expectLine(o2, {0, 0}, {0, 10});
  expectLine(cut, {0, 0}, {0, 0});
}

// ---------------------------------------------------------------- fillet
// The distance from p to a line's or circle's whole curve.
double curveDistance(const FigRec& f, const Vector& p) {
  if (f.kind == kEntLine) {
    double dx = f.line.end.x - f.line.start.x, dy = f.line.end.y - f.line.start.y;
    // The cross product over the length gives the distance to the endless line, so a point beyond
    // the ends still measures right. For (1, 1) and the line (0, 0) to (10, 0) it is |1 * 0 - 1 *
    // 10| / 10 = 1. A line of no length would give NaN, which fails the comparisons.
    return std::fabs((p.x - f.line.start.x) * dy - (p.y - f.line.start.y) * dx) / std::hypot(dx, dy);
  }
  // Whatever is neither line nor circle is read as an arc, so no ellipse may be passed in.
  const Vector& c = f.kind == kEntCirc ? f.circ.centre : f.arc.centre;
  return std::fabs(dist(p, c) - (f.kind == kEntCirc ? f.circ.radius : f.arc.radius));
}

// Takes the nearer of the two ends, so a caller need not know which one was trimmed. Only lines
// and arcs may be passed: a circle would be read as an arc.
double endDistance(const FigRec& f, const Vector& p) {
  Vector s = f.kind == kEntLine ? f.line.start : f.arc.start, e = f.kind == kEntLine ? f.line.end : f.arc.end;
  return std::fmin(dist(s, p), dist(e, p));
}

// The arc touches both input figures (its centre at the radius from each,
// each end on one of them) and runs counter-clockwise over less than half a
// turn; the first figure ends at the arc, the second too when it was
// trimmed, else it is unchanged.
void expectFillet(const FigRec& arc, const FigRec& in1, const FigRec& in2, const FigRec& out1, const FigRec& out2,
                  double r, bool secondTrimmed) {
  ASSERT_EQ(arc.kind, kEntArc);
  const ArcParam& a = arc.arc;
  // The sweep below is measured counter-clockwise from start to end, which describes the arc only
  // when its direction is 1.
  EXPECT_EQ(a.direction, 1);
  EXPECT_NEAR(a.radius, r, 1e-12);
  EXPECT_NEAR(dist(a.start, a.centre), r, 1e-6);
  EXPECT_NEAR(dist(a.end, a.centre), r, 1e-6);
  // The difference of two atan2 values may be negative, and fmod keeps the sign, so two whole
  // turns are added first. For centre (1, 1), start (0, 1) and end (1, 0) the angles are pi and
  // -pi/2: -3pi/2 + 4pi = 5pi/2, which leaves pi/2.
  double sweep = std::fmod(std::atan2(a.end.y - a.centre.y, a.end.x - a.centre.x) -
                               std::atan2(a.start.y - a.centre.y, a.start.x - a.centre.x) + 4 * M_PI,
                           2 * M_PI);
  EXPECT_GT(sweep, 0);
  EXPECT_LT(sweep, M_PI);
  // The distance is taken to the whole curve, so the check also holds where the touching point
  // lies beyond a figure's end. For a circle or arc it accepts touching from outside and from
  // inside.
  EXPECT_NEAR(curveDistance(in1, a.centre), r, 1e-6) << "tangent to the first figure";
  EXPECT_NEAR(curveDistance(in2, a.centre), r, 1e-6) << "tangent to the second figure";
  // Keeping the arc counter-clockwise may put its start on either figure. Testing the ends in
  // pairs rules out both lying on the same one.
  bool startOn1 = curveDistance(in1, a.start) < 1e-6 && curveDistance(in2, a.end) < 1e-6;
  bool startOn2 = curveDistance(in2, a.start) < 1e-6 && curveDistance(in1, a.end) < 1e-6;
  EXPECT_TRUE(startOn1 || startOn2) << "each end on one figure";
  EXPECT_LT(std::fmin(endDistance(out1, a.start), endDistance(out1, a.end)), 1e-6) << "the first ends at the arc";
  if (secondTrimmed) {
    EXPECT_LT(std::fmin(endDistance(out2, a.start), endDistance(out2, a.end)), 1e-6) << "the second too";
  } else {
    // A comparison of bytes allows no tolerance: the second output must be an exact copy of the
    // whole input record.
    EXPECT_EQ(std::memcmp(&out2, &in2, sizeof out2), 0) << "the second stays as it was";
  }
}

TEST(Fillet, TheCornerOfTwoLines) {
  FigRec x = lineFig({0, 0}, {10, 0}), y = lineFig({0, 0}, {0, 10});
  Vector p1{5, 0}, p2{0, 5};
  FigRec o1, o2, arc;
  ASSERT_EQ(tvsFgclcFiletElst(1, &x, &y, &p1, &p2, &o1, &o2, &arc), 1);
  expectPoint(arc.arc.centre, 1, 1);
  expectPoint(arc.arc.start, 0, 1);  // the touching points exchanged: counter-clockwise
  expectPoint(arc.arc.end, 1, 0);
  expectLine(o1, {1, 0}, {10, 0});
  expectLine(o2, {0, 1}, {0, 10});
  expectFillet(arc, x, y, o1, o2, 1, true);
}

TEST(Fillet, RadiusZeroMovesTheNearerEndsToTheCorner) {
  FigRec a = lineFig({2, 0}, {10, 0}), b = lineFig({0, 3}, {0, 10});
  Vector p1{5, 0}, p2{0, 5};
  FigRec o1, o2, arc;
  // The near ends (2, 0) and (0, 3) are extended to the origin. An arc of radius 0 is still
  // returned; expectFillet is not used for it, as it demands a sweep above zero.
  ASSERT_EQ(tvsFgclcFiletElst(0, &a, &b, &p1, &p2, &o1, &o2, &arc), 1);
  expectLine(o1, {0, 0}, {10, 0});
  expectLine(o2, {0, 0}, {0, 10});
  EXPECT_EQ(arc.arc.radius, 0);
}

TEST(Fillet, LinesCirclesAndArcsAreTrimmedToTheArc) {
  // The arc picks lie slightly off their figures, as (6, -1.8) does for the line y = -2, so a pick
  // need only be near its figure.
  struct Case {
    std::string why;
    FigRec f1, f2;
    Vector p1, p2;
    double r;
    // True where the second line shares the corner or stops short of it. In the fourth case the
    // line starts at (2, 3) but is touched at (2, 1), so it must be extended. In the first it
    // already runs through its touching point and stays whole.
    bool secondTrimmed;
  } cases[] = {
      {"two lines crossing", lineFig({-5, 0}, {10, 0}), lineFig({2, -5}, {2, 10}), {6, 0}, {2, 6}, 1, false},
      {"a line and an arc", lineFig({0, -2}, {10, -2}), arcFig({0, 0}, 2, -1.2, 1.5), {6, -1.8}, {1.9, 0.5}, 1,
       false},
      {"an arc and a line", arcFig({0, 0}, 2, -1.2, 1.5), lineFig({0, -2}, {10, -2}), {1.9, 0.5}, {6, -1.8}, 1,
       false},
      {"a line whose touching point lies beyond its end", lineFig({-5, 0}, {10, 0}), lineFig({2, 3}, {2, 10}),
       {6, 0}, {2, 6}, 1, true},
      {"lines sharing an end", lineFig({0, 0}, {10, 0}), lineFig({0, 0}, {6, 8}), {5, 0}, {3, 4}, 1.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FigRec o1, o2, arc;
    ASSERT_EQ(tvsFgclcFiletElst(c.r, &c.f1, &c.f2, &c.p1, &c.p2, &o1, &o2, &arc), 1);
    expectFillet(arc, c.f1, c.f2, o1, o2, c.r, c.secondTrimmed);
  }
}

TEST(Fillet, RefusedPairs) {
  FigRec x = lineFig({0, 0}, {10, 0}), parallel = lineFig({0, 3}, {10, 3});
  FigRec oval = geotest::ellipseFig({5, 5}, 3, 1, 0);
  Vector p1{5, 0}, p2{5, 3}, p4{5, 4};
  FigRec o1, o2, arc;
  // The lines are 3 apart, while a circle of radius 1 spans only 2, so it cannot touch both.
  EXPECT_EQ(tvsFgclcFiletElst(1, &x, &parallel, &p1, &p2, &o1, &o2, &arc), 0) << "parallel lines";
  EXPECT_EQ(tvsFgclcFiletElst(1, &x, &oval, &p1, &p4, &o1, &o2, &arc), 0) << "an ellipse has no touching point";
  EXPECT_EQ(tvsFgclcFiletElst(NAN, &x, &oval, &p1, &p4, &o1, &o2, &arc), 0);
}

// ---------------------------------------------------------------- trims
TEST(Trim, AtAPointMovesTheEndNearerTheReference) {
  FigRec l = lineFig({0, 0}, {10, 0}), out;
  Vector p{4, 3}, far{9, 0}, near{1, 0};
  // The point (4, 3) is off the line and is dropped square onto it at (4, 0). The reference only
  // chooses which end moves there: (9, 0) the right one, (1, 0) the left one.
  ASSERT_EQ(tvsFgclcTrimPoint(&l, &p, &far, &out), 1);
  expectLine(out, {0, 0}, {4, 0});
  ASSERT_EQ(tvsFgclcTrimPoint(&l, &p, &near, &out), 1);
  expectLine(out, {4, 0}, {10, 0});

  FigRec arc = arcFig({0, 0}, 2, 0, kRkHalfPi), c = circleFig({0, 0}, 2);
  Vector q{3, 3}, ref{0, 2}, centre{0, 0};
  // On an arc the point is carried along its ray from the centre, so (3, 3) lands at 45 degrees on
  // radius 2. The centre itself has no such ray and is refused below.
  ASSERT_EQ(tvsFgclcTrimPoint(&arc, &q, &ref, &out), 1);
  expectPoint(out.arc.end, std::sqrt(2.0), std::sqrt(2.0));
  expectPoint(out.arc.start, 2, 0);
  EXPECT_EQ(tvsFgclcTrimPoint(&arc, &centre, &ref, &out), 0) << "the point at the centre";
  EXPECT_EQ(tvsFgclcTrimPoint(&c, &q, &ref, &out), 0) << "a full circle";
  Vector end{10, 1};
  // (10, 1) drops onto the end that is to move, so the line keeps its length and the trim still
  // succeeds.
  EXPECT_EQ(tvsFgclcTrimPoint(&l, &end, &far, &out), 1);
  Vector start{0, 5};
  EXPECT_EQ(tvsFgclcTrimPoint(&l, &start, &far, &out), 0) << "the ends would coincide";
}

TEST(Trim, ToABoundary) {
  FigRec boundary = lineFig({5, -5}, {5, 5}), l = lineFig({0, 0}, {10, 0}), out;
  Vector ref{9, 0}, hint{5, 0};
  // The boundary comes first and the figure to trim third. The reference picks the moving end, the
  // hint the crossing.
  ASSERT_EQ(tvsFgclcTrimElst(&boundary, &ref, &l, &hint, &out), 1);
  expectLine(out, {0, 0}, {5, 0});
  // Collinear lines: the end nearer the reference goes to the boundary's
  // end nearer it.
  FigRec along = lineFig({12, 0}, {20, 0});
  ASSERT_EQ(tvsFgclcTrimElst(&along, &ref, &l, &hint, &out), 1);
  expectLine(out, {0, 0}, {12, 0});
  FigRec verticalA = lineFig({0, 0}, {0, 4}), verticalB = lineFig({0, 6}, {0, 9});
  Vector up{0, 3.5};
  ASSERT_EQ(tvsFgclcTrimElst(&verticalB, &up, &verticalA, &up, &out), 1);
  // A trim may also lengthen: the end (0, 4) is nearer the reference and moves out to (0, 6), the
  // boundary's nearer end.
  expectLine(out, {0, 0}, {0, 6});
  FigRec parallel = lineFig({0, 1}, {10, 1}), otherVertical = lineFig({1, 6}, {1, 9});
  EXPECT_EQ(tvsFgclcTrimElst(&parallel, &ref, &l, &hint, &out), 0) << "parallel distinct lines";
  EXPECT_EQ(tvsFgclcTrimElst(&otherVertical, &up, &verticalA, &up, &out), 0);
  // A curve boundary: the crossing nearest the hint.
  FigRec circle = circleFig({0, 0}, 4);
  Vector h2{3, 0};
  // The circle meets the x axis at (4, 0) and (-4, 0), which are 1 and 7 away from the hint, so
  // the first is taken.
  ASSERT_EQ(tvsFgclcTrimElst(&circle, &ref, &l, &h2, &out), 1);
  expectLine(out, {0, 0}, {4, 0});
  FigRec away = circleFig({0, 20}, 2);
  EXPECT_EQ(tvsFgclcTrimElst(&away, &ref, &l, &h2, &out), 0) << "no crossing";
}

// ---------------------------------------------------------------- auxiliary lines
TEST(AuxiliaryLines, HorizontalVerticalParallelAndScaled) {
  Vector c{1, 2}, s, e;
  // The length 4 is laid half to each side of the centre; the start is the right end, or the upper
  // one when the third argument is 1.
  ASSERT_EQ(tvsFgclcHvLine(&c, 4, 0, &s, &e), 1);
  expectPoint(s, 3, 2);
  expectPoint(e, -1, 2);
  ASSERT_EQ(tvsFgclcHvLine(&c, 4, 1, &s, &e), 1);
  expectPoint(s, 1, 4, 1e-12);
  expectPoint(e, 1, 0, 1e-12);
  EXPECT_EQ(tvsFgclcHvLine(&c, 0, 0, &s, &e), 0);

  struct Case {
    const char* why;
    Vector p1, p2;
    double distance;
    // The middle of the base line moved square to it by the distance: for the falling line (2, 2)
    // moves by (1, 1), whose length is the square root of 2, to (3, 3).
    Vector middle;  // where the parallel is centred
    Vector along;   // its direction (either sense)
  } cases[] = {
      {"vertical lies to the right", {0, 0}, {0, 5}, 2, {2, 2.5}, {0, 1}},
      {"horizontal lies above", {0, 0}, {5, 0}, 2, {2.5, 2}, {1, 0}},
      {"rising lies up and left", {0, 0}, {4, 4}, std::sqrt(2.0), {1, 3}, {M_SQRT1_2, M_SQRT1_2}},
      {"falling lies up and right", {0, 4}, {4, 0}, std::sqrt(2.0), {3, 3}, {M_SQRT1_2, -M_SQRT1_2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    ASSERT_EQ(tvsFgclcBaseLine(&k.p1, &k.p2, k.distance, 6, &s, &e), 1);
    expectPoint({(s.x + e.x) / 2, (s.y + e.y) / 2}, k.middle.x, k.middle.y, 1e-9);
    EXPECT_NEAR(dist(s, e), 6, 1e-9);
    // The cross product with the unit direction is zero for either sense, so the order of the ends
    // is left open.
    EXPECT_NEAR(std::fabs((e.x - s.x) * k.along.y - (e.y - s.y) * k.along.x), 0, 1e-9);
  }
  Vector p1{0, 0}, p2{5, 0};
  EXPECT_EQ(tvsFgclcBaseLine(&p1, &p2, 2, 0, &s, &e), 0);

  Vector a{0, 0}, b{4, 2};
  // The line is scaled about its middle (2, 1): the half (2, 1) doubles to (4, 2), giving (-2, -1)
  // and (6, 3).
  ASSERT_EQ(tvsFgclcScaleLine(&a, &b, 2, &s, &e), 1);
  expectPoint(s, -2, -1);
  expectPoint(e, 6, 3);
  EXPECT_EQ(tvsFgclcScaleLine(&a, &b, 0, &s, &e), 0);
}

class WindowLine : public srvctest::DocumentTest {};

TEST_F(WindowLine, TheDiagonalOfTheVisibleArea) {
  DocIoInfo info = loadInfo();
  // The document must exist before its drawing can be asked for a window.
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
  DrawWindowRecord* w = firstWindow(onlyDrawing());
  ASSERT_NE(w, nullptr);
  double x1, y1, x2, y2, length = 0;
  // The expected length and centre come from the window's own visible area, so the test depends on
  // no fixed window size.
  ASSERT_EQ(tvsWndGetViewLogSize(w, &x1, &y1, &x2, &y2), 1);
  Vector c{};
  ASSERT_EQ(tvsFgclcWindowLine(w, &length, &c), 1);
  EXPECT_NEAR(length, std::hypot(x2 - x1, y2 - y1), 1e-9);
  expectPoint(c, (x1 + x2) / 2, (y1 + y2) / 2);
  EXPECT_EQ(tvsFgclcWindowLine(nullptr, &length, &c), 0);
}

}  // namespace
