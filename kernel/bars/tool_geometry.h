// The arithmetic of the tool windows, apart from their windows: the zoom
// image's mapping between drawing coordinates and pixels with its scale
// and the zooms that change it, the flow of a tool box's buttons into rows
// with the box sizes that follow, and the places of the icon bar's buttons
// and of the items in their popups.
#pragma once

#include <vector>

#include "RkWin.h"

namespace krnl {

// ---------------------------------------------------------------- zoom image

// The drawing rectangle x0, y0 .. x1, y1 an image of w by h pixels covers
// at s drawing units per pixel: x1 - x0 = (w + 1) s, y1 - y0 = (h + 1) s.
struct ZoomView {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  double s = 1.0;
  int w = 0, h = 0;
};

constexpr double kZoomScaleMin = 2e-6;
constexpr double kZoomScaleMax = 1e32;
// Extents and dragged rectangles at most this wide or high do not zoom.
constexpr double kZoomThinnest = 1e-6;

// Half away from zero, then the next lower whole number, kept to -32768..32767.
int zoomRound(double value);
POINT zoomToPixel(const ZoomView& view, double x, double y);
void zoomToDrawing(const ZoomView& view, int px, int py, double* x, double* y);
// A new scale about the same centre; false (nothing changed) outside
// kZoomScaleMin..kZoomScaleMax.
bool zoomSetScale(ZoomView& view, double s);
void zoomCentreOn(ZoomView& view, double x, double y);
// A new image size: the scale and the centre are kept.
void zoomResize(ZoomView& view, int w, int h);
// Fits the image to the extents with a tenth to spare, centred on them;
// false (nothing changed) when they are too thin in either direction.
bool zoomFitExtents(ZoomView& view, double minX, double minY, double maxX, double maxY);
// The rectangle between two image pixels fills the image in its tighter
// direction (zoomOut false), or the image shrinks into it (zoomOut true),
// centred on it; false when the pixels do not differ in x and in y or the
// rectangle is too thin.
bool zoomToRectangle(ZoomView& view, POINT a, POINT b, bool zoomOut);
// The factor by which a drawing window whose view is width by height
// drawing units enlarges to show a rectangle of a by b units.
double zoomViewFactor(double width, double height, double a, double b);

// ---------------------------------------------------------------- tool box

struct ToolBoxMetrics {
  int bw = 33, bh = 31;   // button size
  int m = 5, g = 4;       // margin beside the buttons, gap above and between rows
  int cxb = 1, cyb = 1;   // border width and height
  int fx = 4, fy = 4;     // sizing frame width and height
  int cap = 19;           // caption height
};

// A box's entries in order: true for a command button, false for a separator.
using ToolBoxEntries = std::vector<bool>;

int toolBoxMinWidth(const ToolBoxMetrics& m);
int toolBoxMinHeight(const ToolBoxMetrics& m);
// The client positions of the buttons in a window `width` wide.
std::vector<POINT> toolBoxLayout(const ToolBoxMetrics& m, const ToolBoxEntries& entries, int width);
// The window size the buttons need at a width (raised to the minimum first).
SIZE toolBoxSizeFor(const ToolBoxMetrics& m, const ToolBoxEntries& entries, int width);
// The narrowest window whose buttons fit in the height (raised to the minimum).
SIZE sysKrnlFitToolBoxWidth(const ToolBoxMetrics& m, const ToolBoxEntries& entries, int height);

// ---------------------------------------------------------------- icon bar

struct IconBarMetrics {
  int bw = 33, bh = 31;  // button size
  int hm = 5, vm = 4;    // horizontal and vertical margin
  int cxb = 1, cyb = 1;  // border width and height
};

// One group's popup: items per line, lines, its size and its items'
// rectangles (of the items taken, in order).
struct IconPopupLayout {
  int perLine = 0;
  int lines = 0;
  int width = 0;
  int height = 0;
  std::vector<RECT> items;
};

// A popup of `entries` places holding `taken` items (taken <= entries).
IconPopupLayout iconPopupLayout(const IconBarMetrics& m, int entries, int taken);
// The buttons' rectangles in two columns; `separators[i]` is true where
// the bar's i-th entry is a separator, false for a button.
std::vector<RECT> iconButtonRects(const IconBarMetrics& m, const std::vector<bool>& separators);
// The width of the two columns with their margins: the client width of a
// floating bar.
int iconColumnsWidth(const IconBarMetrics& m);
// A docked bar's width: the columns and the border line at its inner side.
int iconBarWidth(const IconBarMetrics& m);

}  // namespace krnl
