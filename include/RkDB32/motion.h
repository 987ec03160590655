// Exports that move one stored entity in place: the three mirrors, the free
// move (translate, scale, rotate), and the text placement steps they share
// with the attribute setters. Each answers 1 done, 0 refused or failed; none
// records undo or draws.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"
#include "RkRecords.h"
#include "RkStore.h"

// Mirror about the line through axis1 and axis2.
RK_API int tvsEnthMoveMirror(const EntityHndl* h, const Vector* axis1, const Vector* axis2);
// Mirror about the horizontal (y = base.y) or vertical (x = base.x) line.
RK_API int tvsEnthMoveMiHorz(const EntityHndl* h, const Vector* base);
RK_API int tvsEnthMoveMiVert(const EntityHndl* h, const Vector* base);
// Each point relative to base, scaled (1e-6 .. 1e15), turned by angle and
// set relative to target; texts keep their size and stay readable.
RK_API int tvsEnthMoveFree(const EntityHndl* h, const Vector* base, const Vector* target, double scale,
                           double angle);

// Re-derives a leader text's justification, direction and offsets from its
// last leader segment.
RK_API int enthPlaceLtexText(uint16_t id, EntRecord* ltex);
// Re-derives the justification code of a dimension text from its geometry.
RK_API int enthSetDimnTextJust(EntRecord* dim);
// Re-derives the sign of a mould dimension's shift-line height (real 11).
RK_API int enthFixDimoSideSign(EntRecord* dimo);
