// The multiple-document interface: the MDI client window (children made
// from WM_MDICREATE, the active child and its activation order, the
// maximised child following the client's size, cascading, tiling and the
// row of minimised children, the frame's menu), the default frame and
// child procedures and the MDI system keys.
#include <algorithm>

#include "window_internal.h"

namespace rk::win {

namespace {

constexpr DWORD kChildStyles = WS_CHILD | WS_CLIPSIBLINGS | WS_SYSMENU | WS_CAPTION | WS_THICKFRAME |
                               WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// The diagonal starts over after this many windows: the ninth child lands on the offset of the
// first, since 8 % 8 is 0.
constexpr int kCascadeSteps = 8;

// State kept with each client window. The active handle can outlive its window, so code that sends
// to it or moves it checks IsWindow first.
struct MdiData : Extension {
  HMENU windowMenu = nullptr;
  UINT firstChildId = 0;
  HWND active = nullptr;
};

// Callers keep the null check and fetch the pointer again after sending messages, because a
// handler may have destroyed the client meanwhile.
MdiData* data(HWND client) { return ensureExtension<MdiData>(client); }

// A child that is being destroyed no longer counts, so it is not activated, arranged or included
// in the count that gives a new child its place and id.
bool isMdiChild(HWND hwnd) {
  std::shared_ptr<Window> w = find(hwnd);
  return w && (w->exStyle & WS_EX_MDICHILD) && !w->destroying;
}

// Returns a copy, front child first. Callers raise, lower and message the children while looping,
// which can change the client's own list.
std::vector<HWND> children(HWND client) {
  std::vector<HWND> out;
  std::shared_ptr<Window> w = find(client);
  if (!w) return out;
  for (HWND child : w->children) {
    if (isMdiChild(child)) out.push_back(child);
  }
  return out;
}

// A child shown in its client, whether or not the frame itself is shown.
bool shown(HWND child) { return (GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE) != 0; }

// Gives the frame only while the focus is on it or somewhere inside it, so that activating a child
// does not pull the focus away from another top-level window.
HWND focusOwnerFrame(HWND client) {
  HWND focus = GetFocus();
  HWND frame = GetParent(client);
  if (!focus) return nullptr;
  return (focus == frame || IsChild(frame, focus)) ? frame : nullptr;
}

// Switches activation in a fixed order: the old child is told while it is still recorded as
// active, the new one is recorded, then raised, told and perhaps focused. A null child leaves the
// client with no active one.
void activateChild(HWND client, HWND child) {
  MdiData* d = data(client);
  if (!d) return;
  HWND old = IsWindow(d->active) ? d->active : nullptr;
  // This also ends the loop through DefMDIChildProcA, whose messages ask for activation of a child
  // that may already be active.
  if (old == child) return;
  bool carryMaximized = old && child && IsZoomed(old);
  if (old) {
    send(old, WM_NCACTIVATE, FALSE, 0);
    send(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  // The handlers of the old child may have destroyed the client, so its data is looked up again.
  if (!(d = data(client))) return;
  // Recorded before the new child gets any message: when SetFocus below reaches its WM_SETFOCUS,
  // WM_MDIGETACTIVE already names it and no second activation starts.
  d->active = child;
  if (!child) return;
  // The maximised state passes from the old child to the new one; the old one is restored without
  // changing its place in the stacking order.
  if (carryMaximized) {
    changeShowState(old, ShowState::kNormal, SWP_NOACTIVATE | SWP_NOZORDER);
    changeShowState(child, ShowState::kMaximized, SWP_NOACTIVATE);
  }
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  send(child, WM_NCACTIVATE, TRUE, 0);
  send(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  // The child may have destroyed itself while handling WM_MDIACTIVATE.
  if (IsWindow(child) && focusOwnerFrame(client)) SetFocus(child);
}

// The child behind `from` (or in front of it), skipping hidden ones.
HWND neighbour(HWND client, HWND from, bool previous) {
  std::vector<HWND> list = children(client);
  list.erase(std::remove_if(list.begin(), list.end(), [](HWND c) { return !shown(c); }), list.end());
  // Fewer than two shown children means nowhere to go: nextChild then does nothing and
  // destroyChild leaves no child active.
  if (list.size() < 2) return nullptr;
  auto it = std::find(list.begin(), list.end(), from);
  if (it == list.end()) return list.front();
  size_t i = static_cast<size_t>(it - list.begin()), n = list.size();
  // Wraps at both ends. With three children, the one before index 0 is (0 + 3 - 1) % 3 = 2; adding
  // n first keeps the unsigned value from dropping below zero.
  return list[previous ? (i + n - 1) % n : (i + 1) % n];
}

// A default x decides y as well, and a default cx decides cy, so a y given beside a default x is
// ignored. With a caption of 19 and a frame of 4, a client that already has two children places
// the next at 46, 46.
RECT defaultChildRect(HWND client, const MDICREATESTRUCTA& mcs) {
  RECT area;
  GetClientRect(client, &area);
  int spacing = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  int n = static_cast<int>(children(client).size()) % kCascadeSteps;
  int x = mcs.x == CW_USEDEFAULT ? n * spacing : mcs.x;
  int y = mcs.x == CW_USEDEFAULT ? n * spacing : mcs.y;
  int cx = mcs.cx == CW_USEDEFAULT ? area.right * 3 / 4 : mcs.cx;
  int cy = mcs.cx == CW_USEDEFAULT ? area.bottom * 3 / 4 : mcs.cy;
  return {x, y, x + cx, y + cy};
}

// Builds the child from the caller's structure and activates it. The result is null if creation
// failed or if the window was gone by the end of its activation.
LRESULT createChild(HWND client, const MDICREATESTRUCTA* mcs) {
  MdiData* d = data(client);
  if (!mcs || !d) return 0;
  DWORD style = mcs->style | WS_VISIBLE;
  std::shared_ptr<Window> cw = find(client);
  // Without MDIS_ALLCHILDSTYLES on the client, the standard frame styles are added to whatever the
  // caller asked for.
  if (!(cw->style & MDIS_ALLCHILDSTYLES)) style |= kChildStyles;
  style = (style | WS_CHILD) & ~WS_POPUP;
  RECT r = defaultChildRect(client, *mcs);
  // Counted before the window exists, so the first child gets firstChildId itself. DefFrameProcA
  // compares menu commands with this id.
  UINT id = d->firstChildId + static_cast<UINT>(children(client).size());
  // The structure travels as the creation parameter, so the child finds it in lpCreateParams
  // during WM_CREATE.
  HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, client, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                               static_cast<HINSTANCE>(mcs->hOwner), const_cast<MDICREATESTRUCTA*>(mcs));
  if (child && IsWindow(child)) activateChild(client, child);
  return reinterpret_cast<LRESULT>(IsWindow(child) ? child : nullptr);
}

// The next child is activated while this one still exists, so the old one receives its
// deactivation messages. The WM_PARENTNOTIFY that follows then finds another child active, or
// none, and childGone has nothing to do.
LRESULT destroyChild(HWND client, HWND child) {
  MdiData* d = data(client);
  if (!d || !isMdiChild(child)) return 0;
  if (d->active == child) activateChild(client, neighbour(client, child, false));
  DestroyWindow(child);
  return 0;
}

// Moves activation on from the given child, or from the active one when the handle is null.
LRESULT nextChild(HWND client, HWND from, bool previous) {
  MdiData* d = data(client);
  if (!d) return 0;
  HWND current = from ? from : d->active;
  HWND target = neighbour(client, current, previous);
  if (!target) return 0;
  activateChild(client, target);
  // Sending the left child to the bottom makes repeated steps visit every shown child. From A B C,
  // activating B gives B A C and lowering A gives B C A, so C is next; without this step it would
  // be A again.
  if (!previous && current && IsWindow(current)) {
    SetWindowPos(current, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return 0;
}

// A null handle leaves that menu as it was. The result is the menu the frame had before the call,
// so it is read ahead of SetMenu.
LRESULT setMenu(HWND client, MdiData& d, HMENU frameMenu, HMENU windowMenu) {
  HWND frame = GetParent(client);
  HMENU previous = GetMenu(frame);
  if (windowMenu) d.windowMenu = windowMenu;
  if (frameMenu) SetMenu(frame, frameMenu);
  return reinterpret_cast<LRESULT>(previous);
}

// The children an arrangement moves: visible, and minimised or not as asked.
std::vector<HWND> arrangeable(HWND client, bool minimised) {
  std::vector<HWND> list = children(client);
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](HWND c) { return !shown(c) || (IsIconic(c) != 0) != minimised; }),
             list.end());
  std::reverse(list.begin(), list.end());  // the bottom one first, the active one last (on top)
  // Maximised children are restored before the caller positions them, so the new rectangle applies
  // to a normal window.
  for (HWND c : list) {
    if (IsZoomed(c)) ShowWindow(c, SW_RESTORE);
  }
  return list;
}

// Each child is raised in turn from bottom to top, which keeps their relative stacking order and
// leaves the front one in front. The result is nonzero if at least one child was moved.
LRESULT cascade(HWND client) {
  RECT area;
  GetClientRect(client, &area);
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  int n = 0;
  for (HWND c : arrangeable(client, false)) {
    int offset = (n++ % kCascadeSteps) * step;
    SetWindowPos(c, HWND_TOP, offset, offset, area.right * 3 / 4, area.bottom * 3 / 4, SWP_NOACTIVATE);
  }
  return n > 0;
}

LRESULT tile(HWND client, WPARAM how) {
  RECT area;
  GetClientRect(client, &area);
  std::vector<HWND> list = arrangeable(client, false);
  int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) {
    // Horizontal tiling stacks full-width rows; vertical tiling puts columns side by side.
    bool rows = how & MDITILE_HORIZONTAL;
    int extent = rows ? area.bottom : area.right;
    // Multiplying before dividing spreads the rounding, and each edge equals the next start. An
    // extent of 100 for three children gives 0-33, 33-66 and 66-100, with no gap.
    int from = extent * i / n, to = extent * (i + 1) / n;
    if (rows) {
      SetWindowPos(list[i], nullptr, 0, from, area.right, to - from, SWP_NOACTIVATE | SWP_NOZORDER);
    } else {
      SetWindowPos(list[i], nullptr, from, 0, to - from, area.bottom, SWP_NOACTIVATE | SWP_NOZORDER);
    }
  }
  return n > 0;
}

LRESULT arrangeIcons(HWND client) {
  RECT area;
  GetClientRect(client, &area);
  int width = GetSystemMetrics(SM_CXMINIMIZED), height = GetSystemMetrics(SM_CYMINIMIZED);
  int x = 0, y = area.bottom - height;
  for (HWND c : arrangeable(client, true)) {
    // Starts a new row above once the next one would cross the right edge. At 160 wide in a client
    // of 400, two fit and the third goes to x 0 one row up. The x > 0 test still puts one in each
    // row when the client is narrower than that.
    if (x > 0 && x + width > area.right) {
      x = 0;
      y -= height;
    }
    SetWindowPos(c, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    x += width;
  }
  return 0;
}

// Handles an active child that was destroyed without going through WM_MDIDESTROY.
void childGone(HWND client, HWND child) {
  MdiData* d = data(client);
  if (!d || d->active != child) return;
  // Cleared first, so that activateChild sees no old child and sends nothing to the window being
  // destroyed.
  d->active = nullptr;
  for (HWND other : children(client)) {
    if (other != child && shown(other)) {
      activateChild(client, other);
      return;
    }
  }
}

}  // namespace

LRESULT mdiClientProc(HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  MdiData* d = data(client);
  if (!d) return 0;
  switch (message) {
    case WM_NCCREATE:
      find(client)->scrollBarsShown = false;
      return DefWindowProcA(client, message, wParam, lParam);
    case WM_CREATE: {
      const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // The creator of the client passes a CLIENTCREATESTRUCT as its creation parameter; without
      // one the menu stays null and ids start at 0.
      const CLIENTCREATESTRUCT* ccs = cs ? static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr;
      if (ccs) {
        d->windowMenu = static_cast<HMENU>(ccs->hWindowMenu);
        d->firstChildId = ccs->idFirstChild;
      }
      return 0;
    }
    case WM_MDICREATE: return createChild(client, reinterpret_cast<const MDICREATESTRUCTA*>(lParam));
    case WM_MDIDESTROY: return destroyChild(client, reinterpret_cast<HWND>(wParam));
    case WM_MDIACTIVATE:
      if (isMdiChild(reinterpret_cast<HWND>(wParam))) activateChild(client, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MDIGETACTIVE: {
      HWND active = IsWindow(d->active) ? d->active : nullptr;
      // The pointer is optional and receives whether the active child is maximised.
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = active && IsZoomed(active);
      return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDINEXT: return nextChild(client, reinterpret_cast<HWND>(wParam), lParam != 0);
    case WM_MDIMAXIMIZE: ShowWindow(reinterpret_cast<HWND>(wParam), SW_SHOWMAXIMIZED); return 0;
    case WM_MDIRESTORE: ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE); return 0;
    case WM_MDICASCADE: return cascade(client);
    case WM_MDITILE: return tile(client, wParam);
    case WM_MDIICONARRANGE: return arrangeIcons(client);
    case WM_MDISETMENU: return setMenu(client, *d, reinterpret_cast<HMENU>(wParam), reinterpret_cast<HMENU>(lParam));
    case WM_MDIREFRESHMENU: return reinterpret_cast<LRESULT>(GetMenu(GetParent(client)));
    case WM_PARENTNOTIFY:
      if (LOWORD(wParam) == WM_DESTROY) childGone(client, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_SETFOCUS:
      // The client passes the focus on to its active child, but keeps it while that child is
      // minimised.
      if (IsWindow(d->active) && !IsIconic(d->active)) SetFocus(d->active);
      return 0;
    case WM_SIZE:
      if (IsWindow(d->active) && IsZoomed(d->active)) {
        changeShowState(d->active, ShowState::kMaximized, SWP_NOACTIVATE | SWP_NOZORDER);
      }
      return 0;
    default: return DefWindowProcA(client, message, wParam, lParam);
  }
}

}  // namespace rk::win

using namespace rk::win;

// With a null or destroyed client the frame is treated as an ordinary window, except that WM_SIZE
// still ends here.
RK_PLAT_API LRESULT DefFrameProcA(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  MdiData* d = IsWindow(client) ? data(client) : nullptr;
  switch (message) {
    case WM_COMMAND:
      // Lower ids are the frame's own commands. An id in the child range that matches no child
      // also goes on to DefWindowProcA.
      if (d && LOWORD(wParam) >= d->firstChildId) {
        for (HWND child : children(client)) {
          if (static_cast<UINT>(GetDlgCtrlID(child)) == LOWORD(wParam)) {
            activateChild(client, child);
            return 0;
          }
        }
      }
      break;
    case WM_SETFOCUS:
      if (d) {
        SetFocus(client);
        return 0;
      }
      break;
    case WM_SIZE:
      if (d) MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_NCACTIVATE:
      // Sent on so that the active child's caption changes together with the frame's.
      if (d && IsWindow(d->active)) send(d->active, WM_NCACTIVATE, wParam, 0);
      break;
    default: break;
  }
  return DefWindowProcA(frame, message, wParam, lParam);
}

// Turns what happens to a child into requests to its client, which holds the activation state;
// other messages go to DefWindowProcA.
RK_PLAT_API LRESULT DefMDIChildProcA(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND client = GetParent(child);
  switch (message) {
    case WM_CHILDACTIVATE:
      send(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
      return 0;
    case WM_SETFOCUS:
      // Asks first, because the focus often arrives from activateChild itself, when this child is
      // already the active one.
      if (send(client, WM_MDIGETACTIVE, 0, 0) != reinterpret_cast<LRESULT>(child)) {
        send(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
      }
      return 0;
    // Going through the client lets it activate another child before this window is destroyed.
    case WM_CLOSE: send(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0); return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command itself, so 0xF032 must still match
      // SC_MAXIMIZE, 0xF030.
      switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE: send(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0); return 0;
        case SC_RESTORE: send(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0); return 0;
        case SC_NEXTWINDOW: send(client, WM_MDINEXT, reinterpret_cast<WPARAM>(child), 0); return 0;
        case SC_PREVWINDOW: send(client, WM_MDINEXT, reinterpret_cast<WPARAM>(child), 1); return 0;
        default: break;
      }
      break;
    default: break;
  }
  return DefWindowProcA(child, message, wParam, lParam);
}

RK_PLAT_API BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  // Control must be down and Alt up; the high bit of the key state means the key is down.
  if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000)) return FALSE;
  MdiData* d = IsWindow(client) ? data(client) : nullptr;
  if (!d || !IsWindow(d->active)) return FALSE;
  bool shift = GetKeyState(VK_SHIFT) & 0x8000;
  WPARAM command;
  switch (msg->wParam) {
    case VK_F4: command = SC_CLOSE; break;
    case VK_F6:
    case VK_TAB: command = shift ? SC_PREVWINDOW : SC_NEXTWINDOW; break;
    default: return FALSE;
  }
  // The active child's procedure carries the command out. TRUE tells the message loop that the key
  // is used up and must not be dispatched as well.
  send(d->active, WM_SYSCOMMAND, command, 0);
  return TRUE;
}
