// The kernel's input hooks on the virtual clock: right-button gestures over
// a drawing window (a click steps back, a drag opens the drag menu of its
// direction, a press held past the double-click time reaches the window)
// and F1 in menus and dialogs through the message filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkWinTestInput.h"
#include "command_fixture.h"

namespace {

using commandtest::CommandTest;
using commandtest::kDefault;

struct Seen {
  UINT message;
  WPARAM wParam;
  POINT at;
};
std::vector<Seen> g_seen;
// SetUp stores the replaced window procedure here, and recordingProc has to forward to it, so it
// must be set before the first message arrives.
WNDPROC g_drawingProc = nullptr;

// Notes right-button messages before passing them on, so the window still handles what it
// receives. The GET_X_LPARAM and GET_Y_LPARAM macros keep the sign, so points left of or above the
// client area stay negative.
LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) {
    g_seen.push_back({message, wParam, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
  }
  return CallWindowProcA(g_drawingProc, window, message, wParam, lParam);
}

class InputHooks : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    setting("General", "DragHorzLength", "80");
    setting("General", "DragVertLength", "60");
    // The drag test looks these commands up by name and reads their ids, so they must be
    // registered first.
    for (const char* name : {"Select", "ViewZoomIn", "Undo", "PointModeFree"}) add(name);
    // Runner answers messages 3 and 11 itself and leaves the others to the default. Message 3
    // starts it, and backs() counts message 11.
    runner = add("Runner", 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 || m == 11 ? 0x102u : kDefault; });
    ASSERT_EQ(sysKrnlShowTopWindow(SW_SHOWNORMAL), 1);
    while (DrawingId left = sysDbGetFirstID()) tvsDbDelete(left);
    drawing = tvsDbNewCreate();
    window = tvsWndCreateWindow(drawing, "d", nullptr);
    ASSERT_NE(window, nullptr);
    rk::wintest::setAppActive(true, frame);
    rk::wintest::pumpUntilIdle();
    g_seen.clear();
    // The window is subclassed only after the queue has been pumped and g_seen cleared, so
    // messages from its creation are not recorded.
    g_drawingProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordingProc)));
    ASSERT_EQ(sysKrnlInstallHookProc(), 1);
    RECT r;
    GetWindowRect(window->window, &r);
    // These are screen coordinates, as the mouse helpers take them; recorded messages carry client
    // coordinates instead.
    centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Runner must be running before a gesture, since it is the command asked to step back. The
    // take() after it drops the log of this start.
    ASSERT_EQ(sysKrnlDispatchCommand(runner, 3, nullptr, 0, 0), 1u);
    take();
    rk::wintest::clearTrackedPopups();
  }
  void TearDown() override {
    // The hooks go before the drawing and the frame they act on. The result is not checked because
    // BothHooksComeAndGo has already removed them.
    sysKrnlUninstallHookProc();
    tvsDbDelete(drawing);
    CommandTest::TearDown();
  }
  // Offsets count from the window's centre, and the queue is pumped so that the effects are in
  // place on return.
  void right(bool down, int dx = 0, int dy = 0) {
    rk::wintest::mouseButton(1, down, centre.x + dx, centre.y + dy);
    rk::wintest::pumpUntilIdle();
  }
  void moveBy(int dx, int dy) {
    rk::wintest::mouseMove(centre.x + dx, centre.y + dy);
    rk::wintest::pumpUntilIdle();
  }
  // How many times the running command was asked to step back.
  static int backs() {
    int n = 0;
    for (const std::string& e : take()) n += e == "Runner:11";
    return n;
  }
  // How many right-button presses reached the drawing window.
  static size_t pressesSeen() {
    // Counts without clearing g_seen, so a test that runs several gestures must clear it between
    // them.
    size_t n = 0;
    for (const Seen& s : g_seen) n += s.message == WM_RBUTTONDOWN;
    return n;
  }
  CommandRecord* runner = nullptr;
  DrawingId drawing = 0;
  DrawWindowRecord* window = nullptr;
  POINT centre{};
};

TEST_F(InputHooks, AnUnmovedClickReplaysThePressAndStepsBack) {
  // Other timers may be alive already, so the checks compare with this count instead of a fixed
  // number.
  const size_t timersBefore = rk::wintest::liveTimers();
  right(true);
  EXPECT_EQ(rk::wintest::liveTimers(), timersBefore + 1) << "timer 1020 runs";
  EXPECT_TRUE(g_seen.empty()) << "the press waits for the gesture";
  right(false);
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_RBUTTONDOWN));
  POINT client = centre;
  // The press was made at a screen point, so it is converted before it is compared with the
  // replayed message.
  ScreenToClient(window->window, &client);
  EXPECT_EQ(g_seen[0].at.x, client.x) << "in the window's own client coordinates";
  EXPECT_EQ(g_seen[0].at.y, client.y);
  EXPECT_EQ(backs(), 1);
  EXPECT_EQ(rk::wintest::trackedPopups().size(), 0u);
  EXPECT_EQ(rk::wintest::liveTimers(), timersBefore) << "the gesture timer is gone";
}

TEST_F(InputHooks, ADragFarEnoughOpensTheDragMenuOfItsDirection) {
  struct Case {
    const char* why;
    int dx, dy;
    const char* command;  // a command the drag menu of that direction holds; null: none shown
  };
  // The opening cases sit exactly on the lengths set in SetUp, 80 across and 60 down or up, so
  // reaching the length is enough. 40 and 30 are half of each and open nothing.
  const Case cases[] = {
      {"80 to the right", 80, 0, "PointModeFree"},
      {"60 down", 0, 60, "ViewZoomIn"},
      {"80 to the left", -80, 0, "Undo"},
      {"40 right and 30 down stay inside", 40, 30, nullptr},
      {"60 up is the command bar's popup", 0, -60, "Select"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Runner is started again and the records are emptied, so that the counts below belong to this
    // gesture alone.
    ASSERT_EQ(sysKrnlDispatchCommand(runner, 3, nullptr, 0, 0), 1u);
    take();
    g_seen.clear();
    rk::wintest::clearTrackedPopups();
    right(true);
    // The first move goes half way, 40 of 80 or 30 of 60, and must not open the menu yet. In the
    // horizontal cases the popup's x shows this: it is centre.x + dx, not the half-way point.
    moveBy(c.dx / 2, c.dy / 2);
    moveBy(c.dx, c.dy);
    std::vector<rk::wintest::TrackedPopup> shown = rk::wintest::trackedPopups();
    if (c.command) {
      ASSERT_EQ(shown.size(), 1u);
      // The leading " #" and the closing newline make the id match whole; without them id 12 would
      // also be found in 112 or 123.
      const std::string item = " #" + std::to_string(tvsCmdGetCommandHandle(c.command)->id) + "\n";
      EXPECT_NE(shown[0].items.find(item), std::string::npos) << shown[0].items;
      EXPECT_EQ(shown[0].x, centre.x + c.dx);
    } else {
      EXPECT_TRUE(shown.empty());
    }
    right(false, c.dx, c.dy);
    EXPECT_EQ(backs(), 0) << "far from the press: no right click";
    // A gesture that ends at its release replays its press.
    const size_t presses = c.command ? 0u : 1u;
    EXPECT_EQ(pressesSeen(), presses);
    rk::wintest::advanceClock(1000);
  }
}

TEST_F(InputHooks, APressHeldPastTheDoubleClickTimeReachesTheWindow) {
  right(true);
  // Checks the limit to the millisecond: with a double-click time of 500, nothing arrives after
  // 499 and the press arrives after one more.
  rk::wintest::advanceClock(GetDoubleClickTime() - 1);
  EXPECT_TRUE(g_seen.empty());
  rk::wintest::advanceClock(1);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_RBUTTONDOWN));
  moveBy(200, 0);
  EXPECT_TRUE(rk::wintest::trackedPopups().empty()) << "the gesture ended with the replay";
  // The release is back at the centre, not at the 200 pixels of the last move, so it counts as
  // near the press.
  right(false);
  EXPECT_EQ(backs(), 1) << "a release near the press still steps back";
}

TEST_F(InputHooks, F1InADialogOrMenuOpensHelpOnce) {
  struct Case {
    const char* why;
    int code;
    int repeat;
    int modifier;  // held key, 0 none
    bool handled;
  };
  const Case cases[] = {
      {"F1 in a dialog", MSGF_DIALOGBOX, 1, 0, true},
      {"F1 held down repeats", MSGF_DIALOGBOX, 2, 0, false},
      {"Shift+F1 in a dialog", MSGF_DIALOGBOX, 1, VK_SHIFT, false},
      {"Ctrl+F1 in a menu", MSGF_MENU, 1, VK_CONTROL, false},
      {"F1 in a menu", MSGF_MENU, 1, 0, true},
      {"F1 in a scroll bar", 5, 1, 0, false},
      {"a negative code", -1, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rk::wintest::clearRecorders();
    if (c.modifier) rk::wintest::keyDown(c.modifier);
    rk::wintest::pumpUntilIdle();  // the key state follows the messages retrieved
    // The low word of lParam is the repeat count; a count of 2 stands for a key held down and is
    // refused.
    MSG m{frame, WM_KEYDOWN, VK_F1, static_cast<LPARAM>(c.repeat), 0, {}};
    // CallMsgFilterA hands the message and code straight to the filter hooks, so no real dialog or
    // menu has to be open.
    EXPECT_EQ(CallMsgFilterA(&m, c.code) != FALSE, c.handled);
    if (c.modifier) rk::wintest::keyUp(c.modifier);
    rk::wintest::pumpUntilIdle();
    EXPECT_EQ(rk::wintest::helpCalls().size(), c.handled ? 1u : 0u);
  }
  MSG other{frame, WM_KEYDOWN, VK_F2, 1, 0, {}};
  EXPECT_EQ(CallMsgFilterA(&other, MSGF_DIALOGBOX), FALSE);
}

TEST_F(InputHooks, F1InAMenuIsHelpOnTheHighlightedCommand) {
  CommandRecord* pointed = add("Pointed");
  rk::wintest::clearRecorders();
  HMENU bar = GetMenu(frame);
  SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(pointed->id, MF_STRING), reinterpret_cast<LPARAM>(bar));
  MSG f1{frame, WM_KEYDOWN, VK_F1, 1, 0, {}};
  ASSERT_TRUE(CallMsgFilterA(&f1, MSGF_MENU));
  ASSERT_EQ(rk::wintest::helpCalls().size(), 1u);
  EXPECT_EQ(rk::wintest::helpCalls()[0].key, "Pointed");
  SendMessageA(frame, WM_COMMAND, 0xE400, 0);
  ASSERT_EQ(rk::wintest::helpCalls().size(), 2u);
  EXPECT_EQ(rk::wintest::helpCalls()[1].key, "Pointed") << "the kernel's help key too";
  // Flags of 0xFFFF with a null menu are how Windows reports a closed menu, which ends the
  // highlight on Pointed.
  SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  SendMessageA(frame, WM_COMMAND, 0xE400, 0);
  ASSERT_EQ(rk::wintest::helpCalls().size(), 3u);
  EXPECT_EQ(rk::wintest::helpCalls()[2].key, "Runner") << "with the menu closed: the running command";
}

TEST_F(InputHooks, BothHooksComeAndGo) {
  // SetUp has already installed both hooks, so this is the second call.
  EXPECT_EQ(sysKrnlInstallHookProc(), 1) << "a second install keeps the hooks";
  const size_t hooks = rk::wintest::liveHooks();
  EXPECT_EQ(sysKrnlUninstallHookProc(), 1);
  EXPECT_EQ(rk::wintest::liveHooks(), hooks - 2);
  EXPECT_EQ(sysKrnlUninstallHookProc(), 0) << "nothing left to remove";
}

}  // namespace
