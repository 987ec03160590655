// Pen-ordered plotting on a recording plot device: the passes walked (seen
// through the abort test the plot asks after every entity), paints before
// the lines of their pass, an abort that leaves the later passes undone,
// and the pen test by kind.
#include <dlfcn.h>

#include <cmath>

#include "render_fixture.h"

namespace {

using namespace rendertest;
using rk::wintest::GdiOp;

int g_calls = 0;
int g_abortAt = 0;  // 0: never
bool g_counting = false;

}  // namespace

// The services' abort test as the plot asks it, counted while a test plots:
// this program exports its own, which the libraries' calls reach first, and
// hands every other call on to the services.
extern "C" __attribute__((visibility("default"))) int sysOutUserAbort(void) {
  if (g_counting) {
    ++g_calls;
    if (g_abortAt != 0 && g_calls >= g_abortAt) return 0;
  }
  static auto services = reinterpret_cast<int (*)()>(dlsym(RTLD_NEXT, "sysOutUserAbort"));
  return services ? services() : 1;
}

namespace {

class PenSortPlot : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    w = drawingWindow(64, 48, &id);
    rk::wintest::DeviceSetup setup;
    setup.width = 400;
    setup.height = 300;
    setup.recording = true;
    setup.dpiX = setup.dpiY = 254;
    dc = outputJob(id, setup);  // the job's sheet is the first entity
    db = sysDbGetCtrlPtr(id);
    g_calls = 0;
    g_abortAt = 0;
  }
  void TearDown() override {
    DeleteDC(dc);
    RenderTest::TearDown();
  }
  void line(uint8_t pen, uint8_t colour, double y) {
    LineParam p{{1, y}, {20, y}};
    Attr a{colour, colour, 17, 1, 1, pen, pen, 0, 1, 0, nullptr};
    ASSERT_EQ(tvsDbPutLine(id, &p, &a), id);
  }
  int entities() {
    int n = 0;
    for (EntRecord* e = db->entities.first; e; e = e == db->entities.lastUsed ? nullptr : e->next) ++n;
    return n;
  }
  int plot() {
    EXPECT_EQ(sysVgdiStartGdiCall(kVgdiPlot, w, nullptr, nullptr, nullptr), kVgdiOpened);
    rk::wintest::clearRecordedOps(dc);
    g_counting = true;
    int r = sysDbPenSortOnlyPlot(db, reinterpret_cast<HWND>(w), 1, nullptr);
    g_counting = false;
    ops = rk::wintest::recordedOps(dc);
    sysVgdiEndGdiCall();
    return r;
  }
  // The runs drawn of the line at height y (millimetres, 10 pixels each).
  size_t lineAt(double y) {
    LONG dy = static_cast<LONG>(300 - std::lround(y * 10));  // the page's height less y, rounded half up
    size_t n = 0;
    for (const GdiOp& op : ops) {
      n += op.kind == GdiOp::Kind::kPolyline && !op.points.empty() && op.points.front().y == dy &&
           op.points.back().y == dy;
    }
    return n;
  }
  DrawingId id = 0;
  DrawWindowRecord* w = nullptr;
  HDC dc = nullptr;
  DbCtrl* db = nullptr;
  std::vector<GdiOp> ops;
};

TEST_F(PenSortPlot, ADrawingOfPenOneIsPlottedInOnePass) {
  db->entities.first->pen1 = 1;  // the sheet
  line(1, 3, 5);
  line(1, 4, 8);
  EXPECT_EQ(plot(), 1);
  EXPECT_EQ(g_calls, 2 * entities()) << "one survey and one walk";
  EXPECT_EQ(lineAt(5), 1u);
  EXPECT_EQ(lineAt(8), 1u);
}

TEST_F(PenSortPlot, AReferenceMakesEveryPenAPass) {
  db->entities.first->pen1 = 1;
  line(1, 3, 5);
  char name[] = "absent.piw";
  RsymParam r{sizeof name, name, {0, 0}, {{0, 0}, {5, 0}, {5, 5}, {0, 5}}, 0.0, 1.0};
  DbCtrl* d = nullptr;
  EntRecord* e = nullptr;
  ASSERT_EQ(sysDbPutRpict(id, &r, nullptr, &d, &e), 1);
  EXPECT_EQ(plot(), 1);
  EXPECT_EQ(g_calls, 8 * 3 * entities()) << "survey, references and the others in each of 8 passes";
  EXPECT_EQ(lineAt(5), 1u) << "the line only in the pass of its pen";
}

TEST_F(PenSortPlot, PaintsComeBeforeTheLinesOfTheirPass) {
  db->entities.first->pen1 = 1;
  line(1, 3, 5);
  LineParam sq[] = {{{2, 2}, {10, 2}}, {{10, 2}, {10, 10}}, {{10, 10}, {2, 10}}, {{2, 10}, {2, 2}}};
  BoundaryElement el[4];
  for (int i = 0; i < 4; ++i) el[i] = {kEntLine, &sq[i]};
  PaintParam p{4, el};
  Attr a{4, 4, 17, 1, 1, 1, 1, 0, 1, 0, nullptr};
  ASSERT_EQ(tvsDbPutPaint(id, &p, &a), id);
  EXPECT_EQ(plot(), 1);
  size_t paint = ops.size(), firstLine = ops.size();
  for (size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].kind == GdiOp::Kind::kPolygon && paint == ops.size()) paint = i;
    if (ops[i].kind == GdiOp::Kind::kPolyline && !ops[i].points.empty() && ops[i].points[0].y == 250 &&
        firstLine == ops.size()) {
      firstLine = i;
    }
  }
  ASSERT_LT(paint, ops.size());
  ASSERT_LT(firstLine, ops.size());
  EXPECT_LT(paint, firstLine);
}

TEST_F(PenSortPlot, AnAbortInPassThreeLeavesTheLaterPassesUndone) {
  db->entities.first->pen1 = 1;
  line(1, 1, 5);
  line(2, 2, 8);
  line(3, 3, 11);
  line(4, 4, 14);
  int perPass = 2 * entities();
  g_abortAt = 2 * perPass + 1;  // the first entity of pass 3
  EXPECT_EQ(plot(), 0);
  EXPECT_EQ(lineAt(5), 1u);
  EXPECT_EQ(lineAt(8), 1u);
  EXPECT_EQ(lineAt(11), 0u);
  EXPECT_EQ(lineAt(14), 0u);
  EXPECT_EQ(sysDbPenSortOnlyPlot(nullptr, nullptr, 0, nullptr), 0);
}

TEST_F(PenSortPlot, ThePenTestFollowsTheKind) {
  EntRecord e{};
  e.pen1 = 2;
  e.pen2 = 5;
  const struct {
    uint8_t kind;
    uint16_t pen, part;
    int drawn;
  } rows[] = {{kEntLine, 2, 1, 1}, {kEntLine, 5, 2, 0}, {kEntHole, 5, 2, 1}, {kEntHole, 2, 2, 0},
              {kEntDiml, 2, 1, 1}, {kEntRsym, 7, 1, 1}, {kEntSymb, 2, 1, 0}, {kEntParaml, 2, 1, 0},
              {kEntWinObj, 8, 1, 0}, {kEntPaint, 2, 1, 1}, {kEntShet, 2, 1, 0}, {kEntPlst, 5, 2, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(int(row.kind));
    e.kind = row.kind;
    EXPECT_EQ(sysDbPlotEntityPenMask(&e, row.pen, row.part), row.drawn);
  }
}

// The first polygon whose first point stands at the device column; its
// position among the recorded operations, or -1.
int polygonAt(const std::vector<GdiOp>& ops, LONG x) {
  for (size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].kind == GdiOp::Kind::kPolygon && !ops[i].points.empty() && ops[i].points.front().x == x) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int polylineAtRow(const std::vector<GdiOp>& ops, LONG y) {
  for (size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].kind == GdiOp::Kind::kPolyline && !ops[i].points.empty() && ops[i].points.front().y == y) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

TEST_F(PenSortPlot, EmbeddedObjectsOpenThePlotOrCloseItByTheirPass) {
  db->entities.first->pen1 = 1;
  auto object = [&](double x, uint8_t pass) {
    WinObjParam p{};
    p.position = {x, 10};
    p.values[0] = 3;
    p.values[1] = 2;
    p.format = pass;  // the low byte of the second integer: the pass + 1
    Attr a{1, 1, 17, 1, 1, 1, 1, 0, 1, 0, nullptr};
    ASSERT_EQ(tvsDbPutWinObj(id, &p, &a), id);
  };
  object(32, 2);  // the last pass, though it stands first
  line(1, 3, 5);
  object(25, 1);  // the first pass
  EXPECT_EQ(plot(), 1);
  int first = polygonAt(ops, 250), line5 = polylineAtRow(ops, 250), last = polygonAt(ops, 320);
  ASSERT_GE(first, 0);
  ASSERT_GE(line5, 0);
  ASSERT_GE(last, 0);
  EXPECT_LT(first, line5) << "objects of the first pass come before everything";
  EXPECT_LT(line5, last) << "objects of the last pass come after everything";
  size_t blanks = 0;
  for (const GdiOp& op : ops) blanks += op.kind == GdiOp::Kind::kPolygon;
  EXPECT_EQ(blanks, 2u) << "each object is blanked once, in its own pass";
}

TEST_F(PenSortPlot, PointsAreNeverPlotted) {
  db->entities.first->pen1 = 1;
  EXPECT_EQ(plot(), 1);
  std::vector<GdiOp> sheetOnly = ops;
  for (uint8_t shape : {1, 2, 3}) {
    PontParam p{{10, 10}, shape};
    Attr a{1, 1, 17, 1, 1, 1, 1, 0, 1, 0, nullptr};
    ASSERT_EQ(tvsDbPutPont(id, &p, &a), id);
  }
  EXPECT_EQ(plot(), 1);
  EXPECT_EQ(ops.size(), sheetOnly.size()) << "the points add nothing to the plot";
}

}  // namespace
