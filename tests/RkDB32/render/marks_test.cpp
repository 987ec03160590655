// Marks of a view window, recorded by swapping the view call's DC for a
// recording one: the grid (drawn or too dense, the oblique lattice and its
// plus marks, intervals that would never end), the XOR last-point mark on
// the window's raster, snap points by kind and illustration tags.
#include <set>

#include "RkDB32/marks.h"
#include "RkDB32/redraw.h"
#include "render_fixture.h"

namespace {

using namespace rendertest;
using rk::wintest::GdiOp;

// Tests that record call view() first and then pass their drawing call to record(). Those that
// need the window's own raster or only the status make a window themselves and leave the recording
// null.
class Marks : public RenderTest {
 protected:
  // A view of width x height pixels at `ratio` units per pixel, centred on (0, 0).
  void view(int width, int height, double ratio) {
    // The extent follows from pixels and ratio: 160 x 120 at 0.25 shows 40 x 30 units, 400 x 400
    // shows -50 to 50 both ways.
    w = drawingWindow(width, height, &id);
    db = sysDbGetCtrlPtr(id);
    ASSERT_EQ(tvsWndSetViewRatio(w, ratio), 1);
    ASSERT_EQ(tvsWndSetViewLogCenter(w, 0, 0), 1);
    rk::wintest::DeviceSetup setup;
    // The recording has the window's size, so recorded pixels can be turned back into drawing
    // coordinates through the window.
    setup.width = width;
    setup.height = height;
    setup.recording = true;
    // Overwrites the handle without releasing an earlier one; a test that calls view() again must
    // delete the old recording first.
    recording = rk::wintest::createDeviceDc(setup);
  }
  void TearDown() override {
    // Null when view() was not called or when a loop has already deleted its recording.
    if (recording) DeleteDC(recording);
    RenderTest::TearDown();
  }
  // Runs fn inside a view call drawing into the recording; the ops it left.
  template <class Fn>
  std::vector<GdiOp> record(Fn fn) {
    rk::wintest::clearRecordedOps(recording);
    EXPECT_EQ(sysVgdiStartGdiCall(kVgdiView, w, nullptr, nullptr, nullptr), kVgdiOpened);
    // The swap needs an open call, and the call's own DC is put back before the call ends, so the
    // recording stays with the fixture and can be read afterwards.
    HDC old = sysVgdiSetDeviceContext(recording);
    fn();
    sysVgdiSetDeviceContext(old);
    sysVgdiEndGdiCall();
    return rk::wintest::recordedOps(recording);
  }
  static size_t count(const std::vector<GdiOp>& ops, GdiOp::Kind k) {
    size_t n = 0;
    for (const GdiOp& op : ops) n += op.kind == k;
    return n;
  }
  Vector logOf(POINT p) {
    Vector v{};
    tvsWndConvDevToLog(w, p, &v);
    return v;
  }

  DrawWindowRecord* w = nullptr;
  DrawingId id = 0;
  DbCtrl* db = nullptr;
  HDC recording = nullptr;
};

EnvGrid orthogonalGrid(double ix, double iy) {
  EnvGrid g{};
  g.on = 1;
  g.type = 0;
  g.intervalX = ix;
  g.intervalY = iy;
  g.markX = g.markY = 5;
  return g;
}

TEST_F(Marks, AGridIsDrawnUnlessItIsTooDenseOrCouldNeverEnd) {
  struct Case {
    const char* why;
    int width, height;
    double ratio;
    double ix, iy;
    // Intervals of 0, 1e-9 and -1 stand beside a 10 that would be fine by itself, so each
    // direction has to be judged separately. A step of 0 or below would never reach the far edge.
    bool drawn;
  } cases[] = {
      {"1 mm in a view 40 mm wide", 160, 120, 0.25, 1, 1, true},
      {"1 mm in a view of 100 x 60 mm", 400, 240, 0.25, 1, 1, false},
      {"an interval of 0 beside a large one", 160, 120, 0.25, 0, 10, false},
      {"an interval of 1e-9 beside a large one", 160, 120, 0.25, 1e-9, 10, false},
      {"a negative interval", 160, 120, 0.25, -1, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    view(c.width, c.height, c.ratio);
    EnvGrid g = orthogonalGrid(c.ix, c.iy);
    Vector ref{0, 0};
    int r = 0;
    auto ops = record([&] { r = sysDbDrawGrid(w, &g, &ref); });
    // The result is 1 whether or not a grid appears; only the recorded pixels show the refusal.
    EXPECT_EQ(r, 1);
    EXPECT_EQ(count(ops, GdiOp::Kind::kPixel) > 0, c.drawn);
    DeleteDC(recording);
    // Cleared so that TearDown does not delete the same DC a second time.
    recording = nullptr;
  }
}

TEST_F(Marks, TheGridSwitchAndTheUndrawColour) {
  view(160, 120, 0.25);
  EnvGrid g = orthogonalGrid(1, 1);
  Vector ref{0, 0};
  g.on = 0;
  EXPECT_TRUE(record([&] { EXPECT_EQ(sysDbDrawGrid(w, &g, &ref), 1); }).empty());
  auto ops = record([&] { EXPECT_EQ(sysDbUndrawGrid(w, &g, &ref), 1); });
  ASSERT_FALSE(ops.empty()) << "the undraw has no switch test";
  // The mask drops the top byte, leaving red, green and blue to be compared.
  EXPECT_EQ(ops.front().color & 0xFFFFFF, sysGdiGetRGB(255) & 0xFFFFFF);
}

// Plus marks of an oblique grid of pitch 4 at 45 degrees, as lattice indices.
TEST_F(Marks, ObliqueGridsMarkEveryStepOfTheirLattice) {
  struct Case {
    uint16_t step;
    std::set<std::pair<long, long>> plus;    // among the marks
    // Indices count half cell diagonals along x and y. One step along a slanted line is (1, 1) or
    // (1, -1), so with marks every 3 steps (3, 3) and (3, -3) carry a plus, as does their sum (6,
    // 0), while (1, 1) stays a pixel.
    std::set<std::pair<long, long>> pixels;  // among the single pixels
  } cases[] = {
      {2, {{0, 0}, {4, 0}, {2, 2}, {0, 4}}, {{2, 0}, {1, 1}}},
      {3, {{0, 0}, {3, 3}, {3, -3}, {6, 0}}, {{1, 1}, {2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    view(400, 400, 0.25);
    EnvGrid g{};
    g.on = 1;
    g.type = 1;
    g.angle = 3.14159265358979323846 / 4;
    g.slantInterval = 4;
    g.slantMark = c.step;
    Vector ref{0, 0};
    auto ops = record([&] { EXPECT_EQ(sysDbDrawGrid(w, &g, &ref), 1); });
    // A step of 4 at 45 degrees covers 4 * sqrt(0.5), about 2.83, along each axis. That is some 11
    // pixels at this ratio, so rounding to the nearest index absorbs the pixel error.
    double s = 4 * std::sqrt(0.5);
    auto index = [&](POINT p) {
      Vector v = logOf(p);
      return std::make_pair(std::lround(v.x / s), std::lround(v.y / s));
    };
    std::set<std::pair<long, long>> plus, pixels;
    for (const GdiOp& op : ops) {
      if (op.kind == GdiOp::Kind::kPixel) pixels.insert(index(op.points[0]));
      // Takes only the horizontal stroke of a plus, whose middle is the lattice point.
      if (op.kind == GdiOp::Kind::kPolyline && op.points[0].y == op.points[1].y) {
        POINT mid{(op.points[0].x + op.points[1].x) / 2, op.points[0].y};
        plus.insert(index(mid));
      }
    }
    // The listed points are samples, so they are looked up rather than compared with the whole
    // set.
    for (const auto& p : c.plus) EXPECT_TRUE(plus.count(p)) << p.first << ", " << p.second;
    for (const auto& p : c.pixels) EXPECT_TRUE(pixels.count(p)) << p.first << ", " << p.second;
    // Both slanted directions change the index sum by 0 or 2, so an odd sum would lie between
    // lattice points.
    for (const auto& p : plus) EXPECT_EQ((p.first + p.second) % 2, 0) << "only lattice points";
    DeleteDC(recording);
    recording = nullptr;
  }
}

TEST_F(Marks, AnObliqueGridWithoutAnAngleDrawsNothing) {
  view(160, 120, 0.25);
  EnvGrid g{};
  g.on = 1;
  g.type = 1;
  g.slantInterval = 4;
  // NaN compares unequal to everything, so a check for the two axis angles alone would let it
  // through.
  for (double a : {0.0, 3.14159265358979323846 / 2, double(NAN)}) {
    g.angle = a;
    Vector ref{0, 0};
    EXPECT_TRUE(record([&] { EXPECT_EQ(sysDbDrawGrid(w, &g, &ref), 1); }).empty()) << a;
  }
}

TEST_F(Marks, TheXorMarkDrawnTwiceRestoresTheRaster) {
  w = drawingWindow(64, 48, &id);
  HDC dc = GetDC(sysWndConvTvsToWin(w));
  ASSERT_NE(dc, nullptr);
  std::vector<std::string> before = dcPicture(dc, 64, 48);
  double v[4];
  ASSERT_EQ(tvsWndGetViewLogSize(w, &v[0], &v[1], &v[2], &v[3]), 1);
  // The middle of the view, so that the mark falls on the raster being compared.
  Vector p{(v[0] + v[2]) / 2, (v[1] + v[3]) / 2};
  ASSERT_EQ(sysDbDrawMark(w, kVgdiView, &p), 1);
  std::vector<std::string> marked = dcPicture(dc, 64, 48);
  // Makes the final comparison meaningful: had nothing been drawn, the raster would match anyway.
  EXPECT_NE(marked, before);
  ASSERT_EQ(sysDbDrawMark(w, kVgdiView, &p), 1);
  EXPECT_EQ(dcPicture(dc, 64, 48), before);
  ReleaseDC(sysWndConvTvsToWin(w), dc);
}

TEST_F(Marks, TheLastPointMarkFollowsTheStatusBit) {
  w = drawingWindow(64, 48, &id);
  Vector p{1, 1};
  ASSERT_EQ(sysDbSetLastPoint(id, &p), 1);
  uint8_t status = 0;
  ASSERT_EQ(sysDbDrawLastPnt(1), 1);
  ASSERT_EQ(sysDbGetStatus(id, &status), 1);
  EXPECT_TRUE(status & 0x08);
  // The mark is an XOR drawing, so drawing it again here would wipe it out while the bit still
  // says it is shown.
  ASSERT_EQ(sysDbDrawLastPnt(1), 1) << "already shown: left alone";
  ASSERT_EQ(sysDbDrawLastPnt(0), 1);
  ASSERT_EQ(sysDbGetStatus(id, &status), 1);
  EXPECT_FALSE(status & 0x08);
}

// The mark's bit is the one status bit a write-protected drawing lets
// change; showing and hiding the mark leaves the drawing protected.
TEST_F(Marks, TheMarkBitLeavesAProtectedDrawingProtected) {
  w = drawingWindow(64, 48, &id);
  Vector p{1, 1};
  // Set before the drawing is protected, because afterwards the last point no longer changes: the
  // later attempt with (5, 5) leaves x at 1.
  ASSERT_EQ(sysDbSetLastPoint(id, &p), 1);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  db->status |= kDbStatusProtected;
  uint8_t status = 0;
  ASSERT_EQ(sysDbDrawLastPnt(1), 1);
  ASSERT_EQ(sysDbGetStatus(id, &status), 1);
  EXPECT_TRUE(status & kDbStatusFreeBit);
  EXPECT_TRUE(status & kDbStatusProtected);
  EXPECT_EQ(sysDbSetStatus(id, kDbStatusModified, 1), 0) << "nothing else may change";
  // A request that mixes the permitted bit with another is refused as a whole.
  EXPECT_EQ(sysDbSetStatus(id, kDbStatusFreeBit | kDbStatusModified, 1), 0);
  Vector q{5, 5}, now{};
  sysDbSetLastPoint(id, &q);
  ASSERT_EQ(sysDbGetLastPoint(id, &now), 1);
  EXPECT_EQ(now.x, 1);
  ASSERT_EQ(sysDbDrawLastPnt(0), 1);
  ASSERT_EQ(sysDbGetStatus(id, &status), 1);
  EXPECT_FALSE(status & kDbStatusFreeBit);
  EXPECT_TRUE(status & kDbStatusProtected);
  EXPECT_FALSE(status & kDbStatusModified);
  db->status &= static_cast<uint8_t>(~kDbStatusProtected);
}

TEST_F(Marks, SnapPointsByKindAndTheParameterSwitch) {
  view(400, 400, 0.25);
  CircParam c{{0, 0}, 10};
  ASSERT_EQ(tvsDbPutCirc(id, &c, nullptr), id);
  EnvDisplay on{};
  on.snapPoints = 1;
  auto ops = record([&] { EXPECT_EQ(sysDbDrawExPoints(w, &on), 1); });
  EXPECT_EQ(count(ops, GdiOp::Kind::kPolyline), 10u) << "a circle shows five crosses";
  std::set<std::pair<long, long>> centres;
  // Each cross is two strokes recorded one after the other with a common middle, so every second
  // stroke is enough to find the centres.
  for (size_t i = 0; i + 1 < ops.size(); i += 2) {
    POINT a = ops[i].points[0], b = ops[i].points[1];
    Vector m = logOf(POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
    centres.insert({std::lround(m.x), std::lround(m.y)});
  }
  // The centre and the four axis points at radius 10; five crosses of two strokes make the ten
  // polylines counted above.
  std::set<std::pair<long, long>> want = {{0, 0}, {10, 0}, {0, 10}, {-10, 0}, {0, -10}};
  EXPECT_EQ(centres, want);
  EnvDisplay off{};
  EXPECT_TRUE(record([&] { EXPECT_EQ(sysDbDrawExPoints(w, &off), 1); }).empty());
}

TEST_F(Marks, ParametricSnapPointsShowOnlyWithTheParameterSwitch) {
  view(400, 400, 0.25);
  ParamrParam p{};
  p.points[0] = {0, 0};
  p.points[1] = {10, 0};
  p.points[2] = {5, 0};
  p.key = 3;
  p.text = uprightText("R");
  ASSERT_EQ(tvsDbPutParamr(id, &p, nullptr), id);
  // The drawing's own switch is on, yet the first call draws nothing: the switches passed to the
  // call decide.
  db->environment.display.params = 1;
  EnvDisplay switches{};
  switches.snapPoints = 1;
  EXPECT_TRUE(record([&] { EXPECT_EQ(sysDbDrawExPoints(w, &switches), 1); }).empty());
  switches.params = 1;
  EXPECT_EQ(count(record([&] { EXPECT_EQ(sysDbDrawExPoints(w, &switches), 1); }), GdiOp::Kind::kPolyline), 6u)
      << "its three points";
}

TEST_F(Marks, IllustrationTagsStandAtTheirViews) {
  view(400, 400, 0.25);
  TecIllInfo info{};
  // Bits 0 and 2 belong to views[0] and views[2], filled below.
  info.switches = 0x05;  // front and top views
  Vector front{-10, -10}, top{10, 10};
  std::memcpy(&info.views[0], &front, sizeof front);
  std::memcpy(&info.views[2], &top, sizeof top);
  ASSERT_EQ(sysDbSetTecIllInf(id, &info), 1);
  auto ops = record([&] { EXPECT_EQ(sysDbDrawTillustPoints(w), 1); });
  std::vector<Vector> starts;
  for (const GdiOp& op : ops)
    if (op.kind == GdiOp::Kind::kPolyline && op.points.size() == 2) starts.push_back(logOf(op.points[0]));
  auto near = [&](Vector p) {
    // Half a unit is two pixels at this ratio, enough for the rounding to whole pixels.
    for (const Vector& s : starts)
      if (std::hypot(s.x - p.x, s.y - p.y) < 0.5) return true;
    return false;
  };
  EXPECT_TRUE(near(front));
  EXPECT_TRUE(near(top));
  // Views that are not switched on keep the zeroed position, so a tag at the origin would mean
  // that one of them was drawn.
  EXPECT_FALSE(near(Vector{0, 0}));
}

}  // namespace
