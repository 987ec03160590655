// The running command's own state: its state word, cursor type and the
// cursor parameters the cursor code reads, the window mask that decides
// which drawing windows give it input, and its private heap. Every call
// answers 0 (and changes nothing) while no command runs.
#include "RkSys32.h"
#include "command_stack.h"
#include "windows/draw_windows.h"
#include "windows/window_links.h"

namespace krnl {

namespace {

// Reads and writes the fields of the current command frame, reached through runningFrame on each
// call, so the values belong to whichever command is on top and vanish when its frame is reset.
// The four parameter families share one pair of templates and are told apart by id range: 0 to 99
// for integers, then 100 ids each from 10000, 20000 and 30000. The private heap is created by the
// first allocation and destroyed when the command ends.
constexpr int kRealParamBase = 10000;
constexpr int kVectParamBase = 20000;
constexpr int kPntrParamBase = 30000;
constexpr size_t kLocalHeapSize = 64 * 1024;
constexpr uint32_t kZeroFlag = 0x40;

// The slot of a parameter id of the family starting at `base`, -1 outside.
int slotOf(int id, int base) { return id >= base && id < base + kCursorParams ? id - base : -1; }

// The member pointer picks the array, and `base` must be that family's first id. For vectors, id
// 20005 reads slot 5, while 20100 is outside and answers 0 with `out` untouched.
template <typename T>
int getParam(T (CommandFrame::*array)[kCursorParams], int id, int base, T* out) {
  CommandFrame* f = runningFrame();
  int slot = slotOf(id, base);
  if (!f || slot < 0 || !out) return 0;
  *out = (f->*array)[slot];
  return 1;
}

template <typename T>
int setParam(T (CommandFrame::*array)[kCursorParams], int id, int base, const T& value) {
  CommandFrame* f = runningFrame();
  int slot = slotOf(id, base);
  if (!f || slot < 0) return 0;
  (f->*array)[slot] = value;
  return 1;
}

// Only bit 0x40 has an effect; other bits are ignored.
DWORD heapFlags(uint32_t flags) { return (flags & kZeroFlag) ? HEAP_ZERO_MEMORY : 0; }

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API uint32_t tvsCmdGetCommandState(void) {
  CommandFrame* f = runningFrame();
  return f ? f->state : 0;
}

RK_API uint32_t tvsCmdSetCommandState(uint32_t value) {
  CommandFrame* f = runningFrame();
  if (!f) return 0;
  uint32_t previous = f->state;
  f->state = value;
  return previous;
}

RK_API uint32_t tvsCmdGetCursorType(void) {
  CommandFrame* f = runningFrame();
  return f ? f->cursorType : 0;
}

RK_API uint32_t tvsCmdSetCursorType(uint32_t type) {
  CommandFrame* f = runningFrame();
  if (!f) return 0;
  // Called before the change, while the frame still holds the old type.
  sysCurDrawCursor(0);
  uint32_t previous = f->cursorType;
  f->cursorType = type;
  return previous;
}

RK_API uint32_t tvsCmdGetWindowMask(void) {
  CommandFrame* f = runningFrame();
  return f ? f->windowMask : 0;
}

// Window and drawing are stored whatever the mask. The drawing id is taken now and does not follow
// later changes. An answer of 0 can mean a previous mask of 0 or no running command.
RK_API uint32_t tvsCmdSetWindowMaskEx(uint32_t mask, DrawWindowRecord* window) {
  CommandFrame* f = runningFrame();
  if (!f) return 0;
  uint32_t previous = f->windowMask;
  f->windowMask = mask;
  f->boundWindow = window;
  f->boundDrawing = sysWndGetDrawingId(window);
  return previous;
}

RK_API uint32_t tvsCmdSetWindowMask(uint32_t mask) { return tvsCmdSetWindowMaskEx(mask, tvsWndGetActiveWindow()); }

RK_API int tvsCmdGetCursorIntParam(int index, int32_t* out) {
  return getParam(&CommandFrame::intParams, index, 0, out);
}
RK_API int tvsCmdSetCursorIntParam(int index, int32_t value) {
  return setParam(&CommandFrame::intParams, index, 0, value);
}
RK_API int tvsCmdGetCursorRealParam(int id, double* out) {
  return getParam(&CommandFrame::realParams, id, kRealParamBase, out);
}
RK_API int tvsCmdSetCursorRealParam(int id, double value) {
  return setParam(&CommandFrame::realParams, id, kRealParamBase, value);
}
RK_API int tvsCmdGetCursorVectParam(int id, Vector* out) {
  return getParam(&CommandFrame::vectParams, id, kVectParamBase, out);
}
// The vector is copied, so the caller's need not outlive the call.
RK_API int tvsCmdSetCursorVectParam(int id, const Vector* vector) {
  return vector ? setParam(&CommandFrame::vectParams, id, kVectParamBase, *vector) : 0;
}
RK_API int tvsCmdGetCursorPntrParam(int id, void** out) {
  return getParam(&CommandFrame::pntrParams, id, kPntrParamBase, out);
}
// Only the address is kept; ending the command does not free what it points to, unless that lies
// in the private heap.
RK_API int tvsCmdSetCursorPntrParam(int id, void* pointer) {
  return setParam(&CommandFrame::pntrParams, id, kPntrParamBase, pointer);
}

// The heap cannot grow past 64 KB, so a full one answers null. Blocks belong to the frame: once
// another command runs above, these calls work on that command's heap, and a block must wait for
// its owner to be current again.
RK_API void* tvsCmdLocalAllocPtr(uint32_t flags, size_t size) {
  CommandFrame* f = runningFrame();
  if (!f) return nullptr;
  if (!f->heap) f->heap = HeapCreate(0, 0, kLocalHeapSize);
  return f->heap ? HeapAlloc(f->heap, heapFlags(flags), size) : nullptr;
}

// On failure the answer is null and the old block stays valid, so keep the old pointer until the
// result is checked. The zero flag clears only the added bytes.
RK_API void* tvsCmdLocalReAllocPtr(void* pointer, size_t size, uint32_t flags) {
  CommandFrame* f = runningFrame();
  if (!f || !f->heap || !pointer) return nullptr;
  return HeapReAlloc(f->heap, heapFlags(flags), pointer, size);
}

RK_API int tvsCmdLocalFreePtr(void* pointer) {
  CommandFrame* f = runningFrame();
  if (!f || !f->heap || !pointer) return 0;
  return HeapFree(f->heap, 0, pointer) ? 1 : 0;
}
