// Linear dimension geometry: the construction points of horizontal,
// vertical, oblique, stacked, single-sided and zero-leg dimensions, the
// span's sign, the 45-degree snap, the line break at the text box, the text
// angle, the marks' fit and the standard text offsets and codes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dimension_fixture.h"

namespace {

using dimtest::DimensionDrawing;
using dimtest::expectPoint;
using dimtest::pointBlock;

const Vector kUnset = {99.0, -99.0};  // a point no function should write

// ---------------------------------------------------------------- construction points

struct LinearCase {
  const char* name;
  uint8_t kind;
  Vector p0, p1, dir, base, side;
  double span;
  DimnPointAttr block;
  Vector p9Before;            // P9 before the call (the end dimension's leader side)
  std::vector<Vector> want;   // P2 .. P12; kUnset: must keep its value
};

const double kR = 1.0 / std::sqrt(2.0);
const Vector kN = {-kR, kR};  // the oblique line's upward normal

Vector onN(Vector p, double d) { return {p.x + d * kN.x, p.y + d * kN.y}; }

std::vector<LinearCase> linearCases() {
  return {
      {"horizontal", 0, {0, 0}, {10, 2}, {1, 0}, {0, 5}, {5, 8}, 3, pointBlock(1, 3, 2), kUnset,
       {{0, 5}, {10, 5}, {0, 8}, {10, 8}, {0, 1}, {10, 3}, {0, 10}, {10, 10}, {5, 8}, {5, 8}, {5, 8}}},
      {"vertical, side on the negative side", 1, {0, 0}, {3, 10}, {0, 1}, {-5, 0}, {-9, 5}, 2, pointBlock(1, 2, 2),
       kUnset,
       {{-5, 0}, {-5, 10}, {-7, 0}, {-7, 10}, {-1, 0}, {2, 10}, {-9, 0}, {-9, 10}, {-7, 5}, {-7, 5}, {-7, 5}}},
      {"oblique", 0, {0, 0}, {10, 10}, {1, 1}, {0, 0}, {0, 10}, 2, pointBlock(1, 2, 1), kUnset,
       {{0, 0}, {10, 10}, onN({0, 0}, 2), onN({10, 10}, 2), onN({0, 0}, 1), onN({10, 10}, 1), onN({0, 0}, 3),
        onN({10, 10}, 3), onN({5, 5}, 2), onN({5, 5}, 2), onN({5, 5}, 2)}},
      {"stacked level 2 starts past the level below", 2, {0, 0}, {10, 0}, {1, 0}, {0, 0}, {5, 10}, 10,
       pointBlock(1, 5, 2, 2), kUnset,
       {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {0, 7}, {10, 1}, {0, 12}, {10, 12}, {5, 10}, kUnset, {5, 10}}},
      {"figure distance beyond the leg", 0, {0, 0}, {10, 0}, {1, 0}, {0, 0}, {0, 1}, 3, pointBlock(5, 3, 2), kUnset,
       {{0, 0}, {10, 0}, {0, 3}, {10, 3}, {0, 3}, {10, 3}, {0, 5}, {10, 5}, {5, 3}, {5, 3}, {5, 3}}},
      {"first figure point on the dimension line", 0, {0, 0}, {10, -5}, {1, 0}, {0, 0}, {0, 1}, 0,
       pointBlock(1, 0, 2), kUnset,
       {{0, 0}, {10, 0}, {0, 0}, {10, 0}, {0, 0}, {10, -4}, {0, 2}, {10, 2}, {5, 0}, {5, 0}, {5, 0}}},
      {"both figure points on the dimension line", 0, {0, 0}, {10, 0}, {1, 0}, {0, 0}, {0, 1}, 0,
       pointBlock(1, 0, 2), kUnset,
       {{0, 0}, {10, 0}, {0, 0}, {10, 0}, {0, 0}, {10, 0}, {0, 2}, {10, 2}, {5, 0}, {5, 0}, {5, 0}}},
      {"both on a vertical line point left", 1, {0, 0}, {0, 10}, {0, 1}, {0, 0}, {1, 0}, 0, pointBlock(1, 0, 2),
       kUnset,
       {{0, 0}, {0, 10}, {0, 0}, {0, 10}, {0, 0}, {0, 10}, {-2, 0}, {-2, 10}, {0, 5}, {0, 5}, {0, 5}}},
      {"text at the end", 3, {0, 0}, {10, 3}, {1, 0}, {0, 5}, {0, 8}, 3, pointBlock(1, 3, 2), kUnset,
       {{0, 5}, {10, 5}, {0, 8}, {10, 8}, {0, 1}, {10, 4}, {0, 10}, {10, 10}, {10, 8}, kUnset, {10, 8}}},
      {"text at the end, second leg zero follows the old leader side", 3, {0, 0}, {10, 5}, {1, 0}, {0, 5}, {0, 6},
       0, pointBlock(1, 0, 2), {10, 9},
       {{0, 5}, {10, 5}, {0, 5}, {10, 5}, {0, 1}, {10, 5}, {0, 7}, {10, 7}, {10, 5}, kUnset, {10, 5}}},
  };
}

TEST_F(DimensionDrawing, LinearRebuildPlacesEveryConstructionPoint) {
  for (const LinearCase& c : linearCases()) {
    SCOPED_TRACE(c.name);
    Vector p[13];
    for (Vector& v : p) v = kUnset;
    p[0] = c.p0;
    p[1] = c.p1;
    p[9] = c.p9Before;
    sysFgclcDimlBasePoint(p, &c.dir, &c.base);
    sysFgclcDimlSpanPoint(id_, c.kind, p, &c.side, c.span);
    sysFgclcDimlPoint(id_, c.kind, p, &c.block, 0);
    for (int i = 2; i <= 12; ++i) {
      Vector want = c.want[i - 2];
      if (want.x == kUnset.x && want.y == kUnset.y) {
        EXPECT_EQ(p[i].x, kUnset.x) << "P" << i << " was written";
      } else {
        expectPoint(p[i], want, "P" + std::to_string(i));
      }
    }
  }
}

TEST_F(DimensionDrawing, SingleSidedDimensionWritesOnlyItsNinePoints) {
  Vector p[13];
  for (Vector& v : p) v = kUnset;
  p[0] = {0, 0};
  p[1] = {10, 2};
  Vector dir{1, 0}, base{0, 5}, side{5, 8};
  DimnPointAttr block = pointBlock(1, 3, 2);
  sysFgclcDimlBasePoint(p, &dir, &base);
  sysFgclcDimlSpanPoint(id_, 5, p, &side, 3);
  sysFgclcDimlPoint(id_, 5, p, &block, 2);
  expectPoint(p[4], {10, 8}, "P4");
  expectPoint(p[5], {10, 3}, "P5");
  expectPoint(p[6], {10, 10}, "P6");
  expectPoint(p[8], {0, 8}, "P8");
  EXPECT_EQ(p[7].x, kUnset.x);
  for (int i = 9; i < 13; ++i) EXPECT_EQ(p[i].x, kUnset.x) << "P" << i << " lies past the chain";
}

TEST_F(DimensionDrawing, PaperScaleMultipliesTheBlockLengths) {
  scale(10);
  Vector p[13] = {{0, 0}, {100, 20}};
  Vector dir{1, 0}, base{0, 50}, side{50, 80};
  DimnPointAttr block = pointBlock(1, 3, 2);
  sysFgclcDimlBasePoint(p, &dir, &base);
  sysFgclcDimlSpanPoint(id_, 0, p, &side, 3);
  sysFgclcDimlPoint(id_, 0, p, &block, 0);
  expectPoint(p[4], {0, 80}, "P4");
  expectPoint(p[6], {0, 10}, "P6");
  expectPoint(p[9], {100, 100}, "P9");
}

TEST_F(DimensionDrawing, TextPointOnALeaderFollowsTheMiddle) {
  Vector p[13] = {{0, 0}, {10, 0}};
  Vector dir{1, 0}, base{0, 0}, side{0, 1};
  DimnPointAttr block = pointBlock(1, 3, 2);
  sysFgclcDimlBasePoint(p, &dir, &base);
  sysFgclcDimlSpanPoint(id_, 0, p, &side, 3);
  sysFgclcDimlPoint(id_, 0, p, &block, 0);
  p[12] = {20, 20};  // the text moved freely
  p[0] = {1, 0};     // both figure points move right by 1
  p[1] = {11, 0};
  sysFgclcDimlBasePoint(p, &dir, &base);
  sysFgclcDimlSpanPoint(id_, 0, p, &side, 3);
  sysFgclcDimlPoint(id_, 0, p, &block, 2);
  expectPoint(p[10], {6, 3}, "P10");
  expectPoint(p[12], {21, 20}, "P12");
}

TEST(DimensionSlant, SlantTurnsTheExtensionPointsAboutTheirFigurePoints) {
  Vector p[13] = {{0, 0}, {10, 0}, {0, 5}, {10, 5}, {0, 5}, {10, 5}, {0, 1}, {10, 1}, {0, 7}, {10, 7}};
  sysFgclcSsltPoint(p, -M_PI / 2);
  expectPoint(p[2], {5, 0}, "P2");
  expectPoint(p[3], {15, 0}, "P3");
  expectPoint(p[8], {7, 0}, "P8");
  expectPoint(p[9], {17, 0}, "P9");
  expectPoint(p[10], {10, 0}, "P10");
  sysFgclcSsltPoint(p, M_PI / 2);  // the negated angle undoes it
  expectPoint(p[4], {0, 5}, "P4 back");
  expectPoint(p[7], {10, 1}, "P7 back");
}

// ---------------------------------------------------------------- span sign

struct SpanCase {
  const char* name;
  uint8_t kind;
  Vector p2, p3, side;
  double span;
  Vector want4, want5;
};

TEST_F(DimensionDrawing, SpanSignFollowsTheSidePointByKind) {
  const double d = 2 * kR;
  const SpanCase cases[] = {
      {"horizontal, above", 0, {0, 0}, {10, 0}, {5, 3}, 2, {0, 2}, {10, 2}},
      {"horizontal, below", 0, {0, 0}, {10, 0}, {5, -3}, 2, {0, -2}, {10, -2}},
      {"horizontal, negative span, above: the side decides", 0, {0, 0}, {10, 0}, {5, 3}, -2, {0, 2}, {10, 2}},
      {"stacked, negative span, positive side: stays negative", 2, {0, 0}, {10, 0}, {5, 3}, -2, {0, -2}, {10, -2}},
      {"stacked, negative side negates", 2, {0, 0}, {10, 0}, {5, -3}, -2, {0, 2}, {10, 2}},
      {"vertical, left of the line", 1, {0, 0}, {0, 10}, {-1, 5}, 2, {-2, 0}, {-2, 10}},
      {"oblique, below", 0, {0, 0}, {10, 10}, {5, 0}, 2, {d, -d}, {10 + d, 10 - d}},
      {"oblique, above, negative span", 0, {0, 0}, {10, 10}, {5, 9}, -2, {-d, d}, {10 - d, 10 + d}},
      {"span below the tolerance keeps the base points", 0, {0, 0}, {10, 0}, {5, 3}, 5e-7, {0, 0}, {10, 0}},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.name);
    Vector p[13] = {{0, 0}, {0, 0}, c.p2, c.p3};
    sysFgclcDimlSpanPoint(id_, c.kind, p, &c.side, c.span);
    expectPoint(p[4], c.want4, "P4");
    expectPoint(p[5], c.want5, "P5");
  }
  Vector p[13] = {{0, 0}, {0, 0}, {0, 0}, {10, 0}, kUnset, kUnset};
  Vector side{5, 3};
  sysFgclcDimlSpanPoint(id_, 5, p, &side, -2);  // single-sided: P4 from P3, P5 untouched
  expectPoint(p[4], {10, -2}, "P4 single-sided");
  EXPECT_EQ(p[5].x, kUnset.x);
  sysFgclcDimlSpanPoint(id_, 7, p, &side, 2);  // no linear kind: nothing
  expectPoint(p[4], {10, -2}, "P4 kind 7");
}

TEST_F(DimensionDrawing, StackedSpanStaysWithoutAHeadOrALevel) {
  double span = 10;
  sysFgclcDstdSpan(id_, nullptr, &span, 0);  // level 0 divides nothing
  EXPECT_EQ(span, 10);
  sysFgclcDstdSpan(id_, nullptr, &span, 2);  // a drawing without entities
  EXPECT_EQ(span, 10);
  sysFgclcDstdSpan(0x7777, nullptr, &span, 2);  // no such drawing
  EXPECT_EQ(span, 10);
}

// ---------------------------------------------------------------- 45-degree snap

TEST(DimensionSnap, PointsSnapOntoTheirQuadrantsDiagonal) {
  struct Row {
    Vector point, want;
  };
  const Row rows[] = {
      {{0, 4}, {-2, 2}},     // straight above: the second quadrant's diagonal
      {{4, 0}, {2, 2}},      // on the positive x axis: the first
      {{0, 0}, {0, 0}},      // on the base itself
      {{3, 1}, {2, 2}},      //
      {{-3, 1}, {-2, 2}},    //
      {{-3, -1}, {-2, -2}},  //
      {{3, -1}, {2, -2}},    //
  };
  const Vector base{0, 0};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.point.x << "," << r.point.y);
    Vector p = r.point;
    sysFgclcGetDimnIndex(&base, &p);
    expectPoint(p, r.want, "snapped", 1e-12);
  }
  Vector b{5, 5}, p{5, 9};
  sysFgclcGetDimnIndex(&b, &p);
  expectPoint(p, {3, 7}, "about another base", 1e-12);
}

// ---------------------------------------------------------------- line break at the text box

TEST(DimensionBoxBreak, LineStopsTwoUnitsBeforeTheTextBox) {
  struct Row {
    const char* name;
    Vector c1, c2, p1, p2, want1, want2;
  };
  const double s = std::sqrt(2.0);
  const Row rows[] = {
      {"through the box", {-2, -1}, {2, 1}, {-10, 0}, {10, 0}, {-4, 0}, {4, 0}},
      {"an end 1.5 outside moves out to 2", {-2, -1}, {2, 1}, {-3.5, 0}, {10, 0}, {-4, 0}, {4, 0}},
      {"an end closer than 1 stays", {-2, -1}, {2, 1}, {-2.5, 0}, {10, 0}, {-2.5, 0}, {4, 0}},
      {"an end inside stays", {-2, -1}, {2, 1}, {-1, 0}, {10, 0}, {-1, 0}, {4, 0}},
      {"diagonal through a corner", {-1, -1}, {1, 1}, {-10, -10}, {10, 10}, {-1 - s, -1 - s}, {1 + s, 1 + s}},
      {"vertical", {-1, -2}, {1, 2}, {0, -10}, {0, 10}, {0, -4}, {0, 4}},
      {"a box of zero width is its centre", {3, -1}, {3, 1}, {-10, 0}, {10, 0}, {3, 0}, {3, 0}},
      {"a box of zero height is its centre", {-1, 2}, {1, 2}, {-10, 0}, {10, 0}, {0, 2}, {0, 2}},
      // Segments that miss the box keep both ends.
      {"above the box", {-2, -1}, {2, 1}, {-10, 5}, {10, 5}, {-10, 5}, {10, 5}},
      {"vertical beside the box", {-2, -1}, {2, 1}, {5, -5}, {5, 5}, {5, -5}, {5, 5}},
      {"vertical left of the box", {-2, -1}, {2, 1}, {-5, -5}, {-5, 5}, {-5, -5}, {-5, 5}},
      {"past a corner", {-1, -1}, {1, 1}, {-3, 0}, {0, 3}, {-3, 0}, {0, 3}},
      {"short of the box", {-1, -1}, {1, 1}, {-10, 0}, {-5, 0}, {-10, 0}, {-5, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Vector p1 = r.p1, p2 = r.p2;
    EXPECT_EQ(sysFgclcCrossBoxLn(&r.c1, &r.c2, &p1, &p2), 1);
    expectPoint(p1, r.want1, "p1", 1e-12);
    expectPoint(p2, r.want2, "p2", 1e-12);
  }
}

// ---------------------------------------------------------------- text angle

TEST_F(DimensionDrawing, TextAngleReadsLeftToRightByKindAndMode) {
  struct Row {
    const char* name;
    uint8_t sstd, run, kind;
    Vector p1, p2, want;
  };
  const Row rows[] = {
      {"leftwards turns round", 0, 0, 0, {10, 0}, {0, 5}, {10, -5}},
      {"downwards points up", 0, 0, 0, {0, 0}, {0, -3}, {0, 3}},
      {"rightwards stays", 0, 0, 0, {0, 0}, {4, 3}, {4, 3}},
      {"SSTD 2 is horizontal", 2, 0, 0, {10, 0}, {0, 5}, {1, 0}},
      {"SSTD 3 is horizontal for angular", 3, 0, 8, {0, 0}, {0, -3}, {1, 0}},
      {"SSTD 2 leaves the radius family", 2, 0, 10, {0, 0}, {4, 3}, {4, 3}},
      {"end text runs across, horizontal", 0, 1, 3, {0, 0}, {10, 0}, {0, 10}},
      {"end text runs across, rising", 0, 1, 4, {0, 0}, {3, 4}, {4, -3}},
      {"end text along with RUN 0", 2, 0, 3, {0, 0}, {3, 4}, {3, 4}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    mode(r.sstd, r.run, 0);
    Vector out = kUnset;
    EXPECT_EQ(sysFgclcDimnTextAngle(id_, r.kind, &r.p1, &r.p2, &out), 1);
    expectPoint(out, r.want, "direction");
  }
  Vector a{1, 1}, b{1 + 5e-7, 1 - 5e-7}, out = kUnset;
  EXPECT_EQ(sysFgclcDimnTextAngle(id_, 0, &a, &b, &out), 0);
  EXPECT_EQ(out.x, kUnset.x);
}

TEST_F(DimensionDrawing, TextAngleWithAGivenStandardLeavesTheDrawingsSetting) {
  mode(2, 0, 0);
  Vector a{10, 0}, b{0, 5}, out{};
  EXPECT_EQ(fgclcDimnTextAngleSstd(id_, 0, 0, &a, &b, &out), 1);
  expectPoint(out, {10, -5}, "with SSTD 0");
  EnvDimensionMode m{};
  ASSERT_EQ(tvsDbGetEnvDimensionMode(id_, &m), 1);
  EXPECT_EQ(m.sstd, 2);
  EXPECT_EQ(sysFgclcDimnTextAngle(id_, 0, &a, &b, &out), 1);
  expectPoint(out, {1, 0}, "with the drawing's SSTD 2");
}

// ---------------------------------------------------------------- marks and text

// The horizontal dimension of the first construction case: P4 (0, 8) to
// P5 (10, 8), extension ends 2 above, figure points below.
void horizontalPoints(Vector* p) {
  const Vector pts[13] = {{0, 0}, {10, 3}, {0, 5}, {10, 5}, {0, 8}, {10, 8}, {0, 1},
                          {10, 4}, {0, 10}, {10, 10}, {5, 8}, {5, 8}, {5, 8}};
  for (int i = 0; i < 13; ++i) p[i] = pts[i];
}

TEST_F(DimensionDrawing, MarksFitByTheirLengthsAndTheStandard) {
  Vector p[13];
  horizontalPoints(p);
  DimnTermAttr term{3, 9, 1, 1};  // two arrows of length 3: 2 cos 10 degrees x 3 = 5.909
  struct Row {
    const char* name;
    uint8_t sstd, kind;
    double a, b;
    int want;
  };
  const Row rows[] = {
      {"marks and text fit", 0, 0, 4.0, 0, 1},
      {"text too long", 0, 0, 4.2, 0, 0},
      {"SSTD 1 adds two units", 1, 0, 2.0, 0, 1},
      {"SSTD 1 adds two units, too long", 1, 0, 2.2, 0, 0},
      {"SSTD 2 on a horizontal line counts a", 2, 0, 4.0, 100, 1},
      {"SSTD 3 on a horizontal line counts a", 3, 0, 4.2, 0, 0},
      {"single-sided halves the need", 0, 5, 14.0, 0, 1},
      {"end text always fits", 0, 3, 100, 0, 1},
      {"mould always fits", 0, 7, 100, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    mode(r.sstd, 0, 0);
    EXPECT_EQ(sysFgclcDimlDirection(id_, r.kind, p, &term, r.a, r.b), r.want);
  }
  mode(0, 0, 0);
  DimnTermAttr circles{3, 9, 3, 4};  // a sixth of the length each: 1
  EXPECT_EQ(sysFgclcDimlDirection(id_, 0, p, &circles, 9.5, 0), 0);
  EXPECT_EQ(sysFgclcDimlDirection(id_, 0, p, &circles, 8.5, 0), 1);
  EXPECT_EQ(sysFgclcDimlDirection(0x7777, 0, p, &term, 100, 0), 1);  // no style to read: the marks fit
  termDirection(0);
  for (uint8_t kind = 0; kind <= 16; ++kind) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(sysFgclcDimlDirection(id_, kind, p, &term, 0, 0), 0);
  }
}

TEST_F(DimensionDrawing, TextDirectionPicksTheTextSide) {
  Vector p[13];
  horizontalPoints(p);
  struct Row {
    const char* name;
    uint8_t sstd, run, kind;
    double width;
    Vector want;
  };
  const Row rows[] = {
      {"fits: the line's upward normal", 0, 0, 0, 4, {0, 1}},
      {"fits with SSTD 2: up", 2, 0, 0, 4, {0, 1}},
      {"too wide: towards the extension ends", 0, 0, 0, 12, {0, 1}},
      {"end text along", 0, 0, 3, 4, {0, 1}},
      {"end text across: from the figure point", 0, 1, 3, 4, {0, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    mode(r.sstd, r.run, 0);
    expectPoint(sysFgclcDimlTextDirection(id_, r.kind, p, r.width), r.want, "direction");
  }
  // Both figure points on a line drawn right to left: the normal still points up.
  Vector q[13] = {{10, 0}, {0, 0}, {10, 0}, {0, 0}, {10, 0}, {0, 0}, {10, 0}, {0, 0}, {10, 0}, {0, 0}, {5, 0}};
  mode(0, 0, 0);
  expectPoint(sysFgclcDimlTextDirection(id_, 0, q, 20), {0, 1}, "degenerate outside");
}

TEST_F(DimensionDrawing, StandardTextOffsetsAreInPaperUnits) {
  Vector p[13];
  horizontalPoints(p);
  DimnTermAttr term{3, 3, 1, 3};
  StrAttr text{};
  text.direction = {1, 0};
  text.height = 3;
  text.width = 2;
  text.charSpacing = 0.5;
  struct Row {
    const char* name;
    uint8_t sstd, run, kind;
    double scale, width;
    int suppress;
    uint8_t code;
    Vector offset;
  };
  const Row rows[] = {
      {"fits, SSTD 0: OFST above", 0, 0, 0, 1, 4, 0, 4, {0, 1}},
      {"fits, SSTD 0, scale 10: still OFST above", 0, 0, 0, 10, 4, 0, 4, {0, 1}},
      {"fits, SSTD 1: centred", 1, 0, 0, 1, 4, 0, 5, {0, 0}},
      {"fits, SSTD 3 horizontal: above", 3, 0, 0, 1, 4, 0, 4, {0, 1}},
      {"too wide: at the extension ends", 0, 0, 0, 1, 12, 0, 4, {0, 3}},
      {"too wide, scale 10: divided by 10", 0, 0, 0, 10, 12, 0, 4, {0, 1.2}},
      {"too wide, SSTD 2 horizontal: centred", 2, 0, 0, 1, 12, 0, 5, {0, 0}},
      {"suppressed", 0, 0, 0, 1, 12, 1, 4, {0, 0}},
      {"suppressed, SSTD 1", 1, 0, 6, 10, 4, 5, 4, {0, 0}},
      {"end text along: before the end, left of it", 0, 0, 3, 1, 4, 0, 7, {-1.5, 1}},
      {"end text across: at the extension end", 0, 1, 4, 1, 4, 0, 2, {0, 3}},
      {"mould: no standard", 0, 0, 7, 1, 4, 0, 4, {0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    mode(r.sstd, r.run, 0);
    scale(r.scale);
    double x = 77, y = 77;
    EXPECT_EQ(sysFgclcDimlTextStandard(id_, r.kind, &x, &y, p, &term, r.suppress, &text, r.width), r.code);
    EXPECT_NEAR(x, r.offset.x, 1e-9);
    EXPECT_NEAR(y, r.offset.y, 1e-9);
  }
}

TEST_F(DimensionDrawing, TextBelowTheLineGetsCodeSix) {
  // The extension lines run downwards: the text goes below, code 6.
  Vector p[13] = {{0, 10}, {10, 10}, {0, 5}, {10, 5}, {0, 5}, {10, 5}, {0, 9},
                  {10, 9}, {0, 3}, {10, 3}, {5, 5}, {5, 5}, {5, 5}};
  DimnTermAttr term{3, 3, 1, 1};
  StrAttr text{};
  text.direction = {1, 0};
  double x = 0, y = 0;
  EXPECT_EQ(sysFgclcDimlTextStandard(id_, 0, &x, &y, p, &term, 0, &text, 20), 6);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, -3, 1e-9);
}

TEST_F(DimensionDrawing, SingleSidedTextMeasuresHalfItsWidthPlusACharacter) {
  // Single-sided: P2 (0, 5) to P3 (10, 5); the text counts w / 2 + height + spacing.
  Vector p[9] = {{0, 0}, {10, 2}, {0, 5}, {10, 5}, {10, 8}, {10, 3}, {10, 10}, kUnset, {0, 8}};
  DimnTermAttr term{3, 3, 1, 1};
  StrAttr text{};
  text.direction = {1, 0};
  text.height = 3;
  text.charSpacing = 0.5;
  double x = 0, y = 0;
  // 12 / 2 + 3.5 = 9.5 fits in 10: above the line.
  EXPECT_EQ(sysFgclcDimlTextStandard(id_, 5, &x, &y, p, &term, 0, &text, 12), 4);
  EXPECT_NEAR(y, 1, 1e-9);
  // 14 / 2 + 3.5 = 10.5 does not: beside the extension's end, P6 - P4 away.
  EXPECT_EQ(sysFgclcDimlTextStandard(id_, 5, &x, &y, p, &term, 0, &text, 14), 4);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 3, 1e-9);
}

}  // namespace
