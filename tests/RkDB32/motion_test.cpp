// The mirrors and the free move of stored entities: mirroring twice gives
// the entity back for every kind, text directions stay ordinary or
// readable, dimension and leader-text steps, the scale range of the free
// move, and the cached box after every way out.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "RkEnti32/vector.h"
#include "db_test_util.h"

namespace {

using dbtest::DbTest;
using dbtest::handleOf;

constexpr double kPi = 3.141592653589793;
constexpr double kTol = 1e-9;

// Each test gets its own new drawing, so entities put by one test never show up in another. An id
// of 0 means creation failed, and the fatal assertion in SetUp then keeps the test body from
// running.
class Motion : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    id = sysDbWorkNewCreate();
    ASSERT_NE(id, 0);
  }
  DrawingId id = 0;
};

// ---------------------------------------------------------------- fixtures
StrAttr textBlock(Vector dir = {1, 0}, uint8_t ref = 1) {
  // Static because the returned block carries a bare pointer to it; a local array would be gone
  // before the caller could put the text.
  static char text[] = "AB";
  StrAttr s{};
  s.direction = dir;
  s.height = 3.5;
  s.width = 3;
  s.lineSpacing = 1;
  s.slant = 0.25;
  s.refPosition = ref;
  s.bold = s.italic = s.clip = 1;
  // The length counts the terminator: "AB" takes three bytes. The symbol names further down follow
  // the same rule, with 4 for "SYM" and 6 for "A.SYM".
  s.textLength = 3;
  s.text = text;
  return s;
}

// The put functions differ in nothing but their parameter type, so one alias covers them and lets
// put() deduce P from the function and the parameter block together.
template <class P>
using PutFn = int (*)(DrawingId, const P*, const Attr*, DbCtrl**, EntRecord**);

// Stores one entity with null attributes and hands back its record, or null when the put function
// returns anything but 1. Tests that go on to use the record assert on it first, because most
// helpers here dereference it unchecked.
template <class P>
EntRecord* put(DrawingId id, PutFn<P> fn, const P& p) {
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  return fn(id, &p, nullptr, &db, &e) == 1 ? e : nullptr;
}

EntRecord* putArc(DrawingId id, uint8_t direction) {
  // The numbers must agree with each other: (3, 1) and (1, 3) both lie 2 away from (1, 1), which
  // is the radius given. The direction ends up in byte 0 of the first integer, where the mirror
  // tests read it.
  return put(id, sysDbPutArc, ArcParam{{1, 1}, {3, 1}, {1, 3}, 2, direction});
}

EntRecord* putAtex(DrawingId id, uint8_t kind, Vector dir = {1, 0}) {
  AtexParam p{{4, 5}, textBlock(dir)};
  // Both put functions take the same AtexParam, so the conditional yields a single pointer type
  // and the two text kinds share this helper.
  return put(id, kind == kEntSytx ? sysDbPutSytx : sysDbPutAtex, p);
}

EntRecord* putParamr(DrawingId id, Vector dir) {
  ParamrParam p{};
  p.points[0] = {1, 1};
  p.points[1] = {2, 3};
  p.points[2] = {4, 2};
  p.text = textBlock(dir);
  return put(id, sysDbPutParamr, p);
}

EntRecord* putPlst(DrawingId id, uint8_t corner) {
  PlstColInfo cols[2] = {{10, 1, 0}, {20, 2, 0}};
  PlstParam p{};
  p.columnCount = 2;
  p.lineFormats[0] = corner;
  p.base = {5, 6};
  p.firstStyle = textBlock();
  // Both styles keep their direction, height and slant but carry no string, so length and pointer
  // are cleared together before the copy to the second style.
  p.firstStyle.textLength = 0;
  p.firstStyle.text = nullptr;
  p.secondStyle = p.firstStyle;
  p.columns = cols;
  return put(id, sysDbPutPlst, p);
}

// The sub-entities have fixed places that tests rely on: 0 is the line, 1 the arc with direction
// 1, 2 the elliptic arc with direction 0. Opposite directions let one mirror show both the change
// from 1 to 0 and the one from 0 to 1.
EntRecord* putFill(DrawingId id, uint8_t pattern, double angle) {
  static LineParam l1{{0, 0}, {4, 0}};
  static ArcParam a1{{2, 0}, {4, 0}, {0, 0}, 2, 1};
  static EarcParam e1{{2, 0}, {4, 0}, {0, 0}, 2, 1, 0.3, 0};
  BoundaryElement b[3] = {{kEntLine, &l1}, {kEntArc, &a1}, {kEntEarc, &e1}};
  double values[4] = {angle, 0.5, 2.0, 3.0};
  FillParam p{{1, 2}, pattern, values, 3, b};
  return put(id, sysDbPutFill, p);
}

// The angle is stored as real 0 and the scale as real 1. Member 1 is a circle of radius 0.5 and
// member 2 an oval with axis angle 0.4; the free-move test computes its expected values from
// these.
EntRecord* putSymb(DrawingId id, double angle, double scale) {
  static char name[] = "SYM";
  static LineParam l1{{0, 0}, {4, 1}};
  static CircParam c1{{1, 1}, 0.5};
  static OvalParam o1{{2, 2}, 2, 1, 0.4};
  BoundaryElement m[3] = {{kEntLine, &l1}, {kEntCirc, &c1}, {kEntOval, &o1}};
  SymbParam p{4, name, {3, 3}, angle, scale, 3, m};
  return put(id, sysDbPutSymb, p);
}

EntRecord* putShet(DrawingId id, double scale) {
  return put(id, sysDbPutShet, ShetParam{1, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, 0.2, scale});
}

EntRecord* putLtex(DrawingId id, Vector leader1, Vector leader2) {
  LtexParam p{{1, 1}, leader1, leader2, 1, 2, textBlock()};
  return put(id, sysDbPutLtex, p);
}

// A representative stored entity of each kind that both motions handle
// and that needs no regeneration afterwards.
EntRecord* makeEntity(DrawingId id, uint8_t kind) {
  // Shared by the spline and the leader line. The three points are not on one line, so a mirror
  // cannot leave the shape looking unchanged.
  static Vector spline[3] = {{0, 0}, {2, 3}, {5, 1}};
  switch (kind) {
    case kEntLine: return put(id, sysDbPutLine, LineParam{{1, 2}, {7, -3}});
    case kEntPont: return put(id, sysDbPutPont, PontParam{{2, 5}, 1});
    case kEntCirc: return put(id, sysDbPutCirc, CircParam{{2, 1}, 3});
    case kEntArc: return putArc(id, 1);
    case kEntOval: return put(id, sysDbPutOval, OvalParam{{2, 1}, 4, 2, 0.7});
    case kEntEarc: return put(id, sysDbPutEarc, EarcParam{{2, 1}, {6, 1}, {2, 3}, 4, 2, 0.7, 0});
    case kEntHole: return put(id, sysDbPutHole, HoleParam{{2, 1}, 1.5, 2.5});
    case kEntSpln: return put(id, sysDbPutSpln, SplnParam{0, 3, spline});
    case kEntAtex:
    // (0.6, 0.8) is a unit vector off both coordinate axes, so a mirror changes the direction and
    // an error in either component shows.
    case kEntSytx: return putAtex(id, kind, {0.6, 0.8});
    case kEntLlin: return put(id, sysDbPutLlin, LlinParam{3, spline, 1, 2});
    case kEntBaln: {
      BalnParam p{{1, 1}, {4, 4}, 5, 1, 2, textBlock()};
      return put(id, sysDbPutBaln, p);
    }
    case kEntMakr: {
      MakrParam p{{1, 1}, 5, textBlock()};
      return put(id, sysDbPutMakr, p);
    }
    case kEntFill: return putFill(id, 1, 0.5);
    case kEntPaint: {
      // The three sides form a closed triangle, each starting where the one before it ends: (0, 0)
      // to (4, 0) to (0, 3) and back.
      static LineParam t1{{0, 0}, {4, 0}}, t2{{4, 0}, {0, 3}}, t3{{0, 3}, {0, 0}};
      BoundaryElement b[3] = {{kEntLine, &t1}, {kEntLine, &t2}, {kEntLine, &t3}};
      return put(id, sysDbPutPaint, PaintParam{3, b});
    }
    case kEntSymb: return putSymb(id, 0.3, 2);
    case kEntRsym: {
      static char file[] = "A.SYM";
      RsymParam p{6, file, {1, 1}, {{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 0.4, 1.5};
      return put(id, sysDbPutRsym, p);
    }
    case kEntShet: return putShet(id, 2);
    case kEntParamr: return putParamr(id, {0.6, 0.8});
    case kEntPlst: return putPlst(id, 1);
    default: return nullptr;
  }
}

// Every point, real and integer of an entity, its sub-entities' included.
struct Chains {
  // Values are copied out of the nodes, so a snapshot stays as it was while the entity is moved.
  // The entity's own nodes come first, which makes before.points[k] the same point as pointOf(e,
  // k) for the entity's own points.
  std::vector<Vector> points;
  std::vector<double> reals;
  std::vector<uint32_t> ints;
};

void collect(Chains& c, PointNode* p, uint16_t np, RealNode* r, uint16_t nr, IntNode* i, uint16_t ni) {
  // The stored counts steer the walk, not a null link. A count larger than its chain would run off
  // the end, while a lowered one simply leaves out the tail; one test below lowers counts to make
  // nodes go missing.
  for (uint16_t k = 0; k < np; ++k, p = p->next) c.points.push_back({p->x, p->y});
  for (uint16_t k = 0; k < nr; ++k, r = r->next) c.reals.push_back(r->value);
  for (uint16_t k = 0; k < ni; ++k, i = i->next) c.ints.push_back(i->value);
}

Chains chainsOf(EntRecord* e) {
  Chains c;
  collect(c, e->points, e->pointCount, e->reals, e->realCount, e->ints, e->intCount);
  SubEntNode* s = e->subs;
  for (uint16_t k = 0; k < e->subCount; ++k, s = s->next)
    collect(c, s->points, s->pointCount, s->reals, s->realCount, s->ints, s->intCount);
  return c;
}

// Equal, or for an angle equal up to whole turns.
bool sameValue(double a, double b) {
  // Two angles kept within a full turn either way can name the same direction and still differ by
  // up to two turns, hence the check against 4 pi. For example 0.1 and 0.1 - 2 pi differ by 2 pi
  // and count as equal.
  double d = std::fabs(a - b);
  return d < kTol || std::fabs(d - 2 * kPi) < kTol || std::fabs(d - 4 * kPi) < kTol;
}

// The sizes are asserted first because the loops index both snapshots by the length of the first.
// Integers must match exactly, since they hold packed codes and flags and no measured values.
void expectSameChains(const Chains& a, const Chains& b) {
  ASSERT_EQ(a.points.size(), b.points.size());
  ASSERT_EQ(a.reals.size(), b.reals.size());
  ASSERT_EQ(a.ints, b.ints);
  for (size_t k = 0; k < a.points.size(); ++k) {
    EXPECT_NEAR(a.points[k].x, b.points[k].x, kTol) << "point " << k;
    EXPECT_NEAR(a.points[k].y, b.points[k].y, kTol) << "point " << k;
  }
  for (size_t k = 0; k < a.reals.size(); ++k) EXPECT_TRUE(sameValue(a.reals[k], b.reals[k])) << "real " << k;
}

Vector pointOf(EntRecord* e, uint16_t k) {
  PointNode* p = sysDbGetEntVect(e, k);
  // A missing point becomes NaN, which fails every near or equal comparison, so the test reports
  // it instead of crashing. realOf and intByte have no such guard and need a node that exists.
  return p ? Vector{p->x, p->y} : Vector{NAN, NAN};
}
double realOf(EntRecord* e, uint16_t k) { return sysDbGetEntReal(e, k)->value; }
uint8_t intByte(EntRecord* e, uint16_t k, int b) { return rkIntByte(sysDbGetEntInt(e, k), b); }
// The result runs from -pi to pi. A direction pointing left can give either end, depending on the
// sign of a zero y, so tests that expect pi take the absolute value.
double angleOf(Vector v) { return std::atan2(v.y, v.x); }

// The three mirrors as one callable each.
struct MirrorCase {
  const char* name;
  // Holds the mirror with its axis already bound, so a test can loop over the three without
  // knowing their different argument lists.
  std::function<int(const EntityHndl*)> run;
};
std::vector<MirrorCase> mirrors() {
  // Static so the captureless lambdas can name these points and they outlive this call. The axes
  // are an oblique line, y = -1.5 and x = 2.5; the oblique one mixes x and y, which the other two
  // cannot test.
  static const Vector a1{1, -2}, a2{4, 3}, base{2.5, -1.5};
  return {
      {"line", [](const EntityHndl* h) { return tvsEnthMoveMirror(h, &a1, &a2); }},
      {"horizontal", [](const EntityHndl* h) { return tvsEnthMoveMiHorz(h, &base); }},
      {"vertical", [](const EntityHndl* h) { return tvsEnthMoveMiVert(h, &base); }},
  };
}

// ---------------------------------------------------------------- mirrors
TEST_F(Motion, MirroringTwiceGivesEveryKindBackAndClearsTheBox) {
  // This list must stay in step with makeEntity: a kind it does not build comes back null and
  // stops the test at the assertion.
  const uint8_t kinds[] = {kEntLine, kEntPont, kEntCirc, kEntArc,  kEntOval, kEntEarc, kEntHole,
                           kEntSpln, kEntAtex, kEntSytx, kEntLlin, kEntBaln, kEntMakr, kEntFill,
                           kEntPaint, kEntSymb, kEntRsym, kEntShet, kEntParamr, kEntPlst};
  for (const MirrorCase& mc : mirrors()) {
    for (uint8_t kind : kinds) {
      SCOPED_TRACE(std::string(mc.name) + " kind " + std::to_string(kind));
      EntRecord* e = makeEntity(id, kind);
      ASSERT_NE(e, nullptr);
      Chains before = chainsOf(e);
      EntityHndl h = handleOf(id, e);
      // The bit is set by hand so that its clearing can be observed; without this the check after
      // the mirror could pass on a box that was never valid.
      e->boxValid |= 1;
      ASSERT_EQ(mc.run(&h), 1);
      EXPECT_EQ(e->boxValid & 1, 0) << "a mirrored entity's box is stale";
      Chains once = chainsOf(e);
      // Guards the round trip: a mirror that did nothing at all would also give the entity back
      // after two calls. One changed coordinate is enough.
      bool moved = false;
      for (size_t k = 0; k < once.points.size(); ++k)
        moved |= once.points[k].x != before.points[k].x || once.points[k].y != before.points[k].y;
      EXPECT_TRUE(moved);
      ASSERT_EQ(mc.run(&h), 1);
      expectSameChains(before, chainsOf(e));
    }
  }
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Motion, MirrorsReverseArcDirectionsAsALogicalNot) {
  for (const MirrorCase& mc : mirrors()) {
    SCOPED_TRACE(mc.name);
    EntRecord* arc = putArc(id, 1);
    ASSERT_NE(arc, nullptr);
    // The stored 2 separates a logical not from other ways to reverse. Not turns 2 into 0 and then
    // 0 into 1, whereas flipping the lowest bit would give 3 and then 2.
    rkSetIntByte(sysDbGetEntInt(arc, 0), 0, 2);
    EntityHndl h = handleOf(id, arc);
    ASSERT_EQ(mc.run(&h), 1);
    EXPECT_EQ(intByte(arc, 0, 0), 0);
    ASSERT_EQ(mc.run(&h), 1);
    EXPECT_EQ(intByte(arc, 0, 0), 1);
    // The arc's sub-entities in a fill turn the same way; an elliptic arc too.
    EntRecord* fill = putFill(id, 1, 0.5);
    EntityHndl hf = handleOf(id, fill);
    ASSERT_EQ(mc.run(&hf), 1);
    EXPECT_EQ(rkIntByte(sysDbGetSubEntInt(sysDbGetEntSubEnt(fill, 1), 0), 0), 0);
    EXPECT_EQ(rkIntByte(sysDbGetSubEntInt(sysDbGetEntSubEnt(fill, 2), 0), 0), 1);
  }
}

TEST_F(Motion, MirroredTextsStayOrdinaryAndParameterTextsReadable) {
  const Vector vAxis[2] = {{3, 0}, {3, 5}}, hAxis[2] = {{0, 2}, {5, 2}}, base{3, 2};
  struct Row {
    const char* name;
    std::function<int(const EntityHndl*)> run;
    // A plain text's direction is reflected and then reversed. About a vertical axis (1, 0)
    // becomes (-1, 0) and then (1, 0), angle 0; about a horizontal axis it stays (1, 0) and is
    // then reversed to (-1, 0), angle pi.
    double plain;     // the direction angle a plain text takes
    // A readable text is turned round once more when it would stand upside down, so the horizontal
    // axis gives 0 here and not pi.
    double readable;  // ... a readable one
  };
  const Row rows[] = {
      {"line, vertical axis", [&](const EntityHndl* h) { return tvsEnthMoveMirror(h, &vAxis[0], &vAxis[1]); }, 0, 0},
      {"line, horizontal axis", [&](const EntityHndl* h) { return tvsEnthMoveMirror(h, &hAxis[0], &hAxis[1]); }, kPi,
       0},
      {"vertical", [&](const EntityHndl* h) { return tvsEnthMoveMiVert(h, &base); }, 0, 0},
      {"horizontal", [&](const EntityHndl* h) { return tvsEnthMoveMiHorz(h, &base); }, kPi, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntRecord* texts[] = {putAtex(id, kEntAtex), putAtex(id, kEntSytx), putPlst(id, 0)};
    for (EntRecord* t : texts) {
      ASSERT_NE(t, nullptr);
      SCOPED_TRACE(int(t->kind));
      double height = realOf(t, 0), slant = realOf(t, 4);
      EntityHndl h = handleOf(id, t);
      ASSERT_EQ(r.run(&h), 1);
      // The absolute value accepts both pi and -pi, since the y component of a reversed direction
      // may be a negative zero.
      EXPECT_NEAR(std::fabs(angleOf(pointOf(t, 0))), r.plain, 1e-9);
      EXPECT_EQ(realOf(t, 0), height);
      EXPECT_EQ(realOf(t, 4), slant) << "a mirrored text is not slanted the other way";
    }
    EntRecord* param = putParamr(id, {1, 0});
    EntityHndl h = handleOf(id, param);
    ASSERT_EQ(r.run(&h), 1);
    EXPECT_NEAR(angleOf(pointOf(param, 0)), r.readable, 1e-9);
  }
}

TEST_F(Motion, AnUpwardReadableTextEndsReadableAboutAnyLine) {
  for (int k = 0; k < 24; ++k) {
    // Axes every 15 degrees, shifted by 0.01 to stay off the edge of the readable range. An upward
    // text reflected about an axis at angle a points to 2a - pi/2: k = 0 gives about -1.55,
    // readable as it is, while k = 6 gives about 1.59 and has to be reversed to about -1.55.
    double a = k * kPi / 12 + 0.01;
    Vector a1{0, 0}, a2{std::cos(a), std::sin(a)};
    SCOPED_TRACE(a);
    EntRecord* param = putParamr(id, {0, 1});
    EntityHndl h = handleOf(id, param);
    ASSERT_EQ(tvsEnthMoveMirror(&h, &a1, &a2), 1);
    Vector d = pointOf(param, 0);
    double t = angleOf(d);
    // Readable means the half-open range from -pi/2, excluded, to pi/2, included. The 1e-12 allows
    // for rounding, and the length check below makes sure the direction is still a unit vector.
    EXPECT_GT(t, -kPi / 2 - 1e-12);
    EXPECT_LE(t, kPi / 2 + 1e-12);
    EXPECT_NEAR(std::hypot(d.x, d.y), 1.0, 1e-12);
  }
}

TEST_F(Motion, BalloonAndMarkerTextsKeepTheirDirection) {
  for (uint8_t kind : {kEntBaln, kEntMakr}) {
    EntRecord* e = makeEntity(id, kind);
    ASSERT_NE(e, nullptr);
    EntityHndl h = handleOf(id, e);
    Vector p0{1, 2}, p1{3, 7};
    ASSERT_EQ(tvsEnthMoveMirror(&h, &p0, &p1), 1);
    ASSERT_EQ(tvsEnthMoveFree(&h, &p0, &p1, 2, 1.2), 1);
    // Compared exactly: after a mirror and a turn by 1.2 the direction must still be the (1, 0) it
    // was put with, not a value computed back to it.
    EXPECT_EQ(pointOf(e, 0).x, 1.0);
    EXPECT_EQ(pointOf(e, 0).y, 0.0);
  }
}

TEST_F(Motion, PartsListCornersChangeSidesUnderAMirror) {
  // Codes 0 to 2 change places with 6 to 8, six apart. 3, 5 and 9 map to themselves, so a mirror
  // that adds or subtracts 6 without looking at the code would fail here.
  const uint8_t pairs[][2] = {{0, 6}, {1, 7}, {2, 8}, {6, 0}, {7, 1}, {8, 2}, {3, 3}, {5, 5}, {9, 9}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(int(p[0]));
    EntRecord* e = putPlst(id, 0);
    ASSERT_NE(e, nullptr);
    // The code is written straight into the stored integer, so the test also reaches values such
    // as 9 without depending on what the put function accepts.
    rkSetIntByte(sysDbGetEntInt(e, 2), 0, p[0]);
    EntityHndl h = handleOf(id, e);
    Vector base{0, 0};
    ASSERT_EQ(tvsEnthMoveMiVert(&h, &base), 1);
    EXPECT_EQ(intByte(e, 2, 0), p[1]);
  }
}

TEST_F(Motion, AFillWithAForeignSubEntityIsRefusedAfterItsPointsMoved) {
  EntRecord* fill = putFill(id, 1, 0.5);
  ASSERT_NE(fill, nullptr);
  // Relabels the last sub-entity, formerly the elliptic arc, as a kind that does not belong in a
  // fill. The failure is met only after the fill's own point has moved: x = 1 mirrored about x =
  // 10 gives 19, which is the 20 - base.x expected below.
  sysDbGetEntSubEnt(fill, 2)->kind = kEntHole;
  Vector base = pointOf(fill, 0);
  fill->boxValid |= 1;
  EntityHndl h = handleOf(id, fill);
  Vector axis{10, 0};
  EXPECT_EQ(tvsEnthMoveMiVert(&h, &axis), 0);
  EXPECT_EQ(pointOf(fill, 0).x, 20 - base.x) << "steps done before the failure stay";
  EXPECT_EQ(fill->boxValid & 1, 0) << "a changed entity never keeps its old box";
  EXPECT_EQ(tvsEnthMoveFree(&h, &axis, &axis, 1, 0.3), 0);
}

TEST_F(Motion, RefusalsBeforeAnyChangeKeepTheEntityAndItsBox) {
  EntRecord* line = makeEntity(id, kEntLine);
  ASSERT_NE(line, nullptr);
  line->boxValid |= 1;
  Chains before = chainsOf(line);
  EntityHndl h = handleOf(id, line);
  // "same" is 1e-7 away from a, close enough to count as the same point although the doubles
  // differ. The NaN point must be refused before it can spread into stored coordinates.
  Vector a{1, 1}, same{1 + 1e-7, 1}, b{2, 3}, nan{NAN, 0};
  // Three copies of a good handle, each spoiled in one way, so every refusal below has a single
  // cause.
  EntityHndl noDb = h, set = h, noEnt = h;
  noDb.db = nullptr;
  noEnt.ent = nullptr;
  set.flags = kHndlAll;
  EXPECT_EQ(tvsEnthMoveMirror(nullptr, &a, &b), 0);
  EXPECT_EQ(tvsEnthMoveMirror(&noDb, &a, &b), 0);
  EXPECT_EQ(tvsEnthMoveMirror(&noEnt, &a, &b), 0);
  EXPECT_EQ(tvsEnthMoveMirror(&set, &a, &b), 0) << "a set handle names no single entity";
  EXPECT_EQ(tvsEnthMoveMirror(&h, &a, &same), 0) << "two equal points give no axis";
  EXPECT_EQ(tvsEnthMoveMirror(&h, &a, nullptr), 0);
  EXPECT_EQ(tvsEnthMoveMiHorz(&h, &nan), 0);
  EXPECT_EQ(tvsEnthMoveMiVert(&h, nullptr), 0);
  EXPECT_EQ(tvsEnthMoveFree(&noDb, &a, &b, 1, 0), 0);
  EXPECT_EQ(tvsEnthMoveFree(&h, &a, &b, 1, NAN), 0);
  EXPECT_EQ(tvsEnthMoveFree(&h, &a, &b, 1, INFINITY), 0);
  EXPECT_EQ(tvsEnthMoveFree(&h, &nan, &b, 1, 0), 0);
  // Kinds without a motion.
  line->kind = 8;
  EXPECT_EQ(tvsEnthMoveMiVert(&h, &a), 0);
  EXPECT_EQ(tvsEnthMoveFree(&h, &a, &b, 1, 0), 0);
  line->kind = kEntWinObj;
  EXPECT_EQ(tvsEnthMoveMiVert(&h, &a), 0) << "an embedded object is never mirrored";
  line->kind = kEntLine;
  expectSameChains(before, chainsOf(line));
  // The box bit was set before the first refused call and never again, so finding it still set
  // covers all the refusals above at once.
  EXPECT_EQ(line->boxValid & 1, 1);
}

TEST_F(Motion, AMissingNodeFailsAfterTheStepsBeforeItAndTheBoxIsStale) {
  for (const MirrorCase& mc : mirrors()) {
    SCOPED_TRACE(mc.name);
    EntRecord* earc = makeEntity(id, kEntEarc);
    ASSERT_NE(earc, nullptr);
    Chains before = chainsOf(earc);
    // Lowering the count hides the third real without touching its node. Setting it back to 3
    // afterwards brings the node into reach again, and its old value shows that the failed call
    // did not write to it.
    earc->realCount = 2;  // the axis angle is missing
    earc->boxValid |= 1;
    EntityHndl h = handleOf(id, earc);
    EXPECT_EQ(mc.run(&h), 0);
    // Comparing x + y is enough here: a mirror leaves that sum alone only for an axis of slope 1
    // or a point on the axis, and the three axes are oblique with slope 5/3, horizontal and
    // vertical.
    EXPECT_NE(pointOf(earc, 1).x + pointOf(earc, 1).y, before.points[1].x + before.points[1].y);
    EXPECT_EQ(earc->boxValid & 1, 0) << "the points moved, so the old box is gone";
    earc->realCount = 3;
    EXPECT_EQ(realOf(earc, 2), before.reals[2]);
    // No points at all: refused before anything changed.
    uint16_t points = earc->pointCount;
    earc->pointCount = 0;
    // Set again because the failed mirror above cleared it. This time nothing can have changed
    // before the refusal, so the bit must survive.
    earc->boxValid |= 1;
    EXPECT_EQ(mc.run(&h), 0);
    EXPECT_EQ(earc->boxValid & 1, 1);
    earc->pointCount = points;
  }
  Vector base{0, 0};
  EntRecord* symb = putSymb(id, 0.3, 2);
  // The angle, real 0, stays in reach and the scale, real 1, does not. The free move needs both
  // and fails; the mirror reads just the angle and succeeds.
  symb->realCount = 1;  // the scale is missing
  EntityHndl hs = handleOf(id, symb);
  EXPECT_EQ(tvsEnthMoveFree(&hs, &base, &base, 2, 0), 0);
  EXPECT_EQ(tvsEnthMoveMiVert(&hs, &base), 1) << "a mirror does not need the scale";
}

// ---------------------------------------------------------------- leader texts
TEST_F(Motion, ALeaderTextTurnsToItsLastSegmentAfterAMotion) {
  EnvAnnotate ann{};
  ASSERT_EQ(tvsDbGetEnvAnnotate(id, &ann), 1);
  // The distance between shelf and text comes from the drawing's own annotation settings, so the
  // expected positions are written in terms of f and not as fixed numbers.
  double f = ann.offset;
  EntRecord* ltex = putLtex(id, {0, 0}, {4, 0});
  ASSERT_NE(ltex, nullptr);
  EntityHndl h = handleOf(id, ltex);
  Vector base{10, 0};
  // Mirrored about x = 10 the shelf runs to the left: the text reads from
  // its right end, still pointing right, and stands f above the shelf.
  ASSERT_EQ(tvsEnthMoveMiVert(&h, &base), 1);
  EXPECT_EQ(pointOf(ltex, 2).x, 20.0);
  EXPECT_EQ(pointOf(ltex, 3).x, 16.0);
  EXPECT_EQ(intByte(ltex, 0, 1), 7);
  EXPECT_NEAR(pointOf(ltex, 0).x, 1.0, kTol);
  EXPECT_NEAR(pointOf(ltex, 0).y, 0.0, kTol);
  EXPECT_NEAR(realOf(ltex, 5), f, kTol);
  EXPECT_NEAR(realOf(ltex, 6), 0.0, kTol);
  // Turned a quarter: a vertical shelf, read upward.
  Vector origin{0, 0};
  ASSERT_EQ(tvsEnthMoveFree(&h, &origin, &origin, 1, kPi / 2), 1);
  EXPECT_NEAR(pointOf(ltex, 0).x, 0.0, kTol);
  EXPECT_NEAR(pointOf(ltex, 0).y, 1.0, kTol);
  EXPECT_EQ(intByte(ltex, 0, 1), 7) << "the shelf now runs downward, its text still reads upward";
  // Reals 5 and 6 are the vertical and horizontal parts of the text offset. The text stands to the
  // left of its reading direction: reading right that is (0, f), reading upward it is (-f, 0).
  EXPECT_NEAR(realOf(ltex, 6), -f, kTol);
}

TEST_F(Motion, PlacingALeaderTextWithoutADrawingUsesAUnitOffset) {
  // The segment has length 5 and direction (-0.6, -0.8), which points left, so the text takes the
  // reverse, (0.6, 0.8), and code 7. Its left-hand normal is (-0.8, 0.6); with an offset of 1 that
  // gives 0.6 for real 5 and -0.8 for real 6.
  EntRecord* ltex = putLtex(id, {0, 0}, {-3, -4});
  ASSERT_NE(ltex, nullptr);
  ASSERT_EQ(enthPlaceLtexText(0, ltex), 1);
  EXPECT_EQ(intByte(ltex, 0, 1), 7);
  EXPECT_NEAR(pointOf(ltex, 0).x, 0.6, kTol);
  EXPECT_NEAR(pointOf(ltex, 0).y, 0.8, kTol);
  EXPECT_NEAR(realOf(ltex, 5), 0.6, kTol);
  EXPECT_NEAR(realOf(ltex, 6), -0.8, kTol);
  EntRecord* line = makeEntity(id, kEntLine);
  EXPECT_EQ(enthPlaceLtexText(id, line), 0);
  EXPECT_EQ(enthPlaceLtexText(id, nullptr), 0);
}

// ---------------------------------------------------------------- dimensions
DimaParam dimaParam() {
  DimaParam p{};
  // The x values all differ and the y values run 0, 1, 4, 2, 2, 4, 1, 0, 1, 4, 2, so no two points
  // coincide and an exchange of partners can be seen.
  for (int k = 0; k < 11; ++k) p.points[k] = {double(k), double(k * k % 7)};
  p.leaderMode = 0;
  // The two extension-line switches must differ, or their exchange under a mirror could not be
  // observed.
  p.extLine1 = 1;
  p.extLine2 = 0;
  p.text = textBlock();
  return p;
}

DimlParam dimlParam(uint8_t leaderMode) {
  DimlParam p{};
  // points[k] is stored as point k + 1, because point 0 of a dimension holds the text direction.
  // The thirteen points here therefore become P1 to P13.
  for (int k = 0; k < 13; ++k) p.points[k] = {double(k), 2.0};
  p.leaderMode = leaderMode;
  p.obliqueAngle = 0.4;
  p.text = textBlock();
  return p;
}

TEST_F(Motion, MirroredAngularDimensionsExchangeTheirSides) {
  for (const MirrorCase& mc : mirrors()) {
    for (uint8_t kind : {kEntDima, kEntDimk}) {
      SCOPED_TRACE(std::string(mc.name) + " kind " + std::to_string(kind));
      EntRecord* e = put(id, kind == kEntDima ? sysDbPutDima : sysDbPutDimk, dimaParam());
      ASSERT_NE(e, nullptr);
      Chains before = chainsOf(e);
      EntityHndl h = handleOf(id, e);
      // Regeneration is not available yet: the geometry is mirrored all the same.
      mc.run(&h);
      EXPECT_EQ(e->boxValid & 1, 0);
      for (int k = 2; k <= 9; ++k) {
        // Points 2 to 9 change places in pairs: 2 with 3, 4 with 5, 6 with 7, 8 with 9. An even
        // index looks one up and an odd one looks one down.
        Vector expected = before.points[k % 2 == 0 ? k + 1 : k - 1];
        Vector got = pointOf(e, static_cast<uint16_t>(k));
        // Mirroring the partner's old position gives this point's new one.
        EntRecord* line = put(id, sysDbPutLine, LineParam{expected, expected});
        EntityHndl hl = handleOf(id, line);
        mc.run(&hl);
        EXPECT_NEAR(got.x, pointOf(line, 0).x, kTol) << "point " << k;
        EXPECT_NEAR(got.y, pointOf(line, 0).y, kTol) << "point " << k;
      }
      // Byte 3 of the first integer packs the switches, bit 0x02 for the first and 0x04 for the
      // second. They were put as 1 and 0, so after the exchange the first bit is clear and the
      // second set.
      uint8_t flags = intByte(e, 0, 3);
      EXPECT_EQ(flags & 0x02, 0) << "switch 1 took switch 2's value";
      EXPECT_EQ(flags & 0x04, 0x04) << "switch 2 took switch 1's value";
    }
  }
}

TEST_F(Motion, AHorizontalLeaderKeepsPointingWithTheMirroredGeometry) {
  const Vector vAxis[2] = {{3, 0}, {3, 5}}, hAxis[2] = {{0, 2}, {5, 2}}, base{3, 2};
  struct Row {
    const char* name;
    std::function<int(const EntityHndl*)> run;
    // Leader modes 2 and 3 are the two horizontal directions. A vertical axis swaps them and a
    // horizontal axis leaves them, while the oblique angle changes sign in every row.
    uint8_t from, to;
  };
  const Row rows[] = {
      {"vertical", [&](const EntityHndl* h) { return tvsEnthMoveMiVert(h, &base); }, 2, 3},
      {"vertical back", [&](const EntityHndl* h) { return tvsEnthMoveMiVert(h, &base); }, 3, 2},
      {"horizontal", [&](const EntityHndl* h) { return tvsEnthMoveMiHorz(h, &base); }, 2, 2},
      {"line, vertical axis", [&](const EntityHndl* h) { return tvsEnthMoveMirror(h, &vAxis[0], &vAxis[1]); }, 2, 3},
      {"line, horizontal axis", [&](const EntityHndl* h) { return tvsEnthMoveMirror(h, &hAxis[0], &hAxis[1]); }, 2,
       2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntRecord* e = put(id, sysDbPutDiml, dimlParam(r.from));
    ASSERT_NE(e, nullptr);
    EntityHndl h = handleOf(id, e);
    r.run(&h);
    EXPECT_EQ(intByte(e, 1, 3), r.to);
    EXPECT_DOUBLE_EQ(realOf(e, 13), -0.4) << "the oblique angle is reflected";
  }
}

TEST_F(Motion, DimensionTextsStayReadableAndTheirOffsetsFollow) {
  // Leader mode 1: the offset is mirrored or turned with the text.
  EntRecord* e = put(id, sysDbPutDiml, dimlParam(1));
  ASSERT_NE(e, nullptr);
  // The offset starts as (1, 2), horizontal part first. The mirror negates the vertical part and
  // gives (1, -2), although the text direction itself is brought back to 0.
  sysDbGetEntReal(e, 5)->value = 2;  // vertical offset
  sysDbGetEntReal(e, 6)->value = 1;  // horizontal offset
  EntityHndl h = handleOf(id, e);
  Vector base{0, 0};
  tvsEnthMoveMiHorz(&h, &base);
  EXPECT_NEAR(angleOf(pointOf(e, 0)), 0.0, kTol) << "a dimension text is not turned upside down";
  EXPECT_NEAR(realOf(e, 6), 1.0, kTol);
  EXPECT_NEAR(realOf(e, 5), -2.0, kTol);
  tvsEnthMoveFree(&h, &base, &base, 1, 3 * kPi / 4);
  // Turning by 135 degrees would leave the text upside down, so its direction is reversed to -45
  // degrees. The offset is turned by the full 135 degrees and not reversed with it: (1, -2)
  // becomes about (0.71, 2.12).
  EXPECT_NEAR(angleOf(pointOf(e, 0)), -kPi / 4, kTol);
  Vector mirrored{1, -2};
  Vector off = tvsVclcRotVec(3 * kPi / 4, &mirrored);
  EXPECT_NEAR(realOf(e, 6), off.x, kTol);
  EXPECT_NEAR(realOf(e, 5), off.y, kTol);
}

TEST_F(Motion, ADimensionTextJustificationFollowsItsReferenceVector) {
  struct Row {
    uint8_t mode, valueKind, j0;
    Vector r;  // P13 - P11 of a linear dimension
    int result;
    uint8_t j;
  };
  // Read a row as mode, value kind, old code, P13 - P11, result, new code. Modes 1 and 2 read the
  // vector in opposite senses: (0, 1) gives 7 in mode 2 but 1 in mode 1 with kind 12. Mode 0
  // succeeds without changing the code, and mode 6 is refused and also leaves it alone.
  const Row rows[] = {
      {0, 0, 5, {-1, 0}, 1, 5},   {2, 0, 1, {1, 0}, 1, 7},     {3, 0, 7, {-1, 0}, 1, 1},
      {2, 0, 7, {0, 1}, 1, 7},    {2, 0, 7, {0, -1}, 1, 1},    {1, 12, 1, {-1, 0}, 1, 7},
      {1, 12, 7, {1, 0}, 1, 1},   {1, 14, 1, {0, -1}, 1, 7},   {1, 12, 1, {0, 1}, 1, 1},
      {1, 7, 1, {-1, 0}, 1, 7},   {1, 7, 7, {0, 1}, 1, 1},     {1, 7, 4, {-1, 0}, 1, 4},
      {1, 10, 4, {-1, 0}, 1, 4},  {1, 13, 1, {-1, 0}, 1, 7},   {1, 9, 3, {-1, 0}, 1, 3},
      {4, 0, 1, {-1, 1e-7}, 1, 7}, {5, 0, 7, {1e-7, 1}, 1, 1}, {6, 0, 3, {1, 0}, 0, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << int(r.mode) << "/" << int(r.valueKind) << "/" << int(r.j0) << " ("
                                      << r.r.x << ", " << r.r.y << ")");
    EntRecord* e = put(id, sysDbPutDiml, dimlParam(r.mode));
    ASSERT_NE(e, nullptr);
    // The value kind sits in byte 0 of integer 1 and the justification in byte 1 of integer 0.
    // Both are set after the put, so each row fixes its starting state exactly.
    rkSetIntByte(sysDbGetEntInt(e, 1), 0, r.valueKind);
    rkSetIntByte(sysDbGetEntInt(e, 0), 1, r.j0);
    PointNode* p11 = sysDbGetEntVect(e, 11);
    PointNode* p13 = sysDbGetEntVect(e, 13);
    // P13 is placed relative to P11 wherever that was stored, so the row's vector is the exact
    // input whatever positions the put function left.
    p13->x = p11->x + r.r.x;
    p13->y = p11->y + r.r.y;
    EXPECT_EQ(enthSetDimnTextJust(e), r.result);
    EXPECT_EQ(intByte(e, 0, 1), r.j);
  }
  // Value kinds 3 and 4 read P6 - P5 and choose between the bottom and middle codes.
  const struct {
    uint8_t j0;
    Vector r;
    uint8_t j;
  } measured[] = {{1, {1, 0}, 7}, {3, {1, 0}, 2}, {1, {-1, 0}, 1}, {3, {-1, 0}, 8}};
  for (const auto& r : measured) {
    EntRecord* e = put(id, sysDbPutDiml, dimlParam(1));
    rkSetIntByte(sysDbGetEntInt(e, 1), 0, 3);
    rkSetIntByte(sysDbGetEntInt(e, 0), 1, r.j0);
    PointNode* p5 = sysDbGetEntVect(e, 5);
    PointNode* p6 = sysDbGetEntVect(e, 6);
    p6->x = p5->x + r.r.x;
    p6->y = p5->y + r.r.y;
    EXPECT_EQ(enthSetDimnTextJust(e), 1);
    EXPECT_EQ(intByte(e, 0, 1), r.j) << int(r.j0) << " " << r.r.x;
  }
  EXPECT_EQ(enthSetDimnTextJust(makeEntity(id, kEntLine)), 0);
}

DimoParam dimoParam() {
  // Zeroing puts every point at the origin, so each test sets just the points its case depends on
  // and the rest coincide.
  DimoParam p{};
  p.shiftLineHeight = -2;
  p.text = textBlock();
  return p;
}

TEST_F(Motion, AMouldDimensionSideSignFollowsItsShiftLine) {
  struct Row {
    const char* name;
    Vector p1, p2, p4, p5, p7;
    double r11, expected;
  };
  // The magnitude of the height is kept and only its sign may change. In the slope 1 rows the line
  // from P4 (0, 0) to P5 (1, 1) has y = 2 at x = 2: P7 at y = 1 lies below it and gives -2, P7 at
  // y = 3 lies above it and gives 2. With no height the value stays 0 and the call still succeeds.
  const Row rows[] = {
      {"vertical line, P7 right of P4", {0, 0}, {0, 1}, {1, 0}, {0, 5}, {3, 0}, -2, 2},
      {"vertical line, no difference", {0, 0}, {0, 1}, {3, 0}, {0, 5}, {3, 9}, -2, -2},
      {"horizontal line, P7 below P4", {0, 1}, {0, 0}, {0, 0}, {5, 0}, {0, -2}, 2, -2},
      {"slope 1 above P7", {0, 1}, {0, 0}, {0, 0}, {1, 1}, {2, 1}, 2, -2},
      {"slope 1 below P7", {0, 1}, {0, 0}, {0, 0}, {1, 1}, {2, 3}, -2, 2},
      {"no height", {0, 1}, {0, 0}, {0, 0}, {1, 1}, {2, 3}, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    DimoParam p = dimoParam();
    p.points[0] = r.p1;
    p.points[1] = r.p2;
    p.points[3] = r.p4;
    p.points[4] = r.p5;
    p.points[6] = r.p7;
    p.points[8] = {7, 7};
    p.shiftLineHeight = r.r11;
    EntRecord* e = put(id, sysDbPutDimo, p);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(enthFixDimoSideSign(e), 1);
    EXPECT_EQ(realOf(e, 11), r.expected);
  }
  EXPECT_EQ(enthFixDimoSideSign(makeEntity(id, kEntLine)), 0);
}

TEST_F(Motion, ADegenerateMouldReferenceFailsItsJustification) {
  DimoParam p = dimoParam();
  p.leaderMode = 1;  // P5 = P6, P9 = P7 and P8 on the text line through P4
  // P4 is the origin and the text runs along x, so (3, 0) lies on the text line and leaves no side
  // to choose. Lifting P8 to (3, 1) below gives it a side, and the call succeeds.
  p.points[7] = {3, 0};
  EntRecord* e = put(id, sysDbPutDimo, p);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(enthSetDimnTextJust(e), 0);
  p.points[7] = {3, 1};
  e = put(id, sysDbPutDimo, p);
  EXPECT_EQ(enthSetDimnTextJust(e), 1);
}

// ---------------------------------------------------------------- free move
TEST_F(Motion, TheFreeMoveTakesScalesFromAMillionthToAQuadrillion) {
  // Both limits belong to the range: 1e-6 and 1e15 pass, while values a millionth part beyond them
  // are refused. Zero, negative, NaN and infinite scales are refused as well, with the circle and
  // its box untouched.
  const struct {
    double scale;
    int result;
  } rows[] = {{1e-6, 1}, {1e15, 1}, {0.999999e-6, 0}, {1.000001e15, 0}, {0, 0}, {-2, 0},
              {std::numeric_limits<double>::quiet_NaN(), 0}, {INFINITY, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.scale);
    EntRecord* c = makeEntity(id, kEntCirc);
    ASSERT_NE(c, nullptr);
    c->boxValid |= 1;
    Chains before = chainsOf(c);
    EntityHndl h = handleOf(id, c);
    Vector base{0, 0}, target{1, 1};
    EXPECT_EQ(tvsEnthMoveFree(&h, &base, &target, r.scale, 0.5), r.result);
    if (r.result == 0) {
      expectSameChains(before, chainsOf(c));
      EXPECT_EQ(c->boxValid & 1, 1);
    } else {
      EXPECT_DOUBLE_EQ(realOf(c, 0), 3 * r.scale);
      EXPECT_EQ(c->boxValid & 1, 0);
    }
  }
}

TEST_F(Motion, AUnitMoveTranslatesAndTheBaseLandsOnTheTarget) {
  EntRecord* line = put(id, sysDbPutLine, LineParam{{1.3, 2.7}, {5, -1}});
  EntityHndl h = handleOf(id, line);
  // The base is 4e-6 away from the line's first point, and that point must still land exactly on
  // the target. A plain translation would put it at 100.099996 and not 100.1; the second point is
  // simply shifted by target - base.
  Vector base{1.3 + 4e-6, 2.7}, target{100.1, -50.3};
  ASSERT_EQ(tvsEnthMoveFree(&h, &base, &target, 1, 0), 1);
  EXPECT_EQ(pointOf(line, 0).x, target.x);
  EXPECT_EQ(pointOf(line, 0).y, target.y);
  EXPECT_NEAR(pointOf(line, 1).x, 5 + target.x - base.x, kTol);
  EXPECT_NEAR(pointOf(line, 1).y, -1 + target.y - base.y, kTol);
}

TEST_F(Motion, FreeMoveScalesGeometryButNotTexts) {
  Vector base{0, 0}, target{10, 0};
  struct Row {
    uint8_t kind;
    uint16_t real;
    double factor;  // the real after a scale of 2, per its value before
  };
  // Most lengths double with a scale of 2. The sheet's scale is halved, from 2 to 1, and the text
  // rows have factor 1 because heights and widths do not follow the geometry.
  const Row rows[] = {{kEntCirc, 0, 2},  {kEntArc, 0, 2},   {kEntOval, 0, 2},  {kEntOval, 1, 2},
                      {kEntEarc, 1, 2},  {kEntHole, 0, 2},  {kEntSymb, 1, 2},  {kEntRsym, 1, 2},
                      {kEntShet, 1, 0.5}, {kEntAtex, 0, 1}, {kEntAtex, 1, 1},  {kEntParamr, 0, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << int(r.kind) << " real " << r.real);
    EntRecord* e = makeEntity(id, r.kind);
    ASSERT_NE(e, nullptr);
    double before = realOf(e, r.real);
    // Some kinds have no integers, and reading node 0 of those would dereference a missing node,
    // so a 0 stands in and the later comparison is skipped.
    uint32_t ints = e->intCount ? sysDbGetEntInt(e, 0)->value : 0;
    EntityHndl h = handleOf(id, e);
    ASSERT_EQ(tvsEnthMoveFree(&h, &base, &target, 2, 0.25), 1);
    EXPECT_DOUBLE_EQ(realOf(e, r.real), before * r.factor);
    if (e->intCount) {
      EXPECT_EQ(sysDbGetEntInt(e, 0)->value, ints) << "direction flags and justification stay";
    }
  }
}

TEST_F(Motion, TurnedTextsArePlainOrReadableAndAnglesWrap) {
  Vector base{1, 1};
  double turn = 3 * kPi / 4;
  EntRecord* atex = putAtex(id, kEntAtex);
  EntRecord* param = putParamr(id, {1, 0});
  for (EntRecord* e : {atex, param}) {
    EntityHndl h = handleOf(id, e);
    ASSERT_EQ(tvsEnthMoveFree(&h, &base, &base, 1, turn), 1);
  }
  EXPECT_NEAR(angleOf(pointOf(atex, 0)), turn, kTol);
  EXPECT_NEAR(angleOf(pointOf(param, 0)), -kPi / 4, kTol);
  EXPECT_EQ(realOf(atex, 0), 3.5) << "a turned text keeps its height";
  EXPECT_EQ(intByte(atex, 0, 1), 1) << "... and its justification";
  // A fill's hatch angle stays within half a turn; its two-angle pattern turns both.
  EntRecord* fill = putFill(id, 2, 3.0);
  EntityHndl hf = handleOf(id, fill);
  ASSERT_EQ(tvsEnthMoveFree(&hf, &base, &base, 1, 0.5), 1);
  EXPECT_NEAR(realOf(fill, 0), 3.5 - 2 * kPi, kTol);
  EXPECT_NEAR(realOf(fill, 1), 1.0, kTol);
  EXPECT_NEAR(realOf(fill, 2), 2.0, kTol) << "the other pattern values stay";
  // Sub-entity radii scale and axis angles turn within a full turn either way.
  EntRecord* symb = putSymb(id, 6.0, 1);
  EntityHndl hs = handleOf(id, symb);
  ASSERT_EQ(tvsEnthMoveFree(&hs, &base, &base, 3, 0.5), 1);
  EXPECT_NEAR(realOf(symb, 0), 6.5 - 2 * kPi, kTol);
  EXPECT_DOUBLE_EQ(sysDbGetSubEntReal(sysDbGetEntSubEnt(symb, 1), 0)->value, 1.5);
  EXPECT_NEAR(sysDbGetSubEntReal(sysDbGetEntSubEnt(symb, 2), 2)->value, 0.9, kTol);
  // An angle of many turns is reduced like a small one.
  EntRecord* hole = makeEntity(id, kEntHole);
  EntityHndl hh = handleOf(id, hole);
  // The hole's angle starts at 2.5, so a million whole turns plus 0.5 should leave it at 3.0. The
  // check goes through remainder because a value one turn lower is just as right, and its
  // tolerance is wider because an angle in the millions has fewer digits left for the fraction.
  ASSERT_EQ(tvsEnthMoveFree(&hh, &base, &base, 1, 2 * kPi * 1e6 + 0.5), 1);
  EXPECT_LE(std::fabs(realOf(hole, 1)), 2 * kPi);
  EXPECT_NEAR(std::remainder(realOf(hole, 1) - 3.0, 2 * kPi), 0.0, 1e-6);
}

TEST_F(Motion, AnAngularDimensionWithoutTheFlagKeepsItsJustification) {
  DimaParam p = dimaParam();
  p.leaderMode = 2;
  EntRecord* e = put(id, sysDbPutDima, p);
  ASSERT_NE(e, nullptr);
  // Code 5 is a marker: it must survive the first move, made without the flag, and must be gone
  // after the second, made with it.
  rkSetIntByte(sysDbGetEntInt(e, 0), 1, 5);
  EntityHndl h = handleOf(id, e);
  Vector base{0, 0};
  tvsEnthMoveFree(&h, &base, &base, 1, 3 * kPi / 4);
  EXPECT_EQ(intByte(e, 0, 1), 5);
  // With the flag P10 stays one unit from P11 and the code is derived again.
  rkSetIntByte(sysDbGetEntInt(e, 3), 1, 1);
  tvsEnthMoveFree(&h, &base, &base, 5, 0);
  Vector p10 = pointOf(e, 10), p11 = pointOf(e, 11);
  Vector d = tvsVclcSubVec(&p10, &p11);
  EXPECT_NEAR(std::hypot(d.x, d.y), 1.0, kTol);
  EXPECT_NE(intByte(e, 0, 1), 5);
}

}  // namespace
