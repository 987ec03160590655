// The Button control: push buttons (the default one marked), check boxes,
// radio buttons and group boxes; mouse and space-key clicks with capture,
// automatic check and radio groups, and the BN_ notifications.
#include <algorithm>

#include "../gdi/gdi_internal.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// State kept for each button besides its window style. The kind of button is not stored here but
// read from the style each time, because BM_SETSTYLE can change it.
struct ButtonData : Extension {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  // Tells a press by mouse from one by the space key: losing the capture cancels the first, losing
  // the focus the second.
  bool tracking = false;  // pressed with the mouse, capture held
  HANDLE image = nullptr;
  HFONT font = nullptr;
};

ButtonData* data(HWND hwnd) { return ensureExtension<ButtonData>(hwnd); }

UINT kindOf(HWND hwnd) {
  std::shared_ptr<Window> w = find(hwnd);
  return w ? (w->style & BS_TYPEMASK) : BS_PUSHBUTTON;
}

bool isRadio(UINT kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool isCheck(UINT kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}

void setPushed(HWND hwnd, bool pushed) {
  ButtonData* d = data(hwnd);
  // An unchanged state causes no repaint, so mouse moves during a press redraw the button only
  // when the pointer crosses its edge.
  if (!d || d->pushed == pushed) return;
  d->pushed = pushed;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Unchecks the other automatic radio buttons of the group.
void clearRadioGroup(HWND hwnd) {
  std::shared_ptr<Window> w = find(hwnd);
  // A group is made up of siblings, so a window without a parent has none.
  if (!w || !w->parent) return;
  std::shared_ptr<Window> parent = find(w->parent);
  const std::vector<HWND>& all = parent->children;
  auto me = std::find(all.begin(), all.end(), hwnd);
  if (me == all.end()) return;
  auto begin = me;
  while (begin != all.begin() && !(find(*begin)->style & WS_GROUP)) --begin;
  // The group runs from the nearest sibling at or before the button with WS_GROUP up to the next
  // one that has it. With A (WS_GROUP), B, C and D (WS_GROUP), a click on C starts at A, unchecks
  // A and B and stops at D.
  for (auto it = begin; it != all.end(); ++it) {
    std::shared_ptr<Window> c = find(*it);
    if (it != begin && c && (c->style & WS_GROUP)) break;
    if (*it != hwnd && c && (c->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) send(*it, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// The check state changes before the parent is told, so a parent that asks for it while handling
// BN_CLICKED gets the new one. Kinds that are not automatic only notify and leave the state to the
// parent.
void click(HWND hwnd) {
  UINT kind = kindOf(hwnd);
  ButtonData* d = data(hwnd);
  if (!d) return;
  if (kind == BS_AUTOCHECKBOX) send(hwnd, BM_SETCHECK, d->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  // Steps through unchecked (0), checked (1) and indeterminate (2), then back to 0.
  if (kind == BS_AUTO3STATE) send(hwnd, BM_SETCHECK, (d->check + 1) % 3, 0);
  if (kind == BS_AUTORADIOBUTTON) {
    send(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    clearRadioGroup(hwnd);
  }
  notifyParent(hwnd, BN_CLICKED);
}

bool pointInside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  // While the capture is held the pointer may be left of or above the button, so the coordinates
  // have to be read as signed values.
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&r, p) != FALSE;
}

LRESULT onButtonDown(HWND hwnd) {
  if (kindOf(hwnd) == BS_GROUPBOX) return 0;
  // With the capture held, the release reaches this button even when the pointer has left it.
  SetCapture(hwnd);
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (ButtonData* d = data(hwnd)) d->tracking = true;
  setPushed(hwnd, true);
  return 0;
}

LRESULT onButtonUp(HWND hwnd, LPARAM lParam) {
  ButtonData* d = data(hwnd);
  if (!d || !d->tracking) return 0;
  // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED that follows does not treat this as a
  // cancelled press.
  d->tracking = false;
  bool inside = pointInside(hwnd, lParam);
  setPushed(hwnd, false);
  ReleaseCapture();
  // A release outside the button is no click. The window is checked again because giving up the
  // capture sends messages, and their handlers may destroy it.
  if (inside && IsWindow(hwnd)) click(hwnd);
  return 0;
}

LRESULT onDoubleClick(HWND hwnd) {
  UINT kind = kindOf(hwnd);
  std::shared_ptr<Window> w = find(hwnd);
  if (isRadio(kind) || kind == BS_OWNERDRAW || (w && (w->style & BS_NOTIFY))) {
    notifyParent(hwnd, BN_DOUBLECLICKED);
    return 0;
  }
  // For the other kinds the second press of a double click counts as an ordinary press, so quick
  // clicking loses no clicks.
  return onButtonDown(hwnd);
}

// The dialog manager uses this answer to move the default-button mark and to handle the keyboard
// for radio buttons.
LRESULT dialogCode(HWND hwnd) {
  UINT kind = kindOf(hwnd);
  if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (isRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (kind == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

LRESULT paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return 0;
  std::shared_ptr<Window> w = find(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  UINT kind = kindOf(hwnd);
  if (kind == BS_OWNERDRAW && w && w->parent) {
    ButtonData* d = data(hwnd);
    // An owner-drawn button leaves all drawing to its parent, which gets the pressed, focus and
    // disabled states as flags along with the device context.
    DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE,
                        static_cast<UINT>((d && d->pushed ? ODS_SELECTED : 0) | (d && d->focused ? ODS_FOCUS : 0) |
                                          ((w->style & WS_DISABLED) ? ODS_DISABLED : 0)),
                        hwnd, dc, r, 0};
    send(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&item));
  } else {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT setCheck(HWND hwnd, WPARAM state) {
  ButtonData* d = data(hwnd);
  UINT kind = kindOf(hwnd);
  if (!d || !(isCheck(kind) || isRadio(kind))) return 0;
  UINT next = static_cast<UINT>(state) & 3;
  // Only the three-state kinds can be indeterminate; for the others 2 is stored as checked.
  if (next == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) next = BST_CHECKED;
  if (next != d->check) {
    d->check = next;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return 0;
}

}  // namespace

LRESULT buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonData* d = data(hwnd);
  if (!d) return 0;
  switch (message) {
    case WM_LBUTTONDOWN: return onButtonDown(hwnd);
    case WM_LBUTTONDBLCLK: return onDoubleClick(hwnd);
    case WM_MOUSEMOVE:
      if (d->tracking) setPushed(hwnd, pointInside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP: return onButtonUp(hwnd, lParam);
    case WM_CAPTURECHANGED:
      // Another window has taken the capture, so the press is dropped without a click.
      if (d->tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
        d->tracking = false;
        setPushed(hwnd, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) setPushed(hwnd, true);
      return 0;
    case WM_KEYUP:
      // A space key pressed elsewhere, or a press already cancelled by a loss of focus, leaves
      // pushed false, so its release does not click.
      if (wParam == VK_SPACE && d->pushed) {
        setPushed(hwnd, false);
        click(hwnd);
      }
      return 0;
    case WM_SETFOCUS:
      d->focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      if (find(hwnd)->style & BS_NOTIFY) notifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      d->focused = false;
      // Cancels a press by the space key; a mouse press goes on until the capture ends.
      if (d->pushed && !d->tracking) setPushed(hwnd, false);
      InvalidateRect(hwnd, nullptr, TRUE);
      if (find(hwnd)->style & BS_NOTIFY) notifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    case BM_GETCHECK: return d->check;
    case BM_SETCHECK: return setCheck(hwnd, wParam);
    case BM_GETSTATE:
      return d->check | (d->pushed ? BST_PUSHED : 0) | (d->focused ? BST_FOCUS : 0);
    case BM_SETSTATE: setPushed(hwnd, wParam != 0); return 0;
    case BM_SETSTYLE: {
      std::shared_ptr<Window> w = find(hwnd);
      // The low 16 bits hold the button's own styles and are replaced; the general window styles
      // above them are kept.
      w->style = (w->style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFF);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      // Goes the same way as a real click, with focus, capture and notification. Position 0,0 lies
      // inside any button whose client area is not empty, so the release counts.
      send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      send(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(d->image);
    case BM_SETIMAGE: {
      HANDLE previous = d->image;
      d->image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETTEXT: {
      // The default handling comes first so that the repaint follows the change of text.
      LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return dialogCode(hwnd);
    case WM_PAINT: return paint(hwnd);
    // Reports the background as done, because paint fills the whole client area itself or leaves
    // it to the owner.
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace rk::win
