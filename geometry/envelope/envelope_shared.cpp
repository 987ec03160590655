// The tests and helpers the envelope steps share: walks over the live
// entities of a drawing, a line's two ends, point sameness, the region's
// span and box tests, whether another line meets a point, and the end flags
// of the work drawing's lines.
#include <cmath>

#include "RkDB32/attributes.h"
#include "RkDB32/handles.h"
#include "RkEnti32/region.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkSys32/dialogs.h"
#include "envelope/envelope_run.h"
#include "region/region_ops.h"

namespace rkenv {

namespace {
constexpr uint16_t kCodeLineStart = 607;
constexpr uint16_t kCodeLineEnd = 608;
}  // namespace

// A cancel is sticky: once the flag is set, later calls return false without dispatching messages
// again, so nested steps all unwind.
bool Run::pump() {
  if (cancelled) return false;
  if (!sysAbortDispatchMessage()) cancelled = true;
  return !cancelled;
}

bool Walk::first(EntityHndl* h) { return tvsEnthGetFirst(id_, &find_, h) != 0; }
// Continues from the search state that first() left in find_, so first() must have run on the same
// Walk.
bool Walk::next(EntityHndl* h) { return tvsEnthGetNext(&find_, h) != 0; }

double dist(const Vector& a, const Vector& b) { return std::hypot(a.x - b.x, a.y - b.y); }

SubEnt edge(const Vector& a, const Vector& b) {
  SubEnt s{};
  s.kind = kEntLine;
  s.line = {a, b};
  s.flag1 = s.flag2 = 1;
  return s;
}

bool boxesMeet(const ExtBox& a, const ExtBox& b, double margin) {
  return !(a.maxX + margin < b.minX || a.minX - margin > b.maxX || a.maxY + margin < b.minY ||
           a.minY - margin > b.maxY);
}

bool samePoint(const Vector& a, const Vector& b) {
  return std::fabs(a.x - b.x) < kSameTol && std::fabs(a.y - b.y) < kSameTol;
}

// On false, both outputs stay unwritten; the entity's kind is not tested here.
bool lineEnds(const EntRecord* e, Vector* start, Vector* end) {
  if (!e || e->pointCount < 2 || !e->points || !e->points->next) return false;
  *start = {e->points->x, e->points->y};
  *end = {e->points->next->x, e->points->next->y};
  return true;
}

// If the start cannot be set, the end is not tried. The cached box is left alone, so callers
// follow up with refreshBox.
bool setLineEnds(const EntityHndl& h, const Vector& start, const Vector& end) {
  return tvsEnthSetVector(&h, kCodeLineStart, &start) && tvsEnthSetVector(&h, kCodeLineEnd, &end);
}

bool refreshBox(const EntityHndl& h) { return tvsEnthGeoUpdate(&h) != 0; }

bool isLine(const EntRecord* e) { return e && e->kind == kEntLine; }

bool inRegionSpan(const Run& r, const Vector& p) { return rkregion::pointInSpan(p, r.edges(), r.outline.data()); }

bool envInRegionBox(const Run& r, const Vector& p) {
  if (r.edges() < 2) return false;
  const ExtBox& b = r.regionBox;
  return p.x >= b.minX && p.x <= b.maxX && p.y >= b.minY && p.y <= b.maxY;
}

bool envTouches(const Run& r, const EntRecord* line, const Vector& p, bool alongToo) {
  Walk w(r.workId);
  EntityHndl h{};
  for (bool ok = w.first(&h); ok; ok = w.next(&h)) {
    if (h.ent == line || h.ent->id == line->id) continue;
    Vector q0, q1;
    if (!lineEnds(h.ent, &q0, &q1)) continue;
    if (samePoint(p, q0) || samePoint(p, q1)) return true;
    if (!alongToo) continue;
    Vector foot;
    double d = tvsVclcPerLin(&q0, &q1, &p, &foot);
    // Negative while p projects between the ends, positive beyond them: for ends (0,0) and (10,0),
    // p = (4,0) gives -24 and p = (12,0) gives 24. The distance test alone would accept points on
    // the line's extension.
    double along = dot(sub(q0, p), sub(q1, p));
    if (d < kRkGeomTol && along <= kRkGeomTol) return true;
  }
  return false;
}

void markAllInWork(const Run& r) {
  Walk w(r.workId);
  EntityHndl h{};
  for (bool ok = w.first(&h); ok; ok = w.next(&h)) h.ent->flags |= kEntFlagEnvelope;
}

// Null for a line without an entry, so callers must test it. The pointer survives later insertions
// into the map, but not removal of its entry.
EndFlags* flagsOf(Run& r, const EntRecord* e) {
  auto it = r.flags.find(+e->id);
  return it == r.flags.end() ? nullptr : &it->second;
}

}  // namespace rkenv
