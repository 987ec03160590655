// Device contexts: window, screen, memory, printer/plotter and metafile DCs
// over their surfaces, the objects selected into them (with the selection
// counts that keep selected objects from deletion), their drawing
// attributes, SaveDC/RestoreDC, the coordinate conversions and the
// capabilities of the fixed display and of the test's output devices.
#include <algorithm>
#include <cmath>

#include "gdi_internal.h"

namespace rk::gdi {

namespace {

constexpr int kHorzSizeMm = 271;  // 1024 pixels at 96 dpi
constexpr int kVertSizeMm = 203;

// A handle that finds no object is passed over, so a state with an empty slot can be held and
// released like any other.
void hold(HGDIOBJ handle, int delta) {
  if (Object* o = find(handle)) o->selections += delta;
}

// Each +1 on a state needs one -1 later: makeDc and SaveDC take the counts, destroyDc and
// RestoreDC give them back. A new object slot in DcState must be added here too, or its object
// would not be counted.
void holdState(const DcState& s, int delta) {
  hold(s.pen, delta);
  hold(s.brush, delta);
  hold(s.font, delta);
  hold(s.bitmap, delta);
  hold(s.palette, delta);
}

// Swaps the object of one slot; the previous one, or null when the object
// cannot go into this DC.
HGDIOBJ swapSlot(HGDIOBJ* slot, HGDIOBJ object) {
  HGDIOBJ previous = *slot;
  // Selecting the object already in the slot succeeds and leaves the counts alone.
  if (previous == object) return previous;
  hold(object, +1);
  hold(previous, -1);
  *slot = object;
  return previous;
}

HGDIOBJ selectBitmap(Dc& dc, HGDIOBJ object) {
  // Only a memory DC draws into a bitmap; the other types keep the target they were made with.
  if (dc.type != DcType::kMemory) return nullptr;
  auto bitmap = lookupAs<Bitmap>(object, Kind::kBitmap);
  if (!bitmap) return nullptr;
  // A bitmap lives in one memory DC at a time.
  if (bitmap->selections > 0 && dc.state.bitmap != object && !bitmap->stock) return nullptr;
  HGDIOBJ previous = swapSlot(&dc.state.bitmap, object);
  // The target must follow the bitmap, or drawing would still go to the surface of the previous
  // one.
  dc.target = bitmap->raster;
  return previous;
}

}  // namespace

std::shared_ptr<Raster> screenRaster() {
  // Made at the first call and shared by all callers. The pointer is never deleted, so the raster
  // is still there while other static objects are destroyed at exit.
  static std::shared_ptr<Raster>* screen =
      new std::shared_ptr<Raster>(std::make_shared<Raster>(kScreenWidth, kScreenHeight, false, RGB(0, 128, 128)));
  return *screen;
}

HDC makeDc(DcType type, HWND window, std::shared_ptr<Raster> target) {
  auto dc = std::make_shared<Dc>();
  dc->type = type;
  dc->window = window;
  dc->target = std::move(target);
  dc->state.pen = GetStockObject(BLACK_PEN);
  dc->state.brush = GetStockObject(WHITE_BRUSH);
  dc->state.font = GetStockObject(SYSTEM_FONT);
  dc->state.palette = GetStockObject(DEFAULT_PALETTE);
  // A memory DC starts on the default bitmap, whatever target was passed in, so its first
  // SelectObject of a bitmap has a previous one to return.
  if (type == DcType::kMemory) {
    dc->state.bitmap = defaultBitmap();
    dc->target = bitmapRaster(static_cast<HBITMAP>(dc->state.bitmap));
  }
  // The presence of a record is what makes the drawing calls write operations down instead of
  // setting pixels.
  if (type == DcType::kMetafile) dc->record = std::make_shared<Recording>();
  HDC handle = static_cast<HDC>(insert(dc));
  // Counts are taken only once the DC has a handle; without one, destroyDc could never give them
  // back.
  if (handle) holdState(dc->state, +1);
  return handle;
}

void destroyDc(HDC handle) {
  std::shared_ptr<Dc> dc = dcOf(handle);
  if (!dc) return;
  holdState(dc->state, -1);
  // Every saved level holds its own counts from SaveDC, so levels never restored must be released
  // here, or their objects would stay marked as selected.
  for (const DcState& s : dc->saved) holdState(s, -1);
  eraseObject(handle);
}

}  // namespace rk::gdi

using namespace rk::gdi;

RK_PLAT_API HDC CreateCompatibleDC(HDC dc) {
  // Null is accepted, but a handle that finds no DC is not. The given DC has no other influence on
  // the new one.
  if (dc && !dcOf(dc)) return nullptr;
  return makeDc(DcType::kMemory, nullptr, nullptr);
}

RK_PLAT_API BOOL DeleteDC(HDC dc) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) {
    countError();
    return FALSE;
  }
  destroyDc(dc);
  return TRUE;
}

// A selection, like the drawing attributes' calls, finds its DC and object
// without holding them: nothing it does deletes one.
RK_PLAT_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Dc* d = dcAt(dc);
  Object* o = find(object);
  if (!d || !o) return nullptr;
  switch (o->kind) {
    case Kind::kPen: return swapSlot(&d->state.pen, object);
    case Kind::kBrush: return swapSlot(&d->state.brush, object);
    case Kind::kFont: return swapSlot(&d->state.font, object);
    case Kind::kBitmap: return selectBitmap(*d, object);
    // A region goes to SelectClipRgn instead of a slot, and success returns the region itself, not
    // a previous object.
    case Kind::kRegion: return SelectClipRgn(dc, static_cast<HRGN>(object)) ? object : nullptr;
    // These kinds cannot be selected through this call.
    case Kind::kPalette:
    case Kind::kMetafile:
    case Kind::kDc: return nullptr;
  }
  return nullptr;
}

RK_PLAT_API HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN: return d->state.pen;
    case OBJ_BRUSH: return d->state.brush;
    case OBJ_FONT: return d->state.font;
    case OBJ_BITMAP: return d->state.bitmap;
    default: return nullptr;
  }
}

RK_PLAT_API int SaveDC(HDC dc) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return 0;
  // The saved copy counts its objects as well, so one that is deselected afterwards stays held
  // until the level is restored or dropped.
  holdState(d->state, +1);
  d->saved.push_back(d->state);
  // The result is the level's number, counted from 1, which RestoreDC accepts; 0 is left to mean
  // failure.
  return static_cast<int>(d->saved.size());
}

RK_PLAT_API BOOL RestoreDC(HDC dc, int saved) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return FALSE;
  int count = static_cast<int>(d->saved.size());
  // A negative number counts back from the newest level: with 3 saved, -1 gives 3 and -3 gives 1.
  // Zero stays 0 and is refused by the next check.
  int level = saved < 0 ? count + 1 + saved : saved;
  if (level < 1 || level > count) return FALSE;
  holdState(d->state, -1);
  d->state = d->saved[level - 1];
  // The restored level's counts pass to the current state, so only the levels above it are
  // released. With 3 saved and level 2, saved[1] becomes the state, saved[2] is released and one
  // level remains.
  for (int i = level; i < count; ++i) holdState(d->saved[i], -1);
  d->saved.resize(level - 1);
  // The target is not part of the saved state, so it is found again from the restored bitmap.
  if (d->type == DcType::kMemory) d->target = bitmapRaster(static_cast<HBITMAP>(d->state.bitmap));
  return TRUE;
}

namespace {

int deviceCaps(const DeviceCaps& c, int index) {
  switch (index) {
    case HORZSIZE:
      if (c.widthMm > 0) return c.widthMm;
      // Without a given size the millimetres follow from the resolution, rounded to the nearest:
      // 2480 pixels at 300 dpi are 209.97 mm, so 210. A resolution of 0 gives 0 rather than a
      // division by zero.
      return c.dpiX > 0 ? static_cast<int>(c.width * 25.4 / c.dpiX + 0.5) : 0;
    case VERTSIZE:
      if (c.heightMm > 0) return c.heightMm;
      return c.dpiY > 0 ? static_cast<int>(c.height * 25.4 / c.dpiY + 0.5) : 0;
    case HORZRES: return c.width;
    case VERTRES: return c.height;
    // Where no physical size is given, the page is taken to be as large as the printable area.
    case PHYSICALWIDTH: return c.physicalWidth > 0 ? c.physicalWidth : c.width;
    case PHYSICALHEIGHT: return c.physicalHeight > 0 ? c.physicalHeight : c.height;
    case PHYSICALOFFSETX: return c.offsetX;
    case PHYSICALOFFSETY: return c.offsetY;
    case TEXTCAPS: return c.textCaps;
    case BITSPIXEL: return c.bitsPixel;
    case PLANES: return 1;
    case NUMCOLORS: return c.numColors;
    case TECHNOLOGY: return c.technology;
    case RASTERCAPS: return (c.noBitBlt ? 0 : RC_BITBLT) | RC_STRETCHBLT | (c.palette ? RC_PALETTE : 0);
    case LOGPIXELSX: return c.dpiX;
    case LOGPIXELSY: return c.dpiY;
    case SIZEPALETTE: return c.palette ? 256 : 0;
    default: return 0;
  }
}

}  // namespace

RK_PLAT_API int GetDeviceCaps(HDC dc, int index) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return 0;
  if (d->type == DcType::kDevice) return deviceCaps(d->caps, index);
  // A metafile has no device behind it, so it answers only what it is, and 0 to everything else.
  if (d->type == DcType::kMetafile) return index == TECHNOLOGY ? DT_METAFILE : 0;
  // Window, screen and memory DCs all report the fixed display; only the colour depth and count
  // differ, for a memory DC on a monochrome bitmap.
  bool mono = d->type == DcType::kMemory && d->target && d->target->mono();
  switch (index) {
    case HORZSIZE: return kHorzSizeMm;
    case VERTSIZE: return kVertSizeMm;
    case HORZRES: return kScreenWidth;
    case VERTRES: return kScreenHeight;
    case BITSPIXEL: return mono ? 1 : 24;
    case PLANES: return 1;
    case NUMCOLORS: return mono ? 2 : -1;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return kScreenDpi;
    case SIZEPALETTE: return 0;
    default: return 0;
  }
}

RK_PLAT_API int SetROP2(HDC dc, int rop2) {
  std::shared_ptr<Dc> d = dcOf(dc);
  // Valid modes begin at R2_BLACK, which is 1, so a result of 0 can only mean failure.
  if (!d || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  int previous = d->state.rop2;
  d->state.rop2 = rop2;
  return previous;
}

RK_PLAT_API int GetROP2(HDC dc) {
  Dc* d = dcAt(dc);
  return d ? d->state.rop2 : 0;
}

namespace {

COLORREF setColour(HDC dc, COLORREF DcState::*field, COLORREF color) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return CLR_INVALID;
  COLORREF previous = d->state.*field;
  // Dropping the top byte leaves plain red, green and blue: 0x02FF0000 is kept as 0x00FF0000. A
  // stored colour can thus never equal CLR_INVALID, the failure result, and compares directly with
  // pixel colours.
  d->state.*field = color & 0x00FFFFFF;
  return previous;
}

COLORREF getColour(HDC dc, COLORREF DcState::*field) {
  std::shared_ptr<Dc> d = dcOf(dc);
  return d ? d->state.*field : CLR_INVALID;
}

}  // namespace

RK_PLAT_API COLORREF SetTextColor(HDC dc, COLORREF color) { return setColour(dc, &DcState::textColor, color); }
RK_PLAT_API COLORREF GetTextColor(HDC dc) { return getColour(dc, &DcState::textColor); }
RK_PLAT_API COLORREF SetBkColor(HDC dc, COLORREF color) { return setColour(dc, &DcState::bkColor, color); }
RK_PLAT_API COLORREF GetBkColor(HDC dc) { return getColour(dc, &DcState::bkColor); }

RK_PLAT_API int SetBkMode(HDC dc, int mode) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = d->state.bkMode;
  d->state.bkMode = mode;
  return previous;
}

RK_PLAT_API int GetBkMode(HDC dc) {
  std::shared_ptr<Dc> d = dcOf(dc);
  return d ? d->state.bkMode : 0;
}

RK_PLAT_API UINT SetTextAlign(HDC dc, UINT align) {
  std::shared_ptr<Dc> d = dcOf(dc);
  // Failure is -1 here, as 0 is a valid alignment (left and top). The value itself is stored
  // unchecked.
  if (!d) return static_cast<UINT>(-1);
  UINT previous = d->state.align;
  d->state.align = align;
  return previous;
}

RK_PLAT_API UINT GetTextAlign(HDC dc) {
  std::shared_ptr<Dc> d = dcOf(dc);
  return d ? d->state.align : static_cast<UINT>(-1);
}

namespace {

BOOL setOrigin(HDC dc, bool viewport, int x, int y, POINT* previous) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return FALSE;
  POINT& origin = viewport ? d->state.viewportOrg : d->state.windowOrg;
  // The old origin is handed out before it is overwritten, as `origin` refers to the state itself.
  if (previous) *previous = origin;
  origin = {x, y};
  return TRUE;
}

BOOL getOrigin(HDC dc, bool viewport, POINT* out) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || !out) return FALSE;
  *out = viewport ? d->state.viewportOrg : d->state.windowOrg;
  return TRUE;
}

}  // namespace

RK_PLAT_API BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) { return setOrigin(dc, true, x, y, previous); }
RK_PLAT_API BOOL GetViewportOrgEx(HDC dc, POINT* out) { return getOrigin(dc, true, out); }
RK_PLAT_API BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
  std::shared_ptr<Dc> d = dcOf(dc);
  // Window origin, window extent and mapping mode are recorded; the viewport setters in this file
  // record nothing.
  if (d && d->record) recordOp(*d, {.kind = rk::wintest::GdiOp::Kind::kWindowOrg, .points = {{x, y}}});
  return setOrigin(dc, false, x, y, previous);
}
RK_PLAT_API BOOL GetWindowOrgEx(HDC dc, POINT* out) { return getOrigin(dc, false, out); }

RK_PLAT_API BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->state.windowExt;
  // Extents are stored in any mode, but scaleOf reads them only in the isotropic and anisotropic
  // ones. SetMapMode replaces them on the way from a fixed mode to one of these, so the mode has
  // to be set first.
  d->state.windowExt = {x, y};
  if (d->record) recordOp(*d, {.kind = rk::wintest::GdiOp::Kind::kWindowExt, .points = {{x, y}}});
  return TRUE;
}

RK_PLAT_API BOOL GetWindowExtEx(HDC dc, SIZE* out) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || !out) return FALSE;
  *out = d->state.windowExt;
  return TRUE;
}

RK_PLAT_API BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->state.viewportExt;
  // A negative extent turns its axis round. Zero is accepted and makes the scale 0, which
  // toLogical has to catch.
  d->state.viewportExt = {x, y};
  return TRUE;
}

RK_PLAT_API BOOL GetViewportExtEx(HDC dc, SIZE* out) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || !out) return FALSE;
  *out = d->state.viewportExt;
  return TRUE;
}

namespace {

// Logical units an inch of the fixed mapping modes; 0 for the others.
int unitsPerInch(int mode) {
  // An inch is 25.4 mm, so tenths of a millimetre give 254 and hundredths 2540. Callers use the 0
  // as the test for a mode that is not fixed.
  switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
  }
}

int pixelsPerInch(const Dc& dc, bool vertical) {
  if (dc.type == DcType::kDevice) return vertical ? dc.caps.dpiY : dc.caps.dpiX;
  return kScreenDpi;
}

// Device units per logical unit along x and y.
struct Scale {
  // A negative value means that the axis runs against the device's.
  double x, y;
};

Scale scaleOf(const Dc& dc) {
  const DcState& s = dc.state;
  if (int units = unitsPerInch(s.mapMode)) {
    // In the fixed modes y grows upwards while device rows grow downwards, hence the minus:
    // MM_LOENGLISH at 96 dpi gives 0.96 and -0.96.
    return {static_cast<double>(pixelsPerInch(dc, false)) / units, -static_cast<double>(pixelsPerInch(dc, true)) / units};
  }
  if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC) return {1.0, 1.0};
  // An extent of 0 would be a divisor below, so the mapping falls back to one to one.
  if (s.windowExt.cx == 0 || s.windowExt.cy == 0) return {1.0, 1.0};
  Scale k{static_cast<double>(s.viewportExt.cx) / s.windowExt.cx, static_cast<double>(s.viewportExt.cy) / s.windowExt.cy};
  if (s.mapMode == MM_ISOTROPIC) {
    // Both axes take the smaller of the two scales, so the picture fits and keeps its proportions,
    // while each keeps its own direction: 2 and -0.5 become 0.5 and -0.5.
    double m = std::min(std::fabs(k.x), std::fabs(k.y));
    k = {std::copysign(m, k.x), std::copysign(m, k.y)};
  }
  return k;
}

LONG roundedCoordinate(double v) {
  // The clamp must come before the rounding, as a value beyond the range of LONG has no defined
  // conversion. Halves are rounded away from zero.
  return static_cast<LONG>(std::lround(std::clamp(v, -2147483647.0, 2147483647.0)));
}

}  // namespace

POINT rk::gdi::toDeviceScaled(const Dc& dc, int x, int y) {
  const DcState& s = dc.state;
  Scale k = scaleOf(dc);
  // Subtracting in double avoids an integer overflow for coordinates far from the origin. With
  // both origins at 0, the point (100, 100) in MM_LOENGLISH at 96 dpi becomes (96, -96).
  return {roundedCoordinate((static_cast<double>(x) - s.windowOrg.x) * k.x + s.viewportOrg.x),
          roundedCoordinate((static_cast<double>(y) - s.windowOrg.y) * k.y + s.viewportOrg.y)};
}

POINT rk::gdi::toLogical(const Dc& dc, int x, int y) {
  const DcState& s = dc.state;
  // MM_TEXT only shifts, so whole numbers are enough and nothing is rounded.
  if (s.mapMode == MM_TEXT) return {x - s.viewportOrg.x + s.windowOrg.x, y - s.viewportOrg.y + s.windowOrg.y};
  Scale k = scaleOf(dc);
  // A scale of 0 cannot be reversed; every device point then maps to the window origin.
  if (k.x == 0 || k.y == 0) return {s.windowOrg.x, s.windowOrg.y};
  return {roundedCoordinate((static_cast<double>(x) - s.viewportOrg.x) / k.x + s.windowOrg.x),
          roundedCoordinate((static_cast<double>(y) - s.viewportOrg.y) / k.y + s.windowOrg.y)};
}

RK_PLAT_API int SetMapMode(HDC dc, int mode) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int previous = d->state.mapMode;
  if ((mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) && unitsPerInch(previous)) {
    // The scalable modes start from the extents of the fixed mode left.
    int units = unitsPerInch(previous);
    // These extents reproduce the scale of the mode being left, so nothing moves until the caller
    // changes them. From MM_LOMETRIC at 96 dpi the window is (254, 254) and the viewport (96,
    // -96), again 96 / 254 with y upwards. Coming from MM_TEXT, the stored extents are kept.
    d->state.windowExt = {units, units};
    d->state.viewportExt = {pixelsPerInch(*d, false), -pixelsPerInch(*d, true)};
  }
  d->state.mapMode = mode;
  if (d->record) recordOp(*d, {.kind = rk::wintest::GdiOp::Kind::kMapMode, .points = {{mode, 0}}});
  return previous;
}

RK_PLAT_API int GetMapMode(HDC dc) {
  std::shared_ptr<Dc> d = dcOf(dc);
  return d ? d->state.mapMode : 0;
}

namespace {

BOOL mapPoints(HDC dc, POINT* points, int count, bool toDeviceUnits) {
  std::shared_ptr<Dc> d = dcOf(dc);
  // Null points are accepted with a count of 0, which succeeds without doing anything.
  if (!d || (!points && count > 0) || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i] = toDeviceUnits ? toDevice(*d, points[i].x, points[i].y) : toLogical(*d, points[i].x, points[i].y);
  }
  return TRUE;
}

// Swaps one integer attribute of the DC's state when the value is allowed.
int swapMode(HDC dc, int DcState::*field, int value, int low, int high) {
  std::shared_ptr<Dc> d = dcOf(dc);
  // Both ranges passed in below start at 1, so 0 stays free to mean failure.
  if (!d || value < low || value > high) return 0;
  int previous = d->state.*field;
  d->state.*field = value;
  return previous;
}

int readMode(HDC dc, int DcState::*field) {
  std::shared_ptr<Dc> d = dcOf(dc);
  return d ? d->state.*field : 0;
}

}  // namespace

RK_PLAT_API BOOL DPtoLP(HDC dc, POINT* points, int count) { return mapPoints(dc, points, count, false); }
RK_PLAT_API BOOL LPtoDP(HDC dc, POINT* points, int count) { return mapPoints(dc, points, count, true); }
RK_PLAT_API int SetPolyFillMode(HDC dc, int mode) { return swapMode(dc, &DcState::fillMode, mode, ALTERNATE, WINDING); }
RK_PLAT_API int GetPolyFillMode(HDC dc) { return readMode(dc, &DcState::fillMode); }
RK_PLAT_API int SetStretchBltMode(HDC dc, int mode) {
  // The mode is kept for the caller to read back; StretchBlt in blit.cpp takes the nearest pixel
  // whichever is set.
  return swapMode(dc, &DcState::stretchMode, mode, BLACKONWHITE, HALFTONE);
}
RK_PLAT_API int GetStretchBltMode(HDC dc) { return readMode(dc, &DcState::stretchMode); }
