// The loop builder of paints on its own: single elements, arcs meeting
// twice, lone circles, an element that meets neither neighbour, and random
// element sets, whose walk always ends with every closed loop meeting end
// to end within the point tolerance.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "RkKinds.h"
#include "render/paint_loops.h"

namespace {

struct Elements {
  std::vector<LineParam> lines;
  std::vector<ArcParam> arcs;
  std::vector<CircParam> circles;
  std::vector<BoundaryElement> items;
  std::vector<int> sizes;
  int loops = 0;

  explicit Elements(size_t room) {
    lines.reserve(room);
    arcs.reserve(room);
    circles.reserve(room);
  }
  void line(Vector a, Vector b) {
    lines.push_back({a, b});
    items.push_back({kEntLine, &lines.back()});
  }
  void arc(Vector c, Vector a, Vector b, uint8_t dir) {
    arcs.push_back({c, a, b, 1.0, dir});
    items.push_back({kEntArc, &arcs.back()});
  }
  void circle(Vector c) {
    circles.push_back({c, 1.0});
    items.push_back({kEntCirc, &circles.back()});
  }
  int build() {
    sizes.assign(items.size() + 1, -1);
    return dbBuildPaintLoops(items.data(), static_cast<int>(items.size()), sizes.data(), &loops);
  }
};

Vector startOf(const BoundaryElement& e) {
  return e.kind == kEntArc ? static_cast<ArcParam*>(e.values)->start : static_cast<LineParam*>(e.values)->start;
}
Vector endOf(const BoundaryElement& e) {
  return e.kind == kEntArc ? static_cast<ArcParam*>(e.values)->end : static_cast<LineParam*>(e.values)->end;
}

// Every closed loop of lines and arcs runs end to start, the last back to the first.
void expectClosed(const Elements& el) {
  int at = 0;
  for (int k = 0; k < el.loops; ++k) {
    int n = el.sizes[k];
    ASSERT_GE(n, 1);
    const BoundaryElement& first = el.items[at];
    if (first.kind == kEntCirc) {
      EXPECT_EQ(n, 1);
    } else if (n > 1) {  // a lone arc is a region of its own, closed by its chord
      for (int i = 0; i < n; ++i) {
        Vector end = endOf(el.items[at + i]);
        Vector next = startOf(el.items[at + (i + 1) % n]);
        EXPECT_EQ(dbIsSamePoint(&end, &next), 1) << "loop " << k << " element " << i;
      }
    }
    at += n;
  }
}

TEST(PaintLoops, SmallBoundariesCloseAsTheirShapesAllow) {
  {
    Elements el(4);
    el.line({0, 0}, {1, 0});
    EXPECT_EQ(el.build(), 0);
    EXPECT_EQ(el.loops, 0) << "one line encloses nothing";
  }
  {
    Elements el(4);
    el.arc({0, 0}, {1, 0}, {-1, 0}, 1);
    el.arc({0, 0}, {1, 0}, {-1, 0}, 0);
    EXPECT_EQ(el.build(), 1);
    ASSERT_EQ(el.loops, 1);
    EXPECT_EQ(el.sizes[0], 2) << "two arcs meeting twice make one loop";
    expectClosed(el);
  }
  {
    Elements el(4);
    el.circle({0, 0});
    EXPECT_EQ(el.build(), 1);
    EXPECT_EQ(el.loops, 1);
  }
  {
    // A triangle stored out of order, a line that opens a chain and one
    // that meets neither it nor the first (both given up), a second triangle.
    Elements el(9);
    el.line({0, 0}, {1, 0});
    el.line({0, 1}, {1, 0});
    el.line({0, 0}, {0, 1});
    el.line({50, 50}, {60, 60});
    el.line({70, 70}, {80, 80});
    el.line({5, 5}, {6, 5});
    el.line({6, 5}, {5, 6});
    el.line({5, 6}, {5, 5});
    EXPECT_EQ(el.build(), 1);
    ASSERT_EQ(el.loops, 2);
    EXPECT_EQ(el.sizes[0], 3);
    EXPECT_EQ(el.sizes[1], 3);
    expectClosed(el);
  }
}

TEST(PaintLoops, RandomElementsAlwaysEndWithClosedLoopsMeeting) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> coord(0, 3), kind(0, 9), count(1, 12);
  for (int round = 0; round < 2000; ++round) {
    int n = count(rng);
    Elements el(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      Vector a{double(coord(rng)), double(coord(rng))}, b{double(coord(rng)), double(coord(rng))};
      int k = kind(rng);
      if (k == 0) {
        el.circle(a);
      } else if (k < 3) {
        el.arc({0, 0}, a, b, static_cast<uint8_t>(k & 1));
      } else {
        el.line(a, b);
      }
    }
    SCOPED_TRACE(round);
    el.build();
    EXPECT_LE(el.loops, n);
    int used = 0;
    for (int k = 0; k < el.loops; ++k) used += el.sizes[k];
    EXPECT_LE(used, n);
    expectClosed(el);
  }
}

}  // namespace
