// Exports of the command bar's sub-command controls (the buttons and
// drop-down lists a running command makes for its options) and of the menu
// item texts with their mnemonic group.
#pragma once

#include <cstdint>

#include "RkExport.h"

// Reserves the sub-command area for that many menus, buttons and caption
// characters: its width when the default holds it, else 1 (the bar widened).
RK_API int sysCmdSetSubCommandArea(int menus, int buttons, int characters);
// A new drop-down list (width in characters - 1, visible lines, caption or
// null) or button (width in characters - 1, caption) in the next slot of
// the running command's level: the slot, -1 when ten are used or an
// argument is out of range.
RK_API int tvsCmdCreateSubCommandMenu(int width, int lines, const char* caption);
RK_API int tvsCmdCreateSubCommandButton(int width, const char* caption);
// Destroys a slot; the later controls move one slot to the left. 1/0.
RK_API int tvsCmdDestroySubCommand(int slot);
// Items of a sub-command list: the index (or count) or -1.
RK_API int tvsCmdAddSubCommandMenuString(int slot, const char* text);
RK_API int tvsCmdInsertSubCommandMenuString(int slot, int index, const char* text);
RK_API int tvsCmdDeleteSubCommandMenuString(int slot, int index);  // the remaining count
RK_API int tvsCmdGetSubCommandMenuString(int slot, int index, char* buffer, int size);  // the length
RK_API int tvsCmdGetSubCommandMenuCount(int slot);
// Selects an item of a list; sends nothing. 1/0.
RK_API int tvsCmdSetSubCommandMenuCurrSel(int slot, int index);

// Menu item texts: the text with its mnemonic group (letter and, when
// usable, katakana) before a trailing "...", and the text without it; 1,
// or 0 when it does not fit (the buffer then holds the text, cut).
RK_API int sysKrnlMakeMenuItemText(const char* text, uint8_t letter, uint8_t katakana, char* buffer, int size);
RK_API int sysKrnlRemoveMnemonic(const char* text, char* buffer, int size);
