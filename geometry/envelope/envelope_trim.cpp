// The last steps of the envelope: every taken line loses the stretch
// between its crossings nearest its start and nearest its end (a line whose
// end is met by two line ends, or passed through by a line, loses the
// stretch from that end to its one crossing), and the work drawing's lines
// are copied back into the drawing, drawn and listed.
#include <cmath>

#include "RkDB32/handles.h"
#include "RkEnti32/cross.h"
#include "envelope/envelope_run.h"

namespace rkenv {

namespace {


bool onSegment(const Vector& a, const Vector& b, const Vector& x) { return dot(sub(a, x), sub(b, x)) <= kSameTol; }

// The crossings of one line with the others lying on both.
struct Crossings {
  int count = 0;
  int atStart = 0, atEnd = 0;  // weight of lines meeting the start and the end
  Vector nearStart{}, nearEnd{};
  double bestStart = 0, bestEnd = 0;
};

// The end's weight: 2 for a line passing through it, 1 for one ending there.
bool weighEnd(const Vector& x, const Vector& end, const Vector& p, const Vector& q, int* weight) {
  if (!samePoint(x, end)) return false;
  *weight += 2;
  if (samePoint(x, p) || samePoint(x, q)) {
    *weight -= 1;
    return true;  // a line ending where this one ends is done
  }
  return false;
}

void record(Crossings& c, const Vector& s, const Vector& e, const Vector& x) {
  if (c.count == 0) {
    c.nearStart = c.nearEnd = x;
    c.bestStart = dist(s, x);
    c.bestEnd = dist(e, x);
    c.count = 1;
    return;
  }
  if (samePoint(x, c.nearStart) || samePoint(x, c.nearEnd)) return;
  if (dist(s, x) < c.bestStart) c.nearStart = x, c.bestStart = dist(s, x);
  if (dist(e, x) < c.bestEnd) c.nearEnd = x, c.bestEnd = dist(e, x);
  ++c.count;
}

Crossings crossingsOf(const Run& r, const EntRecord* l, const Vector& s, const Vector& e) {
  Crossings c;
  Walk w(r.workId);
  EntityHndl m{};
  for (bool ok = w.first(&m); ok; ok = w.next(&m)) {
    Vector p, q, x;
    if (m.ent == l || !lineEnds(m.ent, &p, &q)) continue;
    LineParam a{s, e}, b{p, q};
    if (!sysVclcCross2Lin(&a, &b, &x) || !onSegment(s, e, x) || !onSegment(p, q, x)) continue;
    bool done = weighEnd(x, s, p, q, &c.atStart);
    done = weighEnd(x, e, p, q, &c.atEnd) || done;
    if (!done) record(c, s, e, x);
  }
  return c;
}

// Sets a line's ends, removing it when they became one point.
void setOrRemove(const EntityHndl& h, const Vector& a, const Vector& b) {
  if (samePoint(a, b)) {
    sysEnthDelEnt(&h);
    return;
  }
  setLineEnds(h, a, b);
  refreshBox(h);
}

void trimOne(Run& r, const EntityHndl& l) {
  Vector s, e;
  if (!lineEnds(l.ent, &s, &e)) return;
  Crossings c = crossingsOf(r, l.ent, s, e);
  if (c.count == 0) return;
  if (c.count == 1) {
    if (c.atStart >= 2) {
      c.nearStart = s;
    } else if (c.atEnd >= 2) {
      c.nearEnd = e;
    } else {
      return;
    }
  }
  if (samePoint(s, c.nearStart)) {
    setOrRemove(l, c.nearEnd, e);
  } else if (samePoint(c.nearEnd, e)) {
    setOrRemove(l, s, c.nearStart);
  } else {
    EntityHndl copy{};
    if (!tvsEnthDupHndl(&l, r.workId, &copy, kCopyAtEnd)) {
      r.failed = true;  // the part beyond the stretch would be lost: the run leaves the drawing as it was
      return;
    }
    setOrRemove(copy, c.nearEnd, e);
    setOrRemove(l, s, c.nearStart);
  }
}

}  // namespace

int envTrimAtCrossings(Run& r) {
  Walk w(r.workId);
  EntityHndl l{};
  for (bool ok = w.first(&l); ok; ok = w.next(&l)) {
    if (!r.pump()) return 0;
    if (!(l.ent->flags & kEntFlagEnvelope) || !isLine(l.ent)) continue;  // the split halves carry no mark
    trimOne(r, l);
    if (r.failed) return 0;
    if (EndFlags* f = flagsOf(r, l.ent)) f->handled = 1;
  }
  return 1;
}

int envCopyBack(Run& r) {
  int copied = 0;
  Walk w(r.workId);
  EntityHndl h{};
  for (bool ok = w.first(&h); ok; ok = w.next(&h)) {
    EntityHndl copy{};
    if (!tvsEnthDupHndl(&h, r.id, &copy, kCopyAtEnd)) return 0;
    r.copiedBack.push_back(+copy.ent->id);
    tvsEnthDraw(&copy);
    if (!tvsEnthAddToDisplayList(&copy)) return 0;
    sysEnthDelEnt(&h);
    copied = 1;
  }
  return copied;
}

}  // namespace rkenv
