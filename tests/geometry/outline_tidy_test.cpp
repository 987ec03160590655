// Tidying collected outlines: clipping consecutive elements (also far more
// than 600 of them), the close check's chains and open marks, and merging
// arcs of one circle. Pure functions over element arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "RkEnti32/outline.h"
#include "RkKinds.h"

namespace {

// Checks three functions that tidy a collected outline in place, using elements built by hand, so
// no drawing or window is needed. sysOtlinClipAll moves the ends of neighbouring elements to where
// they meet, sysOtlinCloseCheck turns reversed elements and marks open ones in flag6, and
// sysOtlinConnectArc merges arcs and lowers the count it is given. The tables pair an input list
// with a check function, and each row runs on a copy because the calls overwrite their input.
constexpr double kPi = 3.141592653589793;

SubEnt lineEl(Vector a, Vector b) {
  SubEnt e{};
  e.kind = kEntLine;
  e.line = SubEntLine{a, b};
  e.flag1 = e.flag2 = 1;
  return e;
}

Vector at(Vector c, double r, double a) { return Vector{c.x + r * std::cos(a), c.y + r * std::sin(a)}; }

// bend is stored as the arc's direction: 1 for counter-clockwise and -1 for clockwise, unlike the
// stored arc entities, which use 0 for clockwise. It has to agree with the order of a0 and a1, as
// nothing here derives one from the other.
SubEnt arcEl(Vector c, double r, double a0, double a1, double bend) {
  SubEnt e{};
  e.kind = kEntArc;
  e.arc = SubEntArc{c, at(c, r, a0), at(c, r, a1), bend, r};
  e.flag4 = 3;
  return e;
}

// No radius is set for a circle element; its size follows from the four quadrant points, listed
// counter-clockwise from +x.
SubEnt circleEl(Vector c, double r) {
  SubEnt e{};
  e.kind = kEntCirc;
  e.circle.centre = c;
  e.circle.quadrant[0] = {c.x + r, c.y};
  e.circle.quadrant[1] = {c.x, c.y + r};
  e.circle.quadrant[2] = {c.x - r, c.y};
  e.circle.quadrant[3] = {c.x, c.y - r};
  return e;
}

void expectAt(Vector p, Vector want, const char* what) {
  EXPECT_NEAR(p.x, want.x, 1e-9) << what;
  EXPECT_NEAR(p.y, want.y, 1e-9) << what;
}

TEST(OutlineClip, Cases) {
  struct Row {
    const char* why;
    std::vector<SubEnt> in;
    std::function<void(const std::vector<SubEnt>&)> check;
  };
  // Neighbours meet at the crossing of their extended lines, so an element may grow as well as
  // shrink: y = 5 is lengthened from x = 10 to 12, while the upright line's start moves from (12,
  // 3) to (12, 5). In the quadrilateral the last element must also be clipped against the first,
  // which puts all four corners at 10 in both coordinates.
  const Row rows[] = {
      {"two overshooting lines are cut at their crossing",
       {lineEl({-5, 0}, {12, 0}), lineEl({10, -3}, {10, 8})},
       [](const std::vector<SubEnt>& e) {
         expectAt(e[0].line.start, {-5, 0}, "first start kept");
         expectAt(e[0].line.end, {10, 0}, "first end");
         expectAt(e[1].line.start, {10, 0}, "second start");
         expectAt(e[1].line.end, {10, 8}, "second end kept");
       }},
      {"a parallel pair ends the chain; the next chain starts at the second",
       {lineEl({0, 0}, {10, 0}), lineEl({0, 5}, {10, 5}), lineEl({12, 3}, {12, 9})},
       [](const std::vector<SubEnt>& e) {
         expectAt(e[0].line.start, {0, 0}, "first untouched");
         expectAt(e[0].line.end, {10, 0}, "first untouched");
         expectAt(e[1].line.end, {12, 5}, "second meets the third");
         expectAt(e[2].line.start, {12, 5}, "third");
       }},
      {"a line's end moves onto the arc's start",
       {lineEl({0, 0}, {9, 0}), arcEl({10, 5}, 5, -kPi / 2, 0, 1.0)},
       [](const std::vector<SubEnt>& e) {
         expectAt(e[0].line.start, {0, 0}, "line start");
         expectAt(e[0].line.end, {10, 0}, "line end");
       }},
      {"a closed quadrilateral of overshooting lines",
       {lineEl({-12, -10}, {12, -10}), lineEl({10, -12}, {10, 12}), lineEl({12, 10}, {-12, 10}),
        lineEl({-10, 12}, {-10, -12})},
       [](const std::vector<SubEnt>& e) {
         for (size_t i = 0; i < 4; ++i) {
           expectAt(e[i].line.end, e[(i + 1) % 4].line.start, "corner");
           EXPECT_NEAR(std::fabs(e[i].line.end.x), 10, 1e-9);
           EXPECT_NEAR(std::fabs(e[i].line.end.y), 10, 1e-9);
         }
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    std::vector<SubEnt> e = r.in;
    sysOtlinClipAll(static_cast<uint16_t>(e.size()), e.data());
    r.check(e);
  }
}

TEST(OutlineClip, AnyNumberOfElements) {
  // The elements are the sides of a regular polygon that already meet, so clipping must not pull
  // the corners apart. With 5000 sides neighbours differ by only 2 pi / 5000 = 0.00126 radians,
  // close to parallel, which strains the crossing calculation.
  for (uint16_t n : {uint16_t{601}, uint16_t{5000}}) {
    SCOPED_TRACE(n);
    std::vector<SubEnt> e;
    for (uint16_t i = 0; i < n; ++i) e.push_back(lineEl(at({0, 0}, 100, 2 * kPi * i / n), at({0, 0}, 100, 2 * kPi * (i + 1) / n)));
    sysOtlinClipAll(n, e.data());
    for (uint16_t i = 0; i < n; ++i) {
      EXPECT_NEAR(e[i].line.end.x, e[(i + 1) % n].line.start.x, 1e-6);
      EXPECT_NEAR(e[i].line.end.y, e[(i + 1) % n].line.start.y, 1e-6);
    }
  }
  // With a count of 0 the null array must not be touched.
  sysOtlinClipAll(0, nullptr);
  // A single element has no neighbour to be clipped against.
  SubEnt one = lineEl({0, 0}, {1, 0});
  sysOtlinClipAll(1, &one);
  expectAt(one.line.end, {1, 0}, "one element stays");
}

TEST(OutlineCloseCheck, Cases) {
  SubEnt one = lineEl({0, 0}, {1, 0});
  sysOtlinCloseCheck(&one, 1);
  EXPECT_EQ(one.flag6, 1) << "a lone line is open";
  SubEnt circle = circleEl({0, 0}, 3);
  sysOtlinCloseCheck(&circle, 1);
  EXPECT_EQ(circle.flag6, 0) << "a circle is closed by itself";
  expectAt(circle.circle.quadrant[0], {3, 0}, "and unchanged");

  // The second line is stored from (10, 10) to (10, 0), against the run of the others. Once
  // turned, the four form a closed square, so none may be marked open.
  std::vector<SubEnt> chain = {lineEl({0, 0}, {10, 0}), lineEl({10, 10}, {10, 0}), lineEl({10, 10}, {0, 10}),
                               lineEl({0, 10}, {0, 0})};
  sysOtlinCloseCheck(chain.data(), 4);
  expectAt(chain[1].line.start, {10, 0}, "a reversed element is turned to start at the previous end");
  expectAt(chain[1].line.end, {10, 10}, "");
  for (const SubEnt& e : chain) EXPECT_EQ(e.flag6, 0);

  std::vector<SubEnt> open = {lineEl({0, 0}, {10, 0}), lineEl({20, 20}, {30, 20}), lineEl({40, 0}, {50, 0})};
  sysOtlinCloseCheck(open.data(), 3);
  int marks = 0;
  for (const SubEnt& e : open) marks += e.flag6;
  // Only the presence of a mark is required, not which element carries it.
  EXPECT_GE(marks, 1) << "a chain with gaps on both sides is marked open";
  sysOtlinCloseCheck(nullptr, 0);
}

TEST(OutlineConnectArc, Cases) {
  struct Row {
    const char* why;
    std::vector<SubEnt> in;
    // The number of elements left after merging.
    uint16_t count;
    std::function<void(const std::vector<SubEnt>&)> check;
  };
  const Vector o{0, 0};
  // Merging needs one common circle and a total sweep within a full turn. The sweeps 1.5 pi and pi
  // add up to 2.5 pi, so both arcs stay and the second is cut back to angle 0, where the first
  // starts. With opposite bends, the clockwise arc from pi/2 to 0 is turned to run from 0 to pi/2,
  // and then continues into the one ending at pi.
  const Row rows[] = {
      {"three arcs of one circle end to end become one",
       {arcEl(o, 10, 0, kPi / 4, 1), arcEl(o, 10, kPi / 4, kPi / 2, 1), arcEl(o, 10, kPi / 2, kPi, 1)},
       1,
       [](const std::vector<SubEnt>& e) {
         expectAt(e[0].arc.start, {10, 0}, "start");
         expectAt(e[0].arc.end, {-10, 0}, "end");
       }},
      {"sweeps over a full turn: the second is clipped to the first's start",
       {arcEl(o, 10, 0, 1.5 * kPi, 1), arcEl(o, 10, 1.5 * kPi, 0.5 * kPi, 1)},
       2, [](const std::vector<SubEnt>& e) { expectAt(e[1].arc.end, {10, 0}, "second end"); }},
      {"clockwise arcs end to end",
       {arcEl(o, 10, kPi, kPi / 2, -1), arcEl(o, 10, kPi / 2, 0, -1)},
       1, [](const std::vector<SubEnt>& e) { expectAt(e[0].arc.end, {10, 0}, "end"); }},
      {"two arcs of opposite bends, the first reversed to meet",
       {arcEl(o, 10, kPi / 2, 0, -1), arcEl(o, 10, kPi / 2, kPi, 1)},
       1,
       [](const std::vector<SubEnt>& e) {
         expectAt(e[0].arc.start, {10, 0}, "start");
         expectAt(e[0].arc.end, {-10, 0}, "end");
         EXPECT_EQ(e[0].arc.direction, 1.0);
       }},
      {"arcs of different circles and a line stay",
       {arcEl(o, 10, 0, 1, 1), arcEl({1, 0}, 10, 1, 2, 1), lineEl({0, 0}, {1, 1})}, 3, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    std::vector<SubEnt> e = r.in;
    // Goes in as the number of elements and comes back as the number kept. The vector itself does
    // not shrink, so entries past the new count are leftovers that a check should not read.
    uint16_t count = static_cast<uint16_t>(e.size());
    sysOtlinConnectArc(e.data(), &count);
    EXPECT_EQ(count, r.count);
    // The last row has no check function, and calling an empty std::function would throw.
    if (r.check) r.check(e);
  }
}

}  // namespace
