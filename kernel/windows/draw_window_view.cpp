// The view of a drawing window: the rectangle of the drawing plane it shows
// at a number of drawing units per pixel (y upwards), centring, zooming,
// the remembered last view and the conversions between pixels and drawing
// points. Every change keeps the view (width + 1) x (height + 1) pixels wide.
#include <cmath>

#include "RkSys32.h"
#include "draw_windows.h"
#include "frame_window.h"

namespace krnl {

namespace {

// Keeps each view as a rectangle in drawing units together with the units per pixel in x and y.
// Changes of centre or ratio rebuild the rectangle from the pixel size about a centre and set the
// frame's refreshZoom flag. Ratio changes pass through setRatio, which enforces the limits and
// ties the y ratio to the screen aspect. The pixel conversions measure from the minimum corner, so
// they depend on the rectangle and ratios being changed together.
constexpr double kMinRatio = 2e-6;
constexpr double kMaxRatio = 1e32;
constexpr double kPixelMin = -32768.0;
constexpr double kPixelMax = 32767.0;

// A NaN fails both comparisons and is refused.
bool ratioAllowed(double r) { return r >= kMinRatio && r <= kMaxRatio; }

// A viewWidth of 799 at 0.5 units per pixel gives 800 * 0.5 = 400 units.
double viewWidthUnits(const DrawWindowRecord& w) { return (w.viewWidth + 1) * w.unitsX; }
double viewHeightUnits(const DrawWindowRecord& w) { return (w.viewHeight + 1) * w.unitsY; }

void centreOn(DrawWindowRecord& w, double x, double y) {
  double width = viewWidthUnits(w), height = viewHeightUnits(w);
  w.minX = x - width * 0.5;
  w.maxX = w.minX + width;
  w.minY = y - height * 0.5;
  w.maxY = w.minY + height;
  frame().refreshZoom = true;
}

bool setRatio(DrawWindowRecord& w, double r) {
  double ry = r / drawWindows().aspect;
  // Both ratios are tested before either is stored, so a refusal leaves the view untouched. With
  // an aspect of 1.25, a ratio of 2 gives 1.6 in y.
  if (!ratioAllowed(r) || !ratioAllowed(ry)) return false;
  w.unitsX = r;
  w.unitsY = ry;
  recentreView(w);
  return true;
}

// Rounds half away from zero; false outside the 16-bit pixel range.
bool toPixel(double value, LONG* out) {
  double rounded = value >= 0 ? std::floor(value + 0.5) : std::floor(value - 0.5);
  // Written as a negated range test so that NaN is refused before the integer conversion.
  if (!(rounded >= kPixelMin && rounded <= kPixelMax)) return false;
  *out = static_cast<LONG>(rounded);
  return true;
}

}  // namespace

void recentreView(DrawWindowRecord& w) {
  double width = viewWidthUnits(w), height = viewHeightUnits(w);
  // The old centre is taken from both edges, so maxX may be replaced only after this line. A view
  // from 0 to 400 whose width grows to 800 becomes -200 to 600.
  w.minX = (w.minX + w.maxX - width) / 2;
  w.maxX = w.minX + width;
  w.minY = (w.minY + w.maxY - height) / 2;
  w.maxY = w.minY + height;
  frame().refreshZoom = true;
}

}  // namespace krnl

using namespace krnl;

RK_API int tvsWndGetViewDevSize(DrawWindowRecord* window, int32_t* width, int32_t* height) {
  if (!isDrawWindow(window) || !width || !height) return 0;
  *width = window->viewWidth;
  *height = window->viewHeight;
  return 1;
}

RK_API int tvsWndGetViewLogSize(DrawWindowRecord* window, double* minX, double* minY, double* maxX, double* maxY) {
  if (!isDrawWindow(window) || !minX || !minY || !maxX || !maxY) return 0;
  *minX = window->minX;
  *minY = window->minY;
  *maxX = window->maxX;
  *maxY = window->maxY;
  return 1;
}

RK_API int tvsWndSetViewLogCenter(DrawWindowRecord* window, double x, double y) {
  if (!isDrawWindow(window)) return 0;
  centreOn(*window, x, y);
  return 1;
}

RK_API int tvsWndGetViewRatio(DrawWindowRecord* window, double* out) {
  if (!isDrawWindow(window) || !out) return 0;
  *out = window->unitsX;
  return 1;
}

RK_API int tvsWndSetViewRatio(DrawWindowRecord* window, double ratio) {
  if (!isDrawWindow(window)) return 0;
  return setRatio(*window, ratio) ? 1 : 0;
}

RK_API int tvsWndSetViewScale(DrawWindowRecord* window, double factor) {
  if (!isDrawWindow(window) || !(factor > 0)) return 0;
  // A factor above 1 zooms in: 2 units per pixel with factor 4 becomes 0.5. Zero, negative and NaN
  // factors were refused above.
  return setRatio(*window, window->unitsX / factor) ? 1 : 0;
}

RK_API int tvsWndConvDevToLog(DrawWindowRecord* window, POINT pixel, Vector* out) {
  if (!isDrawWindow(window) || !out) return 0;
  // Pixel 0 lies one pixel inside the minimum edge. With a height of 600, unitsY 1 and minY 0, row
  // 599 maps to 1 and row 0 to 600, inside a view reaching from 0 to 601.
  out->x = (pixel.x + 1.0) * window->unitsX + window->minX;
  out->y = ((window->viewHeight - pixel.y - 1.0) + 1.0) * window->unitsY + window->minY;
  return 1;
}

RK_API int tvsWndConvLogToDev(DrawWindowRecord* window, const Vector* point, POINT* out) {
  if (!isDrawWindow(window) || !point || !out) return 0;
  double dx = (point->x - window->minX) / window->unitsX - 1.0;
  if (!toPixel(dx, &out->x)) return 0;
  // Undoes the flip in tvsWndConvDevToLog. If y falls outside the pixel range, 0 is returned
  // although out->x has been written, so the result counts only on 1.
  double dy = (window->viewHeight - 1.0) - ((point->y - window->minY) / window->unitsY - 1.0);
  return toPixel(dy, &out->y) ? 1 : 0;
}

RK_API int tvsWndSaveLastView(DrawWindowRecord* window) {
  if (!isDrawWindow(window)) return 0;
  // The centre and ratio are kept instead of the edges, so a restore fits the view size of that
  // later moment.
  window->lastCenterX = (window->minX + window->maxX) * 0.5;
  window->lastCenterY = (window->minY + window->maxY) * 0.5;
  window->lastRatio = window->unitsX;
  window->lastView = 1;
  return 1;
}

RK_API int tvsWndRestoreLastView(DrawWindowRecord* window, int swap) {
  if (!isDrawWindow(window) || !window->lastView) return 0;
  // The present view is noted before it changes, so a swap lets repeated calls alternate between
  // two views.
  double x = (window->minX + window->maxX) * 0.5, y = (window->minY + window->maxY) * 0.5;
  double ratio = window->unitsX;
  centreOn(*window, window->lastCenterX, window->lastCenterY);
  setRatio(*window, window->lastRatio);  // a refused ratio keeps the present one
  if (swap) {
    window->lastCenterX = x;
    window->lastCenterY = y;
    window->lastRatio = ratio;
  }
  return 1;
}

RK_API int tvsWndIsLastViewSave(DrawWindowRecord* window) { return isDrawWindow(window) ? window->lastView : 0; }

RK_API int tvsWndClearLastView(DrawWindowRecord* window) {
  if (!isDrawWindow(window)) return 0;
  window->lastView = 0;
  return 1;
}
