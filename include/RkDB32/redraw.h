// Exports of the renderer that the kernel's drawing windows and command
// stack call: repainting a box of a window, the last-point mark of every
// drawing and the grid of a window.
#pragma once

#include "RkExport.h"
#include "RkRecords.h"
#include "RkSettings.h"

struct DrawWindowRecord;

// Clears the part of the window that shows the box (minimum x, minimum y,
// maximum x, maximum y) and draws the drawing's entities in it; 1/0.
RK_API int sysDbRedraw(DrawWindowRecord* window, int mode, const ExtBox* box);
// 1 draws, 0 erases the last-point mark in the windows of every drawing; 0 on failure.
RK_API int sysDbDrawLastPnt(int mode);
// Draws the grid in the window around the reference point; 1/0.
RK_API int sysDbDrawGrid(DrawWindowRecord* window, const EnvGrid* grid, const Vector* reference);
