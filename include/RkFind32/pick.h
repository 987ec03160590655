// Exports of the pick searches of RkFind32 that the geometry kernel's point
// modes call: the entity of a kind nearest to a point picked in a drawing
// window, the characteristic point nearest to it, and the process-wide
// multi mode the walks read. Each search returns 1 and the nearest entity
// with its nearest point, or 0 with the outputs unwritten.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"
#include "RkRecords.h"
#include "RkTypes.h"

struct DrawWindowRecord;

// Aperture mode 1 searches the whole plane, any other value the cursor's
// aperture about the point. Const mode 0 any entity, 1 real only, 2 virtual
// only, other values nothing.

// ---------------------------------------------------------------- mode
// 0 any entity, 1 unselected only, 0xFFFF selected only (other values as 0).
RK_API uint16_t sysSrchSetMultiMode(uint16_t mode);
RK_API uint16_t sysSrchGetMultiMode(void);

// ---------------------------------------------------------------- kind searches
RK_API int tvsSrchLine(DrawWindowRecord* w, uint16_t aperture, uint16_t constMode, Vector p, Vector* out, EntityHndl* h);
RK_API int tvsSrchCarc(DrawWindowRecord* w, uint16_t aperture, uint16_t constMode, Vector p, Vector* out, EntityHndl* h);
RK_API int tvsSrchEllipse(DrawWindowRecord* w, uint16_t aperture, uint16_t constMode, Vector p, Vector* out,
                          EntityHndl* h);
RK_API int tvsSrchLCE(DrawWindowRecord* w, uint16_t aperture, uint16_t constMode, Vector p, Vector* out, EntityHndl* h);
// As tvsSrchLCE; a line lying over a line already kept is not kept.
RK_API int sysSrchNoOverLapLineCE(DrawWindowRecord* w, uint16_t aperture, uint16_t constMode, Vector p, Vector* out,
                                  EntityHndl* h);
RK_API int tvsSrchLC(DrawWindowRecord* w, uint16_t aperture, uint16_t constMode, Vector p, Vector* out, EntityHndl* h);

// ---------------------------------------------------------------- special searches
// The characteristic point of any entity nearest to the point.
RK_API int tvsSrchExPoint(DrawWindowRecord* w, uint16_t aperture, uint16_t constMode, Vector p, Vector* out);
