// Pens and text colours of the drawing calls: graphics start-up and
// shut-down, output colour substitution, pen widths, the pen selection with
// its cache and made pens, the plot-pen path, the text colour and the pen
// state the other primitives read.
#include "RkDB32/colours.h"
#include "RkDB32/truetype.h"
#include "RkDB32/line_types.h"
#include "RkDB32/system_colours.h"
#include "render/colour_table.h"
#include "render/output_link.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

bool registerBuiltins(HDC dc);     // colour_table.cpp
bool ensureBlackSlot(HDC dc);
void deleteAllPens();
bool registerUserColours(HDC dc);  // colour_files.cpp
void readPlotPens(int table[kPlotPenCount][3]);

namespace {

constexpr int kSolidLineType = 0;
constexpr int kWhite = 0x00FFFFFF;

bool onPlot() { return vgdi().kind == kVgdiPlot; }
bool plotPens() { return onPlot() && colours().penColorFlag; }

// The first colour number whose device colour is black, 0 for none.
int firstBlack() {
  for (int n = 1; n <= kSlotCount; ++n) {
    if ((colours().device[n - 1] & 0x00FFFFFF) == 0) return n;
  }
  return 0;
}

void resetPenState() {
  ColourTable& t = colours();
  t.index = 0;
  t.lineType = kSolidLineType;
  t.penNo = 0;
  t.current = t.pens[0][0];
  t.currentMade = false;
  t.lastPlot = false;
}

// Whether a pen width applies to the current pen number.
bool widthApplies() {
  int p = colours().penNo;
  if (p < 1 || p > kPlotPenCount) return false;
  return isOutputKind(vgdi().kind) ? vgdi().penWidthFlag != 0 : vgdi().dispWidth.on != 0;
}

// Selects a pen as the current one: into the open call's DC, the replaced
// pen deleted when it was made for its selection.
void takePen(HPEN pen, int index, bool made, bool plotPath) {
  ColourTable& t = colours();
  if (vgdi().open && vgdi().dc) SelectObject(vgdi().dc, pen);
  HPEN old = t.current;
  bool oldMade = t.currentMade;
  t.current = pen;
  t.index = index;
  t.currentMade = made;
  t.lastPlot = plotPath;
  if (old && oldMade && old != pen) DeleteObject(old);
}

// A pen for a colour number other than the special ones; null when the
// number is no colour of the device or the pen cannot be made.
HPEN slotPen(int n, int width, bool* made) {
  int slot = n == 0 ? 0 : n - 1;
  bool output = isOutputKind(vgdi().kind);
  if (n > kRegistrableSlots && !(output && n == kSlotCount)) return nullptr;  // 29 to 252 are no colours
  ColourTable& t = colours();
  *made = false;
  if (output && vgdi().penWidthFlag && width > 0) {
    *made = true;
    return CreatePen(PS_SOLID, width, t.device[slot]);
  }
  if (width > kCachedWidths - 1) {  // wider than the cache holds
    *made = true;
    return CreatePen(PS_SOLID, width, t.device[slot]);
  }
  return t.pens[slot][width];
}

int specialIndex(int n) {
  switch (n) {
    case kColorBackground: return kIndexBackground;
    case kColorInverse: return kIndexInverse;
    default: return kIndexNull;
  }
}

// Steps 4 and 5 of the selection: a new pen for the colour number.
int selectFor(int n, int width) {
  ColourTable& t = colours();
  if (n >= kColorNullPen) {
    if (n == kColorNullPen) {
      takePen(static_cast<HPEN>(GetStockObject(NULL_PEN)), kIndexNull, false, false);
      return 1;
    }
    COLORREF colour = n == kColorBackground ? t.background : t.inverse;
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    if (!pen) return 0;
    takePen(pen, specialIndex(n), true, false);
    return 1;
  }
  bool made = false;
  HPEN pen = slotPen(n, width, &made);
  if (!pen) return 0;
  takePen(pen, n == 0 ? 0 : n - 1, made, false);
  return 1;
}

// The plot device with the plot pen colours: the pen number decides the
// colour; every pen is made for its selection.
int plotPenPath(int n, int lineType, int width) {
  ColourTable& t = colours();
  if (lineType > kLineTypeCount) return 0;
  if (lineType != 0) t.lineType = lineType - 1;
  if (n == kColorNullPen) {
    takePen(static_cast<HPEN>(GetStockObject(NULL_PEN)), kIndexNull, false, true);
    return 1;
  }
  int p = t.penNo;
  bool same = (p == 0 || p - 1 == t.index) && !widthApplies() && t.lastPlot;
  if (same && !t.currentMade) return 1;  // the current pen stays
  int index = t.index;
  COLORREF colour = t.previousPlotPen;   // pen number 0 keeps the previous plot pen's colour
  if (same) {
    if (index >= 0 && index < kPlotPenCount) colour = sysGdiGetRGB(static_cast<BYTE>(index + 1));
  } else if (p != 0) {
    index = p - 1;
    colour = sysGdiGetRGB(static_cast<BYTE>(p));
  }
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  if (!pen) return 0;
  t.previousPlotPen = colour;
  takePen(pen, index, true, true);
  return 1;
}

}  // namespace

int outputDeviceColour(int n) {
  if (n >= kColorNullPen) return n;
  switch (vgdi().kind) {
    case kVgdiPlot:
      if (colours().penColorFlag) return n;
      if (vgdi().monoPrint) return firstBlack();
      if (vgdi().whiteColor && (deviceColour(n) & 0x00FFFFFF) == kWhite) return firstBlack();
      return n;
    case kVgdiPrint: return outGetNumColor(kVgdiPrint) <= 1 ? firstBlack() : n;
    default: return n;
  }
}

int currentPenWidth() {
  if (!widthApplies()) return 0;
  int p = colours().penNo;
  if (isOutputKind(vgdi().kind)) {
    int32_t w = sysVgdiConvDevLength(vgdi().penWidths.widths[p - 1], LOGPIXELSY);
    return w > 0 ? w : 0;
  }
  return vgdi().dispWidth.widths[p - 1];
}

COLORREF currentDotColour() {
  ColourTable& t = colours();
  if (t.index == kIndexBackground) return t.background;
  if (t.index == kIndexInverse) return t.inverse;
  return sysGdiGetRGB(static_cast<BYTE>(t.index + 1));
}

bool selectPenAtOpening(HDC dc) {
  ColourTable& t = colours();
  if (!t.current) return false;
  t.beforeCall = SelectObject(dc, t.current);
  return t.beforeCall != nullptr;
}

void restorePenAtClosing(HDC dc) {
  ColourTable& t = colours();
  if (dc && t.beforeCall) SelectObject(dc, t.beforeCall);
  t.beforeCall = nullptr;
}

void beginOutputColours() {
  ColourTable& t = colours();
  t.plotTableInForce = false;
  if (!t.penColorFlag) return;
  readPlotPens(t.plotTable);
  t.plotTableInForce = true;
}

void endOutputColours() { colours().plotTableInForce = false; }

HGDIOBJ selectTemporaryPen(HDC dc, HPEN pen) { return SelectObject(dc, pen); }

}  // namespace rkvgdi

using namespace rkvgdi;

RK_API int sysGdiInitColorPen(void) {
  ColourTable& t = colours();
  deleteAllPens();
  for (auto& row : t.pens) {
    for (HPEN& pen : row) pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  }
  t.currentColour = deviceColour(1);
  resetPenState();
  return 1;
}

RK_API int sysGdiGraphicInitialize(HWND frame) {
  HDC dc = GetDC(frame);
  if (!dc) return 0;
  ColourTable& t = colours();
  for (int i = 0; i < kSlotCount; ++i) {
    t.source[i] = 0;
    t.device[i] = PALETTERGB(0, 0, 0);
  }
  registerBuiltins(dc);
  registerUserColours(dc);
  ensureBlackSlot(dc);
  t.darkFirst = 1;
  resetPenState();
  vgdi().whiteColor = 0;
  vgdi().textSize = 0;
  t.penColorFlag = 1;
  int lines = sysGdiInitLineType(dc);
  vgdi().trueTypeFont = nullptr;
  ReleaseDC(frame, dc);
  return lines ? 1 : 0;
}

RK_API int sysGdiGraphicTerminate(void) {
  int lines = sysGdiTermLineType();
  ColourTable& t = colours();
  deleteAllPens();
  if (t.palette) DeleteObject(t.palette);
  t.palette = nullptr;
  sysVgdiResetTrueType();
  return lines ? 1 : 0;
}

RK_API int sysVgdiSetPen(BYTE colour, BYTE lineType) {
  ColourTable& t = colours();
  bool widened = widthApplies();
  int width = widened ? currentPenWidth() : 0;
  if (plotPens()) return plotPenPath(colour, lineType, width);
  int n = outputColour(colour);
  if (lineType > kLineTypeCount) return 0;
  if (lineType != 0) t.lineType = lineType - 1;
  bool sameColour = n == 0 || n == t.index + 1;
  if (sameColour && !widened && !t.lastPlot) {
    if (t.currentMade && t.index < kSlotCount) takePen(t.pens[t.index][0], t.index, false, false);
    return 1;
  }
  return selectFor(n, width);
}

RK_API int sysVgdiSetPenNo(BYTE pen) {
  colours().penNo = pen <= kPlotPenCount ? pen : 0;
  return 1;
}

RK_API int sysVgdiGetPenColor(void) { return colours().index + 1; }
RK_API int sysVgdiGetPenLineType(void) { return colours().lineType + 1; }

RK_API int sysVgdiSetRasterOp(int rop2) {
  if (vgdi().dc) SetROP2(vgdi().dc, rop2);
  return 1;
}

RK_API uint32_t sysVgdiSetPenColorFlag(uint32_t flag) {
  uint32_t previous = colours().penColorFlag;
  colours().penColorFlag = flag;
  return previous;
}

RK_API uint32_t sysVgdiGetPenColorFlag(void) { return colours().penColorFlag; }

RK_API int sysGdiSetTextColor(HDC dc) {
  ColourTable& t = colours();
  COLORREF colour;
  if (plotPens()) {
    if (t.penNo != 0) t.index = t.penNo - 1;
    bool plotIndex = t.index >= 0 && t.index < kPlotPenCount;
    colour = plotIndex ? sysGdiGetRGB(static_cast<BYTE>(t.index + 1)) : t.previousPlotPen;
    t.previousPlotPen = colour;
  } else {
    int index = t.index;
    if (isOutputKind(vgdi().kind) && index < kSlotCount) index = outputColour(index + 1) - 1;
    if (index == kIndexBackground || index == kIndexNull) {
      colour = t.background;  // a text in the null pen's colour takes the background, where it shows least
    } else if (index == kIndexInverse) {
      colour = t.inverse;
    } else {
      colour = sysGdiGetRGB(static_cast<BYTE>(index + 1));
    }
  }
  COLORREF previous = SetTextColor(dc, colour);
  if (GetObjectType(dc) == OBJ_METADC && previous == CLR_INVALID) return 0;
  return 1;
}
