// The Static control: a text (or an icon or bitmap), transparent to the
// mouse unless SS_NOTIFY, which makes clicks STN_CLICKED and STN_DBLCLK.
#include "../gdi/gdi_internal.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// The control stores these handles and does not destroy them; they stay with whoever set them and
// must outlive their use here.
struct StaticData : Extension {
  HANDLE image = nullptr;  // icon or bitmap
  HFONT font = nullptr;
};

StaticData* data(HWND hwnd) { return ensureExtension<StaticData>(hwnd); }

LRESULT paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return 0;
  std::shared_ptr<Window> w = find(hwnd);
  // The parent chooses the background through WM_CTLCOLORSTATIC. A window without a parent asks
  // itself, and its own default procedure supplies the brush.
  HWND parent = w && w->parent ? w->parent : hwnd;
  HBRUSH brush = reinterpret_cast<HBRUSH>(send(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                               reinterpret_cast<LPARAM>(hwnd)));
  if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, brush);
  // The type is a number in the low style bits, not a flag, so it is compared after masking.
  // SS_CENTER (1) and SS_RIGHT (2) share bits with SS_ICON (3) and would pass a plain bit test.
  if (w && (w->style & SS_TYPEMASK) == SS_ICON) {
    if (StaticData* d = data(hwnd)) DrawIcon(dc, 0, 0, static_cast<HICON>(d->image));
  }
  EndPaint(hwnd, &ps);
  return 0;
}

}  // namespace

LRESULT staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return 0;
  bool notify = w->style & SS_NOTIFY;
  switch (message) {
    // HTTRANSPARENT passes the mouse on to the window beneath, so a label does not block clicks
    // meant for what lies under it.
    case WM_NCHITTEST: return notify ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      // The style is tested here as well, because a click message can be sent directly without a
      // hit test.
      if (notify) notifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (notify) notifyParent(hwnd, STN_DBLCLK);
      return 0;
    case WM_SETTEXT: {
      // The default procedure stores the text; the repaint comes after it so that it shows the new
      // state.
      LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      if (StaticData* d = data(hwnd)) d->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: {
      StaticData* d = data(hwnd);
      return reinterpret_cast<LRESULT>(d ? d->font : nullptr);
    }
    case STM_SETICON:
    case STM_SETIMAGE: {
      StaticData* d = data(hwnd);
      if (!d) return 0;
      // The old handle is returned so that the caller can release it. Icons and bitmaps share this
      // one slot, so setting either replaces the other.
      HANDLE previous = d->image;
      // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam, where wParam names the
      // image type.
      d->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON:
    case STM_GETIMAGE: {
      StaticData* d = data(hwnd);
      return reinterpret_cast<LRESULT>(d ? d->image : nullptr);
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_PAINT: return paint(hwnd);
    // paint fills the whole client area with the parent's brush, so erasing first would just
    // flicker.
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace rk::win
