// What keeps the records of drawing windows in step with their windows:
// the window update (placement, state, view size), the activation update
// with its command messages 13 and 14, showing (a hidden separate window
// becomes an MDI child), and the walks the frame and the dialogs ask for.
#include "RkSys32.h"
#include "bars/bars.h"
#include "commands/command_links.h"
#include "draw_windows.h"
#include "frame_window.h"

namespace krnl {

namespace {

constexpr uint32_t kActiveWindowChanged = 13;
constexpr uint32_t kActiveDrawingChanged = 14;
constexpr int kStateMinimised = 1;
constexpr int kStateMaximised = 2;
constexpr int kTitleSize = 260;

int stateOf(HWND window) {
  if (IsIconic(window)) return kStateMinimised;
  return IsZoomed(window) ? kStateMaximised : 0;
}

void takeViewSize(DrawWindowRecord& w) {
  RECT client;
  GetClientRect(w.window, &client);
  POINT origin{0, 0};
  ClientToScreen(w.window, &origin);
  w.viewWidth = client.right;
  w.viewHeight = client.bottom;
  w.viewLeft = origin.x;
  w.viewTop = origin.y;
  w.viewRight = origin.x + w.viewWidth;
  w.viewBottom = origin.y + w.viewHeight;
  recentreView(w);
}

}  // namespace

void sysWndUpdateWindowInfo(HWND window) {
  DrawWindowRecord* w = recordOfWindow(window);
  if (!w || w->window != window) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (GetWindowPlacement(window, &placement)) {
    const RECT& r = placement.rcNormalPosition;
    w->x = r.left;
    w->y = r.top;
    w->cx = r.right - r.left;
    w->cy = r.bottom - r.top;
  }
  int state = stateOf(window);
  if (state != w->state) {
    w->state = state;
    frame().refreshEnableState = true;
  }
  DrawWindowList& list = drawWindows();
  if (list.active == w) list.mdiMaximize = state == kStateMaximised;
  if (state != kStateMinimised) takeViewSize(*w);
}

void sysWndSetActiveInfo(HWND window) {
  DrawWindowRecord* record = nullptr;
  if (window && !(record = recordOfWindow(window))) return;  // a window still being made
  DrawWindowList& list = drawWindows();
  DrawWindowRecord* oldRecord = list.active;
  DrawingId oldId = list.activeId;
  list.active = nullptr;
  list.activeId = 0;
  if (record) {
    list.active = record;
    list.mdiMaximize = record->state == kStateMaximised;
    list.activeId = record->drawingId;
    sysKrnlSetRibbonAttrDB(record->drawingId);
  }
  if (list.active != oldRecord) {
    sysKrnlDispatchCommand(nullptr, kActiveWindowChanged, list.active, 0, reinterpret_cast<LPARAM>(oldRecord));
  }
  if (list.activeId != oldId) {
    LPARAM ids = static_cast<LPARAM>((static_cast<uint32_t>(oldId) << 16) | list.activeId);
    sysKrnlDispatchCommand(nullptr, kActiveDrawingChanged, list.active, 0, ids);
    frame().refreshEnableState = true;
  }
  sysKrnlUpdateToolBoxState();
  sysKrnlUpdateIconBarState();
}

}  // namespace krnl

using namespace krnl;

namespace {

// A hidden separate window becomes an MDI child with its placement and title.
int showSeparate(DrawWindowRecord& w) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(w.window, &placement);
  char title[kTitleSize] = "";
  GetWindowTextA(w.window, title, sizeof title);
  const RECT& r = placement.rcNormalPosition;
  WndCreateParam p{r.left, r.top, r.right - r.left, r.bottom - r.top, w.state, 1};
  HWND child = sysWndCreateMDIChild(&w, title, &p);
  if (!child) return 0;
  HWND hidden = w.window;
  w.window = child;
  w.separate = 0;
  DestroyWindow(hidden);
  sysWndUpdateWindowInfo(child);
  if (w.state != kStateMinimised) sysWndSetActiveInfo(child);
  return 1;
}

}  // namespace

RK_API int sysWndShowWindow(DrawWindowRecord* window, int show) {
  if (!isDrawWindow(window) || !IsWindow(window->window)) return 0;
  if (window->separate) return showSeparate(*window);
  ShowWindow(window->window, show ? SW_SHOW : SW_HIDE);
  return 1;
}

RK_API HWND sysWndGetActiveWindowHandle() {
  DrawWindowRecord* w = drawWindows().active;
  return w && IsWindow(w->window) ? w->window : nullptr;
}

RK_API void sysWndUpdateVisibleWindows() {
  if (!sysWndGetRedrawFlag()) return;
  for (DrawWindowRecord* w = firstDrawWindow(); w; w = w->next) {
    if (IsWindow(w->window) && IsWindowVisible(w->window)) UpdateWindow(w->window);
  }
}

RK_API void sysWndRedrawDBWindows(DrawingId id) {
  for (DrawWindowRecord* w = firstDrawWindow(); w; w = w->next) {
    if (w->drawingId == id) tvsWndRedrawWindow(w);
  }
}

// Setting each title again lets a maximised child's title reach the frame's
// caption after the frame changed its own.
RK_API void sysWndResetWindowTitles() {
  for (DrawWindowRecord* w = firstDrawWindow(); w; w = w->next) {
    char title[kTitleSize] = "";
    if (!IsWindow(w->window)) continue;
    GetWindowTextA(w->window, title, sizeof title);
    SetWindowTextA(w->window, title);
  }
}
