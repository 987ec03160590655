// Dimensions and parametric dimensions moved by a parameter value: the
// turn of a dimension whose measured points move apart, oblique linear
// dimensions, chamfers split by a symmetric parameter, a length parameter
// as a target, the radius-family kinds, angular dimensions of a fillet and
// a stacked chain that loses a level start. After every move the moved
// dimension is well-formed: re-placing it once more changes nothing.
#include "param_fixture.h"

namespace {

using namespace paramtest;
using dimtest::pointOf;

class ParamMoveDims : public ParamEffect {
 protected:
  // A length parameter measuring from (0, 0) to `to`.
  EntRecord* paramlTo(Vector to, uint16_t type = 0, Vector ref = {0, 0}, uint32_t number = 1) {
    ParamlParam q{};
    q.points[0] = ref;
    q.points[1] = {0, 5};
    q.points[2] = {to.x, to.y + 5};
    q.points[3] = {0, 0};
    q.points[4] = to;
    q.points[5] = {to.x, to.y + 5};
    q.key = number;
    q.paramWord = type;
    q.text = dimtest::valueText("1");
    return put(sysDbPutParaml, q);
  }
  // Re-placing the dimension once more moves none of its points.
  void expectStable(EntRecord* e) {
    ASSERT_NE(e, nullptr);
    EntityHndl h = handle(e);
    std::vector<Vector> placed = dimtest::pointsOf(e);
    ASSERT_EQ(tvsEnthResetDimnData(&h), 1);
    std::vector<Vector> again = dimtest::pointsOf(e);
    for (size_t i = 1; i < again.size(); ++i) {
      EXPECT_NEAR(again[i].x, placed[i].x, 1e-9) << "P" << i;
      EXPECT_NEAR(again[i].y, placed[i].y, 1e-9) << "P" << i;
    }
  }
  void regenerate(EntRecord* e) {
    EntityHndl h = handle(e);
    ASSERT_EQ(tvsEnthResetDimnData(&h), 1);
  }
  std::vector<uint8_t> chainCodes() {
    std::vector<uint8_t> out;
    for (EntRecord* e : live())
      if (e->kind == kEntDiml) {
        EntityHndl h = handle(e);
        out.push_back(tvsEnthGetByte(&h, 124));
      }
    return out;
  }
};

Vector minus(Vector a, Vector b) { return {a.x - b.x, a.y - b.y}; }
double crossOf(Vector a, Vector b) { return a.x * b.y - a.y * b.x; }
double dotOf(Vector a, Vector b) { return a.x * b.x + a.y * b.y; }
Vector unit(Vector a) {
  double l = std::hypot(a.x, a.y);
  return {a.x / l, a.y / l};
}

// A one-sided dimension whose second measured point moves off its line:
// with equal extension lines the dimension turns with its measured points,
// otherwise its line keeps its direction.
TEST_F(ParamMoveDims, ADimensionTurnsWithItsMeasuredPointsOnlyWithEqualExtensions) {
  for (bool equal : {true, false}) {
    SCOPED_TRACE(equal ? "equal extensions" : "unequal extensions");
    SetUp();
    EntRecord* p = paramlTo({6, 8});  // length 10: 15 moves by (3, 4)
    DimsParam q{};
    q.points[0] = {0, equal ? 20.0 : 25.0};
    q.points[1] = {40, 20};
    q.points[2] = {0, 0};
    q.points[3] = {40, 0};
    q.points[7] = {0, -10};
    q.valueKind = 5;
    q.figureDistance = 2;
    q.dimInterval = 10;
    q.overshoot = 2;
    q.termLength = 3;
    q.extLine = 1;
    q.text = dimtest::valueText();
    EntRecord* d = put(sysDbPutDims, q);
    ASSERT_NE(d, nullptr);
    add(d, p, 608);
    ASSERT_EQ(sysDbUndoStart(id), 1);
    ASSERT_EQ(sysParamMovePntAll(id, p, 15.0, 1, 0), 1);
    EntRecord* now = liveOfKind(kEntDims);
    ASSERT_NE(now, nullptr);
    expectPoint(pointOf(now, 2), {43, 24}, "P2 moved");
    Vector line = minus(pointOf(now, 4), pointOf(now, 3));
    Vector measured = minus(pointOf(now, 2), pointOf(now, 1));
    if (equal) {
      EXPECT_NEAR(crossOf(unit(line), unit(measured)), 0, 1e-9) << "the line turned with P1 P2";
      Vector ext = minus(pointOf(now, 3), pointOf(now, 1));
      EXPECT_NEAR(std::hypot(ext.x, ext.y), 20, 1e-9) << "the extension keeps its length";
      EXPECT_NEAR(dotOf(ext, measured), 0, 1e-9);
    } else {
      EXPECT_NEAR(line.y, 0, 1e-9) << "the line keeps its direction";
    }
    expectStable(now);
    undoOnce();
    EXPECT_EQ(liveOfKind(kEntDims), d);
    EXPECT_EQ(dbtest::storeProblems(id), "");
    TearDown();
  }
}

// An oblique linear dimension is moved upright and slanted back: along its
// line its angle stays; turned with its measured points its extension
// lines keep their direction in the drawing and the angle follows.
TEST_F(ParamMoveDims, AnObliqueLinearDimensionKeepsItsExtensionDirection) {
  struct Case {
    const char* why;
    Vector to;  // the parameter's direction, length 10
    Vector p2;
  };
  const Case cases[] = {
      {"along its line", {10, 0}, {105, 20}},
      {"off its line", {6, 8}, {103, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    EntRecord* p = paramlTo(c.to);
    DimlParam q = dimtest::linearParam(6);
    q.obliqueAngle = M_PI / 6;
    EntRecord* d = put(sysDbPutDiml, q);
    ASSERT_NE(d, nullptr);
    regenerate(d);
    Vector slant = unit(minus(pointOf(d, 3), pointOf(d, 1)));
    ASSERT_GT(std::fabs(slant.x), 0.1) << "the extension lines are slanted";
    add(d, p, 608);
    ASSERT_EQ(sysDbUndoStart(id), 1);
    ASSERT_EQ(sysParamMovePntAll(id, p, 15.0, 1, 0), 1);
    EntRecord* now = liveOfKind(kEntDiml);
    ASSERT_NE(now, nullptr);
    expectPoint(pointOf(now, 1), {0, 20}, "P1 stays");
    expectPoint(pointOf(now, 2), c.p2, "P2 moved");
    Vector after = unit(minus(pointOf(now, 3), pointOf(now, 1)));
    EXPECT_NEAR(after.x, slant.x, 1e-9);
    EXPECT_NEAR(after.y, slant.y, 1e-9);
    Vector second = unit(minus(pointOf(now, 4), pointOf(now, 2)));
    EXPECT_NEAR(second.x, slant.x, 1e-9) << "both extension lines alike";
    EXPECT_NEAR(second.y, slant.y, 1e-9);
    Vector line = unit(minus(pointOf(now, 4), pointOf(now, 3)));
    EXPECT_NEAR(crossOf(line, unit(minus(c.p2, {0, 20}))), 0, 1e-9) << "its line along the measured points";
    expectStable(now);
    undoOnce();
    EXPECT_EQ(liveOfKind(kEntDiml), d);
    EXPECT_EQ(dbtest::storeProblems(id), "");
    TearDown();
  }
}

// A symmetric length parameter whose centre line runs between the two ends
// of a chamfer moves them apart: the later points keep their place to the
// chamfer line.
TEST_F(ParamMoveDims, AChamferSplitBySymmetricParameterKeepsItsText) {
  EntRecord* p = paramlTo({10, 0}, 1, {5, 0});  // 14: each side by 2
  EntRecord* d = dimr(kEntDimc, 14);
  ASSERT_NE(d, nullptr);
  regenerate(d);
  std::vector<Vector> before = dimtest::pointsOf(d);
  add(d, p, 607);  // (0, 0): left of the centre line
  add(d, p, 608);  // (10, 10): right of it
  ASSERT_EQ(sysParamMovePntAll(id, p, 14.0, 1, 0), 1);
  EntRecord* now = liveOfKind(kEntDimc);
  ASSERT_NE(now, nullptr);
  expectPoint(pointOf(now, 1), {-2, 0}, "P1");
  expectPoint(pointOf(now, 2), {12, 10}, "P2");
  Vector oldMid{5, 5}, mid{5, 5};
  Vector was = minus(before[3], oldMid), is = minus(pointOf(now, 3), mid);
  EXPECT_NEAR(std::hypot(is.x, is.y), std::hypot(was.x, was.y), 1e-9) << "P3 keeps its distance";
  double turnOld = std::atan2(crossOf({10, 10}, was), dotOf({10, 10}, was));
  double turnNew = std::atan2(crossOf({14, 10}, is), dotOf({14, 10}, is));
  EXPECT_NEAR(turnNew, turnOld, 1e-9) << "and its angle to the chamfer";
  expectStable(now);
}

// A length parameter in another one's area moves as the dimension it
// draws: an item on one end of its measured line takes that side along.
TEST_F(ParamMoveDims, ALengthParameterTargetMovesByItsSides) {
  struct Case {
    const char* why;
    std::vector<int16_t> codes;
    double value;  // of the mover, length 10
    double measures;
    Vector ref;
    bool deleted;
  };
  const Case cases[] = {
      {"its end", {610}, 15, 15, {25, 0}, false},
      {"its start", {609}, 15, 5, {25, 0}, false},
      {"its end figure point", {608}, 15, 15, {25, 0}, false},
      {"its reference point", {603}, 15, 10, {30, 0}, false},
      {"its end onto its start", {608, 610}, 0, 0, {25, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    EntRecord* mover = paraml(0, 10, 0, 1);
    EntRecord* target = paraml(20, 10, 0, 2, {25, 0});
    for (int16_t code : c.codes) add(target, mover, code);
    ASSERT_EQ(sysDbUndoStart(id), 1);
    ASSERT_EQ(sysParamMovePntAll(id, mover, c.value, 1, 0), 1);
    EntRecord* now = liveOfKind(kEntParaml, 1);
    if (c.deleted) {
      EXPECT_EQ(now, nullptr) << "a target measuring nothing is deleted";
    } else {
      ASSERT_NE(now, nullptr);
      EntityHndl h = handle(now);
      Vector a{}, b{}, r{}, f1{}, f2{}, label{};
      ASSERT_EQ(tvsEnthGetVector(&h, 609, &a), 1);
      ASSERT_EQ(tvsEnthGetVector(&h, 610, &b), 1);
      ASSERT_EQ(tvsEnthGetVector(&h, 603, &r), 1);
      ASSERT_EQ(tvsEnthGetVector(&h, 607, &f1), 1);
      ASSERT_EQ(tvsEnthGetVector(&h, 608, &f2), 1);
      ASSERT_EQ(tvsEnthGetVector(&h, 611, &label), 1);
      EXPECT_NEAR(b.x - a.x, c.measures, 1e-9);
      EXPECT_NEAR(f1.x, a.x, 1e-9) << "the figure points stay with their ends";
      EXPECT_NEAR(f2.x, b.x, 1e-9);
      if (c.codes != std::vector<int16_t>{603}) expectPoint(label, {(a.x + b.x) / 2, 0}, "the label between the ends");
      expectPoint(r, c.ref, "603 follows its own item only");
    }
    undoOnce();
    EXPECT_EQ(liveOfKind(kEntParaml, 1), target);
    EXPECT_EQ(dbtest::storeProblems(id), "");
    TearDown();
  }
}

// Radius-family, chamfer and arc-length dimensions under a radius
// parameter: the recorded points scale about its centre; one whose radius
// point reaches its centre is deleted.
TEST_F(ParamMoveDims, CentreBasedDimensionsScaleAboutTheCentre) {
  struct Case {
    const char* why;
    uint8_t kind, valueKind;
    std::vector<int16_t> codes;
    double value;  // of the radius parameter, radius 10
    std::vector<Vector> want;  // P2, P3, ... after the move
  };
  const Case cases[] = {
      {"radius", kEntDimr, 10, {608}, 20, {{20, 0}}},
      {"jogged radius", kEntDimb, 10, {608}, 20, {{20, 0}}},
      {"diameter", kEntDimd, 13, {608}, 20, {{20, 0}}},
      {"chamfer", kEntDimc, 14, {608}, 20, {{20, 20}}},
      {"arc length", kEntDimk, 15, {608, 609}, 20, {{100, 0}, {0, 100}}},
      {"radius point onto the centre", kEntDimr, 10, {608}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    EntRecord* r = paramr({0, 0}, {10, 0});
    EntRecord* d = c.kind == kEntDimk ? dima(15) : dimr(c.kind, c.valueKind);
    ASSERT_NE(d, nullptr);
    regenerate(d);
    for (int16_t code : c.codes) add(d, r, code);
    ASSERT_EQ(sysDbUndoStart(id), 1);
    ASSERT_EQ(sysParamMovePntAll(id, r, c.value, 1, 0), 1);
    EntRecord* now = liveOfKind(c.kind);
    if (c.want.empty()) {
      EXPECT_EQ(now, nullptr);
    } else {
      ASSERT_NE(now, nullptr);
      expectPoint(pointOf(now, 1), {0, 0}, "P1, the centre");
      for (size_t i = 0; i < c.want.size(); ++i)
        expectPoint(pointOf(now, static_cast<uint16_t>(2 + i)), c.want[i], "P" + std::to_string(2 + i));
      expectStable(now);
    }
    undoOnce();
    EXPECT_EQ(liveOfKind(c.kind), d);
    EXPECT_EQ(dbtest::storeProblems(id), "");
    TearDown();
  }
}

// The angle of a fillet: its vertex becomes the new centre and its leg
// points the new tangent points.
TEST_F(ParamMoveDims, AnAngularDimensionOfAFilletFollowsTheNewCircle) {
  EntRecord* l1 = line({50, 0}, {10, 0});
  EntRecord* l2 = line({0, 50}, {0, 10});
  ParamrParam p{};
  p.points[0] = {10, 10};
  p.points[1] = {10, 0};
  p.points[2] = {10, 0};
  p.paramWord = 5;
  p.key = 1;
  std::vector<Vector> r = {{10, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}};
  ParamPointGroup g{5, r.data()};
  p.groupCount = 1;
  p.groups = &g;
  p.text = dimtest::valueText("1");
  EntRecord* f = put(sysDbPutParamr, p);
  ASSERT_NE(f, nullptr);
  add(l1, f, 610);
  add(l2, f, 612);
  DimaParam q{};
  q.points[0] = {10, 10};
  q.points[1] = {0, 10};
  q.points[2] = {10, 0};
  q.points[9] = {10 - 7.0710678118654755, 10 - 7.0710678118654755};
  q.valueKind = 8;
  q.figureDistance = 2;
  q.overshoot = 2;
  q.termLength1 = q.termLength2 = 3;
  q.level = 1;
  q.extLine1 = q.extLine2 = 1;
  q.decimals = 1;
  q.text = dimtest::valueText();
  EntRecord* a = put(sysDbPutDima, q);
  ASSERT_NE(a, nullptr);
  regenerate(a);
  std::vector<Vector> legs = dimtest::pointsOf(a);
  for (int16_t code : {607, 608, 609, 610, 611}) add(a, f, code);
  ASSERT_EQ(sysDbUndoStart(id), 1);
  ASSERT_EQ(sysParamMovePntAll(id, f, 5.0, 1, 0), 1);
  EntRecord* now = liveOfKind(kEntDima);
  ASSERT_NE(now, nullptr);
  expectPoint(pointOf(now, 1), {5, 5}, "the vertex at the new centre");
  expectPoint(pointOf(now, 2), {0, 5}, "the first leg point");
  expectPoint(pointOf(now, 3), {5, 0}, "the second leg point");
  for (uint16_t n : {4, 5})
    expectPoint(pointOf(now, n), {5 + (legs[n].x - 10) / 2, 5 + (legs[n].y - 10) / 2}, "arc end " + std::to_string(n));
  expectStable(now);
  undoOnce();
  EXPECT_EQ(liveOfKind(kEntDima), a);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// A stacked chain whose second level start collapses: the later levels
// stay level starts of the same stack.
TEST_F(ParamMoveDims, AStackedChainLosesACollapsedLevelStart) {
  EntRecord* p = paraml(0, 10);
  DefDimension def{};
  ASSERT_EQ(tvsDbGetDefDimension(id, &def), 1);
  std::vector<EntRecord*> es;
  const uint8_t codes[] = {2, 3, 3, 3};
  for (int k = 0; k < 4; ++k) {
    EntRecord* e = diml(2);
    EntityHndl h = handle(e);
    EXPECT_EQ(tvsEnthSetByte(&h, 124, codes[k]), codes[k]);
    uint8_t level = static_cast<uint8_t>(k + 1);
    double interval = 10 + k * def.span;
    EXPECT_EQ(tvsEnthSetByte(&h, 116, level), level);
    EXPECT_EQ(tvsEnthSetReal(&h, 521, &interval), 1);
    ASSERT_EQ(tvsEnthResetDimnData(&h), 1);
    es.push_back(e);
  }
  ASSERT_EQ(chainCodes(), (std::vector<uint8_t>{2, 3, 3, 3}));
  add(es[1], p, 608);  // its second measured point onto its first
  ASSERT_EQ(sysDbUndoStart(id), 1);
  ASSERT_EQ(sysParamMovePntAll(id, p, -90.0, 1, 0), 1);
  EXPECT_EQ(chainCodes(), (std::vector<uint8_t>{2, 3, 3})) << "one stack without the collapsed level";
  EXPECT_EQ(dbtest::storeProblems(id), "");
  undoOnce();
  std::vector<EntRecord*> back;
  for (EntRecord* e : live())
    if (e->kind == kEntDiml) back.push_back(e);
  EXPECT_EQ(back, es);
}

}  // namespace
