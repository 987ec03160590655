// The window side of drawing windows: the drag track of the left button
// on the virtual clock (first delay, repeat interval, movement distance,
// release outside), the point on release and the drag zone, the user's
// close through WindowClose with the system menu's Close following it, and
// the mouse cursor over a window where the command draws its own.
#include <algorithm>

#include "command_fixture.h"

namespace {

using commandtest::CommandTest;
using commandtest::kDefault;

// ORed into the answer that begin() uses by default. The last case of the empty-setting test
// passes 0x100 without it, and there a held button gives no second point.
constexpr uint32_t kRepeat = 1u << 26;

class MdiChildTest : public CommandTest {
 protected:
  // Goes straight to KernelTest's SetUp, so nothing that CommandTest adds to set-up runs. begin()
  // calls start() itself, after it has written the settings that each test chooses.
  void SetUp() override {
    kerneltest::KernelTest::SetUp();
    commandtest::scripts().clear();
    commandtest::events().clear();
  }
  // The frame shown with one drawing window and a command taking points.
  void begin(const char* dragTrack, uint32_t answer = 0x100 | kRepeat) {
    // The settings are written before start(), so the frame comes up with this drag track already
    // in place.
    setting("System Generation", "AutoSave", "0");
    setting("General", "DragTrack", dragTrack);
    frame = start();
    sysKrnlShowTopWindow(SW_SHOWNORMAL);
    record = tvsWndCreateWindow(1, "drawing", nullptr);
    // A failed ASSERT here leaves only begin(); the calling test would still run on.
    ASSERT_NE(record, nullptr);
    child = sysWndConvTvsToWin(record);
    SetFocus(frame);
    RECT r;
    GetWindowRect(child, &r);
    // Screen coordinates, because GetWindowRect gives them. The mouse helpers below add their
    // offsets to this point.
    centre = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Gives the same answer to messages 3 and 22, so the flags under test hold from the start and
    // after each point. Only message 22 raises points.
    add("Drag", 0, 0, [this, answer](uint32_t m, WPARAM, LPARAM) {
      if (m == 22) ++points;
      return m == 3 || m == 22 ? answer : kDefault;
    });
    ASSERT_EQ(sysKrnlDispatchCommand(tvsCmdGetCommandHandle("Drag"), 3, nullptr, 0, 0), 1u);
  }
  // Moves first so that the mouse already stands where the button goes down. The pump then handles
  // the input, so points can be checked as soon as press() returns.
  void press(int dx = 0) {
    rk::wintest::mouseMove(centre.x + dx, centre.y);
    rk::wintest::mouseButton(0, true, centre.x + dx, centre.y);
    rk::wintest::pumpUntilIdle();
  }
  // Offsets count from the centre, not from where the mouse was: moveTo(5) followed by moveTo(6,
  // 6) is a step of (1, 6).
  void moveTo(int dx, int dy = 0) {
    rk::wintest::mouseMove(centre.x + dx, centre.y + dy);
    rk::wintest::pumpUntilIdle();
  }
  // Sends no move of its own, so the caller passes the x offset where the mouse was left.
  void release(int dx = 0) {
    rk::wintest::mouseButton(0, false, centre.x + dx, centre.y);
    rk::wintest::pumpUntilIdle();
  }
  DrawWindowRecord* record = nullptr;
  HWND child = nullptr;
  POINT centre{0, 0};
  // begin() does not reset this; a test that calls it in a loop sets it back to 0 itself.
  int points = 0;
};

TEST_F(MdiChildTest, HoldingTheButtonRepeatsAfterTheDelayAndEveryDistanceThenAtTheInterval) {
  begin("300 100 8");
  press();
  EXPECT_EQ(points, 1) << "at once";
  moveTo(10);
  EXPECT_EQ(points, 1) << "no movement repeat before the first timer repeat";
  moveTo(0);
  // 299 and then 1 pin the first delay to exactly 300. The mouse is back on the point of the
  // press, so distance plays no part.
  rk::wintest::advanceClock(299);
  EXPECT_EQ(points, 1);
  rk::wintest::advanceClock(1);
  EXPECT_EQ(points, 2);
  // The interval of 100 is not in use yet: until a movement has repeated the point, the timer goes
  // on with the first delay.
  rk::wintest::advanceClock(300);
  EXPECT_EQ(points, 3) << "the timer keeps its period while the mouse rests";
  moveTo(5);
  EXPECT_EQ(points, 3) << "less than the distance";
  // Each axis moves only 6, under the distance of 8, but the straight line is the root of 72,
  // about 8.5. A check of each axis by itself would miss this repeat.
  moveTo(6, 6);
  EXPECT_EQ(points, 4) << "8.5 pixels from the last point";
  rk::wintest::advanceClock(100);
  EXPECT_EQ(points, 5) << "from then on at the repeat interval";
  release(6);
  EXPECT_EQ(points, 5);
  rk::wintest::advanceClock(1000);
  EXPECT_EQ(points, 5) << "the release ends the track";
  EXPECT_EQ(rk::wintest::liveTimers(), 0u);
}

TEST_F(MdiChildTest, WithoutADistanceOnlyTheTimerRepeats) {
  begin("300 100 0");
  press();
  rk::wintest::advanceClock(300);
  EXPECT_EQ(points, 2);
  // A third number of 0 switches movement repeats off, so even 30 pixels add no point.
  moveTo(30);
  EXPECT_EQ(points, 2);
  release(30);
}

TEST_F(MdiChildTest, AnEmptySettingOrACommandNotAskingRepeatsNothing) {
  for (const char* dragTrack : {"", "0 100 8"}) {
    SCOPED_TRACE(dragTrack);
    begin(dragTrack);
    press();
    rk::wintest::advanceClock(1000);
    EXPECT_EQ(points, 1);
    release();
    // The next begin() needs a new frame, because the drag track setting differs in each turn.
    stop();
    points = 0;
  }
  // The same track that repeats in the first test, so the missing kRepeat bit alone makes the
  // difference.
  begin("300 100 8", 0x100);
  press();
  rk::wintest::advanceClock(1000);
  EXPECT_EQ(points, 1) << "the command asks for no repeats";
  EXPECT_EQ(rk::wintest::liveTimers(), 0u);
}

TEST_F(MdiChildTest, ReleasingOutsideTheWindowEndsTheTrackAtTheNextTick) {
  begin("300 100 8");
  press();
  RECT frameRect;
  GetWindowRect(frame, &frameRect);
  // Beyond the frame's bottom right corner, so the button-up reaches neither the frame nor the
  // drawing window. The timer therefore lives on until its next tick, at 300, which ends the track
  // without delivering a point.
  rk::wintest::mouseMove(frameRect.right + 50, frameRect.bottom + 50);
  rk::wintest::mouseButton(0, false, frameRect.right + 50, frameRect.bottom + 50);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(rk::wintest::liveTimers(), 1u) << "the window never heard the release";
  rk::wintest::advanceClock(300);
  EXPECT_EQ(points, 1);
  EXPECT_EQ(rk::wintest::liveTimers(), 0u);
}

TEST_F(MdiChildTest, AReleaseDeliversAPointUnlessThePressMarkedADragZone) {
  constexpr uint32_t kDragZone = 1u << 27, kOnRelease = 1u << 28;
  // The press gives one point in each row. Only kOnRelease without kDragZone adds a second, on
  // release; with both bits set the drag zone wins and the count stays 1.
  struct Row {
    uint32_t answer;
    int points;
  } rows[] = {{0x100, 1}, {0x100 | kOnRelease, 2}, {0x100 | kDragZone | kOnRelease, 1}, {0x100 | kDragZone, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer);
    // An empty drag track keeps timer and movement repeats out of the count.
    begin("", row.answer);
    press();
    release();
    EXPECT_EQ(points, row.points);
    stop();
    points = 0;
  }
}

TEST_F(MdiChildTest, ClosingStartsWindowCloseAndItsSystemMenuFollowsIt) {
  begin("");
  bool mayStart = true;
  // mayStart is captured by reference, so changing it below alters the answer to message 2 without
  // registering the command again.
  add("WindowClose", 0, kCmdFlagAskStart, [&](uint32_t m, WPARAM, LPARAM) {
    if (m == 2) return mayStart ? 1u : 0u;
    return m == 3 ? 0x1u : kDefault;
  });
  // Takes away the events of begin(), so the WindowClose:3 found below comes from WM_CLOSE.
  take();
  SendMessageA(child, WM_CLOSE, 0, 0);
  // WM_CLOSE only starts the command. The scripted one destroys nothing, so the window must still
  // be there.
  EXPECT_TRUE(IsWindow(child));
  std::vector<std::string> events = take();
  EXPECT_NE(std::find(events.begin(), events.end(), "WindowClose:3"), events.end());

  HMENU system = GetSystemMenu(child, FALSE);
  ASSERT_NE(system, nullptr);
  // The TRUE in the high word marks the popup as the window's system menu. Opening it is what
  // makes the Close item follow the command's answer.
  SendMessageA(child, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
  // GetMenuState gives all bits set for an item that is not there, so this also fails if Close is
  // missing.
  EXPECT_EQ(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  mayStart = false;
  SendMessageA(child, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
  EXPECT_EQ(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
}

TEST_F(MdiChildTest, TheMouseCursorHidesWhereTheCommandDrawsItsOwn) {
  begin("");
  // Sends WM_SETCURSOR by hand, as Windows does for a mouse move over the client area, after
  // clearing what earlier calls recorded.
  auto setCursor = [&] {
    rk::wintest::clearRecorders();
    SendMessageA(child, WM_SETCURSOR, reinterpret_cast<WPARAM>(child), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return rk::wintest::cursorShape();
  };
  EXPECT_NE(setCursor(), 0) << "no cursor type: the class cursor";
  tvsCmdSetCursorType(1);
  EXPECT_EQ(setCursor(), 0) << "hidden";
  DrawWindowRecord* other = tvsWndCreateWindow(2, "other drawing", nullptr);
  ASSERT_NE(other, nullptr);
  // Limits the command to the other window. Cursor type 1 is still set, yet child shows its class
  // cursor again, so the mask decides window by window.
  tvsCmdSetWindowMaskEx(1, other);
  EXPECT_NE(setCursor(), 0) << "this window gives the command no input";
}

}  // namespace
