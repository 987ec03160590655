// Exports of the renderer that the kernel's drawing windows and command
// stack call: repainting a box of a window (and the redraws it is made
// of), the last-point mark of every drawing and the grid of a window.
#pragma once

#include "RkExport.h"
#include "RkRecords.h"
#include "RkSettings.h"
#include "RkStore.h"

struct DrawWindowRecord;

// Clears the part of the window that shows the box (minimum x, minimum y,
// maximum x, maximum y) and draws the drawing's entities in it; 1/0.
RK_API int sysDbRedraw(DrawWindowRecord* window, int mode, const ExtBox* box);
// Inside an open drawing call; a null area is the window's view. Mode 0
// brings the display list up to date first, mode 3 draws the selection
// without its colour.
RK_API int sysDbOnlyRedraw(DbCtrl* db, HWND window, int mode, const ExtBox* area);
RK_API int sysDbOnlySelRedraw(DbCtrl* db, HWND window, int flag, const ExtBox* area);
RK_API int sysDbOnlyPlotRedraw(DbCtrl* db, HWND window, int mode, const ExtBox* area);
// The entities whose undo (redo) steps hold `step`; with erasedToo the
// erased ones first.
RK_API int sysDbOnlyUndoRedraw(DbCtrl* db, HWND window, int unused, const ExtBox* area, uint32_t step, int erasedToo);
RK_API int sysDbOnlyRedoRedraw(DbCtrl* db, HWND window, int unused, const ExtBox* area, uint32_t step, int erasedToo);
// 1 draws, 0 erases the last-point mark in the windows of every drawing; 0 on failure.
RK_API int sysDbDrawLastPnt(int mode);
// Draws the grid in the window around the reference point; 1/0.
RK_API int sysDbDrawGrid(DrawWindowRecord* window, const EnvGrid* grid, const Vector* reference);
