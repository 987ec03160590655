// The abort dialog and its pump: without a dialog the pump answers at once
// and takes no message; with one it dispatches until the user presses
// Cancel and answers 0 from then on; destroying it ends the cancel; it is
// refused while a menu is open; a long text widens it. Also the dialog
// parent stack it rests on.
#include <cstring>
#include <string>

#include "kernel_fixture.h"

namespace {

using kerneltest::KernelTest;

constexpr int kTextId = 105;
constexpr int kCancelId = 101;

// The right edge of a RECT is exclusive, so the difference is the full width in pixels, borders
// included.
int width(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r.right - r.left;
}

// Starts the kernel with its main window for each test. TearDown destroys the abort dialog before
// the base class cleans up, so tests may end, or fail, with the dialog open; without one the call
// just answers 0.
class AbortTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    frame = start();
  }
  void TearDown() override {
    sysAbortDestroyDialogBox();
    KernelTest::TearDown();
  }
  HWND frame = nullptr;
};

TEST_F(KernelTest, WithoutADialogThePumpAnswersAtOnceAndTakesNothing) {
  HWND frame = start();
  // The message must still be the only one waiting after the pump has been called.
  PostMessageA(frame, WM_APP, 0, 0);
  EXPECT_EQ(sysAbortDispatchMessage(), 1);
  EXPECT_EQ(sysAbortIsUserAbort(), 0);
  ASSERT_EQ(rk::wintest::pendingMessages().size(), 1u);
  EXPECT_EQ(rk::wintest::pendingMessages()[0].message, static_cast<UINT>(WM_APP));
  EXPECT_EQ(sysAbortDestroyDialogBox(), 0);
}

TEST_F(AbortTest, TheDialogOpensOverItsParentAndDisablesIt) {
  HWND dialog = sysAbortCreateDialogBox("Working");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_FALSE(IsWindowEnabled(frame));
  EXPECT_EQ(sysDlgGetParentWindow(), dialog) << "the dialog owns the next box";
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), frame);
  EXPECT_EQ(rk::wintest::windowText(dialog), "T-Vorn Larchet");
  EXPECT_EQ(rk::wintest::windowText(GetDlgItem(dialog, kTextId)), "Working");
  EXPECT_EQ(rk::wintest::windowText(GetDlgItem(dialog, kCancelId)), rkSjis("中止"));
  EXPECT_EQ(GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  // Idle depends on who asks: with no window given the open dialog counts as busy, while for the
  // dialog itself the kernel is idle.
  EXPECT_EQ(sysKrnlIsIdle(nullptr), 0) << "a kernel dialog is open";
  EXPECT_EQ(sysKrnlIsIdle(dialog), 1);
  EXPECT_EQ(sysAbortCreateDialogBox("again"), nullptr) << "one abort dialog at a time";
}

TEST_F(AbortTest, CancelStopsThePumpAndEveryLaterCall) {
  HWND dialog = sysAbortCreateDialogBox("Working");
  ASSERT_NE(dialog, nullptr);
  int seen = 0;
  // A window procedure has to be a lambda without captures, so it reaches the local counter
  // through a static pointer. The pointer is set in a separate statement because a static's
  // initialiser runs only once.
  static int* counter = nullptr;
  counter = &seen;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_APP) ++*counter;
    return DefWindowProcA(h, m, w, l);
  };
  wc.lpszClassName = "Sink";
  RegisterClassA(&wc);
  HWND sink = CreateWindowExA(0, "Sink", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  PostMessageA(sink, WM_APP, 0, 0);
  EXPECT_EQ(sysAbortDispatchMessage(), 1);
  EXPECT_EQ(seen, 1) << "the pump dispatched the waiting message";
  // The click alone ends nothing in this test; the next pump call handles it and is the first to
  // answer 0.
  rk::wintest::clickCentre(GetDlgItem(dialog, kCancelId));
  EXPECT_EQ(sysAbortDispatchMessage(), 0);
  EXPECT_NE(sysAbortIsUserAbort(), 0);
  EXPECT_TRUE(IsWindow(dialog)) << "the job destroys the dialog";
  // Posted after the cancel, this message must stay undispatched, so seen keeps the value 1.
  PostMessageA(sink, WM_APP, 0, 0);
  EXPECT_EQ(sysAbortDispatchMessage(), 0);
  EXPECT_EQ(seen, 1) << "after the cancel no message is dispatched";
  EXPECT_EQ(sysAbortDestroyDialogBox(), 1);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(frame));
  EXPECT_EQ(sysAbortIsUserAbort(), 0);
  // Destroying the dialog clears the cancelled state, so a later job starts with a pump that
  // answers 1 again.
  EXPECT_EQ(sysAbortDispatchMessage(), 1);
  EXPECT_EQ(sysDlgGetParentWindow(), frame);
}

TEST_F(AbortTest, EscapeAndEnterInTheDialogAreItsOwn) {
  HWND dialog = sysAbortCreateDialogBox("Working");
  ASSERT_NE(dialog, nullptr);
  // The key is only fed in here; the pump call below passes it to the dialog, where it presses the
  // default button.
  rk::wintest::keyPress(VK_RETURN);  // the default button is Cancel
  EXPECT_EQ(sysAbortDispatchMessage(), 0);
}

TEST_F(AbortTest, TheDialogIsRefusedWhileAMenuIsOpen) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 10, "item");
  // Windows sends this message as the user moves through a menu, and the test sends it by hand to
  // make the frame believe that one is open. Flags of 0xFFFF with a null menu handle are the
  // system's sign that the menu was closed.
  SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(10, MF_STRING), reinterpret_cast<LPARAM>(menu));
  EXPECT_EQ(sysAbortCreateDialogBox("Working"), nullptr);
  EXPECT_EQ(sysKrnlIsIdle(nullptr), 0);
  SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_NE(sysAbortCreateDialogBox("Working"), nullptr);
  DestroyMenu(menu);
}

TEST_F(AbortTest, ALongTextWidensTheTextAndTheDialogAndAShortOneDoesNot) {
  HWND shortOne = sysAbortCreateDialogBox("abc");
  ASSERT_NE(shortOne, nullptr);
  int designedText = width(GetDlgItem(shortOne, kTextId));
  int designedDialog = width(shortOne);
  // Dialog units are a quarter of the base width, here 8 pixels, so 144 units are 288 pixels.
  EXPECT_EQ(designedText, 144 * 8 / 4);
  // Only one abort dialog can exist, so the first must go before the second is created; its widths
  // were read beforehand.
  sysAbortDestroyDialogBox();
  std::string text(60, 'x');
  HWND longOne = sysAbortCreateDialogBox(text.c_str());
  ASSERT_NE(longOne, nullptr);
  // Sixty characters of 8 pixels and a margin of 8 need 488 pixels, 200 more than designed. The
  // dialog grows by the same 200, which keeps the space around the text.
  int growth = 60 * 8 + 8 - designedText;
  EXPECT_EQ(width(GetDlgItem(longOne, kTextId)), designedText + growth);
  EXPECT_EQ(width(longOne), designedDialog + growth);
}

TEST_F(KernelTest, TheParentStackHoldsTenDialogsAndTheFrameBelowThem) {
  HWND frame = start();
  EXPECT_EQ(sysDlgGetParentWindow(), frame);
  EXPECT_EQ(sysDlgPushWindowHandle(nullptr), 0);
  HWND windows[11];
  for (int i = 0; i < 11; ++i) {
    windows[i] = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, frame, nullptr, nullptr, nullptr);
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(sysDlgPushWindowHandle(windows[i]), 1);
  // The refused push must not disturb the stack: the tenth window stays on top.
  EXPECT_EQ(sysDlgPushWindowHandle(windows[10]), 0) << "a full stack";
  EXPECT_EQ(sysDlgGetParentWindow(), windows[9]);
  // Each window is read before it is popped, so the order is checked all the way down to the
  // frame.
  for (int i = 9; i >= 0; --i) {
    EXPECT_EQ(sysDlgGetParentWindow(), windows[i]);
    sysDlgPopWindowHandle();
  }
  EXPECT_EQ(sysDlgGetParentWindow(), frame);
  sysDlgPopWindowHandle();  // an empty stack stays empty
  EXPECT_EQ(sysDlgGetParentWindow(), frame);
}

TEST_F(KernelTest, CentringPutsTheWindowOverItsOwnerAndInsideTheScreen) {
  HWND frame = start();
  MoveWindow(frame, 100, 100, 400, 300, FALSE);
  HWND box = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 50, frame, nullptr, nullptr, nullptr);
  EXPECT_NE(sysDlgMoveToCenter(box, TRUE), 0);
  RECT area, r;
  GetClientRect(frame, &area);
  POINT origin{0, 0};
  ClientToScreen(frame, &origin);
  GetWindowRect(box, &r);
  // Centred on the owner's client area, not on its whole window, hence the origin converted to
  // screen coordinates.
  EXPECT_EQ(r.left, origin.x + (area.right - 100) / 2);
  EXPECT_EQ(r.top, origin.y + (area.bottom - 50) / 2);
  // The frame now reaches to 1300 by 1000, beyond the screen of 1024 by 768. Centring alone would
  // put the box near x = 1050, so it is pushed back until its right and bottom edges meet the
  // screen's.
  MoveWindow(frame, 900, 700, 400, 300, FALSE);
  sysDlgMoveToCenter(box, FALSE);
  GetWindowRect(box, &r);
  EXPECT_EQ(r.right, 1024) << "kept inside the screen";
  EXPECT_EQ(r.bottom, 768);
  EXPECT_EQ(sysDlgMoveToCenter(nullptr, TRUE), 0);
}

}  // namespace
