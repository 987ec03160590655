// Kernel-wide flags and the idle test: the redraw flag of drawing windows,
// the lock flag the bars' enable states follow, event-driven selection,
// and whether the kernel is idle (no drag, no open menu, no auto save, and
// no kernel dialog other than the one asking).
#include "RkSys32.h"
#include "dialogs/dialog_stack.h"
#include "kernel_state.h"
#include "windows/frame_window.h"

using namespace krnl;

RK_API int sysWndGetRedrawFlag(void) { return frame().redraw; }

RK_API int sysWndSetRedrawFlag(int flag) {
  int previous = frame().redraw;
  frame().redraw = flag;
  return previous;
}

RK_API int sysKrnlGetLockFlag(void) { return frame().lock; }

RK_API int sysKrnlSetLockFlag(int flag) {
  int previous = frame().lock;
  frame().lock = flag;
  sysKrnlUpdateIcon();
  return previous;
}

RK_API int sysKrnlIsEventDriven(void) { return kernel().settings.selectMode; }

RK_API int sysKrnlIsIdle(HWND window) {
  if (kernel().dragMode != 0 || kernel().menuOpen || frame().autoSaveRunning) return 0;
  DialogRecord* top = topDialogRecord();
  if (!top) return 1;
  return window && top->window == window ? 1 : 0;
}
