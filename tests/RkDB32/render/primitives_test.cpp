// Drawing primitives as a metafile records them (one drawing unit per
// pixel): circle steps by the radius on the device, visible runs of a
// polyline that leaves and re-enters the view, full-circle arcs, point
// marks near a plot frame, the spline's curve; and on a raster the pixels
// a polyline leaves and the raster operations that undo themselves.
#include <cmath>

#include "render_fixture.h"

namespace {

using namespace rendertest;
using rk::wintest::GdiOp;

// Checks what each drawing call leaves behind, through one of three surfaces: a metafile or a
// recording plot device that lists the operations, or a small bitmap read back as characters.
// Drawing calls go to the GDI call currently open, so each test opens one, draws, and closes it
// before opening the next. closeAndRead ends the metafile call and deletes the metafile, which is
// why tests that need two views call openMetafile again. Heights count upwards in drawing units
// and downwards on the device, so expected rows are mirrored.
class Primitives : public RenderTest {
 protected:
  // A metafile call of size x size pixels over drawing units 0 .. size - 1.
  void openMetafile(int size = 100) {
    // The rectangle ends at size - 1 because both borders belong to the view: 0 to 99 over 100
    // pixels makes one unit one pixel. A height y then lands on row size - 1 - y, so y = 99 is row
    // 0.
    double rect[] = {0, 0, double(size - 1), double(size - 1)};
    int32_t s[] = {size, size};
    ASSERT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, nullptr, rect, s, nullptr), kVgdiOpened);
  }
  // The polylines recorded since the opening; the call is closed.
  std::vector<GdiOp> closeAndRead(GdiOp::Kind kind = GdiOp::Kind::kPolyline) {
    return endRecording({kind});
  }
};

TEST_F(Primitives, CircleStepsFollowTheRadiusInPixels) {
  openMetafile();
  Vector c{50, 50};
  EXPECT_EQ(sysVgdiDrawCirc(&c, 1), 1);
  std::vector<GdiOp> ops = closeAndRead();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].points.size(), 6u) << "0, 90, 180, 270, 360 degrees and the start again";

  // A circle of 20000 pixels about the middle of a 32767-pixel view leaves
  // it near the corners: each visible arc from 35 to 55 degrees at 1 degree.
  openMetafile(32767);
  // The border is 16383 units from the centre on each side, and 16383 / 20000 = 0.81915 is the
  // cosine of a hair over 35 degrees. The 35 and 55 degree points therefore fall just outside,
  // leaving 36 to 54 as the 19 whole degrees between the two border points.
  Vector middle{16383, 16383};
  EXPECT_EQ(sysVgdiDrawCirc(&middle, 20000), 1);
  ops = closeAndRead();
  ASSERT_EQ(ops.size(), 4u);
  for (const GdiOp& op : ops) EXPECT_EQ(op.points.size(), 21u) << "19 whole degrees and the two border points";
}

TEST_F(Primitives, APolylineThatLeavesAndReentersTheViewIsDrawnAsTwoRuns) {
  openMetafile();
  // Clipped at x = 0 and y = 99, this gives (0,50) (50,50) (50,99) and then (60,99) (60,50)
  // (80,50). The stretch at height 150 is dropped, and the two runs must not be joined along the
  // edge.
  Vector line[] = {{-10, 50}, {50, 50}, {50, 150}, {60, 150}, {60, 50}, {80, 50}};
  EXPECT_EQ(sysVgdiDrawPolyline(line, 6), 1);
  std::vector<GdiOp> ops = closeAndRead();
  ASSERT_EQ(ops.size(), 2u);
  ASSERT_EQ(ops[0].points.size(), 3u);
  EXPECT_EQ(ops[0].points[0].x, 0) << "entered at the left edge";
  EXPECT_EQ(ops[0].points[2].y, 0) << "left at the top edge";
  ASSERT_EQ(ops[1].points.size(), 3u);
  EXPECT_EQ(ops[1].points[0].y, 0) << "re-entered at the top edge";
  EXPECT_EQ(ops[1].points[2].x, 80);

  openMetafile();
  // Each segment lies wholly beyond one side: the first left of the view, the second above it.
  Vector outside[] = {{-10, -10}, {-10, 200}, {200, 200}};
  EXPECT_EQ(sysVgdiDrawPolyline(outside, 3), 1);
  // The ends share no outside half-plane and their bounding box covers the view, so only computing
  // the crossings can reject this line. It keeps x + y near 200, while the corner (99,99) sums to
  // 198.
  Vector grazing[] = {{-5, 205}, {205, -5.0000001}};  // passes the corner outside
  EXPECT_EQ(sysVgdiDrawPolyline(grazing, 2), 1);
  EXPECT_TRUE(closeAndRead().empty());
}

TEST_F(Primitives, AnArcWhoseEndIsItsStartIsAFullCircle) {
  openMetafile();
  Vector c{50, 50}, s{60, 50};
  EXPECT_EQ(sysVgdiDrawArc(&c, &s, &s, 10), 1);
  // The direction matters here: counter-clockwise from (60,50) to (50,60) is 90 degrees and stays
  // at x >= 50, while the other way round would reach x = 40.
  Vector quarterEnd{50, 60};
  EXPECT_EQ(sysVgdiDrawArc(&c, &s, &quarterEnd, 10), 1);
  std::vector<GdiOp> ops = closeAndRead();
  ASSERT_EQ(ops.size(), 2u);
  auto leftmost = [](const GdiOp& op) {
    LONG x = op.points[0].x;
    for (POINT p : op.points) x = std::min(x, p.x);
    return x;
  };
  EXPECT_GE(ops[0].points.size(), 21u) << "the start, 18-degree points all round, the end";
  EXPECT_EQ(leftmost(ops[0]), 40);
  EXPECT_EQ(ops[0].points.front().x, ops[0].points.back().x);
  EXPECT_LE(ops[1].points.size(), 7u);
  EXPECT_EQ(leftmost(ops[1]), 50) << "a quarter";
}

TEST_F(Primitives, ACrossNearAPlotFrameIsLeftOutWhileTheScreenDrawsIt) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(64, 48, &id);
  rk::wintest::DeviceSetup setup;
  setup.recording = true;
  HDC dc = outputJob(id, setup, 2.0);  // 32 x 32 mm
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiPlot, w, nullptr, nullptr, nullptr), kVgdiOpened);
  // At 1.5 units from the left edge the point lies between the two margins, so the same position
  // separates mark 2 (left out) from mark 1 (drawn). A mark left out still returns 1, hence the
  // checks on the recorded operations.
  Vector nearEdge{1.5, 10}, inside{10, 10}, onEdge{0, 10};
  EXPECT_EQ(sysVgdiDrawPoint(&nearEdge, 2), 1);
  EXPECT_EQ(rk::wintest::recordedOps(dc).size(), 0u) << "a cross needs 2 units inside the frame";
  EXPECT_EQ(sysVgdiDrawPoint(&nearEdge, 1), 1);
  EXPECT_EQ(rk::wintest::recordedOps(dc).size(), 1u) << "a square 1 unit";
  rk::wintest::clearRecordedOps(dc);
  EXPECT_EQ(sysVgdiDrawPoint(&inside, 2), 1);
  EXPECT_EQ(rk::wintest::recordedOps(dc).size(), 2u);
  rk::wintest::clearRecordedOps(dc);
  EXPECT_EQ(sysVgdiDrawPixel(&onEdge), 1);
  EXPECT_EQ(rk::wintest::recordedOps(dc).size(), 1u) << "on the plot frame's left edge is inside";
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  DeleteDC(dc);

  // The same point in a metafile call has no frame margin: x = 1.5 rounds to pixel 2 and the
  // stroke starts two pixels to its left.
  openMetafile();
  EXPECT_EQ(sysVgdiDrawPoint(&nearEdge, 2), 1);
  std::vector<GdiOp> ops = closeAndRead();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].points[0].x, 0) << "the strokes of the cross about x = 2";
}

// The closed form of the spline's first segment: tangents 0 at the start
// and half of (next - previous) at the inner point.
Vector hermite(Vector p, Vector q, Vector tp, Vector tq, double h) {
  auto f = [&](double P, double Q, double TP, double TQ) {
    // h runs from 0 to 1 over the segment, so the tangents are per segment, not per unit of
    // length. At h = 0 the sum is P, and at h = 1 the tangent terms cancel and leave Q.
    return P + TP * h + (3 * (Q - P) - 2 * TP - TQ) * h * h + (2 * (P - Q) + TP + TQ) * h * h * h;
  };
  return {f(p.x, q.x, tp.x, tq.x), f(p.y, q.y, tp.y, tq.y)};
}

TEST_F(Primitives, ASplineFollowsItsHermiteSegmentsAtTheChordStep) {
  openMetafile();
  Vector points[] = {{0, 0}, {50, 50}, {99, 0}};
  Vector t1{(99 - 0) / 2.0, 0};
  // The step is 4 percent of the view's diagonal, about 5.6 units. The first chord is about 70.7
  // long, so the loop gives 13 points (t = 0 to 12 steps), and the inner point is added as the
  // 14th.
  double step = std::hypot(99, 99) * 0.04;
  double chord = std::hypot(50, 50);
  std::vector<POINT> expected;
  for (double t = 0; t < chord; t += step) {
    Vector v = hermite(points[0], points[1], {0, 0}, t1, t / chord);
    POINT d;
    // The expected points go through the open call's own conversion, so rounding agrees with the
    // drawn curve; this has to happen before closeAndRead ends the call.
    ASSERT_EQ(sysVgdiConvCoord(&v, &d), 1);
    expected.push_back(d);
  }
  POINT inner;
  ASSERT_EQ(sysVgdiConvCoord(&points[1], &inner), 1);
  expected.push_back(inner);
  EXPECT_EQ(sysVgdiDrawSpln(points, 3, 0), 1);
  std::vector<GdiOp> ops = closeAndRead();
  ASSERT_EQ(ops.size(), 1u);
  ASSERT_GT(ops[0].points.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ops[0].points[i].x, expected[i].x) << i;
    EXPECT_EQ(ops[0].points[i].y, expected[i].y) << i;
  }
  EXPECT_EQ(ops[0].points.back().x, 99);
}

TEST_F(Primitives, APolylineLeavesItsLastPixelAndSelfInverseRasterOpsRestoreTheBitmap) {
  HBITMAP bmp = openBitmap(0, 0, 15, 15, 16, 16);
  ASSERT_EQ(sysVgdiSetPen(1, 1), 1);
  Vector line[] = {{2, 8}, {12, 8}};
  EXPECT_EQ(sysVgdiDrawPolyline(line, 2), 1);
  std::vector<std::string> pic = picture(bmp, 16, 16);
  EXPECT_EQ(pic[7], "..##########....") << "x 2 to 11: the end pixel 12 is left";
  // A coloured pen is needed: XOR with the black of pen 1 would change nothing, and the check that
  // the picture differs would fail.
  ASSERT_EQ(sysVgdiSetPen(2, 1), 1);
  for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
    SCOPED_TRACE(rop);
    EXPECT_EQ(sysVgdiSetRasterOp(rop), 1);
    // The stroke crosses the black line at row 7, so undoing is tested over both black and white
    // pixels. Both passes run in the same direction, so they leave out the same end pixel.
    Vector cross[] = {{4, 2}, {4, 14}};
    sysVgdiDrawPolyline(cross, 2);
    EXPECT_NE(picture(bmp, 16, 16), pic);
    sysVgdiDrawPolyline(cross, 2);
    EXPECT_EQ(picture(bmp, 16, 16), pic);
  }
  sysVgdiSetRasterOp(R2_COPYPEN);
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  dumpIfFailed(bmp, 16, 16, "raster-operations");
  sysVgdiDeleteBitmap(bmp);
}

TEST_F(Primitives, TextIsWrittenAtItsDevicePointInTheTextColour) {
  // The pen has to be chosen before openMetafile, because the opening is what passes its colour on
  // to text. Height 89 becomes row 99 - 89 = 10.
  ASSERT_EQ(sysVgdiSetPen(5, 1), 1);  // the text colour is set at the opening
  openMetafile();
  Vector at{10, 89};
  EXPECT_EQ(sysVgdiDrawText(&at, "ab"), 1);
  std::vector<GdiOp> ops = closeAndRead(GdiOp::Kind::kText);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].data, "ab");
  EXPECT_EQ(ops[0].points[0].x, 10);
  EXPECT_EQ(ops[0].points[0].y, 10);
  EXPECT_EQ(ops[0].color, RGB(0, 0, 255));
  EXPECT_EQ(ops[0].bkMode, TRANSPARENT);
}

TEST_F(Primitives, AnEmbeddedObjectIsFramedFourPixelsThickOrCulled) {
  HBITMAP bmp = openBitmap(0, 0, 15, 15, 16, 16);
  ASSERT_EQ(sysVgdiSetPen(1, 1), 1);
  Vector corner{2, 2}, away{40, 40};
  double width = 10, height = 10;
  // A culled object counts as success, so the return value alone cannot show it; the ink count
  // does.
  EXPECT_EQ(sysVgdiDrawWinObj(nullptr, &away, &width, &height, 2), 1);
  EXPECT_EQ(inkCount(bmp, 16, 16), 0) << "off the view";
  EXPECT_EQ(sysVgdiDrawWinObj(nullptr, &corner, &width, &height, 1), 0) << "no object to paint";
  EXPECT_EQ(sysVgdiDrawWinObj(nullptr, &corner, &width, &height, 2), 1);
  std::vector<std::string> pic = picture(bmp, 16, 16);
  EXPECT_EQ(pic[1], "................");
  // The frame's ink covers 2 to 13 in both directions, and its four-pixel bands leave columns 6 to
  // 9 open in the middle rows.
  EXPECT_EQ(pic[2], "..############..");
  EXPECT_EQ(pic[6], "..####....####..");
  EXPECT_EQ(pic[7], "..####....####..");
  EXPECT_EQ(pic[13], "..############..");
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  sysVgdiDeleteBitmap(bmp);
}

TEST_F(Primitives, ClearingAWindowFillsItsViewWithTheBackground) {
  DrawWindowRecord* w = drawingWindow(16, 12);
  HBITMAP bmp = openBitmap(0, 0, 15, 15, 16, 16);
  ASSERT_EQ(sysVgdiSetPen(2, 1), 1);
  Vector all{8, 8};
  // The farthest corner, (0,0), is about 11.3 units from the centre, so radius 20 inks all 256
  // pixels and any white seen later comes from the clearing.
  sysVgdiDrawFillCirc(&all, 20);
  ASSERT_EQ(inkCount(bmp, 16, 16), 256);
  int32_t width = 0, height = 0;
  ASSERT_EQ(tvsWndGetViewDevSize(w, &width, &height), 1);
  // Row height + 1 is read below and must still exist in the 16-row bitmap.
  ASSERT_LT(height, 15);
  // The window only supplies the size to clear; the fill goes to the bitmap of the open call,
  // which was opened without a window.
  EXPECT_EQ(sysVgdiClearWindow(w), 1);
  std::vector<std::string> pic = picture(bmp, 16, 16);
  EXPECT_EQ(pic[0], "................");
  EXPECT_EQ(pic[height], "................") << "one pixel beyond the view";
  EXPECT_EQ(pic[height + 1], "rrrrrrrrrrrrrrrr");
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  sysVgdiDeleteBitmap(bmp);
}

}  // namespace
