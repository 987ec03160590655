// WaitMessage: returns at once with a message queued and leaves it there,
// lets the virtual clock run to the next timer, and fails rather than hang
// when no message can ever come.
#include "window_fixture.h"

namespace {

using wintest::WindowTest;

TEST_F(WindowTest, WaitMessageLeavesTheMessageAndWaitsOnlyForTimers) {
  registerRecorder();
  HWND a = makeTop("a");
  PostMessageA(a, WM_USER, 0, 0);
  int64_t before = rkClockNowMs();
  EXPECT_EQ(WaitMessage(), TRUE);
  EXPECT_EQ(rkClockNowMs(), before);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));

  SetTimer(a, 7, 5000, nullptr);
  EXPECT_EQ(WaitMessage(), TRUE);
  EXPECT_EQ(rkClockNowMs(), before + 5000);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  KillTimer(a, 7);

  EXPECT_EQ(WaitMessage(), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
