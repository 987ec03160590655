// The filled primitives: polygons, discs and regions bounded by loops of
// lines, circles, arcs, ellipses and elliptic arcs (the paint entities),
// each clipped by the polygon clipper and filled together in one call. A
// boundary whose points would be too many is tessellated in 10-degree
// steps; the point list grows as far as its loops need.
#include <cmath>
#include <new>
#include <vector>

#include "RkDB32/extbox.h"
#include "RkDB32/masking.h"
#include "RkDB32/vgdi.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "render/curves.h"
#include "render/polygon_clip.h"
#include "render/polylines.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

constexpr long kCoarseAbove = 4095;   // estimated points above which circles go coarse
constexpr size_t kPaintRoom = 4094;   // room the masking of a paint may add frames into
constexpr uint32_t kAllocFlags = 66;

// The coarse flag for the time of one fill.
class CoarseFlag {
 public:
  explicit CoarseFlag(bool on) { vgdi().coarse = on; }
  CoarseFlag(const CoarseFlag&) = delete;
  CoarseFlag& operator=(const CoarseFlag&) = delete;
  ~CoarseFlag() { vgdi().coarse = false; }
};

int fill(const Vector* points, const int* counts, int polygons) {
  DevicePolygons clipped;
  clipPolygons(points, counts, polygons, clipped);
  return fillPolygons(clipped);
}

double largerAxis(const EarcParam& e) { return std::max(std::fabs(e.longRadius), std::fabs(e.shortRadius)); }

// Points a boundary element will give (the estimate that decides on
// 10-degree steps); 0 for a kind that is no boundary element.
long estimate(const BoundaryElement& item) {
  if (!item.values) return 0;
  switch (item.kind) {
    case kEntLine: return 2;
    case kEntCirc: {
      const CircParam& c = *static_cast<const CircParam*>(item.values);
      return circlePointCount(clippedCircleStep(c.centre, c.radius));
    }
    case kEntArc: {
      const ArcParam& a = *static_cast<const ArcParam*>(item.values);
      return arcPointCount(a.centre, a.start, a.end, a.direction == 1, clippedCircleStep(a.centre, a.radius));
    }
    case kEntOval: {
      const OvalParam& o = *static_cast<const OvalParam*>(item.values);
      return circlePointCount(plainStep(o.centre, std::max(std::fabs(o.longRadius), std::fabs(o.shortRadius))));
    }
    case kEntEarc: {
      const EarcParam& e = *static_cast<const EarcParam*>(item.values);
      return arcPointCount(e.centre, e.start, e.end, e.direction == 1, plainStep(e.centre, largerAxis(e)));
    }
    default: return 0;
  }
}

void tessellate(const BoundaryElement& item, std::vector<Vector>& out) {
  if (!item.values) return;
  switch (item.kind) {
    case kEntLine: {
      const LineParam& l = *static_cast<const LineParam*>(item.values);
      out.push_back(l.start);
      out.push_back(l.end);
      break;
    }
    case kEntCirc: {
      const CircParam& c = *static_cast<const CircParam*>(item.values);
      circlePoints(c.centre, c.radius, clippedCircleStep(c.centre, c.radius), out);
      break;
    }
    case kEntArc: {
      const ArcParam& a = *static_cast<const ArcParam*>(item.values);
      arcPoints(a.centre, a.start, a.end, a.radius, a.direction == 1, clippedCircleStep(a.centre, a.radius), out);
      break;
    }
    case kEntOval: {
      const OvalParam& o = *static_cast<const OvalParam*>(item.values);
      double larger = std::max(std::fabs(o.longRadius), std::fabs(o.shortRadius));
      ovalPoints(o.centre, o.longRadius, o.shortRadius, o.axisAngle, plainStep(o.centre, larger), out);
      break;
    }
    case kEntEarc: {
      const EarcParam& e = *static_cast<const EarcParam*>(item.values);
      earcPoints(e.centre, e.start, e.end, e.longRadius, e.shortRadius, e.axisAngle, e.direction == 1,
                 plainStep(e.centre, largerAxis(e)), out);
      break;
    }
    default: break;  // not a boundary element: contributes no points
  }
}

// On plot and print devices, whether a loop lies wholly off the view (its
// box in the paper frame disjoint from it; touching keeps it).
bool offView(const Vector* points, size_t n) {
  if (!isOutputKind(vgdi().kind)) return false;
  PaperFrame frame = paperFrame();
  if (!frame.valid) return false;
  ExtBox box = kRkEmptyExtBox;
  for (size_t i = 0; i < n; ++i) {
    Vector p = toPaper(frame, points[i]);
    box = {std::min(box.minX, p.x), std::min(box.minY, p.y), std::max(box.maxX, p.x), std::max(box.maxY, p.y)};
  }
  const ExtBox& v = vgdi().view;
  return box.maxX < v.minX || box.minX > v.maxX || box.maxY < v.minY || box.minY > v.maxY;
}

// The polygon sizes of a paint, in the kernel's memory so that the masking
// of plots can grow it.
class SizeTable {
 public:
  explicit SizeTable(int loops) : sizes_(static_cast<int*>(sysKrnlGlobalAllocPtr(kAllocFlags, sizeof(int) * (loops + 1)))) {}
  SizeTable(const SizeTable&) = delete;
  SizeTable& operator=(const SizeTable&) = delete;
  ~SizeTable() { sysKrnlGlobalFreePtr(sizes_); }
  int** address() { return &sizes_; }
  int* get() const { return sizes_; }

 private:
  int* sizes_;
};

int fillBoundary(const BoundaryElement* items, const int* counts, int loops) {
  long total = 0;
  for (int l = 0, at = 0; l < loops; at += counts[l], ++l) {
    for (int i = 0; i < counts[l]; ++i) total += estimate(items[at + i]);
  }
  CoarseFlag coarse(total > kCoarseAbove);
  SizeTable sizes(loops);
  if (!sizes.get()) return 0;
  std::vector<Vector> points;
  int polygons = 0;
  for (int l = 0, at = 0; l < loops; at += counts[l], ++l) {
    size_t start = points.size();
    for (int i = 0; i < counts[l]; ++i) tessellate(items[at + i], points);
    size_t n = points.size() - start;
    if (n < 2 || offView(points.data() + start, n)) {
      points.resize(start);
      continue;
    }
    sizes.get()[polygons++] = static_cast<int>(n);
  }
  if (polygons == 0) return 1;
  if (isOutputKind(vgdi().kind)) {
    // Only the masking of plots adds frames; screens and bitmaps need no room.
    size_t used = points.size();
    points.resize(std::max(used, kPaintRoom) + kPaintRoom);
    sysDbClipTextPaint(points.data(), sizes.address(), &polygons);
  }
  return sizes.get() ? fill(points.data(), sizes.get(), polygons) : 0;
}

bool validCounts(const int* counts, int n) {
  if (!counts || n < 0) return false;
  for (int i = 0; i < n; ++i) {
    if (counts[i] < 0) return false;
  }
  return true;
}

}  // namespace

}  // namespace rkvgdi

using namespace rkvgdi;

RK_API int sysVgdiDrawPolygon(const Vector* points, const int* counts, int polygons) {
  if (!points || !validCounts(counts, polygons) || !vgdi().open) return 0;
  try {
    return fill(points, counts, polygons);
  } catch (...) {
    return 0;
  }
}

RK_API int sysVgdiDrawFillCirc(const Vector* centre, double radius) {
  if (!centre || !vgdi().open) return 0;
  try {
    ExtBox box;
    sysDbGetCircExtBox(&box, centre, radius);
    std::vector<Vector>& points = curveBuffer();
    if (fastPathFor(box)) {
      circlePoints(*centre, radius, plainStep(*centre, radius), points);
      DevicePolygons polygon;
      for (const Vector& p : points) {
        POINT d;
        if (sysVgdiConvCoord(&p, &d)) polygon.points.push_back(d);
      }
      if (polygon.points.size() >= 2) polygon.counts.push_back(static_cast<int>(polygon.points.size()));
      return fillPolygons(polygon);
    }
    circlePoints(*centre, radius, clippedCircleStep(*centre, radius), points);
    int n = static_cast<int>(points.size());
    return n >= 2 ? fill(points.data(), &n, 1) : 1;
  } catch (...) {
    return 0;
  }
}

RK_API int sysVgdiDrawFillEnti(const BoundaryElement* items, const int* counts, int loops) {
  if (!items || !validCounts(counts, loops) || !vgdi().open) return 0;
  try {
    return fillBoundary(items, counts, loops);
  } catch (...) {
    vgdi().coarse = false;
    return 0;
  }
}
