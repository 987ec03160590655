// Painting: update rectangles, WM_PAINT and BeginPaint/EndPaint with the
// background erase, and the device contexts of windows on their surfaces
// (a raster of the client area, kept across sizes; a second one for the
// whole window).
#include <algorithm>

#include "../gdi/gdi_internal.h"
#include "window_internal.h"

namespace rk::win {

namespace {

constexpr COLORREF kFreshSurface = RGB(255, 255, 255);

// Made on first use and fitted to the current client size at each request. The raster object is
// kept and resized in place, so contexts already drawing on it stay on the same one.
std::shared_ptr<gdi::Raster> clientSurface(Window& w) {
  int width = clientWidth(w), height = clientHeight(w);
  if (!w.surface) {
    w.surface = std::make_shared<gdi::Raster>(width, height, false, kFreshSurface);
  } else {
    w.surface->resize(width, height, kFreshSurface);
  }
  return w.surface;
}

// Sized by the window's outer rectangle and separate from the client raster, so drawing on one
// does not appear in the other.
std::shared_ptr<gdi::Raster> wholeSurface(Window& w) {
  int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
  if (!w.wholeSurface) {
    w.wholeSurface = std::make_shared<gdi::Raster>(width, height, false, kFreshSurface);
  } else {
    w.wholeSurface->resize(width, height, kFreshSurface);
  }
  return w.wholeSurface;
}

// Looks at a window before its children. A hidden window ends its whole branch, but one outside
// the filter is still searched, because the filter window may lie below it.
HWND paintWindowBelow(HWND hwnd, HWND filter) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  bool wanted = !filter || filter == hwnd || IsChild(filter, hwnd);
  if (wanted && !IsRectEmpty(&w->update)) return hwnd;
  for (HWND child : w->children) {
    if (HWND found = paintWindowBelow(child, filter)) return found;
  }
  return nullptr;
}

}  // namespace

// Marks the full client area and asks for an erase. A window that is hidden, itself or through a
// parent, is left alone along with its children.
void invalidateAll(HWND hwnd, bool children) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w || !visibleChain(*w)) return;
  w->update = {0, 0, clientWidth(*w), clientHeight(*w)};
  w->updateErase = true;
  if (!children) return;
  for (HWND child : w->children) invalidateAll(child, true);
}

HWND findPaintWindow(HWND filter) {
  for (HWND top : sys().topLevel) {
    if (HWND found = paintWindowBelow(top, filter)) return found;
  }
  return nullptr;
}

}  // namespace rk::win

using namespace rk::win;
namespace gdi = rk::gdi;

RK_PLAT_API BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    for (HWND top : sys().topLevel) invalidateAll(top, true);
    return TRUE;
  }
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return FALSE;
  if (!visibleChain(*w)) return TRUE;  // hidden windows keep no update region
  RECT client{0, 0, clientWidth(*w), clientHeight(*w)};
  RECT area = client;
  // A rectangle wholly outside the client area succeeds and changes nothing.
  if (rect && !IntersectRect(&area, rect, &client)) return TRUE;
  // The union covers the space between as well: 0,0-10,10 joined with 90,90-100,100 becomes
  // 0,0-100,100.
  UnionRect(&w->update, &w->update, &area);
  // A call without erase does not withdraw an earlier request for one.
  if (erase) w->updateErase = true;
  return TRUE;
}

RK_PLAT_API BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return FALSE;
  // One rectangle stands for the region: validating a rectangle inside it keeps the
  // whole, except when that rectangle covers it.
  if (!rect) {
    w->update = {0, 0, 0, 0};
  } else {
    RECT both;
    IntersectRect(&both, rect, &w->update);
    // With an update area of 0,0-100,100, validating 0,0-50,100 changes nothing, while validating
    // 0,0-200,200 empties it.
    if (EqualRect(&both, &w->update)) w->update = {0, 0, 0, 0};
  }
  if (IsRectEmpty(&w->update)) w->updateErase = false;
  return TRUE;
}

RK_PLAT_API BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL erase) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return FALSE;
  if (out) *out = w->update;
  if (erase && w->updateErase && !IsRectEmpty(&w->update)) {
    HDC dc = GetDC(hwnd);
    send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
    // The erase handler may destroy the window, so it is looked up again and the result reflects
    // the state after the erase.
    if ((w = find(hwnd))) w->updateErase = false;
  }
  return w && !IsRectEmpty(&w->update) ? TRUE : FALSE;
}

RK_PLAT_API BOOL UpdateWindow(HWND hwnd) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return FALSE;
  // Sent straight to the window procedure instead of waiting for the message loop. The area stays
  // pending unless the handler validates it, as BeginPaint does.
  if (visibleChain(*w) && !IsRectEmpty(&w->update)) send(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

RK_PLAT_API HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w || !paint) return nullptr;
  *paint = {};
  HDC dc = GetDC(hwnd);
  paint->hdc = dc;
  paint->rcPaint = w->update;
  bool erase = w->updateErase;
  // Cleared before WM_ERASEBKGND is sent, so an area invalidated by that handler is kept for the
  // next paint.
  w->update = {0, 0, 0, 0};
  w->updateErase = false;
  // A zero result means the background was not erased; fErase then leaves that to the caller.
  if (erase) paint->fErase = send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

RK_PLAT_API BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}

RK_PLAT_API HDC GetDC(HWND hwnd) {
  if (!hwnd) return gdi::makeDc(gdi::DcType::kScreen, nullptr, gdi::screenRaster());
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return nullptr;
  HDC dc = gdi::makeDc(gdi::DcType::kWindow, hwnd, clientSurface(*w));
  // A new context starts with the font set for the window, if there is one.
  if (w->font) SelectObject(dc, w->font);
  return dc;
}

RK_PLAT_API HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return GetDC(nullptr);
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return nullptr;
  return gdi::makeDc(gdi::DcType::kWholeWindow, hwnd, wholeSurface(*w));
}

RK_PLAT_API int ReleaseDC(HWND, HDC dc) {
  std::shared_ptr<gdi::Dc> d = gdi::dcOf(dc);
  // Memory contexts are refused with 0; they are deleted with DeleteDC instead. The window
  // argument is not used.
  if (!d || d->type == gdi::DcType::kMemory) return 0;
  gdi::destroyDc(dc);
  return 1;
}

RK_PLAT_API HWND WindowFromDC(HDC dc) {
  std::shared_ptr<gdi::Dc> d = gdi::dcOf(dc);
  return d ? d->window : nullptr;
}
