// The bars' shared layout values.
#include "bar_metrics.h"

#include <algorithm>

#include "bar_font.h"

namespace krnl {

// Measures the bar font in a window's device context and gives the small sizes that bar layouts
// start from; without a device context the 8 by 16 defaults stand, and a measured unit is at least
// 1.
BarUnits barFontUnits(HWND window) {
  BarUnits u;
  HDC dc = GetDC(window);
  if (!dc) return u;
  HGDIOBJ old = barFont() ? SelectObject(dc, barFont()) : nullptr;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  if (old) SelectObject(dc, old);
  ReleaseDC(window, dc);
  u.horizontal = std::max(1, static_cast<int>(tm.tmAveCharWidth));
  u.vertical = std::max(1, static_cast<int>(tm.tmHeight));
  return u;
}

int barButtonSize(int cellWidth) { return cellWidth + 2; }

int barItemHeight(const BarUnits& units) { return units.vertical; }

int barBoxMargin() { return GetSystemMetrics(SM_CXVSCROLL); }

}  // namespace krnl
