// The default window procedure: creation and texts, the frame (NCCALCSIZE,
// hit tests), sizing rules (WINDOWPOSCHANGING clamps to the tracking sizes,
// WINDOWPOSCHANGED becomes WM_MOVE and WM_SIZE), closing, activation and
// focus, cursors, background erasing and the system commands.
#include <algorithm>
#include <cstring>

#include "../gdi/gdi_internal.h"
#include "window_internal.h"

using namespace rk::win;

namespace {

// The name may be a resource number in place of a pointer and must not be read as text then. TRUE
// lets creation go on; FALSE would cancel it.
LRESULT onNcCreate(Window& w, const CREATESTRUCTA* cs) {
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w.text = cs->lpszName;
  return TRUE;
}

// Replaces the proposed window rectangle with the client rectangle, in place. clientFor works from
// the window's corner, so r's origin is added: window {100, 50, 300, 200} with client {4, 23, 196,
// 146} gives {104, 73, 296, 196}.
LRESULT onNcCalcSize(Window& w, WPARAM calcValid, LPARAM lParam) {
  RECT* r = calcValid ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
  if (!r) return 0;
  RECT c = clientFor(w, r->right - r->left, r->bottom - r->top);
  *r = {r->left + c.left, r->top + c.top, r->left + c.right, r->top + c.bottom};
  return 0;
}

LRESULT onSetText(Window& w, const char* text) {
  w.text = text ? text : "";
  return TRUE;
}

LRESULT onGetText(Window& w, WPARAM size, char* buffer) {
  if (!buffer || size == 0) return 0;
  // The WPARAM size is limited to the largest int before narrowing, as a bigger value would turn
  // negative.
  return copyText(w.text, buffer, static_cast<int>(std::min<WPARAM>(size, 0x7FFFFFFF)));
}

// Works in screen coordinates, which may be negative on a monitor left of or above the main one;
// the GET_X and GET_Y macros keep the sign. The order matters: outside and minimized first, then
// client, caption and scroll bars, with HTBORDER for the rest, such as the corner between two
// scroll bars.
LRESULT onHitTest(Window& w, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT outer = screenRect(w);
  if (!PtInRect(&outer, p)) return HTNOWHERE;
  if (w.style & WS_MINIMIZE) return HTCAPTION;
  POINT origin = clientOrigin(w);
  RECT client{origin.x, origin.y, origin.x + clientWidth(w), origin.y + clientHeight(w)};
  if (PtInRect(&client, p)) return HTCLIENT;
  // WS_CAPTION consists of two bits, one of them WS_BORDER, so both are required; a merely
  // bordered window has no caption.
  if (p.y < client.top && (w.style & WS_CAPTION) == WS_CAPTION && p.x >= client.left && p.x < client.right) {
    return HTCAPTION;
  }
  if (p.x >= client.right && p.y >= client.top && p.y < client.bottom && (w.style & WS_VSCROLL)) return HTVSCROLL;
  if (p.y >= client.bottom && p.x >= client.left && p.x < client.right && (w.style & WS_HSCROLL)) return HTHSCROLL;
  return HTBORDER;
}

// Keeps sizable windows within their tracking sizes.
LRESULT onPosChanging(HWND hwnd, Window& w, WINDOWPOS* wp) {
  if (!wp || (wp->flags & SWP_NOSIZE) || (w.style & (WS_MINIMIZE | WS_MAXIMIZE))) return 0;
  // Popups and children without a sizing frame keep the size they ask for. Overlapped windows are
  // limited even without that frame.
  if (!(w.style & WS_THICKFRAME) && (w.style & (WS_POPUP | WS_CHILD))) return 0;
  MINMAXINFO info = minMaxInfo(hwnd);
  // The max keeps the clamp's bounds in order; if the minimum exceeds the maximum, the minimum
  // wins: 120 and 100 give 120.
  wp->cx = std::clamp<int>(wp->cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
  wp->cy = std::clamp<int>(wp->cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
  return 0;
}

// The source of WM_MOVE and WM_SIZE: a window procedure that handles WM_WINDOWPOSCHANGED without
// passing it on receives neither from here.
LRESULT onPosChanged(HWND hwnd, const WINDOWPOS* wp) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w || !wp) return 0;
  if (!(wp->flags & SWP_NOCLIENTMOVE)) {
    send(hwnd, WM_MOVE, 0, pointParam(w->rect.left + w->client.left, w->rect.top + w->client.top));
  }
  // The WM_MOVE handler may have destroyed the window, so it is looked up again before WM_SIZE.
  if (!(w = find(hwnd))) return 0;
  // A frame change sends WM_SIZE even when the client size is flagged as unchanged.
  if (!(wp->flags & SWP_NOCLIENTSIZE) || (wp->flags & SWP_FRAMECHANGED)) {
    WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    send(hwnd, WM_SIZE, kind, pointParam(clientWidth(*w), clientHeight(*w)));
  }
  return 0;
}

LRESULT onActivate(HWND hwnd, Window& w, WPARAM wParam) {
  // The activation state is in the low word alone; the high word carries the minimized flag and
  // would spoil a comparison of the whole value.
  if (LOWORD(wParam) != WA_INACTIVE && !(w.style & WS_MINIMIZE)) SetFocus(hwnd);
  return 0;
}

LRESULT onSetCursor(HWND hwnd, Window& w, WPARAM wParam, LPARAM lParam) {
  HWND target = reinterpret_cast<HWND>(wParam);
  // Ancestors are asked first, each passing the question further up through this same code; a
  // nonzero answer stops the child from setting its own cursor.
  if (isChildWindow(w) && send(w.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  // Asked on behalf of a child, a parent sees a target other than itself and returns FALSE over a
  // client area, so the child's class cursor applies. A class without a cursor leaves the current
  // one in place.
  if (static_cast<SHORT>(LOWORD(lParam)) == HTCLIENT && target == hwnd) {
    if (w.cls->cursor) SetCursor(w.cls->cursor);
    return TRUE;
  }
  if (static_cast<SHORT>(LOWORD(lParam)) != HTCLIENT) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return FALSE;
}

LRESULT onMouseActivate(Window& w, WPARAM wParam, LPARAM lParam) {
  if (isChildWindow(w)) {
    LRESULT parent = send(w.parent, WM_MOUSEACTIVATE, wParam, lParam);
    // A nonzero answer from the parent decides for the child; MA_ACTIVATE is the fallback.
    if (parent) return parent;
  }
  return MA_ACTIVATE;
}

LRESULT onEraseBackground(Window& w, HDC dc) {
  HBRUSH brush = w.cls->background;
  // Zero tells the caller that the background is still unerased, which BeginPaint passes on in
  // fErase.
  if (!brush || !dc) return 0;
  RECT r{0, 0, clientWidth(w), clientHeight(w)};
  FillRect(dc, &r, brush);
  return 1;
}

LRESULT onSysCommand(HWND hwnd, WPARAM command) {
  // The system uses the low four bits of the command internally, so they are masked off: 0xF032, a
  // double click on the caption, becomes SC_MAXIMIZE (0xF030).
  switch (command & 0xFFF0) {
    // Closing goes through WM_CLOSE, so the window procedure can ask the user or refuse.
    case SC_CLOSE: send(hwnd, WM_CLOSE, 0, 0); return 0;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    default: return 0;
  }
}

LRESULT onPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  // The pair has to run even though nothing is drawn: it validates the update region, and without
  // that WM_PAINT would keep coming.
  if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
  return 0;
}

// Sets the text colours in the control's DC and returns the brush for its background. Edit fields
// get the window colour, other controls the button face. The brush is a system one, so the caller
// must not delete it.
LRESULT onCtlColor(HDC dc, UINT message) {
  SetBkColor(dc, GetSysColor(message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE));
}

LRESULT onSysKeyDown(HWND hwnd, WPARAM key) {
  // The high bit of GetKeyState means the key is down, which tells Alt+F4 from F4 reaching here by
  // another route.
  if (key == VK_F4 && (GetKeyState(VK_MENU) & 0x8000)) {
    HWND top = topLevelOf(hwnd);
    // The command goes to the top-level window, since the focus is often on a child, and as a
    // message so that the window's own procedure can intercept it.
    send(top, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return 0;
}

}  // namespace

RK_PLAT_API LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // This shared pointer keeps the Window object alive until return, even if a handler below
  // destroys the window, as WM_CLOSE does.
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return 0;
  // These messages carry a DC in wParam and are recognised as a group before the switch.
  if (isCtlColorMessage(message)) return onCtlColor(reinterpret_cast<HDC>(wParam), message);
  switch (message) {
    case WM_NCCREATE: return onNcCreate(*w, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_NCCALCSIZE: return onNcCalcSize(*w, wParam, lParam);
    case WM_NCHITTEST: return onHitTest(*w, lParam);
    case WM_SETTEXT: return onSetText(*w, reinterpret_cast<const char*>(lParam));
    case WM_GETTEXT: return onGetText(*w, wParam, reinterpret_cast<char*>(lParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT: w->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_WINDOWPOSCHANGING: return onPosChanging(hwnd, *w, reinterpret_cast<WINDOWPOS*>(lParam));
    case WM_WINDOWPOSCHANGED: return onPosChanged(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_ACTIVATE: return onActivate(hwnd, *w, wParam);
    // TRUE lets the change of activation go ahead; FALSE on deactivation would hold it up.
    case WM_NCACTIVATE: return TRUE;
    case WM_SETCURSOR: return onSetCursor(hwnd, *w, wParam, lParam);
    case WM_MOUSEACTIVATE: return onMouseActivate(*w, wParam, lParam);
    case WM_ERASEBKGND: return onEraseBackground(*w, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: return onPaint(hwnd);
    case WM_SYSCOMMAND: return onSysCommand(hwnd, wParam);
    case WM_SYSKEYDOWN: return onSysKeyDown(hwnd, wParam);
    case WM_QUERYENDSESSION: return TRUE;
    case WM_CONTEXTMENU:
      // An unhandled context menu request climbs from child to parent until a window procedure
      // takes it or a top-level window is reached.
      if (isChildWindow(*w)) send(w->parent, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    default: return 0;
  }
}
