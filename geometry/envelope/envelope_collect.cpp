// The region of the envelope and the lines it takes: the outline of a
// rectangle or polygon, and the lines of the chosen line types that start
// or end within the region's span or lie over one of its edges' boxes.
// Taken lines are copied into a hidden work drawing made at the first one,
// and deleted from the drawing (with undo records) once all are copied.
#include <cmath>

#include "RkDB32/drawings.h"
#include "RkDB32/handles.h"
#include "RkEnti32/region.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkSrvc32/document.h"
#include "envelope/envelope_run.h"

namespace rkenv {

namespace {

constexpr double kCornerTol = 1e-5;  // a rectangle narrower than this is refused
constexpr double kBoxMargin = 1e-6;

bool finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool selectedType(const Run& r, const EntRecord* e) {
  return e->lineType >= 1 && e->lineType <= kRkEnvelopeLineTypes && (r.lineTypes & (1u << (e->lineType - 1)));
}

bool candidate(const Run& r, const EntityHndl& h) {
  const EntRecord* e = h.ent;
  if ((e->flags & (kEntFlagVirtual | kEntFlagErased)) || e->symbol || !isLine(e) || !selectedType(r, e)) return false;
  return sysPopinChkFrameIn(&h, &r.regionBox) != 0;  // also asks sysEnthSwitchJudge
}

// A line lies in the region by one of its ends, or over an edge's box.
bool inRegion(const Run& r, const EntityHndl& h) {
  Vector s, e;
  if (!lineEnds(h.ent, &s, &e)) return false;
  if (r.edges() != 1 && (inRegionSpan(r, s) || inRegionSpan(r, e))) return true;
  for (const ExtBox& b : r.edgeBoxes) {
    if (boxesMeet(ExtBox(h.ent->box), b, kBoxMargin)) return true;
  }
  return false;
}

bool takeLine(Run& r, const EntityHndl& h) {
  if (!r.workId) {
    r.workId = sysOleWorkDocumentCreate();
    r.work = r.workId ? sysDbGetCtrlPtr(r.workId) : nullptr;
    if (!r.work) return false;
  }
  EntityHndl copy{};
  if (!tvsEnthDupHndl(&h, r.workId, &copy, kCopyAtEnd)) return false;
  h.ent->flags |= kEntFlagEnvelope;
  return true;
}

// Deletes every marked entity of the drawing (erased, with an undo record).
void deleteTaken(const Run& r) {
  Walk w(r.id);
  EntityHndl h{};
  for (bool ok = w.first(&h); ok; ok = w.next(&h)) {
    if (h.ent->flags & kEntFlagEnvelope) tvsEnthDel(&h);
  }
}

}  // namespace

// Two corners give a rectangle; more points a polygon (a last point equal to
// the first is dropped, and so is an edge between equal points).
bool envBuildOutline(Run& r, const Vector* points, uint16_t n) {
  if (!points || n < 2) return false;
  for (uint16_t i = 0; i < n; ++i) {
    if (!finite(points[i])) return false;
  }
  std::vector<Vector> p(points, points + n);
  if (n == 2) {
    const Vector &a = p[0], &b = p[1];
    if (sysVclcCheckEquPnt(&a, &b) || std::fabs(a.x - b.x) < kCornerTol || std::fabs(a.y - b.y) < kCornerTol)
      return false;
    double x0 = std::fmin(a.x, b.x), x1 = std::fmax(a.x, b.x), y0 = std::fmin(a.y, b.y), y1 = std::fmax(a.y, b.y);
    p = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  } else if (sysVclcCheckEquPnt(&p.front(), &p.back())) {
    p.pop_back();
  }
  if (p.size() > kMaxEdges) return false;  // more points than the outline holds
  r.outline.clear();
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector &a = p[i], &b = p[(i + 1) % p.size()];
    if (!sysVclcCheckEquPnt(&a, &b)) r.outline.push_back(edge(a, b));
  }
  sysPopinGetExBoxSE(r.edges(), r.outline.data(), &r.regionBox);
  r.edgeBoxes.assign(r.outline.size(), ExtBox{});
  for (size_t i = 0; i < r.outline.size(); ++i) sysPopinGetSubFrame(&r.outline[i], &r.edgeBoxes[i]);
  return true;
}

int envCollect(Run& r) {
  Walk w(r.id);
  EntityHndl h{};
  int result = 1;
  for (bool ok = w.first(&h); ok; ok = w.next(&h)) {
    if (!r.pump()) {
      result = 0;
      break;
    }
    if (!candidate(r, h) || !inRegion(r, h)) continue;
    if (!takeLine(r, h)) {
      result = 0;
      break;
    }
  }
  if (result == 0) return 0;  // the run's clean-up closes a work drawing and clears the marks
  if (!r.workId) return 0;
  deleteTaken(r);
  return 1;
}

}  // namespace rkenv
