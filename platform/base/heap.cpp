// Private heaps (HeapCreate and friends). Small blocks are malloc blocks;
// large ones are carved from regions mapped for the heap (blocks of more
// than a megabyte get a region of their own). Fresh region memory is
// touched in small pages: a fresh transparent huge page costs several times
// more on first write than the small pages it replaces. Where a heap hands
// out a freed block again, the whole huge pages its region has handed out
// are advised for huge pages, so that the kernel may fold that recycled
// memory into them in the background. Every block is tracked in the set
// of its heap; the heap counts its live bytes to refuse what exceeds its
// maximum, keeps freed large blocks for reuse as a private heap keeps its
// committed memory (bounded; beyond that their pages go back to the
// system), and frees everything still in it when destroyed. The window
// heap cuts its regions from one reserved span below 4 GiB. Under
// AddressSanitizer a region is poisoned but for its live blocks, with a
// poisoned gap after each, and scanned by the leak checker. Also the fault
// switch through which tests make allocations fail.
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define RK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define RK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#define RK_SCAN_REGION(p, n) __lsan_register_root_region(p, n)
#define RK_UNSCAN_REGION(p, n) __lsan_unregister_root_region(p, n)
constexpr size_t kGapBytes = 64;  // poisoned bytes after every region block
#else
#define RK_POISON(p, n) ((void)(p), (void)(n))
#define RK_UNPOISON(p, n) ((void)(p), (void)(n))
#define RK_SCAN_REGION(p, n) ((void)(p), (void)(n))
#define RK_UNSCAN_REGION(p, n) ((void)(p), (void)(n))
constexpr size_t kGapBytes = 0;
#endif

#include "RkPlatform.h"
#include "RkWin.h"
#include "RkWindowHeap.h"

namespace {

// No single block may exceed what a 32-bit process could ever hold; larger
// requests are refused before they reach the system.
constexpr size_t kMaxBlockBytes = 0x7FFFFFFF;

// Freed blocks of these sizes are kept for the next request of the same
// size (the pools and chunks of a drawing come and go in such blocks);
// touching fresh pages again is far dearer than reusing warm ones. Blocks
// from the smallest kept size up come from regions.
constexpr size_t kKeptMinBytes = 16u << 10;
constexpr size_t kKeptMaxBytes = 1u << 20;
constexpr size_t kKeptBytesPerHeap = 512u << 20;  // what one heap keeps warm at most

constexpr size_t kHugePageBytes = 2u << 20;
constexpr size_t kRegionBytes = 32u << 20;  // a shared region: many blocks of kept sizes
constexpr size_t kBlockAlign = 64;

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

struct Window;

// Address space of the heap's own, aligned to huge pages so that every
// huge page of it can become one; unmapped when it goes (a part of the
// window goes back to it).
struct Region {
  char* base = nullptr;
  size_t size = 0;
  size_t used = 0;     // bytes handed out from the start (never handed out twice)
  size_t holders = 0;  // live blocks and blocks kept warm in it
  size_t advised = 0;  // bytes from the start advised for huge pages
  Window* window = nullptr;  // the window it was cut from, or null

  Region(char* b, size_t n, Window* w) : base(b), size(n), window(w) {
    RK_POISON(base, size);
    RK_SCAN_REGION(base, size);
  }
  ~Region();
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
};

// The reserved address space of the window heap: regions are cut from it
// (whole huge pages) and given back as address space without memory, so
// that a range given back reads as zero when it is cut again.
struct Window {
  char* base = nullptr;
  size_t size = 0;
  size_t next = 0;  // bytes cut from the start so far
  std::unordered_map<size_t, std::vector<char*>> returned;  // size -> ranges given back

  // A range of `size` (whole huge pages) made readable and writable; null
  // when the window is full.
  char* cut(size_t bytes) {
    char* at = nullptr;
    auto it = returned.find(bytes);
    if (it != returned.end() && !it->second.empty()) {
      at = it->second.back();
      it->second.pop_back();
    } else if (bytes <= size - next) {
      at = base + next;
      next += bytes;
    } else {
      return nullptr;
    }
    if (::mprotect(at, bytes, PROT_READ | PROT_WRITE) != 0) {
      giveBack(at, bytes);
      return nullptr;
    }
    return at;
  }
  // Drops the range's memory and keeps its address space for a later cut
  // (a range whose memory cannot be dropped is never cut again: a cut
  // reads as zero).
  void giveBack(char* at, size_t bytes) {
    void* fresh = ::mmap(at, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
    if (fresh == MAP_FAILED) return;
    try {
      returned[bytes].push_back(at);
    } catch (...) {
    }
  }
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() { ::munmap(base, size); }
};

Region::~Region() {
  RK_UNSCAN_REGION(base, size);
  RK_UNPOISON(base, size);  // the addresses may come back as other memory
  if (window) {
    window->giveBack(base, size);
  } else {
    ::munmap(base, size);
  }
}

// Maps `size` bytes (whole pages) of fresh anonymous memory aligned to huge
// pages, so that every huge page of it can be one; null when no address
// space can be had.
char* mapAligned(size_t size) {
  size_t span = size + kHugePageBytes;
  void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  // Trim to the aligned run.
  char* start = static_cast<char*>(raw);
  char* base = reinterpret_cast<char*>(roundUp(reinterpret_cast<uintptr_t>(start), kHugePageBytes));
  if (base > start) ::munmap(start, static_cast<size_t>(base - start));
  char* end = base + size;
  if (start + span > end) ::munmap(end, static_cast<size_t>(start + span - end));
  return base;
}

// A region of at least `bytes`, not advised for huge pages, from the window
// when there is one; null when no address space can be had.
std::unique_ptr<Region> mapRegion(size_t bytes, Window* window) {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  if (window) {
    size_t size = roundUp(bytes, kHugePageBytes);
    char* base = window->cut(size);
    if (!base) return nullptr;
    try {
      return std::make_unique<Region>(base, size, window);
    } catch (...) {
      window->giveBack(base, size);
      return nullptr;
    }
  }
  size_t size = roundUp(bytes, page);
  char* base = mapAligned(size);
  if (!base) return nullptr;
  try {
    return std::make_unique<Region>(base, size, nullptr);
  } catch (...) {
    ::munmap(base, size);
    return nullptr;
  }
}

// The most address space the window may reserve: its whole range, or
// under a limit on the process's address space (ulimit -v) half of what the
// limit leaves, so that the rest of the process keeps room of its own.
size_t windowRoom() {
  size_t most = kRkWindowHeapLimit - kRkWindowHeapStart;
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return most;
  size_t mapped = 0;  // the process's address space so far
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    unsigned long pages = 0;
    if (std::fscanf(f, "%lu", &pages) == 1) mapped = pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    std::fclose(f);
  }
  size_t left = limit.rlim_cur > mapped ? static_cast<size_t>(limit.rlim_cur) - mapped : 0;
  return std::min(most, left / 2);
}

// Reserves the window's address space (no memory): from its start up, as
// much below 4 GiB as is free and the room allows, in steps of a region
// (AddressSanitizer keeps its shadow from just under 2 GiB); null when not
// even one region is free. Where the address is taken as a hint only (an
// older kernel, a memory checker), the part of what was mapped that lies
// in the window's range serves, when it spans a region.
std::unique_ptr<Window> reserveWindow() {
  constexpr uintptr_t kStart = kRkWindowHeapStart;
  constexpr size_t kStep = kRegionBytes;
#ifdef MAP_FIXED_NOREPLACE
  for (size_t size = windowRoom() / kStep * kStep; size >= kStep; size -= kStep) {
    void* raw = ::mmap(reinterpret_cast<void*>(kStart), size, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (raw == MAP_FAILED) continue;
    uintptr_t from = reinterpret_cast<uintptr_t>(raw);
    uintptr_t to = from + size;
    uintptr_t lo = roundUp(std::max(from, kStart), kHugePageBytes);
    uintptr_t hi = std::min(to, kRkWindowHeapLimit) / kHugePageBytes * kHugePageBytes;
    if (hi < lo + kStep) {
      ::munmap(raw, size);
      continue;
    }
    if (lo > from) ::munmap(raw, lo - from);
    if (to > hi) ::munmap(reinterpret_cast<void*>(hi), to - hi);
    try {
      auto window = std::make_unique<Window>();
      window->base = reinterpret_cast<char*>(lo);
      window->size = hi - lo;
      return window;
    } catch (...) {
      ::munmap(reinterpret_cast<void*>(lo), hi - lo);
      return nullptr;
    }
  }
#endif
  return nullptr;
}

// Advises the whole huge pages of the part of a region handed out so far
// (a block there is being reused) for huge pages. Only that part: the
// rest is fresh memory, which stays in small pages. A kernel without
// transparent huge pages just refuses the advice.
void adviseReused(Region& region) {
  size_t upTo = region.used / kHugePageBytes * kHugePageBytes;
  if (upTo <= region.advised) return;
#ifdef MADV_HUGEPAGE
  (void)::madvise(region.base + region.advised, upTo - region.advised, MADV_HUGEPAGE);
#endif
  region.advised = upTo;
}

// Gives the whole pages inside a block back to the system (they read as
// zero when touched again).
void releasePages(char* block, size_t capacity) {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  char* from = reinterpret_cast<char*>(roundUp(reinterpret_cast<uintptr_t>(block), page));
  char* to = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(block) + capacity) / page * page);
  if (to > from) (void)::madvise(from, static_cast<size_t>(to - from), MADV_DONTNEED);
}

struct BlockInfo {
  size_t bytes = 0;          // the requested size
  size_t capacity = 0;       // region blocks: the bytes reserved for it
  Region* region = nullptr;  // null: a malloc block
};

// A freed region block waiting for a request of its size.
struct FreeBlock {
  void* block;
  BlockInfo info;
};

struct Heap {
  size_t maximum = 0;     // 0: grows without limit
  size_t liveBytes = 0;   // sum of the requested sizes of live blocks
  long failAfter = -1;    // allocations left before the fault switch trips; -1 off
  std::unordered_map<void*, BlockInfo> blocks;  // live blocks
  std::unordered_map<size_t, std::vector<FreeBlock>> kept;  // size -> freed blocks kept warm
  std::unordered_map<size_t, std::vector<FreeBlock>> cold;  // size -> freed blocks, pages given back
  size_t keptBytes = 0;
  std::vector<std::unique_ptr<Region>> regions;
  Region* current = nullptr;  // the shared region blocks are carved from
  std::unique_ptr<Window> window;  // the window heap's address space (every block from it), or null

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

// Unmaps a region nothing lives or is kept warm in, with the cold blocks
// listed in it.
void dropRegionIfUnused(Heap& heap, Region* region) {
  if (region->holders != 0 || region == heap.current) return;
  for (auto& entry : heap.cold) {
    auto& list = entry.second;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const FreeBlock& f) { return f.info.region == region; }),
               list.end());
  }
  auto it = std::find_if(heap.regions.begin(), heap.regions.end(),
                         [&](const std::unique_ptr<Region>& r) { return r.get() == region; });
  if (it != heap.regions.end()) heap.regions.erase(it);
}

// A freed block of exactly this size, warm first, taken out of the store;
// null when none.
void* reuseFreed(Heap& heap, DWORD flags, size_t bytes, BlockInfo& info) {
  if (!keepable(bytes)) return nullptr;
  for (auto* store : {&heap.kept, &heap.cold}) {
    auto it = store->find(bytes);
    if (it == store->end() || it->second.empty()) continue;
    FreeBlock f = it->second.back();
    it->second.pop_back();
    if (store == &heap.kept) {
      heap.keptBytes -= bytes;
      adviseReused(*f.info.region);
    } else {
      ++f.info.region->holders;
    }
    RK_UNPOISON(f.block, bytes);
    if (flags & HEAP_ZERO_MEMORY) std::memset(f.block, 0, bytes);
    info = f.info;
    return f.block;
  }
  return nullptr;
}

// A fresh block from the shared region (a new one when it is full) or from
// a region of its own; null when no address space can be had. Fresh region
// memory reads as zero.
void* carveBlock(Heap& heap, size_t bytes, BlockInfo& info) {
  size_t capacity = roundUp(bytes == 0 ? 1 : bytes, kBlockAlign);  // a zero-byte block is still unique
  Region* region = nullptr;
  try {
    if (bytes > kKeptMaxBytes) {
      std::unique_ptr<Region> own = mapRegion(capacity + kGapBytes, heap.window.get());
      if (!own) return nullptr;
      heap.regions.push_back(std::move(own));
      region = heap.regions.back().get();
    } else {
      Region* current = heap.current;
      if (!current || current->size - current->used < capacity + kGapBytes) {
        std::unique_ptr<Region> fresh = mapRegion(kRegionBytes, heap.window.get());
        if (!fresh) return nullptr;
        heap.regions.push_back(std::move(fresh));
        heap.current = heap.regions.back().get();
        if (current) dropRegionIfUnused(heap, current);
      }
      region = heap.current;
    }
  } catch (...) {
    return nullptr;  // no room to list a region: it is unmapped as it goes
  }
  char* block = region->base + region->used;
  region->used += capacity + kGapBytes;
  ++region->holders;
  RK_UNPOISON(block, bytes);
  info = BlockInfo{bytes, capacity, region};
  return block;
}

// Keeps a freed region block for reuse: warm while there is room, else with
// its pages given back. A block of its own region goes with the region.
void keepFreed(Heap& heap, void* block, const BlockInfo& info) {
  RK_POISON(block, info.capacity);
  Region* region = info.region;
  size_t bytes = info.bytes;
  if (keepable(bytes) && heap.keptBytes <= kKeptBytesPerHeap - bytes) {
    try {
      heap.kept[bytes].push_back({block, info});
      heap.keptBytes += bytes;
      return;  // it still holds its region
    } catch (...) {
    }
  }
  --region->holders;
  if (keepable(bytes) && region != nullptr && info.capacity <= kKeptMaxBytes) {
    releasePages(static_cast<char*>(block), info.capacity);
    try {
      heap.cold[bytes].push_back({block, info});
    } catch (...) {
    }
  }
  dropRegionIfUnused(heap, region);
}

// Gives the pages of every warm kept block back to the system (when the
// system runs short).
void freeKept(Heap& heap) {
  std::unordered_map<size_t, std::vector<FreeBlock>> kept;
  kept.swap(heap.kept);
  heap.keptBytes = 0;
  for (auto& entry : kept) {
    for (FreeBlock& f : entry.second) {
      --f.info.region->holders;
      releasePages(static_cast<char*>(f.block), f.info.capacity);
      try {
        heap.cold[entry.first].push_back(f);
      } catch (...) {
      }
      dropRegionIfUnused(heap, f.info.region);
    }
  }
}

Heap::~Heap() {
  for (auto& entry : blocks)
    if (!entry.second.region) std::free(entry.first);
  regions.clear();  // unmapped as they go
}

void* systemBlock(DWORD flags, size_t size) {
  return (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, size) : std::malloc(size);
}

// A block of `bytes` and what it is; null when memory is out.
void* newBlock(Heap& heap, DWORD flags, size_t bytes, BlockInfo& info) {
  // A zero-byte block is still a unique block. Zeroed small blocks come
  // from calloc; a region that cannot be had leaves the block to malloc.
  // The window heap takes every block from its window, small ones too
  // (their room comes back only with their region), and never from malloc.
  size_t size = bytes == 0 ? 1 : bytes;
  bool fromRegion = bytes >= kKeptMinBytes || heap.window;
  void* block = reuseFreed(heap, flags, bytes, info);
  if (!block && fromRegion) block = carveBlock(heap, bytes, info);
  // Only a region block that could not be had gives the warm blocks back;
  // a small block never comes from a region and costs them nothing.
  if (!block && fromRegion && heap.keptBytes) {
    freeKept(heap);
    block = reuseFreed(heap, flags, bytes, info);
    if (!block) block = carveBlock(heap, bytes, info);
  }
  if (!block && heap.window) return nullptr;
  if (!block) {
    block = systemBlock(flags, size);
    info = BlockInfo{bytes, 0, nullptr};
  }
  return block;
}

void* allocBlock(Heap& heap, DWORD flags, size_t bytes) {
  BlockInfo info;
  void* block = newBlock(heap, flags, bytes, info);
  if (!block) return nullptr;
  try {
    heap.blocks.emplace(block, info);
  } catch (...) {
    if (info.region) {
      keepFreed(heap, block, info);
    } else {
      std::free(block);
    }
    return nullptr;
  }
  heap.liveBytes += bytes;
  return block;
}

void releaseBlock(Heap& heap, void* block, const BlockInfo& info) {
  if (info.region) {
    keepFreed(heap, block, info);
  } else {
    std::free(block);
  }
}

void* resizeBlock(Heap& heap, DWORD flags, void* block, BlockInfo info, size_t bytes) {
  size_t oldBytes = info.bytes;
  bool inPlace = info.region ? bytes <= info.capacity : (flags & HEAP_REALLOC_IN_PLACE_ONLY) && bytes <= oldBytes;
  if (inPlace) {
    // A region block changes its size where it is, within its room; a
    // malloc block shrinks where it is when asked to stay.
    if (info.region) {
      RK_POISON(static_cast<char*>(block), info.capacity);
      RK_UNPOISON(static_cast<char*>(block), bytes);
    }
  } else if (flags & HEAP_REALLOC_IN_PLACE_ONLY) {
    return nullptr;  // no block grows in place beyond its room (malloc promises none)
  } else if (!info.region && bytes < kKeptMinBytes) {
    void* moved = std::realloc(block, bytes == 0 ? 1 : bytes);
    if (!moved) return nullptr;  // the old block stays valid
    heap.blocks.erase(block);
    block = moved;
  } else {
    BlockInfo movedInfo;
    void* moved = newBlock(heap, 0, bytes, movedInfo);
    if (!moved) return nullptr;
    std::memcpy(moved, block, std::min(oldBytes, bytes));
    heap.blocks.erase(block);
    releaseBlock(heap, block, info);
    block = moved;
    info = movedInfo;
  }
  if (bytes > oldBytes && (flags & HEAP_ZERO_MEMORY)) std::memset(static_cast<char*>(block) + oldBytes, 0, bytes - oldBytes);
  info.bytes = bytes;
  heap.blocks[block] = info;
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


RK_PLAT_API HANDLE rkWindowHeap(void) {
  static HANDLE made = nullptr;
  Registry* live = liveRegistry();
  if (!live) return nullptr;
  Registry& r = *live;
  std::lock_guard<std::mutex> lock(r.mutex);
  if (made) return made;
  try {
    auto heap = std::make_unique<Heap>();
    heap->window = reserveWindow();
    if (!heap->window) return nullptr;
    Heap* handle = heap.get();
    r.heaps.emplace(handle, std::move(heap));
    made = handle;
  } catch (...) {
    return nullptr;
  }
  return made;
}

RK_PLAT_API BOOL HeapDestroy(HANDLE heapHandle) {
  Registry* live = liveRegistry();
  if (!live) return FALSE;
  Registry& r = *live;
  std::unique_ptr<Heap> doomed;  // freed outside the lock
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.heaps.find(static_cast<Heap*>(heapHandle));
    if (it == r.heaps.end() || it->second->window) {  // the window heap lives as long as the process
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
  BlockInfo info = it->second;
  void* resized = mayAllocate(r, *heap, info.bytes, bytes) ? resizeBlock(*heap, flags, block, info, bytes) : nullptr;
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
  BlockInfo info = it->second;
  heap->liveBytes -= info.bytes;
  heap->blocks.erase(it);
  releaseBlock(*heap, block, info);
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
  return it == heap->blocks.end() ? static_cast<size_t>(-1) : it->second.bytes;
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
