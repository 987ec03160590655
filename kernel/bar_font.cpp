// The bar font and the bar metrics built on it: setting it on a window,
// measuring a text in it and the height of a bar control of some lines.
#include "bar_font.h"

#include <algorithm>
#include <cstring>

#include "RkSys32.h"
#include "startup_settings.h"
#include "system_objects.h"

namespace krnl {

namespace {

constexpr int kFaceSize = 32;
constexpr int kMaxBarLines = 16;
constexpr int kLargeUnit = 12;   // above it the bar font adds a fifteenth per line
constexpr int kExtraPerLines = 15;
constexpr int kPointsPerInch = 72;

struct BarFont {
  HFONT font = nullptr;
  char face[kFaceSize] = "";
  int points = 0;
};

BarFont& bar() {
  static BarFont* b = new BarFont;
  return *b;
}

// Points of a font on the screen: character height at the screen's dpi.
bool measurePoints(HFONT font, int* points) {
  HDC dc = GetDC(nullptr);
  if (!dc) return false;
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  *points = MulDiv(tm.tmHeight - tm.tmInternalLeading, kPointsPerInch, GetDeviceCaps(dc, LOGPIXELSY));
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return true;
}

}  // namespace

void createBarFont() {
  BarFont& b = bar();
  deleteBarFont();
  char face[kFaceSize] = "";
  int length = sysKrnlGetProfileString("System Generation", "BarFontName", "System", face, sizeof face);
  if (length <= 0 || lstrcmpiA(face, "System") == 0) return;
  int size = clampBarFontSize(sysKrnlGetProfileInt("System Generation", "BarFontSize", 0));
  HFONT font = CreateFontA(-size, 0, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, face);
  if (!font) return;
  int points = 0;
  if (!measurePoints(font, &points)) {
    DeleteObject(font);
    return;
  }
  b.font = font;
  b.points = points;
  lstrcpynA(b.face, face, kFaceSize);
}

void deleteBarFont() {
  BarFont& b = bar();
  if (b.font) DeleteObject(b.font);
  b = BarFont();
}

HFONT barFont() { return bar().font; }
int barFontPoints() { return bar().points; }
const char* barFontFace() { return bar().face; }

}  // namespace krnl

using namespace krnl;

RK_API void sysKrnlSetBarFont(HWND window, int redraw) {
  if (bar().font && window) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(bar().font), redraw);
}

RK_API uint32_t sysKrnlGetBarTextExtent(HWND window, const char* text, int length) {
  if (!text || length < 1) return 0;
  HDC dc = GetDC(window);
  if (!dc) return 0;
  HGDIOBJ old = bar().font ? SelectObject(dc, bar().font) : nullptr;
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, length, &size);
  if (old) SelectObject(dc, old);
  ReleaseDC(window, dc);
  return static_cast<uint32_t>(MAKELONG(size.cx, size.cy));
}

// The list form (form not 0) counts whole base units per line; the kernel
// never set the unit it was meant to use, so the base unit stands for it.
RK_API int sysKrnlGetBarHeight(int lines, int form) {
  lines = std::clamp(lines, 0, kMaxBarLines);
  int unit = systemObjects().baseUnitY;
  int height = (lines + 2) * unit;
  if (form == 0 && bar().font && unit > kLargeUnit) height += unit * lines / kExtraPerLines;
  return height;
}
