// Focus and activation: the message order of activating a window (the
// application first, then the old window's deactivation, then the new
// one's activation and focus), deactivating the application, and where
// focus and activation go when windows are hidden, disabled or destroyed.
#include "window_fixture.h"

namespace {

using wintest::WindowTest;

// Two top-level windows and a child of the first are shown with SW_SHOWNA, which activates
// nothing, so each test starts with no active window and no focus. The log is cleared last to keep
// creation and showing out of it.
class FocusTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    registerRecorder();
    a = makeTop("A", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    b = makeTop("B", WS_OVERLAPPEDWINDOW, 400, 0, 300, 200);
    childA = makeChild(a, "a1", 1);
    ShowWindow(a, SW_SHOWNA);
    ShowWindow(b, SW_SHOWNA);
    log().clear();
  }
  // The entries name only window and message, not whether a state was gained or lost. That follows
  // from the order: "A:ACTIVATE" ahead of "B:ACTIVATE" is A's deactivation.
  std::vector<std::string> focusLog() {
    return logOf({"ACTIVATEAPP", "NCACTIVATE", "ACTIVATE", "SETFOCUS", "KILLFOCUS"});
  }
  HWND a = nullptr, b = nullptr, childA = nullptr;
};

// Activating A first gives the focus to A itself; only then does it move on to the child, which
// explains A's SETFOCUS and KILLFOCUS before "a1:SETFOCUS". The null result says that nothing had
// the focus before.
TEST_F(FocusTest, FocusingAChildActivatesItsWindowFirst) {
  EXPECT_EQ(SetFocus(childA), nullptr);
  EXPECT_EQ(focusLog(), (std::vector<std::string>{"B:ACTIVATEAPP", "A:ACTIVATEAPP", "A:NCACTIVATE", "A:ACTIVATE",
                                                  "A:SETFOCUS", "A:KILLFOCUS", "a1:SETFOCUS"}));
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), childA);
}

// The call returns the window active until then. The child keeps the focus until B is active, so
// its KILLFOCUS comes after both windows' ACTIVATE.
TEST_F(FocusTest, ActivatingAnotherWindowDeactivatesTheOldOneBeforeMovingTheFocus) {
  SetFocus(childA);
  log().clear();
  EXPECT_EQ(SetActiveWindow(b), a);
  EXPECT_EQ(focusLog(), (std::vector<std::string>{"A:NCACTIVATE", "A:ACTIVATE", "B:NCACTIVATE", "B:ACTIVATE",
                                                  "a1:KILLFOCUS", "B:SETFOCUS"}));
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(GetTopWindow(nullptr), b) << "activation raises the window";
}

// Here the window loses activation and focus before the application messages, the reverse of the
// order on entry. Both top-level windows are told of the change; the child is not. On return, A
// must be active again without being asked for.
TEST_F(FocusTest, LeavingTheApplicationDeactivatesAndRemovesTheFocus) {
  SetFocus(childA);
  log().clear();
  rk::wintest::setAppActive(false);
  EXPECT_EQ(focusLog(), (std::vector<std::string>{"A:NCACTIVATE", "A:ACTIVATE", "a1:KILLFOCUS", "A:ACTIVATEAPP",
                                                  "B:ACTIVATEAPP"}));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  log().clear();
  rk::wintest::setAppActive(true);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(logOf({"ACTIVATEAPP"}).size(), 2u);
}

// Each step builds on the one before. When B is destroyed, A still exists but is hidden, so it
// cannot take the activation.
TEST_F(FocusTest, HidingOrDestroyingMovesFocusAndActivationOn) {
  SetFocus(childA);
  ShowWindow(childA, SW_HIDE);
  EXPECT_EQ(GetFocus(), a) << "a hidden child gives the focus to its parent";
  ShowWindow(a, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), b) << "a hidden window gives the activation on";
  EXPECT_EQ(GetFocus(), b);
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), nullptr) << "nothing visible is left";
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(FocusTest, DisablingTheFocusWindowTakesTheFocusAway) {
  SetFocus(childA);
  // EnableWindow returns whether the window was disabled before the call, not whether the call
  // succeeded.
  EXPECT_FALSE(EnableWindow(childA, FALSE));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_TRUE(EnableWindow(childA, TRUE)) << "it was disabled";
  EXPECT_TRUE(IsWindowEnabled(childA));
}

// B was active just before the popup, so this tells handing activation to the owner apart from
// handing it to the last active window.
TEST_F(FocusTest, AnOwnedWindowGivesTheActivationBackToItsOwner) {
  HWND popup = CreateWindowExA(0, "Recorder", "P", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 100, 80, a, nullptr,
                               nullptr, nullptr);
  SetActiveWindow(b);
  SetActiveWindow(popup);
  DestroyWindow(popup);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetParent(popup), nullptr);
}

// The owned popup is destroyed completely before A gets its own DESTROY. Within A's tree DESTROY
// runs from parent to child and NCDESTROY from child to parent, so a window's children are gone by
// its NCDESTROY.
TEST_F(FocusTest, DestroyingAWindowDestroysItsOwnedWindowsAndChildrenInOrder) {
  HWND popup = CreateWindowExA(0, "Recorder", "P", WS_POPUP, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
  makeChild(childA, "a2", 2);
  log().clear();
  DestroyWindow(a);
  EXPECT_EQ(logOf({"DESTROY", "NCDESTROY"}),
            (std::vector<std::string>{"P:DESTROY", "P:NCDESTROY", "A:DESTROY", "a1:DESTROY", "a2:DESTROY",
                                      "a2:NCDESTROY", "a1:NCDESTROY", "A:NCDESTROY"}));
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_FALSE(IsWindow(childA));
}

}  // namespace
