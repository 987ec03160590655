// The fixed display's system metrics (0..75) and colours (0..20), the
// dialog base units of the system font and the work area; tests change
// metrics through the driver and colours through SetSysColors.
#include <algorithm>
#include <array>

#include "../gdi/raster.h"
#include "window_internal.h"

namespace rk::win {

namespace {

constexpr int kDialogBaseX = 8;
constexpr int kDialogBaseY = 16;

// Metrics of a 1024 x 768 display with the classic frame sizes.
constexpr std::array<int, SM_CMETRICS> kMetrics = {
    1024, 768, 16, 16, 19, 1, 1, 3, 3, 16,   // 0-9: screen, scroll bars, caption, borders, dialog frame, thumb
    16, 32, 32, 32, 32, 19, 1024, 749, 0, 1, // 10-19: thumb, icon, cursor, menu, full screen, kanji, mouse
    16, 16, 0, 0, 0, 0, 0, 0, 112, 27,       // 20-29: scroll arrows, debug, swap, reserved, minimum size
    18, 18, 4, 4, 112, 27, 4, 4, 75, 75,     // 30-39: caption buttons, frame, min track, double click, icon spacing
    0, 0, 1, 3, 0, 2, 2, 160, 24, 16,        // 40-49: menu alignment, pen, DBCS, buttons, secure, edge, min spacing
    16, 15, 12, 15, 18, 18, 8, 160, 24, 1036, // 50-59: small icon, small caption, menu size, arrange, minimised, max track
    780, 1032, 776, 3, 0, 0, 0, 0, 4, 4,     // 60-69: max track, maximised, network, clean boot, drag
    0, 13, 13, 0, 0, 1,                      // 70-75: sounds, menu check, slow machine, mideast, wheel
};

// The classic colour scheme (0x00BBGGRR).
constexpr std::array<COLORREF, 21> kColours = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255),
};

struct Display {
  std::array<int, SM_CMETRICS> metrics = kMetrics;
  std::array<COLORREF, 21> colours = kColours;
};

Display& display() {
  static Display* d = new Display;
  return *d;
}

}  // namespace

void resetMetrics() {
  display() = Display();
  sys().doubleClickTime = 500;
}

void setMetric(int index, int value) {
  if (index >= 0 && index < SM_CMETRICS) display().metrics[static_cast<size_t>(index)] = value;
}

COLORREF sysColour(int index) {
  if (index < 0 || index >= static_cast<int>(kColours.size())) return 0;
  return display().colours[static_cast<size_t>(index)];
}

}  // namespace rk::win

using namespace rk::win;

RK_PLAT_API int GetSystemMetrics(int index) {
  if (index < 0 || index >= SM_CMETRICS) return 0;
  return display().metrics[static_cast<size_t>(index)];
}

RK_PLAT_API DWORD GetSysColor(int index) { return sysColour(index); }

RK_PLAT_API BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  if (count < 0 || (count > 0 && (!indexes || !colors))) return FALSE;
  for (int i = 0; i < count; ++i) {
    if (indexes[i] >= 0 && indexes[i] < static_cast<int>(kColours.size())) {
      display().colours[static_cast<size_t>(indexes[i])] = colors[i] & 0x00FFFFFF;
    }
  }
  std::vector<HWND> tops = sys().topLevel;
  for (HWND top : tops) {
    if (find(top)) send(top, WM_SYSCOLORCHANGE, 0, 0);
  }
  return TRUE;
}

RK_PLAT_API LONG GetDialogBaseUnits(void) { return MAKELONG(kDialogBaseX, kDialogBaseY); }

RK_PLAT_API BOOL SystemParametersInfoA(UINT action, UINT, void* data, UINT) {
  if (action != SPI_GETWORKAREA || !data) return FALSE;
  *static_cast<RECT*>(data) = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}
