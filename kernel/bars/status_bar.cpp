// The status bar as the frame sees it until the bar itself is built: a
// hidden child of the frame of class TVornStatusBar (default procedure)
// with its shown flag, and the menu help's record of whether a menu is
// open, which makes the kernel busy for its idle test.
#include "RkSys32.h"
#include "bar_window.h"
#include "bars.h"
#include "kernel_state.h"

namespace krnl {

namespace {

constexpr UINT kMenuClosed = 0xFFFF;

constexpr int kMessageSize = 241;

char* statusMessage() {
  static char text[kMessageSize] = "";
  return text;
}

SimpleBar& statusBar() {
  static SimpleBar bar{"TVornStatusBar", kStatusBarId};
  return bar;
}

}  // namespace

bool registerStatusBarClass() {
  return registerBarClass("TVornStatusBar", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                          static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
}

HWND createStatusBar(HWND frame) { return createBar(statusBar(), frame); }
int moveStatusBar(const RECT& area, bool repaint) { return moveBar(statusBar(), area, true, repaint); }

// Shows no help text until the bar is built; keeps the menu-open state.
void statusMenuHelp(int, HMENU menu, UINT, HMENU, UINT flags) {
  bool closed = (flags == kMenuClosed || flags == static_cast<UINT>(-1)) && !menu;
  kernel().menuOpen = !closed;
}

// There are no fields to refresh until the bar is built.
void updateStatusBarState() {}

// The message text is kept, shown nowhere, until the bar is built.
int sysKrnlGetStatusMessageText(char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  lstrcpynA(buffer, statusMessage(), size);
  return lstrlenA(buffer);
}

void sysKrnlSetStatusMessageText(const char* text) { lstrcpynA(statusMessage(), text ? text : "", kMessageSize); }

}  // namespace krnl

RK_API int sysKrnlIsStatusBarVisible(void) { return krnl::statusBar().shown ? 1 : 0; }
RK_API int sysKrnlShowStatusBar(int flag) { return krnl::showBar(krnl::statusBar(), flag); }
