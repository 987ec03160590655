// Entities in a mirrored plane (extrusion 0,0,-1) land at their place in
// the drawing: arcs, circles, polylines with bulges, solids and INSERTs with
// the blocks they carry mirrored in x, texts at the mirrored point reading
// left to right, MTEXT on the other side of its base line; an extrusion
// out of the plane is read as the drawing's own and counted.
#include <cmath>
#include <string>

#include "RkDB32/extbox.h"
#include "RkKinds.h"
#include "import_fixture.h"

namespace {

using dxftest::r12;
constexpr double kPi = 3.14159265358979323846;

const std::string kMirrored = "210\n0\n220\n0\n230\n-1\n";

class Extrusion : public dxftest::ImportTest {
 protected:
  // The extent box of the drawing's entities.
  void box(Vector* lo, Vector* hi) { ASSERT_EQ(tvsDbGetAreaMinMax(id, 0, 0, 1, lo, hi), 1); }
  // The drawing's one text: at `at`, placed by `reference`, turned `angle` degrees.
  void expectText(Vector at, int reference, double angle) {
    auto texts = ofKind(kEntAtex);
    ASSERT_EQ(texts.size(), 1u);
    dxftest::Param p(texts[0]);
    EXPECT_NEAR(p.p.atex.refPoint.x, at.x, 1e-9);
    EXPECT_NEAR(p.p.atex.refPoint.y, at.y, 1e-9);
    EXPECT_EQ(p.p.atex.text.refPosition, reference);
    EXPECT_NEAR(p.p.atex.text.direction.x, std::cos(angle * kPi / 180), 1e-9);
    EXPECT_NEAR(p.p.atex.text.direction.y, std::sin(angle * kPi / 180), 1e-9);
  }
};

std::string block(const std::string& name, const std::string& body) {
  return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n" + body + "0\nENDBLK\n8\n0\n";
}

TEST_F(Extrusion, MirroredEntitiesLandAtTheirPlaceInTheDrawing) {
  const std::string blocks =
      block("B", "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n0\nARC\n8\n0\n10\n5\n20\n0\n40\n1\n50\n0\n51\n90\n");
  struct Row {
    const char* what;
    std::string entity;
    Vector lo, hi;
  } rows[] = {
      {"circle", "0\nCIRCLE\n8\n0\n10\n650.05\n20\n100\n40\n5\n" + kMirrored, {-655.05, 95}, {-645.05, 105}},
      // The quarter from 0 to 90 degrees turns into the one from 90 to 180.
      {"arc", "0\nARC\n8\n0\n10\n650.05\n20\n100\n40\n10\n50\n0\n51\n90\n" + kMirrored, {-660.05, 100}, {-650.05, 110}},
      {"arc across 0 degrees", "0\nARC\n8\n0\n10\n0\n20\n0\n40\n2\n50\n-30\n51\n30\n" + kMirrored,
       {-2, -1}, {-2 * std::cos(kPi / 6), 1}},
      // A positive bulge runs counter-clockwise in its own plane: below the
      // chord from (0, 0) to (2, 0), and so below it in the drawing as well.
      {"polyline with a bulge",
       "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n" + kMirrored +
           "0\nVERTEX\n8\n0\n10\n0\n20\n0\n42\n1\n0\nVERTEX\n8\n0\n10\n2\n20\n0\n0\nSEQEND\n8\n0\n",
       {-2, -1}, {0, 0}},
      {"solid", "0\nSOLID\n8\n0\n10\n1\n20\n0\n11\n3\n21\n0\n12\n1\n22\n2\n13\n1\n23\n2\n" + kMirrored, {-3, 0}, {-1, 2}},
      // The block turned a quarter and then mirrored: its line runs from
      // (-10, 0) up to (-10, 1), its arc about (-10, 5) from 0 to 90 degrees.
      {"insert and the block it carries", "0\nINSERT\n8\n0\n2\nB\n10\n10\n20\n0\n50\n90\n" + kMirrored, {-10, 0},
       {-9, 6}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    ASSERT_EQ(readText(r12(r.entity, "", "", blocks)), 1);
    Vector lo{}, hi{};
    box(&lo, &hi);
    EXPECT_NEAR(lo.x, r.lo.x, 1e-9);
    EXPECT_NEAR(lo.y, r.lo.y, 1e-9);
    EXPECT_NEAR(hi.x, r.hi.x, 1e-9);
    EXPECT_NEAR(hi.y, r.hi.y, 1e-9);
    EXPECT_EQ(dxfContext()->tiltedCount, 0u);
  }
}

TEST_F(Extrusion, MirroredArcRunsCounterClockwiseFromTheMirrorOfItsEnd) {
  ASSERT_EQ(readText(r12("0\nARC\n8\n0\n10\n650.05\n20\n100\n40\n10\n50\n0\n51\n90\n" + kMirrored)), 1);
  auto arcs = ofKind(kEntArc);
  ASSERT_EQ(arcs.size(), 1u);
  dxftest::Param p(arcs[0]);
  EXPECT_NEAR(p.p.arc.centre.x, -650.05, 1e-9);
  EXPECT_NEAR(p.p.arc.start.x, -650.05, 1e-9);
  EXPECT_NEAR(p.p.arc.start.y, 110, 1e-9);
  EXPECT_NEAR(p.p.arc.end.x, -660.05, 1e-9);
  EXPECT_NEAR(p.p.arc.end.y, 100, 1e-9);
  EXPECT_EQ(p.p.arc.direction, 1);
}

// A TEXT mirrored in x still reads left to right: at the mirrored point,
// turned the other way, its justification taken from the other side.
TEST_F(Extrusion, MirroredTextsReadLeftToRightAtTheirMirroredPoint) {
  struct Row {
    const char* what;
    std::string groups;
    Vector at;
    int reference;
    double angle;  // degrees
  } rows[] = {
      {"left", "10\n2258.79\n20\n1816.07\n", {-2258.79, 1816.07}, 7, 0},
      {"right", "10\n2119\n20\n1686\n11\n2235.7\n21\n1686\n72\n2\n", {-2235.7, 1686}, 1, 0},
      {"centre, top", "10\n5\n20\n5\n11\n8\n21\n6\n72\n1\n73\n3\n", {-8, 6}, 6, 0},
      {"turned 17 degrees", "10\n4622.7\n20\n1101.5\n50\n17\n", {-4622.7, 1101.5}, 7, -17},
      // An aligned text runs from the mirror of its second point.
      {"aligned", "10\n0\n20\n0\n11\n10\n21\n0\n72\n3\n", {-10, 0}, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    ASSERT_EQ(readText(r12("0\nTEXT\n8\n0\n40\n2\n1\nAB\n" + r.groups + kMirrored)), 1);
    expectText(r.at, r.reference, r.angle);
  }
}

// An MTEXT's point and direction are the drawing's; a mirrored plane puts
// its lines on the other side of the base line: top and bottom change.
TEST_F(Extrusion, MirroredMtextKeepsItsPointAndChangesTopForBottom) {
  struct Row {
    int attach, reference;
  } rows[] = {{1, 1}, {7, 3}, {5, 5}, {9, 9}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.attach);
    fresh();
    ASSERT_EQ(readText(r12("0\nMTEXT\n8\n0\n10\n1657.96\n20\n2717.73\n40\n7\n11\n0.6\n21\n-0.8\n71\n" +
                           std::to_string(r.attach) + "\n1\nX\n" + kMirrored)),
              1);
    expectText({1657.96, 2717.73}, r.reference, std::atan2(-0.8, 0.6) * 180 / kPi);
  }
}

// A text in a block mirrored by its INSERT reads left to right as well; a
// mirrored text in a mirrored block is the text as written.
TEST_F(Extrusion, TextsOfAMirroredBlockReadLeftToRight) {
  struct Row {
    const char* what;
    std::string insertGroups, textGroups;
    Vector at;
    int reference;
    double angle;  // degrees
  } rows[] = {
      {"insert of x scale -1", "41\n-1\n", "", {7, 1}, 7, -20},
      {"insert in a mirrored plane", kMirrored, "", {-13, 1}, 7, -20},
      {"mirrored text in a mirrored insert", kMirrored, kMirrored, {-7, 1}, 1, 20},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    std::string blocks = block("T", "0\nTEXT\n8\n0\n10\n3\n20\n1\n40\n2\n50\n20\n1\nAB\n" + r.textGroups);
    ASSERT_EQ(readText(r12("0\nINSERT\n8\n0\n2\nT\n10\n10\n20\n0\n" + r.insertGroups, "", "", blocks)), 1);
    expectText(r.at, r.reference, r.angle);
  }
}

TEST_F(Extrusion, AnExtrusionOutOfThePlaneIsReadAsTheDrawingsOwnAndCounted) {
  ASSERT_EQ(readText(r12("0\nCIRCLE\n8\n0\n10\n5\n20\n0\n40\n1\n210\n0\n220\n1\n230\n0\n"
                         "0\nARC\n8\n0\n10\n5\n20\n0\n40\n1\n50\n0\n51\n90\n210\n0.6\n220\n0\n230\n-0.8\n"
                         "0\nCIRCLE\n8\n0\n10\n5\n20\n0\n40\n2\n230\n1\n")),
            1);
  EXPECT_EQ(dxfContext()->tiltedCount, 2u);
  Vector lo{}, hi{};
  box(&lo, &hi);
  EXPECT_NEAR(lo.x, 3, 1e-9);
  EXPECT_NEAR(hi.x, 7, 1e-9);
}

// The plane each spelling of an extrusion names, seen on a circle at x 5:
// mirrored it lies at x -5, and a tilted one is counted.
TEST_F(Extrusion, EachExtrusionNamesItsPlane) {
  struct Row {
    const char* groups;
    bool mirrored;
    bool tilted;
  } rows[] = {
      {"", false, false},
      {"230\n1\n", false, false},
      {"230\n-1\n", true, false},
      {"210\n-0\n220\n-0.0\n230\n-1.0\n", true, false},
      {"210\n0\n220\n0\n230\n2\n", false, false},
      {"230\n-0.5\n", true, false},
      {"210\n1e-7\n230\n1\n", false, false},
      {"210\n2e-6\n230\n-1\n", false, true},
      {"230\n1e200\n", false, true},   // its length overflows
      {"230\n1e-200\n", false, true},  // its length underflows
      {"230\n0\n", false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.groups);
    fresh();
    ASSERT_EQ(readText(r12(std::string("0\nCIRCLE\n8\n0\n10\n5\n20\n0\n40\n1\n") + r.groups)), 1);
    EXPECT_EQ(dxfContext()->tiltedCount, r.tilted ? 1u : 0u);
    auto circles = ofKind(kEntCirc);
    ASSERT_EQ(circles.size(), 1u);
    dxftest::Param p(circles[0]);
    EXPECT_EQ(p.p.circ.centre.x, r.mirrored ? -5 : 5);
  }
}

}  // namespace
