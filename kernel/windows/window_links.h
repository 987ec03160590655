// What the frame asks of the file history, the accelerator tables and the
// command cursor (cursor.cpp) beyond the exports; the drawing windows are
// draw_windows.h, the menus, accelerators and kernel keys RkSys32/menus.h.
#pragma once

#include "RkSys32/cursor.h"
#include "RkSys32/menus.h"
#include "RkWin.h"
#include "draw_windows.h"
#include "menu_tree.h"

// The file history: read from the settings, written back.
bool sysKrnlReadHistory();
void sysKrnlWriteHistory();
// The kernel's resource accelerator table and the accelerator file's table.
void sysKrnlFreeAccelTables();

// The running command's cursor (drawn and moved by RkSys32/cursor.h):
// whether it is drawn.
bool sysCurIsCursorShown();
// The pick box's half-size in pixels while the cursor is drawn, 0 for none.
int sysCurPickBoxSize();
