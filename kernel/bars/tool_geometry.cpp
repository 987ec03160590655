// The tool windows' arithmetic.
#include "tool_geometry.h"

#include <algorithm>
#include <cmath>

namespace krnl {

// ---------------------------------------------------------------- zoom image

int zoomRound(double value) {
  // Converting a NaN to int is undefined, so it is caught first.
  if (std::isnan(value)) return 0;
  // Moves half a unit away from zero before the cut: 2.5 gives 3 and -2.5 gives -3.
  double r = value >= 0.0 ? value + 0.5 : value - 0.5;
  // Holds far-off points to the 16-bit range, which also keeps the conversion defined: 1e9 becomes
  // 32767.
  r = std::clamp(r, -32768.0, 32767.0);
  return static_cast<int>(r);  // towards zero: halves go away from it
}

// Pixel rows grow downwards and drawing y upwards, hence the subtraction from v.h. With x0 = 0 and
// s = 2, x = 10 falls on pixel 4, and zoomToDrawing takes 4 back to (4 + 1) * 2 = 10.
POINT zoomToPixel(const ZoomView& v, double x, double y) {
  return {zoomRound((x - v.x0) / v.s - 1.0), zoomRound(v.h - (y - v.y0) / v.s)};
}

void zoomToDrawing(const ZoomView& v, int px, int py, double* x, double* y) {
  *x = (px + 1) * v.s + v.x0;
  *y = (v.h - py) * v.s + v.y0;
}

bool zoomSetScale(ZoomView& v, double s) {
  // Written as a negated range test so that a NaN is refused too; the view is then unchanged.
  if (!(s >= kZoomScaleMin && s <= kZoomScaleMax)) return false;
  v.s = s;
  // Keeps the centre. This must read the old x1 before the next line replaces it: w = 99 with 0 to
  // 200 at s = 1 becomes 50 to 150.
  v.x0 = (v.x1 + v.x0 - (v.w + 1) * s) / 2.0;
  v.x1 = v.x0 + (v.w + 1) * s;
  v.y0 = (v.y1 + v.y0 - (v.h + 1) * s) / 2.0;
  v.y1 = v.y0 + (v.h + 1) * s;
  return true;
}

// Leaves the span at (w + 1) * s on x and (h + 1) * s on y, the relation the other zoom functions
// build on.
void zoomCentreOn(ZoomView& v, double x, double y) {
  v.x0 = x - (v.w + 1) * v.s / 2.0;
  v.x1 = v.x0 + (v.w + 1) * v.s;
  v.y0 = y - (v.h + 1) * v.s / 2.0;
  v.y1 = v.y0 + (v.h + 1) * v.s;
}

void zoomResize(ZoomView& v, int w, int h) {
  // The centre is taken before the size changes; the scale stays.
  const double cx = (v.x0 + v.x1) / 2.0, cy = (v.y0 + v.y1) / 2.0;
  v.w = w;
  v.h = h;
  zoomCentreOn(v, cx, cy);
}

bool zoomFitExtents(ZoomView& v, double minX, double minY, double maxX, double maxY) {
  const double width = maxX - minX, height = maxY - minY;
  if (!(width > kZoomThinnest && height > kZoomThinnest)) return false;
  // The factor 1.1 leaves some room around the extents, and the tighter axis decides. A span of
  // 220 for a width of 100 gives 2, which halves the scale.
  const double r = std::min((v.x1 - v.x0) / (width * 1.1), (v.y1 - v.y0) / (height * 1.1));
  // A scale out of range is refused, but the view is still centred below.
  zoomSetScale(v, v.s / r);
  zoomCentreOn(v, (minX + maxX) / 2.0, (minY + maxY) / 2.0);
  return true;
}

bool zoomToRectangle(ZoomView& v, POINT a, POINT b, bool zoomOut) {
  if (a.x == b.x || a.y == b.y) return false;
  double ax, ay, bx, by;
  zoomToDrawing(v, a.x, a.y, &ax, &ay);
  zoomToDrawing(v, b.x, b.y, &bx, &by);
  const double width = std::fabs(bx - ax), height = std::fabs(by - ay);
  if (!(width > kZoomThinnest && height > kZoomThinnest)) return false;
  const double spanX = v.x1 - v.x0, spanY = v.y1 - v.y0;
  // A rectangle a quarter of the view wide and high gives 4 zooming in and 0.25 zooming out, so s
  // is divided or multiplied by 4.
  const double r = zoomOut ? std::min(width / spanX, height / spanY) : std::min(spanX / width, spanY / height);
  zoomSetScale(v, v.s / r);
  zoomCentreOn(v, (ax + bx) / 2.0, (ay + by) / 2.0);
  return true;
}

double zoomViewFactor(double width, double height, double a, double b) {
  // For positive sizes this is the smaller of width / a and height / b: 200 by 100 with 50 and 50
  // gives 2.
  return a / width <= b / height ? height / b : width / a;
}

// ---------------------------------------------------------------- tool box

int toolBoxMinWidth(const ToolBoxMetrics& m) { return m.bw + 2 * (m.m + m.fy); }

int toolBoxMinHeight(const ToolBoxMetrics& m) { return 2 * (m.fy + m.g) - m.cyb + m.cap + m.bh; }

namespace {

// The entries after index i up to the next separator or the end.
int runAfter(const ToolBoxEntries& entries, size_t i) {
  // This count lets flow see whether the next group fits as a whole.
  int n = 0;
  for (size_t k = i + 1; k < entries.size() && entries[k]; ++k) ++n;
  return n;
}

// Places the buttons for a width; the rows down to the last button (a row
// left empty above it counts, one below it does not) and the largest x a
// button got (the margin at least).
struct Flow {
  std::vector<POINT> places;
  int rows = 1;
  int largestX = 0;
};

Flow flow(const ToolBoxMetrics& m, const ToolBoxEntries& entries, int width) {
  Flow f;
  f.largestX = m.m;
  const int available = width - 2 * m.fx;
  int x = m.m, y = m.g;
  // Set when lack of width broke the current group; the next separator then starts a new row.
  bool wrapped = false;
  bool rowUsed = false;
  auto newRow = [&] {
    x = m.m;
    y += m.bh + m.g;
    rowUsed = false;
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i]) {
      // rowUsed guarantees a row its first button even if the width is too small for it.
      if (rowUsed && x + m.bw + m.m > available) {
        newRow();
        wrapped = true;
      }
      f.places.push_back({x, y});
      // Derived from y, so skipped rows count: with g = 3 and bh = 29, y = 67 is row 3.
      f.rows = (y - m.g) / (m.bh + m.g) + 1;
      f.largestX = std::max(f.largestX, x);
      rowUsed = true;
      // Neighbours share one border line, so 31-pixel buttons step by 30.
      x += m.bw - m.cxb;
    } else if (wrapped) {
      newRow();
      wrapped = false;
    } else if (x + (m.bw - m.cxb) * runAfter(entries, i) + 2 * (m.cxb + m.m) > available) {
      // The following group would not fit beside this one, so it starts a row of its own.
      newRow();
    } else {
      x += m.cxb + m.m;
    }
  }
  return f;
}

}  // namespace

std::vector<POINT> toolBoxLayout(const ToolBoxMetrics& m, const ToolBoxEntries& entries, int width) {
  return flow(m, entries, width).places;
}

SIZE toolBoxSizeFor(const ToolBoxMetrics& m, const ToolBoxEntries& entries, int width) {
  // Unused room is dropped, so the result can be narrower than the width asked for.
  const Flow f = flow(m, entries, std::max(width, toolBoxMinWidth(m)));
  const int w = f.largestX + m.bw + m.m + 2 * m.fy;
  const int h = (m.g + m.bh) * f.rows + 2 * m.fy - m.cyb + m.cap + m.g;
  return {std::max(w, toolBoxMinWidth(m)), std::max(h, toolBoxMinHeight(m))};
}

SIZE sysKrnlFitToolBoxWidth(const ToolBoxMetrics& m, const ToolBoxEntries& entries, int height) {
  height = std::max(height, toolBoxMinHeight(m));
  const int entriesCount = static_cast<int>(entries.size());
  SIZE size = toolBoxSizeFor(m, entries, m.cxb + (m.bw - m.cxb) * entriesCount + 2 * (m.fx + m.m));
  while (size.cx > toolBoxMinWidth(m)) {
    // One pixel less forces the next break, and the fitted width jumps to it. Four 31 by 29
    // buttons (border 1, frame and margin 4, g = 3, caption 18) go from 137 by 60 to 107 by 92 to
    // 77 by 92 for a height of 100; the next try, 156 high, ends the loop.
    SIZE narrower = toolBoxSizeFor(m, entries, size.cx - 1);
    if (narrower.cy > height || narrower.cx >= size.cx) break;
    size = narrower;
  }
  return size;
}

// ---------------------------------------------------------------- icon bar

IconPopupLayout iconPopupLayout(const IconBarMetrics& m, int entries, int taken) {
  IconPopupLayout p;
  p.lines = entries < 7 ? 1 : 2;
  // Rounds up, so 7 entries give lines of 4 and 3; the minimum of 1 avoids dividing by zero below.
  p.perLine = std::max(1, (entries + p.lines - 1) / p.lines);
  p.width = (m.bw - 1) * p.perLine + 2 * (m.cxb + m.hm) - 1;
  p.height = (m.bh - 1) * p.lines + 2 * (m.cyb + m.vm) - 1;
  for (int k = 0; k < taken; ++k) {
    const int left = (k % p.perLine) * (m.bw - 1) + m.hm - 1;
    const int top = (k / p.perLine) * (m.bh - 1) + m.vm - 1;
    p.items.push_back({left, top, left + m.bw, top + m.bh});
  }
  return p;
}

std::vector<RECT> iconButtonRects(const IconBarMetrics& m, const std::vector<bool>& separators) {
  std::vector<RECT> out;
  int x = m.hm, y = m.vm;
  for (bool separator : separators) {
    if (separator) {
      // Closes a half-filled row first; the gap is added in either case.
      if (x != m.hm) {
        x = m.hm;
        y += m.bh - 1;
      }
      y += m.vm;
      continue;
    }
    out.push_back({x, y, x + m.bw, y + m.bh});
    // Buttons alternate between two columns, sharing a border line.
    if (x == m.hm) {
      x += m.bw - 1;
    } else {
      x = m.hm;
      y += m.bh - 1;
    }
  }
  return out;
}

// The shared line takes off one pixel: hm = 3 and bw = 24 give 53.
int iconColumnsWidth(const IconBarMetrics& m) { return 2 * (m.hm + m.bw) - 1; }

int iconBarWidth(const IconBarMetrics& m) { return m.cxb + iconColumnsWidth(m); }

}  // namespace krnl
