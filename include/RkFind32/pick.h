// Exports of the pick searches of RkFind32: the entity of a kind nearest to
// a point picked in a drawing window (with the second nearest and, for
// lines, the third to fifth nearest kept as marks), the single pick of any
// kind, the pick among the selection, the characteristic point nearest to
// the point and the other special searches, and the process-wide multi
// mode the walks read. Each search returns 1 and the nearest entity with
// its nearest point, or 0 with the outputs unwritten.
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
#define RK_PICK_ARGS DrawWindowRecord *w, uint16_t aperture, uint16_t constMode, Vector p, Vector *out, EntityHndl *h
RK_API int tvsSrchLine(RK_PICK_ARGS);
RK_API int tvsSrchCircle(RK_PICK_ARGS);
RK_API int tvsSrchArc(RK_PICK_ARGS);
RK_API int tvsSrchCarc(RK_PICK_ARGS);
RK_API int tvsSrchOval(RK_PICK_ARGS);
RK_API int tvsSrchEarc(RK_PICK_ARGS);
RK_API int tvsSrchEllipse(RK_PICK_ARGS);
RK_API int tvsSrchHole(RK_PICK_ARGS);
RK_API int tvsSrchSpline(RK_PICK_ARGS);
RK_API int tvsSrchAtext(RK_PICK_ARGS);
RK_API int tvsSrchSymbolText(RK_PICK_ARGS);
RK_API int tvsSrchText(RK_PICK_ARGS);
RK_API int tvsSrchLCE(RK_PICK_ARGS);
// As tvsSrchLCE; a line lying over a line already kept is not kept.
RK_API int sysSrchNoOverLapLineCE(RK_PICK_ARGS);
RK_API int tvsSrchLC(RK_PICK_ARGS);
RK_API int tvsSrchCE(RK_PICK_ARGS);
RK_API int tvsSrchLAE(RK_PICK_ARGS);
RK_API int tvsSrchLA(RK_PICK_ARGS);
RK_API int tvsSrchDimension(RK_PICK_ARGS);
RK_API int tvsSrchPointer(RK_PICK_ARGS);
RK_API int tvsSrchParamDimn(RK_PICK_ARGS);
// Fills and paints by their region; the out point is the given point.
RK_API int tvsSrchFill(RK_PICK_ARGS);
RK_API int tvsSrchPaint(RK_PICK_ARGS);
// Symbols, referenced symbols and referenced pictures by their insertion
// point; no const mode.
RK_API int tvsSrchSymbol(DrawWindowRecord* w, uint16_t aperture, Vector p, Vector* out, EntityHndl* h);
RK_API int tvsSrchReferenceSymbol(DrawWindowRecord* w, uint16_t aperture, Vector p, Vector* out, EntityHndl* h);
RK_API int tvsSrchReferencePicture(DrawWindowRecord* w, uint16_t aperture, Vector p, Vector* out, EntityHndl* h);
// The kind search of a kind code (50 to 52: with holes); 0 for codes without one.
RK_API int tvsSrchEntity(DrawWindowRecord* w, uint16_t aperture, uint16_t constMode, uint16_t kind, Vector p,
                         Vector* out, EntityHndl* h);

// ---------------------------------------------------------------- single picks
// Among selected (selected nonzero) or unselected entities; attrFilter
// applies the selection attribute filter.
RK_API int sysSrchSingle(DrawWindowRecord* w, uint16_t aperture, uint16_t selected, uint16_t attrFilter, Vector p,
                         Vector* out, EntityHndl* h);
RK_API int tvsSrchSingle(DrawWindowRecord* w, uint16_t aperture, uint16_t selected, uint16_t attrFilter, Vector p,
                         Vector* out, EntityHndl* h);
// Among the entities of the selection list, measured by their node copies.
RK_API int sysSrchExSelEnt(DrawWindowRecord* w, uint16_t aperture, Vector p, Vector* out, EntityHndl* h);

// ---------------------------------------------------------------- special searches
// The characteristic point of any entity nearest to the point.
RK_API int tvsSrchExPoint(DrawWindowRecord* w, uint16_t aperture, uint16_t constMode, Vector p, Vector* out);
// The nearest pointer entity of the kind (21 to 24, 42 any of them).
RK_API int tvsSrchNear(DrawWindowRecord* w, uint16_t aperture, uint16_t constMode, uint16_t kind, Vector p,
                       Vector* out, EntityHndl* h);
// tvsSrchEntity with the multi mode 0xFFFF (count above 0) or 1 for the call.
RK_API int tvsSrchElst(DrawWindowRecord* w, uint16_t aperture, uint16_t count, uint16_t constMode, uint16_t kind,
                       Vector p, Vector* out, EntityHndl* h);
RK_API int sysSrchHoleCarc(RK_PICK_ARGS);
// A kind search over the whole drawing, without a window.
RK_API int sysSrchEntSetDb(DrawingId id, uint32_t unused, uint16_t constMode, uint16_t kind, Vector p, Vector* out,
                           EntityHndl* h);
// The nearest line or sheet side and its two end points.
RK_API int sysSrchClinePnt(DrawWindowRecord* w, uint16_t aperture, Vector p, Vector* out, EntityHndl* h,
                           Vector* first, Vector* second);
#undef RK_PICK_ARGS
