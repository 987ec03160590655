// The ScrollBar control: position and range (0..100 at creation), the
// arrows, the page areas and the thumb drawn along its length; a click
// sends the parent WM_HSCROLL / WM_VSCROLL with the SB_ code of the part hit
// and SB_ENDSCROLL; the parent moves the bar. SetScrollPos and its
// companions serve SB_CTL bars.
#include <algorithm>

#include "RkWinTestModal.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// The state behind the SBM_ messages. setPosition and setRange keep position inside
// minimum..maximum, or at minimum if the range is inverted.
struct ScrollData : Extension {
  int position = 0;
  int minimum = 0;
  int maximum = 100;
};

// Guards the public functions below: a null, destroyed or differently classed window is turned
// away before an SBM_ message is sent to it.
bool isScrollBar(HWND hwnd) {
  std::shared_ptr<Window> w = find(hwnd);
  return w && equalFold(w->cls->name, "ScrollBar");
}
ScrollData* data(HWND hwnd) { return ensureExtension<ScrollData>(hwnd); }
bool vertical(HWND hwnd) { return find(hwnd)->style & SBS_VERT; }

// Reports an action to the parent and leaves position alone; the bar moves when the parent answers
// with SetScrollPos. MAKEWPARAM keeps the low 16 bits of thumb. A bar without a parent does
// nothing.
void sendAction(HWND hwnd, int code, int thumb) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w || !w->parent) return;
  UINT message = vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
  send(w->parent, message, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(hwnd));
  // The handler of the first message may destroy the bar or detach it, so window and parent are
  // looked up again before SB_ENDSCROLL.
  if (IsWindow(hwnd) && find(hwnd)->parent) {
    send(find(hwnd)->parent, message, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(hwnd));
  }
}

// The thumb's span along the bar (client pixels), between the two arrows.
void thumbSpan(HWND hwnd, const ScrollData& d, int* from, int* to, int* arrow, int* length) {
  RECT r;
  GetClientRect(hwnd, &r);
  *length = vertical(hwnd) ? r.bottom : r.right;
  // Arrows are square, as long as the bar is thick, but at most half its length. A bar 20 long and
  // 16 thick gets two arrows of 10, no track and a thumb of length 0.
  int across = vertical(hwnd) ? r.right : r.bottom;
  *arrow = std::min(across, *length / 2);
  int track = std::max(*length - 2 * *arrow, 0);
  int thumb = std::min(*arrow, track);
  int range = d.maximum - d.minimum;
  // The thumb's leading edge travels track - thumb pixels, so at maximum it touches the far arrow.
  // MulDiv multiplies in 64 bits and rounds; an empty or inverted range puts the thumb at the
  // start and avoids dividing by zero.
  int offset = range > 0 ? MulDiv(d.position - d.minimum, track - thumb, range) : 0;
  *from = *arrow + offset;
  *to = *from + thumb;
}

LRESULT onButtonDown(HWND hwnd, LPARAM lParam) {
  ScrollData* d = data(hwnd);
  int from, to, arrow, length;
  thumbSpan(hwnd, *d, &from, &to, &arrow, &length);
  int at = vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
  // The tests run from the ends inward. With the 116-pixel bar above, 0 to 15 is line up, 100 and
  // beyond line down, 16 to 49 page up and 66 to 99 page down; a press on the thumb, 50 to 65,
  // sends nothing.
  if (at < arrow) {
    sendAction(hwnd, SB_LINEUP, 0);
  } else if (at >= length - arrow) {
    sendAction(hwnd, SB_LINEDOWN, 0);
  } else if (at < from) {
    sendAction(hwnd, SB_PAGEUP, 0);
  } else if (at >= to) {
    sendAction(hwnd, SB_PAGEDOWN, 0);
  }
  return 0;
}

LRESULT paint(HWND hwnd, ScrollData& d) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return 0;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_SCROLLBAR));
  int from, to, arrow, length;
  thumbSpan(hwnd, d, &from, &to, &arrow, &length);
  bool v = vertical(hwnd);
  RECT first = v ? RECT{0, 0, r.right, arrow} : RECT{0, 0, arrow, r.bottom};
  RECT last = v ? RECT{0, length - arrow, r.right, length} : RECT{length - arrow, 0, length, r.bottom};
  RECT thumb = v ? RECT{0, from, r.right, to} : RECT{from, 0, to, r.bottom};
  // The thumb is drawn last, over the filled track; each part is a filled face with a one-pixel
  // frame.
  for (const RECT& part : {first, last, thumb}) {
    FillRect(dc, &part, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &part, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  EndPaint(hwnd, &ps);
  return 0;
}

int setPosition(HWND hwnd, ScrollData& d, int position, bool redraw) {
  int previous = d.position;
  // std::clamp requires its upper bound not to be below the lower one, so the max covers an
  // inverted range, which then pins the position to minimum.
  d.position = std::clamp(position, d.minimum, std::max(d.minimum, d.maximum));
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
  // The previous position is the result SBM_SETPOS and SetScrollPos hand to the caller.
  return previous;
}

void setRange(HWND hwnd, ScrollData& d, int minimum, int maximum, bool redraw) {
  d.minimum = minimum;
  d.maximum = maximum;
  // Both bounds are stored first, then the old position is clamped again: at 50, a new range of
  // 0..30 moves it to 30.
  setPosition(hwnd, d, d.position, redraw);
}

}  // namespace

LRESULT scrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ScrollData* d = data(hwnd);
  if (!d) return 0;
  switch (message) {
    case SBM_SETPOS: return setPosition(hwnd, *d, static_cast<int>(wParam), lParam != 0);
    case SBM_GETPOS: return d->position;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      setRange(hwnd, *d, static_cast<int>(wParam), static_cast<int>(lParam), message == SBM_SETRANGEREDRAW);
      return 0;
    case SBM_GETRANGE:
      // Either pointer may be null if the caller wants just one bound.
      if (wParam) *reinterpret_cast<int*>(wParam) = d->minimum;
      if (lParam) *reinterpret_cast<int*>(lParam) = d->maximum;
      return 0;
    case WM_LBUTTONDOWN:
    // A fast second press arrives as a double click; treating it as a press keeps rapid clicking
    // on an arrow from losing steps.
    case WM_LBUTTONDBLCLK: return onButtonDown(hwnd, lParam);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_PAINT: return paint(hwnd, *d);
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace rk::win

namespace rk::wintest {

// Sends any SB_ code with a thumb value straight to the parent, including codes that clicks on the
// bar do not produce. False means the window is no scroll bar.
bool scrollAction(HWND bar, int code, int thumb) {
  if (!rk::win::isScrollBar(bar)) return false;
  rk::win::sendAction(bar, code, thumb);
  return true;
}

}  // namespace rk::wintest

using namespace rk::win;

// Returns the previous position. A result of 0 can also mean that the window was refused or is not
// addressed with SB_CTL.
RK_PLAT_API int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  if (bar != SB_CTL || !isScrollBar(window)) return 0;
  return static_cast<int>(SendMessageA(window, SBM_SETPOS, static_cast<WPARAM>(position), redraw));
}

RK_PLAT_API int GetScrollPos(HWND window, int bar) {
  if (bar != SB_CTL || !isScrollBar(window)) return 0;
  return static_cast<int>(SendMessageA(window, SBM_GETPOS, 0, 0));
}

RK_PLAT_API BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  if (bar != SB_CTL || !isScrollBar(window)) return FALSE;
  // Negative bounds survive the trip: the cast to WPARAM is undone by the cast to int in
  // scrollBarProc.
  SendMessageA(window, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
  return TRUE;
}

RK_PLAT_API BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
  if (!minimum || !maximum) return FALSE;
  *minimum = *maximum = 0;
  if (bar != SB_CTL || !isScrollBar(window)) return FALSE;
  SendMessageA(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
  return TRUE;
}
