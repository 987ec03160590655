// Re-placing the defining points of arcs and dimensions: the kinds that
// take it and those that refuse, the text direction kept or renewed by the
// measured direction, the side point the dimension line follows, the point
// the mould and one-sided dimensions keep, a freely placed text keeping its
// offset from its leader end, leader-placed texts and short point chains.
#include <cmath>
#include <vector>

#include "dimension_fixture.h"

namespace {

using dimtest::pointOf;
using dimtest::pointsOf;

constexpr uint16_t kFreeAnchor = 161;
constexpr uint16_t kReference = 109;

// Points 1..n of an entity (g[0] is point 1), as the call takes them.
std::vector<Vector> given(EntRecord* e, uint16_t n) {
  std::vector<Vector> g;
  for (uint16_t k = 1; k <= n; ++k) g.push_back(pointOf(e, k));
  return g;
}
Vector moved(const Vector& p, const Vector& by) { return {p.x + by.x, p.y + by.y}; }
Vector turned(const Vector& p) { return {-p.y, p.x}; }  // a quarter turn about the origin
Vector minus(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y}; }
void expectNear(const Vector& a, const Vector& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

class ResetPoints : public dimtest::DimensionTest {
 protected:
  int reset(EntRecord* e, const std::vector<Vector>& g) {
    EntityHndl h = handle(e);
    int r = sysEnthResetEntPnt(&h, g.data());
    EXPECT_EQ(dbtest::storeProblems(id), "");
    return r;
  }
  uint8_t byteOf(EntRecord* e, uint16_t code) const {
    EntityHndl h = handle(e);
    return tvsEnthGetByte(&h, code);
  }
  double realCode(EntRecord* e, uint16_t code) const {
    EntityHndl h = handle(e);
    double v = 0;
    EXPECT_EQ(tvsEnthGetReal(&h, code, &v), 1);
    return v;
  }
  void setFree(EntRecord* e) {
    EntityHndl h = handle(e);
    ASSERT_EQ(tvsEnthSetByte(&h, kFreeAnchor, 1), 1);
  }
};

TEST_F(ResetPoints, KindsWithoutAReplacementAreRefusedUntouched) {
  EntRecord* line = dbtest::putLine(id, 0, 0, 10, 0);
  AtexParam t{};
  t.text = dimtest::valueText("abc");
  t.refPoint = {1, 1};
  EntRecord* text = put(sysDbPutAtex, t);
  ASSERT_NE(text, nullptr);
  std::vector<Vector> g(13, Vector{50, 50});
  for (EntRecord* e : {line, text}) {
    std::vector<Vector> before = pointsOf(e);
    EXPECT_EQ(reset(e, g), 0);
    std::vector<Vector> after = pointsOf(e);
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); ++k) expectNear(after[k], before[k], 0);
  }
  EntityHndl empty{};
  EXPECT_EQ(sysEnthResetEntPnt(&empty, g.data()), 0);
  EntityHndl h = handle(line);
  EXPECT_EQ(sysEnthResetEntPnt(&h, nullptr), 0);
}

TEST_F(ResetPoints, ArcsTakeTheWholeGivenPointChain) {
  ArcParam a{};
  a.centre = {0, 0};
  a.start = {10, 0};
  a.end = {0, 10};
  a.radius = 10;
  a.direction = 1;
  EntRecord* arc = put(sysDbPutArc, a);
  ASSERT_NE(arc, nullptr);
  arc->boxValid = 1;
  std::vector<Vector> g = {{5, 5}, {15, 5}, {5, 15}};
  ASSERT_EQ(arc->pointCount, g.size());
  EXPECT_EQ(reset(arc, g), 1);
  for (size_t k = 0; k < g.size(); ++k) expectNear(pointOf(arc, static_cast<uint16_t>(k)), g[k], 0);
  EXPECT_EQ(arc->boxValid & 1, 0) << "the extent box is stale";
}

// A dimension read from a file may carry fewer points than its kind needs:
// nothing is read past the chain and nothing is written.
TEST_F(ResetPoints, AShortPointChainIsRefused) {
  for (EntRecord* full : {diml(), dims(), dimo(), dima(), dima(15), dimr(kEntDimb, 10)}) {
    SCOPED_TRACE(int(full->kind));
    EntityHndl h = handle(full), shortened{};
    ASSERT_EQ(tvsEnthDeriveHndl(&h, 0, &shortened, 4, full->realCount, full->intCount, full->textLength, 3), 1);
    ASSERT_EQ(shortened.ent->pointCount, 4);
    std::vector<Vector> before = pointsOf(shortened.ent);
    std::vector<Vector> g(13, Vector{7, 7});
    EXPECT_EQ(sysEnthResetEntPnt(&shortened, g.data()), 0);
    std::vector<Vector> after = pointsOf(shortened.ent);
    for (size_t k = 0; k < after.size(); ++k) expectNear(after[k], before[k], 0);
  }
}

// Measured points moved without turning keep the mould dimension's text
// direction; turned ones renew it across the new dimension line.
TEST_F(ResetPoints, MouldTextDirectionFollowsOnlyATurnedMeasurement) {
  struct Case {
    const char* why;
    bool turn;
  };
  for (const Case& c : {Case{"moved along", false}, Case{"turned a quarter", true}}) {
    SCOPED_TRACE(c.why);
    EntRecord* e = dimo();
    ASSERT_NE(e, nullptr);
    // The line segment P3 P4 a parallel copy of P1 P2, so the turn counts.
    PointNode* p3 = sysDbGetEntVect(e, 3);
    PointNode* p4 = sysDbGetEntVect(e, 4);
    p3->x = 0, p3->y = -10;
    p4->x = 30, p4->y = 10;
    Vector dirBefore = pointOf(e, 0);
    std::vector<Vector> g = given(e, 9);
    for (Vector& p : g) p = c.turn ? turned(p) : moved(p, {5, 0});
    ASSERT_EQ(reset(e, g), 1);
    Vector dir = pointOf(e, 0);
    if (!c.turn) {
      expectNear(dir, dirBefore, 0);
    } else {
      Vector along = minus(pointOf(e, 4), pointOf(e, 3));
      EXPECT_NEAR(dir.x * along.x + dir.y * along.y, 0, 1e-9) << "across the dimension line";
      EXPECT_GE(dir.x, 0);
    }
  }
}

// The dimension line follows the side point that moved: point 5 when only
// it moved, point 6 when it moved (alone or with point 5).
TEST_F(ResetPoints, TheLinearDimensionLineFollowsTheMovedSidePoint) {
  struct Case {
    const char* why;
    double y5, y6;  // the given points 5 and 6 (x as stored)
    bool above;     // the dimension line above the measured points
  };
  const Case cases[] = {
      {"point 5 moved above", 40, -10, true},
      {"point 6 moved above", -10, 40, true},
      {"both moved: point 6 wins", 40, -30, false},
      {"both moved: point 6 wins, above", -30, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntRecord* e = diml();
    ASSERT_NE(e, nullptr);
    std::vector<Vector> g = given(e, 13);
    ASSERT_NEAR(g[4].y, -10, 1e-9);
    ASSERT_NEAR(g[5].y, -10, 1e-9);
    g[4].y = c.y5;
    g[5].y = c.y6;
    ASSERT_EQ(reset(e, g), 1);
    double lineY = pointOf(e, 5).y;
    EXPECT_NEAR(lineY, pointOf(e, 6).y, 1e-9);
    EXPECT_EQ(lineY > 0, c.above) << lineY;  // the base line lies at y = 0
  }
}

// Point 7 of a one-sided or mould dimension is not taken from the array:
// whatever it holds there, the dimension comes out the same.
TEST_F(ResetPoints, OneSidedAndMouldDimensionsIgnoreTheGivenPointSeven) {
  for (bool mould : {false, true}) {
    SCOPED_TRACE(mould);
    EntRecord* a = mould ? dimo() : dims();
    EntRecord* b = mould ? dimo() : dims();
    std::vector<Vector> g = given(a, 9);
    for (Vector& p : g) p = moved(p, {3, 4});
    ASSERT_EQ(reset(a, g), 1);
    g[6] = {999, 999};
    ASSERT_EQ(reset(b, g), 1);
    std::vector<Vector> pa = pointsOf(a), pb = pointsOf(b);
    ASSERT_EQ(pa.size(), pb.size());
    for (size_t k = 0; k < pa.size(); ++k) expectNear(pa[k], pb[k], 1e-9);
    expectNear(pointOf(a, 1), g[0], 0);
    expectNear(pointOf(a, 2), g[1], 0);
  }
}

// With the free-anchor flag the text keeps its offset from the leader end
// (point 13 linear, 11 angular and arc-length, 4 radius); without it the
// linear text goes to the middle of the dimension line.
TEST_F(ResetPoints, AFreeTextKeepsItsOffsetFromTheLeaderEnd) {
  struct Case {
    const char* why;
    EntRecord* e;
    uint16_t n, anchor, end;
  };
  const Case cases[] = {
      {"linear", diml(0, 2), 13, 11, 13},
      {"oblique linear", diml(6, 2), 13, 11, 13},
      {"angular", dima(8, 2), 5, 10, 11},
      {"arc length", dima(15, 2), 5, 10, 11},
      {"radius", dimr(kEntDimr, 10, 2), 4, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_NE(c.e, nullptr);
    setFree(c.e);
    // Move the text off its place, then move the measured geometry.
    PointNode* a = sysDbGetEntVect(c.e, c.anchor);
    a->x += 4, a->y += 6;
    Vector offset = minus(pointOf(c.e, c.anchor), pointOf(c.e, c.end));
    std::vector<Vector> g = given(c.e, c.n);
    for (Vector& p : g) p = moved(p, {10, 5});
    ASSERT_EQ(reset(c.e, g), 1);
    expectNear(minus(pointOf(c.e, c.anchor), pointOf(c.e, c.end)), offset, 1e-6);
    EXPECT_EQ(byteOf(c.e, kFreeAnchor), 1);
  }
  EntRecord* e = diml();
  std::vector<Vector> g = given(e, 13);
  for (Vector& p : g) p = moved(p, {10, 5});
  ASSERT_EQ(reset(e, g), 1);
  Vector mid{(pointOf(e, 5).x + pointOf(e, 6).x) / 2, (pointOf(e, 5).y + pointOf(e, 6).y) / 2};
  expectNear(pointOf(e, 11), mid, 1e-6);
}

// A leader-placed text (leader modes 4 and 5) whose leader side did not
// turn keeps its offsets and reference; a turned side turns them.
TEST_F(ResetPoints, LeaderTextFollowsOnlyATurnedLeaderSide) {
  for (uint8_t mode : {4, 5}) {
    SCOPED_TRACE(int(mode));
    EntRecord* same = diml(0, mode);
    ASSERT_NE(same, nullptr);
    EntityHndl sh = handle(same);
    ASSERT_EQ(tvsEnthResetDimnData(&sh), 1);
    uint8_t ref = byteOf(same, kReference);
    double h = realCode(same, 507), v = realCode(same, 506);
    std::vector<Vector> g = given(same, 13);
    for (Vector& p : g) p = moved(p, {10, 5});
    ASSERT_EQ(reset(same, g), 1);
    EXPECT_EQ(byteOf(same, kReference), ref);
    EXPECT_NEAR(realCode(same, 507), h, 1e-9);
    EXPECT_NEAR(realCode(same, 506), v, 1e-9);

    EntRecord* turn = diml(0, mode);
    EntityHndl th = handle(turn);
    ASSERT_EQ(tvsEnthResetDimnData(&th), 1);
    h = realCode(turn, 507), v = realCode(turn, 506);
    g = given(turn, 13);
    for (Vector& p : g) p = turned(p);
    ASSERT_EQ(reset(turn, g), 1);
    uint8_t now = byteOf(turn, kReference);
    EXPECT_TRUE(now == 1 || now == 7) << int(now);
    EXPECT_GT(std::fabs(realCode(turn, 507) - h) + std::fabs(realCode(turn, 506) - v), 1e-6);
  }
}

// Every kind re-placed from its own points moved by one offset stays the
// same dimension moved: the store holds and the measured points moved.
TEST_F(ResetPoints, EveryDimensionKindTakesItsPoints) {
  struct Case {
    const char* why;
    EntRecord* e;
    uint16_t n;
  };
  const Case cases[] = {
      {"linear", diml(), 13},          {"stacked", diml(2), 13},        {"oblique", diml(6), 13},
      {"one-sided", dims(), 9},        {"mould", dimo(), 9},            {"angular", dima(), 5},
      {"arc length", dima(15), 5},     {"radius", dimr(kEntDimr, 10), 4}, {"jogged", dimr(kEntDimb, 10), 5},
      {"diameter", dimr(kEntDimd, 13), 4}, {"chamfer", dimr(kEntDimc, 14), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_NE(c.e, nullptr);
    std::vector<Vector> g = given(c.e, c.n);
    for (Vector& p : g) p = moved(p, {10, 5});
    EXPECT_EQ(reset(c.e, g), 1);
    expectNear(pointOf(c.e, 1), g[0], 1e-9);
    expectNear(pointOf(c.e, 2), g[1], 1e-9);
  }
}

}  // namespace
