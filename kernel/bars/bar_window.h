// A bar that is a hidden child of the frame until its own code is built:
// one class registration, its creation, its place in the frame's layout
// and its shown flag.
#pragma once

#include "RkWin.h"

namespace krnl {

struct SimpleBar {
  const char* className;
  int id;
  HWND window = nullptr;
  bool shown = false;
};

bool registerBarClass(const char* className, UINT style, HBRUSH background, int windowExtra = 0);
HWND createBar(SimpleBar& bar, HWND frame);
// Places the bar at the top (or bottom) of the area, full width, its own height.
int moveBar(SimpleBar& bar, const RECT& area, bool atBottom, bool repaint);
int showBar(SimpleBar& bar, int flag);  // the previous flag
// Sets a bar's shown flag and, when the bar exists, shows or hides it and
// lays the frame out again; the previous flag.
int showBarWindow(HWND window, bool* shown, int flag);

}  // namespace krnl
