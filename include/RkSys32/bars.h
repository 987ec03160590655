// Exports of the frame's bars that the frame window and its layout use:
// whether each bar is shown, and showing or hiding it (which lays the
// frame out again; the previous flag is returned, also without a bar); the
// icon bar and the tool boxes made, laid out, shown with the frame, enabled
// around modal dialogs and refreshed; and the tool help over them.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkWin.h"

struct CommandRecord;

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

// ---------------------------------------------------------------- icon bar and tool boxes in the frame
// The icon menu file read into the bar's buttons at the first showing (1,
// or 0 when it cannot be read), released at the frame's destruction (the
// bar type written back); the bar window of the stored type, made hidden.
RK_API int sysKrnlInitIconMenu(void);
RK_API void sysKrnlTermIconMenu(void);
RK_API HWND sysKrnlCreateIconBarWindow(void);
// A docked bar placed at the side of the area; the width it takes, 0 when
// floating, without a bar or area.
RK_API int sysKrnlLayoutIconBar(const RECT* area, int repaint);
RK_API void sysKrnlShowIconBarWithFrame(int show);
RK_API void sysKrnlEnableIconBar(int enable);
// The buttons greyed by whether their commands may start now.
RK_API void sysKrnlUpdateIconBarState(void);
// A command started or ended: the buttons showing it are repainted.
RK_API void sysKrnlRedrawIconBarCommand(CommandRecord* command);
// The tool-box file read and the boxes stored as visible made at the first
// showing (1, or 0 when it cannot be read); released at the destruction.
RK_API int sysKrnlInitToolBoxes(void);
RK_API void sysKrnlTermToolBoxes(void);
// Every box hidden (0) or, when its flag is set, shown; enabled; greyed;
// and the buttons of a command repainted.
RK_API void sysKrnlShowAllToolBoxes(int show);
RK_API void sysKrnlEnableAllToolBoxes(int enable);
RK_API void sysKrnlUpdateToolBoxState(void);
RK_API void sysKrnlRedrawToolBoxCommand(CommandRecord* command);

// ---------------------------------------------------------------- tool help
// The delays and margins read at start-up; a mouse move over a tool window
// (client coordinates of that window); every mouse message of the thread
// (screen point); the tip closed.
RK_API void sysKrnlInitToolHelp(void);
RK_API void sysKrnlTrackToolHelp(HWND window, int x, int y);
RK_API void sysKrnlToolHelpMouseHook(UINT message, POINT screen);
RK_API void sysKrnlCloseToolHelp(void);

// Shows a message on the status line for a while; 1, or 0 without a
// status bar or for a null text.
RK_API int sysKrnlOutputStatusMessage(const char* text);
