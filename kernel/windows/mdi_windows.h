// The MDI side of the drawing windows that the start-up and the frame use
// beside the exported MDI client (RkSys32/windows.h): the classes of the MDI
// child and of the hidden separate window, and the left button of drawing
// windows with its drag track.
#pragma once

#include "RkSys32/windows.h"
#include "RkWin.h"

namespace krnl {

bool sysWndRegisterMDIChildClass();
bool sysWndRegisterDummyClass();

// The drag track: its settings (read when the MDI client is made) and the
// left-button messages of a drawing window.
void readDragTrackSettings();
void dragTrackButtonDown(HWND window, int x, int y, UINT keys);
void dragTrackButtonUp(HWND window, int x, int y, UINT keys);
void dragTrackTimer(HWND window);
void dragTrackMouseMove(HWND window, int x, int y, UINT keys);
void dragTrackWindowGone(HWND window);
// A double click: the first verb of an embedded object under it.
void drawWindowDoubleClick(HWND window, int x, int y);

}  // namespace krnl
