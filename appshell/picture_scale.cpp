// Nearest-pixel scaling of a packed 24-bit DIB. The ratios are taken in
// floating point: a whole-number ratio of a source smaller than the target
// would be 0 and paint its first pixel everywhere.
#include "picture_scale.h"

#include <cstring>

#include "RkWin.h"

namespace shell {
namespace {

constexpr size_t kHeaderSize = 40;
constexpr int kBytesPerPixel = 3;

// Rows are padded up to a multiple of four bytes: a width of 3 takes 9 bytes and gives 12, a width
// of 5 takes 15 and gives 16.
size_t rowBytes(int width) { return (static_cast<size_t>(width) * kBytesPerPixel + 3) & ~static_cast<size_t>(3); }

// Reads byte by byte, lowest first, so alignment does not matter. The top byte is widened to
// unsigned before its shift, since a value of 128 or more would not fit a signed int.
uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> scalePicture(const uint8_t* dib, size_t size, int width, int height) {
  if (!dib || size < kHeaderSize || width <= 0 || height <= 0) return {};
  size_t headerSize = u32(dib);
  int32_t srcWidth = static_cast<int32_t>(u32(dib + 4));
  int32_t srcHeight = static_cast<int32_t>(u32(dib + 8));
  // A negative height, which marks rows stored top-down, is refused here too. A header longer than
  // 40 bytes is accepted, and the pixels are taken from behind it.
  if (headerSize < kHeaderSize || headerSize > size || u16(dib + 14) != 24 || u32(dib + 16) != BI_RGB ||
      srcWidth <= 0 || srcHeight <= 0)
    return {};
  size_t srcRow = rowBytes(srcWidth);
  // Dividing avoids a product that could overflow. The checks above keep the subtraction from
  // wrapping and srcRow from being 0.
  if ((size - headerSize) / srcRow < static_cast<size_t>(srcHeight)) return {};
  const uint8_t* srcBits = dib + headerSize;

  size_t row = rowBytes(width);
  std::vector<uint8_t> out(kHeaderSize + row * static_cast<size_t>(height), 0);
  put32(out, 0, kHeaderSize);
  put32(out, 4, static_cast<uint32_t>(width));
  put32(out, 8, static_cast<uint32_t>(height));
  out[12] = 1;  // planes
  out[14] = 24;
  // The header fields not written here, compression among them, stay 0 from the vector's fill.
  put32(out, 20, static_cast<uint32_t>(row * static_cast<size_t>(height)));
  double rowRatio = static_cast<double>(srcHeight) / height;
  double colRatio = static_cast<double>(srcWidth) / width;
  for (int y = 0; y < height; ++y) {
    // Rounding down keeps sy below srcHeight: 2 source rows onto 5 target rows give a ratio of 0.4
    // and rows 0, 0, 0, 1, 1.
    auto sy = static_cast<size_t>(rowRatio * y);
    uint8_t* to = out.data() + kHeaderSize + row * static_cast<size_t>(y);
    for (int x = 0; x < width; ++x) {
      auto sx = static_cast<size_t>(colRatio * x);
      std::memcpy(to + static_cast<size_t>(x) * kBytesPerPixel, srcBits + srcRow * sy + sx * kBytesPerPixel,
                  kBytesPerPixel);
    }
  }
  return out;
}

}  // namespace shell
