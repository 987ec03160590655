// The kernel's own point-extraction commands, the menu-item texts and the
// point input as the command machinery sees them until they are built; see
// command_seams.h.
#include "command_seams.h"

#include "RkSys32.h"
#include "command_stack.h"
#include "windows/draw_windows.h"
#include "windows/frame_window.h"

// Registers nothing until the point-extraction commands are built.
bool sysCmdRegisterKernelTable() { return true; }

// The text stands as it is until menus are built.
void sysKrnlFormatMenuText(const char* text, uint8_t, uint8_t, char* out, int size) {
  if (out && size > 0) lstrcpynA(out, text ? text : "", size);
}

// A click reaches a command that takes points as its plain drawing point
// (no snapping, constraint or cursor rules) until point input is built.
uint32_t sysCmdClickPoint(DrawWindowRecord* window, int x, int y, uint32_t) {
  krnl::CommandFrame* f = krnl::currentFrame();
  if (!f || !f->command || !(f->acceptFlags & (krnl::kAnsPointLast | krnl::kAnsPoint))) return 0;
  Vector point;
  if (!tvsWndConvDevToLog(window, POINT{x, y}, &point)) return 0;
  uint32_t message = (f->acceptFlags & krnl::kAnsPointLast) ? krnl::kMsgPoint : krnl::kMsgPoint + 1;
  return sysKrnlDispatchCommand(nullptr, message, window, 0, reinterpret_cast<LPARAM>(&point));
}

// Enters nothing until the command-line entry is built.
int sysCmdEnterText(const char*, int) { return 0; }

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
int sysCmdIsInputWindow(DrawWindowRecord* window) {
  if (!window || !krnl::frame().frameActive) return 0;
  krnl::CommandFrame* f = krnl::runningFrame();
  if (!f) return 1;
  if (f->windowMask == 1) return window == f->boundWindow ? 1 : 0;
  if (f->windowMask == 2) return sysWndGetDrawingId(window) == f->boundDrawing ? 1 : 0;
  return 1;
}

int sysCmdRepeatsPoint() {
  krnl::CommandFrame* f = pointFrame();
  return f && (f->acceptFlags & ~0x7Fu) && (f->topByte & krnl::kAnsRepeat) ? 1 : 0;
}

int sysCmdPointOnButton(int which) {
  krnl::CommandFrame* f = pointFrame();
  if (!f || !(f->acceptFlags & (krnl::kAnsPointLast | krnl::kAnsPoint))) return 0;
  if (which == 1) return (f->topByte & krnl::kAnsDragZone) ? 1 : 0;
  if (which == 2) return (f->topByte & krnl::kAnsPointOnRelease) && !g_dragZone ? 1 : 0;
  return 0;
}

void sysCmdMarkDragZone() { g_dragZone = true; }
RK_API void tvsCmdResetDragZone(void) { g_dragZone = false; }
