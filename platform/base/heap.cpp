// Private heaps (HeapCreate and friends). Every block is its own malloc
// block, tracked in the set of its heap, so AddressSanitizer sees each block
// exactly; the heap counts its live bytes to refuse what exceeds its
// maximum, keeps freed large blocks for reuse as a private heap keeps its
// committed memory (bounded; poisoned while kept), and frees everything
// still in it when destroyed. Also the fault switch through which tests make
// allocations fail.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define RK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define RK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define RK_POISON(p, n) ((void)(p), (void)(n))
#define RK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "RkPlatform.h"
#include "RkWin.h"

namespace {

// No single block may exceed what a 32-bit process could ever hold; larger
// requests are refused before they reach malloc.
constexpr size_t kMaxBlockBytes = 0x7FFFFFFF;

// Freed blocks of these sizes are kept for the next request of the same
// size (the pools and chunks of a drawing come and go in such blocks);
// touching fresh pages again is far dearer than reusing warm ones.
constexpr size_t kKeptMinBytes = 16u << 10;
constexpr size_t kKeptMaxBytes = 1u << 20;
constexpr size_t kKeptBytesPerHeap = 512u << 20;  // what one heap keeps at most

struct Heap {
  size_t maximum = 0;     // 0: grows without limit
  size_t liveBytes = 0;   // sum of the requested sizes of live blocks
  long failAfter = -1;    // allocations left before the fault switch trips; -1 off
  std::unordered_map<void*, size_t> blocks;  // block -> requested size
  std::unordered_map<size_t, std::vector<void*>> kept;  // size -> freed blocks kept for reuse
  size_t keptBytes = 0;

  Heap() = default;
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;
  ~Heap();
};

// All heaps of the process. Set false once the registry is gone at exit, so
// that late calls from other libraries' destructors fail instead of touching it.
bool g_registryAlive = false;

struct Registry {
  std::mutex mutex;
  std::unordered_map<Heap*, std::unique_ptr<Heap>> heaps;
  long failAfterAny = -1;  // the switch for every heap; -1 off

  Registry() { g_registryAlive = true; }
  ~Registry() { g_registryAlive = false; }
};

// The registry, or null once it is gone (a call at process exit).
Registry* liveRegistry() {
  static Registry r;
  return g_registryAlive ? &r : nullptr;
}

Heap* findHeap(Registry& r, HANDLE handle) {
  auto it = r.heaps.find(static_cast<Heap*>(handle));
  return it == r.heaps.end() ? nullptr : it->second.get();
}

// Counts one allocation against both fault switches; true when it must fail.
bool tripFaultSwitch(Registry& r, Heap& heap) {
  bool fail = false;
  for (long* counter : {&r.failAfterAny, &heap.failAfter}) {
    if (*counter < 0) continue;
    if (*counter == 0) {
      fail = true;
    } else {
      --*counter;
    }
  }
  return fail;
}

// True when `grow` more bytes fit the heap's maximum.
bool fitsMaximum(const Heap& heap, size_t grow) {
  if (heap.maximum == 0) return true;
  return grow <= heap.maximum && heap.liveBytes <= heap.maximum - grow;
}

// Refuses an allocation for the reasons every allocating call shares.
bool mayAllocate(Registry& r, Heap& heap, size_t oldBytes, size_t newBytes) {
  if (newBytes > kMaxBlockBytes) return false;
  if (newBytes > oldBytes && !fitsMaximum(heap, newBytes - oldBytes)) return false;
  return !tripFaultSwitch(r, heap);
}

bool keepable(size_t bytes) { return bytes >= kKeptMinBytes && bytes <= kKeptMaxBytes; }

// A kept block of exactly this size, taken out of the store; null when none.
void* reuseKept(Heap& heap, DWORD flags, size_t bytes) {
  if (!keepable(bytes)) return nullptr;
  auto it = heap.kept.find(bytes);
  if (it == heap.kept.end() || it->second.empty()) return nullptr;
  void* block = it->second.back();
  it->second.pop_back();
  heap.keptBytes -= bytes;
  RK_UNPOISON(block, bytes);
  if (flags & HEAP_ZERO_MEMORY) std::memset(block, 0, bytes);
  return block;
}

// Keeps a freed block for reuse when it is of a kept size and there is room;
// false when the caller must free it.
bool keepFreed(Heap& heap, void* block, size_t bytes) {
  if (!keepable(bytes) || heap.keptBytes > kKeptBytesPerHeap - bytes) return false;
  try {
    heap.kept[bytes].push_back(block);
  } catch (...) {
    return false;  // no room to list it: it is simply freed
  }
  heap.keptBytes += bytes;
  RK_POISON(block, bytes);
  return true;
}

// Gives every kept block back to the system (when the system runs short).
void freeKept(Heap& heap) {
  for (auto& entry : heap.kept) {
    for (void* block : entry.second) {
      RK_UNPOISON(block, entry.first);
      std::free(block);
    }
  }
  heap.kept.clear();
  heap.keptBytes = 0;
}

Heap::~Heap() {
  for (auto& entry : blocks) std::free(entry.first);
  freeKept(*this);
}

void* systemBlock(DWORD flags, size_t size) {
  return (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, size) : std::malloc(size);
}

void* allocBlock(Heap& heap, DWORD flags, size_t bytes) {
  // A zero-byte block is still a unique block. Zeroed blocks come from
  // calloc, which hands out fresh pages of large blocks without writing them.
  size_t size = bytes == 0 ? 1 : bytes;
  void* block = reuseKept(heap, flags, bytes);
  if (!block) block = systemBlock(flags, size);
  if (!block && heap.keptBytes) {
    freeKept(heap);
    block = systemBlock(flags, size);
  }
  if (!block) return nullptr;
  heap.blocks.emplace(block, bytes);
  heap.liveBytes += bytes;
  return block;
}

void* resizeBlock(Heap& heap, DWORD flags, void* block, size_t oldBytes, size_t bytes) {
  if (flags & HEAP_REALLOC_IN_PLACE_ONLY) {
    // A malloc block grows in place by no promise; shrinking keeps its place.
    if (bytes > oldBytes) return nullptr;
  } else {
    auto entry = heap.blocks.find(block);
    void* moved = std::realloc(block, bytes == 0 ? 1 : bytes);
    if (!moved) return nullptr;  // the old block stays valid
    if (entry != heap.blocks.end()) heap.blocks.erase(entry);
    heap.blocks.emplace(moved, bytes);
    block = moved;
  }
  if (bytes > oldBytes && (flags & HEAP_ZERO_MEMORY)) std::memset(static_cast<char*>(block) + oldBytes, 0, bytes - oldBytes);
  heap.blocks[block] = bytes;
  heap.liveBytes = heap.liveBytes - oldBytes + bytes;
  return block;
}

}  // namespace

RK_PLAT_API HANDLE HeapCreate(DWORD, size_t initialSize, size_t maximumSize) {
  Registry* live = liveRegistry();
  if (!live) return nullptr;
  Registry& r = *live;
  if (maximumSize != 0 && initialSize > maximumSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(r.mutex);
  auto heap = std::make_unique<Heap>();
  heap->maximum = maximumSize;
  Heap* handle = heap.get();
  r.heaps.emplace(handle, std::move(heap));
  return handle;
}

RK_PLAT_API BOOL HeapDestroy(HANDLE heapHandle) {
  Registry* live = liveRegistry();
  if (!live) return FALSE;
  Registry& r = *live;
  std::unique_ptr<Heap> doomed;  // freed outside the lock
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.heaps.find(static_cast<Heap*>(heapHandle));
    if (it == r.heaps.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    doomed = std::move(it->second);
    r.heaps.erase(it);
  }
  return TRUE;
}

RK_PLAT_API void* HeapAlloc(HANDLE heapHandle, DWORD flags, size_t bytes) {
  Registry* live = liveRegistry();
  if (!live) return nullptr;
  Registry& r = *live;
  std::lock_guard<std::mutex> lock(r.mutex);
  Heap* heap = findHeap(r, heapHandle);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* block = mayAllocate(r, *heap, 0, bytes) ? allocBlock(*heap, flags, bytes) : nullptr;
  if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return block;
}

RK_PLAT_API void* HeapReAlloc(HANDLE heapHandle, DWORD flags, void* block, size_t bytes) {
  Registry* live = liveRegistry();
  if (!live) return nullptr;
  Registry& r = *live;
  std::lock_guard<std::mutex> lock(r.mutex);
  Heap* heap = findHeap(r, heapHandle);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto it = heap->blocks.find(block);
  if (it == heap->blocks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  size_t oldBytes = it->second;
  void* resized = mayAllocate(r, *heap, oldBytes, bytes) ? resizeBlock(*heap, flags, block, oldBytes, bytes) : nullptr;
  if (!resized) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return resized;
}

RK_PLAT_API BOOL HeapFree(HANDLE heapHandle, DWORD, void* block) {
  Registry* live = liveRegistry();
  if (!live) return FALSE;
  Registry& r = *live;
  std::lock_guard<std::mutex> lock(r.mutex);
  Heap* heap = findHeap(r, heapHandle);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!block) return TRUE;  // freeing nothing succeeds, as on Windows
  auto it = heap->blocks.find(block);
  if (it == heap->blocks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size_t bytes = it->second;
  heap->liveBytes -= bytes;
  heap->blocks.erase(it);
  if (!keepFreed(*heap, block, bytes)) std::free(block);
  return TRUE;
}

RK_PLAT_API size_t HeapSize(HANDLE heapHandle, DWORD, const void* block) {
  Registry* live = liveRegistry();
  if (!live) return static_cast<size_t>(-1);
  Registry& r = *live;
  std::lock_guard<std::mutex> lock(r.mutex);
  Heap* heap = findHeap(r, heapHandle);
  if (!heap) return static_cast<size_t>(-1);
  auto it = heap->blocks.find(const_cast<void*>(block));
  return it == heap->blocks.end() ? static_cast<size_t>(-1) : it->second;
}

// A null heap sets the switch for all heaps and, when n < 0, also clears the
// switch of every single heap, so one call undoes whatever a test set.
RK_PLAT_API void rkHeapFailAfter(HANDLE heapOrNull, long n) {
  Registry* live = liveRegistry();
  if (!live) return;
  Registry& r = *live;
  std::lock_guard<std::mutex> lock(r.mutex);
  long value = n < 0 ? -1 : n;
  if (!heapOrNull) {
    r.failAfterAny = value;
    if (value < 0) {
      for (auto& entry : r.heaps) entry.second->failAfter = -1;
    }
    return;
  }
  if (Heap* heap = findHeap(r, heapOrNull)) heap->failAfter = value;
}

RK_PLAT_API size_t rkHeapLiveBlocks(HANDLE heapHandle) {
  Registry* live = liveRegistry();
  if (!live) return 0;
  Registry& r = *live;
  std::lock_guard<std::mutex> lock(r.mutex);
  Heap* heap = findHeap(r, heapHandle);
  return heap ? heap->blocks.size() : 0;
}

RK_PLAT_API size_t rkHeapLiveBytes(HANDLE heapHandle) {
  Registry* live = liveRegistry();
  if (!live) return 0;
  Registry& r = *live;
  std::lock_guard<std::mutex> lock(r.mutex);
  Heap* heap = findHeap(r, heapHandle);
  return heap ? heap->liveBytes : 0;
}
