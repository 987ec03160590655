// The zoom and credit windows as the kernel sees them until they are built:
// their classes, and the zoom window made at the frame's first showing as a
// hidden popup of its class owned by the frame (default procedure).
#include "RkSys32.h"
#include "bar_window.h"
#include "bars.h"
#include "kernel_state.h"

namespace krnl {

namespace {

HWND& zoomWindow() {
  static HWND window = nullptr;
  return window;
}

}  // namespace

bool registerCreditClass() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefDlgProcA;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = kernel().instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "TVornCredit";
  return RegisterClassA(&wc) != 0;
}

bool registerZoomClasses() {
  return registerBarClass("TVornZoomWindow", CS_BYTEALIGNWINDOW | CS_HREDRAW | CS_VREDRAW,
                          static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))) &&
         registerBarClass("TVornZoomImage", CS_HREDRAW | CS_VREDRAW, nullptr);
}

bool createZoomWindow(HWND frame) {
  if (IsWindow(zoomWindow())) return true;
  zoomWindow() = CreateWindowExA(0, "TVornZoomWindow", nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                 0, 0, 200, 200, frame, nullptr, kernel().instance, nullptr);
  return zoomWindow() != nullptr;
}

// The zoom window stays hidden until it is built.
void showZoomWindowWithFrame(int) {}
// There are no buttons to enable until the zoom window is built.
void enableZoomButtons(int) {}
// There is no image to rebuild until the zoom window is built.
void updateZoomWindow() {}
// There is no credit window until it is built.
void closeCreditWindow() {}

}  // namespace krnl

RK_API int sysKrnlIsZoomWindowVisible(void) { return 0; }
