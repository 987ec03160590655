// Exports of entity drawing: one entity inside an open drawing call, in one
// window or in every view window of its drawing, the erasing of one entity,
// a selection, the part-switch figure, the visibility tests and the
// contents of a reference. Windows are the registry's view windows.
#pragma once

#include <cstdint>

#include "RkDocIo.h"
#include "RkExport.h"
#include "RkHandles.h"
#include "RkStore.h"
#include "RkTypes.h"

// Inside the caller's open drawing call; the selection is not used.
RK_API int sysDbOnlyDrawEnt(HWND window, DbCtrl* db, EntRecord* ent, SelCtrl* sel);
RK_API int sysDbDrawEntWnd(DbCtrl* db, HWND window, EntRecord* ent);
RK_API int sysDbEraseEnt(EntityHndl* handle);
RK_API int sysDbDrawSel(DbCtrl* db, SelCtrl* sel);
RK_API int sysDbDrawPartSwFigure(HWND window, PartSwitch* set);
// 1 shown, 0 hidden by the filter kept in the drawing; part 1 or 2.
RK_API int sysDbCheckBlnk(const EntRecord* ent, const DbBlank* filter, int part);
// 1 when the entity's layer is shown in the table (row 0 is layer 1).
RK_API int sysDbCheckLayr(const EntRecord* ent, const LayerInfo* layers);
// 1 when the embedded object belongs to the pen pass (0 first, 1 last).
RK_API int sysDbCheckWinObjDraw(const EntRecord* ent, int pass);
// Loads and draws only the contents of a referenced symbol or picture.
RK_API int sysDbOnlyDrawReference(HWND window, DbCtrl* db, EntRecord* ent);

