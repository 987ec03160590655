// The parts-list writer (kind 46): its cells as TEXTs and its frame,
// title separator and grid as LINEs in a "PLST" block with its INSERT, and
// the running number of those blocks.
#pragma once

#include "export_internal.h"

namespace rk::dxfexport {

// A parts list; 1, or 0 on a failed read or write.
int dxfWritePlst(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);
// The "PLST" numbers start again at 0 with every BLOCKS section.
void dxfResetPlstBlocks();

}  // namespace rk::dxfexport
