// The dialog parent stack: records from the kernel's fixed dialog heap,
// at most 10 deep. The first dialog on the stack repaints the drawing
// windows and disables the tool windows; the last one off enables them and
// clears the command line. Also the centring of dialogs over their owners.
#include "dialog_stack.h"

#include <algorithm>

#include "RkSys32.h"
#include "bars/bars.h"
#include "windows/frame_window.h"
#include "windows/draw_windows.h"

namespace krnl {

namespace {

// Keeps track of the open dialogs and positions them on screen. Records are allocated from a
// private heap, pushed as a dialog opens and popped as it closes, and all of them share the single
// Stack returned by stack(). createDialogStack must run first, since without the heap no record
// can be allocated. The exported sysDlg functions at the end wrap these steps for callers that
// have only a window handle.
constexpr size_t kDialogHeapSize = 64 * 1024;

struct Stack {
  HANDLE heap = nullptr;
  DialogRecord* records[kDialogStackSize] = {};
  int count = 0;
};

Stack& stack() {
  static Stack s;
  return s;
}

void enableToolWindows(int enable) {
  sysKrnlEnableIconBar(enable);
  sysKrnlEnableAllToolBoxes(enable);
  enableZoomButtons(enable);
}

// Returns screen coordinates. GetParent yields the owner for a popup dialog, and a missing or
// minimized parent gives the whole primary screen instead.
RECT centringArea(HWND window) {
  HWND parent = GetParent(window);
  if (!parent || IsIconic(parent)) return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT area;
  GetClientRect(parent, &area);
  POINT corner{0, 0};
  ClientToScreen(parent, &corner);
  OffsetRect(&area, corner.x, corner.y);
  return area;
}

}  // namespace

bool createDialogStack() {
  Stack& s = stack();
  if (!s.heap) s.heap = HeapCreate(0, kDialogHeapSize, kDialogHeapSize);
  s.count = 0;
  return s.heap != nullptr;
}

// Destroying the heap releases every record at once, so record pointers still held elsewhere
// become invalid.
void destroyDialogStack() {
  Stack& s = stack();
  if (s.heap) HeapDestroy(s.heap);
  s = Stack();
}

int dialogStackDepth() { return stack().count; }

DialogRecord* topDialogRecord() {
  Stack& s = stack();
  return s.count > 0 ? s.records[s.count - 1] : nullptr;
}

// Index 0 is the top: with three records, index 2 gives records[0]. Out of range gives null.
DialogRecord* dialogRecordFromTop(int index) {
  Stack& s = stack();
  return index >= 0 && index < s.count ? s.records[s.count - 1 - index] : nullptr;
}

DialogRecord* findDialogRecord(HWND window) {
  if (!window) return nullptr;
  Stack& s = stack();
  // Searches from the top, so the newest record wins if a window was pushed twice.
  for (int i = s.count - 1; i >= 0; --i) {
    if (s.records[i]->window == window) return s.records[i];
  }
  return nullptr;
}

// The record is not yet on the stack; the caller must push it or free it.
DialogRecord* newDialogRecord() {
  Stack& s = stack();
  if (!s.heap) return nullptr;
  auto* record = static_cast<DialogRecord*>(HeapAlloc(s.heap, HEAP_ZERO_MEMORY, sizeof(DialogRecord)));
  if (record) record->result = -1;
  return record;
}

void freeDialogRecord(DialogRecord* record) {
  if (record && stack().heap) HeapFree(stack().heap, 0, record);
}

// On false the record still belongs to the caller, and the tool windows are untouched because the
// checks come first.
bool pushDialogRecord(DialogRecord* record) {
  Stack& s = stack();
  if (!record || s.count >= kDialogStackSize) return false;
  if (s.count == 0) {
    sysWndUpdateVisibleWindows();
    enableToolWindows(0);
  }
  s.records[s.count++] = record;
  return true;
}

// Only unlinks the record; the caller takes it over and must free it.
DialogRecord* popDialogRecord() {
  Stack& s = stack();
  if (s.count == 0) return nullptr;
  DialogRecord* record = s.records[--s.count];
  s.records[s.count] = nullptr;
  if (s.count == 0) {
    enableToolWindows(1);
    sysCmdResetCommandLine(1);
  }
  return record;
}

}  // namespace krnl

using namespace krnl;

RK_API int sysDlgPushWindowHandle(HWND window) {
  if (!window) return 0;
  DialogRecord* record = newDialogRecord();
  if (!record) return 0;
  record->window = window;
  if (!pushDialogRecord(record)) {
    freeDialogRecord(record);
    return 0;
  }
  return 1;
}

RK_API void sysDlgPopWindowHandle(void) { freeDialogRecord(popDialogRecord()); }

RK_API HWND sysDlgGetParentWindow(void) {
  if (DialogRecord* top = topDialogRecord()) return top->window;
  return sysKrnlGetTopWindow();
}

RK_API int sysDlgMoveToCenter(HWND window, int redraw) {
  if (!IsWindow(window)) return 0;
  RECT r;
  GetWindowRect(window, &r);
  int width = r.right - r.left, height = r.bottom - r.top;
  RECT area = centringArea(window);
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Keeps the dialog on the primary screen: at width 300 on a 1920 screen, x = 1800 becomes 1620.
  // The outer max comes last so that a dialog wider than the screen starts at 0.
  x = std::max(std::min(x, screenWidth - width), 0);
  y = std::max(std::min(y, screenHeight - height), 0);
  POINT at{x, y};
  // SetWindowPos expects parent client coordinates for a child window, so convert after clamping
  // in screen coordinates.
  if (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) ScreenToClient(GetParent(window), &at);
  UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (redraw ? 0 : SWP_NOREDRAW);
  return SetWindowPos(window, nullptr, at.x, at.y, 0, 0, flags);
}
