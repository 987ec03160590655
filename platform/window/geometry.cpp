// Where windows are: rectangles and coordinate mapping, the non-client
// frame each style takes, SetWindowPos with its message sequence, the show
// states (minimised, maximised, restored) and placement, and which window
// lies under a point.
#include <algorithm>

#include "window_internal.h"

namespace rk::win {

namespace {

// The frame a window's style takes on each side.
RECT frameInsets(const Window& w) {
  RECT in{0, 0, 0, 0};
  auto grow = [&in](int x, int y) {
    in.left += x;
    in.right += x;
    in.top += y;
    in.bottom += y;
  };
  // Only one of the three frame kinds applies, the thick one first. WS_CAPTION contains the
  // WS_DLGFRAME bit, so a captioned window without a thick frame takes the dialog frame. Edges,
  // caption, menu and scroll bars are then added on top.
  if (w.style & WS_THICKFRAME) {
    grow(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
  } else if ((w.style & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME)) {
    grow(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
  } else if (w.style & WS_BORDER) {
    grow(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
  }
  if (w.exStyle & WS_EX_CLIENTEDGE) grow(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
  if (w.exStyle & WS_EX_STATICEDGE) grow(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
  // WS_CAPTION is two bits, and both must be set; a plain border has just one of them.
  if ((w.style & WS_CAPTION) == WS_CAPTION) {
    in.top += GetSystemMetrics((w.exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  }
  if (!isChildWindow(w) && w.menu) in.top += GetSystemMetrics(SM_CYMENU);
  if (w.scrollBarsShown && (w.style & WS_VSCROLL)) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w.scrollBarsShown && (w.style & WS_HSCROLL)) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return in;
}

void reorder(Window& w, HWND after) {
  std::vector<HWND>* list = siblingsOf(w);
  if (!list) return;
  // The window is taken out before the search for its new neighbour, so the iterator found next
  // stays valid and the handle never appears twice.
  list->erase(std::remove(list->begin(), list->end(), w.handle), list->end());
  auto it = std::find(list->begin(), list->end(), after);
  if (after == HWND_BOTTOM) {
    list->push_back(w.handle);
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || it == list->end()) {
    // The front of the list is the top of the z-order.
    list->insert(list->begin(), w.handle);
  } else {
    list->insert(it + 1, w.handle);
  }
  // Top-level windows may own others, and these have to be lifted again after their owner has
  // moved.
  if (!w.parent) keepOwnedInFront(w);
}

bool isTopOfZ(const Window& w) {
  std::vector<HWND>* list = siblingsOf(w);
  return list && !list->empty() && list->front() == w.handle;
}

// The area a window is placed in: the screen for a top-level window, the parent's client area for
// a child, and an empty rectangle if the parent no longer exists.
RECT parentClientRect(const Window& w) {
  if (!w.parent) return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  std::shared_ptr<Window> p = find(w.parent);
  return p ? RECT{0, 0, clientWidth(*p), clientHeight(*p)} : RECT{0, 0, 0, 0};
}

// The new rectangle and client area, with the message the window may use
// to change the client (NCCALCSIZE). False when the window went away.
bool applyRect(HWND hwnd, WINDOWPOS& wp, bool recalc) {
  // The window must exist when this is called; only its loss during the message below is checked.
  std::shared_ptr<Window> w = find(hwnd);
  // Negative sizes are taken as zero.
  RECT next{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
  if (recalc) {
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = next;
    params.rgrc[1] = w->rect;
    // The three rectangles are the new window, the old window and the old client area, all in the
    // parent's coordinates. The stored client area is relative to the window's corner, hence the
    // additions.
    params.rgrc[2] = {w->rect.left + w->client.left, w->rect.top + w->client.top, w->rect.left + w->client.right,
                      w->rect.top + w->client.bottom};
    params.lppos = &wp;
    send(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    if (!(w = find(hwnd))) return false;
    RECT c = params.rgrc[0];
    // Turns the answer back into offsets from the window's corner: with the window at 100,50 and a
    // client area returned at 104,73, client.left is 4 and client.top 23. Because it is relative,
    // a plain move needs no recalculation.
    w->client = {c.left - next.left, c.top - next.top, c.right - next.left, c.bottom - next.top};
  }
  w->rect = next;
  return true;
}

void applyVisibility(HWND hwnd, UINT flags) {
  std::shared_ptr<Window> w = find(hwnd);
  if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
    w->style |= WS_VISIBLE;
    if (!(flags & SWP_NOREDRAW)) invalidateAll(hwnd, true);
  } else if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
    w->style &= ~WS_VISIBLE;
    // Nothing is left to paint in a hidden window. The style bit is already cleared when
    // windowHidden runs.
    w->update = {0, 0, 0, 0};
    windowHidden(hwnd);
  }
}

RECT minimizedRect(const Window& w) {
  int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
  POINT p = w.minPosition;
  // -1,-1 stands for no chosen position; the window then goes to the lower left corner of its
  // parent area.
  if (p.x == -1 && p.y == -1) {
    RECT area = parentClientRect(w);
    p = {0, area.bottom - cy};
  }
  return {p.x, p.y, p.x + cx, p.y + cy};
}

// Maximised: where the window's MINMAXINFO puts it.
RECT maximizedRect(HWND hwnd) {
  MINMAXINFO info = minMaxInfo(hwnd);
  std::shared_ptr<Window> w = find(hwnd);
  // An x of -1 means no position was set, and the one from WM_GETMINMAXINFO is kept.
  if (w && w->maxPosition.x != -1) info.ptMaxPosition = w->maxPosition;
  return {info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
          info.ptMaxPosition.y + info.ptMaxSize.y};
}

// Finds the deepest child under a screen point, front to back. Hidden, disabled and transparent
// children are passed over, so a sibling behind them can still be hit. Inside a child's client
// area the search goes deeper; on its frame the child itself is the answer.
HWND hitChild(HWND parent, POINT screen) {
  std::shared_ptr<Window> p = find(parent);
  if (!p) return nullptr;
  // A copy, because WM_NCHITTEST runs window procedures that may change the child list during the
  // loop.
  std::vector<HWND> children = p->children;
  for (HWND child : children) {
    std::shared_ptr<Window> c = find(child);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    RECT r = screenRect(*c);
    if (!PtInRect(&r, screen)) continue;
    if (c->style & WS_DISABLED) continue;
    if (send(child, WM_NCHITTEST, 0, pointParam(screen.x, screen.y)) == HTTRANSPARENT) continue;
    POINT origin = clientOrigin(*c);
    RECT client{origin.x, origin.y, origin.x + clientWidth(*c), origin.y + clientHeight(*c)};
    if (PtInRect(&client, screen)) {
      if (HWND deeper = hitChild(child, screen)) return deeper;
    }
    return child;
  }
  return nullptr;
}

}  // namespace

// Works together with clientOrigin up the parent chain. A child at left 10, in a top-level window
// at 100 whose client area starts 4 in, lies at 114. If the parent is gone, the stored position is
// returned as it is.
POINT windowOrigin(const Window& w) {
  POINT p{w.rect.left, w.rect.top};
  if (!w.parent) return p;
  std::shared_ptr<Window> parent = find(w.parent);
  if (!parent) return p;
  POINT base = clientOrigin(*parent);
  return {p.x + base.x, p.y + base.y};
}

POINT clientOrigin(const Window& w) {
  POINT corner = windowOrigin(w);
  return {corner.x + w.client.left, corner.y + w.client.top};
}

int clientWidth(const Window& w) { return std::max<LONG>(w.client.right - w.client.left, 0); }
int clientHeight(const Window& w) { return std::max<LONG>(w.client.bottom - w.client.top, 0); }

RECT screenRect(const Window& w) {
  POINT corner = windowOrigin(w);
  return {corner.x, corner.y, corner.x + (w.rect.right - w.rect.left), corner.y + (w.rect.bottom - w.rect.top)};
}

// The client area for a given outer size, relative to the window's corner. A minimised window has
// none.
RECT clientFor(const Window& w, int width, int height) {
  if (w.style & WS_MINIMIZE) return {0, 0, 0, 0};
  RECT in = frameInsets(w);
  RECT c{in.left, in.top, width - in.right, height - in.bottom};
  // A window smaller than its frame gets an empty client area instead of a reversed one: width 10
  // with insets of 4 and 20 would end at -10 and is set to 4.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

MINMAXINFO minMaxInfo(HWND hwnd) {
  MINMAXINFO info{};
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return info;
  // The client area of the parent (or the screen) with the window's
  // borders just outside it.
  RECT area = parentClientRect(*w);
  RECT in = frameInsets(*w);
  LONG bx = in.left, by = in.bottom;
  // The bottom inset includes the horizontal scroll bar, which is not part of the border and must
  // not be pushed outside.
  if (w->scrollBarsShown && (w->style & WS_HSCROLL)) by -= GetSystemMetrics(SM_CYHSCROLL);
  // With borders of 4 an area of 640 by 480 gives 648 by 488 at -4,-4, so exactly the borders fall
  // outside the area.
  info.ptMaxSize = {area.right + 2 * bx, area.bottom + 2 * by};
  info.ptMaxPosition = {-bx, -by};
  info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  // The window may change these defaults, and its handler may also destroy it, so callers have to
  // look the window up again.
  send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

// True only if the window and all its ancestors have WS_VISIBLE; a missing parent counts as not
// visible.
bool visibleChain(const Window& w) {
  if (!(w.style & WS_VISIBLE)) return false;
  if (!w.parent) return true;
  std::shared_ptr<Window> parent = find(w.parent);
  return parent && visibleChain(*parent);
}

// Sets the style bits first and then moves the window, so that the frame calculation during the
// move already sees the new state. Visibility and activation are left to the flags the caller
// passes on to SetWindowPos.
void changeShowState(HWND hwnd, ShowState state, UINT flags) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return;
  bool wasMin = w->style & WS_MINIMIZE, wasMax = w->style & WS_MAXIMIZE;
  // The normal rectangle is taken only from the normal state. Going from maximised to minimised
  // must not overwrite it with the maximised one.
  if (!wasMin && !wasMax) w->normal = w->rect;
  RECT target = w->normal;
  switch (state) {
    case ShowState::kMinimized:
      // Minimising an already minimised window keeps the earlier answer instead of losing it.
      w->restoreToMaximized = wasMax || (wasMin && w->restoreToMaximized);
      w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
      target = minimizedRect(*w);
      break;
    case ShowState::kMaximized:
      w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      target = maximizedRect(hwnd);
      break;
    case ShowState::kNormal:
      w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
      w->restoreToMaximized = false;
      break;
  }
  // Working out the maximised rectangle sends WM_GETMINMAXINFO, during which the window may have
  // been destroyed.
  if (!find(hwnd)) return;
  SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left, target.bottom - target.top,
               flags | SWP_FRAMECHANGED);
}

}  // namespace rk::win

using namespace rk::win;

RK_PLAT_API BOOL GetWindowRect(HWND window, RECT* out) {
  std::shared_ptr<Window> w = find(window);
  if (!w || !out) return FALSE;
  *out = screenRect(*w);
  return TRUE;
}

RK_PLAT_API BOOL GetClientRect(HWND window, RECT* out) {
  std::shared_ptr<Window> w = find(window);
  if (!w || !out) return FALSE;
  *out = {0, 0, clientWidth(*w), clientHeight(*w)};
  return TRUE;
}

RK_PLAT_API BOOL ClientToScreen(HWND window, POINT* point) {
  std::shared_ptr<Window> w = find(window);
  if (!w || !point) return FALSE;
  POINT origin = clientOrigin(*w);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

RK_PLAT_API BOOL ScreenToClient(HWND window, POINT* point) {
  std::shared_ptr<Window> w = find(window);
  if (!w || !point) return FALSE;
  POINT origin = clientOrigin(*w);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// Converts by the distance between the two client origins; null or the desktop stands for screen
// coordinates. The result packs both shifts into one value. It is 0 on failure, but also when the
// origins coincide.
RK_PLAT_API int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from && from != GetDesktopWindow() && !ClientToScreen(from, &a)) return 0;
  if (to && to != GetDesktopWindow() && !ClientToScreen(to, &b)) return 0;
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// The inverse of clientFor, worked out on a temporary window that only carries the styles. With a
// frame of 4 and a caption of 23, a rectangle of 0,0,300,200 becomes -4,-27,304,204.
RK_PLAT_API BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  Window probe;
  probe.style = style;
  probe.exStyle = exStyle;
  // Only tested for being non-null, never used as a menu.
  probe.menu = menu ? reinterpret_cast<HMENU>(1) : nullptr;
  // Scroll bars are left out of the result, even if the style asks for them.
  probe.scrollBarsShown = false;
  RECT in = frameInsets(probe);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

RK_PLAT_API BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

// The changes are gathered in a WINDOWPOS, offered to the window, carried out and then reported.
// After the first message only wp counts, not the arguments, because the handler may have altered
// it. Each step that runs window code is followed by a new lookup of the handle.
RK_PLAT_API BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WINDOWPOS wp{hwnd, after, x, y, width, height, flags};
  if (flags & SWP_NOMOVE) {
    wp.x = w->rect.left;
    wp.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
  }
  // Requests that change nothing are dropped, so the code below and the final message see only
  // real changes.
  if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) wp.flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) wp.flags &= ~SWP_HIDEWINDOW;
  if (!(wp.flags & SWP_NOZORDER) && isTopOfZ(*w) && (after == HWND_TOP || after == HWND_TOPMOST)) {
    wp.flags |= SWP_NOZORDER;
  }
  if (!(wp.flags & SWP_NOSENDCHANGING)) {
    send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = find(hwnd))) return FALSE;
  }
  // Taken after WM_WINDOWPOSCHANGING, since its handler may itself have moved the window.
  RECT oldRect = w->rect;
  RECT oldClient = w->client;
  POINT oldOrigin = clientOrigin(*w);
  if (!(wp.flags & SWP_NOZORDER)) reorder(*w, wp.hwndInsertAfter);
  bool sizeChanged = wp.cx != oldRect.right - oldRect.left || wp.cy != oldRect.bottom - oldRect.top;
  // The client area is recalculated only for a new size or on SWP_FRAMECHANGED.
  if (!applyRect(hwnd, wp, sizeChanged || (wp.flags & SWP_FRAMECHANGED))) return FALSE;
  applyVisibility(hwnd, wp.flags);
  if (!(w = find(hwnd))) return FALSE;
  bool clientSized = clientWidth(*w) != oldClient.right - oldClient.left ||
                     clientHeight(*w) != oldClient.bottom - oldClient.top;
  POINT newOrigin = clientOrigin(*w);
  // These two flags tell the receiver of WM_WINDOWPOSCHANGED which parts of the client area stayed
  // the same.
  if (!clientSized) wp.flags |= SWP_NOCLIENTSIZE;
  if (newOrigin.x == oldOrigin.x && newOrigin.y == oldOrigin.y) wp.flags |= SWP_NOCLIENTMOVE;
  if ((clientSized || (wp.flags & SWP_FRAMECHANGED)) && !(wp.flags & SWP_NOREDRAW)) invalidateAll(hwnd, false);
  if (!(wp.flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE)) {
    if (!isChildWindow(*w)) {
      activate(hwnd, WA_ACTIVE);
    } else if (wp.flags & (SWP_SHOWWINDOW)) {
      send(hwnd, WM_CHILDACTIVATE, 0, 0);
    }
  }
  // Activation may have destroyed the window. The move itself was done, so this still counts as
  // success.
  if (!find(hwnd)) return TRUE;
  send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

RK_PLAT_API BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
  return SetWindowPos(window, nullptr, x, y, width, height, flags);
}

// No SWP_NOACTIVATE here, so a visible top-level window is activated as well as raised.
RK_PLAT_API BOOL BringWindowToTop(HWND window) {
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns whether the window was visible before, not whether the call worked. The command is split
// into a target state, whether to activate, and whether the state changes at all; then either
// changeShowState or a plain SetWindowPos does the work.
RK_PLAT_API BOOL ShowWindow(HWND hwnd, int command) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return FALSE;
  BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    send(hwnd, WM_SHOWWINDOW, FALSE, 0);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return wasVisible;
  }
  bool activateIt = true;
  bool change = true;
  ShowState state = ShowState::kNormal;
  switch (command) {
    case SW_SHOWMINIMIZED: state = ShowState::kMinimized; break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: state = ShowState::kMinimized; activateIt = false; break;
    case SW_SHOWMAXIMIZED: state = ShowState::kMaximized; break;
    case SW_SHOWNOACTIVATE: activateIt = false; break;
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT: break;
    case SW_RESTORE:
      // Back to where it was before it was minimised.
      state = ((w->style & WS_MINIMIZE) && w->restoreToMaximized) ? ShowState::kMaximized : ShowState::kNormal;
      break;
    case SW_SHOWNA: activateIt = false; change = false; break;
    default: change = false; break;  // SW_SHOW
  }
  if (change) {
    bool isMin = w->style & WS_MINIMIZE, isMax = w->style & WS_MAXIMIZE;
    // A state the window is already in needs no change and is handled as a plain show.
    change = (state == ShowState::kMinimized && !isMin) || (state == ShowState::kMaximized && !isMax) ||
             (state == ShowState::kNormal && (isMin || isMax));
  }
  if (!wasVisible) {
    send(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = find(hwnd))) return wasVisible;
  }
  UINT flags = SWP_SHOWWINDOW | (activateIt ? 0 : SWP_NOACTIVATE);
  if (change) {
    bool wasActive = sys().active == hwnd;
    changeShowState(hwnd, state, flags);
    // SW_MINIMIZE hands the activation to another window. The second test of the active window is
    // needed because handlers may already have moved it.
    if (state == ShowState::kMinimized && wasActive && sys().active == hwnd && command == SW_MINIMIZE) {
      activate(nextActivatable(hwnd), WA_ACTIVE);
    }
  } else {
    // Position and size stay; without activation the z-order stays as well.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | (activateIt ? 0 : SWP_NOZORDER));
  }
  return wasVisible;
}

RK_PLAT_API BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* out) {
  std::shared_ptr<Window> w = find(window);
  if (!w || !out) return FALSE;
  bool min = w->style & WS_MINIMIZE, max = w->style & WS_MAXIMIZE;
  out->length = sizeof(WINDOWPLACEMENT);
  out->flags = w->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
  out->showCmd = min ? SW_SHOWMINIMIZED : max ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  out->ptMinPosition = w->minPosition;
  out->ptMaxPosition = w->maxPosition;
  // While minimised or maximised the current rectangle is not the normal one, so the saved copy is
  // returned.
  out->rcNormalPosition = (min || max) ? w->normal : w->rect;
  return TRUE;
}

RK_PLAT_API BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
  std::shared_ptr<Window> w = find(window);
  if (!w || !placement) return FALSE;
  if (placement->flags & WPF_SETMINPOSITION) w->minPosition = placement->ptMinPosition;
  w->maxPosition = placement->ptMaxPosition;
  const RECT& r = placement->rcNormalPosition;
  w->normal = r;
  bool min = w->style & WS_MINIMIZE, max = w->style & WS_MAXIMIZE;
  // A window in its normal state is moved at once, before ShowWindow, because changeShowState
  // takes the normal rectangle from the current one. In the other states storing it is enough; it
  // is used on restoring.
  if (!min && !max) {
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (placement->showCmd != SW_SHOWNORMAL || min || max) ShowWindow(window, static_cast<int>(placement->showCmd));
  return TRUE;
}

RK_PLAT_API HWND WindowFromPoint(POINT point) {
  // A copy, because the search through the children sends messages that may change the list.
  std::vector<HWND> tops = sys().topLevel;
  for (HWND top : tops) {
    std::shared_ptr<Window> w = find(top);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT r = screenRect(*w);
    if (!PtInRect(&r, point)) continue;
    if (w->style & WS_DISABLED) return nullptr;  // covers what lies below
    POINT origin = clientOrigin(*w);
    RECT client{origin.x, origin.y, origin.x + clientWidth(*w), origin.y + clientHeight(*w)};
    if (PtInRect(&client, point)) {
      if (HWND child = hitChild(top, point)) return child;
    }
    return top;
  }
  return nullptr;
}

// Takes a point in the parent's client coordinates, the same ones the children's rectangles use,
// so nothing is converted. Looks at direct children only, front to back, and includes hidden and
// disabled ones. Outside the client area the result is null; inside it, where no child lies, it is
// the parent.
RK_PLAT_API HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  std::shared_ptr<Window> p = find(parent);
  if (!p) return nullptr;
  RECT client{0, 0, clientWidth(*p), clientHeight(*p)};
  if (!PtInRect(&client, clientPoint)) return nullptr;
  for (HWND child : p->children) {
    std::shared_ptr<Window> c = find(child);
    if (!c) continue;
    RECT r = c->rect;
    if (PtInRect(&r, clientPoint)) return child;
  }
  return parent;
}
