// The kernel's shared allocator and its locked global-memory variant. Every
// block that crosses a library boundary comes from one private heap that
// this library owns (made on first use, kept for the process); blocks are
// always zeroed. The Ex calls sit on the platform's movable global memory.
#include <cstring>

#include "RkSys32.h"
#include "RkWin.h"

namespace {

HANDLE g_sharedHeap = nullptr;  // made on first use; lives as long as the process

HANDLE sharedHeap() {
  if (!g_sharedHeap) g_sharedHeap = HeapCreate(0, 0, 0);
  return g_sharedHeap;
}

// Zeroes the bytes a resize added; the heap is asked to do so as well, this
// keeps the promise whatever the heap does with the flag.
void zeroGrownPart(void* block, size_t oldSize, size_t newSize) {
  if (newSize > oldSize) std::memset(static_cast<char*>(block) + oldSize, 0, newSize - oldSize);
}

// Unlocks a global object once; false (with the lock restored) when the
// object stays locked, so the caller can refuse without changing anything.
bool unlockOnce(HGLOBAL mem) {
  if (!GlobalUnlock(mem)) return true;
  GlobalLock(mem);
  return false;
}

}  // namespace

RK_API void* sysKrnlGlobalAllocPtr(uint32_t, size_t size) {
  HANDLE heap = sharedHeap();
  return heap ? HeapAlloc(heap, HEAP_ZERO_MEMORY, size) : nullptr;
}

RK_API void* sysKrnlGlobalReAllocPtr(void* block, size_t size, uint32_t) {
  if (!block || !g_sharedHeap) return nullptr;
  size_t oldSize = HeapSize(g_sharedHeap, 0, block);
  if (oldSize == static_cast<size_t>(-1)) return nullptr;  // not a block of this allocator
  void* resized = HeapReAlloc(g_sharedHeap, HEAP_ZERO_MEMORY, block, size);
  if (!resized) return nullptr;  // the old block stays valid and unchanged
  zeroGrownPart(resized, oldSize, size);
  return resized;
}

RK_API int sysKrnlGlobalFreePtr(void* block) {
  if (!block || !g_sharedHeap) return 0;
  return HeapFree(g_sharedHeap, 0, block) ? 1 : 0;
}

RK_API void* sysKrnlGlobalAllocPtrEx(uint32_t flags, size_t size) {
  HGLOBAL mem = GlobalAlloc(flags, size);
  if (!mem) return nullptr;
  void* locked = GlobalLock(mem);
  if (!locked) GlobalFree(mem);
  return locked;
}

RK_API void* sysKrnlGlobalReAllocPtrEx(void* locked, size_t size, uint32_t flags) {
  if (!locked) return nullptr;
  HGLOBAL mem = GlobalHandle(locked);
  if (!mem || !unlockOnce(mem)) return nullptr;
  HGLOBAL resized = GlobalReAlloc(mem, size, flags);
  if (!resized) {
    GlobalLock(mem);  // the old object stays valid and locked as before
    return nullptr;
  }
  return GlobalLock(resized);
}

RK_API int sysKrnlGlobalFreePtrEx(void* locked) {
  if (!locked) return 0;
  HGLOBAL mem = GlobalHandle(locked);
  if (!mem || !unlockOnce(mem)) return 0;
  if (GlobalFree(mem) != nullptr) {
    GlobalLock(mem);
    return 0;
  }
  return 1;
}

RK_API int sysKrnlReadPScaleDataFree(PaperScaleList* list) {
  if (!list || list->count == 0 || !list->rows) return 0;
  sysKrnlGlobalFreePtr(list->rows);
  list->rows = nullptr;
  list->count = 0;
  return 1;
}
