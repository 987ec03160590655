// The buffered writer of a save and the bounded section and item search of
// the readers. Lengths and offsets come from the file: each is checked
// against the file's size before it is used.
#include "file_io.h"

#include <algorithm>
#include <cstring>

#include "RkRtl32.h"

namespace nf {

// The reserve is 262144 + 4096 bytes, so a record of up to 4096 bytes appended while the buffer is
// not yet full goes in without moving it.
FileWriter::FileWriter(int32_t file) : file_(file) {
  pending_.reserve(kWriteBufferBytes + kRecordRoom);  // the room kept from then on
}

// base_ grows by just what pending_ gives up, so position() is the same before and after a flush.
// A failed write also empties the buffer, but ok_ stays false and later puts are refused.
bool FileWriter::flush() {
  if (!ok_) return false;
  if (pending_.size() == 0) return true;
  uint32_t n = static_cast<uint32_t>(pending_.size());
  bool written = _lwrite32(file_, pending_.data(), n) == n;
  pending_.clear();
  if (!written) return ok_ = false;
  base_ += n;
  end_ = std::max(end_, base_);
  return true;
}

bool FileWriter::putSpilling(const void* data, uint32_t n) {
  if (!ok_) return false;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    size_t fill = pending_.size();  // below the buffer's end unless a record ran past it
    // The step is 0 when a record built in place already ran past the buffer's end; appended()
    // then writes it out and the next round has room. With 262000 bytes held and 5000 to add, 144
    // go in, the buffer is written, and 4856 follow.
    uint32_t step = fill < kWriteBufferBytes ? std::min(static_cast<uint32_t>(kWriteBufferBytes - fill), n) : 0;
    pending_.raw(p, step);
    p += step;
    n -= step;
    if (!appended()) return false;
  }
  return true;
}

bool FileWriter::u16(uint16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  return put(b, 2);
}

bool FileWriter::u32(uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  return put(b, 4);
}

bool FileWriter::seekTo(uint32_t position) {
  // The gathered bytes belong at the old position, so they must reach the file before it moves.
  if (!flush()) return false;
  if (_llseek32(file_, static_cast<int32_t>(position), 0) != static_cast<int32_t>(position)) return ok_ = false;
  base_ = position;
  return true;
}

bool FileWriter::patchU32(uint32_t position, uint32_t value) {
  if (!flush()) return false;
  // advance() moves base_ without touching end_, so the larger of the two is the end to come back
  // to. After 500 bytes, a patch at 2 leaves base_ at 6 until the last seekTo returns it to 500.
  uint32_t back = std::max(end_, base_);
  return seekTo(position) && u32(value) && seekTo(back);
}

bool readExact(int32_t file, void* to, uint32_t n) { return n == 0 || _lread32(file, to, n) == n; }

bool seekTo(int32_t file, uint32_t position) {
  // The seek takes a signed 32-bit offset; a larger position would turn negative.
  return position <= 0x7FFFFFFFu && _llseek32(file, static_cast<int32_t>(position), 0) == static_cast<int32_t>(position);
}

int64_t fileSize(int32_t file) {
  int32_t end = _llseek32(file, 0, 2);
  if (end < 0 || _llseek32(file, 0, 0) != 0) return -1;
  return end;
}

bool findSection(int32_t file, uint16_t id, Section* out, bool* damaged) {
  if (damaged) *damaged = false;
  int64_t size = fileSize(file);
  uint8_t head[2];
  if (size < 0 || !readExact(file, head, 2)) return false;
  uint16_t count = getU16(head);
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t e[kDirectoryEntryBytes];
    if (!readExact(file, e, kDirectoryEntryBytes)) return false;
    if (getU16(e) != id) continue;
    Section s{getU32(e + 2), getU32(e + 6)};
    // Comparing with what is left after the offset avoids adding two lengths taken from the file.
    // In a file of 1000 bytes, offset 900 with length 100 passes and 101 does not.
    if (s.offset > size || s.length > size - s.offset) {  // outside the file
      if (damaged) *damaged = true;
      return false;
    }
    *out = s;
    return seekTo(file, s.offset);
  }
  return false;
}

bool findItem(int32_t file, uint16_t id, Section* out) {
  Section sec;
  if (!findSection(file, kSecInfo, &sec)) return false;
  // The sums are kept in 64 bits, so a large offset plus length cannot wrap round to a small end.
  uint64_t at = sec.offset, end = static_cast<uint64_t>(sec.offset) + sec.length;
  while (at + kItemHeadBytes <= end) {
    uint8_t h[kItemHeadBytes];
    if (!seekTo(file, static_cast<uint32_t>(at)) || !readExact(file, h, kItemHeadBytes)) return false;
    uint32_t length = getU32(h + 2);
    at += kItemHeadBytes;
    // The loop condition has made sure the head fits, so end - at cannot drop below zero here.
    if (length > end - at) return false;  // an item overrunning its section
    if (getU16(h) == id) {
      *out = {static_cast<uint32_t>(at), length};
      return true;
    }
    at += length;
  }
  return false;
}

bool readItem(int32_t file, uint16_t id, std::vector<uint8_t>* out, bool* found) {
  Section item;
  if (found) *found = false;
  if (!findItem(file, id, &item)) return false;
  // Set before the read, so a false answer with *found true means an item that is there but cannot
  // be read.
  if (found) *found = true;
  out->resize(item.length);
  // No seek is needed: findItem stops right after the item's head, where its data begins.
  return readExact(file, out->data(), item.length);
}

}  // namespace nf
