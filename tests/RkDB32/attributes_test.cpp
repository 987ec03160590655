// Attribute codes through the exported accessors: the class gate and the
// failure values, range refusals and read-only codes, the fall-through from
// kind to text style to common codes, dependent geometry of arcs, elliptic
// arcs, frames and parametric dimensions, parts lists and fills, parts of
// an entity, point lists, properties, system properties and the dimension
// attribute blocks.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db_test_util.h"

namespace {

using dbtest::DbTest;

// Each case builds entities in a new drawing, reads or writes them by attribute code through a
// handle, and then compares the stored record with the result. The fixture owns the drawing and
// the builders, while the cases reach into nodes, flags and layer rows directly to set up states
// or to see side effects. A setter's return is not proof of what was stored, so the cases look at
// the record or read the code back. Steps inside a case build on earlier writes, so their order
// matters.
constexpr double kPi = 3.14159265358979323846;

// Holds one new drawing per case and builders that give known geometry. The expected coordinates
// in the cases are worked out from the builders' numbers, so changing a builder changes what
// several cases must expect.
class Attributes : public DbTest {
 protected:
  // The base set-up runs first, then the drawing is made, and the control pointer is looked up
  // from its id. The builders need the id and the row checks need the pointer.
  void SetUp() override {
    DbTest::SetUp();
    id = sysDbWorkNewCreate();
    db = sysDbGetCtrlPtr(id);
  }
  EntityHndl handle(EntRecord* e) { return dbtest::handleOf(id, e); }
  // A missing point comes back as NaN, which fails a nearness check against any expected
  // coordinate, so a wrong index shows as a failed comparison rather than a crash.
  Vector point(EntRecord* e, uint16_t n) {
    PointNode* p = sysDbGetEntVect(e, n);
    return p ? Vector{p->x, p->y} : Vector{NAN, NAN};
  }
  // Unlike the point helper this dereferences the node at once, so the index must exist in the
  // record.
  double real(EntRecord* e, uint16_t n) { return sysDbGetEntReal(e, n)->value; }

  // A quarter circle of radius 10: point 0 is the centre, point 1 the start (10, 0) and point 2
  // the end (0, 10).
  EntRecord* putArc() {
    ArcParam p{{0, 0}, {10, 0}, {0, 10}, 10, 1};
    Attr a = dbtest::plainAttr();
    return put(sysDbPutArc, p, a);
  }
  // Semi-axes 4 and 2 are stored as reals 0 and 1, and the axis angle 0 as real 2. The ends (4, 0)
  // and (0, 2) lie on the two axes.
  EntRecord* putEarc() {
    EarcParam p{{0, 0}, {4, 0}, {0, 2}, 4, 2, 0, 1};
    Attr a = dbtest::plainAttr();
    return put(sysDbPutEarc, p, a);
  }
  EntRecord* putText(bool symbolText, const char* text = "AB") {
    AtexParam p{{5, 5}, textBlock(text)};
    Attr a = dbtest::plainAttr();
    return put(symbolText ? sysDbPutSytx : sysDbPutAtex, p, a);
  }
  // The reference point is (1, 1), and the frame is a unit square with its first corner one unit
  // to the right. The last value, 2, is the scale that later rescaling divides out.
  EntRecord* putRsym(bool picture) {
    char name[] = "C:\\PARTS\\VALVE.SYM";
    RsymParam p{static_cast<uint16_t>(sizeof name), name, {1, 1}, {{2, 1}, {3, 1}, {3, 2}, {2, 2}}, 0, 2};
    Attr a = dbtest::plainAttr();
    return put(picture ? sysDbPutRpict : sysDbPutRsym, p, a);
  }
  EntRecord* putSymb() {
    char name[] = "PARTS\\VALVE.SYM";
    SymbParam p{static_cast<uint16_t>(sizeof name), name, {7, 8}, 0, 1, 0, nullptr};
    Attr a = dbtest::plainAttr();
    return put(sysDbPutSymb, p, a);
  }
  EntRecord* putShet() {
    ShetParam p{1, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, 0, 2};
    Attr a = dbtest::plainAttr();
    return put(sysDbPutShet, p, a);
  }
  EntRecord* putLtex() {
    LtexParam p{{1, 1}, {2, 2}, {3, 2}, 0, 1, textBlock("n")};
    Attr a = dbtest::plainAttr();
    return put(sysDbPutLtex, p, a);
  }

  // The block borrows the text pointer, so the text has to outlive the put call. The length counts
  // the closing zero: "AB" gives 3.
  static StrAttr textBlock(const char* text) {
    StrAttr s{};
    s.direction = {1, 0};
    s.height = 5;
    s.width = 4;
    s.refPosition = 1;
    s.bold = s.italic = s.clip = 1;
    s.textLength = static_cast<uint16_t>(std::strlen(text) + 1);
    s.text = const_cast<char*>(text);
    return s;
  }

  // Works for the put functions used here because they share one argument order. A result other
  // than 1 becomes a null record, which callers check where they go on to use it; the returned
  // control pointer is dropped.
  template <class F, class P>
  EntRecord* put(F f, const P& p, const Attr& a) {
    DbCtrl* out = nullptr;
    EntRecord* e = nullptr;
    return f(id, &p, &a, &out, &e) == 1 ? e : nullptr;
  }

  DrawingId id = 0;
  DbCtrl* db = nullptr;
};

// The tolerance applies to x and y separately, not to the distance between the points.
void expectNear(const Vector& v, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
}

// ---------------------------------------------------------------- class gate
TEST_F(Attributes, CodeClassesFollowTheirRanges) {
  // Rows sit on the ends of the ranges and, for several, just outside them: 161 is still class 1
  // and 162 is class 0. Class numbers do not rise with the codes, since the 400s give 5 and the
  // 500s give 4.
  struct Row {
    uint16_t code, klass;
  } rows[] = {{100, 0}, {101, 1}, {161, 1}, {162, 0}, {201, 2}, {214, 2}, {215, 0}, {301, 3}, {303, 3},
              {304, 0}, {401, 5}, {422, 5}, {501, 4}, {562, 4}, {601, 6}, {820, 6}, {821, 0}, {1200, 0},
              {1201, 8}, {1298, 8}, {1299, 0}, {1300, 0}, {1301, 7}, {1998, 7}, {1999, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(tvsGetCodeType(r.code), r.klass);
  }
}

// Bytes, words and longs fail with all bits set (255, 65535, 4294967295), while reals, vectors and
// strings report failure by returning 0.
TEST_F(Attributes, CodesOfAnotherClassAndEmptyHandlesGiveTheFailureValues) {
  EntRecord* line = dbtest::putLine(id, 0, 0, 3, 4);
  EntityHndl h = handle(line);
  EXPECT_EQ(tvsEnthGetWord(&h, 201), 2) << "layer as a word";
  EXPECT_EQ(tvsEnthGetByte(&h, 201), 255) << "a word code is no byte code";
  EXPECT_EQ(tvsEnthGetWord(&h, 161), 65535);
  EXPECT_EQ(tvsEnthSetByte(&h, 201, 7), 255);
  // The refused byte write must not reach the word behind the same code, so the layer keeps its 2.
  EXPECT_EQ(line->layer, 2);
  double d;
  Vector v;
  char text[8];
  EXPECT_EQ(tvsEnthGetReal(&h, 607, &d), 0);
  EXPECT_EQ(tvsEnthGetVector(&h, 509, &v), 0);
  EXPECT_EQ(tvsEnthGetULong(&h, 101), 4294967295u);
  EXPECT_EQ(tvsEnthGetString(&h, 501, text), 0);

  // Three ways to be empty: a default handle, one with a drawing but no entity, and one with an
  // entity but no drawing. The last shows that a valid record alone is not enough.
  EntityHndl empties[] = {EntityHndl{}, EntityHndl{kHndlOne, db, nullptr, nullptr, nullptr},
                          EntityHndl{kHndlOne, nullptr, nullptr, line, nullptr}};
  for (const EntityHndl& e : empties) {
    EXPECT_EQ(tvsEnthGetByte(&e, 101), 255);
    EXPECT_EQ(tvsEnthSetByte(&e, 101, 3), 255);
    EXPECT_EQ(tvsEnthGetWord(&e, 201), 65535);
    EXPECT_EQ(tvsEnthSetWord(&e, 201, 3), 65535);
    EXPECT_EQ(tvsEnthGetULong(&e, 301), 4294967295u);
    EXPECT_EQ(tvsEnthSetULong(&e, 302, 3), 4294967295u);
    EXPECT_EQ(tvsEnthGetReal(&e, 509, &d), 0);
    EXPECT_EQ(tvsEnthGetVector(&e, 607, &v), 0);
    EXPECT_EQ(tvsEnthGetString(&e, 401, text), 0);
    EXPECT_EQ(tvsEnthGetSubByte(&e, 0, 101), 255);
    EXPECT_EQ(tvsEnthGetSubWord(&e, 0, 201), 65535);
    PropDataRec p;
    EXPECT_EQ(tvsEnthGetPropInf(&e, 1302, &p), 0);
    EXPECT_EQ(tvsEnthPutProperty(&e, "A", "B"), 0);
  }
  EXPECT_EQ(tvsEnthGetByte(nullptr, 101), 255);
}

TEST_F(Attributes, KindsWithoutHandlersServeNothing) {
  EntRecord* line = dbtest::putLine(id, 0, 0, 3, 4);
  // The kind is overwritten in the record itself, so a colour code that works on a line fails just
  // because of the kind, and the stored colour stays 3.
  line->kind = 8;
  EntityHndl h = handle(line);
  EXPECT_EQ(tvsEnthGetByte(&h, 101), 255);
  EXPECT_EQ(tvsEnthSetByte(&h, 101, 5), 255);
  EXPECT_EQ(line->color1, 3);
}

// ---------------------------------------------------------------- common codes
TEST_F(Attributes, CommonWritesCheckRangesAndRefuseReadOnlyCodes) {
  EntRecord* line = dbtest::putLine(id, 0, 0, 3, 4);
  EntityHndl h = handle(line);
  // Rows run against the same line, so an accepted value is still there for the next row. Code 104
  // takes 16, and the refused 0 after it must leave that 16 in place.
  struct Row {
    uint16_t code;
    uint8_t value;
    bool accepted;
  } bytes[] = {{101, 0, false}, {101, 17, false}, {101, 16, true}, {102, 1, true},  {103, 16, false},
               {103, 25, false}, {103, 24, true}, {104, 16, true}, {104, 0, false}, {105, 9, false},
               {105, 8, true},  {106, 0, false}, {107, 3, false}, {107, 0, false}, {134, 1, false}};
  for (const Row& r : bytes) {
    // Code and value are packed into one number for the failure message: code 101 with value 17
    // shows as 101017.
    SCOPED_TRACE(r.code * 1000 + r.value);
    // Read before the write, because a refused row is proved by the old value still being there
    // and not by the return alone.
    uint8_t before = tvsEnthGetByte(&h, r.code);
    EXPECT_EQ(tvsEnthSetByte(&h, r.code, r.value), r.accepted ? r.value : 255);
    EXPECT_EQ(tvsEnthGetByte(&h, r.code), r.accepted ? r.value : before);
  }
  EXPECT_EQ(tvsEnthGetByte(&h, 134), kEntLine);
  // Layers are numbered from 1, so 0 is refused, as is 256 at the other end.
  EXPECT_EQ(tvsEnthSetWord(&h, 201, 0), 65535);
  EXPECT_EQ(tvsEnthSetWord(&h, 201, 256), 65535);
  EXPECT_EQ(tvsEnthSetWord(&h, 210, 0), 65535);
  EXPECT_EQ(tvsEnthSetWord(&h, 202, 2), 65535) << "the point count is read-only";
  EXPECT_EQ(tvsEnthGetWord(&h, 202), 2);
  EXPECT_EQ(tvsEnthSetULong(&h, 301, 9), 4294967295u);
  EXPECT_EQ(tvsEnthGetWord(&h, 203), 65535) << "no kind serves the element count";
}

TEST_F(Attributes, VirtualSwitchAndLayerRowsAndGroupRows) {
  EntRecord* line = dbtest::putLine(id, 0, 0, 3, 4);
  EntityHndl h = handle(line);
  EXPECT_EQ(tvsEnthGetByte(&h, 107), 1);
  // Value 2 turns the virtual flag on and 1 turns it off; the same layer write then has different
  // side effects in the two states.
  ASSERT_EQ(tvsEnthSetByte(&h, 107, 2), 2);
  EXPECT_TRUE(line->flags & kEntFlagVirtual);
  // Layer 7 is row 6 of the table. The entity takes the layer, but the row stays unused until an
  // entity that is not virtual is put on it, as happens next with layer 9 and row 8.
  EXPECT_EQ(tvsEnthSetWord(&h, 201, 7), 7);
  EXPECT_EQ(db->layers[6].used, 0) << "a virtual entity does not mark its layer";
  ASSERT_EQ(tvsEnthSetByte(&h, 107, 1), 1);
  EXPECT_EQ(tvsEnthSetWord(&h, 201, 9), 9);
  EXPECT_EQ(db->layers[8].used, 1);

  // Row 2 is made a group in use, while row 0 gets a leftover name without being in use, so the
  // write below meets both cases.
  std::memcpy(db->groups[2].name, "KEEP", 5);
  db->groups[2].used = 1;
  std::memcpy(db->groups[0].name, "OLD", 4);
  // Bit k stands for row k, so 5 selects rows 0 and 2. Row 0 becomes used and loses its leftover
  // name, row 2 keeps its own, and row 1 is not touched.
  EXPECT_EQ(tvsEnthSetWord(&h, 214, 0x0005), 5);
  EXPECT_EQ(line->groupSet, 5);
  EXPECT_EQ(db->groups[0].used, 1);
  EXPECT_EQ(db->groups[0].name[0], '\0') << "a newly used group has an empty name";
  EXPECT_STREQ(db->groups[2].name, "KEEP") << "a used group keeps its row";
  EXPECT_EQ(db->groups[1].used, 0);
}

TEST_F(Attributes, SheetsRefuseColoursPensGroupsAndPropertyCountsButTakeLayers) {
  EntRecord* sheet = putShet();
  ASSERT_NE(sheet, nullptr);
  EntityHndl h = handle(sheet);
  for (uint16_t code = 101; code <= 107; ++code) {
    SCOPED_TRACE(code);
    // A line refuses 3 for code 107 and 16 for code 103, so these two codes get 1 and 18. That way
    // the refusal comes from the sheet and not from the range check.
    EXPECT_EQ(tvsEnthSetByte(&h, code, code == 103 ? 18 : code == 107 ? 1 : 3), 255);
  }
  EXPECT_EQ(tvsEnthSetWord(&h, 214, 1), 65535);
  EXPECT_EQ(tvsEnthSetWord(&h, 204, 0), 65535);
  EXPECT_EQ(tvsEnthSetWord(&h, 201, 12), 12);
  EXPECT_EQ(tvsEnthPutProperty(&h, "A", "1"), 0);
}

// ---------------------------------------------------------------- curves
TEST_F(Attributes, CircleDiameterAndRadius) {
  // One stored real serves both codes: radius 2.5 reads as diameter 5, writing diameter 10 stores
  // 5, and writing radius 10 stores 10.
  CircParam p{{1, 1}, 2.5};
  EntRecord* c = put(sysDbPutCirc, p, dbtest::plainAttr());
  EntityHndl h = handle(c);
  double d;
  ASSERT_EQ(tvsEnthGetReal(&h, 508, &d), 1);
  EXPECT_EQ(d, 5.0);
  // The flag is set by hand so that its clearing by the write can be seen.
  c->boxValid = 1;
  double ten = 10;
  ASSERT_EQ(tvsEnthSetReal(&h, 508, &ten), 1);
  EXPECT_EQ(real(c, 0), 5.0);
  EXPECT_EQ(c->boxValid & 1, 0) << "the box is stale";
  ASSERT_EQ(tvsEnthSetReal(&h, 509, &ten), 1);
  EXPECT_EQ(real(c, 0), 10.0);
}

TEST_F(Attributes, ArcWritesKeepTheEndsOnTheCircle) {
  EntRecord* arc = putArc();
  ASSERT_NE(arc, nullptr);
  EntityHndl h = handle(arc);
  // A new radius moves both ends along their own rays from the centre: (10, 0) becomes (5, 0) and
  // (0, 10) becomes (0, 5). The diameter write below must do the same with half its value.
  double r = 5;
  ASSERT_EQ(tvsEnthSetReal(&h, 509, &r), 1);
  expectNear(point(arc, 1), 5, 0);
  expectNear(point(arc, 2), 0, 5);
  double twenty = 20;
  ASSERT_EQ(tvsEnthSetReal(&h, 508, &twenty), 1);
  EXPECT_EQ(real(arc, 0), 10);
  expectNear(point(arc, 1), 10, 0);

  double a;
  ASSERT_EQ(tvsEnthGetReal(&h, 514, &a), 1);
  EXPECT_NEAR(a, kPi / 2, 1e-12);
  // This is -269.5 degrees, which reduces to 90.5, half a degree from the end at 90. Such a write
  // reports success but leaves the start at (10, 0) and the box flag set, so 1 does not mean that
  // the arc changed.
  double start = -3 * kPi / 2 + 0.5 * 0.017453292519943295;  // within a degree of the end, unreduced
  arc->boxValid = 1;
  ASSERT_EQ(tvsEnthSetReal(&h, 513, &start), 1);
  expectNear(point(arc, 1), 10, 0);
  EXPECT_EQ(arc->boxValid & 1, 1) << "nothing changed";
  double quarter = 5 * kPi / 2;  // reduced to a quarter turn
  double half = kPi;
  // The end has to go to 180 degrees before the start goes to 90. In the other order the start
  // would land on the old end and the write would be ignored.
  ASSERT_EQ(tvsEnthSetReal(&h, 514, &half), 1);
  expectNear(point(arc, 2), -10, 0);
  // The value is 450 degrees and reduces to 90, which puts the start at (0, 10).
  ASSERT_EQ(tvsEnthSetReal(&h, 513, &quarter), 1);
  expectNear(point(arc, 1), 0, 10);

  // Moving the centre by (1, 2) carries both ends along: (0, 10) becomes (1, 12) and (-10, 0)
  // becomes (-9, 2).
  Vector centre{1, 2};
  ASSERT_EQ(tvsEnthSetVector(&h, 602, &centre), 1);
  expectNear(point(arc, 0), 1, 2);
  expectNear(point(arc, 1), 1, 12);
  expectNear(point(arc, 2), -9, 2);
  // The end point is stored as given and is not pulled onto the circle: (5, 5) is 5 away from the
  // centre (1, 2), while the radius is 10.
  Vector end{5, 5};
  ASSERT_EQ(tvsEnthSetVector(&h, 609, &end), 1);
  expectNear(point(arc, 2), 5, 5);
  EXPECT_EQ(tvsEnthSetByte(&h, 110, 0), 0);
  EXPECT_EQ(tvsEnthGetByte(&h, 110), 0);
}

TEST_F(Attributes, EllipticArcWritesKeepTheEndsOnTheEllipse) {
  EntRecord* e = putEarc();
  ASSERT_NE(e, nullptr);
  EntityHndl h = handle(e);
  // Moves the point to the centre, turns it back by the axis angle and returns 1 for a point on
  // the ellipse. It reads the axes, angle and centre from the record at each call, so it follows
  // earlier writes.
  auto onEllipse = [&](const Vector& p) {
    double a = real(e, 0), b = real(e, 1), t = real(e, 2);
    Vector c = point(e, 0);
    double dx = p.x - c.x, dy = p.y - c.y;
    double u = dx * std::cos(t) + dy * std::sin(t), v = -dx * std::sin(t) + dy * std::cos(t);
    return (u * u) / (a * a) + (v * v) / (b * b);
  };
  // Both semi-axes and the axis angle change before the first check, so the ends must have been
  // placed again after these writes to lie on the ellipse with axes 8 and 3 turned by 30 degrees.
  double a = 8, b = 3, axis = kPi / 6, angle = kPi / 4;
  ASSERT_EQ(tvsEnthSetReal(&h, 510, &a), 1);
  ASSERT_EQ(tvsEnthSetReal(&h, 511, &b), 1);
  ASSERT_EQ(tvsEnthSetReal(&h, 512, &axis), 1);
  EXPECT_NEAR(onEllipse(point(e, 1)), 1.0, 1e-9);
  EXPECT_NEAR(onEllipse(point(e, 2)), 1.0, 1e-9);
  ASSERT_EQ(tvsEnthSetReal(&h, 513, &angle), 1);
  EXPECT_NEAR(onEllipse(point(e, 1)), 1.0, 1e-9);
  double got;
  ASSERT_EQ(tvsEnthGetReal(&h, 513, &got), 1);
  EXPECT_NEAR(got, angle, 1e-9) << "the angle is read relative to the axis";
  // The centre is written through 607 here, where a circular arc took 602. The check uses the new
  // centre, so it passes only if the start moved too.
  Vector centre{10, 0};
  ASSERT_EQ(tvsEnthSetVector(&h, 607, &centre), 1);
  EXPECT_NEAR(onEllipse(point(e, 1)), 1.0, 1e-9);
  Vector v;
  EXPECT_EQ(tvsEnthSetVector(&h, 602, &centre), 0) << "602 is read-only for an elliptic arc";
  EXPECT_EQ(tvsEnthGetVector(&h, 602, &v), 1);
}

// ---------------------------------------------------------------- frames
TEST_F(Attributes, ReferenceFramesTurnAndScaleAboutTheReferencePoint) {
  EntRecord* r = putRsym(false);
  ASSERT_NE(r, nullptr);
  EntityHndl h = handle(r);
  // The first corner is (1, 0) from the reference point and turns to (0, 1), giving (1, 2). The
  // third is (2, 1) away and turns to (-1, 2), giving (0, 3).
  double quarter = kPi / 2;
  ASSERT_EQ(tvsEnthSetReal(&h, 512, &quarter), 1);
  expectNear(point(r, 1), 1, 2);
  expectNear(point(r, 3), 0, 3);
  double four = 4;
  ASSERT_EQ(tvsEnthSetReal(&h, 532, &four), 1);
  expectNear(point(r, 1), 1, 3);  // (0, 1) / 2 * 4 about (1, 1)
  EXPECT_EQ(real(r, 1), 4);
  Vector frame = point(r, 1);
  double zero = 0;
  EXPECT_EQ(tvsEnthSetReal(&h, 532, &zero), 0);
  // Zero is put straight into the record because the setter has just refused it. The frame is
  // resized by new scale over old, so the write must fail and leave the corners alone.
  sysDbGetEntReal(r, 1)->value = 0;
  EXPECT_EQ(tvsEnthSetReal(&h, 532, &four), 0) << "a stored scale of zero cannot be divided out";
  expectNear(point(r, 1), frame.x, frame.y);
}

TEST_F(Attributes, SheetAnglesAreWrittenInDegreesAndTheFrameShrinksAsTheScaleGrows) {
  EntRecord* s = putShet();
  EntityHndl h = handle(s);
  // Writing takes degrees and reading gives radians, so a value read from a sheet cannot be
  // written back as it is. The corner (4, 0) turns about the sheet's origin to (0, 4).
  double ninety = 90;
  ASSERT_EQ(tvsEnthSetReal(&h, 512, &ninety), 1);
  EXPECT_NEAR(real(s, 0), kPi / 2, 1e-15);
  expectNear(point(s, 1), 0, 4);
  double got;
  ASSERT_EQ(tvsEnthGetReal(&h, 512, &got), 1);
  EXPECT_NEAR(got, kPi / 2, 1e-15);
  // The factor is old scale over new, the reverse of a reference frame: 2 / 4 halves (0, 4) to (0,
  // 2). A new scale of zero would be the divisor and is refused.
  double four = 4;
  ASSERT_EQ(tvsEnthSetReal(&h, 532, &four), 1);
  expectNear(point(s, 1), 0, 2);
  double zero = 0;
  EXPECT_EQ(tvsEnthSetReal(&h, 532, &zero), 0);
  expectNear(point(s, 1), 0, 2);
  EXPECT_EQ(tvsEnthSetByte(&h, 133, 3), 3);
}

// ---------------------------------------------------------------- texts
TEST_F(Attributes, TextStyleFallThroughAndSymbolTextExceptions) {
  EntRecord* t = putText(false);
  EntRecord* s = putText(true, "\x85\x9f");
  ASSERT_TRUE(t && s);
  EntityHndl ht = handle(t), hs = handle(s);
  EXPECT_EQ(tvsEnthGetByte(&ht, 126), 1);
  EXPECT_EQ(tvsEnthSetByte(&ht, 126, 2), 2);
  EXPECT_EQ(tvsEnthGetByte(&ht, 126), 2);
  EXPECT_EQ(tvsEnthGetByte(&hs, 126), 255) << "a symbol text has no bold";
  // A code that the text style does not serve is passed on to the common codes, so a text still
  // answers with its colour.
  EXPECT_EQ(tvsEnthGetByte(&ht, 101), 3) << "common codes after the text style";
  double h;
  EXPECT_EQ(tvsEnthGetReal(&hs, 503, &h), 0);
  ASSERT_EQ(tvsEnthGetReal(&hs, 501, &h), 1);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(tvsEnthGetWord(&ht, 205), 3);
  EXPECT_EQ(tvsEnthGetWord(&ht, 202), 1);

  EXPECT_EQ(tvsEnthGetWord(&hs, 213), 1);
  // Symbol characters are numbered from 1, and writing a number replaces the two-byte text. The
  // numbering runs on past a change of the first byte, as 95 shows; 0 and 7991 are refused and
  // leave 95 stored.
  EXPECT_EQ(tvsEnthSetWord(&hs, 213, 95), 95);
  EXPECT_STREQ(rkStrText(s->text), "\x86\x40");
  EXPECT_EQ(tvsEnthSetWord(&hs, 213, 0), 65535);
  EXPECT_EQ(tvsEnthSetWord(&hs, 213, 7991), 65535);
  EXPECT_EQ(tvsEnthGetWord(&hs, 213), 95);

  char text[16];
  // String calls return the length with the closing zero, so "HELLO" gives 6 and a buffer of 5 is
  // refused where one of 6 is enough.
  EXPECT_EQ(tvsEnthSetString(&ht, 401, "HELLO"), 6);
  EXPECT_EQ(tvsEnthGetString(&ht, 401, text), 6);
  EXPECT_STREQ(text, "HELLO");
  EXPECT_EQ(tvsEnthGetStringSized(&ht, 401, text, 5), 0) << "the buffer is too small";
  EXPECT_EQ(tvsEnthGetStringSized(&ht, 401, text, 6), 6);
  // The length field has 16 bits. 70001 bytes would wrap to 4465, so the write must fail and the
  // old length 6 remain.
  std::string huge(70000, 'x');
  EXPECT_EQ(tvsEnthSetString(&ht, 401, huge.c_str()), 0) << "a text no string record holds is refused";
  EXPECT_EQ(t->textLength, 6);
}

TEST_F(Attributes, DirectionIsRefusedForDerivedDirections) {
  EntRecord* t = putText(false);
  EntRecord* l = putLtex();
  BalnParam bp{{0, 0}, {5, 5}, 2, 0, 1, textBlock("1")};
  EntRecord* b = put(sysDbPutBaln, bp, dbtest::plainAttr());
  ASSERT_TRUE(t && l && b);
  Vector up{0, 1};
  EntityHndl ht = handle(t), hl = handle(l), hb = handle(b);
  EXPECT_EQ(tvsEnthSetVector(&ht, 601, &up), 1);
  // Leader texts and balloons refuse a direction because theirs follows from their own points;
  // reading it still works.
  EXPECT_EQ(tvsEnthSetVector(&hl, 601, &up), 0);
  EXPECT_EQ(tvsEnthSetVector(&hb, 601, &up), 0);
  Vector v;
  EXPECT_EQ(tvsEnthGetVector(&hl, 601, &v), 1);
}

TEST_F(Attributes, LeaderTextElbowCarriesTheShelfAndRefreshesTheBox) {
  EntRecord* l = putLtex();
  ASSERT_NE(l, nullptr);
  EntityHndl h = handle(l);
  // Positions are taken from the record before the write, since the elbow must carry the shelf end
  // by the same step (1, 2).
  Vector shelf = point(l, 3), elbow = point(l, 2);
  Vector to{elbow.x + 1, elbow.y + 2};
  // Cleared by hand to show that these writes bring the box up to date at once, where a circle's
  // radius write just marks it stale.
  l->boxValid = 0;
  ASSERT_EQ(tvsEnthSetVector(&h, 608, &to), 1);
  expectNear(point(l, 2), to.x, to.y);
  expectNear(point(l, 3), shelf.x + 1, shelf.y + 2);
  EXPECT_EQ(l->boxValid & 1, 1) << "the box was recomputed";
  // The offset from the elbow is (0.2, 5), nearest to straight up. The 0.2 is dropped and the 5
  // kept, and point 0, the text direction, becomes (0, 1).
  Vector up{to.x + 0.2, to.y + 5};
  ASSERT_EQ(tvsEnthSetVector(&h, 609, &up), 1);
  expectNear(point(l, 3), to.x, to.y + 5, 1e-9);  // snapped to a quarter turn from point 2
  expectNear(point(l, 0), 0, 1, 1e-9);           // the text follows the vertical shelf
  EXPECT_EQ(l->boxValid & 1, 1);
  double length = 3;
  EXPECT_EQ(tvsEnthSetReal(&h, 523, &length), 1);
  EXPECT_EQ(real(l, 7), 3);
}

// ---------------------------------------------------------------- symbols
TEST_F(Attributes, SymbolNamesMembersAndNotApplicableTextCodes) {
  EntRecord* s = putSymb();
  EntRecord* pict = putRsym(true);
  EntRecord* ref = putRsym(false);
  ASSERT_TRUE(s && pict && ref);
  EntityHndl hs = handle(s), hp = handle(pict), hr = handle(ref);
  char name[64];
  // The name comes back without folder and extension, but the return is the length of the whole
  // stored name, not of the five letters copied. Callers must not use it as the length of the
  // result.
  EXPECT_EQ(tvsEnthGetString(&hs, 422, name), s->textLength);
  EXPECT_STREQ(name, "VALVE");
  EXPECT_EQ(tvsEnthGetString(&hr, 422, name), ref->textLength);
  EXPECT_STREQ(name, "VALVE");
  EXPECT_EQ(tvsEnthGetString(&hp, 422, name), 0);
  EXPECT_EQ(tvsEnthGetString(&hs, 401, name), s->textLength);
  EXPECT_STREQ(name, "PARTS\\VALVE.SYM");
  EXPECT_EQ(tvsEnthGetByte(&hs, 108), 255);
  double d;
  EXPECT_EQ(tvsEnthGetReal(&hs, 501, &d), 0);
  // An accepted value is returned as given even when something else is stored: 4 returns 4 and
  // stores 0, while 5 is kept whole.
  struct Row {
    uint8_t value, stored;
    bool accepted;
  } rows[] = {{3, 3, true}, {4, 0, true}, {5, 5, true}, {6, 0, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    // Reset for each row so that a value from the row before cannot pass for this row's result.
    s->symbol = 0;
    EXPECT_EQ(tvsEnthSetByte(&hs, 153, r.value), r.accepted ? r.value : 255);
    EXPECT_EQ(s->symbol, r.stored);
  }
  EXPECT_EQ(tvsEnthSetWord(&hs, 205, 3), 65535);
  // A reference symbol keeps this code in its integer 0 and takes writes, whereas a plain symbol
  // refuses them.
  EXPECT_EQ(tvsEnthSetWord(&hr, 205, 3), 3);
  EXPECT_EQ(sysDbGetEntInt(ref, 0)->value, 3u);
}

// ---------------------------------------------------------------- parametric dimensions
TEST_F(Attributes, ParametricDimensionsDeriveTheirMidpoints) {
  ParamlParam pl{};
  for (int i = 0; i < 6; ++i) pl.points[i] = {double(i), double(2 * i)};
  pl.text = textBlock("P");
  EntRecord* l = put(sysDbPutParaml, pl, dbtest::plainAttr());
  ParamrParam pr{};
  pr.points[0] = {0, 0};
  pr.points[1] = {4, 0};
  pr.points[2] = {9, 9};
  pr.text = textBlock("R");
  EntRecord* r = put(sysDbPutParamr, pr, dbtest::plainAttr());
  ASSERT_TRUE(l && r);
  EntityHndl hl = handle(l), hr = handle(r);
  Vector p{10, 20};
  ASSERT_EQ(tvsEnthSetVector(&hl, 610, &p), 1);
  // Read from the record so that the expected midpoint uses the stored neighbour: each coordinate
  // is half the sum of point 4 and the point just written.
  Vector four = point(l, 4);
  expectNear(point(l, 6), (four.x + 10) / 2, (four.y + 20) / 2);
  EXPECT_EQ(tvsEnthSetVector(&hl, 611, &p), 0) << "point 6 is derived";
  Vector v;
  EXPECT_EQ(tvsEnthGetVector(&hl, 611, &v), 1);
  // (5, 10) is halfway between (0, 0) and (10, 20). After 609 gets (10, 20) as well, the midpoint
  // is that point itself, so both writes derive it again.
  ASSERT_EQ(tvsEnthSetVector(&hr, 608, &p), 1);
  expectNear(point(r, 3), 5, 10);
  ASSERT_EQ(tvsEnthSetVector(&hr, 609, &p), 1);
  expectNear(point(r, 3), 10, 20);
  EXPECT_EQ(tvsEnthSetULong(&hl, 302, 77), 77u);
  EXPECT_EQ(tvsEnthGetULong(&hl, 302), 77u);
}

// ---------------------------------------------------------------- parts lists, fills
TEST_F(Attributes, PartsListTableCodes) {
  PlstColInfo columns[2] = {{10, 1, 0}, {20, 2, 3}};
  PlstParam p{};
  p.tableWord = 3;
  p.columnCount = 2;
  p.base = {100, 50};
  p.firstStyle = textBlock("");
  // The styles here carry no text of their own, so pointer and length are cleared together, before
  // the copy into the second style.
  p.firstStyle.text = nullptr;
  p.firstStyle.textLength = 0;
  p.secondStyle = p.firstStyle;
  p.columns = columns;
  EntRecord* e = put(sysDbPutPlst, p, dbtest::plainAttr());
  ASSERT_NE(e, nullptr);
  EntityHndl h = handle(e);
  EXPECT_EQ(tvsEnthSetWord(&h, 211, 300), 300);
  EXPECT_EQ(tvsEnthGetWord(&h, 211), 300);
  EXPECT_EQ(tvsEnthGetWord(&h, 212), 2);
  EXPECT_EQ(tvsEnthSetWord(&h, 202, 1), 65535);
  EXPECT_EQ(tvsEnthSetByte(&h, 136, 2), 2);
  EXPECT_EQ(tvsEnthGetByte(&h, 126), 2) << "126 and 136 are the same bit";
  // The setter returns the 9 it was given, but the switch holds just on or off and reads back as
  // 1.
  EXPECT_EQ(tvsEnthSetByte(&h, 154, 9), 9);
  EXPECT_EQ(tvsEnthGetByte(&h, 154), 1) << "switches read 0/1";
  double angle = kPi / 2, got;
  ASSERT_EQ(tvsEnthSetReal(&h, 512, &angle), 1);
  ASSERT_EQ(tvsEnthGetReal(&h, 512, &got), 1);
  EXPECT_NEAR(got, kPi / 2, 1e-12);
  // The return is the smaller of the column count and the room offered: 2 columns with room for 4
  // give 2.
  PlstColInfo out[4] = {};
  EXPECT_EQ(tvsEnthGetEnumPlstColInfs(&h, out, 4), 2);
  EXPECT_EQ(out[1].width, 20);
  EXPECT_EQ(out[1].flags, 3);
  PlstColInfo in[1] = {{33, 7, 1}};
  EXPECT_EQ(tvsEnthPutEnumPlstColInfs(&h, in, 1), 1);
  EXPECT_EQ(tvsEnthGetEnumPlstColInfs(&h, out, 1), 1);
  EXPECT_EQ(out[0].width, 33);
  EntityHndl line = handle(dbtest::putLine(id, 0, 0, 1, 1));
  EXPECT_EQ(tvsEnthGetEnumPlstColInfs(&line, out, 4), 0);
}

TEST_F(Attributes, FillPatternValuesByPatternKind) {
  CircParam c{{0, 0}, 3};
  BoundaryElement boundary[1] = {{kEntCirc, &c}};
  double values[5] = {0.1, 0.2, 0.3, 0.4, 0.5};
  FillParam p{{0, 0}, 2, values, 1, boundary};
  EntRecord* f = put(sysDbPutFill, p, dbtest::plainAttr());
  ASSERT_NE(f, nullptr);
  EntityHndl h = handle(f);
  // The same code means a different stored real for each pattern kind, or none: 513 is real 0 for
  // kind 2 and is not served for kind 5.
  struct Row {
    uint8_t kind;
    uint16_t code;
    int real;  // -1 not served
  } rows[] = {{2, 513, 0}, {2, 558, 1}, {2, 557, 2}, {2, 516, 3}, {2, 551, -1}, {1, 515, 1}, {1, 514, -1},
              {3, 553, 2}, {10, 551, 2}, {12, 552, 3}, {13, 560, 4}, {5, 513, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind * 1000 + r.code);
    // Only the kind byte changes, while the reals stay those made at creation. A row can therefore
    // name a real that this fill does not have, and the read must then fail.
    rkSetIntByte(sysDbGetEntInt(f, 0), 0, r.kind);
    double v = 0;
    bool present = r.real >= 0 && r.real < f->realCount;  // a missing pattern real fails the read
    EXPECT_EQ(tvsEnthGetReal(&h, r.code, &v), present ? 1 : 0);
    if (present) {
      EXPECT_EQ(v, real(f, static_cast<uint16_t>(r.real)));
    }
  }
  // 14 lies just above the highest kind used in the rows, and 0 just below the lowest; both are
  // refused.
  EXPECT_EQ(tvsEnthSetByte(&h, 131, 14), 255);
  EXPECT_EQ(tvsEnthSetByte(&h, 131, 0), 255);
}

// ---------------------------------------------------------------- parts
TEST_F(Attributes, PartsAddressTheEntityOrItsSubEntities) {
  ArcParam arc{{0, 0}, {2, 0}, {0, 2}, 2, 1};
  EarcParam earc{{0, 0}, {4, 0}, {0, 2}, 4, 2, 0, 1};
  BoundaryElement boundary[2] = {{kEntArc, &arc}, {kEntEarc, &earc}};
  FillParam p{{0, 0}, 0, nullptr, 2, boundary};
  EntRecord* f = put(sysDbPutFill, p, dbtest::plainAttr());
  ASSERT_TRUE(f && f->subCount == 2);
  EntityHndl h = handle(f);
  // Part 0 is the fill itself and part n is sub-entity n - 1, so part 1 is the arc and part 2 the
  // elliptic arc.
  EXPECT_EQ(tvsEnthGetSubByte(&h, 0, 134), kEntFill);
  EXPECT_EQ(tvsEnthGetSubByte(&h, 1, 134), kEntArc);
  EXPECT_EQ(tvsEnthGetSubWord(&h, 2, 202), 3);
  EXPECT_EQ(tvsEnthSetSubWord(&h, 2, 202, 3), 65535);
  EXPECT_EQ(tvsEnthGetSubByte(&h, 1, 101), 255) << "no common codes for parts";
  EXPECT_EQ(tvsEnthGetSubWord(&h, 3, 202), 65535) << "no such part";
  double r = 4, angle = 3 * kPi;
  // Set by hand: a write to a part must make the box of the whole fill stale.
  f->boxValid = 1;
  ASSERT_EQ(tvsEnthSetSubReal(&h, 1, 509, &r), 1);
  EXPECT_EQ(f->boxValid & 1, 0);
  SubEntNode* sub = sysDbGetEntSubEnt(f, 0);
  // The node is fetched once and read again after the next write, which works because the writes
  // change the points in place. Radius 4 moves x from 2 to 4, and an angle of 540 degrees gives
  // -4.
  PointNode* start = sysDbGetSubEntVect(sub, 1);
  EXPECT_NEAR(start->x, 4, 1e-12);
  ASSERT_EQ(tvsEnthSetSubReal(&h, 1, 513, &angle), 1);
  EXPECT_NEAR(start->x, -4, 1e-12) << "placed at the angle as given";
  Vector pts[4];
  // This call numbers sub-entities from 0, so the arc that was part 1 above is 0 here. Mixing the
  // two countings reads the neighbouring part.
  EXPECT_EQ(tvsEnthGetSubEntEnumPoints(&h, 0, pts, 4), 3) << "counted from 0";
  EXPECT_NEAR(pts[1].x, -4, 1e-12);
  Vector v{9, 9};
  // The fill setters count from 1 again: 2 reaches sub-entity 1, and 0 is refused because they do
  // not address the fill itself.
  EXPECT_EQ(sysEnthSetFillSubVect(&h, 2, 609, &v), 1);
  EXPECT_EQ(sysDbGetSubEntVect(sysDbGetEntSubEnt(f, 1), 2)->x, 9);
  EXPECT_EQ(sysEnthSetFillSubVect(&h, 0, 609, &v), 0);
  double b = 7;
  EXPECT_EQ(sysEnthSetFillSubReal(&h, 2, 511, &b), 1);
  EXPECT_EQ(sysDbGetSubEntReal(sysDbGetEntSubEnt(f, 1), 1)->value, 7);
}

// ---------------------------------------------------------------- point lists
TEST_F(Attributes, PointListsStartAndCountByKind) {
  EntityHndl line = handle(dbtest::putLine(id, 0, 0, 3, 4));
  EntityHndl text = handle(putText(false));
  EntityHndl symb = handle(putSymb());
  Vector pts[20];
  EXPECT_EQ(tvsEnthGetEnumPoints(&line, pts, 1), 1);
  EXPECT_EQ(tvsEnthGetEnumPoints(&line, pts, 20), 2);
  // The list of a text starts at its position (5, 5) and leaves out the direction stored before
  // it, which agrees with code 202 giving 1.
  EXPECT_EQ(tvsEnthGetEnumPoints(&text, pts, 20), 1);
  expectNear(pts[0], 5, 5);
  EXPECT_EQ(tvsEnthGetEnumPoints(&symb, pts, 20), 1);
  Vector in[2] = {{1, 1}, {2, 2}};
  EXPECT_EQ(tvsEnthSetEnumPoints(&symb, in, 2), 0);
  // Five points are announced, but the line takes two and stays at two. Writing replaces existing
  // points and adds none.
  EXPECT_EQ(tvsEnthSetEnumPoints(&line, in, 5), 2);
  EXPECT_EQ(line.ent->pointCount, 2);
  expectNear(point(line.ent, 1), 2, 2);
  BoundaryElement none[1] = {{kEntCirc, nullptr}};
  // The circle belongs to the boundary and not to the paint, so the paint has no points of its own
  // to list.
  CircParam c{{0, 0}, 1};
  none[0].values = &c;
  PaintParam paint{1, none};
  EntityHndl hp = handle(put(sysDbPutPaint, paint, dbtest::plainAttr()));
  EXPECT_EQ(tvsEnthGetEnumPoints(&hp, pts, 20), 0);
  EXPECT_EQ(tvsEnthGetWord(&hp, 202), 0);
}

// ---------------------------------------------------------------- properties
TEST_F(Attributes, PropertiesByCodeAndByName) {
  EntityHndl h = handle(dbtest::putLine(id, 0, 0, 3, 4));
  PropDataRec p{};
  // Code 1302 finds the first property once there is one, and 1301 fails even then.
  EXPECT_EQ(tvsEnthGetPropInf(&h, 1302, &p), 0);
  ASSERT_EQ(tvsEnthPutProperty(&h, "MAT", "STEEL"), 1);
  ASSERT_EQ(tvsEnthPutProperty(&h, "MAT", "BRASS"), 1);
  EXPECT_EQ(h.ent->propCount, 1) << "an existing name is replaced";
  ASSERT_EQ(tvsEnthGetPropInf(&h, 1302, &p), 1);
  EXPECT_STREQ(p.value, "BRASS");
  EXPECT_EQ(tvsEnthGetPropInf(&h, 1301, &p), 0);
  char value[65];
  ASSERT_EQ(tvsEnthGetProperty(&h, "MAT", value), 1);
  EXPECT_STREQ(value, "BRASS");
  EXPECT_EQ(tvsEnthGetProperty(&h, "mat", value), 0);

  PropDataRec bad{};
  // A name without a closing zero is refused with a message box, and the existing MAT stays as it
  // was.
  std::memset(bad.name, 'N', sizeof bad.name);  // no zero in the field
  EXPECT_EQ(tvsEnthSetPropInf(&h, 1302, &bad), 0);
  EXPECT_FALSE(rk::shownBoxes().empty()) << "the length message is shown";
  EXPECT_STREQ(h.ent->props->prop.name, "MAT");
  // 17 characters are too many for a name and 65 for a value. Refusal happens before anything is
  // replaced, so BRASS remains.
  std::string longName(17, 'n'), longValue(65, 'v');
  EXPECT_EQ(tvsEnthPutProperty(&h, longName.c_str(), "x"), 0);
  EXPECT_EQ(tvsEnthPutProperty(&h, "MAT", longValue.c_str()), 0);
  EXPECT_STREQ(h.ent->props->prop.value, "BRASS");

  EXPECT_EQ(tvsEnthDelProperty(&h, "NONE"), 0);
  EXPECT_EQ(tvsEnthDelProperty(&h, "MAT"), 1);
  EXPECT_EQ(h.ent->propCount, 0);
}

TEST_F(Attributes, PropertyListsAreCappedAndKeptOnAProtectedDrawing) {
  EntityHndl h = handle(dbtest::putLine(id, 0, 0, 3, 4));
  std::vector<PropDataRec> many(700);
  for (size_t i = 0; i < many.size(); ++i) {
    std::snprintf(many[i].name, sizeof many[i].name, "P%u", static_cast<unsigned>(i % 1000));
    std::snprintf(many[i].value, sizeof many[i].value, "%u", static_cast<unsigned>(i % 1000));
  }
  // A list longer than 600 is cut and not refused, so the return has to be compared with the count
  // passed in.
  EXPECT_EQ(tvsEnthPutEnumPropInfs(&h, many.data(), 700), 600);
  EXPECT_EQ(h.ent->propCount, 600);
  EXPECT_EQ(tvsEnthPutProperty(&h, "NEW", "1"), 0) << "the 601st name";
  // At the limit an existing name can still get a new value, because the count does not grow.
  EXPECT_EQ(tvsEnthPutProperty(&h, "P5", "again"), 1);
  std::vector<PropDataRec> out(700);
  EXPECT_EQ(tvsEnthGetEnumPropInfs(&h, out.data(), 700), 600);
  EXPECT_STREQ(out[5].value, "again");
  EXPECT_EQ(tvsEnthGetEnumPropInfs(&h, out.data(), 3), 3);

  ASSERT_EQ(tvsEnthPutEnumPropInfs(&h, many.data(), 2), 2);
  many[1].value[sizeof many[1].value - 1] = 'x';
  // Fills the whole value so that no closing zero is left. The first record is good, yet the
  // refused list must not replace the old one.
  std::memset(many[1].value, 'v', sizeof many[1].value);
  EXPECT_EQ(tvsEnthPutEnumPropInfs(&h, many.data(), 2), 0) << "a bad record keeps the old list";
  EXPECT_EQ(h.ent->propCount, 2);
  // The flag blocks replacing the list. It is cleared again below because the count write that
  // follows has to succeed.
  db->status |= kDbStatusProtected;
  EXPECT_EQ(tvsEnthPutEnumPropInfs(&h, many.data(), 1), 0);
  EXPECT_EQ(h.ent->propCount, 2);
  db->status &= static_cast<uint8_t>(~kDbStatusProtected);

  uint32_t inUseBefore = 0;
  // Nodes in use run from the first one up to the last-used mark, and nodes behind it are not
  // counted.
  for (PropertyNode* n = db->props.first; n; n = n->next) {
    ++inUseBefore;
    if (n == db->props.lastUsed) break;
  }
  EXPECT_EQ(tvsEnthSetWord(&h, 204, 3), 65535) << "more than present";
  // Writing the count can shorten the list but not lengthen it: with 2 present 3 is refused, and 1
  // drops a property and gives its node back.
  EXPECT_EQ(tvsEnthSetWord(&h, 204, 1), 1);
  EXPECT_EQ(h.ent->propCount, 1);
  uint32_t inUseAfter = 0;
  // The extra condition covers a store with nothing in use, where no last-used mark would end the
  // count.
  for (PropertyNode* n = db->props.first; n && db->props.lastUsed; n = n->next) {
    ++inUseAfter;
    if (n == db->props.lastUsed) break;
  }
  EXPECT_EQ(inUseAfter + 1, inUseBefore) << "the dropped node is released";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// ---------------------------------------------------------------- parameter distances
TEST_F(Attributes, ParameterDistancesAreKeptOnceAndRemovedById) {
  EntityHndl h = handle(dbtest::putLine(id, 0, 0, 3, 4));
  EXPECT_EQ(tvsEnthPutParamDist(&h, 0, 508, 7), 1);
  // A repeated entry reports success but is not stored twice, so four puts leave three entries.
  EXPECT_EQ(tvsEnthPutParamDist(&h, 0, 508, 7), 1);
  EXPECT_EQ(tvsEnthPutParamDist(&h, 1, 509, 8), 1);
  EXPECT_EQ(tvsEnthPutParamDist(&h, 2, 510, 7), 1);
  EXPECT_EQ(h.ent->paramDistCount, 3);
  ParamDistItem items[4];
  EXPECT_EQ(tvsEnthGetEnumParamIdInfs(&h, 7, items, 4), 2);
  EXPECT_EQ(items[1].second, 510);
  EXPECT_EQ(tvsEnthDelParamEntDist(&h, 99), 0);
  // Removing by id drops both entries for 7, those with codes 508 and 510, and leaves the one for
  // 8.
  EXPECT_EQ(tvsEnthDelParamEntDist(&h, 7), 1);
  EXPECT_EQ(tvsEnthGetEnumParamInfs(&h, items, 4), 1);
  EXPECT_EQ(items[0].entityId, 8);
  // Here the id must match too: the entry for part 1 and code 509 has id 8, so asking for 9
  // removes nothing.
  EXPECT_EQ(tvsEnthDelParamDist(&h, 1, 509, 9), 0);
}

// ---------------------------------------------------------------- system properties
TEST_F(Attributes, SystemPropertiesOfSymbols) {
  EntityHndl s = handle(putSymb());
  EntityHndl pict = handle(putRsym(true));
  EntityHndl ref = handle(putRsym(false));
  char out[128];
  // This property belongs to no entity and answers even without a handle.
  EXPECT_EQ(tvsEnthGetSysProperty(nullptr, "_COUNT", out), 1);
  EXPECT_STREQ(out, "1");
  // The first character may be an underscore or a dollar sign, and .x or .y picks one coordinate
  // in either case. Text after blanks is ignored, but a bare dot, a lower-case name or a missing
  // prefix fails.
  struct Row {
    const EntityHndl* h;
    const char* name;
    const char* value;  // null: fails
  } rows[] = {
      {&s, "_REFPT", "7.000000 8.000000"}, {&s, "_REFPT.y", "8.000000"}, {&s, "$REFPT.X", "7.000000"},
      {&s, "_REFPT  3", "7.000000 8.000000"}, {&s, "_REFPT.", nullptr},  {&s, "_refpt", nullptr},
      {&s, "_SYMNAME", "VALVE"},           {&ref, "_REFPT", "1.000000 1.000000"}, {&ref, "_SYMNAME", "VALVE"},
      {&pict, "_REFPT", nullptr},          {&s, "_NONE", nullptr},       {&s, "REFPT", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::memset(out, 0, sizeof out);
    EXPECT_EQ(tvsEnthGetSysProperty(r.h, r.name, out), r.value ? 1 : 0);
    if (r.value) {
      EXPECT_STREQ(out, r.value);
    }
  }
  EXPECT_EQ(tvsEnthGetSysPropertySized(&s, "_REFPT", out, 5), 0);
}

// ---------------------------------------------------------------- dimension blocks
TEST_F(Attributes, DimensionBlocksComeFromTheStoredValues) {
  DimlParam p{};
  for (int i = 0; i < 13; ++i) p.points[i] = {double(i), 0};
  p.text = textBlock("10");
  EntRecord* d = put(sysDbPutDiml, p, dbtest::plainAttr());
  ASSERT_NE(d, nullptr);
  // Each real gets 100 plus its index, so a result names the real it came from: 107 is real 7 and
  // 114 is real 14.
  for (uint16_t k = 0; k < d->realCount; ++k) sysDbGetEntReal(d, k)->value = 100 + k;
  IntNode* i0 = sysDbGetEntInt(d, 0);
  rkSetIntByte(i0, 3, 0x61);  // bits 0, 5 and 6
  // Different small numbers tell the bytes apart: 3 must turn up as the decimals and 4 as the
  // level.
  rkSetIntByte(sysDbGetEntInt(d, 1), 1, 3);
  rkSetIntByte(sysDbGetEntInt(d, 1), 2, 4);
  rkSetIntByte(sysDbGetEntInt(d, 2), 0, 2);
  rkSetIntByte(sysDbGetEntInt(d, 2), 1, 1);
  DimnTextAttr text;
  ASSERT_EQ(enthReadDimnTextAttr(d, &text), 1);
  EXPECT_EQ(text.format[kRkFormatDecimals], 3);
  EXPECT_EQ(text.format[kRkFormatZeroOmit], 1);
  EXPECT_EQ(text.format[kRkFormatValueChanged], 1);
  EXPECT_EQ(text.format[kRkFormatMoldDigits], 2);
  DimnPointAttr pt;
  ASSERT_EQ(enthReadDimnPointAttr(d, &pt), 1);
  EXPECT_EQ(pt.figureDistance, 107);
  EXPECT_EQ(pt.obliqueAngle, 113);
  EXPECT_EQ(pt.level, 4);
  EXPECT_EQ(pt.arcAuxiliary, 1);
  DimnTermAttr term;
  ASSERT_EQ(enthReadDimnTermAttr(d, &term), 1);
  EXPECT_EQ(term.length1, 110);
  EXPECT_EQ(term.length2, 111);
  EXPECT_EQ(term.mark1, 2);
  EXPECT_EQ(term.mark2, 1);
  DimnBreakAttr br{};
  ASSERT_EQ(enthReadDimnBreakAttr(d, &br), 1);
  EXPECT_EQ(br.value, 114);
  EXPECT_EQ(br.on, 1);
  EntRecord* line = dbtest::putLine(id, 0, 0, 1, 1);
  // The blocks exist for dimensions only, so a plain line gives 0.
  EXPECT_EQ(enthReadDimnTermAttr(line, &term), 0);
  EXPECT_EQ(enthReadDimnPointAttr(line, &pt), 0);

  EntityHndl h = handle(d);
  Vector ex[20];
  // The filtered list drops points by value kind. With an unknown kind it must return as many
  // points as the plain list; the shared buffer does not matter because just the counts are
  // compared.
  rkSetIntByte(sysDbGetEntInt(d, 1), 0, 200);  // a value kind no rule knows
  EXPECT_EQ(tvsEnthGetDimnEnumExPoints(&h, ex, 0, 1), tvsEnthGetEnumPoints(&h, ex, 20))
      << "without a known value kind nothing is dropped";
  EXPECT_EQ(tvsEnthGetByte(&h, 101), 3) << "a dimension's common codes are served";
  EXPECT_EQ(tvsEnthGetByte(&h, 108), 0) << "and its text style";
}

}  // namespace
