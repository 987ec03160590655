// The window classes of drawing windows and their procedures: the MDI child
// TVornMDIChild (painting, closing through WindowClose, the kernel's cursor,
// its system menu, menu help, the left button) and the hidden separate
// window TVornMDIDummy, each holding its record in window word 0 and
// painted with the kernel's drawing background; and the creation of both
// kinds of window for a record.
#include "RkDB32/redraw.h"
#include "RkSys32.h"
#include "bars/bars.h"
#include "commands/command_links.h"
#include "draw_windows.h"
#include "frame_window.h"
#include "kernel_resources.h"
#include "kernel_state.h"
#include "mdi_windows.h"
#include "system_objects.h"
#include "window_links.h"

namespace {

// Connects each drawing window to its record and turns window messages into calls on the kernel.
// The creating functions pass the record pointer through the creation parameters, WM_CREATE puts
// it into the window's extra bytes, and painting and cursor handling fetch it again from the
// handle. The active child is tracked through WM_MDIACTIVATE, and mouse input goes to the drag
// tracking. Both classes must be registered and the MDI client must exist before a window can be
// created.
constexpr uint32_t kWindowCloseId = 42;
constexpr uint32_t kMsgExecute = 3;
constexpr UINT_PTR kDragTrackTimerId = 1010;
constexpr UINT kMenuClosed = 0xFFFF;

constexpr int kRecordWordBytes = sizeof(void*);
constexpr int kExtraTrackHeight = 2;
constexpr int kStateMinimised = 1;
constexpr int kStateMaximised = 2;
constexpr int kHourGlass = 2;

// States other than 1 and 2 add no style, which gives a normal window.
DWORD showStyle(int state) {
  if (state == kStateMinimised) return WS_MINIMIZE;
  return state == kStateMaximised ? WS_MAXIMIZE : 0;
}

// Offset 0 lies in the extra bytes both classes reserve with cbWndExtra. The pointer is stored as
// it is; nothing here frees the record.
void storeRecord(HWND window, void* record) { SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(record)); }

// Call it after the default procedure has filled in the structure, since it adds to the value
// found there: a minimum height of 27 becomes 29.
LRESULT raiseMinimumHeight(LPARAM lParam) {
  if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) info->ptMinTrackSize.y += kExtraTrackHeight;
  return 0;
}

// The paint rectangle as a box of the drawing handed to the redraw: pixel
// (left - 1, top - 1) gives the minimum x and maximum y, (right, bottom)
// the maximum x and minimum y.
void paintDrawing(HWND window) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even when there is no record or redrawing is off. Without them the
  // area would stay invalid and WM_PAINT would keep coming.
  BeginPaint(window, &ps);
  DrawWindowRecord* w = krnl::recordOfWindow(window);
  if (w && sysWndGetRedrawFlag()) {
    Vector upperLeft, lowerRight;
    // Device y grows downwards and drawing y upwards, so the lower right corner supplies the
    // minimum y. For a paint rectangle (10, 20) to (110, 220) the corners converted are (9, 19)
    // and (110, 220); right and bottom already lie one pixel outside.
    tvsWndConvDevToLog(w, POINT{ps.rcPaint.left - 1, ps.rcPaint.top - 1}, &upperLeft);
    tvsWndConvDevToLog(w, POINT{ps.rcPaint.right, ps.rcPaint.bottom}, &lowerRight);
    ExtBox box{upperLeft.x, lowerRight.y, lowerRight.x, upperLeft.y};
    int previous = sysKrnlChangeCursor(kHourGlass);
    sysDbRedraw(w, 0, &box);
    sysKrnlChangeCursor(previous);
  }
  EndPaint(window, &ps);
}

// Every cursor the kernel draws itself.
void eraseKernelCursors() { sysCurDrawCursor(0); }

// Both windows of a switch get this message. The one gaining activation records itself, and the
// losing one clears the active window only when no other takes over; otherwise it could wipe out
// its successor's entry.
LRESULT onMdiActivate(HWND window, WPARAM losing, LPARAM gaining) {
  if (reinterpret_cast<HWND>(gaining) == window) {
    krnl::sysWndSetActiveInfo(window);
  } else if (reinterpret_cast<HWND>(losing) == window) {
    eraseKernelCursors();
    if (!gaining) krnl::sysWndSetActiveInfo(nullptr);
  }
  return DefMDIChildProcA(window, WM_MDIACTIVATE, losing, gaining);
}

// The user's close only starts WindowClose; the window stays.
LRESULT onClose() {
  // If the command is not found the request simply ends here. The default procedure, which would
  // destroy the window, is not called in either case.
  if (CommandRecord* close = sysCmdFindCommandById(kWindowCloseId)) {
    sysKrnlDispatchCommand(close, kMsgExecute, nullptr, 0, 0);
  }
  return 0;
}

// Over the client area the kernel draws the command's own cursor.
bool hidesMouseCursor(HWND window, LPARAM lParam) {
  // The low word is the hit-test code, so borders and the caption keep the usual pointer. The
  // record is tested for null before it is passed on.
  DrawWindowRecord* w = krnl::recordOfWindow(window);
  return LOWORD(lParam) == HTCLIENT && w && tvsCmdGetCursorType() != 0 && sysCmdIsInputWindow(w);
}

// The system menu's Close follows whether WindowClose may start now.
void updateSystemMenu(HMENU menu) {
  UINT state = sysKrnlCanStartCommand(kWindowCloseId, kMsgExecute, 0) ? MF_ENABLED : MF_GRAYED;
  // The count is -1 on failure, and then the loop does not run. Close is searched for by its id,
  // so its position in the menu does not matter.
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (GetMenuItemID(menu, i) == SC_CLOSE) EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | state);
  }
}

LRESULT onMenuSelect(WPARAM wParam, LPARAM lParam) {
  HMENU menu = reinterpret_cast<HMENU>(lParam);
  UINT flags = HIWORD(wParam);
  UINT item = LOWORD(wParam);
  // A closed menu has flags 0xFFFF and no menu handle; the status bar is then told so with -1. The
  // leading 1 marks the call as coming from a drawing window, where the frame passes 0.
  if (flags == kMenuClosed && !menu) {
    krnl::statusMenuHelp(1, nullptr, 0, nullptr, static_cast<UINT>(-1));
    return 0;
  }
  HMENU submenu = nullptr;
  if (flags & MF_POPUP) {
    submenu = GetSubMenu(menu, static_cast<int>(item));
    item = 0;
  }
  krnl::statusMenuHelp(1, menu, item, submenu, flags);
  return 0;
}

// The cast to short keeps the sign. While the mouse is captured it can be left of the client area,
// and a low word of 0xFFFB must read as -5, not 65531.
int xOf(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int yOf(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

LRESULT onMouse(HWND window, UINT message, WPARAM keys, LPARAM at) {
  UINT k = static_cast<UINT>(keys);
  switch (message) {
    case WM_LBUTTONDOWN: krnl::dragTrackButtonDown(window, xOf(at), yOf(at), k); break;
    case WM_LBUTTONUP: krnl::dragTrackButtonUp(window, xOf(at), yOf(at), k); break;
    case WM_LBUTTONDBLCLK: krnl::drawWindowDoubleClick(window, xOf(at), yOf(at)); break;
    // Only WM_MOUSEMOVE gets here, because the window procedure passes on just these four
    // messages.
    default: krnl::dragTrackMouseMove(window, xOf(at), yOf(at), k); break;
  }
  return 0;
}

// Windows sends some messages before WM_CREATE, when the record word is still zero, so code
// reached from here must cope with a missing record.
LRESULT MDIChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // For an MDI child lpCreateParams points to the MDICREATESTRUCT, and the record is in that
      // structure's lParam, one step further than in the separate window.
      const auto* mcs = cs ? static_cast<const MDICREATESTRUCTA*>(cs->lpCreateParams) : nullptr;
      storeRecord(window, mcs ? reinterpret_cast<void*>(mcs->lParam) : nullptr);
      return 0;
    }
    case WM_SETFOCUS:
      sysCmdSetFocusCommandLine();
      return DefMDIChildProcA(window, message, wParam, lParam);
    case WM_PAINT: paintDrawing(window); return 0;
    case WM_CLOSE: return onClose();
    case WM_SHOWWINDOW:
      if (wParam) krnl::sysWndUpdateWindowInfo(window);
      return DefMDIChildProcA(window, message, wParam, lParam);
    case WM_SETCURSOR:
      if (hidesMouseCursor(window, lParam)) {
        SetCursor(nullptr);
        // TRUE ends the processing; the default procedure would set the class arrow again.
        return TRUE;
      }
      return DefMDIChildProcA(window, message, wParam, lParam);
    case WM_GETMINMAXINFO:
      // The default processing comes first because it writes the limits that are then raised.
      DefMDIChildProcA(window, message, wParam, lParam);
      return raiseMinimumHeight(lParam);
    case WM_WINDOWPOSCHANGING:
      if (IsWindowVisible(window) && !IsIconic(window)) eraseKernelCursors();
      return DefMDIChildProcA(window, message, wParam, lParam);
    case WM_WINDOWPOSCHANGED:
      krnl::sysWndUpdateWindowInfo(window);
      return DefMDIChildProcA(window, message, wParam, lParam);
    case WM_TIMER:
      if (wParam == kDragTrackTimerId) krnl::dragTrackTimer(window);
      return 0;
    case WM_INITMENUPOPUP:
      eraseKernelCursors();
      if (HIWORD(lParam)) updateSystemMenu(reinterpret_cast<HMENU>(wParam));
      return DefMDIChildProcA(window, message, wParam, lParam);
    case WM_MENUSELECT: return onMenuSelect(wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return onMouse(window, message, wParam, lParam);
    case WM_DESTROY:
      // The window and its record word still exist at this point, so drag tracking can let go of
      // them before they vanish.
      krnl::dragTrackWindowGone(window);
      return DefMDIChildProcA(window, message, wParam, lParam);
    case WM_MDIACTIVATE: return onMdiActivate(window, wParam, lParam);
    default: return DefMDIChildProcA(window, message, wParam, lParam);
  }
}

LRESULT MDIDummyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      storeRecord(window, cs ? cs->lpCreateParams : nullptr);
      return 0;
    }
    case WM_PAINT: {
      // Draws nothing, but BeginPaint validates the area and has the background erased with the
      // class brush.
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_GETMINMAXINFO:
      DefWindowProcA(window, message, wParam, lParam);
      return raiseMinimumHeight(lParam);
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

namespace krnl {

bool sysWndRegisterMDIChildClass() {
  WNDCLASSA wc{};
  // Without CS_DBLCLKS a double click would arrive as a second WM_LBUTTONDOWN and never reach
  // drawWindowDoubleClick.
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
  // Needed here too, since WM_CREATE stores the record in the same word.
  wc.cbWndExtra = kRecordWordBytes;
  wc.hInstance = kernel().instance;
  wc.hbrBackground = backgroundBrush();
  wc.lpszClassName = "TVornMDIDummy";
  return RegisterClassA(&wc) != 0;
}

}  // namespace krnl

using namespace krnl;

namespace {

// Without a placement both kinds of window take the default position and
// size in the normal state.
WndCreateParam placementOrDefault(const WndCreateParam* placement) {
  return placement ? *placement : WndCreateParam{kWndDefault, kWndDefault, kWndDefault, kWndDefault, 0, 1};
}

}  // namespace

RK_API HWND sysWndCreateMDIChild(DrawWindowRecord* record, const char* title, const WndCreateParam* placement) {
  HWND client = mdiClient();
  if (!client) return nullptr;
  const WndCreateParam p = placementOrDefault(placement);
  // The structure may live on the stack, because SendMessageA returns only after WM_CREATE has
  // copied the record pointer out of it.
  MDICREATESTRUCTA mcs{"TVornMDIChild", title, kernel().instance, p.x, p.y, p.cx, p.cy, showStyle(p.state),
                       reinterpret_cast<LPARAM>(record)};
  return reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
}

RK_API HWND sysWndCreateSeparateWindow(DrawWindowRecord* record, const char* title, const WndCreateParam* placement) {
  HWND client = mdiClient();
  if (!client) return nullptr;
  const WndCreateParam p = placementOrDefault(placement);
  // WS_VISIBLE is absent, so the window stays hidden until it is shown. It is a child of the MDI
  // client but is made without WM_MDICREATE, so the record goes directly into lpCreateParams.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW | showStyle(p.state);
  return CreateWindowExA(0, "TVornMDIDummy", title, style, p.x, p.y, p.cx, p.cy, client, nullptr, kernel().instance,
                         record);
}
