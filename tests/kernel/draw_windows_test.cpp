// Drawing windows: creation with the default 1 : sqrt(2) view and the
// cascade in the hidden frame, the view's pixel conversions and their
// rounding, the ratio limits, scaling, the last view, states and sizes, the
// hidden separate window made an MDI child when shown, the MDI
// arrangement, the background saved under a popup and the windows of one
// drawing destroyed together.
#include <cmath>

#include "../../kernel/windows/draw_windows.h"
#include "RkDB32.h"
#include "kernel_fixture.h"

namespace {

using kerneltest::KernelTest;

// The client size is fixed so the tests can use worked-out numbers. The default window size, the
// cascade restart and the tiled rectangles all follow from 1000 x 700, so a change here means
// recalculating them.
constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 700;

// Starts the kernel for each test and gives the MDI client, child 1000 of the frame, a known size.
// Windows made through create() are placed against that size, whatever size the frame itself has.
class DrawWindowTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    frame = start();
    client = GetDlgItem(frame, 1000);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a null
    // client.
    ASSERT_NE(client, nullptr);
    MoveWindow(client, 0, 0, kClientWidth, kClientHeight, FALSE);
  }
  // A null placement asks the kernel for its default position and size. The check is an EXPECT
  // because the ASSERT macros only work in functions returning void, so a test that goes on to use
  // the record should check it itself.
  static DrawWindowRecord* create(const char* title = "w", DrawingId id = 1) {
    DrawWindowRecord* w = tvsWndCreateWindow(id, title, nullptr);
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Fills an explicit placement in the field order of WndCreateParam. Kind 1 is an ordinary window
  // here, and the hidden separate window is requested with kind 0.
  static WndCreateParam placed(int x, int y, int cx, int cy, int state = 0, int kind = 1) {
    return WndCreateParam{x, y, cx, cy, state, kind};
  }
  // The buffer starts out empty, so an invalid handle gives an empty string and the comparison
  // fails visibly.
  static std::string classOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
  }
  HWND frame = nullptr;
  HWND client = nullptr;
};

// The numbers run 1000 - 63 - 8 = 929 and 700 - 63 - 26 = 611, then 611 * sqrt(2) = 864.08, cut to
// 864. With the frame added back the window measures 872 x 637 outside.
TEST_F(DrawWindowTest, TheDefaultWindowHasAOneToRootTwoViewAndCascadesFromTheCorner) {
  DrawWindowRecord* first = create("one");
  ASSERT_NE(first, nullptr);
  // 1000 x 700 less three cascade steps of 21 and the frame (8 across, 26
  // down): 929 x 611 wider than sqrt(2), so the width becomes 864.
  int32_t cx = 0, cy = 0;
  EXPECT_EQ(tvsWndGetWindowSize(first, &cx, &cy), 0);
  EXPECT_EQ(cx, 864 + 8);
  EXPECT_EQ(cy, 611 + 26);
  // Starts at -1 so that the expected 0, 0 can only come from the call writing both coordinates.
  POINT at{-1, -1};
  ASSERT_EQ(tvsWndGetWindowPos(first, &at), 1);
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0);
  EXPECT_EQ(classOf(sysWndConvTvsToWin(first)), "TVornMDIChild");
  EXPECT_EQ(tvsWndGetActiveWindow(), first);
  EXPECT_EQ(first->serial, 1u);

  // Each further window one step on, until it would leave the client: the
  // fourth stands at 63, the fifth (84 + 637 > 700) restarts at 0 and the
  // sixth follows at one step.
  std::vector<int> xs;
  for (int i = 0; i < 8; ++i) {
    DrawWindowRecord* w = create("more");
    POINT p;
    tvsWndGetWindowPos(w, &p);
    EXPECT_EQ(p.x, p.y);
    xs.push_back(p.x);
  }
  // The list starts at 21 because the first window already took 0. An offset of 63 still fits
  // exactly, 63 + 637 = 700, so the positions repeat after every four windows.
  EXPECT_EQ(xs, (std::vector<int>{21, 42, 63, 0, 21, 42, 63, 0}));
  EXPECT_EQ(tvsWndGetWindowCount(), 9);
}

TEST_F(DrawWindowTest, TheFirstViewIsOneUnitPerPixelRoundTheOriginWithTheInvariantsKept) {
  DrawWindowRecord* w = create();
  int32_t width = 0, height = 0;
  ASSERT_EQ(tvsWndGetViewDevSize(w, &width, &height), 1);
  RECT r;
  GetClientRect(sysWndConvTvsToWin(w), &r);
  EXPECT_EQ(width, r.right);
  EXPECT_EQ(height, r.bottom);
  double minX, minY, maxX, maxY, ratio = 0;
  ASSERT_EQ(tvsWndGetViewLogSize(w, &minX, &minY, &maxX, &maxY), 1);
  ASSERT_EQ(tvsWndGetViewRatio(w, &ratio), 1);
  EXPECT_EQ(ratio, 1.0);
  // The drawing range is one unit wider than the pixel count at ratio 1: it spans (width + 1) *
  // ratio. The conversions between pixels and drawing points rely on this extra step.
  EXPECT_DOUBLE_EQ(maxX - minX, width + 1.0);
  EXPECT_DOUBLE_EQ(maxY - minY, height + 1.0);
  EXPECT_DOUBLE_EQ(minX + maxX, 0.0);
  EXPECT_DOUBLE_EQ(minY + maxY, 0.0);
  // A new size keeps centre and ratio.
  ASSERT_EQ(tvsWndSetViewLogCenter(w, 500, 300), 1);
  // The size is changed through Win32 directly and not through the tvsWnd calls, so this also
  // shows that the view follows the window itself.
  SetWindowPos(sysWndConvTvsToWin(w), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  tvsWndGetViewDevSize(w, &width, &height);
  tvsWndGetViewLogSize(w, &minX, &minY, &maxX, &maxY);
  EXPECT_DOUBLE_EQ(maxX - minX, width + 1.0);
  EXPECT_DOUBLE_EQ((minX + maxX) / 2, 500.0);
  EXPECT_DOUBLE_EQ((minY + maxY) / 2, 300.0);
}

// With ratio 2 a pixel step and a drawing unit differ, so a conversion that left out the ratio
// would show. The points include the first and the last pixel of the view, where an error of one
// would appear.
TEST_F(DrawWindowTest, PixelsAndDrawingPointsConvertBothWaysWithHalfAwayRounding) {
  DrawWindowRecord* w = create();
  ASSERT_EQ(tvsWndSetViewRatio(w, 2.0), 1);
  double minX, minY, maxX, maxY;
  tvsWndGetViewLogSize(w, &minX, &minY, &maxX, &maxY);
  int32_t width, height;
  tvsWndGetViewDevSize(w, &width, &height);

  // Every pixel of the view comes back to itself.
  for (POINT p : {POINT{0, 0}, POINT{17, 40}, POINT{width - 1, height - 1}}) {
    SCOPED_TRACE(p.x);
    Vector v;
    ASSERT_EQ(tvsWndConvDevToLog(w, p, &v), 1);
    POINT back{};
    ASSERT_EQ(tvsWndConvLogToDev(w, &v, &back), 1);
    EXPECT_EQ(back.x, p.x);
    EXPECT_EQ(back.y, p.y);
  }
  Vector origin;
  tvsWndConvDevToLog(w, POINT{0, 0}, &origin);
  // Pixel x stands for minX + (x + 1) * ratio, so pixel 0 lies 2.0 inside the left edge.
  // Vertically the range is (height + 1) * ratio and row 0 lies one step below the top, which
  // leaves height * ratio above minY.
  EXPECT_DOUBLE_EQ(origin.x, minX + 2.0);
  EXPECT_DOUBLE_EQ(origin.y, minY + height * 2.0) << "pixel y grows downwards, drawing y upwards";

  struct Case {
    const char* why;
    double pixelX;  // the computed pixel x before rounding
    int expected;   // -99: refused
  };
  // The expected values fit adding a half with the sign of the number and then taking the floor:
  // 0.4 gives 0.9 and 0, while -0.2 gives -0.7 and -1. Whole negative pixels therefore move one
  // further out, and the limits are those of a signed 16-bit coordinate.
  const Case cases[] = {
      {"-0.2 goes away from zero", -0.2, -1},   {"-1.0 becomes -2 by the floor of -1.5", -1.0, -2},
      {"0.5 rounds up", 0.5, 1},                {"0.4 rounds down", 0.4, 0},
      {"the last pixel of the range", 32767.0, 32767}, {"40000 is out of range", 40000.0, -99},
      {"below the range", -32769.0, -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Inverts the pixel formula for ratio 2 to reach a chosen unrounded pixel: 0.5 becomes minX +
    // 3.0. The y of pixel row 0 stays valid, so only x decides the result.
    Vector v{(c.pixelX + 1.0) * 2.0 + minX, origin.y};
    POINT out{123, 456};
    int result = tvsWndConvLogToDev(w, &v, &out);
    if (c.expected == -99) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(out.x, 123) << "a refused x is not written";
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(out.x, c.expected);
    }
  }
  // Lies 40000 pixels above row 0, so y is out of range while x is still pixel 0. The output
  // starts at 9, 9 to show which half gets written.
  Vector farUp{origin.x, origin.y + 40000 * 2.0};
  POINT out{9, 9};
  EXPECT_EQ(tvsWndConvLogToDev(w, &farUp, &out), 0);
  EXPECT_EQ(out.x, 0) << "the x output is written before y is refused";
  EXPECT_EQ(out.y, 9);
  // A stranger is no drawing window.
  DrawWindowRecord stranger{};
  EXPECT_EQ(tvsWndConvDevToLog(&stranger, POINT{0, 0}, &origin), 0);
  EXPECT_EQ(tvsWndConvLogToDev(w, nullptr, &out), 0);
}

// Both ends of the range are probed: 1e-6 is refused and 2e-6 accepted, 1e32 is accepted and a
// value just above it refused. A refused ratio, NaN included, must leave the earlier ratio and
// centre in place.
TEST_F(DrawWindowTest, TheRatioStaysWithinItsLimitsKeepingTheCentre) {
  DrawWindowRecord* w = create();
  struct Case {
    double ratio;
    int accepted;
  };
  const Case cases[] = {{1e-6, 0}, {2e-6, 1}, {1e32, 1}, {1.0000001e32, 0}, {-1, 0}, {0, 0}, {NAN, 0}, {3.5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    // Each case starts again from ratio 1.0, so a refusal is recognised by that value and not by
    // what the previous case left behind.
    tvsWndSetViewRatio(w, 1.0);
    tvsWndSetViewLogCenter(w, 10, 20);
    EXPECT_EQ(tvsWndSetViewRatio(w, c.ratio), c.accepted);
    double expected = c.accepted ? c.ratio : 1.0;
    double ratio, minX, minY, maxX, maxY;
    tvsWndGetViewRatio(w, &ratio);
    EXPECT_EQ(ratio, expected);
    tvsWndGetViewLogSize(w, &minX, &minY, &maxX, &maxY);
    // The tolerance grows with the ratio. At 1e32 the view edges are so large that a centre of 10
    // is lost in the precision of a double, and only an error relative to the ratio can be
    // checked.
    EXPECT_NEAR((minX + maxX) / 2, 10.0, std::fabs(expected) * 1e-9 + 1e-9);
    EXPECT_NEAR((minY + maxY) / 2, 20.0, std::fabs(expected) * 1e-9 + 1e-9);
  }
  // Scaling divides the ratio; a factor of 0 or less is refused.
  ASSERT_EQ(tvsWndSetViewRatio(w, 4.0), 1);
  EXPECT_EQ(tvsWndSetViewScale(w, 0.0), 0);
  EXPECT_EQ(tvsWndSetViewScale(w, -2.0), 0);
  EXPECT_EQ(tvsWndSetViewScale(w, 2.0), 1);
  double ratio;
  tvsWndGetViewRatio(w, &ratio);
  EXPECT_EQ(ratio, 2.0);
  // 2.0 / 1e-40 would be 2e40, beyond the upper limit of 1e32, so the factor is refused although
  // it is positive.
  EXPECT_EQ(tvsWndSetViewScale(w, 1e-40), 0) << "a scale past the limit leaves the view";
  tvsWndGetViewRatio(w, &ratio);
  EXPECT_EQ(ratio, 2.0);
}

// With swap set, the current view takes the place of the remembered one, so a second restore
// undoes the first. Without swap the remembered view is only read and can be restored again and
// again until it is cleared.
TEST_F(DrawWindowTest, RestoringTheLastViewWithSwapTwiceComesBack) {
  DrawWindowRecord* w = create();
  EXPECT_EQ(tvsWndRestoreLastView(w, 1), 0) << "nothing remembered";
  tvsWndSetViewLogCenter(w, 100, 200);
  tvsWndSetViewRatio(w, 2.0);
  ASSERT_EQ(tvsWndSaveLastView(w), 1);
  EXPECT_EQ(tvsWndIsLastViewSave(w), 1);
  tvsWndSetViewLogCenter(w, -50, 70);
  tvsWndSetViewRatio(w, 8.0);
  // Reduces the view to centre and ratio. The values used are small multiples of a half, which
  // doubles hold exactly, so comparing them without a tolerance works.
  auto view = [&] {
    double minX, minY, maxX, maxY, ratio;
    tvsWndGetViewLogSize(w, &minX, &minY, &maxX, &maxY);
    tvsWndGetViewRatio(w, &ratio);
    return std::vector<double>{(minX + maxX) / 2, (minY + maxY) / 2, ratio};
  };
  ASSERT_EQ(tvsWndRestoreLastView(w, 1), 1);
  EXPECT_EQ(view(), (std::vector<double>{100, 200, 2.0}));
  ASSERT_EQ(tvsWndRestoreLastView(w, 1), 1);
  EXPECT_EQ(view(), (std::vector<double>{-50, 70, 8.0}));
  // After the two swaps the remembered view is 100, 200, 2.0 again. Restoring twice tells the
  // modes apart: had the first call swapped, the second would bring back -50, 70, 8.0.
  ASSERT_EQ(tvsWndRestoreLastView(w, 0), 1);
  ASSERT_EQ(tvsWndRestoreLastView(w, 0), 1);
  EXPECT_EQ(view(), (std::vector<double>{100, 200, 2.0})) << "without swap the remembered view stays";
  EXPECT_EQ(tvsWndClearLastView(w), 1);
  EXPECT_EQ(tvsWndRestoreLastView(w, 0), 0);
}

// State 0 is normal, 1 iconic and 2 maximised. Setting a state returns the previous one, and -1
// means the request was refused. The size calls answer 0 for success, unlike the position calls,
// which answer 1.
TEST_F(DrawWindowTest, StatesSizesAndPositionsFollowTheWindow) {
  WndCreateParam p = placed(30, 40, 300, 200);
  DrawWindowRecord* w = tvsWndCreateWindow(1, "s", &p);
  ASSERT_NE(w, nullptr);
  HWND window = sysWndConvTvsToWin(w);
  EXPECT_EQ(tvsWndGetWindowState(w), 0);
  EXPECT_EQ(tvsWndSetWindowState(w, 2), 0);
  EXPECT_TRUE(IsZoomed(window));
  EXPECT_EQ(tvsWndSetWindowState(w, 2), 2) << "the same state returns at once";
  EXPECT_EQ(tvsWndSetWindowState(w, 3), -1);
  EXPECT_EQ(tvsWndSetWindowState(w, -1), -1);
  EXPECT_EQ(tvsWndSetWindowState(w, 0), 2);
  EXPECT_FALSE(IsIconic(window) || IsZoomed(window));
  EXPECT_EQ(tvsWndSetWindowState(w, 1), 0);
  EXPECT_TRUE(IsIconic(window));
  EXPECT_EQ(tvsWndSetWindowState(w, 0), 1);
  EXPECT_FALSE(IsIconic(window) || IsZoomed(window));
  int32_t cx, cy;
  EXPECT_EQ(tvsWndGetWindowSize(w, &cx, &cy), 0);
  EXPECT_EQ(cx, 300);
  EXPECT_EQ(cy, 200);
  EXPECT_EQ(tvsWndGetWindowSize(w, nullptr, &cy), -1);
  // A size below the system minimum is refused, not raised to it. tvsWndCalcWindowSize further
  // down does raise its result.
  EXPECT_EQ(tvsWndSetWindowSize(w, GetSystemMetrics(SM_CXMIN) - 1, 200), -1);
  EXPECT_EQ(tvsWndSetWindowSize(w, 400, GetSystemMetrics(SM_CYMIN) - 1), -1);
  EXPECT_EQ(tvsWndSetWindowSize(w, 400, 250), 0);
  tvsWndGetWindowSize(w, &cx, &cy);
  EXPECT_EQ(cx, 400);
  EXPECT_EQ(cy, 250);
  POINT to{70, 80}, at;
  ASSERT_EQ(tvsWndSetWindowPos(w, &to), 1);
  tvsWndGetWindowPos(w, &at);
  EXPECT_EQ(at.x, 70);
  EXPECT_EQ(at.y, 80);
  tvsWndGetWindowSize(w, &cx, &cy);
  EXPECT_EQ(cx, 400) << "moving keeps the size";
  char title[8] = "";
  EXPECT_EQ(tvsWndGetWindowTitle(w, title, 0), -1);
  tvsWndSetWindowTitle(w, "abcdefghij");
  // The returned count leaves out the terminating zero: a buffer of 8 holds 7 characters of the
  // longer title and stays terminated.
  EXPECT_EQ(tvsWndGetWindowTitle(w, title, sizeof title), 7);
  EXPECT_STREQ(title, "abcdefg");
  int32_t outerX, outerY;
  // A view of 10 x 5 with the frame would be 18 x 31. The width is raised to the system minimum,
  // and the height takes whichever is larger, since that minimum depends on the system.
  ASSERT_EQ(tvsWndCalcWindowSize(10, 5, &outerX, &outerY), 1);
  EXPECT_EQ(outerX, GetSystemMetrics(SM_CXMIN));
  EXPECT_EQ(outerY, std::max(5 + 26, GetSystemMetrics(SM_CYMIN)));
  ASSERT_EQ(tvsWndCalcWindowSize(500, 300, &outerX, &outerY), 1);
  EXPECT_EQ(outerX, 508);
  EXPECT_EQ(outerY, 326);
  int32_t areaX, areaY;
  ASSERT_EQ(tvsWndGetWindowAreaSize(&areaX, &areaY, 0), 1);
  EXPECT_EQ(areaX, kClientWidth);
  EXPECT_EQ(areaY, kClientHeight);
}

TEST_F(DrawWindowTest, StateThreeFollowsTheMaximiseSettingAndActivationIsTracked) {
  DrawWindowRecord* a = create("a", 1);
  DrawWindowRecord* b = create("b", 2);
  EXPECT_EQ(tvsWndGetActiveWindow(), b);
  EXPECT_EQ(tvsWndSetActiveWindow(b), nullptr) << "already active";
  // Returns the window that was active before the change, whereas activating the window that is
  // already active returns null.
  EXPECT_EQ(tvsWndSetActiveWindow(a), b);
  EXPECT_EQ(tvsWndGetActiveWindow(), a);
  EXPECT_EQ(sysWndGetActiveWindowHandle(), sysWndConvTvsToWin(a));
  // Maximising the active window turns MDIMaximize on: the next default
  // window is made maximised, and the setting is written at the end.
  tvsWndSetWindowState(a, 2);
  DrawWindowRecord* c = create("c", 3);
  EXPECT_EQ(tvsWndGetWindowState(c), 2);
  EXPECT_TRUE(IsZoomed(sysWndConvTvsToWin(c)));
  // Ending the kernel tables is what writes the setting, so this has to come before it is read
  // back.
  sysKrnlTermLibraryTable();
  EXPECT_EQ(settingOf("Window", "MDIMaximize"), "1");
}

// The record outlives its window. Showing it destroys the hidden window and creates an MDI child
// with the same title, position and size, so the record pointer stays good while a kept HWND does
// not.
TEST_F(DrawWindowTest, AHiddenSeparateWindowBecomesAnMdiChildWhenShown) {
  WndCreateParam p = placed(kWndDefault, kWndDefault, kWndDefault, kWndDefault, 0, 0);
  DrawWindowRecord* other = create("other");
  DrawWindowRecord* w = tvsWndCreateWindow(7, "hidden drawing", &p);
  ASSERT_NE(w, nullptr);
  HWND hidden = sysWndConvTvsToWin(w);
  EXPECT_EQ(classOf(hidden), "TVornMDIDummy");
  EXPECT_EQ(GetParent(hidden), client);
  EXPECT_FALSE(IsWindowVisible(hidden));
  EXPECT_EQ(w->separate, 1);
  EXPECT_EQ(tvsWndGetActiveWindow(), other) << "a separate window is never activated";
  EXPECT_EQ(tvsWndSetActiveWindow(w), other);
  EXPECT_EQ(sysWndConvWinToTvs(hidden), w);
  double minX, minY, maxX, maxY, ratio;
  tvsWndGetViewLogSize(w, &minX, &minY, &maxX, &maxY);
  tvsWndGetViewRatio(w, &ratio);
  EXPECT_EQ(ratio, 1.0);
  EXPECT_DOUBLE_EQ(minX + maxX, 0.0) << "round the origin";
  POINT at;
  int32_t cx, cy;
  tvsWndGetWindowPos(w, &at);
  tvsWndGetWindowSize(w, &cx, &cy);

  ASSERT_EQ(sysWndShowWindow(w, 0), 1) << "the flag is not consulted";
  // The handle must be fetched again after showing, because the earlier one no longer names a
  // window.
  HWND shown = sysWndConvTvsToWin(w);
  EXPECT_NE(shown, hidden);
  EXPECT_FALSE(IsWindow(hidden));
  EXPECT_EQ(classOf(shown), "TVornMDIChild");
  // Reads the style bit itself, since IsWindowVisible also needs every parent to be visible and
  // the frame is still hidden here.
  EXPECT_TRUE(GetWindowLongPtrA(shown, GWL_STYLE) & WS_VISIBLE) << "shown in the hidden frame";
  EXPECT_EQ(w->separate, 0);
  EXPECT_EQ(rk::wintest::windowText(shown), "hidden drawing");
  POINT atAfter;
  int32_t cxAfter, cyAfter;
  tvsWndGetWindowPos(w, &atAfter);
  tvsWndGetWindowSize(w, &cxAfter, &cyAfter);
  EXPECT_EQ(atAfter.x, at.x);
  EXPECT_EQ(atAfter.y, at.y);
  EXPECT_EQ(cxAfter, cx);
  EXPECT_EQ(cyAfter, cy);
  EXPECT_EQ(tvsWndGetActiveWindow(), w);
  EXPECT_EQ(sysWndConvWinToTvs(shown), w);
  EXPECT_EQ(sysWndConvDuzToWin(w), shown);
  EXPECT_EQ(sysWndConvWinToTvs(frame), nullptr);
  // An MDI child is shown and hidden.
  sysKrnlShowTopWindow(SW_SHOWNORMAL);
  // Now that the window is an MDI child the flag counts: 0 hides it and 1 shows it. The call
  // returns 1 in both cases.
  EXPECT_EQ(sysWndShowWindow(w, 0), 1);
  EXPECT_EQ(sysWndIsWindowVisible(w), 0);
  EXPECT_EQ(sysWndShowWindow(w, 1), 1);
  EXPECT_EQ(sysWndIsWindowVisible(w), 1);
}

TEST_F(DrawWindowTest, TileWithZeroStacksRowsAndCascadeStepsDown) {
  DrawWindowRecord* a = create("a");
  DrawWindowRecord* b = create("b");
  // Gives the window rectangle in coordinates of the MDI client. Only the corner is converted from
  // the screen, and width and height are added to it unchanged.
  auto rectOf = [&](DrawWindowRecord* w) {
    RECT r;
    GetWindowRect(sysWndConvTvsToWin(w), &r);
    POINT corner{r.left, r.top};
    ScreenToClient(client, &corner);
    return RECT{corner.x, corner.y, corner.x + r.right - r.left, corner.y + r.bottom - r.top};
  };
  ASSERT_EQ(tvsWndTileWindows(0), 1);
  RECT ra = rectOf(a), rb = rectOf(b);
  EXPECT_EQ(ra.right - ra.left, kClientWidth);
  EXPECT_EQ(rb.right - rb.left, kClientWidth);
  // Taking the smaller and larger top avoids assuming which of the two windows gets the upper row.
  EXPECT_EQ(std::min(ra.top, rb.top), 0);
  EXPECT_EQ(std::max(ra.top, rb.top), kClientHeight / 2);
  ASSERT_EQ(tvsWndTileWindows(1), 1);
  ra = rectOf(a);
  EXPECT_EQ(ra.bottom - ra.top, kClientHeight);
  ASSERT_EQ(tvsWndCascadeWindows(), 1);
  ra = rectOf(a);
  rb = rectOf(b);
  EXPECT_NE(ra.top, rb.top);
  // Equal differences, sign included, show a diagonal step whichever window comes first in the
  // cascade.
  EXPECT_EQ(ra.top - rb.top, ra.left - rb.left);
  EXPECT_EQ(tvsWndArrangeIcons(), 1);
}

// Saved backgrounds form a stack of two levels, and the token is the level, counted from 1. Only
// the newest token can be restored or discarded, so 2 has to go before 1 is accepted again.
TEST_F(DrawWindowTest, AStaleBackgroundTokenIsRefused) {
  sysKrnlShowTopWindow(SW_SHOWNORMAL);
  // The client gets its test size again after the frame has been shown, so that the default
  // placement starts from the known area.
  MoveWindow(client, 0, 0, kClientWidth, kClientHeight, FALSE);
  DrawWindowRecord* w = create();
  ASSERT_NE(w, nullptr);
  // Popups are placed in screen coordinates, and viewLeft and viewTop give the view corner there.
  // The saved x is 10 because it is counted from that corner.
  POINT corner{w->viewLeft + 10, w->viewTop + 10};
  HWND popup = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, corner.x, corner.y, 50, 40, frame, nullptr,
                               nullptr, nullptr);
  HWND away = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 2000, 2000, 50, 40, frame, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(sysWndSaveBackground(away), 0) << "nothing under it";
  EXPECT_EQ(sysWndSaveBackground(nullptr), 0);
  int first = sysWndSaveBackground(popup);
  ASSERT_EQ(first, 1);
  EXPECT_EQ(w->background[0].cx, 50);
  EXPECT_EQ(w->background[0].cy, 40);
  EXPECT_EQ(w->background[0].x, 10);
  int second = sysWndSaveBackground(popup);
  ASSERT_EQ(second, 2);
  EXPECT_EQ(sysWndSaveBackground(popup), 0) << "two levels at most";
  EXPECT_EQ(sysWndRestoreBackground(first), 0) << "the older token is stale";
  EXPECT_EQ(sysWndDiscardBackground(first), 0);
  EXPECT_EQ(sysWndRestoreBackground(second), 1);
  EXPECT_EQ(w->background[1].bitmap, nullptr);
  EXPECT_EQ(sysWndDiscardBackground(first), 1);
  EXPECT_EQ(w->background[0].bitmap, nullptr);
  EXPECT_EQ(sysWndRestoreBackground(first), 0) << "nothing saved any more";
}

TEST_F(DrawWindowTest, ABackgroundPutBackCoversTheUpdateAndIsNotRepainted) {
  sysKrnlShowTopWindow(SW_SHOWNORMAL);
  DrawWindowRecord* w = create();
  HWND window = sysWndConvTvsToWin(w);
  // Outstanding paint messages must be handled first, or a late repaint would wipe out the red
  // square drawn below.
  rk::wintest::pumpUntilIdle();
  HDC dc = GetDC(window);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Covers the same 50 x 40 part at 10, 10 that the popup will cover, so the saved background is
  // entirely red.
  RECT square{10, 10, 60, 50};
  FillRect(dc, &square, red);
  DeleteObject(red);
  ReleaseDC(window, dc);
  HWND popup = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, w->viewLeft + 10, w->viewTop + 10, 50, 40,
                               frame, nullptr, nullptr, nullptr);
  int token = sysWndSaveBackground(popup);
  ASSERT_EQ(token, 1);
  // The popup's going invalidates the part; painting it would bring the
  // background colour back, the put-back brings the red.
  dc = GetDC(window);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &square, white);
  DeleteObject(white);
  ReleaseDC(window, dc);
  InvalidateRect(window, &square, TRUE);
  ASSERT_EQ(sysWndRestoreBackground(token), 1);
  EXPECT_EQ(rk::wintest::clientPixel(window, 20, 20), RGB(255, 0, 0));
  RECT update;
  // GetUpdateRect returns false when the update region is empty. The put-back must therefore have
  // removed the part invalidated above, or a later paint would erase the red again.
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)) << "validated, no repaint";
  DestroyWindow(popup);
}

// Windows belong to a drawing through its id. Two windows share one id and the third takes the
// next, so the test shows that the call picks by drawing, clears the registrations and leaves an
// active window behind.
TEST_F(DrawWindowTest, DestroyingTheWindowsOfADrawingLeavesTheOthers) {
  DrawingId drawing = tvsDbNewCreate();
  ASSERT_NE(drawing, 0);
  DrawWindowRecord* a = create("a", drawing);
  DrawWindowRecord* keep = create("keep", static_cast<DrawingId>(drawing + 1));
  DrawWindowRecord* b = create("b", drawing);
  // What gets registered is the record pointer cast to HWND, not the Win32 window handle. A handle
  // from sysWndConvTvsToWin would be a different value.
  ASSERT_GE(tvsDbRegistWindow(drawing, reinterpret_cast<HWND>(a)), 1);
  ASSERT_EQ(tvsDbRegistWindow(drawing, reinterpret_cast<HWND>(b)), 2);
  HWND aWindow = sysWndConvTvsToWin(a);
  // The result 1 stands for success and is not a count, as two windows are destroyed here.
  EXPECT_EQ(sysWndDestroyDBWindows(drawing), 1);
  EXPECT_FALSE(IsWindow(aWindow));
  EXPECT_EQ(tvsWndGetWindowCount(), 1);
  DrawWindowRecord* left[4] = {};
  EXPECT_EQ(tvsWndEnumWindowHandle(left, 4), 1);
  EXPECT_EQ(left[0], keep);
  EXPECT_EQ(tvsWndEnumWindowHandle(nullptr, 4), -1);
  EXPECT_EQ(tvsWndEnumWindowHandle(left, -1), -1);
  EXPECT_EQ(tvsDbGetWindowNum(drawing), 0) << "both unregistered";
  EXPECT_EQ(tvsWndGetActiveWindow(), keep);
  EXPECT_EQ(tvsWndDestroyWindow(keep), 1);
  EXPECT_EQ(tvsWndDestroyWindow(keep), 0) << "gone";
  EXPECT_EQ(tvsWndGetActiveWindow(), nullptr);
  EXPECT_EQ(tvsWndGetWindowCount(), 0);
  tvsDbDelete(drawing);
}

TEST_F(DrawWindowTest, CreationNeedsATitleAndAnMdiClient) {
  EXPECT_EQ(tvsWndCreateWindow(1, nullptr, nullptr), nullptr);
  EXPECT_EQ(tvsWndGetWindowCount(), 0);
  // Destroying the frame also destroys its child, the MDI client. Creation then returns null even
  // with a title, and the arrangement and area calls answer 0.
  DestroyWindow(frame);
  EXPECT_EQ(tvsWndCreateWindow(1, "t", nullptr), nullptr);
  EXPECT_EQ(tvsWndCascadeWindows(), 0);
  int32_t x, y;
  EXPECT_EQ(tvsWndGetWindowAreaSize(&x, &y, 0), 0);
}

}  // namespace
