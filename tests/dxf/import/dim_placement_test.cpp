// Where the value text of a rebuilt dimension goes: the combination tables
// of the text-movement settings for diameters and radii as data rows, the
// value kinds they give (measured and written like their plain kinds), and
// whole reads where the standard placement and the movement settings of
// linear dimensions decide the text.
#include <cmath>
#include <string>

#include "RkDB32/access.h"
#include "RkDB32/value_text.h"
#include "RkDXF32/import_dims.h"
#include "RkKinds.h"
#include "import_fixture.h"

namespace {

constexpr uint8_t U = 255;  // a setting not given

struct Outcome {
  uint8_t valueKind, leaderMode, refPosition;
  double h, v;
  Vector point1, foot;
};

DimrParam record(Vector point1, Vector foot, double h, double v, uint8_t valueKind) {
  DimrParam p{};
  p.points[0] = {0, 0};
  p.points[1] = point1;
  p.points[2] = p.points[3] = foot;
  p.valueKind = valueKind;
  p.leaderMode = 1;
  p.text.direction = {1, 0};
  p.text.refPosition = 4;
  p.text.hOffset = h;
  p.text.vOffset = v;
  return p;
}

void expectOutcome(const DimrParam& p, const Outcome& want) {
  EXPECT_EQ(p.valueKind, want.valueKind);
  EXPECT_EQ(p.leaderMode, want.leaderMode);
  EXPECT_EQ(p.text.refPosition, want.refPosition);
  EXPECT_DOUBLE_EQ(p.text.hOffset, want.h);
  EXPECT_DOUBLE_EQ(p.text.vOffset, want.v);
  EXPECT_DOUBLE_EQ(p.points[1].x, want.point1.x);
  EXPECT_DOUBLE_EQ(p.points[1].y, want.point1.y);
  EXPECT_DOUBLE_EQ(p.points[2].x, want.foot.x);
  EXPECT_DOUBLE_EQ(p.points[2].y, want.foot.y);
}

TEST(DimensionTextMovement, DiameterCombinations) {
  // Centre (0, 0), point 1 (-5, 0), text foot (8, 0) beyond the circle, the
  // text offset (0, 1) across the diameter line.
  struct Row {
    uint8_t s[6];  // DIMTIH, DIMTMOVE, DIMTOH, DIMUPT, DIMTOFL, DIMATFIT
    Outcome want;
  } rows[] = {
      {{0, 0, 0, 1, 1, 3}, {13, 0, 4, 0, 1, {-5, 0}, {8, 0}}},
      {{0, 0, 0, 0, 1, 2}, {13, 2, 1, 0, 0, {-5, 0}, {8, 0}}},
      {{0, 0, 1, 1, 1, 3}, {13, 2, 1, 0, 0, {-5, 0}, {8, 0}}},
      {{0, 2, 0, 1, 1, 2}, {13, 1, 4, 4, 0.5, {-5, 0}, {0, 0}}},
      {{0, 1, 0, 1, 1, 3}, {13, 0, 1, 0, 0, {-5, 0}, {8, 0}}},
      {{0, 1, 0, 1, 0, 3}, {22, 2, 1, 0, 0, {5, 0}, {8, 0}}},
      {{1, 1, 1, 1, 0, 3}, {16, 2, 1, 0, 0, {5, 0}, {8, 0}}},
      {{1, 0, 0, 1, 1, 3}, {16, 2, 1, 0, 0, {5, 0}, {8, 0}}},
      {{1, 0, 0, 0, 1, 3}, {13, 1, 4, 0, 1, {-5, 0}, {8, 0}}},  // no row: unchanged
      {{0, 0, 0, 1, 1, U}, {13, 1, 4, 0, 1, {-5, 0}, {8, 0}}},  // a setting unset
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << int(r.s[0]) << int(r.s[1]) << int(r.s[2]) << int(r.s[3]) << int(r.s[4])
                                    << int(r.s[5]));
    DimrParam p = record({-5, 0}, {8, 0}, 0, 1, 13);
    dxfRadialTextMovement(&p, 1, r.s, 2);
    expectOutcome(p, r.want);
  }
  // Offsets along the diameter line change nothing.
  DimrParam p = record({-5, 0}, {8, 0}, 0, -1, 13);  // turned by -90 degrees: (-1, 0), towards point 1
  const uint8_t all[6] = {1, 0, 0, 1, 1, 3};
  dxfRadialTextMovement(&p, 1, all, 2);
  expectOutcome(p, {13, 1, 4, 0, -1, {-5, 0}, {8, 0}});
}

TEST(DimensionTextMovement, RadiusCombinations) {
  // Centre (0, 0), point 1 (10, 0), text foot (15, 0); the offset (1, 0)
  // turned lies across the radius, so the rows apply.
  struct Row {
    uint8_t s[5];  // DIMTIH, DIMTMOVE, DIMTOH, DIMUPT, DIMTOFL
    double h, v;
    Vector foot;
    Outcome want;
  } rows[] = {
      {{0, 2, 0, 1, 1}, 1, 0, {15, 0}, {11, 1, 4, 1, 0, {10, 0}, {15, 0}}},
      {{0, 0, 1, 1, 1}, 1, 0, {15, 0}, {10, 2, 1, 0, 0, {10, 0}, {15, 0}}},
      {{0, 0, 1, 1, 0}, 1, 0, {15, 0}, {19, 2, 1, 0, 0, {10, 0}, {15, 0}}},
      {{0, 0, 0, 1, 1}, 1, 0, {15, 0}, {10, 0, 4, 0, 0, {10, 0}, {15, 0}}},
      {{0, 0, 0, 1, 0}, 1, 0, {15, 0}, {23, 2, 1, 0, 0, {10, 0}, {15, 0}}},
      {{1, 0, 0, 1, 1}, 1, 0, {15, 0}, {19, 2, 1, 0, 0, {10, 0}, {15, 0}}},
      {{0, 0, 0, 0, 1}, 1, 0, {15, 0}, {10, 1, 4, 1, 0, {10, 0}, {15, 0}}},  // DIMUPT 0: unchanged
      {{U, 0, 0, 1, 1}, 1, 0, {15, 0}, {10, 1, 1, 0, 0, {10, 0}, {15, 0}}},  // unset, foot outside
      {{U, 0, 0, 1, 1}, 1, 0, {5, 0}, {10, 1, 4, 0, 0, {10, 0}, {5, 0}}},    // unset, foot inside
      {{0, 0, 0, 1, 1}, 0, 0, {15, 0}, {10, 1, 1, 0, 0, {10, 0}, {15, 0}}},  // no offset, outside
      {{0, 0, 0, 1, 1}, 0, 0, {5, 0}, {11, 1, 4, 0, 0, {10, 0}, {5, 0}}},    // no offset, inside
      {{0, 0, 0, 1, 1}, 0, 0, {-15, 0}, {23, 1, 7, 0, 0, {10, 0}, {-15, 0}}},  // beyond the centre
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << int(r.s[0]) << int(r.s[1]) << int(r.s[2]) << int(r.s[3]) << int(r.s[4])
                                    << " foot " << r.foot.x);
    DimrParam p = record({10, 0}, r.foot, r.h, r.v, 10);
    dxfRadialTextMovement(&p, 0, r.s, 2);
    expectOutcome(p, r.want);
  }
  // The text direction follows the side along y.
  DimrParam p = record({0, 10}, {0, 15}, 0, 1, 10);
  p.text.direction = {0, 1};
  const uint8_t s[5] = {1, 0, 0, 1, 1};
  dxfRadialTextMovement(&p, 0, s, 2);
  EXPECT_EQ(p.valueKind, 19);
  EXPECT_EQ(p.text.direction.y, 1);
}

TEST(DimensionTextMovement, MovedKindsMeasureAndWriteLikeTheirPlainKinds) {
  Vector points[4] = {{0, 0}, {3, 4}, {3, 4}, {3, 4}};
  struct Row {
    uint8_t kind, like;
  } rows[] = {{19, 10}, {23, 10}, {22, 16}, {10, 10}, {16, 16}};
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.kind));
    EXPECT_EQ(sysCalcDimnKindMeaning(r.kind), r.like);
    double v = 0, w = 0;
    ASSERT_EQ(sysCalcDimnAutoValue(r.kind, points, &v), 1);
    ASSERT_EQ(sysCalcDimnAutoValue(r.like, points, &w), 1);
    EXPECT_DOUBLE_EQ(v, w);
  }
}

// ---------------------------------------------------------------- whole reads
class DimensionPlacementReads : public dxftest::ImportTest {};

TEST_F(DimensionPlacementReads, RadiusOfAMovedTextKeepsItsKindInTheDrawing) {
  // A radius whose text movement settings ask for kind 23: stored as such,
  // its value still the radius.
  std::string dim = "0\nDIMENSION\n8\n0\n70\n4\n10\n0\n20\n0\n15\n10\n25\n0\n11\n-15\n21\n0\n"
                    "1001\nACAD\n1000\nDSTYLE\n1002\n{\n1070\n73\n1070\n0\n1070\n279\n1070\n0\n1070\n74\n1070\n0\n"
                    "1070\n288\n1070\n1\n1070\n172\n1070\n1\n1002\n}\n";
  ASSERT_EQ(readText(dxftest::r12(dim)), 1);
  auto dims = ofKind(kEntDimr);
  ASSERT_EQ(dims.size(), 1u);
  dxftest::Param p(dims[0]);
  EXPECT_EQ(p.p.dimr.valueKind, 23);
  double v = 0;
  ASSERT_EQ(sysCalcDimnAutoValue(p.p.dimr.valueKind, p.p.dimr.points, &v), 1);
  EXPECT_NEAR(v, 10, 1e-9);
}

TEST_F(DimensionPlacementReads, LinearTextMovement) {
  // Text drawn at (30, 8), beyond end 2 of a dimension line from (0, 5) to
  // (10, 5): the movement setting decides where the text goes.
  struct Row {
    const char* why;
    const char* move;
    uint8_t leaderMode, orMode;
  } rows[] = {
      {"no setting: moved, at the middle", "", 1, 1},
      {"setting 2: moved with the text at the middle", "1070\n279\n1070\n2\n", 1, 1},
      {"setting 1: with a leader to one side", "1070\n279\n1070\n1\n", 2, 3},
      {"setting 0: beside the nearer end", "1070\n279\n1070\n0\n", 4, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    std::string dim = "0\nDIMENSION\n8\n0\n70\n160\n10\n10\n20\n5\n11\n30\n21\n8\n13\n0\n23\n0\n14\n10\n24\n0\n"
                      "1001\nACAD\n1000\nDSTYLE\n1002\n{\n" +
                      std::string(r.move) + "1002\n}\n";
    // A block text far from the line gives the text its offsets.
    std::string block = "0\nBLOCK\n8\n0\n2\n*D1\n70\n1\n10\n0\n20\n0\n0\nTEXT\n8\n0\n10\n30\n20\n8\n40\n2.5\n1\n10\n"
                        "0\nENDBLK\n8\n0\n";
    dim.insert(dim.find("70\n160"), "2\n*D1\n");
    ASSERT_EQ(readText(dxftest::r12(dim, "", "", block)), 1);
    auto dims = ofKind(kEntDiml);
    ASSERT_EQ(dims.size(), 1u);
    dxftest::Param p(dims[0]);
    EXPECT_TRUE(p.p.diml.leaderMode == r.leaderMode || p.p.diml.leaderMode == r.orMode) << int(p.p.diml.leaderMode);
    double v = 0;
    sysCalcDimnAutoValue(p.p.diml.valueKind, p.p.diml.points, &v);
    EXPECT_NEAR(v, 10, 1e-9);
  }
}

}  // namespace
