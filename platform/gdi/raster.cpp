// Raster storage and the raster operations: binary operations of pens as a
// truth table over pen and destination bits, ternary ones of blits as a
// truth table over pattern, source and destination bits.
#include "raster.h"

#include <algorithm>

namespace rk::gdi {

namespace {

constexpr uint32_t kColourMask = 0x00FFFFFF;
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

}  // namespace

Raster::Raster(int width, int height, bool mono, COLORREF fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), mono_(mono), fill_(stored(fill)) {}

uint32_t Raster::stored(COLORREF color) const { return mono_ ? toMono(color) : color & kColourMask; }

COLORREF Raster::get(int x, int y) const {
  if (!inside(x, y)) return CLR_INVALID;
  if (pixels_.empty()) return fill_;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Raster::set(int x, int y, COLORREF color) {
  if (!inside(x, y)) return;
  made();
  pixels_[static_cast<size_t>(y) * width_ + x] = stored(color);
}

void Raster::resize(int width, int height, COLORREF fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  uint32_t colour = stored(fill);
  if (pixels_.empty() && colour == fill_) {  // still one colour all over
    width_ = width;
    height_ = height;
    return;
  }
  made();
  std::vector<uint32_t> next(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
  for (int y = 0; y < std::min(height, height_); ++y) {
    for (int x = 0; x < std::min(width, width_); ++x) {
      next[static_cast<size_t>(y) * width + x] = pixels_[static_cast<size_t>(y) * width_ + x];
    }
  }
  pixels_.swap(next);
  width_ = width;
  height_ = height;
}

void Raster::fill(COLORREF color) {
  fill_ = stored(color);
  std::vector<uint32_t>().swap(pixels_);
}

COLORREF toMono(COLORREF color) {
  int sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
  return sum >= 3 * 128 ? kWhite : kBlack;
}

COLORREF applyRop2(int rop2, COLORREF pen, COLORREF dest) {
  // R2 code - 1 is the truth table: bit (P << 1 | D) gives the result bit.
  unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
  uint32_t p = pen & kColourMask;
  uint32_t d = dest & kColourMask;
  uint32_t result = 0;
  if (table & 8) result |= p & d;
  if (table & 4) result |= p & ~d;
  if (table & 2) result |= ~p & d;
  if (table & 1) result |= ~p & ~d;
  return result & kColourMask;
}

COLORREF applyRop3(DWORD rop, COLORREF pattern, COLORREF source, COLORREF dest) {
  // Bit (P << 2 | S << 1 | D) of the operation index gives the result bit.
  unsigned table = (rop >> 16) & 0xFF;
  uint32_t p = pattern & kColourMask;
  uint32_t s = source & kColourMask;
  uint32_t d = dest & kColourMask;
  uint32_t result = 0;
  for (unsigned bit = 0; bit < 8; ++bit) {
    if (!(table & (1u << bit))) continue;
    uint32_t term = kColourMask;
    term &= (bit & 4) ? p : ~p;
    term &= (bit & 2) ? s : ~s;
    term &= (bit & 1) ? d : ~d;
    result |= term;
  }
  return result & kColourMask;
}

bool rop3UsesSource(DWORD rop) {
  unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 2) & 0x33) != (t & 0x33);
}

bool rop3UsesPattern(DWORD rop) {
  unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 4) & 0x0F) != (t & 0x0F);
}

bool rop3UsesDest(DWORD rop) {
  unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 1) & 0x55) != (t & 0x55);
}

}  // namespace rk::gdi
