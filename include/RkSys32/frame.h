// Exports of the frame window: the window itself, showing it (the first
// showing loads the user interface), its show state, the auto-save timer,
// activation, the idle refresh and full screen.
#pragma once

#include "RkExport.h"
#include "RkWin.h"

RK_API HWND sysKrnlGetTopWindow(void);
// 1 when shown; 0 for show 0 or when the first showing failed.
RK_API int sysKrnlShowTopWindow(int show);
// -1 no frame, 1 minimised, 2 maximised, 0 otherwise.
RK_API int sysKrnlGetTopWindowState(void);
// 0 normal, 1 minimised, 2 maximised; the previous state, -1 without a
// frame or for a negative state.
RK_API int sysKrnlSetTopWindowState(int state);
// The auto-save interval in minutes (0: off).
RK_API int sysKrnlGetAutoSaveTimer(void);
RK_API int sysKrnlSetAutoSaveTimer(int minutes);  // the previous interval
RK_API void sysKrnlResetAutoSaveTimer(void);
RK_API int sysKrnlIsAutoSaveEnabled(void);
RK_API int sysKrnlEnableAutoSave(int flag);  // the previous flag
RK_API void sysKrnlSetActiveApp(void);
RK_API void sysKrnlUpdateIcon(void);
RK_API int sysKrnlToggleFullScreen(void);  // the new full-screen flag
