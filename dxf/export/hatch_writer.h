// The writers of fills and paints (the LINEs of their hatch pattern, or a
// SOLID for a paint of three lines) and the running number of the "*X"
// blocks they open.
#pragma once

#include "export_internal.h"

namespace rk::dxfexport {

// A fill (kinds 25 and 49) or paint as the lines of its pattern; 1 or 0.
int dxfWriteHatch(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);
// A paint whose boundary is three lines with three corners, as one SOLID of
// those corners (the fourth repeats the third); 1 or 0.
int dxfWriteSolid(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);
// True for a paint that dxfWriteSolid writes.
bool dxfIsTrianglePaint(const EntRecord* e);
// The "*X" numbers start again at 0 with every BLOCKS section.
void dxfResetHatchBlocks();

}  // namespace rk::dxfexport
