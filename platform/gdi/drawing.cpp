// Lines, rectangles and single pixels on device contexts: Bresenham lines
// that leave out their last pixel, stamped with the pen's width, written
// through the binary raster operation and the clip rectangle, or recorded
// on recording and metafile DCs. The calls find their DC and pen without
// holding them: nothing they do deletes one.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gdi_internal.h"

namespace rk::gdi {


bool writable(const Dc& dc, int x, int y) {
  if (!dc.target || !dc.target->inside(x, y)) return false;
  const RECT& c = dc.state.clip;
  return !dc.state.clipped || (x >= c.left && x < c.right && y >= c.top && y < c.bottom);
}

LOGPEN penOf(const Dc& dc) {
  const Pen* pen = findAs<Pen>(dc.state.pen, Kind::kPen);
  return pen ? pen->log : LOGPEN{PS_NULL, {0, 0}, 0};
}

}  // namespace rk::gdi

using namespace rk::gdi;
using rk::wintest::GdiOp;

namespace {

// The pixels of one pen stroke. A one-pixel pen writes each pixel as the
// line reaches it; a wider pen gathers the discs it stamps and writes every
// covered pixel once, so that XOR pens restore what they cross.
class Stroke {
 public:
  Stroke(Dc& dc, const LOGPEN& pen) : dc_(dc), pen_(pen), width_(std::max<int>(pen.lopnWidth.x, 1)) {
    if (!dc.target) return;
    if (dc.target->mono()) pen_.lopnColor = toMono(pen_.lopnColor);
    // The pixels a write may reach: the raster's, within the clip.
    const Raster& r = *dc.target;
    limit_ = {0, 0, r.width(), r.height()};
    if (dc.state.clipped) {
      const RECT& c = dc.state.clip;
      limit_ = {std::max<LONG>(c.left, 0), std::max<LONG>(c.top, 0), std::min<LONG>(c.right, limit_.right),
                std::min<LONG>(c.bottom, limit_.bottom)};
    }
    copy_ = dc.state.rop2 == R2_COPYPEN;
    stored_ = r.stored(pen_.lopnColor);
  }
  Stroke(const Stroke&) = delete;
  Stroke& operator=(const Stroke&) = delete;
  ~Stroke() { flush(); }

  // Device points from a to b, b itself left out.
  void segment(POINT a, POINT b) {
    if (copy_ && width_ == 1 && (a.x == b.x) != (a.y == b.y)) {
      straight(a, b);
      return;
    }
    int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int error = dx + dy;
    int x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
      pixel(x, y);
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

  // Kept small, so that the line walk takes it in: a wider pen's disc is
  // stamped apart.
  void pixel(int x, int y) {
    if (width_ == 1) {
      write(x, y);
    } else {
      stamp(x, y);
    }
  }

 private:
  void stamp(int x, int y);

  // A one-pixel copy pen along a row or a column sets the pixels the walk
  // reaches, b left out, within the limit: one span of the row or column.
  void straight(POINT a, POINT b) {
    bool row = a.y == b.y;
    int fixed = row ? a.y : a.x, from = row ? a.x : a.y, to = row ? b.x : b.y;
    int first = from < to ? from : to + 1, last = from < to ? to - 1 : from;  // the span, both ends set
    if (row) {
      if (fixed < limit_.top || fixed >= limit_.bottom) return;
      first = std::max<int>(first, limit_.left), last = std::min<int>(last, limit_.right - 1);
    } else {
      if (fixed < limit_.left || fixed >= limit_.right) return;
      first = std::max<int>(first, limit_.top), last = std::min<int>(last, limit_.bottom - 1);
    }
    if (first > last) return;
    if (!pixels_) pixels_ = dc_.target->pixels();
    size_t stride = static_cast<size_t>(this->stride());
    if (row) {
      uint32_t* at = pixels_ + static_cast<size_t>(fixed) * stride;
      std::fill(at + first, at + last + 1, stored_);
    } else {
      uint32_t* at = pixels_ + static_cast<size_t>(first) * stride + static_cast<size_t>(fixed);
      for (int y = first; y <= last; ++y, at += stride) *at = stored_;
    }
  }

  // What writable() allows, with the limit worked out once per stroke.
  void write(int x, int y) {
    if (x < limit_.left || x >= limit_.right || y < limit_.top || y >= limit_.bottom) return;
    Raster& r = *dc_.target;
    // The copy pen sets its colour whatever was there.
    if (copy_) {
      if (!pixels_) pixels_ = r.pixels();
      pixels_[static_cast<size_t>(y) * static_cast<size_t>(stride()) + static_cast<size_t>(x)] = stored_;
      return;
    }
    r.set(x, y, applyRop2(dc_.state.rop2, pen_.lopnColor, r.get(x, y)));
  }
  int stride() const { return dc_.target->width(); }  // pixels per row

  void flush() {
    if (gathered_.empty()) return;
    auto less = [](POINT a, POINT b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    auto same = [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; };
    std::sort(gathered_.begin(), gathered_.end(), less);
    gathered_.erase(std::unique(gathered_.begin(), gathered_.end(), same), gathered_.end());
    for (POINT p : gathered_) write(p.x, p.y);
    gathered_.clear();
  }

  Dc& dc_;
  LOGPEN pen_;
  int width_;
  RECT limit_{0, 0, 0, 0};  // empty without a raster
  bool copy_ = false;
  uint32_t stored_ = 0;
  uint32_t* pixels_ = nullptr;  // the raster's, once the first copy is written
  std::vector<POINT> gathered_;
};

// The pixels of the pen's disc around (x, y), gathered for the flush.
void Stroke::stamp(int x, int y) {
  int low = -((width_ - 1) / 2);
  double centre = low + (width_ - 1) / 2.0;
  double reach = width_ * width_ / 4.0;
  for (int j = low; j < low + width_; ++j) {
    for (int i = low; i < low + width_; ++i) {
      double u = i - centre, v = j - centre;
      if (u * u + v * v <= reach) gathered_.push_back({x + i, y + j});
    }
  }
}

bool drawsWith(const LOGPEN& pen) { return pen.lopnStyle != PS_NULL; }

// Draws connected device segments through the pen; `closed` joins the last
// point to the first.
void strokePath(Dc& dc, const POINT* points, int count, bool closed) {
  LOGPEN pen = penOf(dc);
  if (!dc.target || !drawsWith(pen) || count < 1) return;
  Stroke stroke(dc, pen);
  POINT first = toDevice(dc, points[0].x, points[0].y);
  POINT previous = first;
  for (int i = 1; i < count; ++i) {
    POINT next = toDevice(dc, points[i].x, points[i].y);
    stroke.segment(previous, next);
    previous = next;
  }
  if (closed) stroke.segment(previous, first);
}

std::vector<POINT> pointsOf(const POINT* points, int count) { return std::vector<POINT>(points, points + count); }

}  // namespace

namespace rk::gdi {

void strokePolygons(Dc& dc, const POINT* points, const int* counts, int polygons) {
  for (int p = 0, at = 0; p < polygons; at += counts[p], ++p) strokePath(dc, points + at, counts[p], true);
}

}  // namespace rk::gdi

RK_PLAT_API BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  Dc* d = dcAt(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->state.position;
  d->state.position = {x, y};
  return TRUE;
}

RK_PLAT_API BOOL LineTo(HDC dc, int x, int y) {
  Dc* d = dcAt(dc);
  if (!d) return FALSE;
  POINT ends[] = {d->state.position, {x, y}};
  if (d->record) {
    recordOp(*d, {.kind = GdiOp::Kind::kPolyline, .points = pointsOf(ends, 2)});
  } else if (!d->target) {
    return FALSE;
  } else {
    strokePath(*d, ends, 2, false);
  }
  d->state.position = {x, y};
  return TRUE;
}

RK_PLAT_API BOOL Polyline(HDC dc, const POINT* points, int count) {
  Dc* d = dcAt(dc);
  if (!d || !points || count < 2) return FALSE;
  if (d->record) {
    recordOp(*d, {.kind = GdiOp::Kind::kPolyline, .points = pointsOf(points, count)});
    return TRUE;
  }
  if (!d->target) return FALSE;
  strokePath(*d, points, count, false);
  return TRUE;
}

RK_PLAT_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = dcAt(dc);
  if (!d) return FALSE;
  if (d->record) {
    recordOp(*d, {.kind = GdiOp::Kind::kRectangle, .points = {{left, top}, {right, bottom}}});
    return TRUE;
  }
  if (!d->target) return FALSE;
  POINT a = toDevice(*d, left, top), b = toDevice(*d, right, bottom);
  COLORREF fill;
  if (brushColour(static_cast<HBRUSH>(d->state.brush), &fill)) {
    if (d->target->mono()) fill = toMono(fill);
    for (int y = a.y + 1; y < b.y - 1; ++y) {
      for (int x = a.x + 1; x < b.x - 1; ++x) {
        if (writable(*d, x, y)) d->target->set(x, y, applyRop2(d->state.rop2, fill, d->target->get(x, y)));
      }
    }
  }
  LOGPEN pen = penOf(*d);
  if (drawsWith(pen) && b.x > a.x && b.y > a.y) {
    Stroke stroke(*d, pen);
    POINT corners[] = {{a.x, a.y}, {b.x - 1, a.y}, {b.x - 1, b.y - 1}, {a.x, b.y - 1}};
    for (int i = 0; i < 4; ++i) stroke.segment(corners[i], corners[(i + 1) % 4]);
    if (b.x - a.x == 1 || b.y - a.y == 1) stroke.pixel(a.x, a.y);
  }
  return TRUE;
}

RK_PLAT_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Dc* d = dcAt(dc);
  if (!d) return CLR_INVALID;
  if (d->record) {
    recordOp(*d, {.kind = GdiOp::Kind::kPixel, .points = {{x, y}}, .color = color & 0x00FFFFFF});
    return color & 0x00FFFFFF;
  }
  if (!d->target) return CLR_INVALID;
  POINT p = toDevice(*d, x, y);
  if (!writable(*d, p.x, p.y)) return CLR_INVALID;
  d->target->set(p.x, p.y, color);
  return d->target->get(p.x, p.y);
}

RK_PLAT_API COLORREF GetPixel(HDC dc, int x, int y) {
  Dc* d = dcAt(dc);
  if (!d || !d->target) return CLR_INVALID;
  POINT p = toDevice(*d, x, y);
  return d->target->get(p.x, p.y);
}
