// Exports of the frame's bars that the frame window and its layout use:
// whether each bar is shown, and showing or hiding it (which lays the
// frame out again). The previous flag is returned, also without a bar.
#pragma once

#include "RkExport.h"

RK_API int sysKrnlIsCommandBarVisible(void);
RK_API int sysKrnlShowCommandBar(int flag);
RK_API int sysKrnlIsRibbonBarVisible(void);
RK_API int sysKrnlShowRibbonBar(int flag);
RK_API int sysKrnlIsStatusBarVisible(void);
RK_API int sysKrnlShowStatusBar(int flag);
RK_API int sysKrnlIsIconBarVisible(void);
RK_API int sysKrnlIsZoomWindowVisible(void);

// Shows a message on the status line for a while; 1, or 0 without a
// status bar or for a null text.
RK_API int sysKrnlOutputStatusMessage(const char* text);
