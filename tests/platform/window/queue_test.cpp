// The thread's queue: sends nest and return at once, posts keep their
// order and come before input, paint and timers, peeking without removal
// leaves the message, WM_QUIT ends GetMessage, and a queue that can never
// fill does not hang GetMessage.
#include "window_fixture.h"

namespace {

using wintest::WindowTest;

class QueueTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    registerRecorder();
    a = makeTop("a");
    b = makeTop("b");
    log().clear();
  }
  HWND a = nullptr;
  HWND b = nullptr;
};

// The depth goes 0, 1, 2, 3, with a and b calling each other. At depth 3 a answers 100, and each
// of the three levels on the way back adds 10 in b and 1 in a, which gives 133.
TEST_F(QueueTest, NestedSendsRunInsideEachOtherAndReturnTheirAnswers) {
  handlers()[WM_USER] = [this](HWND hwnd, UINT, WPARAM depth, LPARAM, LRESULT* result) {
    if (hwnd == a && depth < 3) {
      *result = SendMessageA(b, WM_USER + 1, depth, 0) + 1;
    } else {
      *result = 100;
    }
    return true;
  };
  handlers()[WM_USER + 1] = [this](HWND, UINT, WPARAM depth, LPARAM, LRESULT* result) {
    *result = SendMessageA(a, WM_USER, depth + 1, 0) + 10;
    return true;
  };
  EXPECT_EQ(SendMessageA(a, WM_USER, 0, 0), 100 + 3 * 11);
  EXPECT_EQ(log(), (std::vector<std::string>{"a:USER", "b:USER1", "a:USER", "b:USER1", "a:USER", "b:USER1",
                                             "a:USER"}));
  // Sent messages go straight to the window procedure, so nothing may be left in the queue.
  EXPECT_TRUE(rk::wintest::pendingMessages().empty());
}

TEST_F(QueueTest, SendToADestroyedWindowAnswersZero) {
  DestroyWindow(b);
  // Clears the error code so that the one checked below must come from the send.
  SetLastError(0);
  EXPECT_EQ(SendMessageA(b, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(PostMessageA(b, WM_USER, 0, 0));
}

TEST_F(QueueTest, PostedMessagesComeInOrderBeforeInputAndTimers) {
  ShowWindow(a, SW_SHOW);
  rk::wintest::pumpUntilIdle();
  SetTimer(a, 7, 10, nullptr);
  // The timer is due before anything is posted or clicked, yet it must still come out last: the
  // order follows the kind of message, not its age.
  rkClockAdvance(10);
  rk::wintest::clickCentre(a);  // input
  PostMessageA(b, WM_USER, 1, 0);
  PostMessageA(a, WM_USER, 2, 0);
  // A message without a window goes to the thread itself and keeps its place among the other
  // posts.
  PostMessageA(nullptr, WM_USER + 2, 3, 0);
  std::vector<UINT> order;
  std::vector<WPARAM> params;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    // The click may bring mouse movement and cursor messages with it. They are skipped, because
    // only the order of posts, buttons and timer matters here.
    if (m.message == WM_MOUSEMOVE || m.message == WM_SETCURSOR) continue;
    order.push_back(m.message);
    params.push_back(m.wParam);
  }
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(std::vector<UINT>(order.begin(), order.begin() + 3), (std::vector<UINT>{WM_USER, WM_USER, WM_USER + 2}));
  EXPECT_EQ(std::vector<WPARAM>(params.begin(), params.begin() + 3), (std::vector<WPARAM>{1, 2, 3}));
  EXPECT_EQ(order[3], static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(order[4], static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(order[5], static_cast<UINT>(WM_TIMER));
}

// The queue holds a's message, then b's. Peeking without removal finds a's twice, the filters by
// window and range then reach past it to b's, and a's is still there at the end.
TEST_F(QueueTest, PeekWithoutRemovalLeavesTheMessageAndFiltersByWindowAndRange) {
  PostMessageA(a, WM_USER, 1, 0);
  PostMessageA(b, WM_USER + 1, 2, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.hwnd, a);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.hwnd, a) << "a peek without removal leaves it first";
  ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, QuitEndsGetMessageAfterThePostedMessages) {
  PostMessageA(a, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG m;
  EXPECT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  // A return of zero is the sign to leave the loop. The exit code 3 arrives in wParam, and taking
  // the message also clears the pending quit.
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(rk::wintest::quitPending());
}

TEST_F(QueueTest, GetMessageWaitsForTheNextTimerOnTheVirtualClockAndFailsWithNothingToWaitFor) {
  SetTimer(a, 1, 5000, nullptr);
  MSG m;
  // Compared with TRUE because the failure value -1 is not zero either and would pass a plain
  // truth test.
  ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  // Nothing else was waiting, so GetMessageA moved the virtual clock forward to the timer's due
  // time instead of really waiting.
  EXPECT_EQ(rkClockNowMs(), wintest::kClockStart + 5000);
  KillTimer(a, 1);
  EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), -1);
}

TEST_F(QueueTest, TranslateTurnsKeyDownsIntoCharactersForTheFocus) {
  SetFocus(a);
  rk::wintest::keyDown(VK_SHIFT);
  rk::wintest::keyPress('A');
  rk::wintest::keyUp(VK_SHIFT);
  rk::wintest::keyPress('B');
  // The keys are still queued at this point, so clearing the log loses none of their messages.
  log().clear();
  rk::wintest::pumpUntilIdle();
  // Shift makes no character of its own, so four keys in play give only two WM_CHAR messages.
  EXPECT_EQ(logOf({"CHAR"}), (std::vector<std::string>{"a:CHAR", "a:CHAR"}));
  std::vector<WPARAM> chars;
  handlers()[WM_CHAR] = [&chars](HWND, UINT, WPARAM c, LPARAM, LRESULT*) {
    chars.push_back(c);
    return false;
  };
  rk::wintest::keyPress('7');
  rk::wintest::keyPress(VK_RETURN);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(chars, (std::vector<WPARAM>{'7', '\r'}));
}

TEST_F(QueueTest, QueueStatusAndInputStateTellWhatWaits) {
  // The high word tells what is in the queue now; the low word would tell what has arrived since
  // the last call.
  EXPECT_EQ(HIWORD(GetQueueStatus(QS_ALLINPUT)), 0);
  PostMessageA(a, WM_USER, 0, 0);
  EXPECT_TRUE(HIWORD(GetQueueStatus(QS_ALLINPUT)) & QS_POSTMESSAGE);
  // GetInputState looks only at keyboard and mouse-button input, so a posted message does not
  // count until the key press below.
  EXPECT_FALSE(GetInputState());
  SetFocus(a);
  rk::wintest::keyDown('X');
  EXPECT_TRUE(GetInputState());
  EXPECT_TRUE(HIWORD(GetQueueStatus(QS_ALLINPUT)) & QS_KEY);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(HIWORD(GetQueueStatus(QS_ALLINPUT)), 0);
}

TEST_F(QueueTest, PaintComesWhileAnUpdateRegionIsPendingAndValidatingEndsIt) {
  ShowWindow(a, SW_SHOWNA);
  rk::wintest::pumpUntilIdle();
  int paints = 0;
  handlers()[WM_PAINT] = [&paints](HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    ++paints;
    // Validation is needed to end the painting: a region left invalid would bring WM_PAINT again
    // and again.
    return false;  // the default procedure validates
  };
  RECT inner{5, 5, 20, 20};
  InvalidateRect(a, &inner, TRUE);
  RECT pending;
  EXPECT_TRUE(GetUpdateRect(a, &pending, FALSE));
  // The pending area is exactly the invalidated part, not the whole client area.
  EXPECT_TRUE(EqualRect(&pending, &inner));
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(paints, 1);
  EXPECT_FALSE(GetUpdateRect(a, &pending, FALSE));
  InvalidateRect(b, nullptr, TRUE);  // hidden: nothing to paint
  // The count of handled messages is zero, as a hidden window gets no WM_PAINT.
  EXPECT_EQ(rk::wintest::pumpUntilIdle(), 0);
}

}  // namespace
