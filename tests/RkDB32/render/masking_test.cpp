// Text masking on recording devices, with a stroke font the test writes in
// which the full-width letter A is one square over its cell: masked texts
// held back while printing and drawn after every frame is blanked, more
// than one block of them, a text whose copy cannot be made drawn at once,
// and the plot's frames cutting lines (two frames, a line inside one, the
// last frame the list holds) while the masked texts' own glyphs stay whole.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "render_fixture.h"
#include "square_stroke_font.h"

namespace {

using namespace rendertest;
using rk::wintest::GdiOp;


size_t countOf(const std::vector<GdiOp>& ops, GdiOp::Kind kind) {
  size_t n = 0;
  for (const GdiOp& op : ops) n += op.kind == kind;
  return n;
}

class Masking : public RenderTest {
 protected:
  void SetUp() override {
    fonts_.emplace("masking", std::vector<int>{0x8260});  // A widened to double byte
    RenderTest::SetUp();
    ASSERT_EQ(sysFontFileStart(), 1);
    w = drawingWindow(400, 400, &id);
    db = sysDbGetCtrlPtr(id);
  }
  void TearDown() override {
    sysDbSetClipTextSw(0);
    sysFontFileClose();
    RenderTest::TearDown();
    fonts_.reset();
  }
  // A text of one full-width A of the given size with its lower left corner at (x, y).
  EntRecord* text(double x, double y, bool masked, double size = 20) {
    AtexParam p{};
    p.refPoint = {x, y};
    StrAttr& a = p.text;
    a.direction = {1.0, 0.0};
    a.height = a.width = size;
    a.lineSpacing = a.charSpacing = 0;
    a.slant = M_PI / 2;
    a.refPosition = 1;
    a.bold = a.italic = 1;
    a.clip = masked ? 2 : 1;
    a.text = const_cast<char*>("\x82\x60");  // a full-width A
    a.textLength = 3;
    Attr at{1, 1, 1, 1, 1, 1, 1, 0, 1, 0, nullptr};
    DbCtrl* d = nullptr;
    EntRecord* ent = nullptr;
    EXPECT_EQ(sysDbPutAtex(id, &p, &at, &d, &ent), 1);
    return ent;
  }
  void line(Vector a, Vector b) {
    LineParam p{a, b};
    Attr at{1, 1, 1, 1, 1, 1, 1, 0, 1, 0, nullptr};
    ASSERT_EQ(tvsDbPutLine(id, &p, &at), id);
  }
  HWND view() const { return reinterpret_cast<HWND>(w); }
  // A metafile call of 400 x 400 pixels over drawing units 0..399 on the window.
  void openRecording() {
    double rect[] = {0, 0, 399, 399};
    int32_t size[] = {400, 400};
    ASSERT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, w, rect, size, nullptr), kVgdiOpened);
  }
  std::vector<GdiOp> closeRecording() {
    return endRecording({GdiOp::Kind::kPolyline, GdiOp::Kind::kPolygon});
  }
  DrawingId id = 0;
  DrawWindowRecord* w = nullptr;
  DbCtrl* db = nullptr;
  std::optional<SquareFontFolder> fonts_;
};

TEST_F(Masking, PrintingBlanksEveryFrameBeforeAnyMaskedTextIsDrawn) {
  EntRecord* first = text(50, 50, true);
  EntRecord* plain = text(100, 100, false);
  EntRecord* second = text(60, 55, true);  // overlaps the first
  openRecording();
  ASSERT_EQ(sysDbSetClipTextSw(1), 1);
  EXPECT_EQ(sysDbCheckClipTextFlag(), 1);
  for (EntRecord* e : {first, plain, second}) EXPECT_EQ(dbDrawAtex(view(), db, e), 1);
  size_t before = closeRecording().size();
  EXPECT_EQ(before, 1u) << "only the unmasked text is drawn where it occurs";
  openRecording();
  ASSERT_EQ(sysDbDrawClipText(view()), 1);
  std::vector<GdiOp> later = closeRecording();
  ASSERT_EQ(later.size(), 4u);
  EXPECT_EQ(later[0].kind, GdiOp::Kind::kPolygon);
  EXPECT_EQ(later[1].kind, GdiOp::Kind::kPolygon);
  EXPECT_EQ(later[2].kind, GdiOp::Kind::kPolyline);
  EXPECT_EQ(later[3].kind, GdiOp::Kind::kPolyline);
  // the blanked frame is the text's frame widened by two pixels
  StrAttr a{};
  ASSERT_EQ(sysDbGetStrAttr(first, &a), 1);
  Vector corners[4], at{50, 50};
  ASSERT_EQ(dbCalcTextFrame(db, &a, &at, 0, corners), 1);
  sysKrnlGlobalFreePtr(a.text);
  openRecording();
  POINT low, high;
  sysVgdiConvCoord(&corners[0], &low);
  sysVgdiConvCoord(&corners[2], &high);
  sysVgdiEndGdiCall();
  LONG minX = 1 << 20, maxX = -(1 << 20);
  for (const POINT& p : later[0].points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_NEAR(minX, low.x - 2, 1);
  EXPECT_NEAR(maxX, high.x + 2, 1);
  EXPECT_EQ(sysDbSetClipTextSw(0), 1);
  EXPECT_EQ(sysDbCheckClipTextFlag(), 0);
  EXPECT_EQ(sysDbSetClipTextSw(0), 1) << "switching off an empty list";
}

TEST_F(Masking, TheTwoHundredAndFirstTextOpensASecondBlock) {
  std::vector<EntRecord*> texts;
  for (int i = 0; i < 201; ++i) texts.push_back(text(1 + i % 20 * 19, 1 + i / 20 * 19, true, 8));
  openRecording();
  ASSERT_EQ(sysDbSetClipTextSw(1), 1);
  for (EntRecord* e : texts) dbDrawAtex(view(), db, e);
  EXPECT_TRUE(closeRecording().empty());
  openRecording();
  sysDbDrawClipText(view());
  std::vector<GdiOp> later = closeRecording();
  EXPECT_EQ(countOf(later, GdiOp::Kind::kPolygon), 201u);
  EXPECT_EQ(countOf(later, GdiOp::Kind::kPolyline), 201u);
}

TEST_F(Masking, ATextWhoseCopyCannotBeMadeIsDrawnAtOnce) {
  EntRecord* masked = text(50, 50, true);
  openRecording();
  ASSERT_EQ(sysDbSetClipTextSw(1), 1);
  // the drawer reads the text where it is stored; the masking list's copy
  // of it, the first block asked for, cannot be made
  rkHeapFailAfter(nullptr, 0);
  EXPECT_EQ(dbDrawAtex(view(), db, masked), 1);
  rkHeapFailAfter(nullptr, -1);
  EXPECT_EQ(countOf(closeRecording(), GdiOp::Kind::kPolyline), 1u) << "drawn unmasked rather than lost";
  openRecording();
  sysDbDrawClipText(view());
  EXPECT_TRUE(closeRecording().empty()) << "nothing was recorded";
}

TEST_F(Masking, ABlockThatCannotBeAllocatedLeavesMaskingOff) {
  rkHeapFailAfter(nullptr, 0);
  EXPECT_EQ(sysDbSetClipTextSw(1), 0);
  rkHeapFailAfter(nullptr, -1);
  EXPECT_EQ(sysDbCheckClipTextFlag(), 0);
  EXPECT_EQ(sysDbDrawClipText(nullptr), 0);
}

// Plots on a recording plot device of 10 pixels per millimetre.
class PlotMasking : public Masking {
 protected:
  void SetUp() override {
    Masking::SetUp();
    rk::wintest::DeviceSetup setup;
    setup.width = 400;
    setup.height = 300;
    setup.recording = true;
    setup.dpiX = setup.dpiY = 254;
    dc = outputJob(id, setup);
  }
  void TearDown() override {
    DeleteDC(dc);
    Masking::TearDown();
  }
  std::vector<GdiOp> plot() {
    EXPECT_EQ(sysVgdiStartGdiCall(kVgdiPlot, w, nullptr, nullptr, nullptr), kVgdiOpened);
    rk::wintest::clearRecordedOps(dc);
    EXPECT_EQ(sysDbPenSortOnlyPlot(db, view(), 1, nullptr), 1);
    std::vector<GdiOp> ops = rk::wintest::recordedOps(dc);
    sysVgdiEndGdiCall();
    EXPECT_EQ(sysDbCheckClipPlotSw(), 0) << "the frames go with the plot";
    return ops;
  }
  // Horizontal runs at the height y in millimetres.
  static std::vector<std::pair<LONG, LONG>> runsAt(const std::vector<GdiOp>& ops, double y) {
    LONG dy = static_cast<LONG>(300 - std::lround(y * 10));  // the page's height less y, rounded half up
    std::vector<std::pair<LONG, LONG>> runs;
    for (const GdiOp& op : ops) {
      if (op.kind != GdiOp::Kind::kPolyline || op.points.size() != 2) continue;
      if (op.points[0].y == dy && op.points[1].y == dy) runs.push_back({op.points[0].x, op.points[1].x});
    }
    return runs;
  }
  HDC dc = nullptr;
};

TEST_F(PlotMasking, ALineThroughTwoFramesIsPlottedInThreePieces) {
  text(5, 5, true, 2);   // frame x 5..7, y 5..7
  text(12, 5, true, 2);  // frame x 12..14
  line({1, 6}, {20, 6});
  line({5.5, 5.5}, {6.5, 5.5});  // inside the first frame
  std::vector<GdiOp> ops = plot();
  auto through = runsAt(ops, 6);
  ASSERT_EQ(through.size(), 3u);
  EXPECT_NEAR(through[0].second, 50, 1);
  EXPECT_NEAR(through[1].first, 70, 1);
  EXPECT_NEAR(through[1].second, 120, 1);
  EXPECT_NEAR(through[2].first, 140, 1);
  EXPECT_TRUE(runsAt(ops, 5.5).empty()) << "a line inside a frame is not plotted";
  size_t squares = 0;
  for (const GdiOp& op : ops) squares += op.kind == GdiOp::Kind::kPolyline && op.points.size() == 5;
  EXPECT_EQ(squares, 2u) << "the masked texts' own glyphs are not cut";
}

TEST_F(PlotMasking, TheListHoldsFramesUpTo149) {
  for (int i = 0; i < 150; ++i) {
    double x = 1 + (i % 15) * 2.5, y = 1 + (i / 15) * 2.5;
    text(x, y, true, 1);
    line({x + 0.5, y - 0.4}, {x + 0.5, y + 1.4});  // a vertical line through its frame
  }
  std::vector<GdiOp> ops = plot();
  auto piecesThrough = [&](int i) {
    double x = 1 + (i % 15) * 2.5, y = 1 + (i / 15) * 2.5;
    LONG dx = std::lround((x + 0.5) * 10);
    LONG top = 300 - std::lround((y + 1.5) * 10), bottom = 300 - std::lround((y - 0.5) * 10);
    size_t n = 0;
    for (const GdiOp& op : ops) {
      n += op.kind == GdiOp::Kind::kPolyline && op.points.size() == 2 && op.points[0].x == dx &&
           op.points[1].x == dx && op.points[0].y >= top && op.points[0].y <= bottom;
    }
    return n;
  };
  EXPECT_EQ(piecesThrough(24), 2u) << "the 25th frame grows the list";
  EXPECT_EQ(piecesThrough(148), 2u) << "the 149th frame is the last the list holds";
  EXPECT_EQ(piecesThrough(149), 1u) << "the 150th is not recorded: its line stays whole";
}

TEST_F(PlotMasking, AFrameOverAPaintBecomesAHoleInIt) {
  text(5, 5, true, 2);
  text(30, 20, true, 2);  // away from the paint: no hole
  LineParam sq[] = {{{2, 2}, {20, 2}}, {{20, 2}, {20, 20}}, {{20, 20}, {2, 20}}, {{2, 20}, {2, 2}}};
  BoundaryElement el[4];
  for (int i = 0; i < 4; ++i) el[i] = {kEntLine, &sq[i]};
  PaintParam p{4, el};
  Attr a{4, 4, 17, 1, 1, 1, 1, 0, 1, 0, nullptr};
  ASSERT_EQ(tvsDbPutPaint(id, &p, &a), id);
  std::vector<GdiOp> ops = plot();
  const GdiOp* paint = nullptr;
  for (const GdiOp& op : ops) {
    if (op.kind == GdiOp::Kind::kPolygon && !paint) paint = &op;
  }
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->counts.size(), 2u) << "the paint and the one frame over it";
}

}  // namespace
