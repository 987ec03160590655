// The ribbon bar as the frame sees it until the ribbon itself is built: a
// hidden child of the frame of class TVornRibbonBar (default procedure)
// with its shown flag; it holds no controls yet beyond the entries of its
// paper-scale box, which it fills as it is made.
#include "RkSys32.h"
#include "bar_window.h"
#include "bars.h"

namespace krnl {

namespace {

SimpleBar& ribbonBar() {
  static SimpleBar bar{"TVornRibbonBar", kRibbonBarId};
  return bar;
}

}  // namespace

bool registerRibbonBarClass() {
  return registerBarClass("TVornRibbonBar", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                          static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
}

HWND createRibbonBar(HWND frame) {
  HWND bar = createBar(ribbonBar(), frame);
  if (bar) sysKrnlInitRibbonPScale();
  return bar;
}
int moveRibbonBar(const RECT& area, bool repaint) { return moveBar(ribbonBar(), area, false, repaint); }
// There are no drop-down lists to close until the ribbon is built.
void closeRibbonPopups() {}
// There are no command buttons to name until the ribbon is built.
void setRibbonCommandTexts() {}
// There are no control states to refresh until the ribbon is built.
void updateRibbonState() {}
// There are no controls to enable or mark until the ribbon is built.
void sysKrnlEnableRibbonBarCtrl(int) {}
void ribbonMarkPointCommand(CommandRecord*) {}
void ribbonCommandEnded() {}

}  // namespace krnl

RK_API int sysKrnlIsRibbonBarVisible(void) { return krnl::ribbonBar().shown ? 1 : 0; }
RK_API int sysKrnlShowRibbonBar(int flag) { return krnl::showBar(krnl::ribbonBar(), flag); }
