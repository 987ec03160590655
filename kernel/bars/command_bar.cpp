// The command bar as the frame sees it until the bar itself is built: a
// hidden child of the frame of class TVornCommandBar (default procedure)
// with its shown flag and a plain command line (command_line_seam.cpp);
// it has no prompt control, buttons or sub-commands yet.
#include "RkSys32.h"
#include "bar_window.h"
#include "bars.h"
#include "command_line_seam.h"

namespace krnl {

namespace {

SimpleBar& commandBar() {
  static SimpleBar bar{"TVornCommandBar", kCommandBarId};
  return bar;
}

}  // namespace

bool sysCmdRegisterCommandBarClass() {
  return registerBarClass("TVornCommandBar", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                          static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
}

HWND sysCmdCreateCommandBar(HWND frame) {
  HWND bar = createBar(commandBar(), frame);
  if (bar) createCommandLine(bar);
  return bar;
}
int sysCmdMoveCommandBar(const RECT& area, bool repaint) { return moveBar(commandBar(), area, false, repaint); }
HWND sysCmdGetCommandBarWindow() { return IsWindow(commandBar().window) ? commandBar().window : nullptr; }
// There is no command line to focus until the bar is built.
void sysCmdSetFocusCommandLine() {}
// There are no sub-command lists to close until the bar is built.
void sysCmdCloseSubCommandMenus() {}

}  // namespace krnl

RK_API int sysKrnlIsCommandBarVisible(void) { return krnl::commandBar().shown ? 1 : 0; }
RK_API int sysKrnlShowCommandBar(int flag) { return krnl::showBar(krnl::commandBar(), flag); }
