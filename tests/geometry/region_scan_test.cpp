// Edge tables and scan lines: vertices on a scan line (pass-through, peak,
// valley), even counts over whole scans of curved outlines, arc and circle
// tangencies, and the point tests against a reference even-odd test on
// seeded random outlines of lines, arcs and elliptic arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "region_fixtures.h"

namespace {

using regiontest::kPi;
using regiontest::line;

// The curve is the counter-clockwise run from angle a0 to a1, in radians. With ccw false the ends
// are swapped and the direction is 0, which describes the same points run the other way, so tests
// can compare both forms.
SubEnt arc(Vector c, double r, double a0, double a1, bool ccw) {
  SubEnt s{};
  s.kind = 4;
  s.arc.centre = c;
  Vector p0{c.x + r * std::cos(a0), c.y + r * std::sin(a0)}, p1{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
  s.arc.start = ccw ? p0 : p1;
  s.arc.end = ccw ? p1 : p0;
  s.arc.direction = ccw ? 1.0 : 0.0;
  s.arc.radius = r;
  return s;
}

// Here t is the parameter of the ellipse, not the polar angle of the point. The point is found on
// the unturned ellipse and then turned by th: a = 2, b = 1, th = pi/2 and t = 0 give (c.x, c.y +
// 2).
Vector ellipsePoint(Vector c, double a, double b, double th, double t) {
  double x = a * std::cos(t), y = b * std::sin(t);
  return {c.x + x * std::cos(th) - y * std::sin(th), c.y + x * std::sin(th) + y * std::cos(th)};
}

SubEnt earc(Vector c, double a, double b, double th, double t0, double t1, bool ccw) {
  SubEnt s{};
  s.kind = 6;
  s.ellipse.centre = c;
  Vector p0 = ellipsePoint(c, a, b, th, t0), p1 = ellipsePoint(c, a, b, th, t1);
  s.ellipse.start = ccw ? p0 : p1;
  s.ellipse.end = ccw ? p1 : p0;
  s.ellipse.direction = ccw ? 1.0 : 0.0;
  s.ellipse.longRadius = a;
  s.ellipse.shortRadius = b;
  s.ellipse.axisAngle = th;
  return s;
}

// The modulo joins the last vertex to the first, so callers must not repeat the first point.
std::vector<SubEnt> polygon(const std::vector<Vector>& p) {
  std::vector<SubEnt> out;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector &a = p[i], &b = p[(i + 1) % p.size()];
    out.push_back(line(a.x, a.y, b.x, b.y));
  }
  return out;
}

// Records are relative to the origin, which is how the point tests work: sysPopinCheckAreaIn takes
// no point, so the point to test is passed here as the origin. The sine and cosine must belong to
// the same angle.
std::vector<SubYdat> tableAround(const std::vector<SubEnt>& outline, Vector origin, double angle = 0) {
  std::vector<SubYdat> t(outline.size());
  uint16_t n = static_cast<uint16_t>(outline.size());
  sysPopinSetSubData(outline.data(), t.data(), &origin, &n, angle, std::sin(angle), std::cos(angle));
  return t;
}

// The crossings of one scan line y over a freshly sorted table.
std::vector<double> crossingsAt(std::vector<SubYdat> t, double y) {
  // The table came by value, so sorting it leaves the caller's records alone. The sort must
  // precede sysPopinIncEdge, which moves end past the edges whose top the scan line has reached.
  // The result lists the crossings from the largest x down.
  uint16_t n = static_cast<uint16_t>(t.size()), start = 0, end = 0;
  sysPopinSortSubYdat(n, t.data());
  sysPopinIncEdge(n, &end, y, t.data());
  std::vector<Xdat> xs(2 * t.size() + 2);
  uint16_t k = sysPopinGetSubCross(&start, end, t.data(), y, 0, xs.data());
  sysPopinSortXdat(k, xs.data());
  std::vector<double> out;
  for (uint16_t i = 0; i < k; ++i) out.push_back(xs[i].x);
  return out;
}

TEST(RegionScan, VerticesOnTheScanLineCountByShape) {
  struct Case {
    const char* why;
    std::vector<Vector> poly;
    size_t crossings;
  };
  // The counts fit a rule where an edge counts at its lower end but not at its top. At the peak
  // both edges have their top on the line, giving 0; at the valley both have their lower end
  // there, giving 2; at the pass-through vertex only one of the two edges counts.
  const Case cases[] = {
      {"pass-through vertex at (0,0)", {{0, 0}, {5, -5}, {10, 5}, {-5, 5}}, 2},
      {"peak at (0,0): both edges go down", {{0, 0}, {5, -5}, {-5, -5}}, 0},
      {"valley at (0,0): both edges go up", {{0, 0}, {5, 5}, {-5, 5}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<double> xs = crossingsAt(tableAround(polygon(c.poly), {0, 0}), 0.0);
    ASSERT_EQ(xs.size(), c.crossings);
    if (c.crossings == 2 && c.poly.size() == 3) {
      EXPECT_DOUBLE_EQ(xs[0], 0.0);
      EXPECT_DOUBLE_EQ(xs[1], 0.0);
    }
  }
  // The pass-through: one crossing at the vertex, one on the far edge.
  std::vector<double> xs = crossingsAt(tableAround(polygon({{0, 0}, {5, -5}, {10, 5}, {-5, 5}}), {0, 0}), 0.0);
  // The far edge runs from (5,-5) to (10,5) and meets y = 0 halfway, at x = 7.5. It comes first
  // because the order is descending.
  EXPECT_NEAR(xs[0], 7.5, 1e-12);
  EXPECT_NEAR(xs[1], 0.0, 1e-12);
}

TEST(RegionScan, HorizontalLinesNeverCrossAndTangentCurvesTouchOnlyAtEnds) {
  std::vector<SubYdat> flat = tableAround({line(-5, 0, 5, 0)}, {0, 0});
  EXPECT_TRUE(crossingsAt(flat, 0.0).empty());
  SubEnt circle{};
  // The radius follows from the quadrant point: (1,1) is 1 from the centre (0,1), so the top is at
  // y = 2. At 2 - 1e-9 the exact chord is still about 9e-5 wide, but it is expected to count as a
  // touch.
  circle.kind = 3;
  circle.circle.centre = {0, 1};
  circle.circle.quadrant[0] = {1, 1};
  EXPECT_TRUE(crossingsAt(tableAround({circle}, {0, 0}), 2.0 - 1e-9).empty()) << "circle touching from below";
  EXPECT_EQ(crossingsAt(tableAround({circle}, {0, 0}), 1.0).size(), 2u);
  // An arc whose top is tangent to the line: one crossing only when the
  // touching point is an end of the arc.
  std::vector<SubYdat> inner = tableAround({arc({0, 0}, 1, kPi / 4, 3 * kPi / 4, true)}, {0, 0});
  SubYdat rec = inner[0];
  Vector pts[2];
  // The plain intersection reports two points for the touch at (0,1), while the crossing count
  // below drops them, because the top lies between the arc's ends.
  ASSERT_EQ(sysPopinJoinArc(&rec, 1.0, pts), 2u);
  uint16_t start = 0;
  Xdat xs[4];
  EXPECT_EQ(sysPopinGetSubCross(&start, 1, &rec, 1.0, 0, xs), 0u);
  SubYdat endAtTop = tableAround({arc({0, 0}, 1, kPi / 2, kPi, true)}, {0, 0})[0];
  // The start index is passed by pointer and can be moved by the call, so it is reset before each
  // separate table.
  start = 0;
  EXPECT_EQ(sysPopinGetSubCross(&start, 1, &endAtTop, 1.0, 0, xs), 1u);
  // A full ellipse touching the scan line gives none.
  SubEnt oval{};
  oval.kind = 5;
  oval.ellipse.centre = {0, 0};
  oval.ellipse.start = oval.ellipse.end = {2, 0};
  oval.ellipse.longRadius = 2;
  oval.ellipse.shortRadius = 1;
  SubYdat ov = tableAround({oval}, {0, 0})[0];
  EXPECT_NEAR(ov.yMax, 1.0, 1e-12);
  start = 0;
  EXPECT_EQ(sysPopinGetSubCross(&start, 1, &ov, 1.0, 0, xs), 0u);
}

TEST(RegionScan, ClockwiseArcStoresTheSameRecordAndSnapsNearZero) {
  SubYdat ccw = tableAround({arc({1, 1}, 2, 0.3, 2.0, true)}, {0, 0})[0];
  SubYdat cw = tableAround({arc({1, 1}, 2, 0.3, 2.0, false)}, {0, 0})[0];
  EXPECT_DOUBLE_EQ(ccw.p1.x, cw.p1.x);
  EXPECT_DOUBLE_EQ(ccw.p2.y, cw.p2.y);
  // The top of the circle, 1 + 2 = 3, lies within the run from 0.3 to 2.0 radians, so yMax is
  // above both ends of the arc.
  EXPECT_DOUBLE_EQ(ccw.yMax, 3.0);
  SubYdat l = tableAround({line(5e-7, -3, 2, 4e-7)}, {0, 0})[0];
  // 5e-7 and 4e-7 must become exactly zero, hence the exact comparison instead of a near one.
  EXPECT_EQ(l.p1.x, 0.0);
  EXPECT_EQ(l.p2.y, 0.0);
  EXPECT_EQ(l.yMax, 0.0);
}

TEST(RegionScan, SortKeepsEqualTopsInInputOrder) {
  std::vector<SubYdat> t = tableAround({line(0, 0, 1, 5), line(9, 0, 8, 5), line(0, 0, 0, 7)}, {0, 0});
  sysPopinSortSubYdat(3, t.data());
  EXPECT_DOUBLE_EQ(t[0].yMax, 7);
  EXPECT_DOUBLE_EQ(t[1].p1.x, 0);
  EXPECT_DOUBLE_EQ(t[2].p1.x, 9);
}

// The whole outline of a ring of arcs and elliptic arcs scanned top down:
// every scan line has an even count, and the table is not rescanned.
TEST(RegionScan, WholeScansOfCurvedOutlinesGiveEvenCounts) {
  // A closed ring: a flat bottom at y = -2, half ellipses bulging to x = 5 and x = -5, and a half
  // circle on top up to y = 4. Turning it makes the horizontal lines slanted, then upright.
  std::vector<SubEnt> outline = {line(-4, -2, 4, -2), earc({4, 0}, 2, 1, kPi / 2, kPi, 2 * kPi, true),
                                 line(4, 2, 2, 2), arc({0, 2}, 2, 0, kPi, true), line(-2, 2, -4, 2),
                                 earc({-4, 0}, 2, 1, kPi / 2, 0, kPi, true)};
  for (double angle : {0.0, 0.4, kPi / 2}) {
    SCOPED_TRACE(angle);
    std::vector<SubYdat> t = tableAround(outline, {0.3, -0.2}, angle);
    uint16_t n = static_cast<uint16_t>(t.size()), start = 0, end = 0;
    sysPopinSortSubYdat(n, t.data());
    std::vector<double> xs(2 * n);
    std::vector<uint16_t> idx(2 * n);
    int lines = 0;
    for (double y = t[0].yMax; lines < 10000; y -= 0.01, ++lines) {
      sysPopinIncEdge(n, &end, y, t.data());
      // Both conditions are needed: while end is below n, lower edges are still waiting, so a line
      // that meets no edge would not yet mean the scan is over.
      if (end == n && !sysPopinCheckInTeTable(y, t.data(), n)) break;
      uint16_t k = sysPopinGetSubCrossIndex(&start, end, t.data(), y, angle, xs.data(), idx.data());
      EXPECT_EQ(k % 2, 0) << "y " << y;
      for (uint16_t i = 1; i < k; ++i) EXPECT_GE(xs[i - 1], xs[i]);
    }
    // Shows that the loop ended by its break and not by the cap. Unturned, the ring is 6 high,
    // about 600 steps of 0.01.
    EXPECT_LT(lines, 10000);
  }
}

// Reference: even-odd over dense polylines of the elements, each crossed
// on its own, so that the elements' order and direction do not matter.
std::vector<Vector> sampled(const SubEnt& s) {
  if (s.kind == 1) return {s.line.start, s.line.end};
  bool ccw = s.kind == 4 ? s.arc.direction == 1.0 : s.ellipse.direction == 1.0;
  // Centre and ends are read through the arc for elliptic arcs too. This relies on both structures
  // sharing storage with these three members at the same place.
  Vector c = s.arc.centre, from = ccw ? s.arc.start : s.arc.end, to = ccw ? s.arc.end : s.arc.start;
  double a0 = std::atan2(from.y - c.y, from.x - c.x), a1 = std::atan2(to.y - c.y, to.x - c.x);
  // The difference can be negative and fmod keeps the sign, so two full turns are added first:
  // -3pi/2 becomes 5pi/2 and then pi/2. Equal ends give a sweep of 0, not a full circle.
  double sweep = std::fmod(a1 - a0 + 4 * kPi, 2 * kPi);
  std::vector<Vector> pts;
  const int steps = 600;
  for (int k = 0; k <= steps; ++k) {
    double ang = a0 + sweep * k / steps, r = std::hypot(from.x - c.x, from.y - c.y);
    if (s.kind != 4) {
      double local = ang - s.ellipse.axisAngle, ea = s.ellipse.longRadius, eb = s.ellipse.shortRadius;
      // Radius of the ellipse at a polar angle from its long axis. With radii 5 and 2 it gives 10
      // / 2 = 5 along the axis and 10 / 5 = 2 across it.
      r = ea * eb / std::hypot(eb * std::cos(local), ea * std::sin(local));
    }
    pts.push_back(k == steps ? to : Vector{c.x + r * std::cos(ang), c.y + r * std::sin(ang)});
  }
  return pts;
}

bool referenceInside(const std::vector<SubEnt>& outline, Vector p) {
  bool in = false;
  for (const SubEnt& s : outline) {
    std::vector<Vector> pts = sampled(s);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vector &u = pts[i], &v = pts[i + 1];
      // Counts crossings to the right of p. The strict comparison on both ends counts a vertex
      // shared by a rising pair once, and skips horizontal pieces, so the division by v.y - u.y
      // cannot be by zero.
      if ((u.y > p.y) != (v.y > p.y) && p.x < (v.x - u.x) * (p.y - u.y) / (v.y - u.y) + u.x) in = !in;
    }
  }
  return in;
}

// An outline of n vertices on a star (concave) or a circle (convex), with
// some edges bulging out as arcs or elliptic arcs, run either way.
std::vector<SubEnt> randomOutline(std::mt19937& rng, bool concave, bool curved) {
  std::uniform_real_distribution<double> u(0, 1);
  int n = 5 + static_cast<int>(u(rng) * 8);
  std::vector<Vector> v;
  for (int i = 0; i < n; ++i) {
    // The random part is below 0.3 of a step, so the angles keep rising with i. For a concave
    // outline odd vertices lie at radius 3 to 5, the others at 8 to 9.
    double a = 2 * kPi * (i + 0.3 * u(rng)) / n, r = concave && i % 2 ? 3 + 2 * u(rng) : 8 + u(rng);
    v.push_back({r * std::cos(a), r * std::sin(a)});
  }
  std::vector<SubEnt> out;
  for (int i = 0; i < n; ++i) {
    Vector a = v[i], b = v[(i + 1) % n];
    bool ccwRun = u(rng) < 0.5;
    if (curved && i % 3 == 0) {
      // A half circle or half ellipse on the chord, bulging outwards.
      Vector c{(a.x + b.x) / 2, (a.y + b.y) / 2};
      double r = std::hypot(b.x - a.x, b.y - a.y) / 2, th = std::atan2(b.y - a.y, b.x - a.x);
      // Curved edges are those with i divisible by 3: a half circle at 0 and 6, a half ellipse at
      // 3 and 9. With at least 5 vertices, a curved outline has both kinds.
      if (i % 2 == 0) {
        SubEnt s = arc(c, r, th + kPi, th + 2 * kPi, true);  // from b round the outside to a
        // The vertices themselves replace the ends computed by sine and cosine, so that
        // neighbouring elements meet without a rounding gap.
        s.arc.start = b;
        s.arc.end = a;
        if (!ccwRun) {
          std::swap(s.arc.start, s.arc.end);
          s.arc.direction = 0.0;
        }
        s.kind = 4;
        out.push_back(s);
        continue;
      }
      SubEnt s = earc(c, r, r * 0.4, th, kPi, 2 * kPi, true);
      s.ellipse.start = b;
      s.ellipse.end = a;
      if (!ccwRun) {
        std::swap(s.ellipse.start, s.ellipse.end);
        s.ellipse.direction = 0.0;
      }
      out.push_back(s);
      continue;
    }
    out.push_back(line(a.x, a.y, b.x, b.y));
  }
  return out;
}

TEST(RegionPointTest, AgreesWithEvenOddOnRandomOutlines) {
  std::mt19937 rng(20261216);
  std::uniform_real_distribution<double> u(-10, 10);
  int disagreements = 0, checked = 0;
  for (int shape = 0; shape < 60; ++shape) {
    // Over six shapes each pairing of concave or convex with curved or straight occurs. The fixed
    // seed repeats the same shapes and points on a given standard library.
    bool concave = shape % 2 == 1, curved = shape % 3 != 0;
    std::vector<SubEnt> outline = randomOutline(rng, concave, curved);
    for (int k = 0; k < 60; ++k) {
      Vector p{u(rng), u(rng)};
      // Built anew for each point, since the point is the origin of the records.
      std::vector<SubYdat> t = tableAround(outline, p);
      int area = sysPopinCheckAreaIn(t.data(), static_cast<uint16_t>(t.size()));
      bool ref = referenceInside(outline, p);
      ++checked;
      if (area != (ref ? 1 : 0)) {
        ++disagreements;
        ADD_FAILURE() << "shape " << shape << " point " << p.x << "," << p.y << " got " << area;
      }
    }
  }
  EXPECT_EQ(disagreements, 0) << "of " << checked;
}

TEST(RegionPointTest, OnTheOutlineAndBeyondItsExtent) {
  std::vector<SubEnt> square = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  std::vector<SubYdat> on = tableAround(square, {10, 5});
  EXPECT_EQ(sysPopinCheckAreaIn(on.data(), 4), 0) << "a point on an edge is not inside";
  std::vector<SubYdat> above = tableAround(square, {5, 20});
  EXPECT_EQ(sysPopinCheckAreaIn(above.data(), 4), 0);
  std::vector<SubYdat> in = tableAround(square, {5, 5});
  EXPECT_EQ(sysPopinCheckAreaIn(in.data(), 4), 1);
  // A notch: the point between two spans of its horizontal is outside.
  std::vector<SubEnt> u = polygon({{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}});
  std::vector<SubYdat> notch = tableAround(u, {5, 6});
  EXPECT_EQ(sysPopinCheckAreaIn(notch.data(), 8), 0);
}

TEST(RegionPointTest, LongOutlinesAndBadNumbersStayBounded) {
  // More than 200 crossings on the test line: a comb of 300 teeth.
  std::vector<Vector> comb;
  for (int i = 0; i < 300; ++i) {
    // Tooth i fills x from 2i to 2i + 1 above y = 1. At y = 5 the outline has 600 crossings: x =
    // 0.5 has one on its left and is inside, x = 1.5 has two and lies in a gap.
    comb.push_back({i * 2.0, 10});
    comb.push_back({i * 2.0 + 1, 10});
    comb.push_back({i * 2.0 + 1, 1});
    comb.push_back({i * 2.0 + 2, 1});
  }
  comb.push_back({600, 0});
  comb.push_back({0, 0});
  std::vector<SubEnt> outline = polygon(comb);
  std::vector<SubYdat> t = tableAround(outline, {0.5, 5});
  EXPECT_EQ(sysPopinCheckAreaIn(t.data(), static_cast<uint16_t>(t.size())), 1);
  std::vector<SubYdat> gap = tableAround(outline, {1.5, 5});
  EXPECT_EQ(sysPopinCheckAreaIn(gap.data(), static_cast<uint16_t>(gap.size())), 0);
  std::vector<SubEnt> bad = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  bad[1].line.end.x = std::nan("");
  SubEnt zero = arc({5, 5}, 0, 0, 1, true);
  bad.push_back(zero);
  std::vector<SubYdat> tb = tableAround(bad, {5, 5});
  EXPECT_EQ(tb[1].kind, 0) << "a record that is not a number carries no geometry";
  // The result is left unchecked; the call only has to return with a skipped record and an arc of
  // radius 0 in the table.
  sysPopinCheckAreaIn(tb.data(), static_cast<uint16_t>(tb.size()));
}

}  // namespace

namespace {

// Records from figures and from geometry blocks match those from outline
// segments; a kind that is no figure writes only its kind.
TEST(RegionTable, FigureAndBlockBuildersAgreeWithOutlineSegments) {
  FigRec arcFig{};
  arcFig.kind = 4;
  // The last two values stand in the opposite order to those of SubEntArc below: here radius 2
  // then direction 0, there direction then radius.
  arcFig.arc = ArcParam{{1, 1}, {3, 1}, {1, 3}, 2, 0};
  FigRec lineFig{};
  lineFig.kind = 1;
  lineFig.line = LineParam{{0, 0}, {4, 2}};
  FigRec text{};
  text.kind = 10;
  SubYdat t[3]{};
  uint16_t n = 0;
  Vector origin{0.5, 0.25};
  // The text sits between the two figures to show that it does not advance n: the line takes the
  // next slot, so n ends at 2 and t[1] is the line.
  for (const FigRec* f : {&arcFig, &text, &lineFig}) sysPopinEntToTeTable(f, &n, &origin, 0.3, t);
  ASSERT_EQ(n, 2u);
  SubEnt arcSub{};
  arcSub.kind = 4;
  arcSub.arc = SubEntArc{{1, 1}, {3, 1}, {1, 3}, 0.0, 2};
  SubYdat ref{};
  uint16_t one = 1;
  sysPopinSetSubData(&arcSub, &ref, &origin, &one, 0.3, std::sin(0.3), std::cos(0.3));
  EXPECT_DOUBLE_EQ(t[0].p1.x, ref.p1.x);
  EXPECT_DOUBLE_EQ(t[0].yMax, ref.yMax);
  EXPECT_DOUBLE_EQ(t[0].yMin, ref.yMin);
  EXPECT_EQ(t[1].kind, 1);
  // Unlike the figure builder, this one keeps a slot for each item, so kind 10 remains in
  // blocks[1]. That item has no geometry, hence the null pointer.
  TeItem items[2] = {{4, &arcFig.arc}, {10, nullptr}};
  SubYdat blocks[2]{};
  sysPopinSetTeTable(items, 2, &origin, 0.3, blocks);
  EXPECT_DOUBLE_EQ(blocks[0].yMax, ref.yMax);
  EXPECT_EQ(blocks[1].kind, 10);
}

}  // namespace
