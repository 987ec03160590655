// Logical palettes and nearest colours. The fixed display shows 24-bit
// colour without a palette, so selecting and realising a palette changes no
// colour; device DCs of the tests may claim a palette or 16 colours, and
// then answer the nearest colour they could show.
#include <algorithm>
#include <cstdint>

#include "gdi_internal.h"

namespace rk::gdi {

namespace {

// The 16 standard colours of a 16-colour device.
constexpr COLORREF kStandardColours[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
    RGB(0, 128, 128),   RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

// Squared distance in RGB space. The root is left out because callers only compare results; the
// largest value, 3 * 255 * 255 = 195075, fits an int.
int distance(COLORREF a, COLORREF b) {
  int r = GetRValue(a) - GetRValue(b), g = GetGValue(a) - GetGValue(b), bl = GetBValue(a) - GetBValue(b);
  return r * r + g * g + bl * bl;
}

}  // namespace

const COLORREF* standardColours() { return kStandardColours; }

// Linear search in which the strict comparison lets the lowest index win a tie. The table needs at
// least one entry, since index 0 is returned even for a count of 0.
int nearestIndex(COLORREF colour, const COLORREF* table, int count) {
  int best = 0;
  for (int i = 1; i < count; ++i) {
    if (distance(colour, table[i]) < distance(colour, table[best])) best = i;
  }
  return best;
}

}  // namespace rk::gdi

using namespace rk::gdi;
using rk::wintest::GdiOp;

RK_PLAT_API HPALETTE CreatePalette(const LOGPALETTE* log) {
  if (!log || log->palNumEntries == 0) return nullptr;
  auto palette = std::make_shared<Palette>();
  // palPalEntry is declared with one element but heads a variable-length array, so the caller's
  // block must really hold palNumEntries entries.
  palette->entries.assign(log->palPalEntry, log->palPalEntry + log->palNumEntries);
  return static_cast<HPALETTE>(insert(palette));
}

RK_PLAT_API UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto p = lookupAs<Palette>(palette, Kind::kPalette);
  // Rejecting a start at or past the end also keeps the unsigned subtraction below from wrapping.
  if (!p || !entries || start >= p->entries.size()) return 0;
  // Entries past the end are dropped, as the palette never grows: with 16 entries, start 10 and
  // count 20, only 6 are written.
  UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
  for (UINT i = 0; i < n; ++i) p->entries[start + i] = entries[i];
  return n;
}

RK_PLAT_API HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || !lookupAs<Palette>(palette, Kind::kPalette)) return nullptr;
  HGDIOBJ previous = d->state.palette;
  // Reselecting the current palette leaves both selection counts alone; otherwise one count moves
  // from the old palette to the new.
  if (previous != palette) {
    if (auto p = lookup(palette)) ++p->selections;
    if (auto p = lookup(previous)) --p->selections;
    d->state.palette = palette;
  }
  if (d->record) recordOp(*d, {.kind = GdiOp::Kind::kPalette});
  return static_cast<HPALETTE>(previous);
}

RK_PLAT_API UINT RealizePalette(HDC dc) {
  std::shared_ptr<Dc> d = dcOf(dc);
  // The failure value is 0xFFFFFFFF (GDI_ERROR), because 0 is an ordinary answer here.
  if (!d) return static_cast<UINT>(-1);
  bool paletteDevice = d->type == DcType::kDevice && d->caps.palette;
  auto p = lookupAs<Palette>(d->state.palette, Kind::kPalette);
  return paletteDevice && p ? static_cast<UINT>(p->entries.size()) : 0;
}

RK_PLAT_API COLORREF GetNearestColor(HDC dc, COLORREF color) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return CLR_INVALID;
  // The top byte of a COLORREF can mark a palette index or palette-relative colour; it is dropped
  // and the rest taken as plain RGB.
  COLORREF plain = color & 0x00FFFFFF;
  // A DC may have no raster, so the device's claimed depth is checked too.
  bool mono = (d->target && d->target->mono()) || (d->type == DcType::kDevice && d->caps.bitsPixel == 1);
  if (mono) return toMono(plain);
  // For example RGB(200, 0, 0) lies 5184 from RGB(128, 0, 0) but 3025 from RGB(255, 0, 0), so the
  // brighter red is returned.
  if (d->type == DcType::kDevice && d->caps.numColors == 16) return standardColours()[nearestIndex(plain, standardColours(), 16)];
  return plain;
}
