// Exports of the command bar: the prompt, the command line's length limit
// and the sub-command controls of the running command's level that command
// procedures call, and the bar's window, texts, buttons, levels and popup
// menus as the frame, the command stack and the kernel keys use them.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkWin.h"

// The prompt (at most 40 characters); its length.
RK_API int tvsCmdGetPromptText(char* buffer, int size);
RK_API int tvsCmdSetPromptText(const char* text);
// The command line's maximum length; the previous one.
RK_API uint32_t sysCmdSetCommandLineLimitText(uint32_t limit);
// Removes the sub-command controls of the current level.
RK_API void tvsCmdResetSubCommand(void);
// The selected item of a sub-command list, -1 for none.
RK_API int tvsCmdGetSubCommandMenuCurrSel(int slot);

// ---------------------------------------------------------------- the bar in the frame
// Its class (1, or 0), its window made hidden or shown as the settings say
// (0 when it cannot be made), placed at the top of the area with the
// area's width (the bar's height, 0 without a bar or area), and the window.
RK_API int sysCmdRegisterCommandBarClass(void);
RK_API HWND sysCmdCreateCommandBar(HWND frame);
RK_API int sysCmdMoveCommandBar(const RECT* area, int repaint);
RK_API HWND sysCmdGetCommandBarWindow(void);
// The keyboard focus to the command line; every dropped list of the current
// level closed.
RK_API void sysCmdSetFocusCommandLine(void);
RK_API void sysCmdCloseSubCommandMenus(void);

// ---------------------------------------------------------------- texts and buttons for the command stack
// The command line emptied and its default limit restored (flag 1: the
// prompt too).
RK_API void sysCmdResetCommandLine(int flag);
// The command's name before the prompt, and the command line's text: its
// length; set, it is selected and not modified.
RK_API void sysCmdSetCommandNameText(const char* text);
RK_API int sysCmdGetCommandNameText(char* buffer, int size);
RK_API int sysCmdGetCommandLineText(char* buffer, int size);
RK_API void sysCmdSetCommandLineText(const char* text);
RK_API int sysCmdIsCommandLineModified(void);
RK_API uint32_t sysCmdGetCommandLineLimitText(void);
// The cancel and dialog buttons; enabling returns the previous flag.
RK_API int sysCmdIsCancelButtonEnabled(void);
RK_API int sysCmdEnableCancelButton(int flag);
RK_API int sysCmdIsDialogButtonEnabled(void);
RK_API int sysCmdEnableDialogButton(int flag);
// A command level entered (push 1) or left; 0 at the fourth level or the base.
RK_API int sysCmdChangeSubCommandLevel(int push);
// A sub-command chosen: a button pressed, a list's item (-1: the next one)
// selected, or with open its list dropped; 1, or 0.
RK_API int sysCmdSelectSubCommand(int slot, int item, int open);

// ---------------------------------------------------------------- help texts and popup menus
// The status-bar help of a control of the bar and of its popups; the length.
RK_API int sysCmdGetCommandBarHelpText(UINT id, char* buffer, int size);
RK_API int sysCmdGetCommandBarPopupHelpText(HMENU popup, char* buffer, int size);
// The popup menus of the drag gestures and kernel keys: without and with a
// running command (0 when none could be made).
RK_API HMENU sysCmdCreateStandardPopup(void);
RK_API HMENU sysCmdCreateSubCommandPopup(void);
