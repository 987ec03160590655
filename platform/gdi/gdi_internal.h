// What the files of platform/gdi share, and what platform/window needs of
// them: the object table (pens, brushes, fonts, bitmaps, device contexts),
// device-context state, the fixed font metrics and the system-colour
// brushes. One thread uses it, as the engine does.
#pragma once

#include <memory>
#include <vector>

#include "RkWin.h"
#include "raster.h"

namespace rk::gdi {

enum class Kind : uint8_t { kPen = 1, kBrush, kFont, kBitmap, kDc };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;  // never deleted
  int selections = 0;  // device contexts that hold it selected
};

struct Pen : Object {
  Pen() : Object(Kind::kPen) {}
  LOGPEN log{};
};

struct Brush : Object {
  Brush() : Object(Kind::kBrush) {}
  LOGBRUSH log{};
  int sysColor = -1;  // a system-colour brush follows that colour
};

struct Font : Object {
  Font() : Object(Kind::kFont) {}
  LOGFONTA log{};
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::kBitmap) {}
  std::shared_ptr<Raster> raster;
};

enum class DcType : uint8_t { kWindow, kWholeWindow, kScreen, kMemory };

// The attributes SaveDC keeps.
struct DcState {
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ bitmap = nullptr;
  int rop2 = R2_COPYPEN;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  UINT align = TA_LEFT | TA_TOP;
  POINT position{0, 0};
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
};

struct Dc : Object {
  Dc() : Object(Kind::kDc) {}
  DcType type = DcType::kMemory;
  HWND window = nullptr;            // window DCs
  std::shared_ptr<Raster> target;   // where drawing lands
  DcState state;
  std::vector<DcState> saved;
};

// The object table. Values are opaque, never reused within a run.
HGDIOBJ insert(std::shared_ptr<Object> object);
std::shared_ptr<Object> lookup(HGDIOBJ handle);
template <typename T>
std::shared_ptr<T> lookupAs(HGDIOBJ handle, Kind kind) {
  std::shared_ptr<Object> o = lookup(handle);
  return o && o->kind == kind ? std::static_pointer_cast<T>(o) : nullptr;
}
std::shared_ptr<Dc> dcOf(HDC dc);
void eraseObject(HGDIOBJ handle);  // drops the table's entry (DCs and deleted objects)
size_t liveObjects();  // made and not deleted, stock ones not counted
void resetObjects();   // drops every object that is not stock

// A device context on a surface (window, screen and memory DCs are made
// by the window side and by CreateCompatibleDC).
HDC makeDc(DcType type, HWND window, std::shared_ptr<Raster> target);
void destroyDc(HDC dc);

// The screen raster (made on first use).
std::shared_ptr<Raster> screenRaster();
// A bitmap of the given format, null when the size is out of range.
HBITMAP makeBitmap(int width, int height, bool mono, COLORREF fill);
// The 1 x 1 monochrome bitmap a fresh memory DC holds.
HGDIOBJ defaultBitmap();
std::shared_ptr<Raster> bitmapRaster(HBITMAP bitmap);

// Metrics of a font (its table entry, or the system font for null).
TEXTMETRICA fontMetrics(HFONT font);
LOGFONTA fontLog(HFONT font);
// The colour a brush paints (system-colour brushes and values COLOR_x + 1
// included); false for a null brush or no brush.
bool brushColour(HBRUSH brush, COLORREF* out);

// Fills a device rectangle (clipped) with a colour.
void fillRaster(Raster& raster, RECT rect, COLORREF color);

}  // namespace rk::gdi
