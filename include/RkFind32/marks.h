// Exports of the remembered pick marks of RkFind32: five process-wide slots
// holding entity handles. The pick searches fill slots 1 and 2; commands set
// slots 3 to 5; the geometry kernel's crossings read them.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"

// Copies slot 1..5 to out and returns 1 when it holds an entity; 0 for an
// empty slot or a number outside 1..5 (out unchanged).
RK_API int sysSrchGetMark(uint16_t slot, EntityHndl* out);
// Stores the handle (a handle without entity empties the slot) in slot
// 1..5 and returns 1; 0 for other numbers.
RK_API int sysSrchSetMark(uint16_t slot, const EntityHndl* handle);
// Empties the slots holding entities of the drawing (with erasedOnly only
// those of erased entities) before the database frees them: a garbage
// correction releases the erased entities, a deletion the whole drawing.
RK_API void sysSrchDropMarks(const DbCtrl* db, int erasedOnly);
