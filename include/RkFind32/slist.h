// Exports of the selection-list family of RkFind32: walking a drawing's
// selection list (a FindHndl is the cursor), reading entity parameters from
// the node copies, the selection's extent box, redrawing a selection off,
// pruning nodes and shifting the copied points. Results are 1 success and
// 0 failure unless said.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"
#include "RkRecords.h"
#include "RkTypes.h"

struct DrawWindowRecord;

// ---------------------------------------------------------------- iteration
// The live selected entities (not erased, wholly or partly selected) of the
// list as it was when the walk began; a node without an entity ends a walk.
RK_API int tvsSlistGetFirst(DrawingId id, FindHndl* cursor, EntityHndl* out);
RK_API int tvsSlistGetNext(FindHndl* cursor, EntityHndl* out);
RK_API int tvsSlistGetParam(const FindHndl* cursor, EntParam* out);
// The whole-selection set handle (0x82) on the first node.
RK_API int tvsSlistGetAll(EntityHndl* out, DrawingId id);
// A plain handle on the last node in use, whatever its entity's flags.
RK_API int tvsSlistGetLast(DrawingId id, EntityHndl* out);
RK_API int tvsSlistEntCheck(const EntityHndl* h);
// Without mask bit 4: 1 when an entity is wholly (mask bit 1) or partly
// (mask bit 2) selected; with bit 4: 1 when the selection is one embedded object.
RK_API int tvsSlistCheckStatus(DrawingId id, uint32_t mask);

// ---------------------------------------------------------------- redraws
RK_API int tvsSlistOffSelEnti(const EntityHndl* h);
// Clear the selection bits of every listed entity and redraw it (virtual
// ones first); the nodes stay.
RK_API int tvsSlistDelSelDisp(DrawWindowRecord* window);
RK_API int tvsSlistDelSelDispAll(void);
// Mode 0 clears the whole-selection bit, 1 the part bit, others none.
RK_API int sysSlistDelSelDispOnly(DrawWindowRecord* window, uint8_t mode);
RK_API int sysSlistSelectSelList(DrawingId id);
RK_API int sysSlistDelSelListAll(DrawingId id);

// ---------------------------------------------------------------- pruning
// Takes the erased entities out of the drawing's selection list and clears
// their selection marks; 1 done, 0 when the drawing's selection is missing.
RK_API int tvsSlistArrangeEnt(DrawingId id);
RK_API int sysSlistDelNoSelectEnt(DrawingId id);
RK_API int sysSlistDelNoEdit(DrawingId id);

// ---------------------------------------------------------------- node copies
// Mode bit 0 counts part selections, bit 1 symbols; 0 when nothing counted.
RK_API int sysSlistSelExtBox(DrawingId id, ExtBox* box, uint8_t mode);
// Parameters from the node's copies; a text record carries no text.
RK_API int sysSlistGetSelListParam(const SelNode* node, EntParam* out);
RK_API int sysSlistModifyVector(DrawingId id, Vector base);
