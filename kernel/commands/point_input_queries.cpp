// The queries of the drawing windows about the running command's point
// input; see RkSys32/point_input.h.
#include "command_links.h"

#include "RkSys32.h"
#include "command_stack.h"
#include "windows/draw_windows.h"
#include "windows/frame_window.h"

namespace {

bool g_dragZone = false;

// The running command's frame while an active drawing window exists.
krnl::CommandFrame* pointFrame() {
  krnl::CommandFrame* f = krnl::runningFrame();
  return f && tvsWndGetActiveWindow() ? f : nullptr;
}

}  // namespace

// The window queries answer from the running command's frame as they will
// once point input is built.
RK_API int sysCmdIsInputWindow(DrawWindowRecord* window) {
  if (!window || !krnl::frame().frameActive) return 0;
  krnl::CommandFrame* f = krnl::runningFrame();
  if (!f) return 1;
  if (f->windowMask == 1) return window == f->boundWindow ? 1 : 0;
  if (f->windowMask == 2) return sysWndGetDrawingId(window) == f->boundDrawing ? 1 : 0;
  return 1;
}

RK_API int sysCmdRepeatsPoint() {
  krnl::CommandFrame* f = pointFrame();
  return f && (f->acceptFlags & ~0x7Fu) && (f->topByte & krnl::kAnsRepeat) ? 1 : 0;
}

RK_API int sysCmdPointOnButton(int which) {
  krnl::CommandFrame* f = pointFrame();
  if (!f || !(f->acceptFlags & (krnl::kAnsPointLast | krnl::kAnsPoint))) return 0;
  if (which == 1) return (f->topByte & krnl::kAnsDragZone) ? 1 : 0;
  if (which == 2) return (f->topByte & krnl::kAnsPointOnRelease) && !g_dragZone ? 1 : 0;
  return 0;
}

void sysCmdMarkDragZone() { g_dragZone = true; }
RK_API void tvsCmdResetDragZone(void) { g_dragZone = false; }
