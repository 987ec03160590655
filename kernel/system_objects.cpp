// The cached system values and drawing objects of the kernel (start-up
// steps 2 and 5): made once, rebuilt when the system's colours or settings
// change, deleted at shut-down. The background colour comes from the
// BackGround setting or follows the system window colour.
#include "system_objects.h"

#include "RkDB32/system_colours.h"
#include "RkSys32.h"

namespace krnl {

namespace {

constexpr int kBackgroundTextSize = 40;
constexpr int kDefaultDoubleClickBox = 4;

// The handle is taken by reference and nulled after deletion, so deleting the same field twice, or
// one that was not yet made, does nothing.
void deletePen(HPEN& pen) {
  if (pen) DeleteObject(pen);
  pen = nullptr;
}

void deleteBrush(HBRUSH& brush) {
  if (brush) DeleteObject(brush);
  brush = nullptr;
}

void cacheColours(SystemObjects& s) {
  for (int i = 0; i < kColourCount; ++i) s.colours[i] = GetSysColor(i);
}

// Reads the cached metrics and colours, so both must be filled first. The old objects are deleted
// before new ones are stored over their handles; otherwise each colour change would leak two pens
// and a brush.
void makeBorderObjects(SystemObjects& s) {
  deletePen(s.borderPenX);
  deletePen(s.borderPenY);
  deleteBrush(s.windowBrush);
  COLORREF frame = s.colours[COLOR_WINDOWFRAME];
  s.borderPenX = CreatePen(PS_SOLID, s.metrics[SM_CXBORDER], frame);
  s.borderPenY = CreatePen(PS_SOLID, s.metrics[SM_CYBORDER], frame);
  s.windowBrush = CreateSolidBrush(s.colours[COLOR_WINDOW]);
}

// The palette, the colour pens and the colour registry of the rendering,
// then its colour slots with the background; a failure ends it early.
void initialiseRenderingColours(COLORREF background) {
  if (!sysGdiInitLogPalette()) return;
  if (!sysGdiInitColorPen()) return;
  sysGdiRegistColor();
  sysGdiRebuildSysColors(background);
}

}  // namespace

SystemObjects& systemObjects() {
  // Made on first use and not deleted, so the handles inside are given back by
  // releaseSystemObjects and not by a destructor at process exit.
  static SystemObjects* s = new SystemObjects;
  return *s;
}

void cacheSystemValues() {
  SystemObjects& s = systemObjects();
  // Metrics and colours come before makeBorderObjects, which takes its pen widths and colours from
  // these two arrays.
  for (int i = 0; i < kMetricCount; ++i) s.metrics[i] = GetSystemMetrics(i);
  cacheColours(s);
  makeBorderObjects(s);
  LONG units = GetDialogBaseUnits();
  s.baseUnitX = LOWORD(units);
  s.baseUnitY = HIWORD(units);
}

void readDoubleClickBox() {
  SystemObjects& s = systemObjects();
  s.doubleClickTime = GetDoubleClickTime();
  s.doubleClickWidth = sysKrnlGetProfileInt("Windows", "DoubleClickWidth", kDefaultDoubleClickBox);
  s.doubleClickHeight = sysKrnlGetProfileInt("Windows", "DoubleClickHeight", kDefaultDoubleClickBox);
}

// Needs cacheSystemValues to have run, because the fallback colour is read from the cached
// colours.
void makeBackground() {
  SystemObjects& s = systemObjects();
  char text[kBackgroundTextSize] = "";
  sysKrnlGetProfileString("System Generation", "BackGround", "", text, sizeof text);
  int red = sysKrnlGetStringIntValue(text, 1, -1);
  int green = sysKrnlGetStringIntValue(text, 2, -1);
  int blue = sysKrnlGetStringIntValue(text, 3, -1);
  // Deleted before the choice below, so the brush stays null when the background follows the
  // window colour.
  deleteBrush(s.backgroundBrush);
  // One negative component is enough to drop the setting and follow the window colour.
  if (red >= 0 && green >= 0 && blue >= 0) {
    // Only the low eight bits of a component count: 300 becomes 44, it is not limited to 255.
    s.backgroundColour = RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
    s.backgroundBrush = CreateSolidBrush(s.backgroundColour);
    s.backgroundFollowsWindow = false;
  } else {
    s.backgroundColour = s.colours[COLOR_WINDOW];
    s.backgroundFollowsWindow = true;
  }
  initialiseRenderingColours(s.backgroundColour);
}

// The stock brushes and pens belong to the system and are not deleted here or at release. Only the
// two grey pens are created, so only they are deleted before a repeated call and decide the
// result.
bool makeStockObjects() {
  SystemObjects& s = systemObjects();
  s.black = RGB(0, 0, 0);
  s.white = RGB(255, 255, 255);
  s.lightGrey = RGB(192, 192, 192);
  s.darkGrey = RGB(128, 128, 128);
  s.blackBrush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  s.whiteBrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  s.lightGreyBrush = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  s.darkGreyBrush = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
  s.blackPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  s.whitePen = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  deletePen(s.lightGreyPen);
  deletePen(s.darkGreyPen);
  s.lightGreyPen = CreatePen(PS_SOLID, 0, s.lightGrey);
  s.darkGreyPen = CreatePen(PS_SOLID, 0, s.darkGrey);
  return s.lightGreyPen && s.darkGreyPen;
}

HBRUSH backgroundBrush() {
  SystemObjects& s = systemObjects();
  // A system colour index plus one is accepted by Windows in place of a background brush. It is
  // not a GDI object, so callers must not delete the result; it also serves when the brush could
  // not be created.
  if (s.backgroundFollowsWindow || !s.backgroundBrush) return reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  return s.backgroundBrush;
}

void systemColoursChanged() {
  SystemObjects& s = systemObjects();
  cacheColours(s);
  makeBorderObjects(s);
  // A colour fixed by the setting does not depend on the system, so its brush and the rendering's
  // slots are kept.
  if (!s.backgroundFollowsWindow) return;
  s.backgroundColour = s.colours[COLOR_WINDOW];
  sysGdiRebuildSysColors(s.backgroundColour);
}

void systemSettingsChanged() {
  SystemObjects& s = systemObjects();
  for (int i = 0; i < kMetricCount; ++i) s.metrics[i] = GetSystemMetrics(i);
  readDoubleClickBox();
}

void releaseSystemObjects() {
  SystemObjects& s = systemObjects();
  deletePen(s.borderPenX);
  deletePen(s.borderPenY);
  deleteBrush(s.windowBrush);
  deleteBrush(s.backgroundBrush);
  // Matches the brush just deleted: backgroundBrush then answers with the window colour value.
  s.backgroundFollowsWindow = true;
  deletePen(s.lightGreyPen);
  deletePen(s.darkGreyPen);
}

}  // namespace krnl
