// Shared by the floating tool windows: keys, menu help, the tool help of
// the child under the mouse and running a kernel command.
#pragma once

#include <cstdint>

#include "RkWin.h"

namespace krnl {

// A key press: the tip closes; F1 (first press, no Alt, Ctrl or Shift)
// asks for help on the command of the last help text.
void toolWindowKey(WPARAM key, LPARAM flags);
// WM_MENUSELECT of the window's system menu, as help text from `source`.
void toolWindowMenuSelect(int source, WPARAM wParam, LPARAM lParam);
// A mouse move (client point) over the window: tool-help tracking for
// the visible child under it.
void toolWindowTrackChild(HWND window, LPARAM clientPoint);
// The window moved or was sized: the stored placement (screen position,
// outer size) follows; true when its size changed.
bool followPlacement(HWND window, const WINDOWPOS& wp, int& x, int& y, int& width, int& height);
// Runs the command with that id (message 3), when it is registered.
void runKernelCommand(uint32_t id);
int screenWidth();
int screenHeight();

}  // namespace krnl
