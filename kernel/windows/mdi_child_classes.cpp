// The window classes of drawing windows: the MDI child TVornMDIChild and
// the hidden separate window TVornMDIDummy, each holding its record in
// window word 0 and painted with the kernel's drawing background. Their
// procedures take the default MDI-child and window processing until the
// drawing windows are built.
#include "kernel_resources.h"
#include "kernel_state.h"
#include "mdi_windows.h"
#include "system_objects.h"

namespace {

constexpr int kRecordWordBytes = sizeof(void*);

// The default MDI-child processing until the drawing windows are built.
LRESULT MDIChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefMDIChildProcA(window, message, wParam, lParam);
}

// The default window processing until the drawing windows are built.
LRESULT MDIDummyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

namespace krnl {

bool sysWndRegisterMDIChildClass() {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = MDIChildWndProc;
  wc.cbWndExtra = kRecordWordBytes;
  wc.hInstance = kernel().instance;
  wc.hIcon = LoadIconA(kernel().instance, MAKEINTRESOURCEA(kIconDrawingWindow));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = backgroundBrush();
  wc.lpszClassName = "TVornMDIChild";
  return RegisterClassA(&wc) != 0;
}

bool sysWndRegisterDummyClass() {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MDIDummyWndProc;
  wc.cbWndExtra = kRecordWordBytes;
  wc.hInstance = kernel().instance;
  wc.hbrBackground = backgroundBrush();
  wc.lpszClassName = "TVornMDIDummy";
  return RegisterClassA(&wc) != 0;
}

}  // namespace krnl
