// The drawing windows inside the kernel: the process-wide list with its
// heap, the active window and drawing, the cascade and the aspect of the
// screen; the window updates the MDI child procedure runs; the creation of
// both kinds of window; and the operations the frame, the bars and the
// dialogs call.
#pragma once

#include "RkSys32/windows.h"

namespace krnl {

struct DrawWindowList {
  HANDLE heap = nullptr;
  DrawWindowRecord* head = nullptr;  // the list's head record (links only)
  DrawWindowRecord* active = nullptr;
  DrawingId activeId = 0;
  bool mdiMaximize = false;
  POINT cascadeNext{0, 0};
  POINT cascadeStep{0, 0};
  double aspect = 1.0;  // vertical over horizontal pixel density
  uint32_t serial = 1;
  int saveLevel = 0;    // background save levels in use, 0..2
};

DrawWindowList& drawWindows();
// True when the record is in the list (never dereferences a stranger).
bool isDrawWindow(const DrawWindowRecord* window);
DrawWindowRecord* firstDrawWindow();
DrawWindowRecord* nextDrawWindow(const DrawWindowRecord* window);

// The record a drawing window keeps in its window word 0.
DrawWindowRecord* recordOfWindow(HWND window);

// Placement, state and view size from the window; run on creation,
// showing and every position change.
void sysWndUpdateWindowInfo(HWND window);
// The active window changed (the handle, or null for none).
void sysWndSetActiveInfo(HWND window);

// What a window's frame adds to its view: both sides in x, the sides, the
// caption less one border in y.
int viewFrameWidth();
int viewFrameHeight();

// The view rectangle laid round its centre again at the present ratio.
void recentreView(DrawWindowRecord& w);

}  // namespace krnl

// Kernel-internal operations on the drawing windows (start-up and
// shut-down, the frame, the ribbon, the icon menu, the tool help, the
// dialogs); exported for the kernel's own tests.
RK_API bool sysWndInitWindowList();
RK_API void sysWndTermWindowList();
RK_API DrawingId sysWndGetDrawingId(DrawWindowRecord* window);
RK_API HWND sysWndGetActiveWindowHandle();  // the active drawing window's system window, null for none
RK_API void sysWndUpdateVisibleWindows();
RK_API void sysWndRedrawDBWindows(DrawingId id);
// In the grid point mode: switches the drawing's grid display on and draws
// the grid in each of its windows (nothing when it was shown already).
RK_API void sysWndShowGrid(DrawingId id);
RK_API void sysWndResetWindowTitles();
RK_API int sysWndSaveBackground(HWND popup);  // the token (level 1 or 2), 0 refused
RK_API int sysWndRestoreBackground(int token);
RK_API int sysWndDiscardBackground(int token);
