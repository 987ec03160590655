// The export's symbol and reference writers (kinds 27 to 29) and the block
// they may hold open. While a symbol's block "S" is open, or a referenced
// symbol's block "RSYM" takes the entities of its file, the writers put
// their pieces into that block and open no block of their own.
#pragma once

#include <cstdint>

#include "export_internal.h"

namespace rk::dxfexport {

// True while a symbol block (S or RSYM) takes the entities being written.
bool dxfSymbolBlockOpen();
// The output a writer's pieces go to: the open symbol block's while one is
// open, else the entity output (the writer's targets A and B as given).
inline uint8_t dxfSymbolBlockTarget(uint8_t a, uint8_t b) { return targetOf(a, b); }

// The running numbers of the S, RSYM and RPIC blocks back to 0 (the start
// of the BLOCKS section).
void resetSymbolNumbers();

int dxfWriteSymbol(EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);
int dxfWriteRefSymbol(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);
int dxfWriteRefPicture(EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);

// The dispatcher (the symbol file's entities go through it).
int dxfWriteEntity(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);

}  // namespace rk::dxfexport
