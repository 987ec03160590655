// Views of the command library: a document's drawing windows (the kernel's
// windows) with the fit of the whole drawing, the zoom to a rectangle and
// the print command, which reaches a view through its window.
#include <algorithm>
#include <cmath>

#include "RkDB32.h"
#include "RkSys32.h"
#include "cmd_internal.h"

namespace {

// The property under which the window carries its CVokView, so that viewProc, a plain callback,
// can find the view again from the window handle alone.
constexpr const char* kViewProp = "VokView";
// Holds the window procedure that viewProc replaced. Its presence also tells vokHookViewWindow
// that the window is already hooked.
constexpr const char* kOldProcProp = "VokViewProc";
constexpr double kZoomAllMargin = 1.15;  // the margin the engine fits whole drawings with

// Both properties are read before anything else because WM_NCDESTROY removes them. That last
// message then still reaches the old procedure through the local copy.
LRESULT viewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* old = reinterpret_cast<WNDPROC>(GetPropA(window, kOldProcProp));
  auto* view = static_cast<CVokView*>(GetPropA(window, kViewProp));
  if (message == WM_COMMAND && LOWORD(wParam) == kVokCmdFilePrint && view) {
    view->OnFilePrint();
    return 0;
  }
  if (message == WM_NCDESTROY) vokUnhookViewWindow(window);
  return old ? CallWindowProcA(old, window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

DrawWindowRecord* recordOf(HWND window) { return window ? sysWndConvWinToTvs(window) : nullptr; }

// Centres the view on the box and fits it in with the margin.
int showBox(DrawWindowRecord* w, double minX, double minY, double maxX, double maxY, BOOL redraw) {
  int32_t width = 0, height = 0;
  if (!w || !tvsWndGetViewDevSize(w, &width, &height) || width <= 0 || height <= 0) return 0;
  // Drawing units per device unit, taken from the tighter axis so that both sides fit. A 200 by
  // 100 box in a 400 by 100 window gives max(0.5, 1) = 1.
  double ratio = std::max((maxX - minX) / width, (maxY - minY) / height);
  // A single point gives ratio 0 and is refused, while a horizontal or vertical line still has one
  // positive side and fits. Written as a negation, the test also refuses NaN.
  if (!(ratio > 0) || !std::isfinite(ratio)) return 0;
  if (!tvsWndSetViewRatio(w, ratio) || !tvsWndSetViewLogCenter(w, (minX + maxX) / 2, (minY + maxY) / 2)) return 0;
  if (redraw) tvsWndRedrawWindow(w);
  return 1;
}

}  // namespace

void vokHookViewWindow(CVokView* view) {
  HWND window = view->GetSafeHwnd();
  SetPropA(window, kViewProp, view);
  // A second view on the same window only replaces the view property. Hooking again would store
  // viewProc as its own old procedure, and it would call itself without end.
  if (GetPropA(window, kOldProcProp)) return;
  LONG_PTR old = SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&viewProc));
  SetPropA(window, kOldProcProp, reinterpret_cast<HANDLE>(old));
}

void vokUnhookViewWindow(HWND window) {
  if (!IsWindow(window)) return;
  auto old = reinterpret_cast<LONG_PTR>(RemovePropA(window, kOldProcProp));
  RemovePropA(window, kViewProp);
  if (old) SetWindowLongPtrA(window, GWLP_WNDPROC, old);
}

CVokView::CVokView(CVokDoc* document, HWND window) : document_(document), window_(window) {
  vokHookViewWindow(this);
}

CVokView::~CVokView() {
  // Only the view the window currently carries may unhook it. An earlier view that was replaced on
  // the same window leaves its successor's hook alone.
  if (IsWindow(window_) && GetPropA(window_, kViewProp) == this) vokUnhookViewWindow(window_);
}

int CVokView::kZoomAll(BOOL redraw) {
  DrawWindowRecord* w = recordOf(window_);
  Vector min{}, max{};
  if (!w || !tvsDbGetAreaMinMax(w->drawingId, 0, 0, 0, &min, &max)) return 0;
  double cx = (min.x + max.x) / 2, cy = (min.y + max.y) / 2;
  // The half sides grow about the centre: an extent of 0 to 100 has centre 50 and half side 57.5,
  // so -7.5 to 107.5 is shown.
  double hx = (max.x - min.x) / 2 * kZoomAllMargin, hy = (max.y - min.y) / 2 * kZoomAllMargin;
  return showBox(w, cx - hx, cy - hy, cx + hx, cy + hy, redraw);
}

// The corners may come in any order, since they are sorted into minimum and maximum here. Unlike
// kZoomAll, no margin is added.
int CVokView::cxZoomRect(tagDVT2D corner1, tagDVT2D corner2, BOOL redraw) {
  return showBox(recordOf(window_), std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y),
                 std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y), redraw);
}

void CVokView::OnFilePrint() { vokRecordOperation("FilePrint", 0, nullptr, nullptr); }
