// The polygon clipper: each outline is fed point by point against the view
// as opened (in the paper frame on plot and print devices); wherever it
// runs outside it is moved onto the border (snapped to an edge, walked to
// the crossing, or taken round the nearest corner), so the clipped
// outline stays closed and inside. Then the fill of all polygons of a call.
#include "render/polygon_clip.h"

#include "RkDB32/colours.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/vector.h"
#include "render/clip_rect.h"
#include "render/colour_table.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

constexpr int kMaxFeedDepth = 3;  // a point is fed again at most twice more

bool same(const Vector& a, const Vector& b) { return a.x == b.x && a.y == b.y; }
bool samePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

Vector snap(const Vector& p, int k, const ExtBox& r) {
  Vector s = p;
  if (k & kOutRight) s.x = r.maxX;
  if (k & kOutLeft) s.x = r.minX;
  if (k & kOutAbove) s.y = r.maxY;
  if (k & kOutBelow) s.y = r.minY;
  return s;
}

bool cornerRegion(int k) {
  return k == (kOutAbove | kOutRight) || k == (kOutBelow | kOutRight) || k == (kOutAbove | kOutLeft) ||
         k == (kOutBelow | kOutLeft);
}

// The corner of a corner region is the point snapped into both edges.
Vector corner(int k, const ExtBox& r) { return snap({0.0, 0.0}, k, r); }

Vector nearestCorner(const Vector& l, const Vector& p, const ExtBox& r) {
  const Vector corners[] = {{r.maxX, r.maxY}, {r.maxX, r.minY}, {r.minX, r.minY}, {r.minX, r.maxY}};
  Vector best = corners[0], foot;
  double nearest = tvsVclcPerLin(&l, &p, &corners[0], &foot);
  for (int i = 1; i < 4; ++i) {
    double d = tvsVclcPerLin(&l, &p, &corners[i], &foot);
    if (d < nearest) {
      nearest = d;
      best = corners[i];
    }
  }
  return best;
}

class Clipper {
 public:
  Clipper(DevicePolygons& out)
      : out_(out), frame_(isOutputKind(vgdi().kind) ? paperFrame() : PaperFrame{}), r_(vgdi().startView) {}

  void polygon(const Vector* points, int n) {
    first_ = out_.points.size();
    emitted_ = false;
    closing_ = false;
    done_ = false;
    Vector p0 = toPaper(frame_, points[0]), p1 = toPaper(frame_, points[1]);
    firstSegment(p0, p1);
    for (int i = 2; i < n; ++i) feed(toPaper(frame_, points[i]));
    closing_ = true;
    const Vector closingPoints[] = {p0, p0, p1};
    for (const Vector& p : closingPoints) {
      if (closed()) break;
      feed(p);
    }
    size_t count = out_.points.size() - first_;
    if (count < 2) {
      out_.points.resize(first_);  // too little is left to fill
    } else {
      out_.counts.push_back(static_cast<int>(count));
    }
  }

 private:
  bool closed() const {
    return out_.points.size() > first_ && samePoint(out_.points.back(), out_.points[first_]);
  }

  void emit(const Vector& x, bool duplicateTest) {
    if (done_) return;
    if (duplicateTest && emitted_ && same(x, lastEmitted_)) return;
    lastEmitted_ = x;
    emitted_ = true;
    Vector logical = fromPaper(frame_, x);
    POINT d;
    if (sysVgdiConvCoord(&logical, &d)) out_.points.push_back(d);  // a point off the 16-bit range is dropped
    if (closing_ && closed()) done_ = true;
  }

  // The entry of L-P seen from L, or P when rounding leaves no crossing.
  Vector entry(const Vector& p) {
    WalkResult w = walkTowards(l_, k_, p, r_);
    return w.reached ? w.point : p;
  }

  void firstSegment(const Vector& p0, const Vector& p1) {
    int b = outcode(p0, r_), f = outcode(p1, r_);
    l_ = p0;
    k_ = f;
    bool refeed = true;
    if (b == 0 && f == 0) {  // inside
      emit(p0, false);
      emit(p1, true);
      l_ = p1;
    } else if (b & f) {  // outside on a common side
      emit(snap(p0, b, r_), false);
      emit(snap(p1, f, r_), true);
      l_ = p1;
      refeed = false;
    } else if (b != 0 && f != 0 && misses(p0, b, p1, f, r_)) {  // passing a corner outside
      emit(snap(p0, b, r_), false);
      emit(nearestCorner(p0, p1, r_), true);
    } else if (cornerRegion(b)) {
      WalkResult w = walkTowards(p0, b, p1, r_);
      emit(corner(b, r_), false);
      emit(w.reached ? w.point : snap(p0, b, r_), true);
      k_ = 0;
    } else {  // crossing into the view
      WalkResult a = walkTowards(p0, b, p1, r_), z = walkTowards(p1, f, p0, r_);
      emit(a.reached ? a.point : snap(p0, b, r_), false);
      emit(z.reached ? z.point : snap(p1, f, r_), true);
      l_ = p1;
      refeed = f == 0;
    }
    if (refeed) feed(p1);
  }

  void feed(const Vector& p, int depth = 0) {
    if (done_) return;
    int b = outcode(p, r_);
    bool again = false;
    if (b == 0 && k_ == 0) {
      emit(p, true);
      l_ = p;
    } else if (b & k_) {
      emit(snap(p, b, r_), true);
      l_ = p;
      k_ = b;
    } else if (b != 0 && k_ != 0 && misses(p, b, l_, k_, r_)) {
      emit(nearestCorner(l_, p, r_), true);
      k_ = b;
      again = true;
    } else if (k_ != 0) {  // entering: from outside (3) or onto an inside point (4)
      emit(entry(p), true);
      k_ = 0;
      again = true;
    } else {  // leaving
      WalkResult w = walkTowards(p, b, l_, r_);
      emit(w.reached ? w.point : snap(p, b, r_), true);
      again = !w.reached || w.edge != b;
      l_ = p;
      k_ = b;
    }
    if (again && depth + 1 < kMaxFeedDepth) feed(p, depth + 1);
  }

  DevicePolygons& out_;
  PaperFrame frame_;
  ExtBox r_;
  Vector l_{};
  int k_ = 0;
  Vector lastEmitted_{};
  bool emitted_ = false;
  size_t first_ = 0;
  bool closing_ = false;
  bool done_ = false;
};

// The brush colour of the current colour on the open call; false when
// nothing is to be filled.
bool fillColour(COLORREF* out) {
  ColourTable& t = colours();
  if (t.index == kIndexBackground) {
    *out = t.background;
  } else if (t.index == kIndexInverse) {
    *out = t.inverse;
  } else if (t.index == kIndexNull) {
    if (!isOutputKind(vgdi().kind)) return false;
    *out = RGB(255, 255, 255);
  } else {
    int n = isOutputKind(vgdi().kind) ? outputColour(t.index + 1) : t.index + 1;
    *out = sysGdiGetRGB(static_cast<BYTE>(n == 0 ? 1 : n));
  }
  return true;
}

}  // namespace

void clipPolygons(const Vector* points, const int* counts, int polygons, DevicePolygons& out) {
  Clipper clipper(out);
  size_t at = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] >= 2) clipper.polygon(points + at, counts[i]);
    at += counts[i] > 0 ? static_cast<size_t>(counts[i]) : 0;
  }
}

int fillPolygons(const DevicePolygons& polygons) {
  if (polygons.counts.empty()) return 1;
  COLORREF colour;
  if (!fillColour(&colour)) return 1;
  HDC dc = vgdi().dc;
  HBRUSH brush = CreateSolidBrush(colour);
  if (!brush) return 0;
  bool metafile = vgdi().kind == kVgdiMetafile;
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = isOutputKind(vgdi().kind) ? SelectObject(dc, GetStockObject(NULL_PEN)) : nullptr;
  int oldMode = SetPolyFillMode(dc, ALTERNATE);
  int polygonCount = static_cast<int>(polygons.counts.size());
  BOOL done = polygonCount == 1 ? Polygon(dc, polygons.points.data(), polygons.counts[0])
                                : PolyPolygon(dc, polygons.points.data(), polygons.counts.data(), polygonCount);
  if (oldMode) SetPolyFillMode(dc, oldMode);
  if (oldPen) SelectObject(dc, oldPen);
  // A metafile keeps no brush of ours: the stock brush goes back in.
  SelectObject(dc, metafile || !oldBrush ? GetStockObject(WHITE_BRUSH) : oldBrush);
  DeleteObject(brush);
  return oldBrush && done ? 1 : 0;
}

}  // namespace rkvgdi
