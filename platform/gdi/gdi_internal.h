// What the files of platform/gdi share, and what platform/window needs of
// them: the object table (pens, brushes, fonts, bitmaps, regions, palettes,
// metafiles, device contexts), device-context state, recordings, the fixed
// font metrics and the system-colour brushes. One thread uses it, as the
// engine does.
#pragma once

#include <functional>

#include <memory>
#include <vector>

#include "RkWin.h"
#include "RkWinPrint.h"
#include "RkWinTest.h"
#include "raster.h"

namespace rk::gdi {

enum class Kind : uint8_t { kPen = 1, kBrush, kFont, kBitmap, kDc, kRegion, kPalette, kMetafile };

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
  std::shared_ptr<Raster> pattern;  // a pattern brush's tile
};

struct TrueTypeFont;  // an installed face at a size (truetype.h)

struct Font : Object {
  Font() : Object(Kind::kFont) {}
  LOGFONTA log{};
  std::shared_ptr<const TrueTypeFont> trueType;  // null: the fixed metrics
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::kBitmap) {}
  std::shared_ptr<Raster> raster;
};

struct Region : Object {
  Region() : Object(Kind::kRegion) {}
  RECT rect{};  // device coordinates
};

struct Palette : Object {
  Palette() : Object(Kind::kPalette) {}
  std::vector<PALETTEENTRY> entries;
};

using Recording = std::vector<rk::wintest::GdiOp>;

struct Metafile : Object {
  Metafile() : Object(Kind::kMetafile) {}
  Recording ops;               // what playing it draws
  std::vector<uint8_t> bits;   // its standard records, header first
};

// Standard metafile records: written from recorded calls, read back into
// calls to play, and walked record by record within the bytes (false when
// a record's size leaves them or `f` stopped the walk).
std::vector<uint8_t> wmfFromOps(const Recording& ops);
bool wmfHeaderValid(const uint8_t* bytes, size_t size);
uint16_t wmfObjectCount(const std::vector<uint8_t>& bits);
bool forEachWmfRecord(const std::vector<uint8_t>& bits,
                      const std::function<bool(uint16_t function, const uint8_t* record, size_t words)>& f);
Recording opsFromWmf(const std::vector<uint8_t>& bits);

enum class DcType : uint8_t { kWindow, kWholeWindow, kScreen, kMemory, kDevice, kMetafile };

// What GetDeviceCaps answers for a printer or plotter DC.
struct DeviceCaps {
  int width = 0;
  int height = 0;
  int dpiX = 96;
  int dpiY = 96;
  int bitsPixel = 24;
  int numColors = -1;
  int technology = DT_RASPRINTER;
  bool palette = false;
  // Printers: the whole paper and the printable area's inset (pixels; a
  // paper of 0 is the printable area itself), the printable area in
  // millimetres (0: from the pixels and the resolution), TEXTCAPS, and
  // whether RC_BITBLT is left out of RASTERCAPS.
  int physicalWidth = 0;
  int physicalHeight = 0;
  int offsetX = 0;
  int offsetY = 0;
  int widthMm = 0;
  int heightMm = 0;
  int textCaps = 0;
  bool noBitBlt = false;
};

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
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  int mapMode = MM_TEXT;
  HGDIOBJ palette = nullptr;
  int fillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  bool clipped = false;  // drawing is limited to `clip` (device coordinates)
  RECT clip{0, 0, 0, 0};
};

struct Dc : Object {
  Dc() : Object(Kind::kDc) {}
  DcType type = DcType::kMemory;
  HWND window = nullptr;            // window DCs
  std::shared_ptr<Raster> target;   // where drawing lands (null: nothing is rastered)
  std::shared_ptr<Recording> record;  // recording and metafile DCs: what is drawn
  DeviceCaps caps;                  // device DCs
  std::shared_ptr<void> printer;    // printer DCs: the driver's state (platform/print)
  DcState state;
  std::vector<DcState> saved;
};

// The object table. Values are opaque, never reused within a run. insert
// answers null when the creation fault switch says so.
HGDIOBJ insert(std::shared_ptr<Object> object);
std::shared_ptr<Object> lookup(HGDIOBJ handle);
template <typename T>
std::shared_ptr<T> lookupAs(HGDIOBJ handle, Kind kind) {
  std::shared_ptr<Object> o = lookup(handle);
  return o && o->kind == kind ? std::static_pointer_cast<T>(std::move(o)) : nullptr;
}
std::shared_ptr<Dc> dcOf(HDC dc);
// The object itself, for a call that keeps it no longer than it runs (no
// object goes while a call draws); null for none or another kind.
Object* find(HGDIOBJ handle);
template <typename T>
T* findAs(HGDIOBJ handle, Kind kind) {
  Object* o = find(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline Dc* dcAt(HDC dc) { return findAs<Dc>(dc, Kind::kDc); }
void eraseObject(HGDIOBJ handle);  // drops the table's entry (DCs and deleted objects)
size_t liveObjects();  // made and not deleted, stock ones not counted
size_t liveObjectsOf(Kind kind);
void countError();     // a refused deletion
size_t errorCount();
void setFailAfter(long n);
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
// The TrueType face of a font, null for a font of fixed metrics.
std::shared_ptr<const TrueTypeFont> fontTrueType(HFONT font);
// The colour a brush paints (system-colour brushes and values COLOR_x + 1
// included); false for a null brush or no brush.
bool brushColour(HBRUSH brush, COLORREF* out);
// The tile of a pattern brush, null for any other brush.
std::shared_ptr<Raster> brushPattern(HBRUSH brush);

// Fills a device rectangle (clipped to the raster) with a colour.
void fillRaster(Raster& raster, RECT rect, COLORREF color);

// Escapes of a printer DC (platform/print); 0 for one it does not know.
int printerEscape(HDC dc, int escape, int count, const char* in, void* out);

// The 16 standard colours, and the index of the entry of a table nearest to
// a colour (the first of equals).
const COLORREF* standardColours();
int nearestIndex(COLORREF colour, const COLORREF* table, int count);

// Device coordinates of a logical point of the DC: MM_TEXT in place (every
// point of a stroke takes it), the scaling map modes out of line.
POINT toDeviceScaled(const Dc& dc, int x, int y);
inline POINT toDevice(const Dc& dc, int x, int y) {
  const DcState& s = dc.state;
  if (s.mapMode == MM_TEXT) return {x - s.windowOrg.x + s.viewportOrg.x, y - s.windowOrg.y + s.viewportOrg.y};
  return toDeviceScaled(dc, x, y);
}
POINT toLogical(const Dc& dc, int x, int y);
// Whether a device pixel may be written (on the surface, inside the clip).
bool writable(const Dc& dc, int x, int y);
// Fills a device rectangle through the DC's clip with a colour (no raster
// operation).
void fillClipped(Dc& dc, RECT rect, COLORREF color);
// Appends one drawing call to a recording DC with the DC's state resolved.
void recordOp(Dc& dc, rk::wintest::GdiOp op);
// The pen a DC draws with (a PS_NULL pen when none).
LOGPEN penOf(const Dc& dc);

}  // namespace rk::gdi
