// Tidying a collected outline in place: clipping consecutive elements so
// that they meet, orienting them into chains with open marks, and merging
// consecutive arcs of one circle. The entity array is never touched.
#include <vector>

#include "RkEnti32/cross.h"
#include "RkEnti32/region.h"
#include "outline_ops.h"

namespace rkoutline {
namespace {

// Reworks an ordered array of outline elements in place, in three separate passes. The close check
// turns elements so that each starts where the one before it ended, and sets flag6 on the first
// element of a chain that does not connect. The clipping pass moves ends on ClipRecord copies and
// writes the changed ones back after the last pair, so the array still holds the unclipped lines
// while it runs. The arc pass folds neighbouring arcs of one circle together and shortens the
// array.
bool isRound(uint8_t k) { return k == kEntCirc || k == kEntOval; }

// ---------------------------------------------------------------- close check
// The element's geometry as the crossing test reads a figure: arcs in
// their counter-clockwise run.
SubGeom geometryOf(const SubEnt& e) {
  SubGeom g{};
  for (int i = 0; i < 12; ++i) g.values[i] = e.values[i];
  if (e.kind == kEntCirc) {
    g.arc.start = g.arc.end = e.circle.quadrant[0];
    g.arc.direction = 1.0;
    g.arc.radius = dist(e.circle.quadrant[0], e.circle.centre);
  } else if (isArcLike(e.kind)) {
    ccwForm(e, &g.arc.start, &g.arc.end);
    g.arc.direction = 1.0;
  }
  return g;
}

uint16_t OtlinTouchesFirst(const SubEnt* elements, uint16_t i, uint16_t j) {
  SubGeom g = geometryOf(elements[i]);
  Vector pts[4];
  return sysPopinGetCrossPnt(elements[i].kind, &elements[j], &g, pts);
}

// ---------------------------------------------------------------- clipping
struct ClipRecord {
  uint8_t kind;
  uint8_t changed;
  Vector start;
  Vector end;
  double direction;
};

struct Clip {
  SubEnt* elements;
  std::vector<ClipRecord> w;
};

// The element's ends are swapped here as well, but its direction follows only in the final
// write-back, which needs the changed flag set.
void reverseArc(Clip& c, uint16_t i) {
  ClipRecord& r = c.w[i];
  std::swap(r.start, r.end);
  r.direction = -r.direction;
  r.changed = 1;
  std::swap(c.elements[i].arc.start, c.elements[i].arc.end);
}

bool OtlinPointOnLine(const Vector& p, const Vector& a, const Vector& b) {
  Vector foot;
  return tvsVclcPerLin(&a, &b, &p, &foot) < kNear;
}

int OtlinClipLineArc(Clip& c, uint16_t li, uint16_t ai, bool arcFirst) {
  ClipRecord& l = c.w[li];
  Vector a0 = c.w[ai].start, a1 = c.w[ai].end;
  bool on0 = OtlinPointOnLine(a0, l.start, l.end), on1 = OtlinPointOnLine(a1, l.start, l.end);
  if (!on0 && !on1) return 0;
  if (on0 != on1) {
    // With one arc end on the line, the arc is turned so that this end faces the line: its end if
    // the arc comes first, its start if it follows.
    if (arcFirst) {
      if (on0) reverseArc(c, ai);
      l.start = c.w[ai].end;
    } else {
      if (on1) reverseArc(c, ai);
      l.end = c.w[ai].start;
    }
    l.changed = 1;
    return 1;
  }
  // A product is negative when that line end lies between the arc ends, positive when it lies
  // outside. For a line from x = 0 to 10 and arc ends at 3 and 6, ps is 18 and pe is 28, so a
  // preceding arc moves the line's start to 6. For a line from 4 to 5 both are -2 and the pair is
  // refused.
  double ps = dot(sub(a0, l.start), sub(a1, l.start)), pe = dot(sub(a0, l.end), sub(a1, l.end));
  if (std::fabs(ps) < kNear && std::fabs(pe) < kNear) {
    l.start = a1, l.end = a0;
  } else if (ps < 0 && pe < 0) {
    return 0;
  } else if (ps >= kNear && pe >= kNear) {
    if (arcFirst) {
      l.start = a1;
    } else {
      l.end = a0;
    }
  } else {
    // One line end lies outside the arc ends; lp is the other one, and the arc is turned so that
    // its end nearer lp meets the line.
    Vector lp = pe >= kNear ? l.start : l.end;
    if (arcFirst) {
      if (dist(a0, lp) < dist(a1, lp)) reverseArc(c, ai);
      l.start = c.w[ai].end;
    } else {
      if (dist(a1, lp) < dist(a0, lp)) reverseArc(c, ai);
      l.end = c.w[ai].start;
    }
  }
  l.changed = 1;
  return 1;
}

int OtlinClipArcArc(Clip& c, uint16_t a, uint16_t b) {
  auto eq = [](const Vector& u, const Vector& v) { return within(u, v, kNear); };
  const ClipRecord &ra = c.w[a], &rb = c.w[b];
  // Full matches are tested before single ones, so arcs sharing both ends leave a as it runs and
  // turn b at most. The branches only turn arcs until a's end meets b's start; no point moves.
  if (eq(rb.start, ra.start) && eq(rb.end, ra.end)) {
    reverseArc(c, b);
  } else if (eq(rb.end, ra.start) && eq(rb.start, ra.end)) {
  } else if (eq(rb.start, ra.start)) {
    reverseArc(c, a);
  } else if (eq(rb.end, ra.start)) {
    reverseArc(c, a);
    reverseArc(c, b);
  } else if (eq(rb.start, ra.end)) {
  } else if (eq(rb.end, ra.end)) {
    reverseArc(c, b);
  } else {
    return 0;
  }
  return 1;
}

int OtlinClipPair(Clip& c, uint16_t a, uint16_t b) {
  auto usable = [](uint8_t k) { return k == kEntLine || isArcLike(k); };
  uint8_t ka = c.w[a].kind, kb = c.w[b].kind;
  if (a == b || !usable(ka) || !usable(kb)) return 0;
  if (ka == kEntLine && kb == kEntLine) {
    Vector x;
    ClipRecord &ra = c.w[a], &rb = c.w[b];
    if (!sysVclcCrossLinLinPnt(&x, &ra.start, &ra.end, &rb.start, &rb.end)) return 0;
    // A missing or non-finite crossing leaves both lines as they were, and the 0 breaks the chain
    // in sysOtlinClipAll.
    if (!std::isfinite(x.x) || !std::isfinite(x.y)) return 0;
    ra.end = x, rb.start = x;
    ra.changed = rb.changed = 1;
    return 1;
  }
  if (ka == kEntLine) return OtlinClipLineArc(c, a, b, false);
  if (kb == kEntLine) return OtlinClipLineArc(c, b, a, true);
  return OtlinClipArcArc(c, a, b);
}

bool collapsed(const ClipRecord& r) { return r.kind == kEntLine && same(r.start, r.end); }

// A line clipped to nothing gets back an end point it had before clipping.
void restoreStart(Clip& c, uint16_t i) {
  ClipRecord& r = c.w[i];
  if (!r.changed || !collapsed(r)) return;
  // The element still holds the line from before clipping. If its own start is the very point the
  // line shrank to, its other end is taken, so that the line gets a length again.
  const SubEnt& e = c.elements[i];
  r.start = same(e.line.start, r.end) ? e.line.end : e.line.start;
}

void restoreEnd(Clip& c, uint16_t i) {
  ClipRecord& r = c.w[i];
  if (!r.changed || !collapsed(r)) return;
  const SubEnt& e = c.elements[i];
  r.end = same(e.line.end, r.start) ? e.line.start : e.line.end;
}

bool connectable(const SubEnt& p, const SubEnt& e) {
  return p.kind == kEntArc && e.kind == kEntArc && within(p.arc.centre, e.arc.centre, kTol) &&
         std::fabs(p.arc.radius - e.arc.radius) < kTol;
}

}  // namespace
}  // namespace rkoutline

using namespace rkoutline;

RK_API void sysOtlinCloseCheck(SubEnt* elements, uint16_t count) {
  if (!elements || count == 0) return;
  if (count == 1) {
    if (!isRound(elements[0].kind)) elements[0].flag6 = 1;
    return;
  }
  uint16_t i = 0;
  bool havePe = false;
  Vector pe{};
  auto startChain = [&]() {
    while (i < count && isRound(elements[i].kind)) ++i;
    Vector s;
    if (i < count && OtlinElementEnds(elements[i], &s, &pe)) havePe = true;
  };
  startChain();
  int gaps = 0;
  uint16_t j = static_cast<uint16_t>(i + 1);
  while (j < count) {
    // The first element's direct neighbour is left out of the test: it meets the first one in an
    // ordinary chain and would pass for the closing piece.
    if (j != i + 1 && OtlinTouchesFirst(elements, i, j) != 0) {
      i = j;
      gaps = 0;
      startChain();
      j = static_cast<uint16_t>(i + 1);
      continue;
    }
    SubEnt& e = elements[j];
    if (isRound(e.kind)) {  // a closed piece by itself: passed through
      ++j;
      continue;
    }
    Vector s, t;
    OtlinElementEnds(e, &s, &t);
    if (havePe && same(s, pe)) {
      pe = t;
      ++j;
    } else if (havePe && same(t, pe)) {
      OtlinReverseElement(e);
      pe = s;
      ++j;
    } else if (gaps == 0) {
      gaps = 1;
      // The first element may run the wrong way. With lines (10,0) to (0,0) and (10,0) to (10,5),
      // the second has no end at (0,0); turning the first puts pe at (10,0) and the retry from i +
      // 1 matches. This is tried once per chain start, which gaps records.
      OtlinReverseElement(elements[i]);
      Vector a;
      havePe = OtlinElementEnds(elements[i], &a, &pe);
      j = static_cast<uint16_t>(i + 1);
    } else {
      elements[i].flag6 = 1;
      i = static_cast<uint16_t>(i + 1);
      gaps = 0;
      startChain();
      j = static_cast<uint16_t>(i + 1);
    }
  }
}

RK_API void sysOtlinClipAll(uint16_t count, SubEnt* elements) {
  if (!elements || count <= 1) return;
  // One work record per element, however many there are.
  Clip c{elements, std::vector<ClipRecord>(count)};
  for (uint16_t i = 0; i < count; ++i) {
    const SubEnt& e = elements[i];
    ClipRecord& r = c.w[i];
    r.kind = e.kind;
    if (e.kind == kEntLine) {
      r.start = e.line.start, r.end = e.line.end, r.direction = 1.0;
    } else if (isArcLike(e.kind)) {
      r.start = e.arc.start, r.end = e.arc.end, r.direction = e.arc.direction;
    }
  }
  // i0 is the first element of the current chain and j the one being tied to its predecessor.
  uint16_t last = static_cast<uint16_t>(count - 1), i0 = 0, j = 1;
  while (j <= last) {
    int res = OtlinClipPair(c, static_cast<uint16_t>(j - 1), j);
    if (res == 0 && j - 1 != i0) {
      // Two lines have a single crossing, already used for their joint. Closing them on each other
      // would shrink both to it, so they are only mended if collapsed.
      if (j - i0 == 2 && c.w[j - 1].kind == kEntLine && c.w[i0].kind == kEntLine) {
        restoreStart(c, i0);
        restoreEnd(c, static_cast<uint16_t>(j - 1));
      } else {
        OtlinClipPair(c, static_cast<uint16_t>(j - 1), i0);
      }
    }
    // For a chain of just two lines this does shrink both to their crossing; the restores below
    // then give each its outer end back.
    if (j == last && i0 != last) OtlinClipPair(c, last, i0);
    if (res == 1 && j != last) {
      ++j;
      continue;
    }
    if (c.w[i0].kind == kEntLine) restoreStart(c, i0);
    if (c.w[j].kind == kEntLine) restoreEnd(c, j);
    if (j >= last) break;
    i0 = j;
    j = static_cast<uint16_t>(i0 + 1);
  }
  for (uint16_t i = 0; i < count; ++i) {
    const ClipRecord& r = c.w[i];
    if (!r.changed) continue;
    SubEnt& e = elements[i];
    if (e.kind == kEntLine) {
      e.line.start = r.start, e.line.end = r.end;
    } else if (isArcLike(e.kind)) {
      e.arc.start = r.start, e.arc.end = r.end, e.arc.direction = r.direction;
    }
  }
}

RK_API int sysOtlinConnectArc(SubEnt* elements, uint16_t* count) {
  if (!elements || !count) return 0;
  uint16_t i = 1;
  while (i < *count) {
    SubEnt &p = elements[i - 1], &e = elements[i];
    if (!connectable(p, e)) {
      ++i;
      continue;
    }
    if (*count == 2 && p.arc.direction != e.arc.direction) {
      if (same(e.arc.start, p.arc.end)) {
      } else if (within(e.arc.start, p.arc.start, kTol)) {
        // Both arcs leave from the same point, so p is turned to end where e begins and takes over
        // e's sense.
        std::swap(p.arc.start, p.arc.end);
        p.arc.direction = e.arc.direction;
      } else {
        ++i;
        continue;
      }
    } else if (p.arc.direction != e.arc.direction || !within(e.arc.start, p.arc.end, kTol)) {
      ++i;
      continue;
    }
    Vector m = p.arc.centre;
    // Tests that both arcs together stay within one turn. Counter-clockwise, 0 to 90 degrees and
    // 90 to 200 give 200 >= 90 and merge into 0 to 200. With 0 to 200 and 200 to 30, 30 < 200, so
    // the second is cut at 0 and both stay.
    bool fits = e.arc.direction >= 0
                    ? angle3(m, p.arc.start, e.arc.end) >= angle3(m, p.arc.start, p.arc.end)
                    : angle3(m, p.arc.end, e.arc.end) >= angle3(m, p.arc.end, p.arc.start);
    if (fits) {
      p.arc.end = e.arc.end;
      // i stays put after a merge, so the grown arc is compared with the element that moves up.
      for (uint16_t k = i; k + 1 < *count; ++k) elements[k] = elements[k + 1];
      --*count;
    } else {
      e.arc.end = p.arc.start;
      ++i;
    }
  }
  return 1;
}
