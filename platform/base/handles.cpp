// The handle table: live handle values mapped to their objects. New values
// go round the range (the value after the last one given), so a handle that
// was closed is not handed out again at once and a stale one is refused.
#include "handles.h"

#include <map>
#include <mutex>

namespace {

constexpr uint32_t kFirstHandle = 0x100;
constexpr uint32_t kHandleStep = 4;
constexpr uint32_t kLastHandle = 0x7FFFFFFC;  // the largest value a 32-bit signed result holds
constexpr size_t kMaxLiveHandles = 65536;

struct HandleTable {
  std::mutex mutex;
  std::map<uint32_t, std::shared_ptr<rk::HandleObject>> live;
  uint32_t next = kFirstHandle;
};

HandleTable& table() {
  static HandleTable t;
  return t;
}

uint32_t handleValue(HANDLE handle) {
  uintptr_t v = reinterpret_cast<uintptr_t>(handle);
  if (v < kFirstHandle || v > kLastHandle || v % kHandleStep != 0) return 0;
  return static_cast<uint32_t>(v);
}

uint32_t stepAfter(uint32_t value) { return value >= kLastHandle ? kFirstHandle : value + kHandleStep; }

// A free value at or after t.next; the caller made sure one exists.
uint32_t takeFreeValue(HandleTable& t) {
  uint32_t v = t.next;
  while (t.live.count(v)) v = stepAfter(v);
  t.next = stepAfter(v);
  return v;
}

}  // namespace

namespace rk {

HandleObject::~HandleObject() = default;

HANDLE handleInsert(std::shared_ptr<HandleObject> object) {
  if (!object) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HandleTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (t.live.size() >= kMaxLiveHandles) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return nullptr;
  }
  uint32_t v = takeFreeValue(t);
  t.live.emplace(v, std::move(object));
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(v));
}

std::shared_ptr<HandleObject> handleLookup(HANDLE handle, HandleKind kind) {
  uint32_t v = handleValue(handle);
  HandleTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = v ? t.live.find(v) : t.live.end();
  if (it == t.live.end() || it->second->kind() != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

int handleRemove(HANDLE handle) {
  uint32_t v = handleValue(handle);
  std::shared_ptr<HandleObject> object;
  {
    HandleTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = v ? t.live.find(v) : t.live.end();
    if (it == t.live.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    object = std::move(it->second);
    t.live.erase(it);
  }
  // Still in use by a call on another thread: that user's reference
  // releases the object when it ends (its destructor closes).
  if (object.use_count() > 1) return 1;
  return object->release() ? 1 : -1;
}

size_t handleLiveCount() {
  HandleTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.live.size();
}

bool handleTableCheck() {
  HandleTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (t.live.size() > kMaxLiveHandles) return false;
  if (t.next < kFirstHandle || t.next > kLastHandle || t.next % kHandleStep != 0) return false;
  for (const auto& [value, object] : t.live) {
    if (value < kFirstHandle || value > kLastHandle || value % kHandleStep != 0) return false;
    if (!object) return false;
  }
  return true;
}

}  // namespace rk
