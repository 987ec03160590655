// What the frame asks of the menus, accelerators and the command cursor of
// the kernel. Until those are built: there are no menus to load or refresh,
// only the kernel's own accelerator resource translates keys, and there is
// no cursor to erase. The drawing windows are draw_windows.h.
#pragma once

#include "RkWin.h"
#include "draw_windows.h"

// Menus and the file history (first showing and destruction of the frame).
bool sysKrnlLoadDefMenus();
void sysKrnlFreeDefMenus();
void sysKrnlUpdateMenuState(HMENU popup);
HMENU sysKrnlFindMenuPopup(HMENU menu, UINT stringId);

// Accelerators: the kernel's resource table and the accelerator file's.
int sysKrnlTranslateAccel(MSG* message);
void sysKrnlFreeAccelTables();

// The running command's cursor: 1 draws, 0 erases it; whether it is drawn.
void sysCurDrawCursor(int flag);
bool sysCurIsCursorShown();
