// Exports of the renderer that the database calls when entities are
// created, erased, undone and redone: display lists and redraws.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkStore.h"

RK_API int sysDbAddToDisplayList(DbCtrl* db, EntRecord* ent);  // nonzero on success
RK_API int sysDbRemakeAllDisplayList(DbCtrl* db);
// Rebuilds the display list of one window of the drawing.
RK_API int sysDbRemakeDisplayList(DbCtrl* db, HWND window, int flag);
RK_API int sysDbDrawEnt(DbCtrl* db, EntRecord* ent);
RK_API int sysDbDrawAll(DbCtrl* db);
RK_API int sysDbDrawSymb(DbCtrl* db, EntRecord* symbol, int flag);
RK_API int sysDbUndoRedraw(DbCtrl* db, uint32_t step, int flag);
RK_API int sysDbRedoRedraw(DbCtrl* db, uint32_t step, int flag);
