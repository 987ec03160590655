// Drawing on device contexts: lines (Bresenham, last pixel left out) with
// the pen and the binary raster operation, rectangles, brush fills, single
// pixels and blits with any ternary raster operation, including the colour
// conversions between monochrome and colour surfaces.
#include <cstdlib>
#include <vector>

#include "gdi_internal.h"

using namespace rk::gdi;

namespace {

POINT toDevice(const Dc& dc, int x, int y) {
  return {x - dc.state.windowOrg.x + dc.state.viewportOrg.x, y - dc.state.windowOrg.y + dc.state.viewportOrg.y};
}

RECT toDevice(const Dc& dc, const RECT& r) {
  POINT a = toDevice(dc, r.left, r.top);
  POINT b = toDevice(dc, r.right, r.bottom);
  return {a.x, a.y, b.x, b.y};
}

// The pen's colour, false for a null pen.
bool penColour(const Dc& dc, COLORREF* out) {
  auto pen = lookupAs<Pen>(dc.state.pen, Kind::kPen);
  if (!pen || pen->log.lopnStyle == PS_NULL) return false;
  *out = pen->log.lopnColor;
  return true;
}

void plot(Dc& dc, int x, int y, COLORREF pen) {
  Raster& r = *dc.target;
  if (!r.inside(x, y)) return;
  COLORREF p = r.mono() ? toMono(pen) : pen;
  r.set(x, y, applyRop2(dc.state.rop2, p, r.get(x, y)));
}

// Device points from a to b, b itself left out.
void drawSegment(Dc& dc, POINT a, POINT b, COLORREF pen) {
  int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
  int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
  int error = dx + dy;
  int x = a.x, y = a.y;
  while (x != b.x || y != b.y) {
    plot(dc, x, y, pen);
    int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

bool drawable(const std::shared_ptr<Dc>& dc) { return dc && dc->target; }

// Source pixel as the destination's format wants it.
COLORREF convertSource(COLORREF s, const Raster& src, const Dc& srcDc, const Raster& dst, const Dc& dstDc) {
  if (src.mono() == dst.mono()) return s;
  if (dst.mono()) return s == srcDc.state.bkColor ? RGB(255, 255, 255) : RGB(0, 0, 0);
  return s == RGB(0, 0, 0) ? dstDc.state.textColor : dstDc.state.bkColor;
}

COLORREF patternOf(const Dc& dc) {
  COLORREF colour = RGB(255, 255, 255);
  brushColour(static_cast<HBRUSH>(dc.state.brush), &colour);
  return dc.target->mono() ? toMono(colour) : colour;
}

}  // namespace

RK_PLAT_API BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->state.position;
  d->state.position = {x, y};
  return TRUE;
}

RK_PLAT_API BOOL LineTo(HDC dc, int x, int y) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!drawable(d)) return FALSE;
  COLORREF pen;
  if (penColour(*d, &pen)) {
    drawSegment(*d, toDevice(*d, d->state.position.x, d->state.position.y), toDevice(*d, x, y), pen);
  }
  d->state.position = {x, y};
  return TRUE;
}

RK_PLAT_API BOOL Polyline(HDC dc, const POINT* points, int count) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!drawable(d) || !points || count < 2) return FALSE;
  COLORREF pen;
  if (!penColour(*d, &pen)) return TRUE;
  for (int i = 1; i < count; ++i) {
    drawSegment(*d, toDevice(*d, points[i - 1].x, points[i - 1].y), toDevice(*d, points[i].x, points[i].y), pen);
  }
  return TRUE;
}

RK_PLAT_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!drawable(d)) return FALSE;
  RECT r = toDevice(*d, RECT{left, top, right, bottom});
  COLORREF fill;
  if (brushColour(static_cast<HBRUSH>(d->state.brush), &fill)) {
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
      for (int x = r.left + 1; x < r.right - 1; ++x) plot(*d, x, y, fill);
    }
  }
  COLORREF pen;
  if (penColour(*d, &pen) && r.right > r.left && r.bottom > r.top) {
    POINT corners[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    for (int i = 0; i < 4; ++i) drawSegment(*d, corners[i], corners[(i + 1) % 4], pen);
    if (r.right - r.left == 1 || r.bottom - r.top == 1) plot(*d, r.left, r.top, pen);
  }
  return TRUE;
}

RK_PLAT_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  std::shared_ptr<Dc> d = dcOf(dc);
  COLORREF colour;
  if (!drawable(d) || !rect || !brushColour(brush, &colour)) return 0;
  fillRaster(*d->target, toDevice(*d, *rect), colour);
  return 1;
}

RK_PLAT_API int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  std::shared_ptr<Dc> d = dcOf(dc);
  COLORREF colour;
  if (!drawable(d) || !rect || !brushColour(brush, &colour)) return 0;
  RECT r = toDevice(*d, *rect);
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  fillRaster(*d->target, {r.left, r.top, r.right, r.top + 1}, colour);
  fillRaster(*d->target, {r.left, r.bottom - 1, r.right, r.bottom}, colour);
  fillRaster(*d->target, {r.left, r.top, r.left + 1, r.bottom}, colour);
  fillRaster(*d->target, {r.right - 1, r.top, r.right, r.bottom}, colour);
  return 1;
}

RK_PLAT_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!drawable(d)) return CLR_INVALID;
  POINT p = toDevice(*d, x, y);
  if (!d->target->inside(p.x, p.y)) return CLR_INVALID;
  d->target->set(p.x, p.y, color);
  return d->target->get(p.x, p.y);
}

RK_PLAT_API COLORREF GetPixel(HDC dc, int x, int y) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!drawable(d)) return CLR_INVALID;
  POINT p = toDevice(*d, x, y);
  return d->target->get(p.x, p.y);
}

RK_PLAT_API BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!drawable(d)) return FALSE;
  if (rop3UsesSource(rop)) return FALSE;
  POINT origin = toDevice(*d, x, y);
  COLORREF pattern = patternOf(*d);
  Raster& r = *d->target;
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      int px = origin.x + i, py = origin.y + j;
      if (r.inside(px, py)) r.set(px, py, applyRop3(rop, pattern, 0, r.get(px, py)));
    }
  }
  return TRUE;
}

RK_PLAT_API BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
  if (!rop3UsesSource(rop)) return PatBlt(dest, x, y, width, height, rop);
  std::shared_ptr<Dc> d = dcOf(dest);
  std::shared_ptr<Dc> s = dcOf(source);
  if (!drawable(d) || !drawable(s) || width < 0 || height < 0) return FALSE;
  POINT to = toDevice(*d, x, y);
  POINT from = toDevice(*s, sx, sy);
  Raster& dst = *d->target;
  const Raster& src = *s->target;
  // Read the whole source first: source and destination may be one raster.
  std::vector<COLORREF> copy(static_cast<size_t>(width) * static_cast<size_t>(height), CLR_INVALID);
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) copy[static_cast<size_t>(j) * width + i] = src.get(from.x + i, from.y + j);
  }
  COLORREF pattern = patternOf(*d);
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      COLORREF sp = copy[static_cast<size_t>(j) * width + i];
      int px = to.x + i, py = to.y + j;
      if (sp == CLR_INVALID || !dst.inside(px, py)) continue;
      sp = convertSource(sp, src, *s, dst, *d);
      dst.set(px, py, applyRop3(rop, pattern, sp, dst.get(px, py)));
    }
  }
  return TRUE;
}
