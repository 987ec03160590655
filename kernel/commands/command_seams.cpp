// The kernel's own point-extraction commands, the menu-item texts and the
// point input as the command machinery sees them until they are built; see
// command_seams.h.
#include "command_seams.h"

#include "RkSys32.h"
#include "command_stack.h"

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
