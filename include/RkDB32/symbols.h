// Exports on symbols: a Symb entity and the member entities that follow it
// in the entity list. Parent lookup, appending members, the last symbol,
// dissolving, duplicating, deleting, drawing, and the pop-in of a symbol
// over the entities beneath its outline.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"
#include "RkTypes.h"

constexpr uint16_t kEntFlagLowPart = 0x007F;  // what dissolving and popping out keep of the flags
constexpr uint8_t kSymbPopinCompute = 3;      // mode: compute the pop-in
constexpr uint8_t kSymbPopinMarkAll = 5;      // mode: mark every member popped in

RK_API int tvsEnthCheckSymb(const EntityHndl* h);
RK_API int tvsEnthSymbParent(DrawingId id, const EntityHndl* member, EntityHndl* out);
RK_API int tvsEnthAppendSymbol(const EntityHndl* symbol, const EntityHndl* entity);
RK_API DrawingId tvsEnthGetLastSymb(DrawingId id, EntityHndl* out);
RK_API int sysEnthSymbolClear(const EntityHndl* symbol);
RK_API int sysEnthSymbolDup(const EntityHndl* symbol, DrawingId id, EntityHndl* out);
RK_API int sysEnthSymbolDel(const EntityHndl* symbol);
RK_API int sysEnthSymbolDisp(const EntityHndl* symbol);
RK_API int sysEnthSymbPopin(const EntityHndl* symbol, uint8_t mode);
