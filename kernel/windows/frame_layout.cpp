// The frame's layout: the command bar and the ribbon take the top of the
// client area, the status bar its bottom, a docked icon bar its left or
// right side, each only while it is shown; the MDI client gets the rest.
#include "RkSys32.h"
#include "bars/bars.h"
#include "frame_window.h"

namespace krnl {

namespace {

constexpr int kIconBarLeft = 1;
constexpr int kIconBarRight = 2;

}  // namespace

void sysKrnlLayoutFrame(bool repaint) {
  HWND client = mdiClient();
  if (!client || !frame().frame) return;
  RECT area;
  GetClientRect(frame().frame, &area);
  if (sysKrnlIsCommandBarVisible()) area.top += sysCmdMoveCommandBar(&area, repaint);
  if (sysKrnlIsRibbonBarVisible()) area.top += moveRibbonBar(area, repaint);
  if (sysKrnlIsStatusBarVisible()) area.bottom -= moveStatusBar(area, repaint);
  if (sysKrnlIsIconBarVisible()) {
    int width = sysKrnlLayoutIconBar(&area, repaint);
    if (iconBarMode() == kIconBarLeft) area.left += width;
    if (iconBarMode() == kIconBarRight) area.right -= width;
  }
  MoveWindow(client, area.left, area.top, area.right - area.left, area.bottom - area.top, repaint ? TRUE : FALSE);
}

}  // namespace krnl
