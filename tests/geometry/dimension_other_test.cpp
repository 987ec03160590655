// Angular, arc-length, radius-family and mould dimension geometry and the
// leader points: arc ends and middles, extension lines, the text's fit and
// standard offsets, the mould column's digit counting, the leader point by
// value kind and leader mode, and degenerate point lists that must stay finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "dimension_fixture.h"

namespace {

using dimtest::DimensionDrawing;
using dimtest::expectPoint;
using dimtest::finite;
using dimtest::pointBlock;

const Vector kUnset = {99.0, -99.0};

void fill(Vector* p, int n) {
  for (int i = 0; i < n; ++i) p[i] = kUnset;
}

// ---------------------------------------------------------------- angular and arc length

// A right angle at the origin with legs along +x and +y, arc radius 6.
void rightAngle(Vector* p, Vector f1 = {10, 0}, Vector f2 = {0, 10}) {
  fill(p, 11);
  p[0] = {0, 0};
  p[1] = f1;
  p[2] = f2;
  Vector pick{6, 0};
  sysFgclcDimaBasePoint(p, &pick);
}

TEST_F(DimensionDrawing, AngularExtensionLinesRunFromTheFigureTowardsTheArc) {
  struct Row {
    const char* name;
    Vector f1, f2;
    DimnPointAttr block;
    Vector p5, p6, p7, p8;
  };
  const Row rows[] = {
      {"figures outside the arc", {10, 0}, {0, 10}, pointBlock(1, 0, 2), {9, 0}, {0, 9}, {4, 0}, {0, 4}},
      {"figures inside the arc", {3, 0}, {0, 3}, pointBlock(1, 0, 2), {4, 0}, {0, 4}, {8, 0}, {0, 8}},
      {"gap shorter than the figure distance", {6.5, 0}, {0, 6.5}, pointBlock(1, 0, 0), {6, 0}, {0, 6}, {6, 0},
       {0, 6}},
      {"no figure distance", {10, 0}, {0, 10}, pointBlock(0, 0, 2), {10, 0}, {0, 10}, {4, 0}, {0, 4}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Vector p[11];
    rightAngle(p, r.f1, r.f2);
    expectPoint(p[3], {6, 0}, "P3");
    expectPoint(p[4], {0, 6}, "P4");
    sysFgclcDimaPoint(id_, p, &r.block, 0);
    expectPoint(p[5], r.p5, "P5");
    expectPoint(p[6], r.p6, "P6");
    expectPoint(p[7], r.p7, "P7");
    expectPoint(p[8], r.p8, "P8");
    expectPoint(p[9], {6 / std::sqrt(2.0), 6 / std::sqrt(2.0)}, "P9");
    expectPoint(p[10], p[9], "P10");
  }
}

TEST_F(DimensionDrawing, AngularMiddleOfAFullTurnIsOppositeTheEnd) {
  Vector p[11];
  fill(p, 11);
  p[0] = {1, 2};
  p[1] = {11, 2};
  p[2] = {21, 2};  // both legs in the same direction
  Vector pick{6, 2};
  sysFgclcDimaBasePoint(p, &pick);
  DimnPointAttr block = pointBlock(1, 0, 2);
  sysFgclcDimaPoint(id_, p, &block, 0);
  expectPoint(p[9], {-4, 2}, "P9");
  EXPECT_EQ(p[9].y, 2.0);  // a horizontal middle keeps the vertex's y exactly
}

TEST_F(DimensionDrawing, PickAtTheVertexPutsTheArcEndsOnIt) {
  Vector p[11];
  fill(p, 11);
  p[0] = {3, 4};
  p[1] = {10, 4};
  p[2] = {3, 10};
  Vector pick = p[0];
  sysFgclcDimaBasePoint(p, &pick);
  expectPoint(p[3], {3, 4}, "P3");
  expectPoint(p[4], {3, 4}, "P4");
}

TEST_F(DimensionDrawing, TextOnALeaderFollowsTheArcMiddle) {
  DimnPointAttr block = pointBlock(1, 0, 2);
  for (int kind : {8, 15}) {
    SCOPED_TRACE(kind);
    Vector p[11];
    rightAngle(p);
    auto place = [&](uint8_t leader) {
      if (kind == 8) {
        sysFgclcDimaPoint(id_, p, &block, leader);
      } else {
        sysFgclcDimkPoint(id_, p, &block, leader);
      }
    };
    place(0);
    Vector middle = p[9];
    p[10] = {middle.x + 5, middle.y + 7};  // the text moved freely
    for (int i = 0; i <= 4; ++i) p[i].x += 1;  // the whole dimension moves by (1, 0)
    place(2);
    expectPoint(p[9], {middle.x + 1, middle.y}, "P9");
    expectPoint(p[10], {middle.x + 6, middle.y + 7}, "P10");
  }
}

TEST_F(DimensionDrawing, ArcLengthExtensionsKeepTheFirstLegsRatio) {
  Vector p[11];
  rightAngle(p);  // P3 (6, 0), P4 (0, 6): legs of length 4 from the figure points
  DimnPointAttr block = pointBlock(1, 0, 2);
  sysFgclcDimkPoint(id_, p, &block, 0);
  expectPoint(p[5], {9, 0}, "P5");
  expectPoint(p[6], {0, 9}, "P6");
  expectPoint(p[7], {4, 0}, "P7");
  expectPoint(p[8], {0, 4}, "P8");
  expectPoint(p[9], {6 / std::sqrt(2.0), 6 / std::sqrt(2.0)}, "P9");
}

TEST(DimensionArcLength, ParallelArcEndsLieOnTheCircleAlongTheBisector) {
  Vector p[11];
  fill(p, 11);
  p[0] = {0, 0};
  p[1] = {10, 0};
  p[2] = {0, 10};
  Vector pick{8, 0};
  ASSERT_EQ(sysFgclcDimkBasePoint(0, p, &pick), 1);
  const double r = 8;
  for (int i = 3; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(std::hypot(p[i].x, p[i].y), r, 1e-9);  // on the circle
    Vector along = {p[i].x - p[i - 2].x, p[i].y - p[i - 2].y};
    EXPECT_NEAR(along.x - along.y, 0, 1e-9);  // from its figure point along the bisector (1, 1)
  }
  EXPECT_NEAR(p[3].x, 5 + std::sqrt(7.0), 1e-9);  // the crossing nearer the bisector's end
  EXPECT_NEAR(p[4].y, 5 + std::sqrt(7.0), 1e-9);
  Vector radial[11];
  fill(radial, 11);
  radial[0] = {0, 0};
  radial[1] = {10, 0};
  radial[2] = {0, 10};
  ASSERT_EQ(sysFgclcDimkBasePoint(1, radial, &pick), 1);  // mode 1: radial like an angle
  expectPoint(radial[3], {8, 0}, "radial P3");
  Vector miss{1, 0};
  EXPECT_EQ(sysFgclcDimkBasePoint(0, p, &miss), 0);  // the lines pass outside a circle of radius 1
}

TEST_F(DimensionDrawing, AngularTextFitsByStandard) {
  struct Row {
    const char* name;
    uint8_t sstd;
    double w, h;
    int want;
  };
  // Right angle, radius 6: the legs' chord scaled to the text's radius
  // (2 r tan 45 degrees) and the angle the text spans both allow 12.
  const Row rows[] = {
      {"SSTD 0, the chord holds the text", 0, 11.9, 1, 1},
      {"SSTD 0, too wide", 0, 12.1, 1, 0},
      {"SSTD 1, the text's angle is below the sweep", 1, 11.9, 1, 1},
      {"SSTD 1, too wide", 1, 12.1, 1, 0},
      {"SSTD 2, a low box cuts the text to its clearance", 2, 14, 1, 1},
      {"SSTD 2, a tall box keeps the text's width", 2, 14, 20, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    mode(r.sstd, 0, 0);
    Vector p[11];
    rightAngle(p);
    DimnPointAttr block = pointBlock(1, 0, 2);
    sysFgclcDimaPoint(id_, p, &block, 0);
    EXPECT_EQ(sysFgclcDimaDirection(id_, p, r.w, r.h), r.want);
  }
  mode(0, 0, 0);
  Vector p[11];
  rightAngle(p, {-10, 0}, {0, 10});  // reflex: everything fits
  EXPECT_EQ(sysFgclcDimaDirection(id_, p, 100, 1), 1);
}

TEST_F(DimensionDrawing, ArcLengthTextFitsAlongTheChord) {
  Vector p[11];
  rightAngle(p);  // |P4 - P3| = 8.49
  struct Row {
    uint8_t sstd;
    double w;
    int want;
  };
  const Row rows[] = {{0, 8.4, 1}, {0, 8.6, 0}, {1, 6.4, 1}, {1, 6.6, 0}, {3, 6.6, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << int(r.sstd) << " " << r.w);
    mode(r.sstd, 0, 0);
    EXPECT_EQ(sysFgclcDimkDirection(id_, 0, p, r.w, 1), r.want);
  }
}

TEST_F(DimensionDrawing, AngularStandardOffsetFollowsTheArcMiddle) {
  struct Row {
    const char* name;
    uint8_t sstd, direction;
    Vector middle;
    uint8_t code;
    Vector offset;
  };
  const Row rows[] = {
      {"SSTD 2: centred", 2, 0, {0, 5}, 5, {0, 0}},
      {"SSTD 1 with the direction byte: centred", 1, 1, {0, 5}, 5, {0, 0}},
      {"middle below the vertex: below", 0, 0, {0, -5}, 6, {0, -1}},
      {"middle above the vertex: above", 0, 0, {0, 5}, 4, {0, 1}},
      {"middle on the positive x axis", 0, 0, {5, 0}, 6, {1, 0}},
      {"middle on the negative x axis", 0, 0, {-5, 0}, 4, {-1, 0}},
      {"SSTD 1 without the direction byte: as SSTD 0", 1, 0, {0, -5}, 6, {0, -1}},
      {"direction byte turns a downward offset up", 0, 1, {0, -5}, 4, {0, 1}},
      {"direction byte turns a rightward offset left", 0, 1, {5, 0}, 4, {-1, 0}},
  };
  offset(1.0);
  scale(10);  // offsets stay in paper units, not divided
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    mode(r.sstd, 0, 0);
    Vector p[11];
    fill(p, 11);
    p[0] = {0, 0};
    p[9] = r.middle;
    double x = 77, y = 77;
    EXPECT_EQ(sysFgclcDimaTextStandard(id_, 8, &x, &y, p, 0, r.direction), r.code);
    EXPECT_NEAR(x, r.offset.x, 1e-12);
    EXPECT_NEAR(y, r.offset.y, 1e-12);
  }
}

// ---------------------------------------------------------------- radius family

TEST_F(DimensionDrawing, RadiusMarkInsideOnlyForRadiiWithTheTextInside) {
  const Vector inside[4] = {{0, 0}, {10, 0}, {5, 0}, {3, 0}};
  const Vector outside[4] = {{0, 0}, {10, 0}, {15, 0}, {20, 0}};
  struct Row {
    uint8_t kind;
    int wantInside, wantOutside;
  };
  const Row rows[] = {{10, 1, 0}, {13, 1, 0}, {16, 0, 0}, {11, 1, 1}, {12, 1, 1}, {14, 1, 1}, {15, 1, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.kind));
    EXPECT_EQ(sysFgclcDimrDirection(id_, r.kind, inside), r.wantInside);
    EXPECT_EQ(sysFgclcDimrDirection(id_, r.kind, outside), r.wantOutside);
  }
  termDirection(0);
  EXPECT_EQ(sysFgclcDimrDirection(id_, 10, inside), 0);
  EXPECT_EQ(sysFgclcDimrDirection(id_, 11, inside), 1);
}

TEST_F(DimensionDrawing, RadiusStandardOffsetStandsAcrossTheLeader) {
  struct Row {
    const char* name;
    uint8_t kind, leader;
    Vector p1, p2, p3;
    uint8_t code;
    Vector offset;
  };
  const Row rows[] = {
      {"radius, text outside to the right", 10, 0, {10, 0}, {15, 0}, {0, 0}, 1, {0, 1}},
      {"radius, text outside to the left", 10, 0, {-10, 0}, {-15, 0}, {0, 0}, 7, {0, 1}},
      {"radius, text inside", 13, 0, {10, 0}, {5, 0}, {0, 0}, 4, {0, 1}},
      {"radius, straight down", 10, 0, {0, -10}, {0, -15}, {0, 0}, 7, {-1, 0}},
      {"kind 11 is always 4", 11, 0, {-10, 0}, {-15, 0}, {0, 0}, 4, {0, 1}},
      {"kind 12 is never 4", 12, 0, {10, 0}, {5, 0}, {0, 0}, 1, {0, 1}},
      {"chamfer to the right", 14, 0, {0, 0}, {0, 0}, {10, 0}, 1, {0, 1}},
      {"chamfer to the left", 14, 0, {0, 0}, {0, 0}, {-10, 0}, 7, {0, 1}},
      {"diameter, leader mode 2", 16, 2, {0, 0}, {10, 0}, {-10, 0}, 1, {0, 1}},
      {"diameter drawn leftwards reads rightwards", 16, 0, {0, 0}, {-10, 0}, {10, 0}, 7, {0, 1}},
      {"diameter, vertical", 16, 0, {0, 0}, {0, -10}, {0, 10}, 7, {-1, 0}},
      {"diameter, coincident ends", 16, 0, {0, 0}, {3, 3}, {3, 3}, 7, {0, 0}},
      {"arc length has no standard here", 15, 0, {0, 0}, {3, 3}, {3, 3}, 4, {0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Vector p[5] = {{0, 0}, r.p1, r.p2, r.p3, {0, 0}};
    double x = 77, y = 77;
    EXPECT_EQ(sysFgclcDimrTextStandard(id_, r.kind, &x, &y, p, r.leader), r.code);
    EXPECT_NEAR(x, r.offset.x, 1e-12);
    EXPECT_NEAR(y, r.offset.y, 1e-12);
  }
}

// ---------------------------------------------------------------- mould

struct MouldText {
  const char* name;
  std::string text;  // code page 932
  Vector u;          // the extension direction
  uint8_t decimals, digits, ratio;
  double shift;      // how far P8 lies beyond P6 along u
};

TEST_F(DimensionDrawing, MouldTextPointLinesUpTheDecimalPoints) {
  // Character width 2 and spacing 0.5: one column is 1.5.
  const MouldText rows[] = {
      {"right: two integer digits missing", "12.5", {1, 0}, 1, 4, 100, 3.0},
      {"right: no point counts every character", "125", {1, 0}, 0, 4, 100, 1.5},
      {"right: line feeds do not count", "1\n2.5", {1, 0}, 1, 4, 100, 3.0},
      {"right: control codes do not count", "\x1c" "c12\x1cu.5", {1, 0}, 1, 4, 100, 3.0},
      {"right: other control letters count", "\x1cv12.5", {1, 0}, 1, 4, 100, 0.0},
      {"right: full-width digits and stop", rkSjis("１２．５"), {1, 0}, 1, 4, 100, 3.0},
      {"right: nothing missing", "1234.5", {1, 0}, 1, 4, 100, 0.0},
      {"left: decimals missing, times the ratio", "12.5", {-1, 0}, 3, 0, 50, 1.5},
      {"left: no point", "5", {-1, 0}, 0, 0, 100, 0.5},
      {"up counts as right", "12.5", {0, 1}, 1, 4, 100, 3.0},
  };
  Vector p[9];
  for (const MouldText& r : rows) {
    SCOPED_TRACE(r.name);
    textRatio(r.ratio);
    fill(p, 9);
    p[6] = {10, 10};
    StrAttr text{};
    text.direction = {1, 0};
    text.width = 2;
    text.charSpacing = 0.5;
    std::string copy = r.text;
    text.text = copy.data();
    text.textLength = static_cast<uint16_t>(copy.size() + 1);
    DimnTextAttr format{};
    format.format[kRkFormatDecimals] = r.decimals;
    format.format[kRkFormatMoldDigits] = r.digits;
    DimnPointAttr block = pointBlock(1, 0, 0);
    double x = 0, y = 0;
    sysFgclcDimoTextPoint(id_, p, &x, &y, &text, &format, &block, &r.u, 0);
    expectPoint(p[8], {10 + r.shift * r.u.x, 10 + r.shift * r.u.y}, "P8");
  }
}

TEST_F(DimensionDrawing, MouldTextCodeAndOffsetByAlignment) {
  struct Row {
    uint8_t ordd;
    Vector u;
    uint8_t code;
    Vector offset;
  };
  const Row rows[] = {
      {0, {1, 0}, 1, {0, 2}},   // across, turned left
      {0, {-1, 0}, 7, {0, 2}},  // across, turned right
      {1, {1, 0}, 2, {2, 0}},   // along
      {1, {0, -1}, 8, {0, -2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << int(r.ordd) << " " << r.u.x << "," << r.u.y);
    mode(0, 0, r.ordd);
    Vector p[9];
    fill(p, 9);
    p[6] = {0, 0};
    StrAttr text{};
    text.direction = {1, 0};
    DimnTextAttr format{};
    DimnPointAttr block = pointBlock(1, 0, 0);
    double x = 0, y = 0;
    EXPECT_EQ(sysFgclcDimoTextPoint(id_, p, &x, &y, &text, &format, &block, &r.u, 0), r.code);
    EXPECT_NEAR(x, r.offset.x, 1e-12);  // (OFST + 1) along the reference direction
    EXPECT_NEAR(y, r.offset.y, 1e-12);
  }
}

TEST_F(DimensionDrawing, MouldPointsRunFromTheFigureAwayFromTheBaseLine) {
  textRatio(100);
  Vector p[9];
  fill(p, 9);
  p[1] = {10, 5};   // the figure point
  p[2] = {0, 0};    // the base line along x
  p[3] = {10, 0};
  p[7] = {10, -5};  // the side point below the base line
  DimnTextAttr format{};
  DimnPointAttr block = pointBlock(1, 3, 0);
  block.shiftLength = 2;
  char five[] = "5";
  StrAttr text{};
  text.direction = {1, 0};
  text.width = 2;
  text.charSpacing = 0.5;
  text.text = five;
  text.textLength = 2;
  EXPECT_EQ(sysFgclcDimoPoint(id_, p, &format, &block, &text, 0), 1);
  expectPoint(p[4], {10, -3}, "P4");
  expectPoint(p[5], {10, 4}, "P5");
  expectPoint(p[6], {10, -5}, "P6");
  expectPoint(p[8], {10, -5.5}, "P8");
  EXPECT_EQ(text.refPosition, 7);
  EXPECT_NEAR(text.hOffset, -2, 1e-12);
  EXPECT_NEAR(text.vOffset, 0, 1e-12);

  StrAttr kept = text;
  kept.refPosition = 3;
  kept.hOffset = 0.25;
  block.shiftHeight = 1;  // a shift line with height: sideways by 1
  EXPECT_EQ(sysFgclcDimoPoint(id_, p, &format, &block, &kept, 1), 1);
  expectPoint(p[6], {11, -5}, "P6 with height");
  EXPECT_EQ(kept.refPosition, 3);
  EXPECT_EQ(kept.hOffset, 0.25);
}

TEST_F(DimensionDrawing, MouldWithoutAnExtensionDirectionFails) {
  Vector p[9];
  fill(p, 9);
  p[1] = {10, 0};
  p[2] = {0, 0};
  p[3] = {10, 0};
  p[7] = {10, 7};  // on the normal through P3
  DimnTextAttr format{};
  DimnPointAttr block = pointBlock(0, 0, 0);
  StrAttr text{};
  text.direction = {1, 0};
  EXPECT_EQ(sysFgclcDimoPoint(id_, p, &format, &block, &text, 0), 0);
  p[7] = {12, 7};  // off it: the extension runs from the normal to the side point
  EXPECT_EQ(sysFgclcDimoPoint(id_, p, &format, &block, &text, 0), 1);
  EXPECT_EQ(text.refPosition, 1);
}

// ---------------------------------------------------------------- leader points

// A horizontal linear dimension: P4 (0, 8) to P5 (10, 8), middle P10 (5, 8),
// P8 (0, 10) for the kinds whose leader starts there.
void linearPoints(Vector* p) {
  const Vector pts[13] = {{0, 0}, {10, 3}, {0, 5}, {10, 5}, {0, 8}, {10, 8}, {0, 1},
                          {10, 4}, {0, 10}, {10, 10}, {5, 8}, {5, 8}, {5, 8}};
  for (int i = 0; i < 13; ++i) p[i] = pts[i];
}

TEST_F(DimensionDrawing, LeaderPointByValueKindAndMode) {
  struct Row {
    const char* name;
    uint8_t kind, mode;
    Vector offsets;
    Vector want;
    uint8_t modeAfter;
  };
  const Row rows[] = {
      {"middle text without a leader", 0, 0, {3, 4}, {5, 8}, 0},
      {"end text ignores the leader mode", 3, 2, {3, 4}, {5, 8}, 2},
      {"single-sided: P8, mode 0", 5, 0, {3, 4}, {0, 10}, 0},
      {"single-sided: P8, mode 2", 5, 2, {3, 4}, {0, 10}, 2},
      {"single-sided: P8, mode 5", 5, 5, {3, 4}, {0, 10}, 5},
      {"mould: P8, mode 3", 7, 3, {3, 4}, {0, 10}, 3},
      {"free text: under the text at OFST", 0, 2, {3, 4}, {8, 11}, 2},
      {"beyond the end, outside the line: the foot", 0, 4, {3, 0}, {13, 8}, 4},
      {"unknown leader modes keep the base", 0, 9, {3, 4}, {5, 8}, 9},
  };
  Vector p[13];
  linearPoints(p);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StrAttr text{};
    text.direction = {1, 0};
    text.hOffset = r.offsets.x;
    text.vOffset = r.offsets.y;
    double leaderLength = 3;
    uint8_t mode = r.mode;
    Vector out = kUnset;
    EXPECT_EQ(sysFgclcSetDimnLlin(id_, &text, &out, r.kind, p, &leaderLength, &mode), 1);
    expectPoint(out, r.want, "leader point");
    EXPECT_EQ(mode, r.modeAfter);
  }
  StrAttr text{};
  uint8_t mode = 2;
  Vector out = kUnset;
  EXPECT_EQ(sysFgclcSetDimnLlin(id_, &text, &out, 17, p, nullptr, &mode), 0);
  EXPECT_EQ(out.x, kUnset.x);
}

TEST_F(DimensionDrawing, LeaderBeyondTheLineEndTakesTheLeaderLength) {
  Vector p[13];
  linearPoints(p);
  StrAttr text{};
  text.direction = {1, 0};
  text.hOffset = -2;  // the text's foot falls inside the dimension line
  double leaderLength = 3;
  uint8_t mode = 4;
  Vector out{};
  ASSERT_EQ(sysFgclcSetDimnLlin(id_, &text, &out, 0, p, &leaderLength, &mode), 1);
  expectPoint(out, {13, 8}, "leader point");  // the leader length past P5
  EXPECT_NEAR(text.hOffset, 8, 1e-12);
  EXPECT_NEAR(text.vOffset, 1, 1e-12);
  mode = 5;  // from P4: the text goes beyond P4's side by the leader length
  text.hOffset = 2;
  text.vOffset = 0;
  ASSERT_EQ(sysFgclcSetDimnLlin(id_, &text, &out, 0, p, &leaderLength, &mode), 1);
  expectPoint(out, {-3, 8}, "leader point from P4");
}

TEST_F(DimensionDrawing, RadiusLeaderFallsBackToTheCircle) {
  struct Row {
    const char* name;
    uint8_t kind;
    Vector p1, p2, p3;
    Vector offsets;
    Vector want;  // kUnset: not written
    uint8_t modeAfter;
    Vector offsetsAfter;
  };
  const Row rows[] = {
      {"radius, text beyond the circle", 10, {10, 0}, {15, 0}, {0, 0}, {5, 1}, {20, 0}, 2, {5, 1}},
      {"radius, text towards the centre: P2, mode 0", 10, {10, 0}, {15, 0}, {0, 0}, {-10, 1}, {15, 0}, 0,
       {-10, 1}},
      {"diameter, towards the centre: P2, offsets reset", 16, {10, 0}, {15, 0}, {-15, 0}, {-10, 2}, {15, 0}, 2,
       {0, 1}},
      {"diameter with no horizontal offset: P2", 16, {10, 0}, {15, 0}, {-15, 0}, {0, 2}, {15, 0}, 2, {0, 2}},
      {"kind 13 on the opposite point: not written", 13, {10, 0}, {15, 0}, {0, 0}, {-25, 1}, kUnset, 0,
       {-25, 1}},
      {"kind 13 beyond the opposite point keeps it", 13, {10, 0}, {15, 0}, {0, 0}, {-30, 1}, {-15, 0}, 2, {-30, 1}},
      {"kind 13 inside the circle: P2, mode 0", 13, {10, 0}, {15, 0}, {0, 0}, {-10, 1}, {15, 0}, 0, {-10, 1}},
      {"chamfer behind its start: P3", 14, {0, 0}, {5, 0}, {10, 0}, {-8, 1}, {10, 0}, 0, {-8, 1}},
      {"radius 12 keeps the text point", 12, {10, 0}, {15, 0}, {0, 0}, {-10, 1}, {5, 0}, 2, {-10, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Vector p[5] = {{0, 0}, r.p1, r.p2, r.p3, {0, 0}};
    StrAttr text{};
    text.direction = {1, 0};
    text.hOffset = r.offsets.x;
    text.vOffset = r.offsets.y;
    uint8_t mode = 2;
    Vector out = kUnset;
    EXPECT_EQ(sysFgclcSetDimnLlin(id_, &text, &out, r.kind, p, nullptr, &mode), 1);
    expectPoint(out, r.want, "leader point");
    EXPECT_EQ(mode, r.modeAfter);
    EXPECT_NEAR(text.hOffset, r.offsetsAfter.x, 1e-12);
    EXPECT_NEAR(text.vOffset, r.offsetsAfter.y, 1e-12);
  }
}

TEST(DimensionLeader, FootOnASegmentWithItsEndAndInsideFlag) {
  const Vector seg[2] = {{0, 0}, {10, 0}};
  struct Row {
    Vector p, foot;
    uint8_t end;
    int16_t inside;
  };
  const Row rows[] = {{{2, 5}, {2, 0}, 5, 1}, {{8, -5}, {8, 0}, 4, 1}, {{12, 1}, {12, 0}, 4, 0},
                      {{-1, 1}, {-1, 0}, 5, 0}, {{10, 3}, {10, 0}, 4, 1}, {{5, 2}, {5, 0}, 4, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.p.x << "," << r.p.y);
    uint8_t end = 0;
    int16_t inside = 7;
    expectPoint(sysFgclcLlinParlPoint(seg, &r.p, &end, &inside), r.foot, "foot");
    EXPECT_EQ(end, r.end);
    EXPECT_EQ(inside, r.inside);
  }
}

// ---------------------------------------------------------------- degenerate point lists

TEST_F(DimensionDrawing, DegenerateDimensionsStayFinite) {
  DimnPointAttr block = pointBlock(1, 0, 2);
  struct Row {
    const char* name;
    Vector p0, p1, p2, pick;
  };
  const Row rows[] = {
      {"figure point on the vertex", {0, 0}, {0, 0}, {0, 10}, {6, 0}},
      {"both figure points on the vertex", {0, 0}, {0, 0}, {0, 0}, {6, 0}},
      {"arc of zero radius", {0, 0}, {10, 0}, {0, 10}, {0, 0}},
      {"everything on one point", {3, 3}, {3, 3}, {3, 3}, {3, 3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    for (int step = 0; step < 2; ++step) {
      Vector p[11];
      for (Vector& v : p) v = {1, 1};
      p[0] = r.p0;
      p[1] = r.p1;
      p[2] = r.p2;
      if (step == 0) {
        sysFgclcDimaBasePoint(p, &r.pick);
        sysFgclcDimaPoint(id_, p, &block, 2);
      } else {
        sysFgclcDimkBasePoint(0, p, &r.pick);
        sysFgclcDimkPoint(id_, p, &block, 2);
      }
      for (int i = 0; i < 11; ++i) EXPECT_TRUE(finite(p[i])) << "P" << i << " step " << step;
      for (uint8_t sstd : {0, 1, 2}) {
        mode(sstd, 0, 0);
        int fits = sysFgclcDimaDirection(id_, p, 3, 1);
        EXPECT_TRUE(fits == 0 || fits == 1);
      }
      mode(0, 0, 0);
      double x = 0, y = 0;
      sysFgclcDimaTextStandard(id_, 8, &x, &y, p, 0, 0);
      EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    }
  }
  // A linear dimension on one point and a radius of zero length.
  Vector q[13];
  for (Vector& v : q) v = {2, 2};
  DimnTermAttr term{3, 3, 1, 1};
  StrAttr text{};
  text.direction = {1, 0};
  for (uint8_t kind : {0, 2, 3, 5, 6}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Vector dir{0, 0}, side{2, 2};
    sysFgclcDimlBasePoint(q, &dir, &q[0]);
    sysFgclcDimlSpanPoint(id_, kind, q, &side, 0);
    DimnPointAttr stacked = pointBlock(1, 3, 2, 3);
    sysFgclcDimlPoint(id_, kind, q, &stacked, 2);
    double x = 0, y = 0;
    sysFgclcDimlTextStandard(id_, kind, &x, &y, q, &term, 0, &text, 5);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    for (int i = 0; i < 13; ++i) EXPECT_TRUE(finite(q[i])) << "P" << i;
  }
  for (uint8_t kind : {10, 13, 14, 16}) {
    SCOPED_TRACE(static_cast<int>(kind));
    double x = 0, y = 0;
    sysFgclcDimrTextStandard(id_, kind, &x, &y, q, 2);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    uint8_t mode = 4;
    Vector out{};
    sysFgclcSetDimnLlin(id_, &text, &out, kind, q, nullptr, &mode);
    EXPECT_TRUE(finite(out));
  }
}

}  // namespace
