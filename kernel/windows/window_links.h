// What the frame asks of the menus, the file history, the accelerators, the
// kernel keys and the command cursor (cursor.cpp); the drawing windows are
// draw_windows.h, the exported menu calls RkSys32/menus.h.
#pragma once

#include "RkSys32/cursor.h"
#include "RkSys32/menus.h"
#include "RkWin.h"
#include "draw_windows.h"
#include "menu_tree.h"

// Menus, accelerators and the file history (first showing and destruction
// of the frame), in the order the first showing needs them.
bool sysKrnlLoadDefMenus();
void sysKrnlFreeDefMenus();
// The file history: read from the settings, written back.
bool sysKrnlReadHistory();
void sysKrnlWriteHistory();
// The accelerator file's entries and table.
bool sysKrnlLoadAccelFile();
void sysKrnlFreeAccelFile();
// The drag menus and the popups shown at the mouse: direction 0 the command
// bar's popup, 1 DOWN, 2 LEFT, 3 RIGHT.
bool sysKrnlInitDragMenu();
void sysKrnlFreeDragMenu();
void sysKrnlTrackCommandPopup(int direction, int x, int y);

// Accelerators: the kernel's resource table and the accelerator file's.
int sysKrnlTranslateAccel(MSG* message);
void sysKrnlFreeAccelTables();
// The kernel keys (frame command ids 0xE400..0xE5FF).
int sysKrnlSystemKeyCommand(UINT id);

// The running command's cursor (drawn and moved by RkSys32/cursor.h):
// whether it is drawn.
bool sysCurIsCursorShown();
// The pick box's half-size in pixels while the cursor is drawn, 0 for none.
int sysCurPickBoxSize();
