// The DIB copy of a bitmap: mode 0 at the device's depth (the preview image
// of the drawing files), mode 1 as an 8-bit image whose pixels are the
// colour indexes 0 (background) to 27. Both blocks come from the kernel's
// allocator and belong to the caller.
#include <cstring>

#include "RkDB32/bitmaps.h"
#include "RkDB32/colours.h"
#include "RkSys32.h"

namespace {

constexpr uint32_t kAllocFlags = 66;
constexpr DWORD kHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr int kIndexColours = 28;   // the background and slots 1 to 27
constexpr int kIndexTable = 256;

// Bytes in one DIB row: the bits are rounded up to whole 32-bit words, so 5 pixels at 24 bits are
// 120 bits, 4 words, 16 bytes.
size_t strideOf(int width, int depth) { return ((static_cast<size_t>(width) * depth + 31) / 32) * 4; }

// A block of the kernel's allocator, freed unless it is handed out.
class Block {
 public:
  explicit Block(size_t bytes) : p_(sysKrnlGlobalAllocPtr(kAllocFlags, bytes)) {}
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { sysKrnlGlobalFreePtr(p_); }
  void* get() const { return p_; }
  // Clears p_ so that the destructor no longer frees the block, which from here on is the caller's
  // to free.
  void* release() {
    void* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  void* p_;
};

// The height stays positive, which in a DIB means that the bottom row comes first.
BITMAPINFOHEADER header(int width, int height, int depth) {
  return {kHeaderBytes, width, height, 1, static_cast<WORD>(depth), BI_RGB, 0, 0, 0, 0, 0};
}

// Planes times bits per pixel, raised to the next depth used here: 4 planes of 1 bit give 4, while
// 16 and 32 both give 24.
int deviceDepth(const BITMAP& b) {
  int bits = b.bmPlanes * b.bmBitsPixel;
  return bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
}

uint32_t deviceDib(HDC dc, HBITMAP bitmap, const BITMAP& b, BITMAPINFO** info, void** bits) {
  int depth = deviceDepth(b);
  // A 24-bit DIB carries its colours in the pixels and needs no table; 8 bits need 256 entries.
  size_t table = depth == 24 ? 0 : size_t{1} << depth;
  Block head(kHeaderBytes + table * sizeof(RGBQUAD));
  if (!head.get()) return 0;
  BITMAPINFO* bi = static_cast<BITMAPINFO*>(head.get());
  bi->bmiHeader = header(b.bmWidth, b.bmHeight, depth);
  // With no pixel buffer this call only completes the header, whose biSizeImage then sizes the
  // block for the second call.
  if (!GetDIBits(dc, bitmap, 0, b.bmHeight, nullptr, bi, DIB_RGB_COLORS)) return 0;
  if (bi->bmiHeader.biSizeImage == 0) {
    bi->bmiHeader.biSizeImage = static_cast<DWORD>(b.bmHeight * strideOf(b.bmWidth, depth));
  }
  Block pixels(bi->bmiHeader.biSizeImage);
  // On failure both blocks are still owned here and are freed on return; the outputs are set only
  // once nothing more can fail.
  if (!pixels.get() || !GetDIBits(dc, bitmap, 0, b.bmHeight, pixels.get(), bi, DIB_RGB_COLORS)) return 0;
  uint32_t size = bi->bmiHeader.biSizeImage;
  *info = static_cast<BITMAPINFO*>(head.release());
  *bits = pixels.release();
  return size;
}

// The colours an index stands for (A) and the device's nearest to them (B).
struct IndexColours {
  COLORREF own[kIndexColours];
  COLORREF nearest[kIndexColours];
};

IndexColours indexColours(HDC dc) {
  IndexColours c;
  for (int k = 0; k < kIndexColours; ++k) {
    COLORREF colour = k == 0 ? sysGdiGetBGColor(1) : sysGdiGetRGB(static_cast<BYTE>(k));
    c.own[k] = colour & 0x00FFFFFF;
    // The top byte is masked off on both sides, so that the comparisons in indexOf see only red,
    // green and blue.
    c.nearest[k] = GetNearestColor(dc, c.own[k]) & 0x00FFFFFF;
  }
  return c;
}

// The lowest matching index wins: if slots 3 and 5 share a nearest colour, a pixel of slot 5's own
// colour gives 3. A pixel matching no slot becomes background, 0.
uint8_t indexOf(HDC dc, const IndexColours& c, COLORREF pixel) {
  COLORREF near = GetNearestColor(dc, pixel) & 0x00FFFFFF;
  for (int k = 0; k < kIndexColours; ++k) {
    if (pixel == c.own[k] || pixel == c.nearest[k] || near == c.nearest[k]) return static_cast<uint8_t>(k);
  }
  return 0;
}

uint32_t indexDib(HDC dc, HBITMAP bitmap, const BITMAP& b, BITMAPINFO** info, void** bits) {
  int w = b.bmWidth, h = b.bmHeight;
  size_t rgbRow = strideOf(w, 24);
  Block rgb(rgbRow * h);
  BITMAPINFO rgbInfo{};
  rgbInfo.bmiHeader = header(w, h, 24);
  if (!rgb.get() || !GetDIBits(dc, bitmap, 0, h, rgb.get(), &rgbInfo, DIB_RGB_COLORS)) return 0;
  // At 8 bits a width that is a multiple of 4 needs no row padding, so the header gives the
  // rounded width: 5 pixels are stored as a row of 8.
  int rounded = (w + 3) / 4 * 4;
  size_t image = static_cast<size_t>(rounded) * h;
  Block head(kHeaderBytes + kIndexTable * sizeof(RGBQUAD));
  Block pixels(image);
  if (!head.get() || !pixels.get()) return 0;
  BITMAPINFO* bi = static_cast<BITMAPINFO*>(head.get());
  bi->bmiHeader = header(rounded, h, 8);
  bi->bmiHeader.biSizeImage = static_cast<DWORD>(image);
  IndexColours colours = indexColours(dc);
  for (int k = 0; k < kIndexColours; ++k) {
    // The table takes the device's nearest colours, not the slots' own.
    COLORREF c = colours.nearest[k];
    bi->bmiColors[k] = {GetBValue(c), GetGValue(c), GetRValue(c), 0};
  }
  const uint8_t* in = static_cast<const uint8_t*>(rgb.get());
  uint8_t* out = static_cast<uint8_t*>(pixels.get());
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = in + rgbRow * y;
    for (int x = 0; x < w; ++x) {
      // DIB pixels lie in memory as blue, green, red, hence the reversed offsets.
      COLORREF pixel = RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      out[static_cast<size_t>(rounded) * y + x] = indexOf(dc, colours, pixel);
    }
  }
  *info = static_cast<BITMAPINFO*>(head.release());
  *bits = pixels.release();
  return static_cast<uint32_t>(image);
}

}  // namespace

// Returns the byte size of the pixel block, or 0 with both outputs null, also for an unknown mode.
// GetDIBits needs the bitmap not to be selected into a DC during the call.
RK_API uint32_t sysGdiGetDib(HDC dc, HBITMAP bitmap, int mode, BITMAPINFO** info, void** bits) {
  if (!info || !bits) return 0;
  *info = nullptr;
  *bits = nullptr;
  BITMAP b{};
  if (!dc || !GetObjectA(bitmap, sizeof b, &b) || b.bmWidth < 1 || b.bmHeight < 1) return 0;
  try {
    switch (mode) {
      case 0: return deviceDib(dc, bitmap, b, info, bits);
      case 1: return indexDib(dc, bitmap, b, info, bits);
      default: return 0;
    }
  } catch (...) {
    return 0;
  }
}
