// The few class-library types that the later generation's programs and
// libraries share in their records: an array of pointers and a file. Plain
// and small; they own nothing they were not told to own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "RkRtl32.h"
#include "RkWin.h"

namespace rk {

// An array of untyped pointers; the owner frees what they point to.
class PtrArray {
 public:
  int GetSize() const { return static_cast<int>(items_.size()); }
  void* GetAt(int i) const { return i >= 0 && i < GetSize() ? items_[static_cast<size_t>(i)] : nullptr; }
  void Add(void* item) { items_.push_back(item); }
  void RemoveAll() { items_.clear(); }

 private:
  std::vector<void*> items_;
};

// A file opened through the run-time library; closed when it goes.
class File {
 public:
  File() = default;
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Creates (or empties) the file for writing; false when it cannot.
  bool OpenForWrite(const char* path) {
    Close();
    handle_ = OpenFile32(path, OF_CREATE | OF_WRITE | OF_SHARE_EXCLUSIVE);
    return handle_ != HFILE_ERROR;
  }
  bool IsOpen() const { return handle_ != HFILE_ERROR; }
  // All the bytes or false.
  bool Write(const void* bytes, uint32_t count) {
    return IsOpen() && (count == 0 || _lwrite32(handle_, bytes, count) == count);
  }
  void Close() {
    if (IsOpen()) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_)));
    handle_ = HFILE_ERROR;
  }

 private:
  int32_t handle_ = HFILE_ERROR;
};

}  // namespace rk
