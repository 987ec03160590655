// Points between the units of the clipboard's pictures and the screen: a
// mapping mode's logical units, hundredths of millimetres and pixels on a
// DC of the window (its mapping mode put back), and drawing points of a
// drawing window through its pixels.
#include <cstdlib>

#include "RkSrvc32/clipboard.h"
#include "RkSys32/windows.h"
#include "RkWinGdi.h"
#include "RkWinUser.h"
#include "clipboard.h"

namespace clipb {

// The point passes through device pixels: `fromMode` is set to reach them and `toMode` to leave
// them. Pixels are whole, so converting there and back may not return the same point. `out` is
// written only on success.
bool convertPoint(HWND window, int fromMode, int toMode, const POINT& in, POINT* out) {
  if (!out) return false;
  HDC dc = GetDC(window);
  if (!dc) return false;
  // SetMapMode returns the previous mode, or 0 when it fails, and then there is nothing to put
  // back. A window with a DC of its own would otherwise keep the changed mode after the release.
  int kept = SetMapMode(dc, fromMode);
  POINT p = in;
  LPtoDP(dc, &p, 1);
  SetMapMode(dc, toMode);
  DPtoLP(dc, &p, 1);
  if (kept) SetMapMode(dc, kept);
  ReleaseDC(window, dc);
  *out = p;
  return true;
}

}  // namespace clipb

using clipb::convertPoint;

RK_API int sysClipbConvMMToText(HWND window, int mode, const POINT* in, POINT* out) {
  return in && convertPoint(window, mode, MM_TEXT, *in, out) ? 1 : 0;
}

RK_API int sysClipbConvHiMetricToText(HWND window, const POINT* in, POINT* out) {
  return in && convertPoint(window, MM_HIMETRIC, MM_TEXT, *in, out) ? 1 : 0;
}

RK_API int sysClipbConvTextToHiMetric(HWND window, const POINT* in, POINT* out) {
  return in && convertPoint(window, MM_TEXT, MM_HIMETRIC, *in, out) ? 1 : 0;
}

RK_API int sysClipbConvLogToHiMetric(DrawWindowRecord* window, const Vector* in, POINT* out) {
  if (!window || !in || !out) return 0;
  POINT pixel{};
  // The drawing window maps its point to a pixel first; the system window behind it then supplies
  // the DC that turns pixels into hundredths of a millimetre.
  if (!tvsWndConvLogToDev(window, in, &pixel)) return 0;
  HWND system = sysWndConvTvsToWin(window);
  return system && sysClipbConvTextToHiMetric(system, &pixel, out) ? 1 : 0;
}

RK_API int sysClipbConvHiMetricToLog(DrawWindowRecord* window, const POINT* in, Vector* out) {
  if (!window || !in || !out) return 0;
  HWND system = sysWndConvTvsToWin(window);
  POINT pixel{};
  if (!system || !sysClipbConvHiMetricToText(system, in, &pixel)) return 0;
  // The way back to drawing units uses the drawing window found from the system window, so that
  // lookup must succeed too.
  DrawWindowRecord* again = sysWndConvWinToTvs(system);
  return again && tvsWndConvDevToLog(again, pixel, out) ? 1 : 0;
}

RK_API int sysClipbGetMetaFileSize(const METAFILEPICT* picture, DrawWindowRecord* window, int32_t* width,
                                   int32_t* height) {
  if (!picture || !width || !height || picture->mm == MM_ISOTROPIC) return 0;
  HWND system = window ? sysWndConvTvsToWin(window) : nullptr;
  if (!system) return 0;
  POINT extent{picture->xExt, picture->yExt}, pixels{};
  // Anisotropic extents are hundredths of a millimetre; other modes use their own units. Where 96
  // pixels make an inch, a yExt of 2540 becomes -96, since y points up in that mode, and the
  // absolute value gives 96.
  int mode = picture->mm == MM_ANISOTROPIC ? MM_HIMETRIC : picture->mm;
  if (!convertPoint(system, mode, MM_TEXT, extent, &pixels)) return 0;
  *width = std::abs(pixels.x);
  *height = std::abs(pixels.y);
  return 1;
}
