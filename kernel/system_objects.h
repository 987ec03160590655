// The system values and drawing objects the kernel caches at start-up:
// metrics, colours, border pens, the window and background brushes, the
// dialog base units, the double-click box and the stock colours, brushes
// and pens, rebuilt when the system's colours or settings change.
#pragma once

#include "RkWin.h"

namespace krnl {

constexpr int kMetricCount = 76;
constexpr int kColourCount = 21;

struct SystemObjects {
  int metrics[kMetricCount] = {};
  COLORREF colours[kColourCount] = {};
  HPEN borderPenX = nullptr;    // window-frame colour, border width
  HPEN borderPenY = nullptr;    // window-frame colour, border height
  HBRUSH windowBrush = nullptr;
  HBRUSH backgroundBrush = nullptr;  // made when BackGround holds a colour
  COLORREF backgroundColour = 0;
  bool backgroundFollowsWindow = true;
  int baseUnitX = 8;
  int baseUnitY = 16;
  UINT doubleClickTime = 500;
  int doubleClickWidth = 4;
  int doubleClickHeight = 4;
  COLORREF black = 0, white = 0, lightGrey = 0, darkGrey = 0;
  HBRUSH blackBrush = nullptr, whiteBrush = nullptr, lightGreyBrush = nullptr, darkGreyBrush = nullptr;
  HPEN blackPen = nullptr, whitePen = nullptr;
  HPEN lightGreyPen = nullptr;  // solid, width 0
  HPEN darkGreyPen = nullptr;
};

SystemObjects& systemObjects();

// Start-up step 2 (never fails) and step 5 (false when a pen cannot be made).
void cacheSystemValues();
void readDoubleClickBox();
void makeBackground();
bool makeStockObjects();
// The background brush drawing windows are painted with.
HBRUSH backgroundBrush();
// On WM_SYSCOLORCHANGE and WM_SETTINGCHANGE of the frame.
void systemColoursChanged();
void systemSettingsChanged();
// Deletes what cacheSystemValues, makeBackground and makeStockObjects made.
void releaseSystemObjects();

}  // namespace krnl
