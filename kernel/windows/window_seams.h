// What the frame asks of the menus, the file history, the accelerators, the
// kernel keys and the command cursor. Until those are built: there are no
// menus to load or refresh, the history is empty, only the kernel's own
// accelerator resource translates keys and the kernel keys do nothing. The
// command cursor is cursor.cpp; the drawing windows are draw_windows.h.
#pragma once

#include "RkWin.h"
#include "draw_windows.h"

// Menus and the file history (first showing and destruction of the frame).
bool sysKrnlLoadDefMenus();
void sysKrnlFreeDefMenus();
void sysKrnlUpdateMenuState(HMENU popup);
HMENU sysKrnlFindMenuPopup(HMENU menu, UINT stringId);
// Entry i (0..4) of the file history; its length, 0 for none.
int sysKrnlGetHistoryFileName(int index, char* buffer, int size);
// Rebuilds the history entries of the frame's menu.
void sysKrnlUpdateHistoryMenu();

// Accelerators: the kernel's resource table and the accelerator file's.
int sysKrnlTranslateAccel(MSG* message);
void sysKrnlFreeAccelTables();
// The kernel keys (frame command ids 0xE400..0xE5FF); always 0.
int sysKrnlSystemKeyCommand(UINT id);

// The running command's cursor: 1 draws, 0 erases it; whether it is drawn.
void sysCurDrawCursor(int flag);
bool sysCurIsCursorShown();
// The pick box's half-size in pixels while the cursor is drawn, 0 for none.
int sysCurPickBoxSize();
// Erases the cursor, moves it to the window and point, draws it again.
void sysCurMoveCursor(DrawWindowRecord* window, const Vector* point);
