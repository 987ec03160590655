// Exports of the kernel's start-up and shut-down: the system library (heaps,
// system objects, bar font, window classes, settings), the frame window,
// the library table, and the message translation of the frame's loops.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkWin.h"

// 1 when every step succeeded; 0 when one failed (what was made stays for
// sysKrnlTermSystemLibrary), also for a second call.
RK_API int sysKrnlInitSystemLibrary(HINSTANCE instance);
// The hidden frame window, or 0 (also when the system library was not
// initialised). The argument is ignored.
RK_API HWND sysKrnlCreateFrameWindow(uint32_t reserved);
// The drawing-window list, the command registry and stack, the command
// library table; 1/0, 0 without an initialised system library and frame.
RK_API int sysKrnlInitLibraryTable(void);
RK_API int sysKrnlTermLibraryTable(void);
RK_API int sysKrnlTermSystemLibrary(void);
// 1 when the message was taken (accelerators, the MDI system keys, a
// swallowed auto-save tick) and must not be dispatched.
RK_API int sysKrnlTranslateMessage(MSG* message);
