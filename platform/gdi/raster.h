// The pixel surface behind every device context: a small raster of 24-bit
// colours (or of black and white for monochrome bitmaps), and the raster
// operations that combine pen, pattern, source and destination colours.
// Shared by platform/gdi and the window surfaces of platform/window.
#pragma once

#include <cstdint>
#include <vector>

#include "RkWin.h"

namespace rk::gdi {

class Raster {
 public:
  Raster(int width, int height, bool mono, COLORREF fill);

  int width() const { return width_; }
  int height() const { return height_; }
  bool mono() const { return mono_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  COLORREF get(int x, int y) const;  // CLR_INVALID outside
  void set(int x, int y, COLORREF color);  // ignored outside; mono keeps black or white
  // New size; the overlap is kept, the rest filled.
  void resize(int width, int height, COLORREF fill);
  void fill(COLORREF color);
  // How a colour is stored (black or white on a monochrome raster).
  uint32_t stored(COLORREF color) const;
  // Every pixel, row by row, made now; for a writer that keeps within the
  // raster and stores colours as stored() gives them.
  uint32_t* pixels() {
    made();
    return pixels_.data();
  }
  // The pixels of row y (0 <= y < height), 0x00BBGGRR each.
  const uint32_t* row(int y) const {
    made();
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }

 private:
  // The pixels are made when first written or read by the row: until then
  // every pixel has the fill colour, and a surface nothing draws on (the
  // screen and the windows of an unattended run) takes no memory.
  void made() const {
    if (pixels_.empty()) pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill_);
  }

  int width_;
  int height_;
  bool mono_;
  uint32_t fill_;                         // the colour of every pixel while none is made
  mutable std::vector<uint32_t> pixels_;  // row-major, top row first, 0x00BBGGRR; empty until made
};

// The nearer of black and white.
COLORREF toMono(COLORREF color);
// Binary raster operation (R2_ codes 1..16) of a pen colour on a destination.
COLORREF applyRop2(int rop2, COLORREF pen, COLORREF dest);
// Ternary raster operation (the index in bits 16..23 of a ROP code).
COLORREF applyRop3(DWORD rop, COLORREF pattern, COLORREF source, COLORREF dest);
// Whether a ternary operation reads the source or the pattern.
bool rop3UsesSource(DWORD rop);
bool rop3UsesPattern(DWORD rop);
bool rop3UsesDest(DWORD rop);

// Cells of the fixed display and its largest raster side.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kScreenDpi = 96;
constexpr int kMaxRasterSide = 32767;

}  // namespace rk::gdi
