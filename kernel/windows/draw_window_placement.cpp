// Placement of drawing windows: activation, the show state, the normal size
// and position, titles, the MDI arrangement, repainting, the sizes of
// windows and of the MDI client, and the mapping between records and their
// system windows.
#include <algorithm>

#include "RkSys32.h"
#include "draw_windows.h"
#include "frame_window.h"

namespace krnl {

namespace {

// Carries out the placement, title and repaint requests on drawing windows, checking each record
// passed in against the list first. Size, position and state are answered from the fields kept in
// the record, while the size and position setters change only the system window and leave the
// record to sysWndUpdateWindowInfo. Arranging and activating MDI children is done by messages to
// the MDI client, so those calls have no effect without one.
constexpr int kLastState = 2;
// Indexed by the window state: 0 restores, 1 minimises, 2 maximises. The order and kLastState must
// change together.
constexpr WPARAM kStateCommand[] = {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE};

bool hasWindow(const DrawWindowRecord* w) { return isDrawWindow(w) && IsWindow(w->window); }

int sendToClient(UINT message, WPARAM wParam) {
  HWND client = mdiClient();
  if (!client) return 0;
  // The message's own result is dropped; 1 means only that there was a client to send it to.
  SendMessageA(client, message, wParam, 0);
  return 1;
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API DrawWindowRecord* tvsWndGetActiveWindow(void) { return drawWindows().active; }

RK_API DrawWindowRecord* tvsWndSetActiveWindow(DrawWindowRecord* window) {
  DrawWindowRecord* previous = drawWindows().active;
  HWND client = mdiClient();
  // Null also results from a successful call when no window was active before, so it does not by
  // itself mean refusal. A separate window is left as it is and the present active record
  // returned.
  if (!hasWindow(window) || !client || window == previous) return nullptr;
  if (window->separate) return previous;
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window->window), 0);
  return previous;
}

RK_API int tvsWndGetWindowState(DrawWindowRecord* window) { return isDrawWindow(window) ? window->state : -1; }

RK_API int tvsWndSetWindowState(DrawWindowRecord* window, int state) {
  if (!isDrawWindow(window) || state < 0 || state > kLastState) return -1;
  int previous = window->state;
  if (state == previous) return previous;
  // Stored before the command is sent, so an update running during the command already finds the
  // new state in the record. It is stored even when the system window is gone.
  window->state = state;
  if (IsWindow(window->window)) SendMessageA(window->window, WM_SYSCOMMAND, kStateCommand[state], 0);
  return previous;
}

RK_API int tvsWndGetWindowSize(DrawWindowRecord* window, int32_t* cx, int32_t* cy) {
  if (!isDrawWindow(window) || !cx || !cy) return -1;
  *cx = window->cx;
  *cy = window->cy;
  return window->state;
}

RK_API int tvsWndSetWindowSize(DrawWindowRecord* window, int32_t cx, int32_t cy) {
  if (!hasWindow(window) || cx < GetSystemMetrics(SM_CXMIN) || cy < GetSystemMetrics(SM_CYMIN)) return -1;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(window->window, &placement)) return -1;
  // Only the normal rectangle changes, so a minimised or maximised window takes the new size when
  // restored. With left at 100, a cx of 400 puts right at 500.
  placement.rcNormalPosition.right = placement.rcNormalPosition.left + cx;
  placement.rcNormalPosition.bottom = placement.rcNormalPosition.top + cy;
  SetWindowPlacement(window->window, &placement);
  return window->state;
}

RK_API int tvsWndGetWindowPos(DrawWindowRecord* window, POINT* out) {
  if (!isDrawWindow(window) || !out) return 0;
  *out = {window->x, window->y};
  return 1;
}

RK_API int tvsWndSetWindowPos(DrawWindowRecord* window, const POINT* point) {
  if (!hasWindow(window) || !point) return 0;
  return SetWindowPos(window->window, nullptr, point->x, point->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
             ? 1
             : 0;
}

RK_API int tvsWndGetWindowTitle(DrawWindowRecord* window, char* buffer, int size) {
  if (!hasWindow(window) || !buffer || size < 1) return -1;
  // Returns the number of characters copied, so 0 is an empty title and -1 a refused call.
  return GetWindowTextA(window->window, buffer, size);
}

RK_API void tvsWndSetWindowTitle(DrawWindowRecord* window, const char* text) {
  if (hasWindow(window) && text) SetWindowTextA(window->window, text);
}

RK_API int tvsWndRedrawWindow(DrawWindowRecord* window) {
  if (!isDrawWindow(window)) return 0;
  // A hidden window or a cleared redraw flag skips the painting, yet the call still returns 1.
  // Otherwise the whole client area is invalidated and painted at once.
  if (IsWindow(window->window) && IsWindowVisible(window->window) && sysWndGetRedrawFlag()) {
    InvalidateRect(window->window, nullptr, TRUE);
    UpdateWindow(window->window);
  }
  return 1;
}

RK_API int tvsWndRedrawAllWindows(void) {
  for (DrawWindowRecord* w = firstDrawWindow(); w; w = w->next) tvsWndRedrawWindow(w);
  return 1;
}

RK_API int sysWndUpdateWindowAll(void) {
  for (DrawWindowRecord* w = firstDrawWindow(); w; w = w->next) {
    // Nothing is invalidated here, so only windows with a pending update region paint; unlike
    // tvsWndRedrawWindow, this ignores the redraw flag.
    if (IsWindow(w->window)) UpdateWindow(w->window);
  }
  return 1;
}

RK_API int tvsWndCascadeWindows(void) { return sendToClient(WM_MDICASCADE, 0); }

RK_API int tvsWndTileWindows(int vertical) {
  return sendToClient(WM_MDITILE, vertical ? MDITILE_VERTICAL : MDITILE_HORIZONTAL);
}

RK_API int tvsWndArrangeIcons(void) { return sendToClient(WM_MDIICONARRANGE, 0); }

RK_API int tvsWndCalcWindowSize(int32_t viewWidth, int32_t viewHeight, int32_t* cx, int32_t* cy) {
  // Raising the result to the system minimum makes it acceptable to tvsWndSetWindowSize. With a
  // frame adding 16 and a minimum of 136, a view 400 wide gives 416, and one 50 wide gives 136
  // instead of 66.
  if (!cx || !cy) return 0;
  *cx = std::max(viewWidth + viewFrameWidth(), GetSystemMetrics(SM_CXMIN));
  *cy = std::max(viewHeight + viewFrameHeight(), GetSystemMetrics(SM_CYMIN));
  return 1;
}

RK_API int tvsWndGetWindowAreaSize(int32_t* width, int32_t* height, int flag) {
  HWND client = mdiClient();
  if (!client || !width || !height) return 0;
  RECT r;
  if (flag) {
    GetWindowRect(client, &r);
  } else {
    GetClientRect(client, &r);
  }
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return 1;
}

RK_API DrawWindowRecord* sysWndConvWinToTvs(HWND window) {
  HWND client = mdiClient();
  // Only direct children of the MDI client convert; a control inside a drawing window gives null,
  // so callers starting from one must climb the parents.
  if (!client || !IsWindow(window) || GetParent(window) != client) return nullptr;
  return recordOfWindow(window);
}

RK_API HWND sysWndConvTvsToWin(DrawWindowRecord* window) { return isDrawWindow(window) ? window->window : nullptr; }

RK_API HWND sysWndConvDuzToWin(DrawWindowRecord* window) { return sysWndConvTvsToWin(window); }

RK_API int sysWndIsWindowVisible(DrawWindowRecord* window) {
  return hasWindow(window) && IsWindowVisible(window->window) ? 1 : 0;
}
