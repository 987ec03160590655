// Bitmaps from Windows BMP files (the icons of macro commands): the file
// header, a core or an info header, the colour table and the rows are read
// field by field and checked against the file's length before anything is
// read, then handed to the platform as one packed bitmap.
#include <cstdint>
#include <cstring>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkSys32/kernel_commands.h"

namespace krnl {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr int64_t kMaxSide = 32767;

// The file, closed when it goes.
class BmpFile {
 public:
  explicit BmpFile(const char* path) : handle_(OpenFile32(path, OF_READ)) {}
  ~BmpFile() {
    if (ok()) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_)));
  }
  BmpFile(const BmpFile&) = delete;
  BmpFile& operator=(const BmpFile&) = delete;
  bool ok() const { return handle_ != HFILE_ERROR; }
  // The length in bytes, -1 when it cannot be told.
  int64_t length() {
    int32_t end = _llseek32(handle_, 0, 2);
    return end >= 0 && _llseek32(handle_, 0, 0) == 0 ? end : -1;
  }
  bool readAt(uint32_t offset, void* buffer, uint32_t count) {
    return _llseek32(handle_, static_cast<int32_t>(offset), 0) == static_cast<int32_t>(offset) &&
           _lread32(handle_, buffer, count) == count;
  }

 private:
  int32_t handle_;
};

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

// What the headers say, as the platform's 40-byte header needs it.
struct DibFacts {
  uint32_t headerSize = 0;  // 12 or 40 in the file
  int64_t width = 0, height = 0;
  uint32_t planes = 0, bits = 0, compression = 0;
  uint32_t imageSize = 0, colours = 0;
  uint32_t bitsOffset = 0;
};

uint32_t standardColours(uint32_t bits) {
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

bool readHeaders(BmpFile& file, int64_t length, DibFacts* d) {
  uint8_t head[kFileHeaderSize + kInfoHeaderSize] = {};
  if (length < kFileHeaderSize + 4 || !file.readAt(0, head, kFileHeaderSize + 4)) return false;
  if (head[0] != 'B' || head[1] != 'M' || u32(head + 2) == 0) return false;
  d->bitsOffset = u32(head + 10);
  d->headerSize = u32(head + kFileHeaderSize);
  if (d->headerSize != kCoreHeaderSize && d->headerSize != kInfoHeaderSize) return false;
  if (kFileHeaderSize + d->headerSize > length || !file.readAt(0, head, kFileHeaderSize + d->headerSize)) return false;
  const uint8_t* h = head + kFileHeaderSize;
  if (d->headerSize == kCoreHeaderSize) {
    d->width = u16(h + 4);
    d->height = u16(h + 6);
    d->planes = u16(h + 8);
    d->bits = u16(h + 10);
    d->colours = standardColours(d->bits);
    return true;
  }
  d->width = static_cast<int32_t>(u32(h + 4));
  d->height = static_cast<int32_t>(u32(h + 8));
  d->planes = u16(h + 12);
  d->bits = u16(h + 14);
  d->compression = u32(h + 16);
  d->imageSize = u32(h + 20);
  const uint32_t used = u32(h + 32);
  d->colours = used ? used : standardColours(d->bits);
  return true;
}

// The rules a file must keep before anything more is read: one plane,
// 1, 4 or 8 bits (24 only with colour allowed and a table), no compression,
// sides of 1 to 32767, a colour table of at most 2^bits entries (at most
// two without colour), rows exactly as large as the image size says, and
// table and rows inside the file.
bool acceptable(DibFacts* d, bool colourAllowed, int64_t length) {
  const bool depthOk = d->bits == 1 || d->bits == 4 || d->bits == 8 || (d->bits == 24 && colourAllowed);
  if (d->planes != 1 || !depthOk || d->compression != BI_RGB) return false;
  if (d->width < 1 || d->width > kMaxSide || d->height < 1 || d->height > kMaxSide) return false;
  if (d->colours == 0 || (d->bits < 24 && d->colours > (1u << d->bits)) || (!colourAllowed && d->colours > 2)) {
    return false;
  }
  const int64_t stride = (static_cast<int64_t>(d->bits) * d->width + 31) / 32 * 4;
  const int64_t image = stride * d->height;
  if (d->imageSize == 0 && image <= UINT32_MAX) d->imageSize = static_cast<uint32_t>(image);
  if (d->imageSize != image) return false;
  const int64_t entry = d->headerSize == kCoreHeaderSize ? 3 : 4;
  const int64_t tableEnd = kFileHeaderSize + d->headerSize + entry * d->colours;
  return tableEnd <= length && static_cast<int64_t>(d->bitsOffset) + d->imageSize <= length;
}

// The 40-byte header, the table widened to 4-byte entries and the rows.
bool readPacked(BmpFile& file, const DibFacts& d, uint8_t* packed) {
  put32(packed, kInfoHeaderSize);
  put32(packed + 4, static_cast<uint32_t>(d.width));
  put32(packed + 8, static_cast<uint32_t>(d.height));
  put16(packed + 12, d.planes);
  put16(packed + 14, d.bits);
  put32(packed + 16, BI_RGB);
  put32(packed + 20, d.imageSize);
  put32(packed + 32, d.colours);
  put32(packed + 36, d.colours);
  uint8_t* table = packed + kInfoHeaderSize;
  const uint32_t tableAt = kFileHeaderSize + d.headerSize;
  if (d.headerSize == kInfoHeaderSize) {
    if (!file.readAt(tableAt, table, 4 * d.colours)) return false;
  } else {
    uint8_t* core = table + d.colours;  // read behind, widened forwards
    if (!file.readAt(tableAt, core, 3 * d.colours)) return false;
    for (uint32_t i = 0; i < d.colours; ++i) {
      std::memmove(table + 4 * i, core + 3 * i, 3);
      table[4 * i + 3] = 0;
    }
  }
  return file.readAt(d.bitsOffset, table + 4 * d.colours, d.imageSize);
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API HBITMAP sysKrnlLoadDibFile(const char* path, int colourAllowed) {
  if (!path) return nullptr;
  BmpFile file(path);
  if (!file.ok()) return nullptr;
  const int64_t length = file.length();
  DibFacts d;
  if (length < 0 || !readHeaders(file, length, &d) || !acceptable(&d, colourAllowed != 0, length)) return nullptr;
  const size_t bytes = kInfoHeaderSize + 4 * static_cast<size_t>(d.colours) + d.imageSize;
  auto* packed = static_cast<uint8_t*>(sysKrnlGlobalAllocPtr(0, bytes));
  if (!packed) return nullptr;
  HBITMAP bitmap = nullptr;
  if (readPacked(file, d, packed)) {
    HDC screen = GetDC(nullptr);
    bitmap = rkCreateDIBitmapPacked(screen, packed, bytes);
    ReleaseDC(nullptr, screen);
  }
  sysKrnlGlobalFreePtr(packed);
  return bitmap;
}
