// Point-in-region tests along one scan line through the point: the table's
// own test and the outline test the in/out split asks for each piece. The
// crossing list grows into the kernel's memory as the outline needs, so an
// outline of any length is answered without writing past a list.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "RkSys32.h"
#include "region_ops.h"

namespace {

using namespace rkregion;

constexpr uint32_t kWorkMemory = 2;  // kernel flag of the work lists

// The crossings of the test line: a small list in place, moved to the
// kernel's memory when an outline gives more.
class CrossingList {
 public:
  CrossingList() = default;
  ~CrossingList() {
    if (heap_ != nullptr) {
      sysKrnlGlobalFreePtr(heap_);
    }
  }
  CrossingList(const CrossingList&) = delete;
  CrossingList& operator=(const CrossingList&) = delete;

  // Room for `more` entries behind the current ones; false when memory is short.
  bool reserve(size_t more) {
    if (size_ + more <= room_) {
      return true;
    }
    size_t room = std::max(room_ * 2, size_ + more);
    auto* grown = static_cast<Xdat*>(sysKrnlGlobalAllocPtr(kWorkMemory, room * sizeof(Xdat)));
    if (grown == nullptr) {
      return false;
    }
    std::memcpy(grown, data(), size_ * sizeof(Xdat));
    if (heap_ != nullptr) {
      sysKrnlGlobalFreePtr(heap_);
    }
    heap_ = grown;
    room_ = room;
    return true;
  }
  Xdat* data() { return heap_ != nullptr ? heap_ : local_; }
  size_t size() const { return size_; }
  void grow(size_t n) { size_ += n; }

 private:
  static constexpr size_t kLocal = 64;
  Xdat local_[kLocal];
  Xdat* heap_ = nullptr;
  size_t room_ = kLocal;
  size_t size_ = 0;
};

// A record the scan line y = 0 reaches and has not yet passed, as the
// stepping and retiring of a scan from the top would leave it.
bool activeAtOrigin(const SubYdat& r) { return kJoinStep <= r.yMax && !(r.yMin > kRetireTol); }

// The state of one point test: the vertical extent of the records seen and
// the crossings of the active ones with y = 0.
struct OriginTest {
  double lowest = 0;
  double highest = 0;
  bool any = false;
  bool failed = false;
  CrossingList xs;

  void add(const SubYdat& r, double scanAngle) {
    lowest = any ? std::min(lowest, r.yMin) : r.yMin;
    highest = any ? std::max(highest, r.yMax) : r.yMax;
    any = true;
    if (failed || !activeAtOrigin(r)) {
      return;
    }
    // Two crossings at most per record, and two more for the pair clean-up.
    if (!xs.reserve(4)) {
      failed = true;
      return;
    }
    SubYdat one = r;
    uint16_t start = 0;
    xs.grow(sysPopinGetSubCross(&start, 1, &one, 0.0, scanAngle, xs.data() + xs.size()));
  }

  // Whether the origin lies between the rightmost and the leftmost crossing
  // of its horizontal, the outline included.
  bool withinSpan() {
    if (!any || failed || lowest * highest > 0 || xs.size() < 2) {
      return false;
    }
    const Xdat* x = xs.data();
    auto [lo, hi] = std::minmax_element(x, x + xs.size(), [](const Xdat& a, const Xdat& b) { return a.x < b.x; });
    return hi->x * lo->x <= 0;
  }

  // The parity of the crossings right of the origin; onOutline for one at it.
  int decide(int onOutline) {
    if (!any || failed || lowest * highest > 0) {
      return 0;
    }
    Xdat* x = xs.data();
    size_t N = xs.size();
    if (N < 2) {
      return 0;
    }
    // A crossing that is not a number leaves nothing to decide by.
    if (std::any_of(x, x + N, [](const Xdat& c) { return std::isnan(c.x); })) {
      return 0;
    }
    std::stable_sort(x, x + N, [](const Xdat& a, const Xdat& b) { return a.x > b.x; });
    auto near = [&](size_t i, size_t j) { return std::fabs(x[i].x - x[j].x) < kOnTol; };
    if (N % 2 == 0) {
      while (N >= 4 && near(0, 1) && near(N - 1, N - 2)) {
        std::memmove(&x[1], &x[2], (N - 2) * sizeof(Xdat));
        --N;
      }
    }
    if (N % 2 == 1 && N > 2) {
      if (near(N - 1, N - 2)) {
        x[N] = x[N - 1];
        ++N;
      }
      if (near(0, 1)) {
        std::memmove(&x[1], &x[0], N * sizeof(Xdat));
        ++N;
      }
    }
    for (size_t k = N; k-- > 0;) {
      if (std::fabs(x[k].x) < kOnTol) {
        return onOutline;
      }
      if (x[k].x > 0) {
        return k % 2 == 0 ? 1 : 0;
      }
    }
    return 0;
  }
};

}  // namespace

RK_API int sysPopinCheckAreaIn(TeTable table, uint16_t n) {
  if (table == nullptr) {
    return 0;
  }
  if (n != 1) {
    sysPopinSortSubYdat(n, table);
  }
  OriginTest test;
  for (uint16_t i = 0; i < n; ++i) {
    test.add(table[i], 0.0);
  }
  return test.decide(0);
}

namespace rkregion {

int popinPointInOutline(const Vector& p, uint16_t n, const SubEnt* outline, double scanAngle) {
  if (outline == nullptr) {
    return 0;
  }
  // Records are built one at a time: the test needs no order, only the
  // extent of all of them and the crossings of the active ones.
  double sinA = std::sin(scanAngle), cosA = std::cos(scanAngle);
  OriginTest test;
  for (uint16_t i = 0; i < n; ++i) {
    SubYdat r{};
    uint16_t one = 1;
    sysPopinSetSubData(&outline[i], &r, &p, &one, scanAngle, sinA, cosA);
    test.add(r, scanAngle);
  }
  return test.decide(2);
}

bool pointInSpan(const Vector& p, uint16_t n, const SubEnt* outline) {
  if (outline == nullptr) {
    return false;
  }
  OriginTest test;
  for (uint16_t i = 0; i < n; ++i) {
    SubYdat r{};
    uint16_t one = 1;
    sysPopinSetSubData(&outline[i], &r, &p, &one, 0.0, 0.0, 1.0);
    test.add(r, 0.0);
  }
  return test.withinSpan();
}

}  // namespace rkregion
