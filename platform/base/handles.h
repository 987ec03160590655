// The process-wide table of opaque HANDLE values: files, directory searches,
// memory blocks and whatever else CloseHandle ends. Values are small multiples of 4 from
// 0x100, so one fits the 32-bit result of OpenFile32. Shared by the files of
// platform/ (not part of the engine's interface).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "RkWin.h"

namespace rk {

enum class HandleKind : uint8_t {
  kFile = 1,  // a file opened through OpenFile32
  kFind = 2,  // a directory search (FindFirstFileA, _dos_findfirst)
  kRegKey = 3,  // an opened key of the classes root (RegOpenKeyExA)
  kMapping = 4,  // a named or unnamed memory block (CreateFileMappingA)
};

// What a handle names. The object is released once, when its handle is
// closed (or, when it is still in use elsewhere, when the last user drops it).
class RK_PLAT_API_CPP HandleObject {
 public:
  explicit HandleObject(HandleKind kind) : kind_(kind) {}
  virtual ~HandleObject();
  HandleObject(const HandleObject&) = delete;
  HandleObject& operator=(const HandleObject&) = delete;

  HandleKind kind() const { return kind_; }
  // Releases what the object holds; false when that failed (a file whose
  // close reported an error). Called at most once by the table.
  virtual bool release() = 0;

 private:
  HandleKind kind_;
};

// Puts an object into the table; null (ERROR_TOO_MANY_OPEN_FILES) when the
// table is full.
RK_PLAT_API_CPP HANDLE handleInsert(std::shared_ptr<HandleObject> object);
// The object of a live handle of the given kind; null (ERROR_INVALID_HANDLE)
// for any other value.
RK_PLAT_API_CPP std::shared_ptr<HandleObject> handleLookup(HANDLE handle, HandleKind kind);
// Removes a handle of any kind and releases its object. 0 when the value
// names no live handle (ERROR_INVALID_HANDLE), -1 when it was removed but
// releasing failed, 1 when done.
RK_PLAT_API_CPP int handleRemove(HANDLE handle);
// Live handles (tests check for leaks) and the table's invariants.
RK_PLAT_API_CPP size_t handleLiveCount();
RK_PLAT_API_CPP bool handleTableCheck();

// The same lookup, typed: T names the object class of that kind.
template <typename T>
std::shared_ptr<T> handleLookupAs(HANDLE handle, HandleKind kind) {
  return std::static_pointer_cast<T>(handleLookup(handle, kind));
}

// A handle value as the 32-bit number OpenFile32 gives, and back.
inline int32_t handleToInt32(HANDLE handle) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(handle)); }
inline HANDLE handleFromInt32(int32_t value) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(value)); }

}  // namespace rk
