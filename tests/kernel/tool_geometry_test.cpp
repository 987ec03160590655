// The tool windows' arithmetic on its own: the zoom image's pixel mapping
// with its rounding and range, its scale limits and zooms; the flow of a
// tool box's buttons into rows, the sizes that follow and the narrowest
// width for a height; the icon bar's popups and button places.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tool_geometry.h"

namespace {

using namespace krnl;

// Checks the functions of tool_geometry.h against worked numbers, without opening a window. The
// zoom tests start from a view built here, change it and look at its scale, extents and centre;
// the box and bar tests pass fixed metrics and a list of entries and compare places and sizes.
// Tests share no state, as each builds its own view or metrics. The far corner is w + 1 and h + 1
// steps away from the near one, because x0 belongs to the pixel left of the image and x1 therefore
// to pixel w.
ZoomView view(double x0, double y0, double s, int w, int h) {
  ZoomView v;
  v.s = s;
  v.w = w;
  v.h = h;
  v.x0 = x0;
  v.y0 = y0;
  v.x1 = x0 + (w + 1) * s;
  v.y1 = y0 + (h + 1) * s;
  return v;
}

TEST(ZoomArithmetic, RoundingGoesHalfAwayFromZeroAndStaysInSixteenBits) {
  struct Row {
    double value;
    int rounded;
  };
  // Halves leave zero on both sides, so 2.5 gives 3 and -2.5 gives -3. Values beyond sixteen bits
  // stop at 32767 or -32768. The limit has to apply before the conversion to an integer, since
  // converting 1e300 directly is undefined.
  const Row rows[] = {{0.0, 0},       {0.49, 0},        {0.5, 1},          {2.5, 3},         {-0.49, 0},
                      {-0.5, -1},     {-2.5, -3},       {-2.3, -2},        {-3.0, -3},       {32767.4, 32767},
                      {40000.0, 32767}, {-32768.4, -32768}, {-1e9, -32768}, {1e300, 32767}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(zoomRound(r.value), r.rounded);
  }
}

TEST(ZoomArithmetic, PixelsAndDrawingPointsGoBothWays) {
  const ZoomView v = view(-50.0, 20.0, 0.5, 100, 80);
  struct Row {
    int px, py;
  };
  // Points outside the 100 by 80 image are included on purpose: the mapping is not cut off at the
  // image's edge, only at the sixteen-bit range.
  const Row rows[] = {{0, 0}, {99, 79}, {-1, 80}, {-3, -7}, {-40, 200}, {150, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.px << ", " << r.py);
    double x, y;
    zoomToDrawing(v, r.px, r.py, &x, &y);
    const POINT back = zoomToPixel(v, x, y);
    EXPECT_EQ(back.x, r.px);
    EXPECT_EQ(back.y, r.py);
  }
  const POINT corner = zoomToPixel(v, v.x0, v.y0);
  EXPECT_EQ(corner.x, -1) << "x0 lies one pixel left of the image";
  EXPECT_EQ(corner.y, 80) << "y0 at the height: y grows downwards";
  const POINT far = zoomToPixel(v, 1e12, -1e12);
  EXPECT_EQ(far.x, 32767);
  EXPECT_EQ(far.y, 32767);
}

TEST(ZoomArithmetic, TheScaleIsRefusedOutsideItsRangeAndKeepsTheCentre) {
  struct Row {
    double s;
    bool taken;
  };
  // Both limits belong to the range: 2e-6 and 1e32 are taken. NAN compares false with everything,
  // so a check that only asks whether a value is too small or too large would let it through.
  const Row rows[] = {{2e-6, true}, {1.9e-6, false}, {1e32, true}, {1.1e32, false}, {0.0, false}, {-1.0, false},
                      {NAN, false}, {3.0, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.s);
    ZoomView v = view(10.0, 10.0, 1.0, 99, 49);
    EXPECT_EQ(zoomSetScale(v, r.s), r.taken);
    EXPECT_EQ(v.s, r.taken ? r.s : 1.0);
    // The view runs from 10 to 110 and from 10 to 60, so its centre is 60, 35. The tolerance grows
    // with the scale because at 1e32 the corners are near 5e33, where a double can no longer hold
    // the 60.
    EXPECT_NEAR((v.x0 + v.x1) / 2.0, 60.0, 1e-9 * std::max(1.0, v.s));
    EXPECT_NEAR((v.y0 + v.y1) / 2.0, 35.0, 1e-9 * std::max(1.0, v.s));
    EXPECT_NEAR(v.x1 - v.x0, 100.0 * v.s, 1e-9 * v.s);
  }
}

TEST(ZoomArithmetic, AResizeKeepsTheScaleAndTheCentre) {
  ZoomView v = view(0.0, 0.0, 2.0, 49, 49);
  // The new spans are 200 and 100 steps of 2.0, so 400 by 200 units around 50, 50: x runs from
  // -150 to 250 and y from -50 to 150.
  zoomResize(v, 199, 99);
  EXPECT_EQ(v.s, 2.0);
  EXPECT_EQ(v.w, 199);
  EXPECT_EQ(v.h, 99);
  EXPECT_DOUBLE_EQ((v.x0 + v.x1) / 2.0, 50.0);
  EXPECT_DOUBLE_EQ((v.y0 + v.y1) / 2.0, 50.0);
  EXPECT_DOUBLE_EQ(v.x1 - v.x0, 400.0);
  EXPECT_DOUBLE_EQ(v.y1 - v.y0, 200.0);
}

TEST(ZoomArithmetic, AFitTakesTheTighterDirectionWithATenthToSpare) {
  ZoomView v = view(0.0, 0.0, 1.0, 99, 49);  // 100 by 50 units
  // The width needs a scale of 4 and the height one of 2, so 4 is used. The spare tenth makes it
  // 4.4, hence 440 units across and 220 down.
  ASSERT_TRUE(zoomFitExtents(v, 0.0, 0.0, 400.0, 100.0));
  EXPECT_DOUBLE_EQ(v.x1 - v.x0, 440.0) << "the width is the tighter direction";
  EXPECT_GE(v.y1 - v.y0, 110.0);
  EXPECT_DOUBLE_EQ((v.x0 + v.x1) / 2.0, 200.0);
  EXPECT_DOUBLE_EQ((v.y0 + v.y1) / 2.0, 50.0);
  const ZoomView before = v;
  // A side of exactly 1e-6 is already refused. A refused fit must leave the view as it was, which
  // the copy taken before shows.
  EXPECT_FALSE(zoomFitExtents(v, 0.0, 0.0, 400.0, 1e-6)) << "thinner than 1e-6";
  EXPECT_FALSE(zoomFitExtents(v, 0.0, 0.0, 0.0, 100.0));
  EXPECT_EQ(v.s, before.s);
  EXPECT_EQ(v.x0, before.x0);
}

TEST(ZoomArithmetic, ADraggedRectangleFillsTheImageOrTheImageShrinksIntoIt) {
  struct Row {
    const char* name;
    POINT a, b;
    bool out;
    bool taken;
    double width;  // x1 - x0 afterwards
  };
  // The view is 100 by 50 units at one unit a pixel. The tall rectangle takes 30 of 50 in height
  // but only 10 of 100 in width, so the width becomes 60. Zooming out puts the 100-unit image into
  // 50 pixels, which gives 200. A rectangle without width or height is refused and the width stays
  // 100.
  const Row rows[] = {
      {"in, wide", {10, 10}, {60, 20}, false, true, 50.0},
      {"in, tall: the height is tighter", {10, 10}, {20, 40}, false, true, 100.0 * 30.0 / 50.0},
      {"in, either corner first", {60, 20}, {10, 10}, false, true, 50.0},
      {"out", {0, 0}, {50, 25}, true, true, 200.0},
      {"no width", {10, 10}, {10, 40}, false, false, 100.0},
      {"no height", {10, 10}, {40, 10}, true, false, 100.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ZoomView v = view(0.0, 0.0, 1.0, 99, 49);
    EXPECT_EQ(zoomToRectangle(v, r.a, r.b, r.out), r.taken);
    EXPECT_NEAR(v.x1 - v.x0, r.width, 1e-9);
    if (!r.taken) continue;
    double ax, ay, bx, by;
    // The corners are mapped through a fresh starting view, because v has already changed and
    // would give other drawing points.
    zoomToDrawing(view(0.0, 0.0, 1.0, 99, 49), r.a.x, r.a.y, &ax, &ay);
    zoomToDrawing(view(0.0, 0.0, 1.0, 99, 49), r.b.x, r.b.y, &bx, &by);
    EXPECT_NEAR((v.x0 + v.x1) / 2.0, (ax + bx) / 2.0, 1e-9);
    EXPECT_NEAR((v.y0 + v.y1) / 2.0, (ay + by) / 2.0, 1e-9);
  }
}

TEST(ZoomArithmetic, AWindowEnlargesByTheTighterSideOfTheRectangle) {
  // The smaller of the two ratios is taken, so that the whole rectangle stays in view: here 200 /
  // 50 = 4 against 100 / 10 = 10.
  EXPECT_DOUBLE_EQ(zoomViewFactor(200.0, 100.0, 50.0, 10.0), 4.0) << "the width decides";
  EXPECT_DOUBLE_EQ(zoomViewFactor(200.0, 100.0, 20.0, 50.0), 2.0) << "the height decides";
  EXPECT_DOUBLE_EQ(zoomViewFactor(200.0, 100.0, 100.0, 50.0), 2.0) << "equal proportions";
}

// ---------------------------------------------------------------- tool box

ToolBoxMetrics boxMetrics() {
  // These numbers give the steps used below: 33 - 1 = 32 from button to button, as neighbours
  // share a border, and 31 + 4 = 35 from row to row.
  ToolBoxMetrics m;
  m.bw = 33;
  m.bh = 31;
  m.m = 5;
  m.g = 4;
  m.cxb = 1;
  m.cyb = 1;
  m.fx = 4;
  m.fy = 4;
  m.cap = 19;
  return m;
}

// Splitting the places into columns lets a failed comparison print the whole row of numbers.
std::vector<LONG> xs(const std::vector<POINT>& places) {
  std::vector<LONG> out;
  for (const POINT& p : places) out.push_back(p.x);
  return out;
}

std::vector<LONG> ys(const std::vector<POINT>& places) {
  std::vector<LONG> out;
  for (const POINT& p : places) out.push_back(p.y);
  return out;
}

TEST(ToolBoxLayout, ButtonsFlowIntoRowsThatFitTheWidth) {
  const ToolBoxMetrics m = boxMetrics();
  const ToolBoxEntries four{true, true, true, true};
  const ToolBoxEntries grouped{true, true, false, true, true};
  struct Row {
    const char* name;
    ToolBoxEntries entries;
    int width;
    std::vector<LONG> x, y;
  };
  // A = width - 8; a button fits while x + 38 <= A; neighbours share a border.
  const Row rows[] = {
      {"one row", four, 8 + 5 + 4 * 32 + 1 + 5, {5, 37, 69, 101}, {4, 4, 4, 4}},
      {"one pixel narrower wraps the last", four, 8 + 5 + 4 * 32 + 5, {5, 37, 69, 5}, {4, 4, 4, 39}},
      {"two a row", four, 8 + 5 + 2 * 32 + 1 + 5, {5, 37, 5, 37}, {4, 4, 39, 39}},
      {"the minimum width: one a row", four, 33 + 2 * (5 + 4), {5, 5, 5, 5}, {4, 39, 74, 109}},
      {"a separator adds a gap", grouped, 200, {5, 37, 75, 107}, {4, 4, 4, 4}},
      {"a group that does not fit starts a row", grouped, 8 + 5 + 2 * 32 + 1 + 2 * 6 + 20, {5, 37, 5, 37},
       {4, 4, 39, 39}},
      {"after a wrap a separator starts a row", ToolBoxEntries{true, true, true, false, true}, 8 + 5 + 2 * 32 + 1 + 5,
       {5, 37, 5, 5}, {4, 4, 39, 74}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // In the first row of the table A is 147 - 8 = 139 and the last button needs 101 + 38 = 139,
    // so it just fits; at 146 it wraps. In the last row the third button has wrapped, so the
    // separator after it starts another row at 74, although there was room at 37.
    const std::vector<POINT> places = toolBoxLayout(m, r.entries, r.width);
    EXPECT_EQ(xs(places), r.x);
    EXPECT_EQ(ys(places), r.y);
  }
}

TEST(ToolBoxLayout, TheSizeFollowsTheRowsAndTheWidestRow) {
  const ToolBoxMetrics m = boxMetrics();
  const ToolBoxEntries four{true, true, true, true};
  const int rowHeight = 4 + 31;
  // All that is not rows comes to 30 pixels, so one row makes a box of 65 and two rows one of 100.
  const int chrome = 2 * 4 - 1 + 19 + 4;
  struct Row {
    const char* name;
    ToolBoxEntries entries;
    int width;
    SIZE size;
  };
  // The width passed in is a limit: 400 shrinks to the 147 that the row of four needs, and 1 is
  // raised to the least width of 51. A separator at the end opens no row, since no button follows
  // it.
  const Row rows[] = {
      {"one row", four, 400, {101 + 33 + 5 + 8, rowHeight + chrome}},
      {"two rows", four, 8 + 5 + 2 * 32 + 1 + 5, {37 + 33 + 5 + 8, 2 * rowHeight + chrome}},
      {"below the minimum width is raised", four, 1, {toolBoxMinWidth(m), 4 * rowHeight + chrome}},
      {"a trailing separator after a wrap adds no row", ToolBoxEntries{true, true, true, false},
       8 + 5 + 2 * 32 + 1 + 5, {37 + 33 + 5 + 8, 2 * rowHeight + chrome}},
      {"no buttons: the minimum", ToolBoxEntries{}, 400, {toolBoxMinWidth(m), toolBoxMinHeight(m)}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const SIZE s = toolBoxSizeFor(m, r.entries, r.width);
    EXPECT_EQ(s.cx, r.size.cx);
    EXPECT_EQ(s.cy, r.size.cy);
  }
  EXPECT_EQ(toolBoxMinWidth(m), 33 + 2 * (5 + 4));
  // This is 65, the same as a box with one row, so an empty box is as high as one with a single
  // row.
  EXPECT_EQ(toolBoxMinHeight(m), 2 * (4 + 4) - 1 + 19 + 31);
}

TEST(ToolBoxLayout, TheWidthForAHeightIsTheNarrowestThatFits) {
  const ToolBoxMetrics m = boxMetrics();
  const ToolBoxEntries six(6, true);
  const int rowHeight = 4 + 31, chrome = 2 * 4 - 1 + 19 + 4;
  struct Row {
    int height;
    int rows;
    int buttonsPerRow;
  };
  // A height of 0 counts as the least height and gives one row. The 10 spare pixels in the fourth
  // case are less than a row and change nothing.
  const Row rows[] = {{0, 1, 6}, {rowHeight + chrome, 1, 6}, {2 * rowHeight + chrome, 2, 3},
                      {3 * rowHeight + chrome + 10, 3, 2}, {100000, 6, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.height);
    const SIZE s = sysKrnlFitToolBoxWidth(m, six, r.height);
    EXPECT_EQ(s.cy, r.rows * rowHeight + chrome);
    EXPECT_EQ(s.cx, 5 + (r.buttonsPerRow - 1) * 32 + 33 + 5 + 8);
    // Proves that the width is the narrowest: with one pixel less the buttons need more height
    // than was offered. At the least width this cannot be tried, as a smaller value is raised to
    // it again.
    if (s.cx > toolBoxMinWidth(m)) {
      EXPECT_GT(toolBoxSizeFor(m, six, s.cx - 1).cy, std::max(r.height, toolBoxMinHeight(m)))
          << "one pixel narrower no longer fits";
    } else {
      EXPECT_EQ(toolBoxSizeFor(m, six, s.cx - 1).cx, s.cx) << "no box is narrower than the least width";
    }
  }
}

// ---------------------------------------------------------------- icon bar

IconBarMetrics iconMetrics() {
  // Buttons overlap by one border here too, so the steps are 32 across and 30 down.
  IconBarMetrics m;
  m.bw = 33;
  m.bh = 31;
  m.hm = 5;
  m.vm = 4;
  m.cxb = 1;
  m.cyb = 1;
  return m;
}

TEST(IconBarLayout, SixItemsMakeOneLineAndSevenTwoLinesOfFour) {
  const IconBarMetrics m = iconMetrics();
  struct Row {
    int entries, taken, perLine, lines, width, height;
  };
  // Up to six entries stand in one line; more are split into two, with the half rounded up, so
  // seven give four a line. The size depends on the entries and the item count on those taken, so
  // one entry with none taken still has a full-sized popup without items.
  const Row rows[] = {
      {6, 6, 6, 1, 32 * 6 + 2 * 6 - 1, 30 + 2 * 5 - 1},
      {7, 7, 4, 2, 32 * 4 + 2 * 6 - 1, 60 + 2 * 5 - 1},
      {1, 0, 1, 1, 32 + 2 * 6 - 1, 30 + 2 * 5 - 1},
      {12, 12, 6, 2, 32 * 6 + 2 * 6 - 1, 60 + 2 * 5 - 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entries);
    const IconPopupLayout p = iconPopupLayout(m, r.entries, r.taken);
    EXPECT_EQ(p.perLine, r.perLine);
    EXPECT_EQ(p.lines, r.lines);
    EXPECT_EQ(p.width, r.width);
    EXPECT_EQ(p.height, r.height);
    EXPECT_EQ(p.items.size(), static_cast<size_t>(r.taken));
  }
  const IconPopupLayout seven = iconPopupLayout(m, 7, 7);
  EXPECT_EQ(seven.items[3].left, 3 * 32 + 4);
  EXPECT_EQ(seven.items[4].left, 4) << "the fifth item starts the second line";
  EXPECT_EQ(seven.items[4].top, 30 + 3);
  EXPECT_EQ(seven.items[6].right - seven.items[6].left, 33);
  const IconPopupLayout skipped = iconPopupLayout(m, 3, 2);
  EXPECT_EQ(skipped.perLine, 3) << "the popup is sized for every entry";
  EXPECT_EQ(skipped.items[1].left, 32 + 4) << "a skipped item leaves no gap";
}

TEST(IconBarLayout, ButtonsStandInTwoColumnsAndASeparatorEndsARow) {
  const IconBarMetrics m = iconMetrics();
  // Five groups, a separator after the second.
  const std::vector<RECT> r = iconButtonRects(m, {false, false, true, false, false, false});
  // True marks a separator in this list, the opposite of ToolBoxEntries, so six values give five
  // rectangles.
  ASSERT_EQ(r.size(), 5u);
  // The separator adds 4 to the usual step of 30, which puts the second row at 38. The third
  // follows without a separator at 68.
  const LONG row2 = 4 + 30 + 4;
  const std::vector<std::vector<LONG>> expected = {{5, 4}, {37, 4}, {5, row2}, {37, row2}, {5, row2 + 30}};
  for (size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r[i].left, expected[i][0]);
    EXPECT_EQ(r[i].top, expected[i][1]);
    EXPECT_EQ(r[i].right - r[i].left, 33);
    EXPECT_EQ(r[i].bottom - r[i].top, 31);
  }
  // The separator comes after a single button, so the next one goes to the first column of a new
  // row and the second column stays empty.
  const std::vector<RECT> half = iconButtonRects(m, {false, true, false});
  EXPECT_EQ(half[1].left, 5) << "a separator ends a half-filled row";
  EXPECT_EQ(half[1].top, 4 + 30 + 4);
  EXPECT_EQ(iconColumnsWidth(m), 2 * (5 + 33) - 1);
  EXPECT_EQ(iconBarWidth(m), 1 + 2 * (5 + 33) - 1);
}

}  // namespace
