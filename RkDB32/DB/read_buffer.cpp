// The buffered reader of the drawing files: one 4096-byte buffer for the
// process, owned by the file last read through it. Switching files moves
// the previous one back by its unread bytes, so that it can go on with
// plain reads; skips inside the buffer make no system call.
#include <cstdint>
#include <cstring>

#include "DB/read_buffer.h"
#include "RkDB32/entity_file.h"
#include "RkRtl32.h"

namespace {

constexpr uint32_t kBufferSize = 4096;
constexpr uint32_t kReadFailed = static_cast<uint32_t>(-1);

struct ReadBuffer {
  bool active = false;
  int32_t file = 0;
  uint8_t data[kBufferSize];
  uint32_t pos = 0;        // next byte to deliver
  uint32_t count = 0;      // bytes in the buffer
  int64_t filePos = 0;     // the file position right after the buffered bytes
  bool full = false;       // the last fill read a whole buffer
};

ReadBuffer g_reader;

int64_t logicalPos() { return g_reader.filePos - (g_reader.count - g_reader.pos); }

constexpr int64_t kPositionUnknown = -1;

// Fills the buffer from the file's position (`start` when the caller knows
// it, else asked of the file); false on a read error.
bool fill(int32_t file, int64_t start = kPositionUnknown) {
  ReadBuffer& r = g_reader;
  if (start == kPositionUnknown) start = _llseek32(file, 0, 1);
  uint32_t n = _lread32(file, r.data, kBufferSize);
  bool ok = n != kReadFailed;
  if (!ok) n = 0;
  r.file = file;
  r.active = true;
  r.pos = 0;
  r.count = n;
  r.full = n == kBufferSize;
  r.filePos = (start < 0 ? 0 : start) + static_cast<int64_t>(n);
  return ok;
}

// Gives the current file back its unread bytes.
void releaseCurrent() {
  ReadBuffer& r = g_reader;
  if (!r.active) return;
  uint32_t unread = r.count - r.pos;
  if (unread) _llseek32(r.file, -static_cast<int32_t>(unread), 1);
  r.active = false;
}

// Makes `file` current, filling the buffer from its position when it was not.
bool makeCurrent(int32_t file) {
  if (g_reader.active && g_reader.file == file) return true;
  releaseCurrent();
  return fill(file);
}

// Moves the file to an absolute position and refills; false on failure.
bool refillAt(int32_t file, int64_t target) {
  if (target < 0 || target > INT32_MAX || _llseek32(file, static_cast<int32_t>(target), 0) < 0) return false;
  return fill(file, target);
}

}  // namespace

const uint8_t* rkdb::xReadSpan(int32_t file, uint32_t n) {
  ReadBuffer& r = g_reader;
  if (!r.active || r.file != file || n > r.count - r.pos) return nullptr;
  const uint8_t* p = r.data + r.pos;
  r.pos += n;
  return p;
}

const uint8_t* rkdb::xReadPeek(int32_t file, uint32_t* available) {
  ReadBuffer& r = g_reader;
  if (!r.active || r.file != file) return nullptr;
  *available = r.count - r.pos;
  return r.data + r.pos;
}

void rkdb::xReadPass(uint32_t n) {
  ReadBuffer& r = g_reader;
  r.pos += n <= r.count - r.pos ? n : r.count - r.pos;
}

int64_t rkdb::xReadTell(int32_t file) {
  if (g_reader.active && g_reader.file == file) return logicalPos();
  return xSeek(file, 0);
}

RK_API int xReadInit(int32_t file) {
  if (!(g_reader.active && g_reader.file == file)) releaseCurrent();
  fill(file);  // a failed read leaves an empty buffer
  return 1;
}

RK_API int32_t xRead(int32_t file, void* buffer, uint32_t n) {
  if (!buffer && n) return -1;
  if (const uint8_t* p = rkdb::xReadSpan(file, n)) {  // all of it buffered: the common case
    auto* out = static_cast<uint8_t*>(buffer);
    if (n == 1) {
      *out = *p;  // a kind byte: no copy call
    } else if (n) {
      std::memcpy(out, p, n);
    }
    return static_cast<int32_t>(n);
  }
  if (!makeCurrent(file)) return -1;
  ReadBuffer& r = g_reader;
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t delivered = 0;
  while (delivered < n) {
    if (r.pos == r.count) {
      if (!r.full) break;  // a short fill marked the end of the file
      // The current file stands right after the buffered bytes.
      if (!fill(file, r.filePos)) return -1;
      if (r.count == 0) break;
    }
    uint32_t take = n - delivered < r.count - r.pos ? n - delivered : r.count - r.pos;
    std::memcpy(out + delivered, r.data + r.pos, take);
    r.pos += take;
    delivered += take;
  }
  return static_cast<int32_t>(delivered);
}

RK_API int32_t xSeek(int32_t file, int32_t n) {
  if (!makeCurrent(file)) return -1;
  ReadBuffer& r = g_reader;
  int64_t target = logicalPos() + n;
  if (target < logicalPos() - r.pos) return refillAt(file, target) ? static_cast<int32_t>(target) : -1;
  if (static_cast<int64_t>(r.pos) + n <= static_cast<int64_t>(r.count)) {
    r.pos = static_cast<uint32_t>(static_cast<int64_t>(r.pos) + n);
    return static_cast<int32_t>(logicalPos());
  }
  if (!r.full) return -1;  // the buffer holds the end of the file: the skip passes it
  int32_t end = _llseek32(file, 0, 2);
  if (end < 0 || target > end) {
    _llseek32(file, static_cast<int32_t>(r.filePos), 0);  // back where the buffer left the file
    return -1;
  }
  return refillAt(file, target) ? static_cast<int32_t>(target) : -1;
}

RK_API int32_t xxSeek(int32_t file, int32_t offset, int origin) {
  if (origin != 0 && origin != 1) return -1;
  if (!makeCurrent(file)) return -1;
  int64_t target = origin == 0 ? offset : logicalPos() + offset;
  return refillAt(file, target) ? 0 : -1;
}
