// Input: the mouse hook sees each press and can swallow it, capture keeps
// the mouse with one window, double clicks need CS_DBLCLKS and the time and
// box, key state follows the retrieved messages, the keyboard hook can drop
// keys, and dropped files reach the accepting window with their point.
#include "window_fixture.h"

namespace {

using wintest::WindowTest;

// Shared with the hook, which is a plain function and cannot capture. A null handle means that no
// hook is installed, which TearDown relies on.
struct HookState {
  std::vector<UINT> seen;
  bool swallowPresses = false;
  HHOOK hook = nullptr;
};
HookState g_hook;

// Records each message before deciding on it, so swallowed presses are seen as well. A nonzero
// result drops the message; otherwise the next hook is called. Only presses in a client area are
// dropped, never releases.
LRESULT mouseHook(int code, WPARAM message, LPARAM info) {
  if (code == HC_ACTION) {
    g_hook.seen.push_back(static_cast<UINT>(message));
    const MOUSEHOOKSTRUCT* m = reinterpret_cast<const MOUSEHOOKSTRUCT*>(info);
    if (g_hook.swallowPresses && message == WM_LBUTTONDOWN && m->wHitTestCode == HTCLIENT) return 1;
  }
  return CallNextHookEx(g_hook.hook, code, message, info);
}

// The recorder class has CS_DBLCLKS, so a quick second press arrives as a double click. Messages
// from creating and showing the windows are pumped and cleared away before a test starts.
class InputTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    registerRecorder("Recorder", CS_DBLCLKS);
    top = makeTop("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    child = makeChild(top, "child", 5, 20, 20, 100, 50);
    rk::wintest::pumpUntilIdle();
    log().clear();
    g_hook = {};
  }
  void TearDown() override {
    // Removes a hook left behind when a test stops early at a failed assertion, so it cannot act
    // on the next test.
    if (g_hook.hook) UnhookWindowsHookEx(g_hook.hook);
    WindowTest::TearDown();
  }
  POINT screenOf(HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    return p;
  }
  HWND top = nullptr;
  HWND child = nullptr;
};

TEST_F(InputTest, AMouseHookSeesEveryPressAndSwallowsOne) {
  g_hook.hook = SetWindowsHookExA(WH_MOUSE, mouseHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_hook.hook, nullptr);
  g_hook.swallowPresses = true;
  rk::wintest::click(child, 5, 5);
  rk::wintest::pumpUntilIdle();
  // The release still arrives although its press was dropped: the hook judges each message
  // separately.
  EXPECT_EQ(logOf({"LBUTTONDOWN", "LBUTTONUP"}), (std::vector<std::string>{"child:LBUTTONUP"}));
  EXPECT_EQ(g_hook.seen, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
  g_hook.swallowPresses = false;
  log().clear();
  // Puts the second click beyond the double-click time; otherwise it could arrive as
  // LBUTTONDBLCLK, which the expected list does not hold.
  rk::wintest::advanceClock(1000);
  rk::wintest::click(child, 5, 5);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(logOf({"LBUTTONDOWN", "LBUTTONUP"}), (std::vector<std::string>{"child:LBUTTONDOWN", "child:LBUTTONUP"}));
  EXPECT_TRUE(UnhookWindowsHookEx(g_hook.hook));
  EXPECT_FALSE(UnhookWindowsHookEx(g_hook.hook));
  // Cleared so that TearDown does not unhook a third time.
  g_hook.hook = nullptr;
}

TEST_F(InputTest, ClientCoordinatesAndKeyFlagsComeWithTheMessage) {
  std::vector<LPARAM> points;
  std::vector<WPARAM> keys;
  handlers()[WM_LBUTTONDOWN] = [&](HWND, UINT, WPARAM w, LPARAM l, LRESULT*) {
    points.push_back(l);
    keys.push_back(w);
    return false;
  };
  // Nothing is pumped until Shift is up again, so the flags must reflect the keys as they were at
  // the click, not at the time of retrieval.
  rk::wintest::keyDown(VK_SHIFT);
  rk::wintest::click(child, 7, 9);
  rk::wintest::keyUp(VK_SHIFT);
  rk::wintest::pumpUntilIdle();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(points[0]), 7);
  EXPECT_EQ(GET_Y_LPARAM(points[0]), 9);
  EXPECT_EQ(keys[0], static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
}

// The child covers 20 to 120 across and 20 to 70 down in its parent, so the point (300, 250) lies
// well outside it and the press reaches it through the capture alone. After the release the same
// point belongs to the top window again.
TEST_F(InputTest, CaptureKeepsTheMouseWithOneWindowUntilReleased) {
  SetCapture(child);
  POINT outside = screenOf(top, 300, 250);
  rk::wintest::mouseButton(0, true, outside.x, outside.y);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(logOf({"LBUTTONDOWN"}), (std::vector<std::string>{"child:LBUTTONDOWN"}));
  log().clear();
  ReleaseCapture();
  // Checked without pumping, because the message is sent during ReleaseCapture and not queued.
  EXPECT_EQ(logOf({"CAPTURECHANGED"}), (std::vector<std::string>{"child:CAPTURECHANGED"}));
  rk::wintest::mouseButton(0, false, outside.x, outside.y);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(logOf({"LBUTTONUP"}), (std::vector<std::string>{"top:LBUTTONUP"}));
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTheTimeAndTheBox) {
  struct Case {
    const char* why;
    int64_t pause;
    int dx;
    bool doubled;
  };
  // The rows sit on both sides of each limit: a pause of 500 still counts and 501 does not, a
  // shift of 2 pixels still counts and 3 does not.
  const Case cases[] = {
      {"quick and near", 100, 0, true},
      {"the full double-click time", 500, 2, true},
      {"too slow", 501, 0, false},
      {"too far", 100, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    log().clear();
    // Keeps the first click of a row from pairing with the last click of the row before.
    rk::wintest::advanceClock(5000);
    rk::wintest::click(child, 10, 10);
    rk::wintest::advanceClock(c.pause);
    rk::wintest::click(child, 10 + c.dx, 10);
    rk::wintest::pumpUntilIdle();
    std::vector<std::string> presses = logOf({"LBUTTONDOWN", "LBUTTONDBLCLK"});
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[1], c.doubled ? "child:LBUTTONDBLCLK" : "child:LBUTTONDOWN");
  }
  // With the longer time a pause of 800, too slow under the former 500, makes a double click.
  SetDoubleClickTime(1000);
  log().clear();
  rk::wintest::advanceClock(5000);
  rk::wintest::click(child, 10, 10);
  rk::wintest::advanceClock(800);
  rk::wintest::click(child, 10, 10);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(logOf({"LBUTTONDBLCLK"}).size(), 1u);
}

// GetAsyncKeyState follows the events as they are made, while GetKeyState changes only when the
// thread retrieves the key message, hence the different answers before the pump.
TEST_F(InputTest, KeyStateFollowsRetrievedMessagesAndAsyncStateTheEvents) {
  SetFocus(child);
  rk::wintest::keyDown(VK_CONTROL);
  EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000) << "not retrieved yet";
  rk::wintest::pumpUntilIdle();
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  rk::wintest::keyUp(VK_CONTROL);
  rk::wintest::pumpUntilIdle();
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  // Pressed-since-last-asked is cleared by asking.
  rk::wintest::keyPress(VK_ESCAPE);
  EXPECT_TRUE(GetAsyncKeyState(VK_ESCAPE) & 1);
  EXPECT_FALSE(GetAsyncKeyState(VK_ESCAPE) & 1);
}

TEST_F(InputTest, AKeyboardHookDropsAKey) {
  // Static so that the lambda can use it without capturing; only a lambda without captures
  // converts to the hook's function pointer.
  static HHOOK hook = nullptr;
  hook = SetWindowsHookExA(
      WH_KEYBOARD,
      [](int code, WPARAM key, LPARAM flags) -> LRESULT {
        if (code == HC_ACTION && key == 'Q') return 1;
        return CallNextHookEx(hook, code, key, flags);
      },
      nullptr, GetCurrentThreadId());
  SetFocus(child);
  rk::wintest::keyPress('Q');
  rk::wintest::keyPress('W');
  // Cleared after the keys are queued and before they are retrieved, so the log holds just what
  // came past the hook. The log does not name the key, but one entry for two keys shows that one
  // was dropped.
  log().clear();
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(logOf({"KEYDOWN"}), (std::vector<std::string>{"child:KEYDOWN"}));
  UnhookWindowsHookEx(hook);
}

// The drop lands on the child, which accepts no files, so the search goes up to the top window.
// The handle is kept by the handler and read after the pump; the test then owns it and must call
// DragFinish.
TEST_F(InputTest, DroppedFilesReachTheAcceptingAncestorWithTheirPoint) {
  POINT p = screenOf(child, 3, 4);
  EXPECT_FALSE(rk::wintest::dropFiles(p.x, p.y, {"a.piw"})) << "nobody accepts files";
  DragAcceptFiles(top, TRUE);
  HDROP drop = nullptr;
  handlers()[WM_DROPFILES] = [&drop](HWND, UINT, WPARAM w, LPARAM, LRESULT*) {
    drop = reinterpret_cast<HDROP>(w);
    return true;
  };
  ASSERT_TRUE(rk::wintest::dropFiles(p.x, p.y, {"C:\\a.piw", "b.piw"}));
  rk::wintest::pumpUntilIdle();
  ASSERT_NE(drop, nullptr);
  // The index 0xFFFFFFFF asks for the number of files rather than for a name.
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
  char name[8];
  // Without a buffer the result is the length without the ending zero, 8 for "C:\a.piw". The
  // buffer of 8 below has room for 7 characters and the zero, so the name is cut to "C:\a.pi".
  EXPECT_EQ(DragQueryFileA(drop, 0, nullptr, 0), 8u);
  EXPECT_EQ(DragQueryFileA(drop, 0, name, sizeof name), 7u);
  EXPECT_STREQ(name, "C:\\a.pi");
  POINT at;
  EXPECT_TRUE(DragQueryPoint(drop, &at));
  // The point comes in client coordinates of the accepting window, not of the child it was dropped
  // on, so the expected value is converted for the top window.
  POINT expected = screenOf(child, 3, 4);
  ScreenToClient(top, &expected);
  EXPECT_EQ(at.x, expected.x);
  EXPECT_EQ(at.y, expected.y);
  DragFinish(drop);
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u);
  // On the caption: outside the client area.
  RECT frame;
  GetWindowRect(top, &frame);
  drop = nullptr;
  ASSERT_TRUE(rk::wintest::dropFiles(frame.left + 50, frame.top + 10, {"c.piw"}));
  rk::wintest::pumpUntilIdle();
  // A false result says that the point is outside the client area; the drop itself was still
  // delivered.
  EXPECT_FALSE(DragQueryPoint(drop, &at));
  DragFinish(drop);
}

// The question whether to activate starts at the child and passes up to its parent. Then the old
// window is deactivated, the new one activated, and only after that does the press reach the
// child.
TEST_F(InputTest, APressOnAnInactiveWindowActivatesItFirst) {
  HWND other = makeTop("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 400, 200, 150);
  rk::wintest::pumpUntilIdle();
  ASSERT_EQ(GetActiveWindow(), other);
  log().clear();
  rk::wintest::click(child, 5, 5);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), top);
  std::vector<std::string> order = logOf({"MOUSEACTIVATE", "ACTIVATE", "LBUTTONDOWN"});
  EXPECT_EQ(order, (std::vector<std::string>{"child:MOUSEACTIVATE", "top:MOUSEACTIVATE", "other:ACTIVATE",
                                             "top:ACTIVATE", "child:LBUTTONDOWN"}));
}

// Disabling the top window also shuts out its child, which is itself still enabled. In the second
// half only the child is disabled, and the click goes to the enabled parent beneath it.
TEST_F(InputTest, ADisabledWindowTakesNoClicks) {
  EnableWindow(top, FALSE);
  rk::wintest::click(child, 5, 5);
  rk::wintest::pumpUntilIdle();
  EXPECT_TRUE(logOf({"LBUTTONDOWN", "LBUTTONUP"}).empty());
  EnableWindow(child, FALSE);
  EnableWindow(top, TRUE);
  rk::wintest::click(child, 5, 5);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(logOf({"LBUTTONDOWN"}), (std::vector<std::string>{"top:LBUTTONDOWN"}));
}

}  // namespace
