// The plot's frames at work in the primitives: a segment cut at the frames
// it crosses into the pieces outside them (the region engine orders the
// crossings and tells in from out), and the frames that overlap a filled
// polygon set added to it as holes. Boxes reject frames before any
// crossing is computed; at most 100 edges take part in one cut.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "RkDB32/masking.h"
#include "RkEnti32/region.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "render/masking_lists.h"

namespace {

using namespace rkmask;

constexpr size_t kMaxWorkingEdges = 100;
constexpr int kFramePoints = 5;  // the four corners and the first again
constexpr uint32_t kAllocFlags = 66;

// The visible pieces handed out by the last cut.
struct Pieces {
  std::vector<Vector> starts;
  std::vector<Vector> ends;
};

Pieces& pieces() {
  static Pieces p;
  return p;
}

void cornersOf(const SubEnt* frame, Vector corners[4]) {
  for (int i = 0; i < kEdgesPerFrame; ++i) corners[i] = frame[i].line.start;
}

// Collects the crossings of the segment with the frames that concern it and
// those frames' edges; false when the working set would exceed its room.
bool gatherFrames(const Vector& start, const Vector& end, const ExtBox& segment, std::vector<Vector>& points,
                  std::vector<SubEnt>& working) {
  const ClipPlot& p = clipPlot();
  SubGeom g{};
  g.line.start = start;
  g.line.end = end;
  for (uint16_t f = 0; f + kEdgesPerFrame <= p.count; f += kEdgesPerFrame) {
    const SubEnt* frame = p.records + f;
    Vector corners[4];
    cornersOf(frame, corners);
    if (!touches(boxOf(corners, 4), segment)) continue;
    size_t before = points.size();
    for (int e = 0; e < kEdgesPerFrame; ++e) {
      Vector found[4];
      uint16_t n = sysPopinGetCrossPnt(kEntLine, &frame[e], &g, found);
      points.insert(points.end(), found, found + n);
    }
    bool crossed = points.size() > before;
    if (!crossed && !(insidePolygon(corners, 4, start) && insidePolygon(corners, 4, end))) continue;
    if (working.size() + kEdgesPerFrame > kMaxWorkingEdges) return false;
    working.insert(working.end(), frame, frame + kEdgesPerFrame);
  }
  return points.size() <= kRkPopPoints;
}

int cut(const Vector& start, const Vector& end, int* count, Vector** starts, Vector** ends) {
  const ClipPlot& p = clipPlot();
  const Vector ends2[] = {start, end};
  ExtBox segment = boxOf(ends2, 2);
  ExtBox all;
  sysPopinGetExBoxSE(p.count, p.records, &all);
  if (!touches(all, segment)) return 0;
  std::vector<Vector> points{start, end};
  std::vector<SubEnt> working;
  if (!gatherFrames(start, end, segment, points, working) || working.empty()) return 0;
  uint16_t n = static_cast<uint16_t>(points.size());
  points.resize(kRkPopPoints);
  uint8_t flags[kRkPopPieces] = {};
  SubGeom g{};
  g.line.start = start;
  g.line.end = end;
  int whole = sysPopinPopInOut(kEntLine, &n, points.data(), &g, static_cast<uint16_t>(working.size()),
                               working.data(), flags, kRkPopModeFrame);
  if (whole == 1 || n < 2) return 0;
  Pieces& out = pieces();
  out.starts.clear();
  out.ends.clear();
  for (uint16_t i = 0; i + 1 < n; ++i) {
    if (!flags[i]) continue;
    out.starts.push_back(points[i]);
    out.ends.push_back(points[i + 1]);
  }
  if (out.starts.empty()) return -1;
  *count = static_cast<int>(out.starts.size());
  *starts = out.starts.data();
  *ends = out.ends.data();
  return 1;
}

double side(const Vector& a, const Vector& b, const Vector& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

bool segmentsCross(const Vector& a, const Vector& b, const Vector& c, const Vector& d) {
  return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// Whether a frame crosses or lies inside one of the polygons of a set.
bool overlapsSet(const Vector corners[4], const Vector* points, const int* sizes, int polygons) {
  for (int k = 0, at = 0; k < polygons; at += sizes[k], ++k) {
    const Vector* poly = points + at;
    int n = sizes[k];
    for (int c = 0; c < 4; ++c) {
      if (insidePolygon(poly, n, corners[c])) return true;
    }
    for (int i = 0; i < n; ++i) {
      if (insidePolygon(corners, 4, poly[i])) return true;
      for (int c = 0; c < 4; ++c) {
        if (segmentsCross(poly[i], poly[(i + 1) % n], corners[c], corners[(c + 1) % 4])) return true;
      }
    }
  }
  return false;
}

// The size table one entry longer (kernel memory, the old table freed).
bool growSizes(int** sizes, int polygons) {
  auto* bigger = static_cast<int*>(sysKrnlGlobalAllocPtr(kAllocFlags, sizeof(int) * (polygons + 2)));
  if (!bigger) return false;
  std::memcpy(bigger, *sizes, sizeof(int) * polygons);
  sysKrnlGlobalFreePtr(*sizes);
  *sizes = bigger;
  return true;
}

}  // namespace

RK_API int sysDbClipPoint(const Vector* start, const Vector* end, int* count, Vector** starts, Vector** ends) {
  if (count) *count = 0;
  if (starts) *starts = nullptr;
  if (ends) *ends = nullptr;
  const ClipPlot& p = clipPlot();
  if (!start || !end || !count || !starts || !ends || !p.on || p.count == 0) return 0;
  try {
    return cut(*start, *end, count, starts, ends);
  } catch (const std::bad_alloc&) {
    return 0;  // drawn whole
  }
}

RK_API void sysDbClipVecFree(void) {
  Pieces& p = pieces();
  p.starts.clear();
  p.ends.clear();
}

RK_API int sysDbClipTextPaint(Vector* points, int** sizes, int* count) {
  const ClipPlot& p = clipPlot();
  if (!points || !sizes || !*sizes || !count || *count <= 0 || !p.on || p.count == 0) return 1;
  int total = 0;
  for (int k = 0; k < *count; ++k) total += (*sizes)[k];
  ExtBox set = boxOf(points, total);
  size_t added = 0;
  for (uint16_t f = 0; f + kEdgesPerFrame <= p.count; f += kEdgesPerFrame) {
    Vector corners[4];
    cornersOf(p.records + f, corners);
    if (!touches(boxOf(corners, 4), set) || !overlapsSet(corners, points, *sizes, *count)) continue;
    if (added + kFramePoints > kRkClipPaintRoom) break;  // only what the caller's list holds
    if (!growSizes(sizes, *count)) break;
    Vector* frame = points + total + added;
    std::copy(corners, corners + 4, frame);
    frame[4] = corners[0];
    (*sizes)[(*count)++] = kFramePoints;
    added += kFramePoints;
  }
  return 1;
}
