// Opening and closing the drawing call for each device kind: a view
// window's DC with the kernel's view, the output job of a plot or print
// device with its sheet frame, a new memory bitmap and a memory metafile
// with the own mapping; nesting, the plot frame and the DC swap.
#include "RkDB32/vgdi_options.h"
#include "vgdi_caller_options.h"
#include <cmath>

#include "RkDB32/bitmaps.h"
#include "RkDB32/colours.h"
#include "RkDB32/environment.h"
#include "RkDB32/handles.h"
#include "RkDB32/truetype.h"
#include "RkDB32/access.h"
#include "RkDB32/drawings.h"
#include "RkStore.h"
#include "RkKinds.h"
#include "RkSys32/frame.h"
#include "RkSys32/windows.h"
#include "render/colour_table.h"
#include "render/line_patterns.h"
#include "render/output_link.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

bool& arcDivideOff() {
  static bool off = false;
  return off;
}

VgdiDrawOverrides& drawOverrides() {
  static VgdiDrawOverrides overrides{};
  return overrides;
}

namespace {

// What a caller set for its own drawing goes with each opening and closing.
void clearCallerOptions() {
  arcDivideOff() = false;
  drawOverrides() = VgdiDrawOverrides{};
}

constexpr char kMetafileComment[] = "Metafile by T-Vorn";  // written without its zero
constexpr uint16_t kLastKind = kVgdiMetafile;

// The display pen widths and arc division of the window's drawing; each
// switch cleared when it cannot be read.
void readDrawingSettings(Context& c) {
  c.drawing = drawingOf(c.window);
  clearCallerOptions();
  if (!c.drawing || !tvsDbGetEnvPenDispWidth(c.drawing, &c.dispWidth)) c.dispWidth.on = 0;
  if (!c.drawing || !tvsDbGetEnvArcDivide(c.drawing, &c.arcDivide)) c.arcDivide.on = 0;
}

void clearDrawingSettings(Context& c) {
  c.dispWidth.on = 0;
  c.arcDivide.on = 0;
  clearCallerOptions();
}

// Transparent background, the current pen, the text colour, the palette and
// the line-pattern scale.
bool prepareDc(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  if (!selectPenAtOpening(dc)) return false;
  sysGdiSetTextColor(dc);
  sysGdiSelectPalette(dc);
  setPatternScale(dc);
  return true;
}

bool validRect(const double* r) {
  return r && std::isfinite(r[0]) && std::isfinite(r[1]) && std::isfinite(r[2]) && std::isfinite(r[3]) && r[2] > r[0] &&
         r[3] > r[1];
}

bool validSize(const int32_t* s) { return s && s[0] >= 1 && s[1] >= 1 && s[0] <= kDeviceMax && s[1] <= kDeviceMax; }

ExtBox asBox(const double* r) { return {r[0], r[1], r[2], r[3]}; }

int openView(Context& c, const double* rect) {
  readDrawingSettings(c);
  ExtBox own;
  int32_t width = 0, height = 0;
  if (!windowView(c.window, &own) || !tvsWndGetViewDevSize(c.window, &width, &height)) return kVgdiFailed;
  if (rect && !validRect(rect)) return kVgdiFailed;
  c.view = rect ? asBox(rect) : own;
  c.map = makeMapping(c.view, width, height, false);
  HWND hwnd = sysWndConvTvsToWin(c.window);
  HDC dc = hwnd ? GetDC(hwnd) : nullptr;
  if (!dc) return kVgdiFailed;
  c.dc = dc;
  c.platformWindow = hwnd;
  if (!prepareDc(dc)) {
    ReleaseDC(hwnd, dc);
    c.dc = nullptr;
    return kVgdiFailed;
  }
  c.startView = own;
  c.open = 1;
  return kVgdiOpened;
}

// The first sheet of the drawing: its width and height in its own axes and
// its scale.
bool sheetFrame(DrawingId id, double* width, double* height, double* scale) {
  FindHndl find;
  EntityHndl h;
  for (int more = tvsEnthGetFirst(id, &find, &h); more; more = tvsEnthGetNext(&find, &h)) {
    if (!h.ent || h.ent->kind != kEntShet) continue;
    EntParam p;
    if (!sysDbGetEntParam(h.ent, &p)) return false;
    Vector origin = p.shet.corners[0], far = p.shet.corners[2];
    double dx = far.x - origin.x, dy = far.y - origin.y;
    double cosA = std::cos(-p.shet.angle), sinA = std::sin(-p.shet.angle);
    *width = std::fabs(cosA * dx - sinA * dy);
    *height = std::fabs(sinA * dx + cosA * dy);
    *scale = p.shet.scale;
    return true;
  }
  return false;
}

// The view mapped onto the window's pixel size, else the device's.
void outputMapping(Context& c, DrawWindowRecord* window) {
  int32_t width = 0, height = 0;
  if (!window || !tvsWndGetViewDevSize(window, &width, &height) || width < 1 || height < 1) {
    width = GetDeviceCaps(c.dc, HORZRES);
    height = GetDeviceCaps(c.dc, VERTRES);
  }
  c.map = makeMapping(c.view, width > 0 ? width : 1, height > 0 ? height : 1, false);
}

void closeOutput(Context& c, bool* ok) {
  c.penWidthFlag = 0;
  restorePenAtClosing(c.dc);
  endOutputColours();
  sysVgdiResetTrueType();
  if (c.dc && !outEndDraw(c.dc)) *ok = false;
}

// Starts the job on a plot or print device: pen widths, colours, the
// TrueType check, the job's DC with the current pen.
bool startOutput(Context& c) {
  c.drawing = drawingOf(c.window);
  c.penWidthFlag = c.drawing && tvsDbGetEnvPenWidth(c.drawing, &c.penWidths) && c.penWidths.on ? 1 : 0;
  c.arcDivide.on = 0;
  beginOutputColours();
  c.open = 1;
  if (!outCheckTrueType()) return false;
  c.dc = outStartDraw();
  return c.dc && selectPenAtOpening(c.dc);
}

int failOutput(Context& c) {
  bool ok = true;
  closeOutput(c, &ok);
  c.open = 0;
  c.dc = nullptr;
  return kVgdiFailed;
}

int openOutput(Context& c) {
  if (!startOutput(c)) return failOutput(c);
  double width = 0, height = 0, scale = 0;
  if (!sheetFrame(c.drawing, &width, &height, &scale) || !outCheckFrameSize(width, height, scale)) return failOutput(c);
  c.view = {0.0, 0.0, width, height};
  c.startView = c.view;
  outputMapping(c, c.window);
  setPatternScale(c.dc);
  return kVgdiOpened;
}

// The view and mapping of a memory bitmap or metafile; false when the
// rectangle or size that is needed is missing or unusable.
bool ownView(Context& c, const double* rect, const int32_t* size, bool fit) {
  if ((rect && !validRect(rect)) || (size && !validSize(size))) return false;
  ExtBox own;
  if (!c.window) {
    if (!rect || !size) return false;
    c.view = fit ? fitToDevice(asBox(rect), size[0] - 1, size[1] - 1) : asBox(rect);
    c.map = makeMapping(c.view, size[0] - 1, size[1] - 1, true);
  } else if (size) {
    if (!rect && !windowView(c.window, &own)) return false;
    ExtBox r = rect ? asBox(rect) : own;
    c.view = fit ? fitToDevice(r, size[0] - 1, size[1] - 1) : r;
    c.map = makeMapping(c.view, size[0] - 1, size[1] - 1, true);
  } else {
    int32_t width = 0, height = 0;
    if (!windowView(c.window, &own) || !tvsWndGetViewDevSize(c.window, &width, &height)) return false;
    if (width < 1 || height < 1) return false;
    c.view = rect ? (fit ? fitToDevice(asBox(rect), width, height) : asBox(rect)) : own;
    c.map = makeMapping(c.view, width, height, false);
  }
  c.startView = c.view;
  return true;
}

int32_t deviceWidth(const int32_t* size) { return size ? size[0] : vgdi().map.width; }
int32_t deviceHeight(const int32_t* size) { return size ? size[1] : vgdi().map.height; }

// The DC of the window, of the frame without one (the screen without a frame).
HDC borrowDc(DrawWindowRecord* window, HWND* from) {
  *from = window ? sysWndConvTvsToWin(window) : sysKrnlGetTopWindow();
  if (window && !*from) return nullptr;
  return GetDC(*from);
}

int openBitmap(Context& c, const double* rect, const int32_t* size, HBITMAP* bitmapOut) {
  if (!bitmapOut) return kVgdiFailed;
  readDrawingSettings(c);
  if (!ownView(c, rect, size, true)) return kVgdiFailed;
  int32_t width = deviceWidth(size), height = deviceHeight(size);
  HWND from;
  HDC borrowed = borrowDc(c.window, &from);
  if (!borrowed) return kVgdiFailed;
  HBITMAP bitmap = sysGdiCreateBitmap(borrowed, width, height);
  HDC memory = bitmap ? CreateCompatibleDC(borrowed) : nullptr;
  HGDIOBJ old = memory ? SelectObject(memory, bitmap) : nullptr;
  ReleaseDC(from, borrowed);
  if (!old || !prepareDc(memory)) {
    if (old) SelectObject(memory, old);
    if (memory) DeleteDC(memory);
    if (bitmap) DeleteObject(bitmap);
    return kVgdiFailed;
  }
  c.dc = memory;
  c.bitmap = bitmap;
  c.oldBitmap = old;
  *bitmapOut = bitmap;
  c.open = 1;
  return kVgdiOpened;
}

int openMetafile(Context& c, const double* rect, const int32_t* size) {
  clearDrawingSettings(c);
  c.drawing = drawingOf(c.window);
  if (!ownView(c, rect, size, false)) return kVgdiFailed;
  HDC dc = CreateMetaFileA(nullptr);
  if (!dc) return kVgdiFailed;
  c.dc = dc;
  bool ready = prepareDc(dc) &&
               Escape(dc, MFCOMMENT, static_cast<int>(sizeof kMetafileComment - 1), kMetafileComment, nullptr) > 0;
  if (!ready) {
    restorePenAtClosing(dc);
    if (HMETAFILE m = CloseMetaFile(dc)) DeleteMetaFile(m);
    c.dc = nullptr;
    return kVgdiFailed;
  }
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, deviceWidth(size), deviceHeight(size), nullptr);
  c.open = 1;
  return kVgdiOpened;
}

// The result of a start while a call is open: nested into it, or refused.
int nestedResult(uint16_t open, uint16_t kind) {
  if (kind == open) return ownMappingKind(kind) ? kVgdiFailed : kVgdiNested;
  return kind == kVgdiView ? kVgdiNested : kVgdiFailed;
}

void beginCall(Context& c, uint16_t kind, DrawWindowRecord* window) {
  c.kind = kind;
  c.window = window;
  sysVgdiResetTrueType();  // the font of an earlier call, whose DC is gone
  c.penWidthFlag = 0;
  c.coarse = false;
  c.bitmap = nullptr;
  c.oldBitmap = nullptr;
  c.platformWindow = nullptr;
  clearCallerOptions();
}

uintptr_t closeView(Context& c) {
  // The window handle taken at the opening: the drawing window's record may
  // be gone with a window destroyed while the call was open.
  bool windowAlive = IsWindow(c.platformWindow) != 0;
  sysGdiRestorePalette(c.dc);
  restorePenAtClosing(c.dc);
  sysVgdiResetTrueType();
  // A DC that is not taken back still ends the call: nothing may draw into it again.
  bool released = ReleaseDC(c.platformWindow, c.dc) != 0;
  return released && windowAlive ? 1 : 0;
}

uintptr_t closeBitmap(Context& c) {
  restorePenAtClosing(c.dc);
  SelectObject(c.dc, c.oldBitmap);
  DeleteDC(c.dc);
  return 1;
}

uintptr_t closeMetafile(Context& c) {
  restorePenAtClosing(c.dc);
  HMETAFILE metafile = CloseMetaFile(c.dc);
  return reinterpret_cast<uintptr_t>(metafile);
}

}  // namespace

}  // namespace rkvgdi

using namespace rkvgdi;

RK_API int sysVgdiStartGdiCall(uint16_t kind, DrawWindowRecord* window, const double* rect, const int32_t* size,
                               HBITMAP* bitmapOut) {
  try {
    Context& c = vgdi();
    if (kind > kLastKind) return kVgdiFailed;
    if (c.open) return nestedResult(c.kind, kind);
    beginCall(c, kind, window);
    ++c.openings;
    int result = kVgdiFailed;
    switch (kind) {
      case kVgdiView: result = openView(c, rect); break;
      case kVgdiPlot:
      case kVgdiPrint: result = openOutput(c); break;
      case kVgdiBitmap: result = openBitmap(c, rect, size, bitmapOut); break;
      case kVgdiMetafile: result = openMetafile(c, rect, size); break;
    }
    c.ownDc = c.open ? c.dc : nullptr;
    return result;
  } catch (...) {
    return kVgdiFailed;
  }
}

RK_API uintptr_t sysVgdiEndGdiCall(void) {
  Context& c = vgdi();
  if (!c.open) return 0;
  uintptr_t result = 1;
  bool ok = true;
  c.dc = c.ownDc;  // a DC swapped in for a while is the caller's; ours goes back
  switch (c.kind) {
    case kVgdiView: result = closeView(c); break;
    case kVgdiPlot:
    case kVgdiPrint:
      closeOutput(c, &ok);
      result = ok ? 1 : 0;
      break;
    case kVgdiBitmap: result = closeBitmap(c); break;
    case kVgdiMetafile: result = closeMetafile(c); break;
    default: result = 0;
  }
  c.open = 0;
  c.dc = nullptr;
  c.ownDc = nullptr;
  clearCallerOptions();
  return result;
}

RK_API int sysVgdiStartGdiPlot(uint16_t kind, DrawWindowRecord* window) {
  try {
    Context& c = vgdi();
    if (kind > kLastKind) return kVgdiFailed;
    if (c.open) return nestedResult(c.kind, kind);
    beginCall(c, kind, window);
    if (!isOutputKind(kind)) return kVgdiNested;  // only plots open here
    if (!startOutput(c)) return failOutput(c);
    setPatternScale(c.dc);
    c.ownDc = c.dc;
    return kVgdiOpened;
  } catch (...) {
    return kVgdiFailed;
  }
}

RK_API int sysVgdiSetClip(DrawWindowRecord* window, const Vector* origin, double width, double height, double scale,
                          double angle) {
  Context& c = vgdi();
  if (origin) outSetParam(origin, scale, -angle);
  c.view = {0.0, 0.0, width, height};
  c.startView = c.view;
  outputMapping(c, window);
  return 1;
}

RK_API HDC sysVgdiSetDeviceContext(HDC dc) {
  vgdi().dc = dc;
  return dc;
}

RK_API int sysVgdiGetDevType(void) { return vgdi().kind; }

RK_API int sysVgdiSetArcDivideOff(int off) {
  Context& c = vgdi();
  int previous = arcDivideOff() ? 1 : 0;
  if (c.open) arcDivideOff() = off != 0;
  return previous;
}

RK_API int sysVgdiSetDrawOverrides(const VgdiDrawOverrides* overrides) {
  if (!vgdi().open) return 0;
  drawOverrides() = overrides ? *overrides : VgdiDrawOverrides{};
  return 1;
}

bool dbDrawnForOutput(const DbCtrl* db) {
  constexpr uint8_t kDrawForOutput = 0x10;
  return (db && (db->status & kDrawForOutput)) || drawOverrides().forOutput;
}

void dbApplyDisplayOverrides(EnvDisplay* display) {
  const VgdiDrawOverrides& o = drawOverrides();
  if (o.noSnapPoints) display->snapPoints = 0;
  if (o.noIllustration) display->illust = 0;
  if (o.noDimensionEnds) display->dmep = 0;
}

bool dbSystemPropShown(const DbCtrl* db) { return db && db->environment.systemProp && !drawOverrides().noSystemProp; }

uint32_t dbShownParamDispNo() { return drawOverrides().noParamDisplay ? 0 : sysDbGetParamDispNo(); }
