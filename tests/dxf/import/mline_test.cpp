// MLINE and MLINESTYLE on small inline files: the symbols the build makes,
// element sides and offsets, cap lines and their angles, mitres, closed
// MLINEs, caps and joints, the fill's temporary caps, missing styles, an
// MLINE inside a block, paths without crossings and the end of a style.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RkDB32/access.h"
#include "RkDB32/colours.h"
#include "RkDXF32/import_blocks.h"
#include "RkKinds.h"
#include "RkSys32/frame.h"
#include "RkSys32/startup.h"
#include "RkSys32/windows.h"
#include "RkWinTest.h"
#include "import_fixture.h"

namespace {

using dxftest::num;
using dxftest::Param;

// An AC1015 file: ENTITIES, then OBJECTS.
std::string r2000(const std::string& entities, const std::string& objects, const std::string& blocks = "") {
  // The MLINEs stand in ENTITIES and their styles in OBJECTS behind them, so in file order an
  // MLINE is met before the style it names. The dictionary entry is written even when `objects` is
  // empty.
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nENDSEC\n"
         "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
         "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n3\nACAD_MLINESTYLE\n350\n17\n" + objects +
         "0\nENDSEC\n0\nEOF\n";
}

// The path must hold at least one point, since path[0] is written as the start point. Group 73 is
// 2 whatever the style holds, and tests with one element still expect one line per leg, so the
// element count comes from the style.
std::string mline(const std::vector<Vector>& path, double scale = 1, int flags71 = 1,
                  const std::string& style = "STANDARD") {
  std::string out = "0\nMLINE\n8\n0\n100\nAcDbMline\n2\n" + style + "\n40\n" + num(scale) + "\n70\n0\n71\n" +
                    std::to_string(flags71) + "\n72\n" + std::to_string(path.size()) + "\n73\n2\n10\n" +
                    num(path[0].x) + "\n20\n" + num(path[0].y) + "\n";
  // The direction in 12/22 is (1, 0) at every vertex, even where the path turns. The expected
  // mitres therefore follow from the vertices and not from these groups.
  for (const Vector& v : path) out += "11\n" + num(v.x) + "\n21\n" + num(v.y) + "\n12\n1\n22\n0\n";
  return out;
}

// One line of a style: its distance from the path before the MLINE's scale is applied, and its DXF
// colour number, where 256 means by layer.
struct Element {
  double offset;
  int color;
};

// The name has to match the one given to mline(), or the MLINE finds no style. `start` and `end`
// are the cap angles in degrees, with 90 cutting the ends square to the path. Elements are written
// in the order given, and the tests expect the lines in that order too.
std::string mlineStyle(const std::vector<Element>& elements, int flags = 0, double start = 90, double end = 90,
                       const std::string& name = "STANDARD") {
  // The empty line after group 3 is its value, an empty description. Without it the code and value
  // lines that follow would change places.
  std::string out = "0\nMLINESTYLE\n5\n18\n100\nAcDbMlineStyle\n2\n" + name + "\n70\n" + std::to_string(flags) +
                    "\n3\n\n62\n1\n51\n" + num(start) + "\n52\n" + num(end) + "\n71\n" +
                    std::to_string(elements.size()) + "\n";
  for (const Element& e : elements)
    out += "49\n" + num(e.offset) + "\n62\n" + std::to_string(e.color) + "\n6\nBYLAYER\n";
  return out;
}

// Two sides half a unit either way of the path, so a scale of 20 puts them 10 away from it.
const std::vector<Element> kStandard = {{0.5, 256}, {-0.5, 256}};

struct Seg {
  Vector a, b;
};

class Mlines : public dxftest::ImportTest {
 protected:
  // Returns the lines in list order with their ends copied out, so the result stays valid after
  // Param has released each entity's parameters.
  std::vector<Seg> lines() {
    std::vector<Seg> out;
    for (EntRecord* e : ofKind(kEntLine)) {
      Param p(e);
      out.push_back({p.p.line.start, p.p.line.end});
    }
    return out;
  }
};

// The ends are compared in order, so a line in the right place but running the other way fails.
// The tolerance takes up the rounding of the mitre and angle calculations.
void expectSeg(const Seg& s, Vector a, Vector b) {
  EXPECT_NEAR(s.a.x, a.x, 1e-9);
  EXPECT_NEAR(s.a.y, a.y, 1e-9);
  EXPECT_NEAR(s.b.x, b.x, 1e-9);
  EXPECT_NEAR(s.b.y, b.y, 1e-9);
}

TEST_F(Mlines, BeforeAc1012NothingIsBuilt) {
  ASSERT_EQ(readText(dxftest::r12(mline({{0, 0}, {10, 0}}))), 1);
  // Not even a symbol is made, unlike an MLINE in the newer file whose style is missing, which
  // leaves an empty one.
  EXPECT_TRUE(dxftest::entityList(id).empty());
}

TEST_F(Mlines, StandardStyleGivesMitredParallelLines) {
  std::vector<Vector> path = {{0, 0}, {100, 0}, {100, 100}};
  ASSERT_EQ(readText(r2000(mline(path, 20) + mline(path, 20), mlineStyle(kStandard))), 1);
  EXPECT_EQ(symbolNames(), (std::vector<std::string>{"SMLN0001", "SMLN0002"}));
  std::vector<EntRecord*> all = dxftest::entityList(id);
  // Each MLINE gives a symbol and two elements of two legs, five entities in all. The two are
  // alike, so the second shows the numbering, and the segments checked below are those of the
  // first.
  ASSERT_EQ(all.size(), 10u);
  for (EntRecord* e : all) {
    EXPECT_EQ(e->symbol, 1);
    EXPECT_EQ(e->flags & kEntFlagVirtual, 0);
  }
  Param symbol(all[0]);
  EXPECT_EQ(symbol.p.symb.refPoint.x, 0);
  std::vector<Seg> segs = lines();
  ASSERT_EQ(segs.size(), 8u);
  // The lines come element by element, not leg by leg. At 0.5 * 20 = 10 the upper side runs along
  // y = 10 and then x = 90, so its mitre is at (90, 10); the lower side runs along y = -10 and x =
  // 110 and meets at (110, -10).
  expectSeg(segs[0], {0, 10}, {90, 10});
  expectSeg(segs[1], {90, 10}, {90, 100});
  expectSeg(segs[2], {0, -10}, {110, -10});
  expectSeg(segs[3], {110, -10}, {110, 100});
}

// With an offset of 1, a start cap at 45 degrees crosses the element 1 / tan(45) = 1 further
// along, at x = 1. At 0 and 180 degrees the cap is parallel to the element and has no crossing, so
// the start stays at x = 0. The end angle is 90 throughout, which keeps the far end in place.
TEST_F(Mlines, SidesAndCapAngles) {
  struct Row {
    const char* why;
    std::vector<Vector> path;
    double start;
    Seg want;
  } rows[] = {
      {"along x", {{0, 0}, {10, 0}}, 90, {{0, 1}, {10, 1}}},
      {"against x: the same side", {{10, 0}, {0, 0}}, 90, {{10, 1}, {0, 1}}},
      {"start angle 45", {{0, 0}, {10, 0}}, 45, {{1, 1}, {10, 1}}},
      {"start angle 0: no crossing, the end kept", {{0, 0}, {10, 0}}, 0, {{0, 1}, {10, 1}}},
      {"start angle 180", {{0, 0}, {10, 0}}, 180, {{0, 1}, {10, 1}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    ASSERT_EQ(readText(r2000(mline(r.path), mlineStyle({{1, 256}}, 0, r.start))), 1);
    std::vector<Seg> segs = lines();
    ASSERT_EQ(segs.size(), 1u);
    expectSeg(segs[0], r.want.a, r.want.b);
  }
}

TEST_F(Mlines, DiagonalPathKeepsOppositeOffsetsApart) {
  ASSERT_EQ(readText(r2000(mline({{0, 0}, {10, 10}}), mlineStyle(kStandard))), 1);
  std::vector<Seg> segs = lines();
  ASSERT_EQ(segs.size(), 2u);
  // An offset of 0.5 across a path at 45 degrees moves x and y by 0.5 / sqrt(2) = sqrt(0.125),
  // about 0.354. The element at +0.5 comes first and lies below and to the right of the path here.
  double h = std::sqrt(0.125);
  expectSeg(segs[0], {h, -h}, {10 + h, 10 - h});
  expectSeg(segs[1], {-h, h}, {10 - h, 10 + h});
}

TEST_F(Mlines, ClosedAndOpenShapes) {
  std::vector<Vector> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  int flags = kDxfMlineJoints | kDxfMlineStartRound | kDxfMlineEndRound;
  struct Row {
    const char* why;
    int flags71;
    std::map<int, int> kinds;
  } rows[] = {
      // Closed: four lines per element, four joints of two halves, no caps.
      {"closed (71 = 3)", 3, {{kEntSymb, 1}, {kEntLine, 16}}},
      // Open: three lines per element, two joints, a round cap of two arcs at each end.
      {"open (71 = 7)", 7, {{kEntSymb, 1}, {kEntLine, 10}, {kEntArc, 4}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    ASSERT_EQ(readText(r2000(mline(square, 1, r.flags71), mlineStyle({{1, 256}, {-1, 256}}, flags))), 1);
    EXPECT_EQ(dxftest::kindCounts(id), r.kinds);
  }
  // The kind counts above cannot tell where the lines lie, so one element without joints is
  // checked by position: at offset 1 the square from 0 to 10 becomes one from 1 to 9.
  fresh();
  ASSERT_EQ(readText(r2000(mline(square, 1, 3), mlineStyle({{1, 256}}))), 1);
  std::vector<Seg> segs = lines();
  ASSERT_EQ(segs.size(), 4u);
  expectSeg(segs[0], {1, 1}, {9, 1});  // closes at the first vertex
  expectSeg(segs[3], {1, 9}, {1, 1});
}

TEST_F(Mlines, CapHalvesTakeTheirElementsColours) {
  ASSERT_EQ(readText(r2000(mline({{0, 0}, {10, 0}}), mlineStyle({{0, 1}, {-1, 3}}, kDxfMlineStartSquare))), 1);
  // The cap halves follow the element lines in the list, so they are at 2 and 3.
  std::vector<EntRecord*> ls = ofKind(kEntLine);
  ASSERT_EQ(ls.size(), 4u);  // two elements, two cap halves
  Param first(ls[2]), second(ls[3]);
  // The first half starts at the smallest offset (-1, colour 3), the second
  // ends on the element at 0, the largest offset (colour 1).
  EXPECT_NEAR(first.p.line.start.y, -1, 1e-9);
  // The expected value is taken from dxfColorMapNumber itself, so the test fixes which element
  // lends its colour, not what the mapping yields.
  EXPECT_EQ(ls[2]->color1, dxfColorMapNumber(3) & 0xFF);
  EXPECT_NEAR(second.p.line.end.y, 0, 1e-9);
  EXPECT_EQ(ls[3]->color1, dxfColorMapNumber(1) & 0xFF);
}

TEST_F(Mlines, FillWithoutCapsLeavesNoCapLines) {
  ASSERT_EQ(readText(r2000(mline({{0, 0}, {10, 0}, {10, 10}}), mlineStyle(kStandard, kDxfMlineFill))), 1);
  // Two elements of two legs are four lines. The map has no kEntPaint, since this fixture has no
  // window; WindowedMlines below covers the painted fill.
  EXPECT_EQ(dxftest::kindCounts(id), (std::map<int, int>{{kEntSymb, 1}, {kEntLine, 4}}));
  for (EntRecord* e : dxftest::entityList(id)) EXPECT_EQ(e->flags & kEntFlagVirtual, 0);
}

// Each MLINE keeps its own symbol although nothing can be drawn in it. A style of another name is
// not used in place of the missing one.
TEST_F(Mlines, MissingStylesLeaveEmptySymbols) {
  struct Row {
    const char* why;
    std::string objects;
  } rows[] = {
      {"style of another name", mlineStyle(kStandard, 0, 90, 90, "OTHER")},
      {"no MLINESTYLE at all", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    ASSERT_EQ(readText(r2000(mline({{3, 4}, {10, 0}}) + mline({{0, 0}, {10, 0}}), r.objects)), 1);
    EXPECT_EQ(dxftest::kindCounts(id), (std::map<int, int>{{kEntSymb, 2}}));
  }
}

TEST_F(Mlines, StyleEndsAtTheNextObject) {
  // The LAYOUT repeats group codes that a style uses: 70, 71, 49 and 6. If reading the style ran
  // on past the next 0 group, the 49 would bring in an element at offset 7 and the two lines
  // expected below would no longer hold.
  std::string layout = "0\nLAYOUT\n100\nAcDbPlotSettings\n2\nLayout1\n70\n1\n71\n3\n49\n7\n6\nDASHED\n";
  ASSERT_EQ(readText(r2000(mline({{0, 0}, {10, 0}}), mlineStyle(kStandard) + layout)), 1);
  std::vector<Seg> segs = lines();
  ASSERT_EQ(segs.size(), 2u);
  expectSeg(segs[0], {0, 0.5}, {10, 0.5});
}

TEST_F(Mlines, MlineInABlockFollowsTheInsert) {
  std::string blocks = "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n" + mline({{0, 0}, {10, 0}}) + "0\nENDBLK\n8\n0\n";
  std::string entities = "0\nINSERT\n8\n0\n2\nB\n10\n100\n20\n0\n41\n2\n42\n2\n50\n90\n";
  ASSERT_EQ(readText(r2000(entities, mlineStyle({{1, 256}}), blocks)), 1);
  std::vector<Seg> segs = lines();
  ASSERT_EQ(segs.size(), 1u);
  // The path runs from (100, 0) to (100, 20); the offset, scaled by 2, goes to its left.
  expectSeg(segs[0], {98, 0}, {98, 20});
  // The MLINE gets a numbered symbol of its own beside the one of the block that carries it.
  EXPECT_EQ(symbolNames(), (std::vector<std::string>{"SB", "SMLN0001"}));
}

TEST_F(Mlines, PathsWithoutCrossingsKeepTheirEnds) {
  struct Row {
    const char* why;
    std::vector<Vector> path;
  } rows[] = {
      {"turning back", {{0, 0}, {10, 0}, {0, 0}}},
      {"repeated vertex", {{0, 0}, {10, 0}, {10, 0}, {10, 10}}},
      {"straight on", {{0, 0}, {5, 0}, {10, 0}}},
      {"all one point", {{1, 1}, {1, 1}, {1, 1}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    // The cap angles 0 and 180 are parallel to legs along x, so the ends can lack a crossing as
    // well as the joints.
    ASSERT_EQ(readText(r2000(mline(r.path), mlineStyle(kStandard, kDxfMlineJoints | kDxfMlineEndSquare, 0, 180))), 1);
    for (const Seg& s : lines())
      for (double v : {s.a.x, s.a.y, s.b.x, s.b.y}) EXPECT_TRUE(std::isfinite(v) && std::fabs(v) <= 11);
  }
}

// A drawing shown in a window of the frame, as in a conversion.
class WindowedMlines : public Mlines {
 protected:
  // The order is fixed by what each step takes: the graphics start needs the frame window, and the
  // view window needs the drawing that Mlines::SetUp creates in `id`. Registering the window with
  // the drawing comes last, as it needs both.
  void SetUp() override {
    rk::wintest::reset();
    rkSinkSetEcho(0);
    ASSERT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
    HWND frame = sysKrnlCreateFrameWindow(0);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(sysKrnlInitLibraryTable(), 1);
    ASSERT_EQ(sysGdiGraphicInitialize(frame), 1);
    Mlines::SetUp();
    WndCreateParam placement{0, 0, 400, 300, 0, 1};
    window = tvsWndCreateWindow(id, "view", &placement);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(tvsDbRegistWindow(id, reinterpret_cast<HWND>(window)), 1);
  }
  void TearDown() override {
    // The drawing goes first, while the graphics and the frame it was shown in still exist; the
    // rest is taken down after it.
    Mlines::TearDown();
    sysGdiGraphicTerminate();
    // TearDown also runs when an ASSERT has ended SetUp early, so there may be no frame to
    // destroy.
    if (HWND f = sysKrnlGetTopWindow()) DestroyWindow(f);
    sysKrnlTermLibraryTable();
    sysKrnlTermSystemLibrary();
    rk::wintest::reset();
  }
  ExtBox view() {
    ExtBox b{};
    EXPECT_EQ(tvsWndGetViewLogSize(window, &b.minX, &b.minY, &b.maxX, &b.maxY), 1);
    return b;
  }
  // Belongs to the drawing made in SetUp. fresh() creates a drawing without registering a window
  // for it, so a test that needs the view has to stay with the first one.
  DrawWindowRecord* window = nullptr;
};

TEST_F(WindowedMlines, FillGivesTheViewBack) {
  // Taken before the import, because filling the MLINE near (5000, 5000) needs a view that holds
  // it, and the view must be the old one again afterwards.
  ExtBox before = view();
  std::vector<Vector> far = {{5000, 5000}, {5100, 5000}, {5100, 5040}};
  ASSERT_EQ(readText(r2000(mline(far, 3) + mline({{-1, -1}, {1, 1}}), mlineStyle(kStandard, kDxfMlineFill))), 1);
  ExtBox after = view();
  EXPECT_DOUBLE_EQ(after.minX, before.minX);
  EXPECT_DOUBLE_EQ(after.minY, before.minY);
  EXPECT_DOUBLE_EQ(after.maxX, before.maxX);
  EXPECT_DOUBLE_EQ(after.maxY, before.maxY);
  // The first path gives four lines and the second two. The caps that bound the fill are not among
  // them, as the style has no cap flags.
  EXPECT_EQ(dxftest::kindCounts(id), (std::map<int, int>{{kEntSymb, 2}, {kEntLine, 6}, {kEntPaint, 2}}));
  // Each filled MLINE is painted within its sides and its caps (each cap in
  // two halves), traced in the view that held it: 2 + 4 and 4 + 4 edges.
  std::vector<int> sides;
  for (EntRecord* e : dxftest::entityList(id))
    if (e->kind == kEntPaint) sides.push_back(e->subCount);
  // Sorted so that the check does not depend on the order in which the two fills are stored.
  std::sort(sides.begin(), sides.end());
  EXPECT_EQ(sides, (std::vector<int>{6, 8}));
}

}  // namespace
