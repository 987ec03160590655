// The application as the class library keeps it for the engine's one
// thread: its main window and its lock, whose last release hands over to
// the application's own ending.
#include "RkAutomation.h"
#include "RkWinUser.h"

namespace {

struct Application {
  HWND mainWindow = nullptr;
  long locks = 0;
  void (*released)(void) = nullptr;
};

Application& application() {
  static Application a;
  return a;
}

}  // namespace

RK_PLAT_API void rkSetAppMainWindow(HWND window) { application().mainWindow = window; }

RK_PLAT_API HWND rkGetAppMainWindow(void) {
  HWND window = application().mainWindow;
  return window && IsWindow(window) ? window : nullptr;
}

RK_PLAT_API void rkAppLock(void) { ++application().locks; }

RK_PLAT_API void rkAppUnlock(void) {
  Application& a = application();
  if (a.locks <= 0) return;  // an unlock without its lock changes nothing
  if (--a.locks == 0 && a.released) a.released();
}

RK_PLAT_API long rkAppLockCount(void) { return application().locks; }

RK_PLAT_API void rkSetAppReleasedHandler(void (*handler)(void)) { application().released = handler; }
