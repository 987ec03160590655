// The curve and point primitives: circles, ellipses and arcs (straight
// into device points when wholly in view), elliptic arcs, single
// pixels, point marks, plain texts and the clearing of a window's view.
#include <cmath>
#include <cstring>

#include "RkDB32/extbox.h"
#include "RkDB32/vgdi.h"
#include "RkSys32/windows.h"
#include "render/clip_rect.h"
#include "render/colour_table.h"
#include "render/curves.h"
#include "render/polylines.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

constexpr double kMarkInset = 1.0;       // plot and print: point marks this far inside the frame
constexpr double kCrossMarkInset = 2.0;  // the cross mark

// Fewer than two points make no line and count as failure. Pass `fast` only when the whole curve
// has passed fastPathFor, since that path does not clip.
int drawCurve(const std::vector<Vector>& points, bool fast) {
  if (points.size() < 2) return 0;
  int n = static_cast<int>(points.size());
  return fast ? unclippedPolyline(points.data(), n) : maskedPolyline(points.data(), n);
}

// The point in the frame its view is kept in (the paper frame on plot and
// print devices).
Vector inViewFrame(const Vector& p) { return isOutputKind(vgdi().kind) ? toPaper(paperFrame(), p) : p; }

// Expects p already converted by inViewFrame. On plot and print devices the whole mark must keep
// its inset: with a view from 0 to 100 and an inset of 2, x may run from 2 to 98, both included.
// Elsewhere the inset is ignored and only the centre must be in view.
bool markFits(const Vector& p, double inset) {
  const ExtBox& v = vgdi().view;
  if (!isOutputKind(vgdi().kind)) return outcode(p, v) == 0;
  return p.x - v.minX >= inset && v.maxX - p.x >= inset && p.y - v.minY >= inset && v.maxY - p.y >= inset;
}

void line(HDC dc, POINT a, POINT b) {
  POINT points[] = {a, b};
  Polyline(dc, points, 2);
}

// Only shape 0 uses `colour`; the square and the cross are drawn with the pen selected in the
// device context.
void mark(HDC dc, POINT c, uint8_t shape, COLORREF colour) {
  switch (shape) {
    case 0:
      SetPixel(dc, c.x - 1, c.y, colour);
      SetPixel(dc, c.x, c.y + 1, colour);
      SetPixel(dc, c.x + 1, c.y, colour);
      SetPixel(dc, c.x, c.y - 1, colour);
      break;
    case 1: {
      // The first corner is repeated because Polyline does not close a figure by itself.
      POINT square[] = {{c.x - 1, c.y - 1}, {c.x + 1, c.y - 1}, {c.x + 1, c.y + 1}, {c.x - 1, c.y + 1}, {c.x - 1, c.y - 1}};
      Polyline(dc, square, 5);
      break;
    }
    case 2:
      // GDI leaves out the end point of a line, so ending at +3 makes the stroke cover -2 to +2,
      // symmetrical about the centre.
      line(dc, {c.x - 2, c.y - 2}, {c.x + 3, c.y + 3});
      line(dc, {c.x + 2, c.y - 2}, {c.x - 3, c.y + 3});
      break;
    default: break;  // no such mark
  }
}

bool drawsColour() { return colours().index != kIndexNull; }

}  // namespace

}  // namespace rkvgdi

using namespace rkvgdi;

RK_API int sysVgdiDrawCirc(const Vector* centre, double radius) {
  if (!centre || !vgdi().open) return 0;
  try {
    ExtBox box;
    sysDbGetCircExtBox(&box, centre, radius);
    bool fast = fastPathFor(box);
    std::vector<Vector>& points = curveBuffer();
    // The step depends on the path: a circle wholly in view takes the plain step, one that may
    // leave it takes the step meant for clipping.
    circlePoints(*centre, radius, fast ? plainStep(*centre, radius) : clippedCircleStep(*centre, radius), points);
    return drawCurve(points, fast);
  } catch (...) {
    return 0;
  }
}

RK_API int sysVgdiDrawArc(const Vector* centre, const Vector* start, const Vector* end, double radius) {
  if (!centre || !start || !end || !vgdi().open) return 0;
  try {
    // Every point lies in the circle's box but the ends, which may stray
    // from the circle by a rounding.
    ExtBox box;
    sysDbGetCircExtBox(&box, centre, radius);
    // Each end is tested as a box of zero size, so one stray end is enough to send the arc down
    // the masked path.
    bool fast = fastPathFor(box) && fastPathFor({start->x, start->y, start->x, start->y}) &&
                fastPathFor({end->x, end->y, end->x, end->y});
    std::vector<Vector>& points = curveBuffer();
    arcPoints(*centre, *start, *end, radius, true, clippedCircleStep(*centre, radius), points);
    return drawCurve(points, fast);
  } catch (...) {
    return 0;
  }
}

RK_API int sysVgdiDrawOval(const Vector* centre, double a, double b, double angle) {
  if (!centre || !vgdi().open) return 0;
  try {
    ExtBox box;
    sysDbGetOvalExtBox(&box, centre, a, b, angle);
    bool fast = fastPathFor(box);
    std::vector<Vector>& points = curveBuffer();
    // The longer half-axis stands in for the radius when choosing the step; fabs keeps a negative
    // axis from being taken as the shorter one.
    ovalPoints(*centre, a, b, angle, plainStep(*centre, std::max(std::fabs(a), std::fabs(b))), points);
    return drawCurve(points, fast);
  } catch (...) {
    return 0;
  }
}

RK_API int sysVgdiDrawEarc(const Vector* centre, const Vector* start, const Vector* end, double a, double b,
                           double angle) {
  if (!centre || !start || !end || !vgdi().open) return 0;
  try {
    std::vector<Vector>& points = curveBuffer();
    CurveStep step = plainStep(*centre, std::max(std::fabs(a), std::fabs(b)));
    earcPoints(*centre, *start, *end, a, b, angle, true, step, points);
    // No bounding box is worked out here, so the arc always takes the masked path.
    return drawCurve(points, false);
  } catch (...) {
    return 0;
  }
}

RK_API int sysVgdiDrawPixel(const Vector* point) {
  if (!point || !vgdi().open) return 0;
  // A point out of view or a null colour is a success with nothing to draw; 0 is kept for bad
  // arguments, a closed device and a failed conversion.
  if (outcode(inViewFrame(*point), vgdi().view) != 0 || !drawsColour()) return 1;
  POINT p;
  if (!sysVgdiConvCoord(point, &p)) return 0;
  SetPixel(vgdi().dc, p.x, p.y, currentDotColour());
  return 1;
}

RK_API int sysVgdiDrawPoint(const Vector* point, uint8_t shape) {
  if (!point || !vgdi().open) return 0;
  if (!markFits(inViewFrame(*point), shape == 2 ? kCrossMarkInset : kMarkInset)) return 1;
  POINT p;
  if (!sysVgdiConvCoord(point, &p)) return 0;
  // Comes after the conversion, so unlike sysVgdiDrawPixel a failed conversion returns 0 even with
  // the null colour. An unknown shape draws nothing and still returns 1.
  if (drawsColour()) mark(vgdi().dc, p, shape, currentDotColour());
  return 1;
}

RK_API int sysVgdiDrawText(const Vector* point, const char* text) {
  if (!point || !text || !vgdi().open) return 0;
  POINT p;
  if (!sysVgdiConvCoord(point, &p)) return 0;
  // The length is in bytes, as TextOutA expects, so a double-byte character counts as two.
  return TextOutA(vgdi().dc, p.x, p.y, text, static_cast<int>(std::strlen(text))) ? 1 : 0;
}

RK_API int sysVgdiClearWindow(DrawWindowRecord* window) {
  int32_t width = 0, height = 0;
  if (!vgdi().dc || !window || !tvsWndGetViewDevSize(window, &width, &height)) return 0;
  // A region leaves out its right and bottom edges, so the extra 1 takes in column `width` and row
  // `height`: a width of 640 fills x from 0 to 640.
  HRGN area = CreateRectRgn(0, 0, width + 1, height + 1);
  HBRUSH brush = CreateSolidBrush(colours().background);
  // If either object could not be created nothing is filled, and the other one is still deleted
  // below.
  int done = area && brush && FillRgn(vgdi().dc, area, brush) ? 1 : 0;
  if (area) DeleteObject(area);
  if (brush) DeleteObject(brush);
  return done;
}
