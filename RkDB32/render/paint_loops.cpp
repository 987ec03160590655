// Loops of a paint boundary: consecutive elements that meet end to end are
// oriented into a chain until one meets the chain's first element again;
// a circle or oval is a loop of its own; an element that meets neither the
// first nor the previous one gives the open chain up.
#include "render/paint_loops.h"

#include <cmath>
#include <utility>

#include "RkKinds.h"

namespace {

constexpr double kSamePointTol = 0.001;

bool isClosedShape(uint8_t kind) { return kind == kEntCirc || kind == kEntOval; }

// The start and end of a line, arc or elliptic arc.
struct Ends {
  Vector* start;
  Vector* end;
  uint8_t* direction;  // null for a line
};

Ends endsOf(BoundaryElement& e) {
  switch (e.kind) {
    case kEntArc: {
      auto* a = static_cast<ArcParam*>(e.values);
      return {&a->start, &a->end, &a->direction};
    }
    case kEntEarc: {
      auto* a = static_cast<EarcParam*>(e.values);
      return {&a->start, &a->end, &a->direction};
    }
    default: {
      auto* l = static_cast<LineParam*>(e.values);
      return {&l->start, &l->end, nullptr};
    }
  }
}

bool same(const Vector* a, const Vector* b) { return dbIsSamePoint(a, b) != 0; }

int touchCount(BoundaryElement& a, BoundaryElement& b) {
  Ends x = endsOf(a), y = endsOf(b);
  return same(x.start, y.start) + same(x.start, y.end) + same(x.end, y.start) + same(x.end, y.end);
}

void reverse(BoundaryElement& e) {
  Ends x = endsOf(e);
  bool moved = !same(x.start, x.end);
  std::swap(*x.start, *x.end);
  if (x.direction && moved) *x.direction = *x.direction ? 0 : 1;
}

// Turns b so that it starts where a ends; a is left as it is. Whether b
// now starts there.
bool startAfter(BoundaryElement& a, BoundaryElement& b) {
  Ends x = endsOf(a), y = endsOf(b);
  if (same(x.end, y.start)) return true;
  if (!same(x.end, y.end)) return false;
  reverse(b);
  return true;
}

// Whether b, starting where its chain left it, ends where a starts.
bool endBefore(BoundaryElement& a, BoundaryElement& b) {
  Ends x = endsOf(a), y = endsOf(b);
  return same(y.end, x.start);
}

// Orients the first two elements of a chain: a's end becomes b's start.
void orientPair(BoundaryElement& a, BoundaryElement& b) {
  Ends x = endsOf(a), y = endsOf(b);
  if (same(x.end, y.start)) return;
  if (same(x.end, y.end)) {
    reverse(b);
  } else if (same(x.start, y.start)) {
    reverse(a);
  } else if (same(x.start, y.end)) {
    reverse(a);
    reverse(b);
  }
}

// Collects the loops: closed loops are moved to the front of the array.
struct LoopWriter {
  BoundaryElement* elements;
  int* sizes;
  int* loops;
  int written = 0;

  void keep(int first, int size) {
    for (int k = 0; k < size; ++k) std::swap(elements[written + k], elements[first + k]);
    written += size;
    sizes[(*loops)++] = size;
  }
};

}  // namespace

int dbIsSamePoint(const Vector* a, const Vector* b) {
  return std::fabs(a->x - b->x) < kSamePointTol && std::fabs(a->y - b->y) < kSamePointTol ? 1 : 0;
}

int dbBuildPaintLoops(BoundaryElement* elements, int count, int* sizes, int* loops) {
  *loops = 0;
  if (!elements || count <= 0) return 0;
  if (count == 1) {
    if (elements[0].kind == kEntLine) return 0;
    sizes[0] = 1;
    *loops = 1;
    return 1;
  }
  LoopWriter out{elements, sizes, loops};
  bool closed = false;
  int i = 0;
  while (i < count) {
    if (isClosedShape(elements[i].kind)) {
      out.keep(i++, 1);
      closed = true;
      continue;
    }
    int first = i++, size = 1;
    closed = false;
    while (i < count) {
      BoundaryElement& cur = elements[i];
      if (isClosedShape(cur.kind)) break;  // the outer walk makes it a loop of its own
      if (touchCount(cur, elements[first]) > 0) {
        if (size == 1 && touchCount(elements[first], cur) == 1) {
          orientPair(elements[first], cur);
          ++size;
          ++i;
          continue;
        }
        // Closed only when the chain really comes back to its start.
        if (startAfter(elements[i - 1], cur) && endBefore(elements[first], cur)) {
          out.keep(first, size + 1);
          closed = true;
          ++i;
          break;
        }
      }
      if (touchCount(cur, elements[i - 1]) > 0 && startAfter(elements[i - 1], cur)) {
        ++size;
        ++i;
        continue;
      }
      ++i;  // meets neither: the chain is given up with this element
      break;
    }
  }
  return closed ? 1 : 0;
}
