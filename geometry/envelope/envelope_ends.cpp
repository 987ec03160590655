// The loose ends of the work drawing's lines: end flags for the lines
// present after cutting or merging, the free ends inside the region (an end
// meeting no other line), and drawing them out: a line free at both ends
// spans the outermost crossings of its line with the others inside the
// region's box; a line free at one end reaches to the nearest crossing, or
// to the farthest one with a line that is itself free.
#include <cmath>
#include <new>

#include "RkDB32/handles.h"
#include "RkEnti32/cross.h"
#include "envelope/envelope_run.h"

namespace rkenv {

namespace {

constexpr size_t kEndFlagLimit = 16383;  // the work drawing's lines an end flag table holds
constexpr double kBigDistance = 1e200;


// The crossing of the infinite lines of a and b inside the region's box.
bool crossingInBox(const Run& r, const Vector& a0, const Vector& a1, const Vector& b0, const Vector& b1, Vector* x) {
  LineParam la{a0, a1}, lb{b0, b1};
  return sysVclcCross2Lin(&la, &lb, x) && envInRegionBox(r, *x);
}

// Writes the line's new ends, or removes it when they became one point.
void finishLine(Run& r, const EntityHndl& h, const Vector& s, const Vector& e, EndFlags* f) {
  if (samePoint(s, e)) {
    sysEnthDelEnt(&h);
    f->removed = 1;
  } else {
    setLineEnds(h, s, e);
    refreshBox(h);
  }
  f->handled = 1;
  (void)r;
}

bool hasFreeEnd(Run& r, const EntRecord* e) {
  const EndFlags* f = flagsOf(r, e);
  return f && (f->freeStart || f->freeEnd);
}

// A line free at both ends; false when another line ends at one of them.
bool respanOne(Run& r, const EntityHndl& l, EndFlags* f) {
  Vector s0, e0;
  lineEnds(l.ent, &s0, &e0);
  Vector s = s0, e = e0;
  int k = 0;
  Walk w(r.workId);
  EntityHndl m{};
  for (bool ok = w.first(&m); ok; ok = w.next(&m)) {
    Vector p, q, x;
    if (m.ent == l.ent || !lineEnds(m.ent, &p, &q)) continue;
    if (samePoint(p, s) || samePoint(q, s) || samePoint(p, e) || samePoint(q, e)) return false;
    if (!crossingInBox(r, s0, e0, p, q, &x)) continue;
    if (k == 0) {
      if (dist(s, x) >= dist(e, x)) e = s;
      s = x;
      k = 1;
    } else if (k == 1) {
      if (samePoint(x, s)) continue;
      e = x;
      k = 2;
    } else {
      if (samePoint(x, s) || samePoint(x, e) || dot(sub(s, x), sub(e, x)) < kSameTol) continue;
      (dist(s, x) < dist(e, x) ? s : e) = x;  // the line grows to take x in
    }
  }
  finishLine(r, l, s, e, f);
  return true;
}

// A line free at one end; false when another line ends at the free end.
bool extendOne(Run& r, const EntityHndl& l, EndFlags* f) {
  Vector s, e;
  lineEnds(l.ent, &s, &e);
  bool startFree = f->freeStart != 0;
  Vector free = startFree ? s : e, fixed = startFree ? e : s;
  double best = kBigDistance;
  int k = 0;
  Vector first{}, chosen{};
  bool preferFree = false;
  Walk w(r.workId);
  EntityHndl m{};
  for (bool ok = w.first(&m); ok; ok = w.next(&m)) {
    Vector p, q, x;
    if (m.ent == l.ent || !lineEnds(m.ent, &p, &q)) continue;
    if (samePoint(p, free) || samePoint(q, free)) return false;
    if (!crossingInBox(r, s, e, p, q, &x) || samePoint(x, fixed)) continue;
    if (++k == 1) first = x;
    bool mFree = hasFreeEnd(r, m.ent);
    double d = dist(fixed, x);
    if (!preferFree && mFree) {
      chosen = x, preferFree = true, best = d;
    } else if (!preferFree && d < best) {
      chosen = x, best = d;  // the nearest crossing wins
    } else if (preferFree && mFree && d > best) {
      chosen = x, best = d;  // among free lines the farthest wins
    }
  }
  if (k > 0) free = k == 1 ? first : chosen;
  finishLine(r, l, startFree ? free : s, startFree ? e : free, f);
  return true;
}

}  // namespace

int envMakeEndFlags(Run& r) {
  std::vector<uint32_t> ids;
  Walk w(r.workId);
  EntityHndl h{};
  for (bool ok = w.first(&h); ok; ok = w.next(&h)) {
    if (!r.pump()) return 0;
    ids.push_back(+h.ent->id);
  }
  if (ids.empty() || ids.size() >= kEndFlagLimit) {
    r.failed = true;
    return 0;
  }
  try {
    r.flags.clear();
    r.flags.reserve(ids.size());
    for (uint32_t id : ids) r.flags.emplace(id, EndFlags{});
  } catch (const std::bad_alloc&) {
    r.flags.clear();
    envCopyBack(r);  // no memory for the flags: the lines as cutting or merging left them go back
    r.keptBack = true;
    return 0;
  }
  return 1;
}

int envMarkFreeEnds(Run& r) {
  Walk w(r.workId);
  EntityHndl h{};
  for (bool ok = w.first(&h); ok; ok = w.next(&h)) {
    if (!r.pump()) return 0;
    EndFlags* f = flagsOf(r, h.ent);
    Vector s, e;
    if (!f || !isLine(h.ent) || !lineEnds(h.ent, &s, &e)) continue;
    if (inRegionSpan(r, s) && !envTouches(r, h.ent, s, true)) f->freeStart = 1;
    if (inRegionSpan(r, e) && !envTouches(r, h.ent, e, true)) f->freeEnd = 1;
  }
  return 1;
}

int envRespanFree(Run& r) {
  Walk w(r.workId);
  EntityHndl h{};
  for (bool ok = w.first(&h); ok; ok = w.next(&h)) {
    if (!r.pump()) return 0;
    EndFlags* f = flagsOf(r, h.ent);
    if (f && f->freeStart && f->freeEnd) respanOne(r, h, f);
  }
  return 1;
}

int envExtendFreeEnd(Run& r) {
  Walk w(r.workId);
  EntityHndl h{};
  for (bool ok = w.first(&h); ok; ok = w.next(&h)) {
    if (!r.pump()) return 0;
    EndFlags* f = flagsOf(r, h.ent);
    if (f && !f->handled && (f->freeStart != 0) != (f->freeEnd != 0)) extendOne(r, h, f);
  }
  return 1;
}

}  // namespace rkenv
