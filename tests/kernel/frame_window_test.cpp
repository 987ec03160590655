// The frame window: its saved position (a partial one keeps the size), the
// layout of the MDI client between the shown bars, the first showing that
// loads the interface once, the show-state calls, the auto-save timer, and
// what its destruction writes and posts.
#include "kernel_fixture.h"

namespace {

using kerneltest::KernelTest;

// Gives screen coordinates; positions inside the frame must still be converted with
// ScreenToClient.
RECT rectOf(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r;
}

// Counts the auto-save ticks the frame receives.
int g_ticks = 0;
WNDPROC g_frameProc = nullptr;
// Passing every message on keeps the frame working as usual while ticks of timer 1000 are counted.
// g_frameProc must hold the replaced procedure first.
LRESULT countingFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == 1000) ++g_ticks;
  return CallWindowProcA(g_frameProc, window, message, wParam, lParam);
}

TEST_F(KernelTest, TheSavedPositionPlacesTheFrameAndTwoNumbersKeepItsSize) {
  // The setting holds left, top, width and height, while the expected rectangle holds edges: "10
  // 20 500 400" ends at 10 + 500 = 510 and 20 + 400 = 420. With only "100 50" the default 768 by
  // 576 is kept, which gives 868 and 626.
  struct Case {
    const char* why;
    const char* position;
    RECT expected;
  };
  const Case cases[] = {
      {"no setting", "", {0, 0, 768, 576}},
      {"four numbers", "10 20 500 400", {10, 20, 510, 420}},
      {"two numbers", "100 50", {100, 50, 868, 626}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    setting("Window", "Position", c.position);
    // The position is read when the frame starts, so each case needs its own start and stop.
    HWND frame = start();
    RECT r = rectOf(frame);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    stop();
  }
}

TEST_F(KernelTest, TheLayoutGivesTheMdiClientWhatTheShownBarsLeave) {
  // A position of "0" hides the bar, so the layout begins with all three hidden and each can be
  // added alone.
  setting("CommandBar", "Position", "0");
  setting("RibbonBar", "Position", "0");
  setting("StatusBar", "Position", "0");
  HWND frame = start();
  HWND client = GetDlgItem(frame, 1000);
  RECT area;
  GetClientRect(frame, &area);
  // Measures anew at each call, because every show or hide moves the client. Only the corner is
  // converted to frame coordinates; the width and height are the same in both systems.
  auto clientRect = [&] {
    RECT r = rectOf(client);
    POINT corner{r.left, r.top};
    ScreenToClient(frame, &corner);
    return RECT{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
  };
  RECT c = clientRect();
  EXPECT_EQ(c.top, 0);
  EXPECT_EQ(c.bottom, area.bottom) << "hidden bars take no room";
  // A hidden bar keeps its size, so the heights can be read before the bars are shown.
  RECT ribbonBar = rectOf(GetDlgItem(frame, 1110));
  const int bar = ribbonBar.bottom - ribbonBar.top;
  RECT commandBar = rectOf(GetDlgItem(frame, 1100));
  const int commandHeight = commandBar.bottom - commandBar.top;
  // The show calls answer with the former visibility: 0 here, and 1 when the command bar is hidden
  // again below.
  EXPECT_EQ(sysKrnlShowCommandBar(1), 0);
  EXPECT_EQ(clientRect().top, commandHeight);
  EXPECT_EQ(sysKrnlShowRibbonBar(1), 0);
  // The two bars are stacked at the top, so their heights add up. When the command bar goes, the
  // ribbon bar's height alone is left.
  EXPECT_EQ(clientRect().top, commandHeight + bar);
  RECT status = rectOf(GetDlgItem(frame, 1120));
  const int statusHeight = status.bottom - status.top;
  EXPECT_EQ(sysKrnlShowStatusBar(1), 0);
  EXPECT_EQ(clientRect().bottom, area.bottom - statusHeight);
  // Read again because showing the bar has laid it out; the first reading served only for its
  // height.
  status = rectOf(GetDlgItem(frame, 1120));
  POINT statusTop{status.left, status.top};
  ScreenToClient(frame, &statusTop);
  EXPECT_EQ(statusTop.y, area.bottom - statusHeight) << "the status bar sits at the bottom";
  EXPECT_EQ(sysKrnlShowCommandBar(0), 1);
  EXPECT_EQ(clientRect().top, bar);
  EXPECT_EQ(clientRect().right, area.right);
  // Looks at the bar's own style bit, since IsWindowVisible would also demand a visible frame and
  // this one has not been shown.
  EXPECT_TRUE(GetWindowLongPtrA(GetDlgItem(frame, 1110), GWL_STYLE) & WS_VISIBLE);
  // A new size lays the frame out again.
  SetWindowPos(frame, nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetClientRect(frame, &area);
  EXPECT_EQ(clientRect().bottom, area.bottom - statusHeight);
  EXPECT_EQ(clientRect().right, area.right);
}

TEST_F(KernelTest, ShowingWithZeroLoadsNothingAndTheFirstShowingRunsOnce) {
  HWND frame = start();
  // The baseline is taken after the start, so later differences count only what the showing itself
  // creates.
  size_t windows = rk::wintest::liveWindows();
  EXPECT_EQ(sysKrnlShowTopWindow(0), 0);
  EXPECT_EQ(rk::wintest::liveWindows(), windows);
  EXPECT_EQ(rk::wintest::liveTimers(), 0u);
  EXPECT_FALSE(IsWindowVisible(frame));
  EXPECT_EQ(sysKrnlShowTopWindow(SW_SHOWNORMAL), 1);
  EXPECT_TRUE(IsWindowVisible(frame));
  HWND zoom = FindWindowA("TVornZoomWindow", nullptr);
  ASSERT_NE(zoom, nullptr) << "the zoom window is made at the first showing";
  // Starts at 1 for the zoom window itself; the loop adds its children, so five buttons and one
  // image make 7. The icon bar is a window of its own and is added afterwards, for 8 new windows
  // in all.
  size_t made = 1;
  for (HWND c = GetWindow(zoom, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++made;
  EXPECT_EQ(made, 7u) << "the zoom window, its five buttons and its image";
  HWND iconBar = FindWindowA("TVornIconBar", nullptr);
  ASSERT_NE(iconBar, nullptr) << "the icon bar of the shipped icon menu";
  EXPECT_FALSE(IsWindowVisible(iconBar)) << "no stored position: hidden";
  ++made;
  EXPECT_EQ(rk::wintest::liveWindows(), windows + made);
  EXPECT_EQ(rk::wintest::liveTimers(), 1u) << "AutoSave 15 by default";
  EXPECT_EQ(sysKrnlShowTopWindow(SW_SHOWNORMAL), 1);
  EXPECT_EQ(rk::wintest::liveWindows(), windows + made) << "the second showing loads nothing";
  EXPECT_EQ(rk::wintest::liveTimers(), 1u);
  // SW_HIDE is 0, the same value as in the first call, but now it hides a frame that was visible.
  EXPECT_EQ(sysKrnlShowTopWindow(SW_HIDE), 0);
  EXPECT_FALSE(IsWindowVisible(frame));
}

TEST_F(KernelTest, TheFirstShowingMaximisesWhenTheSettingsAskForIt) {
  setting("Window", "Maximize", "1");
  HWND frame = start();
  // The call asks for the normal state, yet the stored setting wins at the first showing; 2 is the
  // answer for a maximised frame.
  sysKrnlShowTopWindow(SW_SHOWNORMAL);
  EXPECT_TRUE(IsZoomed(frame));
  EXPECT_EQ(sysKrnlGetTopWindowState(), 2);
}

TEST_F(KernelTest, AutoSaveTicksEveryMinuteOnlyWithAnInterval) {
  // An interval of 0 means that no timer is made at all, not one that ticks without effect.
  setting("System Generation", "AutoSave", "0");
  HWND frame = start();
  sysKrnlShowTopWindow(SW_SHOWNORMAL);
  EXPECT_EQ(rk::wintest::liveTimers(), 0u);
  EXPECT_EQ(sysKrnlGetAutoSaveTimer(), 0);
  stop();
  setting("System Generation", "AutoSave", "15");
  frame = start();
  g_ticks = 0;
  // Hooked before the showing, because that is where the timer is made and no tick should be
  // missed.
  g_frameProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingFrameProc)));
  sysKrnlShowTopWindow(SW_SHOWNORMAL);
  EXPECT_EQ(sysKrnlGetAutoSaveTimer(), 15);
  // The timer ticks each minute whatever the interval is: with 15 set, three minutes still give
  // three ticks.
  rk::wintest::advanceClock(3 * 60000);
  EXPECT_EQ(g_ticks, 3);
  // The setter answers with the former interval. Zero also removes the timer, so the five minutes
  // that follow add no tick, and setting 5 makes a timer again.
  EXPECT_EQ(sysKrnlSetAutoSaveTimer(0), 15);
  EXPECT_EQ(rk::wintest::liveTimers(), 0u);
  rk::wintest::advanceClock(5 * 60000);
  EXPECT_EQ(g_ticks, 3);
  EXPECT_EQ(sysKrnlSetAutoSaveTimer(5), 0);
  EXPECT_EQ(rk::wintest::liveTimers(), 1u);
  EXPECT_EQ(sysKrnlEnableAutoSave(0), 1);
  EXPECT_EQ(sysKrnlIsAutoSaveEnabled(), 0);
  EXPECT_EQ(rk::wintest::liveTimers(), 1u) << "disabling keeps the timer";
}

TEST_F(KernelTest, TopWindowStatesChangeOnlyWhenAsked) {
  // Without a frame both calls answer -1.
  EXPECT_EQ(sysKrnlGetTopWindowState(), -1);
  EXPECT_EQ(sysKrnlSetTopWindowState(1), -1);
  start();
  struct Case {
    int set;
    int answer;
    int after;
  };
  // The rows form a chain, each starting from the state the row before left, so their order
  // matters. Setting 2 from 0 answers the former 0 and leaves 2. The values -1 and 7 change
  // nothing: -1 is answered with -1, and 7 with the present state 1.
  const Case cases[] = {{-1, -1, 0}, {2, 0, 2}, {2, 2, 2}, {1, 2, 1}, {7, 1, 1}, {0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(sysKrnlSetTopWindowState(c.set), c.answer);
    EXPECT_EQ(sysKrnlGetTopWindowState(), c.after);
  }
}

TEST_F(KernelTest, DestroyingTheFrameWritesItsPlacementAndPostsQuit) {
  HWND frame = start();
  // The frame is given its normal place first and maximised second. Both must be stored
  // separately: the text holds width and height, so 500 and 300 are sizes and not edges.
  MoveWindow(frame, 30, 40, 500, 300, FALSE);
  ShowWindow(frame, SW_SHOWMAXIMIZED);
  DestroyWindow(frame);
  EXPECT_EQ(settingOf("Window", "Position"), "30 40 500 300") << "the normal placement, not the maximised one";
  EXPECT_EQ(settingOf("Window", "Maximize"), "1");
  EXPECT_EQ(settingOf("Window", "FullScreen"), "0");
  // Starts at -1 so that a code of 0 must have come from the posted quit message.
  int code = -1;
  EXPECT_TRUE(rk::wintest::quitPending(&code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(sysKrnlGetTopWindow(), nullptr);
}

TEST_F(KernelTest, ClosingWithoutAnExitCommandDestroysTheFrame) {
  HWND frame = start();
  // With no Exit command registered, nothing is left to decide about closing, so the frame
  // destroys itself.
  SendMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(frame));
  stop();
  // The close has used up the first frame, so ending the session is tried on a second one.
  frame = start();
  EXPECT_EQ(SendMessageA(frame, WM_QUERYENDSESSION, 0, 0), 1);
  SendMessageA(frame, WM_ENDSESSION, TRUE, 0);
  EXPECT_FALSE(IsWindow(frame));
}

TEST_F(KernelTest, TheSystemMenuKeepsCloseEnabledWithoutAnExitCommand) {
  HWND frame = start();
  HMENU system = GetSystemMenu(frame, FALSE);
  // Close is greyed by hand first; finding it enabled afterwards proves that the frame set it.
  EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  SendMessageA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
  EXPECT_EQ(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(MF_ENABLED));
}

TEST_F(KernelTest, FullScreenTakesTheMenuAndCaptionAndGivesThemBack) {
  HWND frame = start();
  sysKrnlShowTopWindow(SW_SHOWNORMAL);
  // The handle is kept so that the test can tell the same menu from a newly made one after leaving
  // full screen.
  HMENU menu = GetMenu(frame);
  EXPECT_EQ(sysKrnlToggleFullScreen(), 1);
  EXPECT_EQ(GetMenu(frame), nullptr);
  // WS_CAPTION consists of two style bits, so the masked value is compared with the whole
  // constant; a plain nonzero test would also accept a mere border.
  EXPECT_FALSE((GetWindowLongPtrA(frame, GWL_STYLE) & WS_CAPTION) == WS_CAPTION);
  EXPECT_TRUE(IsZoomed(frame));
  EXPECT_EQ(sysKrnlToggleFullScreen(), 0);
  EXPECT_EQ(GetMenu(frame), menu);
  EXPECT_EQ(GetWindowLongPtrA(frame, GWL_STYLE) & WS_CAPTION, static_cast<LONG_PTR>(WS_CAPTION));
  EXPECT_FALSE(IsZoomed(frame));
}

}  // namespace
