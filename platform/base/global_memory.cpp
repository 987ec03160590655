// Global memory objects (GlobalAlloc and friends) with lock counts. A fixed
// object's handle is its address; a movable object's handle is the address of
// its record here, and its data may move while it is unlocked. The data lie
// in one private heap of the platform, so the heap fault switch for any heap
// also reaches global memory.
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "RkPlatform.h"
#include "RkWin.h"

namespace {

constexpr DWORD kErrorNotLocked = 158;  // GlobalUnlock of an object not locked
constexpr unsigned kMaxLockCount = GMEM_LOCKCOUNT;

struct GlobalObject {
  void* data = nullptr;   // null: a movable object of no bytes (discarded)
  size_t size = 0;        // bytes the caller asked for
  bool movable = false;   // GMEM_MOVEABLE at allocation
  unsigned lockCount = 0; // movable objects only; fixed ones stay 0
};

struct GlobalTable {
  std::mutex mutex;
  HANDLE heap = nullptr;  // where the data of every object lie
  std::unordered_map<HGLOBAL, std::unique_ptr<GlobalObject>> objects;
  std::unordered_map<const void*, HGLOBAL> byAddress;  // data -> handle
};

GlobalTable& table() {
  static GlobalTable t;
  return t;
}

HANDLE dataHeap(GlobalTable& t) {
  if (!t.heap) t.heap = HeapCreate(0, 0, 0);
  return t.heap;
}

GlobalObject* findObject(GlobalTable& t, HGLOBAL mem) {
  auto it = t.objects.find(mem);
  return it == t.objects.end() ? nullptr : it->second.get();
}

DWORD heapFlags(UINT flags) { return (flags & GMEM_ZEROINIT) ? HEAP_ZERO_MEMORY : 0; }

// The handle under which an object is filed: its address when fixed.
HGLOBAL handleOf(GlobalObject* object) {
  return object->movable ? static_cast<HGLOBAL>(object) : static_cast<HGLOBAL>(object->data);
}

// Moves or resizes the data of an object; false leaves it as it was.
bool resizeData(GlobalTable& t, GlobalObject& object, size_t bytes, UINT flags, bool mayMove) {
  if (!object.data) {  // a discarded object gets new data
    object.data = HeapAlloc(dataHeap(t), heapFlags(flags), bytes);
  } else {
    DWORD how = heapFlags(flags) | (mayMove ? 0 : HEAP_REALLOC_IN_PLACE_ONLY);
    void* data = HeapReAlloc(t.heap, how, object.data, bytes);
    if (!data) return false;
    t.byAddress.erase(object.data);
    object.data = data;
  }
  if (!object.data) return false;
  t.byAddress[object.data] = handleOf(&object);
  object.size = bytes;
  return true;
}

HGLOBAL reallocFixed(GlobalTable& t, HGLOBAL mem, GlobalObject& object, size_t bytes, UINT flags) {
  std::unique_ptr<GlobalObject> owned = std::move(t.objects[mem]);
  t.objects.erase(mem);
  bool ok = resizeData(t, object, bytes, flags, (flags & GMEM_MOVEABLE) != 0);
  HGLOBAL handle = handleOf(&object);  // a fixed object moved has a new handle
  t.objects.emplace(handle, std::move(owned));
  return ok ? handle : nullptr;
}

}  // namespace

RK_PLAT_API HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  GlobalTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto object = std::make_unique<GlobalObject>();
  object->movable = (flags & GMEM_MOVEABLE) != 0;
  // A movable object of no bytes is made discarded: it has a handle but no data.
  if (!object->movable || bytes != 0) {
    HANDLE heap = dataHeap(t);
    object->data = heap ? HeapAlloc(heap, heapFlags(flags), bytes) : nullptr;
    if (!object->data) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  object->size = bytes;
  HGLOBAL handle = handleOf(object.get());
  if (object->data) t.byAddress[object->data] = handle;
  t.objects.emplace(handle, std::move(object));
  return handle;
}

// A locked movable object, and a fixed one, stay where they are unless the
// flags carry GMEM_MOVEABLE; an unlocked movable object may always move.
RK_PLAT_API HGLOBAL GlobalReAlloc(HGLOBAL mem, size_t bytes, UINT flags) {
  GlobalTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  GlobalObject* object = findObject(t, mem);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGLOBAL result = nullptr;
  if (!object->movable) {
    result = reallocFixed(t, mem, *object, bytes, flags);
  } else {
    bool mayMove = object->lockCount == 0 || (flags & GMEM_MOVEABLE);
    result = resizeData(t, *object, bytes, flags, mayMove) ? mem : nullptr;
  }
  if (!result) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return result;
}

// Frees the object whatever its lock count, as on Windows.
RK_PLAT_API HGLOBAL GlobalFree(HGLOBAL mem) {
  if (!mem) return nullptr;
  GlobalTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find(mem);
  if (it == t.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  GlobalObject& object = *it->second;
  if (object.data) {
    t.byAddress.erase(object.data);
    HeapFree(t.heap, 0, object.data);
  }
  t.objects.erase(it);
  return nullptr;
}

RK_PLAT_API void* GlobalLock(HGLOBAL mem) {
  GlobalTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  GlobalObject* object = findObject(t, mem);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!object->data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // discarded: nothing to lock
    return nullptr;
  }
  if (object->movable && object->lockCount < kMaxLockCount) ++object->lockCount;
  return object->data;
}

// Nonzero while the object is still locked; zero with last error 0 when the
// unlock left it unlocked.
RK_PLAT_API BOOL GlobalUnlock(HGLOBAL mem) {
  GlobalTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  GlobalObject* object = findObject(t, mem);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!object->movable) {
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  }
  if (object->lockCount == 0) {
    SetLastError(kErrorNotLocked);
    return FALSE;
  }
  --object->lockCount;
  SetLastError(ERROR_SUCCESS);
  return object->lockCount > 0 ? TRUE : FALSE;
}

RK_PLAT_API HGLOBAL GlobalHandle(const void* lockedAddress) {
  GlobalTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.byAddress.find(lockedAddress);
  if (it == t.byAddress.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

RK_PLAT_API UINT GlobalFlags(HGLOBAL mem) {
  GlobalTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  GlobalObject* object = findObject(t, mem);
  if (!object) return GMEM_INVALID_HANDLE;
  UINT flags = object->lockCount & GMEM_LOCKCOUNT;
  if (object->movable && !object->data) flags |= GMEM_DISCARDED;
  return flags;
}

RK_PLAT_API size_t GlobalSize(HGLOBAL mem) {
  GlobalTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  GlobalObject* object = findObject(t, mem);
  return object && object->data ? object->size : 0;
}
