// The frame window's state and what the rest of the kernel asks of it: the
// frame and its MDI client, the layout of the bars around the drawing
// windows, the auto-save timer and the frame class.
#pragma once

#include <cstdint>

#include "RkWin.h"

namespace krnl {

constexpr UINT_PTR kAutoSaveTimerId = 1000;
constexpr UINT kAutoSaveTickMs = 60000;
constexpr int kDefaultAutoSaveMinutes = 15;
constexpr int kCaptionSize = 41;

struct FrameState {
  HWND frame = nullptr;
  HWND mdiClient = nullptr;
  char caption[kCaptionSize] = "";
  bool frameActive = false;
  bool appActive = false;
  int redraw = 1;
  int lock = 0;
  bool iconic = false;
  bool maximized = false;
  bool fullScreen = false;
  RECT normal{};                  // x, y, width, height of the last normal placement
  bool shownOnce = false;
  bool maximizeOnShow = false;    // Maximize of section Window, read at the first showing
  bool fullScreenOnShow = false;  // FullScreen of section Window
  int autoSaveInterval = kDefaultAutoSaveMinutes;
  bool autoSaveEnabled = true;
  int64_t autoSaveStart = 0;      // seconds of the tick count at the last start
  bool autoSaveRunning = false;
  bool refreshEnableState = false;
  bool refreshZoom = false;
  bool refreshing = false;
  bool skipNextMouseMove = false;
  HMENU rememberedMenu = nullptr;  // the menu bar taken away in full screen
};

FrameState& frame();
HWND mdiClient();  // null when there is none

bool registerFrameClass();
// Lays the bars and the MDI client out in the frame's client area.
void sysKrnlLayoutFrame(bool repaint);
void startAutoSaveTimer();
void stopAutoSaveTimer();

}  // namespace krnl
