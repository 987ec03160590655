// The string heaps of the store: one per drawing (texts of entities) and
// one per selection record (texts of selection nodes). Records are packed
// unaligned into chunks and read and written by memcpy; compaction moves
// records and points each owner at its record's new place.
#pragma once

#include <cstdint>

#include "RkStore.h"

namespace rkdb {

// Whose texts a heap holds, so that compaction can update the owners.
enum class StrOwner { kEntity, kSelNode };

struct StrHeap {
  StrChunk** chunks;  // the control record's first-chunk pointer
  StrOwner owner;
};

// Bytes a chunk offers for records.
constexpr size_t kStrChunkCapacity = kRkStrChunkBytes - sizeof(StrChunk) - 1;
// The longest text (with its zero) a record can hold.
constexpr size_t kStrMaxLength = kStrChunkCapacity - kRkStrOverhead;

// Field access of an unaligned record.
void* strOwnerOf(const StrRecord* r);
void strSetOwner(StrRecord* r, void* owner);
uint16_t strLengthOf(const StrRecord* r);

// A new chunk, header set; null when memory is out.
StrChunk* strNewChunk();
// A free record of `length` bytes of text (owner null); compacts, then
// adds a chunk when no chunk has room; null when memory is out or no chunk
// could ever hold it.
StrRecord* strReserve(StrHeap heap, uint16_t length);
// Marks the record free, counting its bytes on its own chunk.
void strRelease(StrHeap heap, StrRecord* r);
// The record resized to `length` (in place when it is the last record of
// the first chunk and fits, else a new record for the same owner, the old
// one released); null when memory is out. The text is the caller's to write.
StrRecord* strResize(StrHeap heap, StrRecord* r, uint16_t length);
// Compacts every chunk with released bytes, pulling later records forward.
void strGarbageCorrect(StrHeap heap);
// Frees every chunk.
void strFreeChunks(StrChunk* first);
// Empties every chunk (zeroed up to its next free byte).
void strClearChunks(StrChunk* first);

}  // namespace rkdb
