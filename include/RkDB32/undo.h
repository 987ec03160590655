// Exports of undo and redo: opening, executing and withdrawing steps, and
// marking entities with the current step.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"
#include "RkTypes.h"

RK_API int sysDbUndoStart(DrawingId id);
RK_API int sysDbUndoExecute(DrawingId id);
RK_API int sysDbUndoRestore(DrawingId id);
RK_API int sysDbGetUndoStatus(DrawingId id);
RK_API uint32_t sysDbGetUndoCurrentCount(DrawingId id);
RK_API int sysDbGetUndoLastVector(DrawingId id, Vector* out);
RK_API int sysDbRedoStart(DrawingId id);
RK_API int sysDbRedoExecute(DrawingId id);
RK_API int sysDbGetRedoStatus(DrawingId id);
RK_API int sysDbGetRedoLastVector(DrawingId id, Vector* out);
// 1, or 0xFFFF when memory is out (13903 shown).
RK_API int sysDbSetUndoFlag(DbCtrl* db, EntRecord* ent);
RK_API int sysDbSetRedoFlag(DbCtrl* db, EntRecord* ent);
// Take back the latest undo mark of n entities made in the current step.
RK_API int sysDbClrUndoFlag(const EntityHndl* handles, int n);
RK_API int sysDbClrUndoFlagFromDbEnt(const EntityHndl* first, int n);
