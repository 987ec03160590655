// Tests of the dimension rebuilds and text placement: a regeneration is
// stable, geometry writes move what depends on them, a freely placed text
// keeps its offset, value kinds that do not fit are refused, and the
// annotation-offset pass moves leader-placed texts only.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "dimension_fixture.h"

namespace {

using namespace dimtest;

// Absolute tolerance for coordinates of up to about a hundred units; comparisons that pile up more
// rounding use 1e-7 instead.
constexpr double kTol = 1e-9;

// The helpers build a fresh handle for each call, so a test holds just the record pointer. They
// return the library's status as an int, where 1 means done and 0 refused, so results can be
// compared directly.
class DimensionRebuild : public DimensionTest {
 protected:
  int reset(EntRecord* e) {
    EntityHndl h = handle(e);
    return tvsEnthResetDimnData(&h);
  }
  int setReal(EntRecord* e, uint16_t code, double v) {
    EntityHndl h = handle(e);
    return tvsEnthSetReal(&h, code, &v);
  }
  int setPoint(EntRecord* e, uint16_t code, Vector v) {
    EntityHndl h = handle(e);
    return tvsEnthSetVector(&h, code, &v);
  }
  // The library call hands back a byte rather than a status, so a result equal to v counts as
  // success. The tests pass 1, 2 or 3, which keeps a returned 0 distinct from the value written.
  int setByte(EntRecord* e, uint16_t code, uint8_t v) {
    EntityHndl h = handle(e);
    return tvsEnthSetByte(&h, code, v) == v ? 1 : 0;
  }
  // Picks the fixture builder whose entity kind fits the value kind. Kinds 5 and 7 ignore
  // leaderMode, so the same entity is built for each mode. The default branch takes 0 to 4 and 6,
  // but also any unlisted number, so an unfitting kind has to be written into the record
  // afterwards.
  EntRecord* of(uint8_t valueKind, uint8_t leaderMode = 0) {
    switch (valueKind) {
      case 5: return dims();
      case 7: return dimo();
      case 8:
      case 9:
      case 15: return dima(valueKind, leaderMode);
      case 10:
      case 11: return dimr(kEntDimr, valueKind, leaderMode);
      case 12: return dimr(kEntDimb, valueKind, leaderMode);
      case 13:
      case 16: return dimr(kEntDimd, valueKind, leaderMode);
      case 14: return dimr(kEntDimc, valueKind, leaderMode);
      default: return diml(valueKind, leaderMode);
    }
  }
};

// The size check must come first, because it stops the loop from indexing past the end of b.
// ASSERT_EQ leaves this helper only, and the calling test runs on. A tol of 0.0 demands identical
// coordinates.
void expectSamePoints(const std::vector<Vector>& a, const std::vector<Vector>& b, double tol) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_NEAR(a[k].x, b[k].x, tol) << "point " << k;
    EXPECT_NEAR(a[k].y, b[k].y, tol) << "point " << k;
  }
}

TEST_F(DimensionRebuild, ASecondRegenerationChangesNothing) {
  struct Row {
    uint8_t valueKind;
    const char* text;  // after the first regeneration
  };
  // Some texts follow from the geometry: kind 15 is a quarter arc of radius 50, 50 * pi / 2 =
  // 78.54, shown as 78.5, and the 20.0 of kinds 13 and 16 is twice the radius 10.0. The degree and
  // diameter signs are not ASCII, hence the rkSjis conversion before comparing.
  const Row rows[] = {
      {0, "100.0"}, {1, "100.0"}, {2, "100.0"}, {3, "41.2"},  {4, "41.2"}, {6, "100.0"},
      {5, "80"},    {7, "30.0"},  {8, "90.0°"}, {9, "90.0°"}, {15, "78.5"}, {10, "R10.0"},
      {11, "R10.0"}, {12, "R10.0"}, {13, "20.0"}, {14, "C10.0"}, {16, "φ20.0"},
  };
  // 17 value kinds in 3 leader modes give 51 new entities in one drawing.
  for (uint8_t leaderMode : {0, 1, 2}) {
    for (const Row& r : rows) {
      SCOPED_TRACE("value kind " + std::to_string(r.valueKind) + " leader mode " + std::to_string(leaderMode));
      EntRecord* e = of(r.valueKind, leaderMode);
      ASSERT_NE(e, nullptr);
      // The first regeneration may move points away from what the builder stored. Its result is
      // the reference, and the second run is the one under test.
      ASSERT_EQ(reset(e), 1);
      EXPECT_EQ(textOf(e), rkSjis(r.text));
      std::vector<Vector> first = pointsOf(e);
      double v = realOf(e, 5), h = realOf(e, 6);
      ASSERT_EQ(reset(e), 1);
      expectSamePoints(first, pointsOf(e), kTol);
      EXPECT_EQ(textOf(e), rkSjis(r.text));
      EXPECT_NEAR(realOf(e, 5), v, kTol);
      EXPECT_NEAR(realOf(e, 6), h, kTol);
      for (const Vector& p : first) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
  }
}

TEST_F(DimensionRebuild, ALinearDimensionKeepsItsConstructionOnTheFigure) {
  EntRecord* e = diml();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(reset(e), 1);
  EXPECT_NEAR(pointOf(e, 3).y, 0.0, kTol) << "the feet lie on the measuring line";
  EXPECT_NEAR(pointOf(e, 4).x, 100.0, kTol);
  EXPECT_NEAR(pointOf(e, 5).y, -10.0, kTol) << "the dimension line one interval off, on its side";
  EXPECT_NEAR(pointOf(e, 6).y, -10.0, kTol);
  EXPECT_NEAR(pointOf(e, 11).x, 50.0, kTol) << "the anchor in the middle";
  EXPECT_NEAR(pointOf(e, 13).x, 50.0, kTol) << "without a leader the leader ends at the anchor";
  // Point 0 holds the text direction, not a position, so its components are checked as a vector.
  Vector d = pointOf(e, 0);
  EXPECT_NEAR(d.y, 0.0, kTol) << "the text reads along the line";
  EXPECT_GT(d.x, 0.0);
}

TEST_F(DimensionRebuild, MovingTheDimensionLineKeepsItParallel) {
  EntRecord* e = diml();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(reset(e), 1);
  // Both ends are kept so that their shifts can be compared. Equal shifts mean the line stayed
  // parallel and kept its length: point 5 goes from y = -10 to 25, and point 6 must also rise by
  // 35.
  Vector p5 = pointOf(e, 5), p6 = pointOf(e, 6);
  ASSERT_EQ(setPoint(e, 611, {-7, 25}), 1);
  // The foot of (-7, 25) on the line of points 1 and 3 (x = 0) is (0, 25).
  Vector m5 = pointOf(e, 5), m6 = pointOf(e, 6);
  EXPECT_NEAR(m5.x, 0.0, kTol);
  EXPECT_NEAR(m5.y, 25.0, kTol);
  EXPECT_NEAR(m6.x - p6.x, m5.x - p5.x, kTol);
  EXPECT_NEAR(m6.y - p6.y, m5.y - p5.y, kTol);
  EXPECT_EQ(textOf(e), "100.0");
}

TEST_F(DimensionRebuild, AnIntervalThatGoesToZeroAndBackChangesSides) {
  struct Row {
    const char* name;
    std::vector<double> intervals;
    double lineY;  // the dimension line afterwards; the measuring line is y = 0
  };
  // The builder's line starts at y = -10, and an interval carries no sign, so the side comes from
  // where the line lies now. Writing 5 therefore gives -5. After a 0 the line lies on the
  // measuring line and no side is left to read, so the next 5 goes to +5. The order of the writes
  // is part of the input.
  const Row rows[] = {
      {"smaller keeps the side", {5}, -5},
      {"to zero lies on the measuring line", {0}, 0},
      {"from 5 to zero as well", {5, 0}, 0},
      {"to zero and back turns up", {0, 5}, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntRecord* e = diml();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(reset(e), 1);
    for (double i : r.intervals) ASSERT_EQ(setReal(e, 521, i), 1);
    EXPECT_NEAR(pointOf(e, 3).y, 0.0, kTol);
    EXPECT_NEAR(pointOf(e, 5).y, r.lineY, kTol);
    EXPECT_NEAR(pointOf(e, 6).y, r.lineY, kTol);
    EXPECT_EQ(realOf(e, 8), r.intervals.back()) << "the interval is stored";
  }
}

TEST_F(DimensionRebuild, GeometryWritesMeasureAgain) {
  auto dist = [](Vector a, Vector b) { return std::hypot(a.x - b.x, a.y - b.y); };
  struct Row {
    const char* name;
    std::function<EntRecord*()> make;
    uint16_t code;
    Vector value;
    const char* text;
    std::function<void(EntRecord*)> check;
  };
  // The picks lie off the places where they end up. (-3, 40) drops to (0, 40) on the second leg,
  // so the arc radius is 40 and not 40.11. (30, 0) is pushed out to the circle of radius 50, which
  // leaves the length at 78.5. (120, 20) is measured along x only, giving 120.0 instead of 121.66.
  // With (0, 12) the radius becomes 12, while the text keeps its distance of hypot(5, 5) from the
  // circle point.
  const Row rows[] = {
      {"angular leg", [&] { return dima(8); }, 608, {50, 50}, "45.0°", [](EntRecord*) {}},
      {"angular arc through a pick on the second leg", [&] { return dima(8); }, 611, {-3, 40}, "90.0°",
       [&](EntRecord* e) { EXPECT_NEAR(dist(pointOf(e, 4), pointOf(e, 1)), 40.0, kTol); }},
      {"arc-length end kept on the circle", [&] { return dima(15); }, 608, {30, 0}, "78.5",
       [&](EntRecord* e) { EXPECT_NEAR(dist(pointOf(e, 2), pointOf(e, 1)), 50.0, kTol); }},
      {"one-sided line moved", [&] { return dims(); }, 611, {0, 30}, "80",
       [](EntRecord* e) { EXPECT_NEAR(pointOf(e, 5).y, 30.0, kTol); }},
      {"linear figure point", [&] { return diml(); }, 608, {120, 20}, "120.0",
       [](EntRecord* e) { EXPECT_NEAR(pointOf(e, 6).x, 120.0, kTol); }},
      {"radius circle point", [&] { return dimr(kEntDimr, 10); }, 608, {0, 12}, "R12.0",
       [&](EntRecord* e) { EXPECT_NEAR(dist(pointOf(e, 2), pointOf(e, 3)), std::hypot(5.0, 5.0), kTol); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntRecord* e = r.make();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(reset(e), 1);
    ASSERT_EQ(setPoint(e, r.code, r.value), 1);
    EXPECT_EQ(textOf(e), rkSjis(r.text));
    r.check(e);
    for (const Vector& p : pointsOf(e)) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // The write has to leave a finished dimension behind, so a full regeneration straight
    // afterwards may not move a point by more than 1e-7.
    std::vector<Vector> once = pointsOf(e);
    ASSERT_EQ(reset(e), 1);
    expectSamePoints(once, pointsOf(e), 1e-7);
  }
}

TEST_F(DimensionRebuild, AMouldPointIsStoredAndMeasuredAtTheNextRegeneration) {
  EntRecord* e = dimo();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(reset(e), 1);
  // Unlike the writes in the previous test, this one leaves the text stale. Code 608 lands in
  // point 2 at once, and 30.0 becomes 40.0 only when the entity is regenerated.
  ASSERT_EQ(setPoint(e, 608, {40, 20}), 1);
  EXPECT_EQ(pointOf(e, 2).x, 40.0);
  EXPECT_EQ(textOf(e), "30.0") << "a mould point write stores only";
  ASSERT_EQ(reset(e), 1);
  EXPECT_EQ(textOf(e), "40.0");
}

TEST_F(DimensionRebuild, AFreelyPlacedTextKeepsItsOffsetFromTheLeaderEnd) {
  struct Row {
    const char* name;
    std::function<int(EntRecord*)> change;
  };
  const Row rows[] = {
      {"regeneration", [&](EntRecord* e) { return reset(e); }},
      {"figure point", [&](EntRecord* e) { return setPoint(e, 608, {120, 0}); }},
      {"dimension line", [&](EntRecord* e) { return setPoint(e, 611, {0, 30}); }},
      {"decimals", [&](EntRecord* e) { return setByte(e, 113, 3); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntRecord* e = diml(0, 2);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(reset(e), 1);
    // Writing through the node pointer bypasses the setters, so no rebuild runs and the anchor,
    // point 11, simply stays where it is put.
    sysDbGetEntVect(e, 11)->x += 12;  // the text dragged along the line
    sysDbGetEntVect(e, 11)->y += 4;
    // Code 161 marks the anchor as freely placed. The reference offset is read after this write,
    // so whatever the write itself changes is already included.
    ASSERT_EQ(setByte(e, 161, 1), 1);
    Vector before{pointOf(e, 11).x - pointOf(e, 13).x, pointOf(e, 11).y - pointOf(e, 13).y};
    ASSERT_EQ(r.change(e), 1);
    EXPECT_NEAR(pointOf(e, 11).x - pointOf(e, 13).x, before.x, kTol);
    EXPECT_NEAR(pointOf(e, 11).y - pointOf(e, 13).y, before.y, kTol);
    // Point 0 must equal the whole offset from the leader end, length included, and not a unit
    // vector.
    Vector d = pointOf(e, 0);
    EXPECT_NEAR(d.x, before.x, kTol) << "the text reads along its offset";
    EXPECT_NEAR(d.y, before.y, kTol);
  }
}

TEST_F(DimensionRebuild, ARadiusCentreMoveKeepsTheTextDistance) {
  EntRecord* e = dimr(kEntDimr, 10, 2);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(reset(e), 1);
  // Reads the points anew at each call, so the same lambda gives the distance before and after the
  // move.
  auto gap = [&] { return std::hypot(pointOf(e, 3).x - pointOf(e, 2).x, pointOf(e, 3).y - pointOf(e, 2).y); };
  double before = gap();
  ASSERT_EQ(setPoint(e, 607, {-5, 3}), 1);
  EXPECT_NEAR(pointOf(e, 1).x, -5, kTol);
  EXPECT_NEAR(pointOf(e, 1).y, 3, kTol);
  EXPECT_NEAR(gap(), before, kTol);
  // Point 3 lies on the ray from the new centre through point 2.
  Vector a{pointOf(e, 2).x + 5, pointOf(e, 2).y - 3}, b{pointOf(e, 3).x + 5, pointOf(e, 3).y - 3};
  // a and b run from the new centre (-5, 3) to points 2 and 3, and their cross product vanishes
  // when they are parallel. The product scales with both lengths, hence the wider tolerance.
  EXPECT_NEAR(a.x * b.y - a.y * b.x, 0.0, 1e-7);
  // From (-5, 3) to a circle point at (10, 0) is hypot(15, 3) = 15.297, shown as R15.3.
  EXPECT_EQ(textOf(e), "R15.3") << "the radius is measured again";
}

TEST_F(DimensionRebuild, ValueKindsThatDoNotFitTheKindAreNotRebuilt) {
  struct Row {
    const char* name;
    std::function<EntRecord*()> make;
    uint8_t valueKind;
  };
  const Row rows[] = {
      {"a radius stored as linear", [&] { return dimr(kEntDimr, 10); }, 0},
      {"a radius stored as chamfer", [&] { return dimr(kEntDimd, 13); }, 14},
      {"a linear stored as angular", [&] { return diml(); }, 8},
      {"no measure", [&] { return diml(); }, 17},
      {"foreign", [&] { return dima(8); }, 200},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntRecord* e = r.make();
    ASSERT_NE(e, nullptr);
    // The value kind is byte 0 of integer 1. It is written straight into the record, so the
    // mismatch exists before any library call sees it.
    rkSetIntByte(sysDbGetEntInt(e, 1), 0, r.valueKind);
    std::vector<Vector> before = pointsOf(e);
    std::string text = textOf(e);
    EXPECT_EQ(reset(e), 0);
    EXPECT_EQ(setByte(e, 113, 2), 0) << "nor by a text code";
    // Zero tolerance, because a refused call must leave the points exactly as they were.
    expectSamePoints(before, pointsOf(e), 0.0);
    EXPECT_EQ(textOf(e), text);
  }
  EntRecord* e = diml();
  ASSERT_NE(e, nullptr);
  // Counting starts at point 0, so 13 points end at point 12. Only the count changes, and setting
  // it back to 14 makes the record whole again.
  e->pointCount = 13;  // point 13, the leader end, is missing
  EXPECT_EQ(reset(e), 0);
  e->pointCount = 14;
}

TEST_F(DimensionRebuild, AlignedLeaderModesLeaveTheDrawingsSettingsAlone) {
  EnvDimensionMode mode{2, 0, 0, 0};
  ASSERT_EQ(tvsDbSetEnvDimensionMode(id, &mode), 1);
  // An oblique measuring line.
  auto oblique = [](EntRecord* e) {
    sysDbGetEntVect(e, 2)->y = 70;
    sysDbGetEntVect(e, 4)->y = 50;
  };
  EntRecord* e = diml(0, 4);
  ASSERT_NE(e, nullptr);
  oblique(e);
  // The drawing is protected just for this regeneration, which must still succeed. The flag is
  // cleared again before another entity is added.
  db->status |= kDbStatusProtected;
  EXPECT_EQ(reset(e), 1);
  db->status &= static_cast<uint8_t>(~kDbStatusProtected);
  EnvDimensionMode now{};
  ASSERT_EQ(tvsDbGetEnvDimensionMode(id, &now), 1);
  EXPECT_EQ(now.sstd, 2);
  Vector d = pointOf(e, 0);
  EXPECT_GT(std::fabs(d.y), 1e-3) << "the text follows the oblique line, not the horizontal standard";
  // The counterpart with the same oblique geometry but leader mode 0. It comes out horizontal,
  // which shows that the slope above stems from the leader mode and not from the points.
  EntRecord* plain = diml(0, 0);
  ASSERT_NE(plain, nullptr);
  oblique(plain);
  ASSERT_EQ(reset(plain), 1);
  EXPECT_NEAR(pointOf(plain, 0).y, 0.0, kTol) << "standard 2 writes texts horizontally";
}

TEST_F(DimensionRebuild, AnArcTextOnTheVertexKeepsItsDirection) {
  EntRecord* e = dima(8, 1);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(reset(e), 1);
  Vector p10 = pointOf(e, 10);
  EnvPScale scale{};
  ASSERT_EQ(tvsDbGetEnvPScale(id, &scale), 1);
  double s = scale.factor;
  // The offsets are multiplied by the scale factor when the text is placed, so -p10 / s cancels
  // point 10 and puts the text on the vertex at the origin. No direction from the vertex to the
  // text can be formed there.
  ASSERT_EQ(setReal(e, 507, -p10.x / s), 1);
  ASSERT_EQ(setReal(e, 506, -p10.y / s), 1);
  // A unit vector that matches neither leg, so a recomputed direction would show. It is written
  // after the offsets, and the change of decimals that follows sets off the rebuild it has to
  // survive.
  ASSERT_EQ(setPoint(e, 601, {0.6, 0.8}), 1);
  ASSERT_EQ(setByte(e, 113, 2), 1);
  EXPECT_NEAR(pointOf(e, 0).x, 0.6, kTol);
  EXPECT_NEAR(pointOf(e, 0).y, 0.8, kTol);
}

TEST_F(DimensionRebuild, AnAngularLeaderBeyondTheLineTakesTheTerminalLength) {
  double reach[2] = {};
  for (int k = 0; k < 2; ++k) {
    EntRecord* e = dima(8, 4);
    ASSERT_NE(e, nullptr);
    // The length has to be stored before the regeneration that uses it. Taking the difference of
    // two runs cancels the part of the leader that does not depend on it, leaving (9 - 3) times
    // the scale factor.
    ASSERT_EQ(setReal(e, 523, k == 0 ? 3.0 : 9.0), 1);
    ASSERT_EQ(reset(e), 1);
    Vector end = pointOf(e, 11), middle = pointOf(e, 10);
    reach[k] = std::hypot(end.x - middle.x, end.y - middle.y);
  }
  EnvPScale scale{};
  ASSERT_EQ(tvsDbGetEnvPScale(id, &scale), 1);
  EXPECT_NEAR(reach[1] - reach[0], 6.0 * scale.factor, 1e-7) << "the leader runs on by the dimension's own length";
}

TEST_F(DimensionRebuild, TheAnnotationOffsetMovesLeaderPlacedTextsOnly) {
  struct Row {
    const char* name;
    uint8_t leaderMode;
    double dv;
  };
  const Row rows[] = {{"standard text", 0, 0.0}, {"held text", 2, 1.0}, {"held text, mode 3", 3, 1.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntRecord* e = diml(0, r.leaderMode);
    ASSERT_NE(e, nullptr);
    // Direction and offsets are set by hand to give known starting values. With the text along x,
    // the whole change is expected in real 5 and none in real 6.
    sysDbGetEntVect(e, 0)->x = 1;
    sysDbGetEntVect(e, 0)->y = 0;
    sysDbGetEntReal(e, 5)->value = 3;
    sysDbGetEntReal(e, 6)->value = 4;
    EnvAnnotate a{0, 2.0};
    ASSERT_EQ(tvsDbSetEnvAnnotate(id, &a), 1);
    EntityHndl h = handle(e);
    // The argument is the former offset and the drawing holds the new one, 2.0. A held text moves
    // by 2.0 - 1.0, so real 5 goes from 3 to 4. A standard text stays at 3, yet the call still
    // returns 1.
    EXPECT_EQ(sysEnthResetDimnOffset(&h, 1.0), 1);
    EXPECT_NEAR(realOf(e, 5), 3 + r.dv, kTol);
    EXPECT_NEAR(realOf(e, 6), 4.0, kTol);
    // The former offset now equals the drawing's, so the difference is 0 and the earlier shift is
    // not added twice.
    EXPECT_EQ(sysEnthResetDimnOffset(&h, 2.0), 1) << "no change of the offset";
    EXPECT_NEAR(realOf(e, 5), 3 + r.dv, kTol);
  }
  EntRecord* line = dbtest::putLine(id, 0, 0, 1, 1);
  EntityHndl hl = handle(line);
  // An entity that is not a dimension gives 0, which sets it apart from a dimension that had
  // nothing to move.
  EXPECT_EQ(sysEnthResetDimnOffset(&hl, 1.0), 0);
}

}  // namespace
