// Exports of the kernel's dialog parent stack (the top owns the next dialog
// or message box of any library) and of the abort dialog and its message
// pump, which long jobs call for every step of work.
#pragma once

#include "RkExport.h"
#include "RkWin.h"

// 1, or 0 for a null window, no dialog heap, an exhausted heap or a full
// stack of 10.
RK_API int sysDlgPushWindowHandle(HWND window);
RK_API void sysDlgPopWindowHandle(void);
RK_API HWND sysDlgGetParentWindow(void);  // the top dialog, else the frame
// Centres the window over its parent's client area (the screen when the
// parent is minimised), then back inside the screen; 0 for no window.
RK_API int sysDlgMoveToCenter(HWND window, int redraw);

// The modeless abort dialog with the text, or 0 (refused while a kernel drag
// runs or a menu is open).
RK_API HWND sysAbortCreateDialogBox(const char* text);
// 1 to go on, 0 once the user cancelled; without a dialog 1 at once.
RK_API int sysAbortDispatchMessage(void);
RK_API int sysAbortIsUserAbort(void);
// 0 without a dialog; else the result of destroying it.
RK_API int sysAbortDestroyDialogBox(void);
