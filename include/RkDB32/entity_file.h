// Exports through which the drawing-file library reads the entity section
// of a native file: the process-wide buffered reader, the reader of one
// entity record, and the conversions between the file generations.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkKinds.h"
#include "RkStore.h"

// Mode bits of readEntity.
constexpr uint16_t kRkReadNewId = 0x02;          // new ID, group set cleared
constexpr uint16_t kRkReadSkipVirtual = 0x04;    // skip virtual records, properties and parameter distances; no undo mark
constexpr uint16_t kRkReadMakeVirtual = 0x08;    // virtual (not parametric dimensions), new ID, group set cleared
constexpr uint16_t kRkReadFreshIds = 0x10;       // new ID, no undo mark
constexpr uint16_t kRkReadNoParamDists = 0x20;   // skip parameter distances

// ---------------------------------------------------------------- buffered reader
// Makes the file the current one of the single 4096-byte buffer and fills it; 1.
RK_API int xReadInit(int32_t file);
// Reads n bytes through the buffer: the count delivered (less at the end of
// the file), -1 on a read error.
RK_API int32_t xRead(int32_t file, void* buffer, uint32_t n);
// Moves n bytes forward: the new logical position, -1 on failure (also a
// skip past the end of the file); n 0 gives the current position.
RK_API int32_t xSeek(int32_t file, int32_t n);
// Moves to a position (origin 0 the start, 1 the current position) and
// refills the buffer; 0, or -1 on failure.
RK_API int32_t xxSeek(int32_t file, int32_t offset, int origin);

// ---------------------------------------------------------------- records
// Reads the record after its kind byte into a new entity at the end of the
// drawing's list; 1 read, 2 skipped, 0 refused (rolled back, one message).
// The entity ID stored in the record goes to *id.
RK_API int readEntity(int32_t file, uint8_t kind, uint16_t mode, const char* replacementName, DbCtrl* db,
                      uint32_t* id);
// Reads only the sub-entity section of a record (the file positioned after
// its kind byte, read without the buffer) into an entity without
// sub-entities; 1/0.
RK_API int readSymbolSubEntity(int32_t file, DbCtrl* db, EntRecord* ent);

// ---------------------------------------------------------------- file generations
// Whether the generations lay out an entity of the kind differently: only
// such an entity is changed by the two conversions below, which otherwise
// just tell whether the revision is known.
inline bool rkKindDiffersByGeneration(uint8_t kind) {
  return kind == kEntFill || kind == kEntFileFill || kind == kEntFileSytx;
}
// After reading: an entity of a file kind into the current layout; 1/0.
RK_API int sysDbConvertEntity(DbCtrl* db, EntRecord* ent, const char* revision);
// Before writing: an entity into the layout of the revision; 1/0.
RK_API int sysDbConvertToOldEntity(DbCtrl* db, EntRecord* ent, const char* revision);
