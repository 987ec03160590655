// Polylines on the open call: Cohen-Sutherland clipping against the view
// (in the paper frame on plot and print devices) into visible runs drawn
// in the current line type, the masking of each segment at the frames of
// masked texts on plot and print devices, and the polyline and line
// primitives, and closed outlines drawn side by side (round in one stroke on
// a memory bitmap where that sets the same pixels). A run on one pixel of a
// memory bitmap is not stroked: it would set nothing.
#include "render/polylines.h"

#include <algorithm>
#include <new>

#include "RkDB32/extbox.h"
#include "RkDB32/masking.h"
#include "RkDB32/vgdi.h"
#include "render/clip_rect.h"
#include "render/line_patterns.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

constexpr size_t kMaskGrowth = 10;

// The device points of one visible run, drawn when the run ends.
class Run {
 public:
  explicit Run(std::vector<POINT>& points) : points_(points), call_(vgdi()) { points_.clear(); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run() { flush(); }

  bool empty() const { return points_.empty(); }
  void add(const Vector& logical) {
    POINT p;
    if (deviceOf(call_, logical, &p)) points_.push_back(p);  // a point off the 16-bit range is dropped
  }
  void take(POINT device) { points_.push_back(device); }
  void flush() {
    if (points_.size() >= 2) {
      result_ = onePixelOfBitmap() ? 1
                                   : drawTypedPolyline(vgdi().dc, points_.data(), static_cast<int>(points_.size()),
                                                       nullptr, true);
    }
    points_.clear();
  }
  int result() const { return result_; }

 private:
  // A run on one pixel of a memory bitmap sets nothing: every segment
  // leaves out its last pixel, which is its first.
  bool onePixelOfBitmap() const {
    if (vgdi().kind != kVgdiBitmap) return false;
    for (const POINT& p : points_)
      if (p.x != points_[0].x || p.y != points_[0].y) return false;
    return true;
  }

  std::vector<POINT>& points_;
  const Context& call_;  // the open call, asked once for the whole run
  int result_ = 1;
};

std::vector<POINT>& deviceBuffer() {
  static std::vector<POINT> b;
  return b;
}

// A closed outline whose device corners all lie in one row, or one column,
// of a memory bitmap (a text box less than a pixel high) sets the pixels
// from its lowest corner to its highest and no others: each side sets its
// span but its last pixel, which a side coming back sets. One segment from
// the lowest corner to the pixel past the highest sets just those, as a
// copy pen in a solid line type sets them whatever it crossed before. On
// one pixel it sets nothing. False when the outline is not flat so or the
// pen could tell.
bool flatOutline(const POINT* device, int count) {
  const Context& c = vgdi();
  if (c.kind != kVgdiBitmap) return false;
  bool row = true, column = true;
  POINT low = device[0], high = device[0];
  for (int i = 1; i < count; ++i) {
    row = row && device[i].y == device[0].y;
    column = column && device[i].x == device[0].x;
    if (device[i].x < low.x || device[i].y < low.y) low = device[i];
    if (device[i].x > high.x || device[i].y > high.y) high = device[i];
  }
  if (!row && !column) return false;
  if (low.x == high.x && low.y == high.y) return true;
  if (!solidLineType() || GetROP2(c.dc) != R2_COPYPEN) return false;
  // One segment to the pixel past the far corner, which it leaves out.
  POINT past = row ? POINT{high.x + 1, high.y} : POINT{high.x, high.y + 1};
  POINT path[] = {low, past};
  Polyline(c.dc, path, 2);
  return true;
}

// The sides of a closed outline on a memory bitmap drawn by a copy pen in
// a solid line type set, as one polyline round it, what they set one by
// one: each segment leaves out its last pixel either way, a side on one
// pixel sets nothing in both, and a pixel set twice is set alike. False
// when the pen could tell.
bool joinedOutline(const POINT* device, int count) {
  const Context& c = vgdi();
  if (c.kind != kVgdiBitmap || !solidLineType() || GetROP2(c.dc) != R2_COPYPEN) return false;
  constexpr int kMostPoints = 9;
  POINT path[kMostPoints];
  if (count + 1 > kMostPoints) return false;
  std::copy(device, device + count, path);
  path[count] = device[0];
  Polyline(c.dc, path, count + 1);
  return true;
}

// Corners through the own mapping one by one. True when all convert.
bool ownCorners(const Mapping& m, const Vector* corners, int count, POINT* device, bool* converted) {
  bool all = true;
  for (int i = 0; i < count; ++i) all = (converted[i] = ownConvert(m, corners[i], &device[i]) != 0) && all;
  return all;
}

void drawVisibleCuts(int count, const Vector* starts, const Vector* ends) {
  for (int k = 0; k < count; ++k) {
    Vector cut[] = {starts[k], ends[k]};
    clippedPolyline(cut, 2);
  }
}

// Walks the segments through the masks; `run` holds the logical points of
// the current run.
void maskSegments(const Vector* points, int count, std::vector<Vector>& run) {
  run.push_back(points[0]);
  for (int i = 1; i < count; ++i) {
    if (run.capacity() < run.size() + 2) run.reserve(run.size() + kMaskGrowth);
    int cuts = 0;
    Vector *starts = nullptr, *ends = nullptr;
    int cut = sysDbClipPoint(&points[i - 1], &points[i], &cuts, &starts, &ends);
    if (cut == 0) {
      run.push_back(points[i]);
      continue;
    }
    if (run.size() >= 2) clippedPolyline(run.data(), static_cast<int>(run.size()));
    run.clear();
    if (cut > 0 && cuts > 0 && starts && ends) {
      const Vector& last = ends[cuts - 1];
      bool reachesEnd = last.x == points[i].x && last.y == points[i].y;
      drawVisibleCuts(reachesEnd ? cuts - 1 : cuts, starts, ends);
      if (reachesEnd) run.push_back(starts[cuts - 1]);
    }
    if (cut > 0) sysDbClipVecFree();
    run.push_back(points[i]);
  }
  if (run.size() >= 2) clippedPolyline(run.data(), static_cast<int>(run.size()));
}

}  // namespace

std::vector<Vector>& curveBuffer() {
  static std::vector<Vector> b;
  b.clear();
  return b;
}

int clippedPolyline(const Vector* points, int count) {
  if (!points || count < 2 || !vgdi().open) return 0;
  Context& c = vgdi();
  bool output = isOutputKind(c.kind);
  PaperFrame frame = output ? paperFrame() : PaperFrame{};
  auto code = output ? outcodeWithSlack : outcode;
  const ExtBox& r = c.view;
  Run run(deviceBuffer());
  Vector previous = toPaper(frame, points[0]);
  int pk = code(previous, r);
  for (int i = 1; i < count; ++i) {
    Vector current = toPaper(frame, points[i]);
    int ck = code(current, r);
    bool passes = (pk & ck) != 0 || (pk != 0 && ck != 0 && misses(previous, pk, current, ck, r));
    WalkResult a, b;
    if (!passes) {
      a = walkTowards(previous, pk, current, r);
      b = walkTowards(current, ck, previous, r);
      passes = !a.reached || !b.reached;
    }
    if (passes) {
      run.flush();
    } else {
      if (pk != 0 || run.empty()) {
        run.flush();
        run.add(fromPaper(frame, a.point));
      }
      run.add(fromPaper(frame, b.point));
      if (ck != 0) run.flush();
    }
    previous = current;
    pk = ck;
  }
  run.flush();
  return run.result();
}

int maskedPolyline(const Vector* points, int count) {
  if (!points || count < 2) return 0;
  if (!isOutputKind(vgdi().kind)) return clippedPolyline(points, count);
  try {
    std::vector<Vector> run;
    run.reserve(static_cast<size_t>(count));
    maskSegments(points, count, run);
    return 1;
  } catch (const std::bad_alloc&) {
    return clippedPolyline(points, count);
  }
}

int closedOutline(const Vector* corners, int count) {
  constexpr int kMostCorners = 8;
  if (!corners || count < 2 || count > kMostCorners || !vgdi().open) return 0;
  ExtBox box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (int i = 1; i < count; ++i) {
    box.minX = std::min(box.minX, corners[i].x), box.maxX = std::max(box.maxX, corners[i].x);
    box.minY = std::min(box.minY, corners[i].y), box.maxY = std::max(box.maxY, corners[i].y);
  }
  if (!fastPathFor(box)) {
    for (int i = 0; i < count; ++i) sysVgdiDrawLine(&corners[i], &corners[(i + 1) % count]);
    return 1;
  }
  // Every side takes the fast path of a line: its ends converted, the side
  // drawn when both convert.
  POINT device[kMostCorners];
  bool converted[kMostCorners];
  bool all = true;
  const Context& c = vgdi();
  if (c.kind != kVgdiView && !isOutputKind(c.kind)) {
    all = ownCorners(c.map, corners, count, device, converted);
  } else {
    for (int i = 0; i < count; ++i) all = (converted[i] = sysVgdiConvCoord(&corners[i], &device[i]) != 0) && all;
  }
  if (all && (flatOutline(device, count) || joinedOutline(device, count))) return 1;
  for (int i = 0; i < count; ++i) {
    int j = (i + 1) % count;
    if (!converted[i] || !converted[j]) continue;
    try {
      Run run(deviceBuffer());
      run.take(device[i]);
      run.take(device[j]);
    } catch (const std::bad_alloc&) {
      // no room for the side's points: the next side is drawn all the same
    }
  }
  return 1;
}

int unclippedPolyline(const Vector* points, int count) {
  if (!points || count < 2 || !vgdi().open) return 0;
  Run run(deviceBuffer());
  for (int i = 0; i < count; ++i) run.add(points[i]);
  run.flush();
  return run.result();
}

}  // namespace rkvgdi

using namespace rkvgdi;

RK_API int vGdiDrawPolyline(const Vector* points, int count) {
  try {
    return clippedPolyline(points, count);
  } catch (...) {
    return 0;
  }
}

RK_API int sysVgdiDrawPolyline(const Vector* points, int count) {
  try {
    if (sysDbGetClipTextEntFlag()) return clippedPolyline(points, count);  // the glyphs of a masked text
    return maskedPolyline(points, count);
  } catch (...) {
    return 0;
  }
}

RK_API int sysVgdiDrawLine(const Vector* start, const Vector* end) {
  if (!start || !end) return 0;
  try {
    Vector line[] = {*start, *end};
    ExtBox box;
    sysDbGetLineExtBox(&box, start, end);
    if (fastPathFor(box)) return unclippedPolyline(line, 2);
    std::vector<Vector> run;
    maskSegments(line, 2, run);
    return 1;
  } catch (...) {
    return 0;
  }
}
