// Start-up and shut-down of the kernel: the system library makes what the
// frame needs and the frame comes up hidden with its MDI client and bars;
// a failed start-up refuses the frame and the library table; the settings
// read at start-up are clamped and combined as the kernel uses them; the
// shut-down gives every drawing object back.
#include <map>

#include "../../kernel/startup_settings.h"
#include "RkDB32/colours.h"
#include "kernel_fixture.h"

namespace {

using kerneltest::KernelTest;

// The buffer starts zeroed, so a failed lookup gives an empty string and the comparison fails
// cleanly; a class name longer than 63 characters would come back cut.
std::string classOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// The order matters: the system library first, then the frame, then the library table, which is
// refused while there is no frame.
TEST_F(KernelTest, StartUpMakesAHiddenFrameWithItsClientAndBars) {
  ASSERT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
  HWND frame = sysKrnlCreateFrameWindow(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(sysKrnlGetTopWindow(), frame);
  EXPECT_EQ(classOf(frame), "Rakfel32Frame");
  EXPECT_EQ(rk::wintest::windowText(frame), "T-Vorn Larchet");
  EXPECT_FALSE(IsWindowVisible(frame));
  EXPECT_TRUE(GetWindowLongPtrA(frame, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  struct Child {
    int id;
    const char* cls;
    bool visible;
  };
  // The bars show themselves by their Position settings (1 when absent).
  const Child children[] = {{1000, "MDIClient", false}, {1100, "TVornCommandBar", true},
                            {1110, "TVornRibbonBar", true}, {1120, "TVornStatusBar", true}};
  for (const Child& c : children) {
    SCOPED_TRACE(c.cls);
    HWND child = GetDlgItem(frame, c.id);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(classOf(child), c.cls);
    // Reads the child's own style bit. IsWindowVisible would also require the parent to be
    // visible, and the frame is still hidden here, so it would report false for the bars too.
    EXPECT_EQ((GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE) != 0, c.visible);
  }
  HMENU menu = GetMenu(frame);
  char title[16];
  ASSERT_NE(menu, nullptr);
  GetMenuStringA(menu, 0, title, sizeof title, MF_BYPOSITION);
  EXPECT_STREQ(title, "Dummy");
  EXPECT_EQ(sysKrnlInitLibraryTable(), 1);
  EXPECT_EQ(sysKrnlIsCommandBarVisible(), 1);
  EXPECT_EQ(sysKrnlIsZoomWindowVisible(), 0);
}

TEST_F(KernelTest, ShutDownGivesEveryDrawingObjectBack) {
  // The baseline is taken before any setting or start-up, so the final comparison counts only what
  // this run made.
  size_t before = rk::wintest::liveGdiObjects();
  setting("System Generation", "BackGround", "10 20 30");
  setting("System Generation", "BarFontName", "Gothic");
  HWND frame = start();
  // Without this check the test would also pass if start-up made no drawing objects at all.
  EXPECT_GT(rk::wintest::liveGdiObjects(), before);
  // The release runs in the reverse order of the start: the frame, the library table, the
  // rendering's objects, and the system library last.
  DestroyWindow(frame);
  EXPECT_EQ(sysKrnlTermLibraryTable(), 1);
  EXPECT_EQ(sysGdiGraphicTerminate(), 1) << "the rendering's pens and palette, made at start-up, go in its own shut-down";
  EXPECT_EQ(sysKrnlTermSystemLibrary(), 1);
  EXPECT_EQ(rk::wintest::liveGdiObjects(), before);
  EXPECT_EQ(rk::wintest::liveWindows(), 0u);
  EXPECT_EQ(sysKrnlTermSystemLibrary(), 0) << "nothing is left to release";
}

TEST_F(KernelTest, AFailedStartUpRefusesTheFrameAndTheLibraryTable) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "TVornToolBox";
  // Takes the class name before start-up does. A second registration of the same name in one
  // module fails, and this is how the test forces the library's initialisation to return 0.
  ASSERT_NE(RegisterClassA(&wc), 0);
  EXPECT_EQ(sysKrnlInitSystemLibrary(nullptr), 0);
  EXPECT_EQ(sysKrnlCreateFrameWindow(0), nullptr);
  EXPECT_EQ(sysKrnlGetTopWindow(), nullptr);
  EXPECT_EQ(sysKrnlInitLibraryTable(), 0);
  EXPECT_EQ(sysKrnlGetTopWindowState(), -1);
}

TEST_F(KernelTest, TheLibraryTableNeedsTheFrame) {
  ASSERT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
  EXPECT_EQ(sysKrnlInitLibraryTable(), 0);
  EXPECT_EQ(sysKrnlInitSystemLibrary(nullptr), 0) << "the system library is made once";
}

TEST_F(KernelTest, StartUpSettingsAreClampedAndCombined) {
  struct Case {
    const char* why;
    std::map<std::string, int> stored;
    int history;
    bool idle;
  };
  // A key missing from a row takes the reader's fallback. So the row with IdleSelect alone turns
  // idle selection on through the default of SelectMode, while an explicit SelectMode of 0 turns
  // it off again.
  const Case cases[] = {
      {"defaults", {}, 0, false},
      {"history above the limit", {{"HistoryMenu", 25}}, 20, false},
      {"negative history", {{"HistoryMenu", -1}}, 0, false},
      {"idle select with event-driven selection", {{"IdleSelect", 1}}, 0, true},
      {"idle select without it", {{"IdleSelect", 1}, {"SelectMode", 0}}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The settings reader takes its source as a callable, so these rows need neither the settings
    // store nor a running kernel. The section name is ignored, and keys are matched by name alone.
    krnl::StartupSettings s = krnl::readStartupSettings([&c](const char*, const char* key, int fallback) {
      auto it = c.stored.find(key);
      return it == c.stored.end() ? fallback : it->second;
    });
    EXPECT_EQ(s.historyMenu, c.history);
    EXPECT_EQ(s.idleSelect, c.idle);
  }
  // This last part goes through the stored settings and a full start, to show that the value also
  // reaches the running kernel.
  setting("System Generation", "SelectMode", "0");
  start();
  EXPECT_EQ(sysKrnlIsEventDriven(), 0);
}

// The bar font as a window is given it: its face and height, or none.
LOGFONTA barFontOf(bool* present) {
  HWND probe = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  sysKrnlSetBarFont(probe, FALSE);
  // The window only hands back the font it was given and does not own it. Destroying the probe
  // therefore leaves the font alive for the GetObjectA call below.
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(probe, WM_GETFONT, 0, 0));
  DestroyWindow(probe);
  // Stays zeroed when there is no font, so callers look at it only when present is true.
  LOGFONTA log{};
  *present = font && GetObjectA(font, sizeof log, &log);
  return log;
}

TEST_F(KernelTest, TheBarFontFollowsItsNameAndClampedSize) {
  struct Case {
    const char* why;
    const char* name;
    const char* size;
    bool present;
    // The expected height is the clamped size negated, which Windows reads as character height
    // instead of cell height: 12 gives -12, -5 is raised to 0, and 20000 is cut to 16384 and gives
    // -16384.
    LONG height;
  };
  const Case cases[] = {
      {"the system font", "System", "12", false, 0},
      {"the system font in lower case", "system", "12", false, 0},
      {"the system font in upper case", "SYSTEM", "12", false, 0},
      {"an empty name", "", "12", false, 0},
      {"a face and size", "Gothic", "12", true, -12},
      {"a negative size", "Gothic", "-5", true, 0},
      {"a size above the limit", "Gothic", "20000", true, -16384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    setting("System Generation", "BarFontName", c.name);
    setting("System Generation", "BarFontSize", c.size);
    ASSERT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
    bool present = false;
    LOGFONTA log = barFontOf(&present);
    EXPECT_EQ(present, c.present);
    if (present) {
      EXPECT_EQ(log.lfHeight, c.height);
      EXPECT_STREQ(log.lfFaceName, c.name);
      EXPECT_EQ(log.lfCharSet, SHIFTJIS_CHARSET);
    }
    // Each pass must shut down first, since a second initialisation on top of a live one returns
    // 0.
    stop();
  }
}

TEST_F(KernelTest, BarMetricsUseTheBarFont) {
  ASSERT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
  HWND probe = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The low word is the width and the high word the height: four characters of 8 make 32, by 16
  // high.
  EXPECT_EQ(sysKrnlGetBarTextExtent(probe, "abcd", 4), static_cast<uint32_t>(MAKELONG(4 * 8, 16)));
  EXPECT_EQ(sysKrnlGetBarTextExtent(probe, "abcd", 0), 0u);
  // Two base units of 16 are added to the line count, so 2 lines give 64. A count of 40 is held at
  // 16 lines and gives 288.
  EXPECT_EQ(sysKrnlGetBarHeight(2, 0), 4 * 16);
  EXPECT_EQ(sysKrnlGetBarHeight(40, 0), 18 * 16) << "at most 16 lines";
  stop();
  setting("System Generation", "BarFontName", "Gothic");
  setting("System Generation", "BarFontSize", "10");
  ASSERT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
  probe = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(sysKrnlGetBarTextExtent(probe, "abcd", 4), static_cast<uint32_t>(MAKELONG(4 * 5, 10)));
  // The base unit stays 16 although the font is now 10 high. The addition is 32 / 15, cut to 2, so
  // the result is 66.
  EXPECT_EQ(sysKrnlGetBarHeight(2, 0), 4 * 16 + 16 * 2 / 15) << "a bar font adds a fifteenth per line";
  EXPECT_EQ(sysKrnlGetBarHeight(2, 1), 4 * 16) << "the list form counts whole base units";
  // A negative count is taken as no lines, which leaves the two extra units, 32.
  EXPECT_EQ(sysKrnlGetBarHeight(-3, 1), 2 * 16);
}

TEST_F(KernelTest, TheBackgroundIsTheSettingsColourOnlyWithAllThreeNumbers) {
  struct Case {
    const char* why;
    const char* text;
    bool own;
    COLORREF colour;
  };
  // In the last row each number keeps its low eight bits: 256 becomes 0, 257 becomes 1 and 300
  // becomes 44.
  const Case cases[] = {
      {"three numbers", "255 0 128", true, RGB(255, 0, 128)},
      {"only two numbers", "255 0", false, 0},
      {"empty", "", false, 0},
      {"a negative number", "1 -2 3", false, 0},
      {"values cut to their low bytes", "256 257 300", true, RGB(0, 1, 44)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    setting("System Generation", "BackGround", c.text);
    ASSERT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
    WNDCLASSA info;
    ASSERT_TRUE(GetClassInfoA(nullptr, "TVornMDIChild", &info));
    if (c.own) {
      LOGBRUSH brush;
      ASSERT_TRUE(GetObjectA(info.hbrBackground, sizeof brush, &brush));
      EXPECT_EQ(brush.lbColor, c.colour);
    } else {
      // A class background may be a system colour index plus one in place of a brush handle. That
      // value is no drawing object, so it is compared directly and not read with GetObjectA.
      EXPECT_EQ(info.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)) << "the system window colour";
    }
    stop();
  }
}

// Counts the close requests a drawing window gets.
int g_closeRequests = 0;
// The drawing window's own procedure, saved when the counting one replaces it. Every message is
// passed on to it, so the window still behaves normally while closes are counted.
WNDPROC g_childProc = nullptr;
LRESULT closeCountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) ++g_closeRequests;
  return CallWindowProcA(g_childProc, window, message, wParam, lParam);
}

TEST_F(KernelTest, TheMessageFilterTakesTheMdiKeysOnlyWithAFrame) {
  MSG key{nullptr, WM_KEYDOWN, VK_F4, 0, 0, {}};
  EXPECT_EQ(sysKrnlTranslateMessage(&key), 0) << "no frame";
  HWND frame = start();
  HWND client = GetDlgItem(frame, 1000);
  MDICREATESTRUCTA mcs{"TVornMDIChild", "d", nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
  HWND child = reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  ASSERT_NE(child, nullptr);
  g_closeRequests = 0;
  g_childProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(closeCountingProc)));
  EXPECT_EQ(sysKrnlTranslateMessage(&key), 1) << "F4 alone is the kernel's dialog key";
  EXPECT_EQ(g_closeRequests, 0) << "F4 without Ctrl closes nothing";
  SetActiveWindow(frame);
  // The key message itself is the same in both calls and says nothing about Ctrl, so the
  // difference must come from the keyboard state. Pumping lets the press take effect before the
  // filter is asked again.
  rk::wintest::keyDown(VK_CONTROL);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(sysKrnlTranslateMessage(&key), 1);
  EXPECT_EQ(g_closeRequests, 1) << "Ctrl+F4 asked the drawing window to close";
  rk::wintest::keyUp(VK_CONTROL);
  rk::wintest::pumpUntilIdle();
}

}  // namespace
