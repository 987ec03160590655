// Filled areas on device contexts: polygons filled by testing pixel centres
// under the poly-fill mode (even-odd or winding) and outlined with the pen,
// brush rectangles, rectangular regions and the one clip rectangle of a DC.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi_internal.h"

namespace rk::gdi {

// Fills areas on a DC either by writing its raster or, when the DC has a record, by appending
// operations in the caller's own coordinates. Polygons are mapped to device points, cut into
// sorted edge crossings for each pixel row, and written span by span through the raster operation
// and the clip. Rectangles and regions take a shorter path through fillClipped, which cuts them to
// the clip first. The clip lives in the DC's state in device units: SelectClipRgn sets it, the
// fills obey it, and GetClipBox reports it converted back to logical units.
void strokePolygons(Dc& dc, const POINT* points, const int* counts, int polygons);  // drawing.cpp

// Takes a device rectangle, since the clip it is cut against is in device units. The raster
// operation in dc.state.rop2 plays no part here, unlike in fillSpan.
void fillClipped(Dc& dc, RECT rect, COLORREF color) {
  if (!dc.target) return;
  if (dc.state.clipped) IntersectRect(&rect, &rect, &dc.state.clip);
  fillRaster(*dc.target, rect, color);
}

}  // namespace rk::gdi

using namespace rk::gdi;
using rk::wintest::GdiOp;

namespace {

struct Crossing {
  double x;
  int direction;  // +1 downwards edge, -1 upwards
};

// The crossings of every polygon edge with the horizontal line through
// device row centre yc, sorted along x.
std::vector<Crossing> crossings(const std::vector<POINT>& device, const int* counts, int polygons, double yc) {
  std::vector<Crossing> out;
  for (int p = 0, at = 0; p < polygons; at += counts[p], ++p) {
    for (int i = 0; i < counts[p]; ++i) {
      // The modulo joins the last point of each polygon back to its first, so callers need not
      // repeat it.
      POINT a = device[at + i], b = device[at + (i + 1) % counts[p]];
      // A horizontal edge has no single crossing and would divide by zero below.
      if (a.y == b.y) continue;
      double low = std::min(a.y, b.y), high = std::max(a.y, b.y);
      // The range is half open, so a vertex between two edges going the same way counts once. An
      // edge from (0, 0) to (4, 8) meets yc = 2.5 at x = 0 + 2.5 * 4 / 8 = 1.25, with direction
      // +1.
      if (yc < low || yc >= high) continue;
      double x = a.x + (yc - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
      out.push_back({x, b.y > a.y ? 1 : -1});
    }
  }
  std::sort(out.begin(), out.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
  return out;
}

// Writes the pixels of row y whose centres lie in [from, to).
void fillSpan(Dc& dc, int y, double from, double to, COLORREF colour) {
  double width = dc.target->width();
  // Pixel x has its centre at x + 0.5, hence the half taken off both ends. From 1.25 to 4.5 gives
  // first = ceil(0.75) = 1 and last = ceil(4.0) - 1 = 3; pixel 4, centred on 4.5, is left to the
  // next span. Clamping comes before the cast because a double beyond the range of int cannot be
  // converted.
  int first = static_cast<int>(std::ceil(std::clamp(from - 0.5, -1.0, width)));
  int last = static_cast<int>(std::ceil(std::clamp(to - 0.5, -1.0, width))) - 1;
  Raster& r = *dc.target;
  for (int x = std::max(first, 0); x <= last; ++x) {
    if (writable(dc, x, y)) r.set(x, y, applyRop2(dc.state.rop2, colour, r.get(x, y)));
  }
}

void fillPolygons(Dc& dc, const std::vector<POINT>& device, const int* counts, int polygons, COLORREF colour) {
  if (device.empty()) return;
  auto [low, high] = std::minmax_element(device.begin(), device.end(),
                                         [](POINT a, POINT b) { return a.y < b.y; });
  // Only rows on the raster are visited, so a polygon reaching far outside costs no extra passes.
  int top = std::max<LONG>(low->y, 0), bottom = std::min<LONG>(high->y, dc.target->height() - 1);
  bool winding = dc.state.fillMode == WINDING;
  for (int y = top; y <= bottom; ++y) {
    std::vector<Crossing> row = crossings(device, counts, polygons, y + 0.5);
    int inside = 0;
    // Each crossing updates the state for the stretch up to the next one. Take crossings at 0, 2,
    // 6 and 8 from two nested squares drawn the same way round: even-odd gives 1, 0, 1 and leaves
    // 2 to 6 open, while winding gives -1, -2, -1 and fills it. Spans meet without overlapping, so
    // an XOR operation does not hit a pixel twice.
    for (size_t i = 0; i + 1 < row.size(); ++i) {
      inside = winding ? inside + row[i].direction : (inside ^ 1);
      if (inside != 0) fillSpan(dc, y, row[i].x, row[i + 1].x, colour);
    }
  }
}

BOOL polyPolygon(HDC dc, const POINT* points, const int* counts, int polygons) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || !points || !counts || polygons < 1) return FALSE;
  int total = 0;
  // The counts are checked in full before a point is read or drawn, so one polygon with fewer than
  // two points makes the whole call fail with nothing done.
  for (int p = 0; p < polygons; ++p) {
    if (counts[p] < 2) return FALSE;
    total += counts[p];
  }
  if (d->record) {
    recordOp(*d, {.kind = GdiOp::Kind::kPolygon,
                  .points = std::vector<POINT>(points, points + total),
                  .counts = std::vector<int>(counts, counts + polygons)});
    return TRUE;
  }
  if (!d->target) return FALSE;
  COLORREF colour;
  // A brush that yields no colour skips the fill only; the outline is still drawn.
  if (brushColour(static_cast<HBRUSH>(d->state.brush), &colour)) {
    if (d->target->mono()) colour = toMono(colour);
    std::vector<POINT> device(total);
    for (int i = 0; i < total; ++i) device[i] = toDevice(*d, points[i].x, points[i].y);
    fillPolygons(*d, device, counts, polygons, colour);
  }
  // The outline goes on after the fill, so it stays on top. It gets the caller's points, not the
  // device ones, because strokePath does its own mapping.
  strokePolygons(*d, points, counts, polygons);
  return TRUE;
}

RECT deviceRect(const Dc& dc, const RECT& r) {
  POINT a = toDevice(dc, r.left, r.top);
  POINT b = toDevice(dc, r.right, r.bottom);
  return {a.x, a.y, b.x, b.y};
}

// Records a brush fill of a rectangle (the brush given, not the DC's).
void recordFill(Dc& dc, GdiOp::Kind kind, const RECT& r, COLORREF colour) {
  GdiOp op{.kind = kind, .points = {{r.left, r.top}, {r.right, r.bottom}}};
  recordOp(dc, op);
  // The brush is set after recordOp, on the entry at the back of the record, so this relies on
  // recordOp having just appended op there.
  dc.record->back().brushed = true;
  dc.record->back().brush = colour;
}

}  // namespace

RK_PLAT_API BOOL Polygon(HDC dc, const POINT* points, int count) { return polyPolygon(dc, points, &count, 1); }

RK_PLAT_API BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons) {
  return polyPolygon(dc, points, counts, polygons);
}

RK_PLAT_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  std::shared_ptr<Dc> d = dcOf(dc);
  COLORREF colour;
  if (!d || !rect || !brushColour(brush, &colour)) return 0;
  if (d->record) {
    recordFill(*d, GdiOp::Kind::kFillRect, *rect, colour);
    return 1;
  }
  if (!d->target) return 0;
  fillClipped(*d, deviceRect(*d, *rect), colour);
  return 1;
}

RK_PLAT_API int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  std::shared_ptr<Dc> d = dcOf(dc);
  COLORREF colour;
  if (!d || !rect || !brushColour(brush, &colour)) return 0;
  const RECT& l = *rect;
  // An empty or inverted rectangle counts as success with nothing drawn.
  if (l.right <= l.left || l.bottom <= l.top) return 1;
  // The sides are one logical unit thick and lie inside the rectangle. For (0, 0, 10, 5) the
  // bottom side is (0, 4, 10, 5) and the right one (9, 0, 10, 5). On a recording DC they become
  // four separate fill operations.
  RECT sides[] = {{l.left, l.top, l.right, l.top + 1},
                  {l.left, l.bottom - 1, l.right, l.bottom},
                  {l.left, l.top, l.left + 1, l.bottom},
                  {l.right - 1, l.top, l.right, l.bottom}};
  for (const RECT& side : sides) {
    if (d->record) {
      recordFill(*d, GdiOp::Kind::kFillRect, side, colour);
    } else if (d->target) {
      fillClipped(*d, deviceRect(*d, side), colour);
    }
  }
  return d->record || d->target ? 1 : 0;
}

RK_PLAT_API HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto region = std::make_shared<Region>();
  // Corners may come in either order: (10, 8, 2, 3) is stored as (2, 3, 10, 8).
  region->rect = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return static_cast<HRGN>(insert(region));
}

RK_PLAT_API HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

RK_PLAT_API BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  std::shared_ptr<Dc> d = dcOf(dc);
  auto r = lookupAs<Region>(region, Kind::kRegion);
  COLORREF colour;
  if (!d || !r || !brushColour(brush, &colour)) return FALSE;
  if (d->record) {
    recordFill(*d, GdiOp::Kind::kFillRegion, r->rect, colour);
    return TRUE;
  }
  if (!d->target) return FALSE;
  fillClipped(*d, r->rect, colour);
  return TRUE;
}

RK_PLAT_API int SelectClipRgn(HDC dc, HRGN region) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return ERROR;
  if (!region) {
    d->state.clipped = false;
    return SIMPLEREGION;
  }
  auto r = lookupAs<Region>(region, Kind::kRegion);
  if (!r) return ERROR;
  // The rectangle is copied and replaces the earlier clip, so later changes to the region do not
  // reach the DC. An empty region still sets clipped, which shuts out drawing altogether; a null
  // region is what lifts the clip.
  d->state.clipped = true;
  d->state.clip = r->rect;
  return IsRectEmpty(&r->rect) ? NULLREGION : SIMPLEREGION;
}

RK_PLAT_API int GetClipBox(HDC dc, RECT* out) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || !out) return ERROR;
  RECT box{0, 0, 0, 0};
  if (d->target) box = {0, 0, d->target->width(), d->target->height()};
  // A device DC takes its size from its caps, overriding a raster's. A DC with neither keeps the
  // empty box and reports NULLREGION.
  if (d->type == DcType::kDevice) box = {0, 0, d->caps.width, d->caps.height};
  if (d->state.clipped) IntersectRect(&box, &box, &d->state.clip);
  POINT corners[] = {{box.left, box.top}, {box.right, box.bottom}};
  // Conversion comes last because the box and the clip are both in device units until here.
  DPtoLP(dc, corners, 2);
  *out = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return IsRectEmpty(out) ? NULLREGION : SIMPLEREGION;
}
