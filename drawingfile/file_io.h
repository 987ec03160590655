// File access of the native drawing file: the buffered writer of a save,
// exact reads and seeks, and the section directory and item search bounded
// by the file's size. Everything goes through the run-time
// library's OpenFile32 handles.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "native_format.h"

namespace nf {

// The bytes gathered before each write to the file. A larger buffer means
// fewer, larger writes for the kernel to take into the page cache.
constexpr uint32_t kWriteBufferBytes = 1u << 18;

// Appends through a buffer written out whenever it holds kWriteBufferBytes;
// the first failed write sticks. A record is built straight at the end of
// the buffer (pending()), so it is copied only by the kernel; a record that
// runs past the buffer's end makes it grow for that record.
class FileWriter {
 public:
  explicit FileWriter(int32_t file);
  bool put(const void* data, uint32_t n) {
    // What fits the room kept past the buffer's end goes in with one copy.
    if (ok_ && n <= kRecordRoom) {
      pending_.raw(data, n);
      return appended();
    }
    return putSpilling(data, n);
  }
  bool put(const Bytes& b) { return put(b.data(), static_cast<uint32_t>(b.size())); }
  bool u16(uint16_t v);
  bool u32(uint32_t v);
  // The bytes not yet written: a record is appended to them in place, then
  // appended() is called.
  Bytes& pending() { return pending_; }
  // Writes the buffer out once it is full; false on failure.
  bool appended() { return pending_.size() < kWriteBufferBytes ? ok_ : flush(); }
  bool flush();
  // Writes out the buffer and moves the file; false on failure.
  bool seekTo(uint32_t position);
  // Writes a 32-bit value at a position and comes back to the end.
  bool patchU32(uint32_t position, uint32_t value);
  uint32_t position() const { return base_ + static_cast<uint32_t>(pending_.size()); }
  bool ok() const { return ok_; }
  int32_t file() const { return file_; }
  // After bytes were written to the file directly, at the current position.
  void advance(uint32_t n) { base_ += n; }

 private:
  // Room past the buffer's end for the record that crosses it.
  static constexpr uint32_t kRecordRoom = 1u << 12;
  // Fills the buffer, writing it out each time it is full.
  bool putSpilling(const void* data, uint32_t n);

  int32_t file_;
  Bytes pending_;
  uint32_t base_ = 0;
  uint32_t end_ = 0;
  bool ok_ = true;
};

bool readExact(int32_t file, void* to, uint32_t n);
bool seekTo(int32_t file, uint32_t position);
// The file's size, leaving the position at 0; -1 on failure.
int64_t fileSize(int32_t file);

struct Section {
  uint32_t offset = 0;
  uint32_t length = 0;
};
// The directory entry of a section that lies inside the file; *damaged
// tells an entry that is there but does not fit the file from a missing one.
bool findSection(int32_t file, uint16_t id, Section* out, bool* damaged = nullptr);
// The item of section 2 inside the section: its data's offset and length.
bool findItem(int32_t file, uint16_t id, Section* out);
// The item's data; false when absent or unreadable (present: *found).
bool readItem(int32_t file, uint16_t id, std::vector<uint8_t>* out, bool* found = nullptr);

}  // namespace nf
