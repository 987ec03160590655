// The store's string heaps: chunks of packed, unaligned records, a record
// being {owner pointer, u16 length, text, two spare bytes}. Released bytes
// are counted on the chunk that holds them, so compaction visits exactly
// the chunks with holes; moved records get their owners pointed at them.
// A record goes to the first chunk with room, searched from past the
// chunks known to be too full for it.
#include "DB/string_heap.h"

#include <algorithm>
#include <cstring>

#include "RkSys32.h"

namespace rkdb {

namespace {

size_t recordSize(uint16_t length) { return length + kRkStrOverhead; }
size_t recordSize(const unsigned char* r) { return recordSize(strLengthOf(reinterpret_cast<const StrRecord*>(r))); }

StrRecord* asRecord(unsigned char* p) { return reinterpret_cast<StrRecord*>(p); }
unsigned char* bytesOf(StrRecord* r) { return reinterpret_cast<unsigned char*>(r); }

// Points the owner's text at the record's new place.
void moveOwnerText(StrOwner kind, void* owner, StrRecord* r) {
  if (kind == StrOwner::kEntity) {
    static_cast<EntRecord*>(owner)->text = r;
  } else {
    static_cast<SelNode*>(owner)->text = r;
  }
}

StrRecord* ownerText(StrOwner kind, void* owner) {
  return kind == StrOwner::kEntity ? static_cast<EntRecord*>(owner)->text : static_cast<SelNode*>(owner)->text;
}

size_t roomOf(const StrChunk* c) { return static_cast<size_t>(c->end - c->nextFree); }

// Where the first-fit search of a heap may start: every chunk before
// `from` has at most `passedRoom` bytes of room, so a larger record starts
// there and still lands in the first chunk with room. Rooms only shrink
// between compactions; whatever gives room back forgets the heap's cursor.
// A few heaps are remembered (a drawing's and a selection's alternate).
struct FitCursor {
  StrChunk** heap = nullptr;  // the control record's first-chunk pointer
  StrChunk* first = nullptr;  // the first chunk when the cursor was set
  StrChunk* from = nullptr;
  size_t passedRoom = 0;
};
constexpr size_t kCursors = 4;
FitCursor g_cursors[kCursors];
size_t g_nextCursor = 0;

FitCursor& cursorOf(StrChunk** heap) {
  for (FitCursor& f : g_cursors)
    if (f.heap == heap && f.first == *heap) return f;
  FitCursor& f = g_cursors[g_nextCursor];
  g_nextCursor = (g_nextCursor + 1) % kCursors;
  f = FitCursor{heap, *heap, *heap, 0};
  return f;
}

void forgetCursors(const StrChunk* first) {
  for (FitCursor& f : g_cursors)
    if (f.first == first) f = FitCursor{};
}

StrRecord* putRecord(StrChunk* c, uint16_t length) {
  size_t size = recordSize(length);
  StrRecord* r = asRecord(c->nextFree);
  std::memset(c->nextFree, 0, size);
  std::memcpy(c->nextFree + kRkStrOwnerBytes, &length, sizeof length);
  c->nextFree += size;
  return r;
}

// Places a free record of `length` in the first chunk with room.
StrRecord* placeRecord(StrChunk** heap, uint16_t length) {
  size_t size = recordSize(length);
  FitCursor& f = cursorOf(heap);
  bool fromCursor = size > f.passedRoom;
  for (StrChunk* c = fromCursor ? f.from : *heap; c; c = c->next) {
    if (roomOf(c) >= size) return putRecord(c, length);
    if (fromCursor && c->next) {
      f.passedRoom = std::max(f.passedRoom, roomOf(c));
      f.from = c->next;
    }
  }
  return nullptr;
}

StrChunk* chunkOf(StrChunk* first, const StrRecord* r) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(r);
  for (StrChunk* c = first; c; c = c->next) {
    if (p >= c->firstRecord && p < c->nextFree) return c;
  }
  return nullptr;
}

// Moves the live records of a chunk down over its holes.
void compactChunk(StrOwner kind, StrChunk* c) {
  unsigned char* write = c->firstRecord;
  for (unsigned char* read = c->firstRecord; read < c->nextFree;) {
    size_t size = recordSize(read);
    void* owner = strOwnerOf(asRecord(read));
    if (owner) {
      if (write != read) {
        std::memmove(write, read, size);
        moveOwnerText(kind, owner, asRecord(write));
      }
      write += size;
    }
    read += size;
  }
  std::memset(write, 0, static_cast<size_t>(c->nextFree - write));
  c->nextFree = write;
}

// Pulls live records of the later chunks into the room left in `c`, in
// order, until the first that does not fit.
void pullForward(StrOwner kind, StrChunk* c) {
  for (StrChunk* d = c->next; d; d = d->next) {
    for (unsigned char* read = d->firstRecord; read < d->nextFree; read += recordSize(read)) {
      void* owner = strOwnerOf(asRecord(read));
      if (!owner) continue;
      size_t size = recordSize(read);
      if (roomOf(c) < size) return;
      std::memcpy(c->nextFree, read, size);
      moveOwnerText(kind, owner, asRecord(c->nextFree));
      c->nextFree += size;
      strSetOwner(asRecord(read), nullptr);
      d->freed = static_cast<uint16_t>(d->freed + size);
    }
  }
}

}  // namespace

void* strOwnerOf(const StrRecord* r) {
  void* owner = nullptr;
  std::memcpy(&owner, r, sizeof owner);
  return owner;
}

void strSetOwner(StrRecord* r, void* owner) { std::memcpy(bytesOf(r), &owner, sizeof owner); }

uint16_t strLengthOf(const StrRecord* r) {
  uint16_t length = 0;
  std::memcpy(&length, reinterpret_cast<const unsigned char*>(r) + kRkStrOwnerBytes, sizeof length);
  return length;
}

StrChunk* strNewChunk() {
  auto* raw = static_cast<unsigned char*>(sysKrnlGlobalAllocPtr(2, kRkStrChunkBytes));
  if (!raw) return nullptr;
  auto* c = reinterpret_cast<StrChunk*>(raw);
  *c = StrChunk{};
  c->firstRecord = raw + sizeof(StrChunk);
  c->nextFree = c->firstRecord;
  c->end = raw + kRkStrChunkBytes - 1;
  return c;
}

StrRecord* strReserve(StrHeap heap, uint16_t length) {
  if (recordSize(length) > kStrChunkCapacity) return nullptr;
  if (StrRecord* r = placeRecord(heap.chunks, length)) return r;
  strGarbageCorrect(heap);
  if (StrRecord* r = placeRecord(heap.chunks, length)) return r;
  StrChunk* fresh = strNewChunk();
  if (!fresh) return nullptr;
  StrChunk** tail = heap.chunks;
  while (*tail) tail = &(*tail)->next;
  *tail = fresh;
  return putRecord(fresh, length);
}

void strRelease(StrHeap heap, StrRecord* r) {
  if (!r) return;
  StrChunk* c = chunkOf(*heap.chunks, r);
  if (c) c->freed = static_cast<uint16_t>(c->freed + recordSize(strLengthOf(r)));
  strSetOwner(r, nullptr);
}

StrRecord* strResize(StrHeap heap, StrRecord* r, uint16_t length) {
  uint16_t old = strLengthOf(r);
  if (old == length) return r;
  StrChunk* first = *heap.chunks;
  unsigned char* p = bytesOf(r);
  if (first && p + recordSize(old) == first->nextFree && p >= first->firstRecord &&
      static_cast<size_t>(first->end - p) >= recordSize(length)) {
    std::memcpy(p + kRkStrOwnerBytes, &length, sizeof length);
    first->nextFree = p + recordSize(length);
    if (length < old) forgetCursors(first);
    if (length > old) std::memset(p + recordSize(old), 0, length - old);
    return r;
  }
  void* owner = strOwnerOf(r);
  if (!owner) return nullptr;  // an unowned record cannot be found again after compaction
  StrRecord* fresh = strReserve(heap, length);
  if (!fresh) return nullptr;
  strSetOwner(fresh, owner);
  strRelease(heap, ownerText(heap.owner, owner));  // compaction may have moved the old record
  return fresh;
}

void strGarbageCorrect(StrHeap heap) {
  forgetCursors(*heap.chunks);
  for (StrChunk* c = *heap.chunks; c; c = c->next) {
    if (c->freed == 0) continue;
    compactChunk(heap.owner, c);
    pullForward(heap.owner, c);
    c->freed = 0;
  }
}

void strFreeChunks(StrChunk* first) {
  forgetCursors(first);
  while (first) {
    StrChunk* next = first->next;
    sysKrnlGlobalFreePtr(first);
    first = next;
  }
}

void strClearChunks(StrChunk* first) {
  forgetCursors(first);
  for (StrChunk* c = first; c; c = c->next) {
    std::memset(c->firstRecord, 0, static_cast<size_t>(c->nextFree - c->firstRecord));
    c->nextFree = c->firstRecord;
    c->freed = 0;
  }
}

}  // namespace rkdb
