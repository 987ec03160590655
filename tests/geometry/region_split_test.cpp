// The in/out split: crossing points of entities with outline elements
// (segments, tangents, same-circle and collinear overlaps) and the pieces'
// flags by mode, in normal and frame mode.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "region_fixtures.h"

namespace {

using regiontest::kPi;
using regiontest::line;

std::vector<SubEnt> rect(double x0, double y0, double x1, double y1) {
  return {line(x0, y0, x1, y0), line(x1, y0, x1, y1), line(x1, y1, x0, y1), line(x0, y1, x0, y0)};
}

SubGeom lineGeom(double x1, double y1, double x2, double y2) {
  SubGeom g{};
  g.line.start = {x1, y1};
  g.line.end = {x2, y2};
  return g;
}

SubGeom arcGeom(Vector c, double r, double a0, double a1) {
  SubGeom g{};
  g.arc.centre = c;
  g.arc.start = {c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
  g.arc.end = {c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
  g.arc.direction = 1.0;
  g.arc.radius = r;
  return g;
}

SubGeom circleGeom(Vector c, double r) {
  SubGeom g = arcGeom(c, r, 0, 0);
  return g;
}

SubEnt arcSub(Vector c, double r, double a0, double a1) {
  SubEnt s{};
  s.kind = 4;
  SubGeom g = arcGeom(c, r, a0, a1);
  s.arc = g.arc;
  return s;
}

// Collects the crossings of an entity with the outline behind its own ends.
uint16_t collect(uint16_t kind, const SubGeom& g, const std::vector<SubEnt>& outline, Vector* pts) {
  uint16_t count = 0;
  if (kind != 3 && kind != 5) {
    pts[0] = g.arc.centre;  // placeholder, replaced below
  }
  if (kind == 1) {
    pts[0] = g.line.start;
    pts[1] = g.line.end;
    count = 2;
  } else if (kind == 4 || kind == 6) {
    pts[0] = g.arc.start;
    pts[1] = g.arc.end;
    count = 2;
  }
  for (const SubEnt& e : outline) {
    Vector found[4];
    uint16_t n = sysPopinGetCrossPnt(kind, &e, &g, found);
    for (uint16_t i = 0; i < n && count < kRkPopPoints; ++i) pts[count++] = found[i];
  }
  return count;
}

TEST(RegionCrossPoints, SegmentsTangentsAndOverlaps) {
  Vector pts[4];
  // A line tangent to a full circle: one point; tangent to an arc only in its run.
  SubEnt circle{};
  circle.kind = 3;
  circle.circle.centre = {0, 0};
  circle.circle.quadrant[0] = {1, 0};
  SubGeom tangent = lineGeom(-3, 1, 3, 1);
  EXPECT_EQ(sysPopinGetCrossPnt(1, &circle, &tangent, pts), 1u);
  EXPECT_NEAR(pts[0].x, 0, 1e-6);
  SubEnt lowArc = arcSub({0, 0}, 1, kPi, 2 * kPi);
  EXPECT_EQ(sysPopinGetCrossPnt(1, &lowArc, &tangent, pts), 0u);
  SubEnt topArc = arcSub({0, 0}, 1, 0, kPi);
  EXPECT_EQ(sysPopinGetCrossPnt(1, &topArc, &tangent, pts), 1u);
  // Same circle: an outline arc wholly within the entity's arc gives its ends;
  // a partial overlap gives none.
  SubEnt inner = arcSub({0, 0}, 2, 0.5, 1.0);
  SubGeom outer = arcGeom({0, 0}, 2, 0.2, 2.0);
  ASSERT_EQ(sysPopinGetCrossPnt(4, &inner, &outer, pts), 2u);
  EXPECT_NEAR(pts[0].x, 2 * std::cos(0.5), 1e-9);
  SubEnt partial = arcSub({0, 0}, 2, 1.5, 3.0);
  EXPECT_EQ(sysPopinGetCrossPnt(4, &partial, &outer, pts), 0u);
  // Collinear segments overlapping partly: the outline's ends on the entity.
  SubEnt along = line(2, 0, 8, 0);
  SubGeom entity = lineGeom(0, 0, 5, 0);
  ASSERT_EQ(sysPopinGetCrossPnt(1, &along, &entity, pts), 1u);
  EXPECT_NEAR(pts[0].x, 2, 1e-12);
  // Kinds outside the figures give nothing.
  SubEnt point{};
  point.kind = 2;
  EXPECT_EQ(sysPopinGetCrossPnt(1, &point, &entity, pts), 0u);
}

TEST(RegionSplit, LineThroughARectangleGivesThreePiecesMiddleInside) {
  std::vector<SubEnt> box = rect(0, 0, 10, 10);
  SubGeom g = lineGeom(-5, 5, 15, 5);
  struct Case {
    uint8_t mode;
    std::vector<uint8_t> flags;
    int result;
  };
  for (const Case& c : {Case{0, {1, 0, 1}, 0}, Case{1, {1, 0, 1}, 0}, Case{2, {1, 1, 1}, 1},
                        Case{kRkPopModeFrame, {1, 0, 1}, 0}}) {
    SCOPED_TRACE(int{c.mode});
    Vector pts[kRkPopPoints];
    uint16_t count = collect(1, g, box, pts);
    ASSERT_EQ(count, 4u);
    uint8_t flags[kRkPopPieces];
    EXPECT_EQ(sysPopinPopInOut(1, &count, pts, &g, 4, box.data(), flags, c.mode), c.result);
    ASSERT_EQ(count, 4u);
    EXPECT_DOUBLE_EQ(pts[1].x, 0);
    EXPECT_DOUBLE_EQ(pts[2].x, 10);
    for (size_t i = 0; i < c.flags.size(); ++i) EXPECT_EQ(flags[i], c.flags[i]) << i;
  }
}

TEST(RegionSplit, SinglePiecesOnInsideAndOutsideByMode) {
  std::vector<SubEnt> box = rect(0, 0, 10, 10);
  struct Case {
    const char* why;
    SubGeom g;
    uint8_t mode;
    int result;
  };
  const Case cases[] = {
      {"along an edge, mode 0", lineGeom(2, 0, 8, 0), 0, 1},
      {"along an edge, mode 1", lineGeom(2, 0, 8, 0), 1, 0},
      {"along an edge, mode 2", lineGeom(2, 0, 8, 0), 2, 0},
      {"inside, mode 0", lineGeom(2, 2, 8, 8), 0, 0},
      {"inside, mode 2", lineGeom(2, 2, 8, 8), 2, 1},
      {"outside", lineGeom(12, 2, 18, 8), 0, 1},
      {"touching a corner from outside", lineGeom(10, 10, 15, 15), 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Vector pts[kRkPopPoints];
    uint16_t count = collect(1, c.g, box, pts);
    uint8_t flags[kRkPopPieces];
    EXPECT_EQ(sysPopinPopInOut(1, &count, pts, &c.g, 4, box.data(), flags, c.mode), c.result);
  }
  // A circle wholly inside: one piece from its reference point back to itself.
  for (uint8_t mode : {0, 1}) {
    SubGeom g = circleGeom({5, 5}, 2);
    Vector pts[kRkPopPoints];
    uint16_t count = collect(3, g, box, pts);
    EXPECT_EQ(count, 0u);
    uint8_t flags[kRkPopPieces];
    EXPECT_EQ(sysPopinPopInOut(3, &count, pts, &g, 4, box.data(), flags, mode), 0);
    EXPECT_EQ(flags[0], 0);
  }
}

TEST(RegionSplit, CircleCrossingAnEdgeGivesArcPiecesInAndOut) {
  std::vector<SubEnt> box = rect(0, 0, 10, 10);
  SubGeom g = circleGeom({10, 5}, 2);
  Vector pts[kRkPopPoints];
  uint16_t count = collect(3, g, box, pts);
  ASSERT_EQ(count, 2u);
  uint8_t flags[kRkPopPieces];
  EXPECT_EQ(sysPopinPopInOut(3, &count, pts, &g, 4, box.data(), flags, 0), 0);
  ASSERT_EQ(count, 3u);
  EXPECT_NE(flags[0], flags[1]);
  EXPECT_EQ(sysPopinDividEnt(3, &(count = collect(3, g, box, pts)), pts, &g, 4, box.data(), flags), 1);
}

TEST(RegionSplit, FrameModeHidesInsideAnotherFrameOnly) {
  // A line along the left edge of frame B, which lies inside frame A: the
  // piece on B's edge is hidden by A; with frame B alone it stays visible.
  std::vector<SubEnt> frames = rect(0, 0, 10, 10);
  std::vector<SubEnt> b = rect(5, 2, 8, 8);
  frames.insert(frames.end(), b.begin(), b.end());
  SubGeom g = lineGeom(5, 1, 5, 9);
  Vector pts[kRkPopPoints];
  uint8_t flags[kRkPopPieces];
  uint16_t count = collect(1, g, frames, pts);
  EXPECT_EQ(sysPopinPopInOut(1, &count, pts, &g, 8, frames.data(), flags, kRkPopModeFrame), 0);
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(flags[1], 0);
  count = collect(1, g, b, pts);
  EXPECT_EQ(sysPopinPopInOut(1, &count, pts, &g, 4, b.data(), flags, kRkPopModeFrame), 1);
  ASSERT_EQ(count, 4u);
  // In normal mode the same piece on B's edge is visible in mode 0.
  count = collect(1, g, b, pts);
  EXPECT_EQ(sysPopinPopInOut(1, &count, pts, &g, 4, b.data(), flags, 0), 1);
}

TEST(RegionSplit, FullListsStayWithinTheirRoom) {
  std::vector<SubEnt> box = rect(0, 0, 10, 10);
  SubGeom g = circleGeom({5, 5}, 3);
  Vector pts[kRkPopPoints + 1];
  for (uint16_t i = 0; i < kRkPopPoints; ++i) {
    double a = 2 * kPi * i / kRkPopPoints;
    pts[i] = {5 + 3 * std::cos(a), 5 + 3 * std::sin(a)};
  }
  pts[kRkPopPoints] = {-1, -1};
  uint16_t count = kRkPopPoints;
  uint8_t flags[kRkPopPieces + 1];
  flags[kRkPopPieces] = 0xEE;
  sysPopinPopInOut(3, &count, pts, &g, 4, box.data(), flags, 0);
  EXPECT_EQ(count, kRkPopPoints);
  EXPECT_EQ(flags[kRkPopPieces], 0xEE);
  EXPECT_DOUBLE_EQ(pts[kRkPopPoints].x, -1);
}

TEST(RegionSplit, OutlineBoxAndSubEntBuilders) {
  ExtBox box;
  sysPopinGetExBoxSE(0, nullptr, &box);
  EXPECT_EQ(box.minX, 1e200);
  EXPECT_EQ(box.maxY, -1e200);
  std::vector<SubEnt> r = rect(1, 2, 3, 4);
  r.insert(r.begin() + 2, SubEnt{});
  r[2].kind = kRkSubEntEnd;
  sysPopinGetExBoxSE(5, r.data(), &box);
  EXPECT_DOUBLE_EQ(box.minX, 1);
  EXPECT_DOUBLE_EQ(box.maxY, 4);
  FigRec f{};
  f.kind = 3;
  f.circ.centre = {1, 1};
  f.circ.radius = 2;
  SubEnt subs[2];
  uint16_t n = 0;
  sysPopinSetSubEnt(subs, &n, &f);
  f.kind = 2;
  sysPopinSetSubEnt(subs, &n, &f);
  EXPECT_EQ(n, 2u);
  EXPECT_DOUBLE_EQ(subs[0].circle.quadrant[3].y, -1);
  EXPECT_EQ(subs[1].kind, 2);
}

}  // namespace
