// Blits on device contexts: pattern blits and bit blits with any ternary
// raster operation (with the colour conversions between monochrome and
// colour surfaces) and stretch blits by nearest pixel; recording DCs keep a
// copy of the source pixels.
#include <vector>

#include "gdi_internal.h"

using namespace rk::gdi;
using rk::wintest::GdiOp;

namespace {

// Source pixel as the destination's format wants it.
COLORREF convertSource(COLORREF s, const Raster& src, const Dc& srcDc, const Raster& dst, const Dc& dstDc) {
  // Monochrome to monochrome, or colour to colour, needs no conversion.
  if (src.mono() == dst.mono()) return s;
  // Going to monochrome, the source DC's background colour decides: a pixel of exactly that colour
  // turns white, any other black.
  if (dst.mono()) return s == srcDc.state.bkColor ? RGB(255, 255, 255) : RGB(0, 0, 0);
  // Going to colour, the destination DC's colours are used instead: black takes its text colour,
  // everything else its background colour.
  return s == RGB(0, 0, 0) ? dstDc.state.textColor : dstDc.state.bkColor;
}

COLORREF patternOf(const Dc& dc) {
  // White stands as the pattern unless brushColour writes another colour; its result is not looked
  // at here.
  COLORREF colour = RGB(255, 255, 255);
  brushColour(static_cast<HBRUSH>(dc.state.brush), &colour);
  return dc.target && dc.target->mono() ? toMono(colour) : colour;
}

// A pattern brush's pixel at a device point, tiled from the origin, in the
// destination's format (a monochrome tile in the DC's text and background).
COLORREF tilePixel(const Raster& tile, const Dc& dc, int x, int y) {
  // The % of a negative coordinate is negative in C++, so the width is added and the remainder
  // taken again: x = -3 with w = 8 gives -3, then 5, a column inside the tile.
  const int w = tile.width(), h = tile.height();
  COLORREF c = tile.get(((x % w) + w) % w, ((y % h) + h) % h);
  if (tile.mono()) c = c == RGB(0, 0, 0) ? dc.state.textColor : dc.state.bkColor;
  return dc.target && dc.target->mono() ? toMono(c) : c;
}

// The source area in device pixels, read before anything is written (source
// and destination may be one raster); CLR_INVALID outside the source.
struct SourceCopy {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  // Pixels lie row after row; i and j are not checked, so callers must stay within width and
  // height.
  COLORREF at(int i, int j) const { return pixels[static_cast<size_t>(j) * width + i]; }
};

SourceCopy copySource(const Dc& s, int sx, int sy, int width, int height) {
  SourceCopy copy{width, height, std::vector<COLORREF>(static_cast<size_t>(width) * height, CLR_INVALID)};
  // Only the corner goes through the DC's mapping; width and height then count device pixels.
  POINT from = toDevice(s, sx, sy);
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) copy.pixels[static_cast<size_t>(j) * width + i] = s.target->get(from.x + i, from.y + j);
  }
  return copy;
}

// Needs d.record set and recordOp to have appended the operation, as the rest is filled in through
// back(). Points go in the order position, size, source position, source size, as far as the blit
// has them.
void recordBlit(Dc& d, GdiOp::Kind kind, std::vector<POINT> points, DWORD rop, const SourceCopy* source) {
  GdiOp op{.kind = kind, .points = std::move(points)};
  recordOp(d, op);
  GdiOp& last = d.record->back();
  last.rop = rop;
  if (source) {
    last.sourceWidth = source->width;
    last.sourceHeight = source->height;
    last.source = source->pixels;
  }
}

// Writes one destination pixel from a source pixel through the operation.
void blend(Dc& d, const Dc& s, int x, int y, COLORREF source, COLORREF pattern, DWORD rop) {
  // A pixel from outside the source leaves the destination as it was instead of being painted with
  // CLR_INVALID.
  if (source == CLR_INVALID || !writable(d, x, y)) return;
  source = convertSource(source, *s.target, s, *d.target, d);
  d.target->set(x, y, applyRop3(rop, pattern, source, d.target->get(x, y)));
}

// Zero is allowed and simply draws nothing; the upper bound also limits how many pixels copySource
// allocates.
bool sizesFit(int width, int height) { return width >= 0 && height >= 0 && width <= kMaxRasterSide && height <= kMaxRasterSide; }

}  // namespace

RK_PLAT_API BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || rop3UsesSource(rop) || !sizesFit(width, height)) return FALSE;
  // Recording comes before the target check, so a DC that records needs no surface. The points are
  // stored in logical units, as the caller gave them.
  if (d->record) {
    recordBlit(*d, GdiOp::Kind::kPatBlt, {{x, y}, {width, height}}, rop, nullptr);
    // The brush's colour is taken now, since another brush may be selected before the recording is
    // read.
    d->record->back().brushed = brushColour(static_cast<HBRUSH>(d->state.brush), &d->record->back().brush);
    return TRUE;
  }
  if (!d->target) return FALSE;
  POINT origin = toDevice(*d, x, y);
  COLORREF pattern = patternOf(*d);
  std::shared_ptr<Raster> tile = brushPattern(static_cast<HBRUSH>(d->state.brush));
  Raster& r = *d->target;
  // A plain pattern through an operation blind to the destination (a
  // clearing) gives every pixel the same colour.
  bool same = !tile && !rop3UsesDest(rop);
  // The zeros stand for source and destination, which cannot matter here: the operation uses
  // neither.
  COLORREF each = same ? applyRop3(rop, pattern, 0, 0) : 0;
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      int px = origin.x + i, py = origin.y + j;
      if (!writable(*d, px, py)) continue;
      if (same) {
        r.set(px, py, each);
        continue;
      }
      COLORREF p = tile ? tilePixel(*tile, *d, px, py) : pattern;
      r.set(px, py, applyRop3(rop, p, 0, r.get(px, py)));
    }
  }
  return TRUE;
}

RK_PLAT_API BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || !rect) return FALSE;
  const RECT& l = *rect;
  if (l.right <= l.left || l.bottom <= l.top) return TRUE;
  if (d->record) {
    // A recording gets one DSTINVERT over the whole rectangle, not the dotted frame drawn below.
    recordBlit(*d, GdiOp::Kind::kPatBlt, {{l.left, l.top}, {l.right - l.left, l.bottom - l.top}}, DSTINVERT, nullptr);
    return TRUE;
  }
  if (!d->target) return FALSE;
  POINT a = toDevice(*d, l.left, l.top), b = toDevice(*d, l.right, l.bottom);
  Raster& r = *d->target;
  auto invert = [&](int x, int y) {
    // Only pixels with an even x + y are inverted, which makes the frame dotted: (4, 2) changes,
    // (5, 2) does not. Inverting is its own reverse, so drawing the same rectangle twice restores
    // the picture.
    if (((x + y) & 1) == 0 && writable(*d, x, y)) r.set(x, y, applyRop3(DSTINVERT, 0, 0, r.get(x, y)));
  };
  for (int x = a.x; x < b.x; ++x) {
    invert(x, a.y);
    // In a rectangle one pixel high the bottom row is the top row (top 5, bottom 6: 6 - 1 = 5),
    // and a second inversion would erase the first. The columns below have the same check.
    if (b.y - 1 != a.y) invert(x, b.y - 1);
  }
  // The rows above already covered the corners, so the columns leave out the first and last row.
  for (int y = a.y + 1; y < b.y - 1; ++y) {
    invert(a.x, y);
    if (b.x - 1 != a.x) invert(b.x - 1, y);
  }
  return TRUE;
}

RK_PLAT_API BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
  // Without a source in the operation the source DC is never looked up, so it may be null.
  if (!rop3UsesSource(rop)) return PatBlt(dest, x, y, width, height, rop);
  std::shared_ptr<Dc> d = dcOf(dest);
  std::shared_ptr<Dc> s = dcOf(source);
  if (!d || !s || !s->target || !sizesFit(width, height)) return FALSE;
  SourceCopy copy = copySource(*s, sx, sy, width, height);
  if (d->record) {
    recordBlit(*d, GdiOp::Kind::kBitBlt, {{x, y}, {width, height}, {sx, sy}}, rop, &copy);
    return TRUE;
  }
  if (!d->target) return FALSE;
  POINT to = toDevice(*d, x, y);
  COLORREF pattern = patternOf(*d);
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) blend(*d, *s, to.x + i, to.y + j, copy.at(i, j), pattern, rop);
  }
  return TRUE;
}

RK_PLAT_API BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                            int sourceHeight, DWORD rop) {
  std::shared_ptr<Dc> d = dcOf(dest);
  std::shared_ptr<Dc> s = dcOf(source);
  // Negative sizes fail here, so there is no mirroring. Unlike BitBlt, a source DC is required
  // whatever the operation.
  if (!d || !s || !s->target || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return FALSE;
  if (!sizesFit(width, height) || !sizesFit(sourceWidth, sourceHeight)) return FALSE;
  SourceCopy copy = copySource(*s, sx, sy, sourceWidth, sourceHeight);
  if (d->record) {
    recordBlit(*d, GdiOp::Kind::kStretchBlt, {{x, y}, {width, height}, {sx, sy}, {sourceWidth, sourceHeight}}, rop,
               &copy);
    return TRUE;
  }
  if (!d->target) return FALSE;
  POINT to = toDevice(*d, x, y);
  COLORREF pattern = patternOf(*d);
  for (int j = 0; j < height; ++j) {
    // Takes the source row under the middle of the destination row. Stretching 2 rows to 4 reads
    // 0, 0, 1, 1; shrinking 4 to 2 reads 1 and 3. As 2j + 1 is less than 2 * height, the result
    // stays below sourceHeight, and 2LL keeps the product in 64 bits.
    int fromY = static_cast<int>((2LL * j + 1) * sourceHeight / (2LL * height));
    for (int i = 0; i < width; ++i) {
      int fromX = static_cast<int>((2LL * i + 1) * sourceWidth / (2LL * width));
      blend(*d, *s, to.x + i, to.y + j, copy.at(fromX, fromY), pattern, rop);
    }
  }
  return TRUE;
}
