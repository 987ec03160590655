// The kernel's input hooks as installed at start-up: both come and go with
// the install and uninstall calls, and while they stand every mouse message
// still reaches its window.
#include <gtest/gtest.h>

#include "RkSys32.h"
#include "RkWinTest.h"
#include "kernel_fixture.h"

namespace {

int g_presses = 0;

LRESULT countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) ++g_presses;
  return DefWindowProcA(window, message, wParam, lParam);
}

class InputHooks : public kerneltest::KernelTest {};

TEST_F(InputHooks, InstalledHooksPassEveryMouseMessageOn) {
  start();
  WNDCLASSA wc{};
  wc.lpfnWndProc = countingProc;
  wc.lpszClassName = "HookTarget";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND target = CreateWindowExA(0, "HookTarget", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 200, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_EQ(sysKrnlInstallHookProc(), 1);
  EXPECT_EQ(sysKrnlInstallHookProc(), 1) << "a second install keeps the hooks";
  g_presses = 0;
  rk::wintest::clickCentre(target);
  RECT r;
  GetWindowRect(target, &r);
  rk::wintest::mouseButton(1, true, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  rk::wintest::mouseButton(1, false, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(g_presses, 2);
  MSG msg{};
  EXPECT_EQ(CallMsgFilterA(&msg, 0), FALSE) << "the message filter handles nothing";
  EXPECT_EQ(sysKrnlUninstallHookProc(), 1);
  EXPECT_EQ(sysKrnlUninstallHookProc(), 0) << "nothing left to remove";
}

}  // namespace
