// Scan lines over an edge table: retiring passed records, the crossings of
// one scan line with the active records (plain and index forms), the scan
// line against arcs and ellipses, and the ordering of crossing lists.
// Relies on the crossing kernel for the line-circle and line-ellipse cuts.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "RkEnti32/cross.h"
#include "RkEnti32/vector.h"
#include "region_ops.h"

namespace {

using namespace rkregion;

// The most crossings one call returns: counts are 16-bit.
constexpr uint32_t kMaxCrossings = 0xFFFF;

// Moves the records passed by the scan line to the front and advances start.
void retire(uint16_t* start, uint16_t i, TeTable table) {
  for (uint16_t k = i; k > *start; --k) {
    sysPopinSwapSubData(&table[k], &table[k - 1]);
  }
  ++*start;
}

bool curveUsable(const SubYdat& r) {
  return isFinite(r.centre) && isFinite(r.r1) && isFinite(r.r2) && r.r1 > 0 && r.r2 > 0;
}

// Which of the two crossing rules applies: the plain list or the index form.
enum class Form { Plain, Index };

// The crossings of a scan line with the run of an arc or elliptic arc. A
// line that only touches the curve (one point, or two that coincide)
// crosses where it meets an end of the run and nowhere else: counting a
// touch inside the run would leave the scan line with an odd count.
int runCrossings(const SubYdat& r, const Vector* p, uint16_t n, bool touch, Form form, double* xs) {
  if (touch && n > 0) {
    if (!sysVclcCheckEquPnt(&p[0], &r.p1) && !sysVclcCheckEquPnt(&p[0], &r.p2)) {
      return 0;
    }
    xs[0] = p[0].x;
    return 1;
  }
  for (uint16_t k = 0; k < n; ++k) {
    xs[k] = form == Form::Plain ? p[n - 1 - k].x : p[k].x;
  }
  return n;
}

// The crossings of one active record with scan line y, in the order the
// chosen form appends them; returns their number (at most 2).
int recordCrossings(const SubYdat& r, double y, double scanAngle, Form form, double* xs) {
  switch (r.kind) {
    case kEntLine: {
      double dy = r.p1.y - r.p2.y;
      if (!(std::fabs(dy) >= kFlatTol)) {
        return 0;
      }
      xs[0] = (r.p1.x - r.p2.x) / dy * (y - r.p1.y) + r.p1.x;
      return 1;
    }
    case kEntCirc: {
      double dy = y - r.centre.y, d = r.r1 * r.r1 - dy * dy;
      bool none = form == Form::Plain ? (std::fabs(d) < kFlatTol || d <= 0) : d <= kFlatTol;
      if (none || !std::isfinite(d)) {
        return 0;
      }
      xs[0] = r.centre.x + std::sqrt(d);
      xs[1] = r.centre.x - std::sqrt(d);
      return 2;
    }
    case kEntArc: {
      Vector p[2];
      uint16_t n = sysPopinJoinArc(&r, y, p);
      return runCrossings(r, p, n, n == 2 && sysVclcCheckEquPnt(&p[0], &p[1]), form, xs);
    }
    case kEntOval: {
      Vector p[2];
      uint16_t n = sysPopinJoinEarc(&r, y, scanAngle, p, kEntOval);
      if (n != 2) {
        return 0;
      }
      xs[0] = form == Form::Plain ? p[1].x : p[0].x;
      xs[1] = form == Form::Plain ? p[0].x : p[1].x;
      return 2;
    }
    case kEntEarc: {
      Vector p[2];
      Vector whole[2];
      uint16_t n = sysPopinJoinEarc(&r, y, scanAngle, p, kEntEarc);
      uint16_t full = n > 0 ? sysPopinJoinEarc(&r, y, scanAngle, whole, kEntOval) : 0;
      bool touch = full == 1 || (full == 2 && sysVclcCheckEquPnt(&whole[0], &whole[1]));
      return runCrossings(r, p, n, touch, form, xs);
    }
    default:
      return 0;
  }
}

// Sorts the crossings and their record indices together, largest x first.
// A scan line of many crossings must not cost their square, so the pairs
// go through a merge sort (crossings of equal x keep their order); a list
// holding a value that is not a number has no such order and gets the
// exchange sort.
void exchangeSort(double* xs, uint16_t* indices, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    for (uint32_t j = i + 1; j < count; ++j) {
      if (xs[i] < xs[j]) {
        std::swap(xs[i], xs[j]);
        std::swap(indices[i], indices[j]);
      }
    }
  }
}

void sortTogether(double* xs, uint16_t* indices, uint32_t count) {
  if (count < 2) return;
  if (std::any_of(xs, xs + count, [](double x) { return std::isnan(x); })) {
    exchangeSort(xs, indices, count);
    return;
  }
  struct Pair {
    double x;
    uint16_t index;
  };
  Pair local[64];
  std::vector<Pair> heap;
  Pair* pairs = local;
  if (count > 64) {
    heap.resize(count);
    pairs = heap.data();
  }
  for (uint32_t i = 0; i < count; ++i) pairs[i] = Pair{xs[i], indices[i]};
  std::stable_sort(pairs, pairs + count, [](const Pair& a, const Pair& b) { return a.x > b.x; });
  for (uint32_t i = 0; i < count; ++i) {
    xs[i] = pairs[i].x;
    indices[i] = pairs[i].index;
  }
}

LineParam scanSegment(const SubYdat& r, double halfWidth, double y) {
  return LineParam{Vector{r.centre.x - 2 * halfWidth, y}, Vector{r.centre.x + 2 * halfWidth, y}};
}

}  // namespace

RK_API uint16_t sysPopinGetSubCross(uint16_t* start, uint16_t end, TeTable table, double y, double scanAngle,
                                    Xdat* list) {
  if (start == nullptr || table == nullptr || list == nullptr) {
    return 0;
  }
  double yTop = y + kRetireTol;
  uint32_t count = 0;
  for (uint16_t i = *start; i < end; ++i) {
    if (table[i].yMin > yTop) {
      retire(start, i, table);
      continue;
    }
    double xs[2];
    int n = recordCrossings(table[i], y, scanAngle, Form::Plain, xs);
    for (int k = 0; k < n && count < kMaxCrossings; ++k) {
      list[count++] = Xdat{xs[k], y};
    }
  }
  return static_cast<uint16_t>(count);
}

RK_API uint16_t sysPopinGetSubCrossIndex(uint16_t* start, uint16_t end, TeTable table, double y, double scanAngle,
                                         double* xs, uint16_t* indices) {
  if (start == nullptr || table == nullptr || xs == nullptr || indices == nullptr) {
    return 0;
  }
  double yTop = y + kRetireTol;
  for (uint16_t i = *start; i < end; ++i) {
    if (table[i].yMin > yTop) {
      retire(start, i, table);
    }
  }
  uint32_t count = 0;
  for (uint16_t i = *start; i < end; ++i) {
    double found[2];
    int n = recordCrossings(table[i], y, scanAngle, Form::Index, found);
    for (int k = 0; k < n && count < kMaxCrossings; ++k) {
      xs[count] = found[k];
      indices[count++] = i;
    }
  }
  sortTogether(xs, indices, count);
  return static_cast<uint16_t>(count);
}

RK_API uint16_t sysPopinJoinArc(const SubYdat* rec, double y, Vector* points) {
  if (rec == nullptr || points == nullptr || !curveUsable(*rec)) {
    return 0;
  }
  LineParam seg = scanSegment(*rec, rec->r1, y);
  Vector found[2];
  uint16_t n = sysVclcCrossLnCr(&rec->centre, rec->r1, &seg, found), out = 0;
  for (uint16_t k = 0; k < n && k < 2; ++k) {
    if (sysVclcCheckArcRad(&found[k], &rec->centre, &rec->p1, &rec->p2)) {
      points[out++] = found[k];
    }
  }
  return out;
}

RK_API uint16_t sysPopinJoinEarc(const SubYdat* rec, double y, double scanAngle, Vector* points, uint16_t kind) {
  if (rec == nullptr || points == nullptr || !curveUsable(*rec)) {
    return 0;
  }
  double d = rec->r1 > rec->r2 ? rec->r1 : rec->r2;
  LineParam seg = scanSegment(*rec, d, y);
  Vector found[2];
  uint16_t n = sysVclcCrossLnOv(&seg, &rec->centre, rec->r1, rec->r2, rec->angle - scanAngle, found), out = 0;
  for (uint16_t k = 0; k < n && k < 2; ++k) {
    if (kind == kEntOval || sysVclcCheckArcRad(&found[k], &rec->centre, &rec->p1, &rec->p2)) {
      points[out++] = found[k];
    }
  }
  return out;
}

RK_API void sysPopinSortXdat(uint16_t n, Xdat* list) {
  if (list == nullptr || n < 2) {
    return;
  }
  for (int pass = n - 1; pass >= 1; --pass) {
    bool moved = false;
    for (int i = n - 1; i >= 1; --i) {
      if (list[i].x > list[i - 1].x) {
        std::swap(list[i], list[i - 1]);
        moved = true;
      }
    }
    if (!moved) {
      break;
    }
  }
}
