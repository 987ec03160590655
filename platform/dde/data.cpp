// DDE data handles: byte blocks with their item and format, owned by the
// instance that made or received them, or by the system while a callback
// has them. Handle values are spaced and never reused at once, so a stale
// handle is refused; they stay clear of the flag answers (DDE_FACK ...).
#include <algorithm>
#include <cstring>

#include "dde_internal.h"

namespace {

// The first handle is 0x7D000000, the next 0x7D000010, and so on with the rising counter.
constexpr uintptr_t kFirstData = 0x7D000000;
constexpr uintptr_t kDataStep = 16;
// 64 MiB, tested in DdeCreateDataHandle; newData itself sets no limit.
constexpr size_t kMaxDataBytes = 64u << 20;

uintptr_t valueOf(HDDEDATA h) { return reinterpret_cast<uintptr_t>(h); }

}  // namespace

namespace rk::dde {

// The value is only searched for in the map, never followed as a pointer, so flag answers and
// stale handles simply give null.
DataHandle* dataOf(HDDEDATA handle) {
  auto it = state().data.find(valueOf(handle));
  return it == state().data.end() ? nullptr : it->second.get();
}

HDDEDATA newData(DWORD owner, const BYTE* bytes, size_t size, HSZ item, UINT format, bool appOwned) {
  State& s = state();
  auto made = std::make_unique<DataHandle>();
  made->owner = owner;
  made->bytes.assign(size + 1, 0);  // a zero past the data, never part of it
  made->size = size;
  if (bytes && size) std::memcpy(made->bytes.data(), bytes, size);
  // The block holds its own system reference to the item, which freeData gives back.
  made->item = item && keepString(0, item) ? item : nullptr;
  made->format = format;
  made->appOwned = appOwned;
  uintptr_t value = kFirstData + kDataStep * s.nextData++;
  s.data[value] = std::move(made);
  return reinterpret_cast<HDDEDATA>(value);
}

void freeData(HDDEDATA handle) {
  auto it = state().data.find(valueOf(handle));
  if (it == state().data.end()) return;
  releaseString(0, it->second->item);
  state().data.erase(it);
}

// Callers must go on with the returned handle, which differs from the one given when the block is
// app-owned: the creator keeps the original and the instance gets a copy. Otherwise only the owner
// changes, and freeDataOf for the former owner no longer touches the block.
HDDEDATA handOver(HDDEDATA handle, DWORD instance) {
  DataHandle* d = dataOf(handle);
  if (!d) return nullptr;
  if (d->appOwned) return newData(instance, d->bytes.data(), d->size, d->item, d->format, false);
  d->owner = instance;
  return handle;
}

void freeDataOf(DWORD instance) {
  // Collected first, since freeData erases from the map under the loop.
  std::vector<uintptr_t> owned;
  for (auto& [value, d] : state().data) {
    if (d->owner == instance) owned.push_back(value);
  }
  for (uintptr_t value : owned) freeData(reinterpret_cast<HDDEDATA>(value));
}

}  // namespace rk::dde

using namespace rk::dde;

RK_PLAT_API HDDEDATA DdeCreateDataHandle(DWORD id, const BYTE* source, DWORD size, DWORD offset, HSZ item,
                                         UINT format, UINT commands) {
  Instance* instance = instanceOf(id);
  if (!instance) return nullptr;
  // Widened before the sum: in 32 bits, offset 0xFFFFFFFF plus size 1 would wrap to 0 and pass the
  // limit.
  size_t total = static_cast<size_t>(offset) + size;
  if (total > kMaxDataBytes) {
    instance->lastError = DMLERR_MEMORY_ERROR;
    return nullptr;
  }
  // The block covers the offset too and starts zeroed. Offset 4 with size 6 makes 10 bytes, the
  // first four zero; with no source all stay zero, to be filled through DdeAccessData.
  HDDEDATA h = newData(id, nullptr, total, item, format, (commands & HDATA_APPOWNED) != 0);
  if (source && size) std::memcpy(dataOf(h)->bytes.data() + offset, source, size);
  return h;
}

// The pointer leads into the block itself, not to a copy, and is good only until the handle is
// freed.
RK_PLAT_API BYTE* DdeAccessData(HDDEDATA handle, DWORD* size) {
  DataHandle* d = dataOf(handle);
  if (!d) return nullptr;
  ++d->access;
  if (size) *size = static_cast<DWORD>(d->size);
  return d->bytes.data();
}

RK_PLAT_API BOOL DdeUnaccessData(HDDEDATA handle) {
  DataHandle* d = dataOf(handle);
  if (!d) return FALSE;
  // Surplus calls leave the count at zero and still succeed.
  if (d->access > 0) --d->access;
  return TRUE;
}

RK_PLAT_API DWORD DdeGetData(HDDEDATA handle, BYTE* target, DWORD max, DWORD offset) {
  DataHandle* d = dataOf(handle);
  if (!d) return 0;
  // Without a target the call asks for the size, and the offset plays no part.
  if (!target) return static_cast<DWORD>(d->size);
  if (offset >= d->size) return 0;
  // Cut to what is left: from 10 bytes, offset 8 with max 5 copies 2.
  size_t n = std::min<size_t>(max, d->size - offset);
  std::memcpy(target, d->bytes.data() + offset, n);
  return static_cast<DWORD>(n);
}

RK_PLAT_API BOOL DdeFreeDataHandle(HDDEDATA handle) {
  if (!dataOf(handle)) return FALSE;
  freeData(handle);
  return TRUE;
}
