// The MDI side of the drawing windows that the start-up and the frame use:
// the MDI client, and the classes of the MDI child and of the hidden
// separate window.
#pragma once

#include "RkWin.h"

namespace krnl {

HWND sysWndCreateMDIClient();
void sysWndRefreshMenu();
bool sysWndRegisterMDIChildClass();
bool sysWndRegisterDummyClass();

}  // namespace krnl
