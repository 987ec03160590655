// The zoom window as the user meets it: the image fitted to the active
// drawing at the first idle refresh, a click that re-centres the drawing
// window, drags that show a rectangle in it, the one-shot modes, the right
// button, the zoom limit's message, the crosshair and tracking figure that
// leave the image as it was, the close box and the stored placement, a
// rebuild that leaves the drawing's settings alone; and the credit window.
#include <cmath>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkDB32/vgdi.h"
#include "RkMsgId.h"
#include "RkSrvc32.h"
#include "RkStore.h"
#include "RkSys32/windows.h"
#include "tool_geometry.h"
#include "tool_window_fixture.h"

namespace {

using krnl::ZoomView;
using tooltest::ToolWindowTest;

// Opens the zoom window beside a drawing window and drives it with simulated mouse input. The
// member expected is the test's own ZoomView: a test puts it through the krnl::zoom functions that
// match what the user does to the image, and expectMapping then compares the two by clicking and
// reading where the drawing window is centred.
class ZoomWindowTest : public ToolWindowTest {
 protected:
  void TearDown() override {
    // The drawing goes before the base class takes down the hook and the rest of the fixture; 0
    // means that openAll did not run or did not get that far.
    if (drawing) tvsDbDelete(drawing);
    ToolWindowTest::TearDown();
  }
  // The zoom window shown, a drawing of one line in an active window, the
  // image fitted by the idle refresh.
  void openAll(const char* position = "1 10 10 320 280") {
    // ASSERT_ macros return only from openAll, and only a void function may use them, so the
    // handles reach the tests through members.
    ASSERT_NE(command("ViewZoomIn"), nullptr);
    ASSERT_NE(command("ViewPoint"), nullptr);
    ASSERT_EQ(sysCmdGetCommandId(tvsCmdGetCommandHandle("ViewZoomIn")), 38u);
    ASSERT_EQ(sysCmdGetCommandId(tvsCmdGetCommandHandle("ViewPoint")), 40u);
    setting("ZoomWindow", "Position", position);
    ASSERT_TRUE(show());
    zoom = rk::wintest::findWindow(nullptr, "TVornZoomWindow");
    ASSERT_NE(zoom, nullptr);
    image = GetDlgItem(zoom, 100);
    ASSERT_NE(image, nullptr);
    drawing = tvsDbNewCreate();
    ASSERT_NE(drawing, 0);
    window = tvsWndCreateWindow(drawing, "d", nullptr);
    ASSERT_NE(window, nullptr);
    LineParam p{{0, 0}, {100, 50}};
    Attr a{3, 3, 1, 1, 1, 1, 1, 0, 1, 0, nullptr};
    ASSERT_EQ(tvsDbPutLine(drawing, &p, &a), drawing);
    // The line and the drawing window must be there first, as the image is fitted to the drawing
    // at this refresh.
    idleRefresh();
    expected = fitted();
  }
  ZoomView fitted() const {
    ZoomView v;
    RECT c{};
    GetClientRect(image, &c);
    // The size goes in first: zoomFitExtents is given only the extents and has to take the pixel
    // size from the view.
    krnl::zoomResize(v, c.right, c.bottom);
    Vector min{}, max{};
    EXPECT_TRUE(tvsDbGetAreaMinMax(drawing, 0, 1, 1, &min, &max));
    krnl::zoomFitExtents(v, min.x, min.y, max.x, max.y);
    return v;
  }
  POINT screenOf(POINT pixel) const {
    ClientToScreen(image, &pixel);
    return pixel;
  }
  void drag(POINT a, POINT b) const {
    // Each step pumps its messages before the next, so the window sees the move, the press and the
    // release in order. With both points the same this is a click.
    moveTo(screenOf(a));
    press(screenOf(a), true);
    moveTo(screenOf(b));
    press(screenOf(b), false);
  }
  Vector viewCentre() const {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    EXPECT_TRUE(tvsWndGetViewLogSize(window, &x0, &y0, &x1, &y1));
    return {(x0 + x1) / 2, (y0 + y1) / 2};
  }
  double ratio() const {
    double r = 0;
    EXPECT_TRUE(tvsWndGetViewRatio(window, &r));
    return r;
  }
  // The ids as the tests use them: 0 rebuilds the image, 1 fits it again, and 2, 3 and 4 are the
  // one-shot modes zoom in, zoom out and re-centre.
  void pressButton(int id) const {
    rk::wintest::clickCentre(GetDlgItem(zoom, id));
    rk::wintest::pumpUntilIdle();
  }
  bool checked(int id) const { return SendMessageA(GetDlgItem(zoom, id), BM_GETCHECK, 0, 0) != 0; }
  // A click (within the tolerance) centres the drawing window on the
  // drawing point the expected image shows at the pixel.
  void expectMapping(const ZoomView& v, POINT pixel) const {
    // The check moves the drawing window as a side effect, and it needs the modes off, since a
    // mode would take the click for the image. The tolerance is relative beyond 1: at x = 5000 it
    // allows 5e-6.
    drag(pixel, pixel);
    double x, y;
    krnl::zoomToDrawing(v, pixel.x, pixel.y, &x, &y);
    const Vector c = viewCentre();
    EXPECT_NEAR(c.x, x, 1e-9 * std::max(1.0, std::fabs(x)));
    EXPECT_NEAR(c.y, y, 1e-9 * std::max(1.0, std::fabs(y)));
  }
  std::vector<COLORREF> imagePixels() const {
    RECT c{};
    GetClientRect(image, &c);
    std::vector<COLORREF> out;
    // The pixels go in row by row from the top, so the one at x, y has index y * width + x.
    for (int y = 0; y < c.bottom; ++y) {
      for (int x = 0; x < c.right; ++x) out.push_back(rk::wintest::clientPixel(image, x, y));
    }
    return out;
  }
  HWND ribbonZoomButton() const { return GetDlgItem(GetDlgItem(frame, 1110), 51); }
  HWND zoom = nullptr;
  HWND image = nullptr;
  DrawingId drawing = 0;
  DrawWindowRecord* window = nullptr;
  ZoomView expected;
};

TEST_F(ZoomWindowTest, AClickReCentresTheDrawingWindowAndKeepsItsScale) {
  openAll();
  ASSERT_TRUE(IsWindowVisible(zoom));
  const double before = ratio();
  expectMapping(expected, {40, 30});
  EXPECT_EQ(ratio(), before);
  EXPECT_TRUE(tvsWndIsLastViewSave(window));
  // A release within the tolerance is a click at the press point.
  drag({60, 50}, {63, 53});
  double x, y;
  krnl::zoomToDrawing(expected, 60, 50, &x, &y);
  EXPECT_NEAR(viewCentre().x, x, 1e-9);
  EXPECT_NEAR(viewCentre().y, y, 1e-9);
  EXPECT_EQ(ratio(), before);
}

TEST_F(ZoomWindowTest, TheModesActOnceOnTheImage) {
  openAll();
  struct Row {
    const char* name;
    int mode;
    POINT a, b;
  };
  // The rows build on each other: each starts from the image the row before left, and expected
  // follows along. A rectangle with no width or no height leaves the mapping as it was.
  const Row rows[] = {
      {"zoom in: the rectangle fills the image", 2, {20, 20}, {80, 50}},
      {"zoom in with no width: only a rebuild", 2, {30, 20}, {30, 60}},
      {"zoom out", 3, {10, 10}, {60, 40}},
      {"zoom out with no height: only a rebuild", 3, {10, 40}, {90, 40}},
      {"re-centre on the click", 4, {70, 15}, {70, 15}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    pressButton(r.mode);
    EXPECT_TRUE(checked(r.mode));
    for (int other = 2; other <= 4; ++other) {
      if (other != r.mode) {
        EXPECT_FALSE(checked(other));
      }
    }
    drag(r.a, r.b);
    if (r.mode == 4) {
      double x, y;
      krnl::zoomToDrawing(expected, r.b.x, r.b.y, &x, &y);
      krnl::zoomCentreOn(expected, x, y);
    } else {
      krnl::zoomToRectangle(expected, r.a, r.b, r.mode == 3);
    }
    EXPECT_FALSE(checked(r.mode)) << "the mode acts once";
    // This click re-centres the drawing window only if the mode is really spent, so it checks the
    // mapping and the return to plain clicks at once.
    expectMapping(expected, {25, 35});
  }
  pressButton(1);
  expectMapping(fitted(), {50, 20});
}

TEST_F(ZoomWindowTest, ADragWithoutModeAndTheRightButtonShowRectanglesInTheDrawingWindow) {
  openAll();
  double vx0, vy0, vx1, vy1;
  // The extents are taken before the drag, because the factor relates the old view to the
  // rectangle; the second half reads them anew for the same reason.
  ASSERT_TRUE(tvsWndGetViewLogSize(window, &vx0, &vy0, &vx1, &vy1));
  double ax, ay, bx, by;
  krnl::zoomToDrawing(expected, 20, 60, &ax, &ay);
  krnl::zoomToDrawing(expected, 50, 40, &bx, &by);
  const double before = ratio();
  drag({20, 60}, {50, 40});
  const double factor = krnl::zoomViewFactor(vx1 - vx0, vy1 - vy0, bx - ax, by - ay);
  EXPECT_NEAR(ratio(), before / factor, 1e-12 * before);
  EXPECT_NEAR(viewCentre().x, (ax + bx) / 2, 1e-9);
  EXPECT_NEAR(viewCentre().y, (ay + by) / 2, 1e-9);
  // The right button: the whole image.
  ASSERT_TRUE(tvsWndGetViewLogSize(window, &vx0, &vy0, &vx1, &vy1));
  const double now = ratio();
  const POINT at = screenOf({30, 30});
  rk::wintest::mouseButton(1, true, at.x, at.y);
  rk::wintest::mouseButton(1, false, at.x, at.y);
  rk::wintest::pumpUntilIdle();
  const double whole = krnl::zoomViewFactor(vx1 - vx0, vy1 - vy0, expected.x1 - expected.x0, expected.y1 - expected.y0);
  EXPECT_NEAR(ratio(), now / whole, 1e-12 * now);
  EXPECT_NEAR(viewCentre().x, (expected.x0 + expected.x1) / 2, 1e-9);
  EXPECT_NEAR(viewCentre().y, (expected.y0 + expected.y1) / 2, 1e-9);
}

TEST_F(ZoomWindowTest, AWindowThatCannotBeEnlargedFurtherSaysSo) {
  openAll();
  // The image zoomed in until a few of its pixels are less than the least
  // scale of the drawing window.
  for (int i = 0; i < 4; ++i) {
    // Each round stretches a square of 10 by 10 pixels over the image, so the same pixels cover
    // less of the drawing every time.
    pressButton(2);
    drag({20, 20}, {30, 30});
  }
  rk::clearShownBoxes();
  const double before = ratio();
  drag({20, 20}, {30, 28});
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  char text[128] = "";
  sysMsgLoadStringResource(kMsgZoomLimit, text, sizeof text);
  EXPECT_EQ(rk::shownBoxes()[0].text, std::string(text) + "\n") << "the catalogue text, as message boxes end it";
  EXPECT_EQ(ratio(), before);
}

TEST_F(ZoomWindowTest, TheCrosshairAndTheTrackingFigureLeaveTheImageAsItWas) {
  openAll();
  const std::vector<COLORREF> clean = imagePixels();
  moveTo(screenOf({50, 40}));
  const std::vector<COLORREF> crossed = imagePixels();
  EXPECT_NE(crossed, clean) << "the crosshair is drawn";
  RECT c{};
  GetClientRect(image, &c);
  // With the cursor at (50, 40) the lines reach towards the edges: row 40 has changed at x = 1 and
  // column 50 at y = 1.
  EXPECT_NE(rk::wintest::clientPixel(image, 1, 40), clean[static_cast<size_t>(40 * c.right + 1)]);
  EXPECT_NE(rk::wintest::clientPixel(image, 50, 1), clean[static_cast<size_t>(1 * c.right + 50)]);
  const RECT f = windowRect(frame);
  moveTo({f.right - 20, f.bottom - 20});
  EXPECT_EQ(imagePixels(), clean) << "drawn twice, the crosshair is gone";
  moveTo(screenOf({30, 30}));
  press(screenOf({30, 30}), true);
  moveTo(screenOf({70, 55}));
  EXPECT_NE(imagePixels(), clean) << "the tracking figure is drawn";
  // Cancel mode ends the tracking while the button is still down, and no crosshair may remain
  // either. The release below only frees the simulated button, at a point away from the zoom
  // window.
  SendMessageA(image, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(imagePixels(), clean);
  press({900, 700}, false);
}

TEST_F(ZoomWindowTest, TheRebuildLeavesTheDrawingsSettingsAlone) {
  openAll();
  // The switches are on and the display number is 7, so a rebuild that changed them for its own
  // drawing and did not put them back would show.
  EnvDisplay on{1, 1, 1, 1, 1, 1, 1, 1};
  ASSERT_TRUE(tvsDbSetEnvDisplay(drawing, &on));
  ASSERT_TRUE(tvsDbSetEnvSystemProp(drawing, 1));
  sysDbSetParamDispNo(7);
  struct Row {
    const char* name;
    bool protect;
    bool deviceBusy;
  };
  const Row rows[] = {{"a rebuild", false, false}, {"on a protected drawing", true, false},
                      {"whose device cannot open", false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.protect) {
      ASSERT_TRUE(sysDbSetStatus(drawing, kDbStatusProtected, 1));
    }
    uint8_t status = 0;
    ASSERT_TRUE(sysDbGetStatus(drawing, &status));
    double rect[] = {0, 0, 10, 10};
    int32_t size[] = {10, 10};
    if (r.deviceBusy) {
      // The open metafile device keeps the rebuild from opening its own, so this row covers a
      // rebuild that fails.
      ASSERT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, nullptr, rect, size, nullptr), kVgdiOpened);
    }
    pressButton(0);
    if (r.deviceBusy) sysVgdiDeleteMetaFile(reinterpret_cast<HMETAFILE>(sysVgdiEndGdiCall()));
    EnvDisplay display{};
    ASSERT_TRUE(tvsDbGetEnvDisplay(drawing, &display));
    EXPECT_EQ(display.snapPoints, 1);
    EXPECT_EQ(display.illust, 1);
    EXPECT_EQ(display.dmep, 1);
    uint8_t property = 0;
    ASSERT_TRUE(tvsDbGetEnvSystemProp(drawing, &property));
    EXPECT_EQ(property, 1);
    EXPECT_EQ(sysDbGetParamDispNo(), 7u);
    uint8_t after = 0;
    ASSERT_TRUE(sysDbGetStatus(drawing, &after));
    EXPECT_EQ(after, status);
    if (r.protect) sysDbSetStatus(drawing, kDbStatusProtected, 0);
  }
  // One more rebuild with the device free, since the last row's could not draw.
  pressButton(0);
  const std::vector<COLORREF> pixels = imagePixels();
  size_t ink = 0;
  for (COLORREF c : pixels) ink += c != RGB(255, 255, 255) ? 1 : 0;
  EXPECT_GT(ink, 20u) << "the image shows the line";
  // This number is not tied to a drawing, so it is put back for later tests.
  sysDbSetParamDispNo(0);
}

TEST_F(ZoomWindowTest, TheCloseBoxHidesTheWindowAndUnchecksTheRibbonsButton) {
  openAll();
  EXPECT_EQ(sysKrnlIsZoomWindowVisible(), 1);
  EXPECT_EQ(SendMessageA(ribbonZoomButton(), BM_GETCHECK, 0, 0), 1);
  SendMessageA(zoom, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(zoom));
  EXPECT_FALSE(IsWindowVisible(zoom));
  EXPECT_EQ(sysKrnlIsZoomWindowVisible(), 0);
  EXPECT_EQ(SendMessageA(ribbonZoomButton(), BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(sysKrnlShowZoomWindow(1), 0);
  EXPECT_TRUE(IsWindowVisible(zoom));
  EXPECT_EQ(SendMessageA(ribbonZoomButton(), BM_GETCHECK, 0, 0), 1);
}

TEST_F(ZoomWindowTest, ThePlacementIsKeptOnTheScreenAndWrittenBack) {
  struct Row {
    const char* name;
    const char* position;
    bool wide;
  };
  // SetUp makes the screen 1024 by 768. A width of 5000 is cut to 1024, and a window placed at
  // 2000, 2000 is moved back until its right and bottom edges meet the screen's.
  const Row rows[] = {{"wider than the screen", "1 0 0 5000 300", true}, {"off the bottom right", "1 2000 2000 0 0", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    stop();
    setting("ZoomWindow", "Position", r.position);
    frame = start();
    ASSERT_TRUE(show());
    HWND z = rk::wintest::findWindow(nullptr, "TVornZoomWindow");
    ASSERT_NE(z, nullptr);
    const RECT w = windowRect(z);
    if (r.wide) {
      EXPECT_EQ(w.left, 0);
      EXPECT_EQ(w.right - w.left, 1024) << "as wide as the screen";
    } else {
      EXPECT_EQ(w.right, 1024);
      EXPECT_EQ(w.bottom, 768);
    }
    // Destroying the frame writes the placement, and what is stored is the corrected rectangle,
    // not the text the row began with. The member is cleared because its window is gone.
    DestroyWindow(frame);
    frame = nullptr;
    char text[64];
    std::snprintf(text, sizeof text, "1 %d %d %d %d", static_cast<int>(w.left), static_cast<int>(w.top),
                  static_cast<int>(w.right - w.left), static_cast<int>(w.bottom - w.top));
    EXPECT_EQ(settingOf("ZoomWindow", "Position"), text);
  }
}

TEST_F(ZoomWindowTest, TheCreditWindowsComboEntriesAreOneBarLineHigh) {
  // No dialog procedure is given, so the answer to WM_MEASUREITEM has to come from the window
  // class itself.
  HWND credit = CreateDialogParamA(GetModuleHandleA("RkSys32.dll"), MAKEINTRESOURCEA(101), frame, nullptr, 0);
  ASSERT_NE(credit, nullptr);
  char name[32] = "";
  GetClassNameA(credit, name, sizeof name);
  EXPECT_STREQ(name, "TVornCredit");
  const int lineHeight = HIWORD(sysKrnlGetBarTextExtent(credit, "A", 1));
  struct Row {
    const char* name;
    UINT type, id;
    UINT width, height;
  };
  const Row rows[] = {{"its combo box", ODT_COMBOBOX, 1000, 0, static_cast<UINT>(lineHeight)},
                      {"another combo box", ODT_COMBOBOX, 1001, 55, 66},
                      {"a list box", ODT_LISTBOX, 1000, 55, 66}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // 55 and 66 are markers: an item that is not the window's own combo box must come back with
    // both untouched, while its own gets width 0 and the line height.
    MEASUREITEMSTRUCT item{r.type, r.id, 0, 55, 66, 0};
    SendMessageA(credit, WM_MEASUREITEM, r.id, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.itemWidth, r.width);
    EXPECT_EQ(item.itemHeight, r.height);
  }
  DestroyWindow(credit);
}

}  // namespace
