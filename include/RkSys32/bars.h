// Exports of the frame's bars that the frame window and its layout use:
// whether each bar is shown, and showing or hiding it (which lays the
// frame out again). The previous flag is returned, also without a bar.
#pragma once

#include <cstdint>

#include "RkExport.h"

RK_API int sysKrnlIsCommandBarVisible(void);
RK_API int sysKrnlShowCommandBar(int flag);
RK_API int sysKrnlIsRibbonBarVisible(void);
RK_API int sysKrnlShowRibbonBar(int flag);
RK_API int sysKrnlIsStatusBarVisible(void);
RK_API int sysKrnlShowStatusBar(int flag);
RK_API int sysKrnlIsIconBarVisible(void);
RK_API int sysKrnlShowIconBar(int show);
// The bar type: 0 floating, 1 docked at the frame's left, 2 at its right.
// Setting it needs a bar window and another type; the previous type.
RK_API int sysKrnlGetIconBarMode(void);
RK_API int sysKrnlSetIconBarMode(int type);
RK_API int sysKrnlIsZoomWindowVisible(void);
RK_API int sysKrnlShowZoomWindow(int flag);

// The tool boxes (n from 0): their count, a box's handle (0 for none), its
// title with mnemonic letter and katakana (1; 0 for a null argument or a
// size below 1), whether it is shown, and showing or hiding it (its window
// made when needed; the previous flag, 0 when the window cannot be made).
RK_API int sysKrnlGetToolBoxCount(void);
RK_API void* sysKrnlGetToolBoxHandle(int n);
RK_API int sysKrnlGetToolBoxTitle(void* handle, char* buffer, int size, uint8_t* letter, uint8_t* katakana);
RK_API int sysKrnlIsToolBoxVisible(int n);
RK_API int sysKrnlShowToolBox(int n, int show);

// Shows a message on the status line for a while; 1, or 0 without a
// status bar or for a null text.
RK_API int sysKrnlOutputStatusMessage(const char* text);
