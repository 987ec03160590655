// The bars' painting helpers read back pixel by pixel from a memory
// bitmap, the tool button driven by the mouse (its notifications, its
// command, the beep of a refused one), and the status bar's fields.
#include <cstdio>
#include <map>

#include "RkDB32.h"
#include "RkWinTestInput.h"
#include "RkSys32/draw_helpers.h"
#include "RkSys32/status_bar.h"
#include "command_fixture.h"
#include "status_fields.h"

namespace {

using commandtest::CommandTest;
using commandtest::kDefault;

// The colour of the stock LTGRAY_BRUSH, so a test can fill a canvas with that brush and compare
// pixels with this constant.
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kDarkGrey = RGB(128, 128, 128);

// A memory DC over a white bitmap of the size.
struct Canvas {
  // Undrawn pixels read white, which is how the tests tell that a helper painted nothing at a
  // place.
  Canvas(int w, int h) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    // Made from the screen DC, not from the new memory DC: that one still holds its monochrome
    // default bitmap, and a bitmap compatible with it would have no colours.
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    // GDI does not delete a bitmap while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Takes the DC's own coordinates, with 0, 0 at the top left of the bitmap.
  COLORREF at(int x, int y) const { return rk::wintest::dcPixel(dc, x, y); }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

using PaintTest = CommandTest;

// The rectangle's right and bottom are drawn pixels here: with 2, 1, 17, 10 the far corner is read
// at (17, 10) and the dark inner edge one pixel inside, at x = 16.
TEST_F(PaintTest, AButtonFaceWithoutTheFullFrameLeavesItsCornersOpen) {
  const COLORREF frameColour = GetSysColor(COLOR_WINDOWFRAME);
  struct Case {
    int fullFrame;
    COLORREF corner;
  };
  // With fullFrame 0 the corners are expected in light grey, not in the canvas's white, so an open
  // corner is still painted, in the colour of the face.
  for (const Case& c : {Case{0, kLightGrey}, Case{1, frameColour}}) {
    SCOPED_TRACE(c.fullFrame);
    Canvas canvas(20, 12);
    sysKrnlDrawButtonFace(canvas.dc, 2, 1, 17, 10, c.fullFrame, 0, 0);
    for (POINT p : {POINT{2, 1}, POINT{17, 1}, POINT{2, 10}, POINT{17, 10}}) EXPECT_EQ(canvas.at(p.x, p.y), c.corner);
    EXPECT_EQ(canvas.at(9, 1), frameColour) << "the top edge";
    EXPECT_EQ(canvas.at(3, 5), RGB(255, 255, 255)) << "the light inner edge";
    EXPECT_EQ(canvas.at(16, 5), kDarkGrey) << "the dark inner edge";
    EXPECT_EQ(canvas.at(9, 5), kLightGrey) << "the face";
    EXPECT_EQ(canvas.at(1, 5), RGB(255, 255, 255)) << "nothing outside";
  }
}

TEST_F(PaintTest, AThreeDimensionalFrameLeavesItsCornerPixels) {
  struct Case {
    int mode;
    COLORREF topLeft, bottomRight;
  };
  // Mode 1 looks raised (white above and left, dark grey below and right), mode 0 sunken with the
  // two swapped, and mode -1 is plain black, since the COLORREF 0 is RGB(0, 0, 0).
  const Case cases[] = {{1, RGB(255, 255, 255), kDarkGrey}, {0, kDarkGrey, RGB(255, 255, 255)}, {-1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Canvas canvas(10, 10);
    RECT on{0, 0, 10, 10};
    // A grey ground makes both edge colours visible, the white one too, which a fresh canvas would
    // hide.
    FillRect(canvas.dc, &on, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    // A RECT's right and bottom lie outside it, so the last row and column of this frame are 8,
    // not 9. The button face above counts its far edge differently.
    RECT r{1, 1, 9, 9};
    sysKrnlDraw3DFrame(canvas.dc, &r, c.mode);
    EXPECT_EQ(canvas.at(4, 1), c.topLeft);
    EXPECT_EQ(canvas.at(1, 4), c.topLeft);
    EXPECT_EQ(canvas.at(4, 8), c.bottomRight);
    EXPECT_EQ(canvas.at(8, 4), c.bottomRight);
    // The four corner pixels keep the grey that the test filled in, so the edges stop one pixel
    // short at both ends.
    for (POINT p : {POINT{1, 1}, POINT{8, 1}, POINT{1, 8}, POINT{8, 8}}) EXPECT_EQ(canvas.at(p.x, p.y), kLightGrey);
  }
}

TEST_F(PaintTest, AMaskedIconIsTransparentAndItsDisabledFormIsASilhouette) {
  // A red 4 x 4 image whose left half is transparent by its mask.
  HDC screen = GetDC(nullptr);
  HBITMAP image = CreateCompatibleBitmap(screen, 4, 4);
  ReleaseDC(nullptr, screen);
  {
    HDC m = CreateCompatibleDC(nullptr);
    HGDIOBJ o = SelectObject(m, image);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 4, 4};
    FillRect(m, &all, red);
    DeleteObject(red);
    // A bitmap can be selected into just one DC at a time. The image must leave this one before
    // the drawing helper can select it into a DC of its own.
    SelectObject(m, o);
    DeleteDC(m);
  }
  // 0xC0 is binary 11000000. CreateBitmap wants rows padded to 16 bits, hence the second, zero
  // byte. A set bit marks a transparent pixel, so columns 0 and 1 are transparent and 2 and 3 show
  // the image.
  const uint8_t maskBits[4 * 2] = {0xC0, 0, 0xC0, 0, 0xC0, 0, 0xC0, 0};  // rows of 16 bits, left two set
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskBits);
  HBITMAP pair[2] = {image, mask};
  struct Case {
    uint32_t flags;
    COLORREF transparent, opaque;
  };
  // The canvas is white, so light grey in the transparent half means the helper painted a ground
  // there, while with 0x10 the canvas shows through. With 0x1 the red part turns dark grey, and
  // adding 0x20 makes the masked half dark grey as well.
  const Case cases[] = {{0, kLightGrey, RGB(255, 0, 0)},
                        {0x10, RGB(255, 255, 255), RGB(255, 0, 0)},
                        {0x1, kLightGrey, kDarkGrey},
                        {0x21, kDarkGrey, kDarkGrey}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Canvas canvas(8, 8);
    sysKrnlDrawIconImage(canvas.dc, 2, 2, pair, c.flags);
    // The image sits at (2, 2) and covers x from 2 to 5: x = 2 is its column 0, masked, and x = 5
    // its column 3, opaque.
    EXPECT_EQ(canvas.at(2, 3), c.transparent);
    EXPECT_EQ(canvas.at(5, 3), c.opaque);
    EXPECT_EQ(canvas.at(1, 1), RGB(255, 255, 255)) << "nothing outside the image";
  }
  // The pair is image first, mask second. A mask without its image must leave the canvas
  // untouched.
  HBITMAP none[2] = {nullptr, mask};
  Canvas canvas(8, 8);
  sysKrnlDrawIconImage(canvas.dc, 2, 2, none, 0);
  EXPECT_EQ(canvas.at(2, 2), RGB(255, 255, 255)) << "no image, nothing drawn";
  DeleteObject(image);
  DeleteObject(mask);
}

TEST_F(PaintTest, ColourAndLineTypeEntriesDrawTheirSampleOrTheUndefinedText) {
  // Builds what a combo box sends its owner for one entry. The last member, the item data, carries
  // the colour or line type number that the helpers draw.
  auto item = [](HDC dc, RECT r, ULONG_PTR data, UINT state = 0) {
    return DRAWITEMSTRUCT{ODT_COMBOBOX, 5, 0, ODA_DRAWENTIRE, state, nullptr, dc, r, data};
  };
  // Counts the pixels of exactly this colour. The canvas comes by reference because a copy would
  // delete the same bitmap and DC a second time in its destructor.
  auto count = [](const Canvas& c, int w, int h, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) n += c.at(x, y) == colour;
    }
    return n;
  };
  {
    Canvas c(60, 20);
    // 24 and 25 stand on the two sides of the limit: the first gets its swatch, the second leaves
    // all 1200 pixels white.
    DRAWITEMSTRUCT d = item(c.dc, {0, 0, 60, 20}, 24);
    sysKrnlDrawColorItem(&d, 1);
    EXPECT_EQ(c.at(30, 10), sysGdiGetRGB(24)) << "the last colour has a swatch";
    EXPECT_EQ(c.at(30, 1), RGB(0, 0, 0)) << "outlined";
    EXPECT_EQ(c.at(1, 10), RGB(255, 255, 255)) << "an unselected entry draws no margins";
  }
  {
    Canvas c(60, 20);
    // Selected on purpose: a selected entry also paints highlighted margins, so the white count
    // proves that not even those were drawn for a refused number.
    DRAWITEMSTRUCT d = item(c.dc, {0, 0, 60, 20}, 25, ODS_SELECTED);
    sysKrnlDrawColorItem(&d, 1);
    EXPECT_EQ(count(c, 60, 20, RGB(255, 255, 255)), 60 * 20) << "colour 25 draws nothing";
  }
  {
    Canvas c(60, 20);
    DRAWITEMSTRUCT d = item(c.dc, {0, 0, 60, 20}, 4, ODS_SELECTED);
    sysKrnlDrawColorItem(&d, 1);
    EXPECT_EQ(c.at(1, 10), GetSysColor(COLOR_HIGHLIGHT)) << "a selected entry's margins";
    EXPECT_EQ(c.at(30, 10), sysGdiGetRGB(4));
  }
  // The item starts once at the canvas edge and once 3 pixels in; the result must not depend on
  // it.
  for (int left : {0, 3}) {
    Canvas c(80, 20);
    DRAWITEMSTRUCT d = item(c.dc, {left, 0, 80, 20}, 0);
    sysKrnlDrawLineTypeItem(&d, 0);
    // All 1600 pixels are expected in the window colour. A sample line, which line type 1 below
    // draws in the window text colour, would lower the count.
    EXPECT_EQ(count(c, 80, 20, GetSysColor(COLOR_WINDOW)), 80 * 20) << left << ": background and text, no sample line";
    // A second canvas, because the first is already painted and could not show that nothing was
    // drawn.
    Canvas blank(80, 20);
    DRAWITEMSTRUCT none = item(blank.dc, {left, 0, 80, 20}, 17);
    sysKrnlDrawLineTypeItem(&none, 0);
    EXPECT_EQ(count(blank, 80, 20, RGB(255, 255, 255)), 80 * 20) << "line type 17 draws nothing";
  }
  {
    Canvas c(80, 20);
    DRAWITEMSTRUCT d = item(c.dc, {0, 0, 80, 20}, 1);
    sysKrnlDrawLineTypeItem(&d, 0);
    // The item is 20 high, so y = 10 is its middle, where the sample runs; y = 2 is well above it
    // and shows the background.
    EXPECT_EQ(c.at(40, 10), GetSysColor(COLOR_WINDOWTEXT)) << "a solid sample across the middle";
    EXPECT_EQ(c.at(40, 2), GetSysColor(COLOR_WINDOW));
  }
}

TEST_F(PaintTest, AnImageStripCutsCellsRowByRowAndRefusesTheCountAsIndex) {
  // The caller gives the owner, the cell size and the bitmap's id and leaves the rest zero.
  // Opening works out the columns and the count: 12 / 6 = 2 columns and 2 rows, so 4 cells with
  // the indexes 0 to 3.
  ImageStrip strip{};
  strip.owner = frame;
  strip.cellWidth = 6;
  strip.cellHeight = 6;
  strip.bitmapId = 102;  // 12 x 12: four cells
  ASSERT_EQ(sysKrnlOpenImageStrip(&strip), 1);
  EXPECT_EQ(strip.columns, 2);
  EXPECT_EQ(strip.count, 4);
  EXPECT_EQ(sysKrnlGetImageStripCell(&strip, 4), nullptr);
  EXPECT_EQ(sysKrnlGetImageStripCell(&strip, -1), nullptr);
  HBITMAP cell = sysKrnlGetImageStripCell(&strip, 3);
  ASSERT_NE(cell, nullptr);
  BITMAP b;
  GetObjectA(cell, sizeof b, &b);
  EXPECT_EQ(b.bmWidth, 6);
  // The cell is a bitmap of the caller's own and is deleted here, before the live objects are
  // counted, so that the later drop comes from closing the strip.
  DeleteObject(cell);
  size_t live = rk::wintest::liveGdiObjects();
  sysKrnlCloseImageStrip(&strip);
  EXPECT_EQ(strip.open, 0);
  // Asks for fewer objects, not for an exact number, so the test does not depend on how many the
  // strip holds.
  EXPECT_LT(rk::wintest::liveGdiObjects(), live);
  EXPECT_EQ(sysKrnlGetImageStripCell(&strip, 0), nullptr) << "closed";
  ImageStrip missing{};
  missing.owner = frame;
  missing.cellWidth = 6;
  missing.cellHeight = 6;
  missing.bitmapId = 9999;
  EXPECT_EQ(sysKrnlOpenImageStrip(&missing), 0);
  // The copy keeps the valid bitmap id and height, so the width alone causes the refusal: 12 / 13
  // gives no column.
  ImageStrip tooWide = strip;
  tooWide.cellWidth = 13;
  EXPECT_EQ(sysKrnlOpenImageStrip(&tooWide), 0) << "no whole cell";
}

// A parent that records the codes its tool button notifies.
std::vector<int>& codes() {
  // A window procedure is a plain function and cannot capture a test's locals, so the codes live
  // in a static shared by the whole process. A test clears it before it counts.
  static std::vector<int> c;
  return c;
}

LRESULT recordingParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // For a control's WM_COMMAND the high word of wParam is the notification code and the low word
  // the control's id.
  if (message == WM_COMMAND) codes().push_back(HIWORD(wParam));
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(PaintTest, AToolButtonNotifiesPressLeaveReturnAndReleaseAndRunsItsCommand) {
  codes().clear();
  int runs = 0;
  CommandRecord* cmd = add("Tool", 0, 0, [&](uint32_t m, WPARAM, LPARAM) -> uint32_t {
    if (m == 3) ++runs;
    return m == 3 ? 0x1u : kDefault;
  });
  WNDCLASSA wc{};
  wc.lpfnWndProc = recordingParent;
  wc.lpszClassName = "ToolParent";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND parent = CreateWindowExA(0, "ToolParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                nullptr);
  // The button gets the command's id as its control id. That number is the link between the two:
  // the click below runs this command.
  const int id = static_cast<int>(sysCmdGetCommandId(cmd));
  HWND button = CreateWindowExA(0, "TVornToolButton", "T", WS_CHILD | WS_VISIBLE | 0x6000, 10, 10, 30, 20, parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  // The button covers x 10 to 40 and y 10 to 30 of the parent, so (25, 20) is its centre and (100,
  // 60) is over the bare parent.
  POINT inside{25, 20}, outside{100, 60};
  ClientToScreen(parent, &inside);
  ClientToScreen(parent, &outside);
  rk::wintest::mouseMove(inside.x, inside.y);
  rk::wintest::mouseButton(0, true, inside.x, inside.y);
  // The queue is emptied after each step. Windows merges waiting mouse moves into one, so without
  // this the trip outside and back could go unnoticed.
  rk::wintest::pumpUntilIdle();
  rk::wintest::mouseMove(outside.x, outside.y);
  rk::wintest::pumpUntilIdle();
  rk::wintest::mouseMove(inside.x, inside.y);
  rk::wintest::pumpUntilIdle();
  rk::wintest::mouseButton(0, false, inside.x, inside.y);
  rk::wintest::pumpUntilIdle();
  // Press gives 2, leaving with the button held 3, coming back 2, and the release 3 followed by 1,
  // the click itself.
  EXPECT_EQ(codes(), (std::vector<int>{2, 3, 2, 3, 1}));
  // The button looked pressed twice, but one release inside it is one run.
  EXPECT_EQ(runs, 1);

  // A checkable button toggles on each click.
  HWND check = CreateWindowExA(0, "TVornToolButton", "C", WS_CHILD | WS_VISIBLE | 0x3, 50, 10, 30, 20, parent,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(77)), nullptr, nullptr);
  rk::wintest::clickCentre(check);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), 1);
  rk::wintest::clickCentre(check);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), 0);

  // A command button whose command may not start beeps and does nothing.
  codes().clear();
  rk::clearShownBoxes();
  HWND refused = CreateWindowExA(0, "TVornToolButton", "R", WS_CHILD | WS_VISIBLE | 0x6000, 90, 10, 30, 20, parent,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(4321)), nullptr, nullptr);
  rk::wintest::clickCentre(refused);
  rk::wintest::pumpUntilIdle();
  // No command has the id 4321. The refusal comes before any notification, so not even the press
  // code 2 arrives.
  EXPECT_TRUE(codes().empty());
  EXPECT_EQ(rk::wintest::beeps().size(), 1u);
  DestroyWindow(parent);
}

TEST_F(PaintTest, TheStatusBarKeepsItsFieldsByTheInformationSetting) {
  stop();
  // One character per field, counted from 0: field 0 is shown, field 1 hidden, field 2 shown, and
  // the string ends before field 3. It is set between stop and start because the frame takes it up
  // when it starts.
  setting("StatusBar", "Information", "101");
  frame = start();
  EXPECT_EQ(sysKrnlGetStatusBarInfo(0), 1);
  EXPECT_EQ(sysKrnlGetStatusBarInfo(1), 0) << "the angle unit is hidden";
  EXPECT_EQ(sysKrnlGetStatusBarInfo(2), 1);
  EXPECT_EQ(sysKrnlGetStatusBarInfo(3), 1) << "a missing character shows the field";
  EXPECT_EQ(sysKrnlSetStatusBarInfo(3, 0, 1), 1);
  EXPECT_EQ(sysKrnlGetStatusBarInfo(3), 0);
  EXPECT_EQ(sysKrnlGetStatusBarInfo(4), 0);
  EXPECT_EQ(sysKrnlSetStatusBarInfo(4, 1, 0), 0);
  EXPECT_EQ(sysKrnlSetMouseCoordMode(2), 0);
  // The call before returned 0, the mode it replaced. An unknown mode changes nothing and returns
  // the one in force, and the setting read at the end is still 2.
  EXPECT_EQ(sysKrnlSetMouseCoordMode(7), 2) << "no such mode";
  // The settings are written while the frame is destroyed, so they are read back after this.
  DestroyWindow(frame);
  // The first three characters are as they were read, the fourth is the field switched off above,
  // and the fifth matches the 0 that field 4 gave.
  EXPECT_EQ(settingOf("StatusBar", "Information"), "101001");
  EXPECT_EQ(settingOf("StatusBar", "CoordMode"), "2");
}

TEST_F(PaintTest, AStatusMessageGoesAfterFiveSecondsOrARepaint) {
  HWND statusBar = GetDlgItem(frame, 1120);
  ShowWindow(frame, SW_SHOW);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(sysKrnlOutputStatusMessage(nullptr), 0);
  ASSERT_EQ(sysKrnlOutputStatusMessage("hello"), 1);
  // The one live timer is the pending restore of the bar, so the count of timers tells whether the
  // message still stands.
  EXPECT_EQ(rk::wintest::liveTimers(), 1u);
  // 4999 and 2 make 5001 milliseconds of test clock, one step on each side of the five seconds,
  // without real waiting.
  rk::wintest::advanceClock(4999);
  EXPECT_EQ(rk::wintest::liveTimers(), 1u);
  rk::wintest::advanceClock(2);
  EXPECT_EQ(rk::wintest::liveTimers(), 0u) << "the restore ran";
  ASSERT_EQ(sysKrnlOutputStatusMessage("again"), 1);
  InvalidateRect(statusBar, nullptr, TRUE);
  // InvalidateRect just marks the area. UpdateWindow paints it at once, so the timers can be
  // counted without pumping messages.
  UpdateWindow(statusBar);
  EXPECT_EQ(rk::wintest::liveTimers(), 0u) << "a repaint cancels the restore";
}

}  // namespace

namespace {

// Menu help in the frame's caption (MenuHelp 2) by the pointed item.
TEST_F(PaintTest, MenuHelpNamesSystemItemsAndCommandsWithTheirLevelMark) {
  stop();
  setting("System Generation", "MenuHelp", "2");
  frame = start();
  CommandRecord* cmd = add("Draw", 0, 0);
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "x");
  // WM_MENUSELECT carries the item in the low word and the flags in the high word. It is sent, not
  // posted, so the caption already holds the help text when it is read.
  auto select = [&](UINT item, UINT flags, HMENU in) {
    SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(in));
    return rk::wintest::windowText(frame);
  };
  // 0xF000 and 0xF130 are the system commands SC_SIZE and SC_TASKLIST; MF_SYSMENU marks them as
  // items of the window menu.
  EXPECT_EQ(select(0xF000, MF_SYSMENU, menu), rkSjis("サイズ変更"));
  EXPECT_EQ(select(0xF130, MF_SYSMENU, menu), rkSjis("アプリケーションの切り替え"));
  EXPECT_EQ(select(0xE800, 0, menu), rkSjis("ウィンドウの切り替え"));
  std::string text = select(sysCmdGetCommandId(cmd), 0, menu);
  // rfind from position 0 finds a match just at the start, so the caption must begin with the
  // command's name; the level mark follows after " : ".
  EXPECT_EQ(text.rfind("Draw", 0), 0u) << text;
  EXPECT_NE(text.find(" : "), std::string::npos);
  // Flags 0xFFFF with a null menu are the system's sign that the menu was closed.
  EXPECT_EQ(select(0, 0xFFFF, nullptr), "T-Vorn Larchet") << "a closed menu gives the frame's title back";
  DestroyMenu(menu);
}

// The status bar's fields read back, with the hooks that report the
// pointer over a drawing window.
class StatusFieldTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ASSERT_EQ(sysKrnlShowTopWindow(SW_SHOWNORMAL), 1);
    drawing = tvsDbNewCreate();
    window = tvsWndCreateWindow(drawing, "d", nullptr);
    ASSERT_NE(window, nullptr);
    rk::wintest::setAppActive(true, frame);
    rk::wintest::pumpUntilIdle();
    // Installed last, when the windows exist and their first messages are done, so the tests begin
    // from a quiet state.
    ASSERT_EQ(sysKrnlInstallHookProc(), 1);
    RECT r;
    GetWindowRect(window->window, &r);
    // In screen coordinates, as the mouse helpers take them.
    centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void TearDown() override {
    // The hooks go first, so that none reports a pointer over a window whose drawing is being
    // deleted.
    sysKrnlUninstallHookProc();
    tvsDbDelete(drawing);
    CommandTest::TearDown();
  }
  DrawingId drawing = 0;
  DrawWindowRecord* window = nullptr;
  POINT centre{};
};

// The status bar's coordinate fields follow the pointer over the drawing in
// the coordinate mode, in the drawing's length unit (the angle in degrees);
// off the drawing only the labels are left.
TEST_F(StatusFieldTest, TheCoordinateFieldsFollowThePointerInEachMode) {
  RECT barRect;
  GetWindowRect(statustest::statusBar(), &barRect);
  const POINT offDrawing{barRect.left + 4, (barRect.top + barRect.bottom) / 2};
  // Off the centre by different amounts in x and y, so that swapped or mirrored axes would show.
  const int dx = 7, dy = -5;
  POINT client{centre.x + dx, centre.y + dy};
  ScreenToClient(window->window, &client);
  Vector p{};
  ASSERT_TRUE(tvsWndConvDevToLog(window, client, &p));
  auto shown = [](const char* label, double v) {
    // The number is right-aligned in 8 places with up to six significant digits: 3 becomes seven
    // blanks and the digit, as in the texts written out below.
    char text[32];
    std::snprintf(text, sizeof text, "%s%8.6g", label, v);
    return std::string(text);
  };
  struct Case {
    const char* why;
    int mode;
    uint8_t unit;  // 0 millimetre, 1 metre
    Vector last;
    std::string first, second;
  };
  // The last points are derived from the pointer's position p so that the results are round. From
  // (p.x - 3000, p.y + 4000) the pointer is 3000 and -4000 away, 3 and -4 in metres. From (p.x +
  // 5000, p.y) it lies 5000 to the left: length 5 and angle 180, not 0.18.
  const Case cases[] = {
      {"absolute", 0, 0, {0, 0}, shown("X :", p.x), shown("Y :", p.y)},
      {"absolute in metres", 0, 1, {0, 0}, shown("X :", p.x / 1000), shown("Y :", p.y / 1000)},
      {"relative to the last point", 1, 0, {p.x - 3, p.y + 4}, "DX:       3", "DY:      -4"},
      {"relative in metres", 1, 1, {p.x - 3000, p.y + 4000}, "DX:       3", "DY:      -4"},
      {"polar from the last point", 2, 0, {p.x, p.y - 10}, "L :      10", "RO:      90"},
      {"polar: the angle is not divided", 2, 1, {p.x + 5000, p.y}, "L :       5", "RO:     180"},
  };
  const char* const labels[3][2] = {{"X :", "Y :"}, {"DX:", "DY:"}, {"L :", "RO:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const EnvUnit unit{c.unit, 0};
    ASSERT_TRUE(tvsDbSetEnvUnit(drawing, &unit));
    ASSERT_TRUE(sysDbSetLastPoint(drawing, &c.last));
    sysKrnlSetMouseCoordMode(c.mode);
    // Leaving the drawing first empties the fields, so the values read afterwards cannot be left
    // over from the case before.
    rk::wintest::mouseMove(offDrawing.x, offDrawing.y);
    rk::wintest::pumpUntilIdle();
    std::vector<std::string> texts = statustest::fieldTexts();
    ASSERT_EQ(texts.size(), 6u);
    // The last two of the six fields hold the coordinates; their labels depend on the mode.
    EXPECT_EQ(texts[4], labels[c.mode][0]);
    EXPECT_EQ(texts[5], labels[c.mode][1]);
    rk::wintest::mouseMove(centre.x + dx, centre.y + dy);
    rk::wintest::pumpUntilIdle();
    texts = statustest::fieldTexts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[4], c.first);
    EXPECT_EQ(texts[5], c.second);
  }
}

}  // namespace
