// Pick searches in a drawing window: the distance routines and their ties,
// the five line candidates that become marks 3 to 5, the multi modes, the
// dispatcher by kind code, the single pick with fills tried first and the
// pick among the selection's node copies.
#include "../RkDB32/render/render_fixture.h"
#include "RkFind32.h"
#include "find_fixture.h"

namespace {

using findtest::attr;
using findtest::put;

// Checks which entity a search picks for a point and which position it reports. Each test stores
// entities in a window's drawing; many then use the pick helper, which runs tvsSrchEntity over the
// whole plane, while others call the single, fill, snap or selection searches directly. The multi
// mode and the marks live outside the fixture and outlast a search, so one call can affect a later
// one; SetUp and TearDown both set the multi mode to 0.
class Pick : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    window = drawingWindow(200, 200, &id);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(tvsWndSetViewRatio(window, 0.1), 1);  // 20 x 20 units
    ASSERT_EQ(tvsWndSetViewLogCenter(window, 0, 0), 1);
    sysSrchSetMultiMode(0);
  }
  void TearDown() override {
    sysSrchSetMultiMode(0);
    RenderTest::TearDown();
  }
  EntRecord* line(Vector a, Vector b, uint8_t realVirtual = 1) {
    return findtest::line(id, a, b, attr(3, 2, realVirtual));
  }
  // A whole-plane search of the kind; the entity found or null.
  EntRecord* pick(uint16_t kind, Vector p, Vector* at = nullptr) {
    EntityHndl h{};
    Vector out{};
    // The 1 after window drops the aperture, so the nearest entity counts at any distance, even
    // outside the visible 20 x 20 units. On a miss the caller's at is left as it was, so a test
    // must not read it after a null result.
    if (!tvsSrchEntity(window, 1, 0, kind, p, &out, &h)) return nullptr;
    if (at) *at = out;
    return h.ent;
  }
  DrawWindowRecord* window = nullptr;
  DrawingId id = 0;
};

TEST_F(Pick, LineFootEndAndTies) {
  EntRecord* a = line({0, 0}, {4, 0});
  Vector at{};
  EXPECT_EQ(pick(kEntLine, {2, 0}, &at), a);
  EXPECT_DOUBLE_EQ(at.x, 2);
  EXPECT_DOUBLE_EQ(at.y, 0);
  EXPECT_EQ(pick(kEntLine, {7, 1}, &at), a) << "beyond the end: the end point";
  EXPECT_DOUBLE_EQ(at.x, 4);
  EXPECT_DOUBLE_EQ(at.y, 0);
  // Both new lines are 2 away from (2, 0), one above and one below. The virtual one is stored
  // first, so storage order alone would not pick the real one once a is erased.
  EntRecord* virt = line({0, 2}, {4, 2}, 2);
  EntRecord* real = line({0, -2}, {4, -2});
  EXPECT_EQ(pick(kEntLine, {2, 0.0}, &at), a);
  sysDbDeleteEnt(sysDbGetCtrlPtr(id), a);
  EXPECT_EQ(pick(kEntLine, {2, 0}), real) << "at a tie the real line goes first, wherever it stands";
  (void)virt;
}

TEST_F(Pick, SixLinesFillTheMarks) {
  std::vector<EntRecord*> lines;
  for (int i = 1; i <= 5; ++i) lines.push_back(line({-1, double(i)}, {1, double(i)}));
  EntRecord* nearest = line({-1, 0.5}, {1, 0.5});
  ASSERT_EQ(pick(kEntLine, {0, 0}), nearest);
  EntityHndl m{};
  // Marks run by rising distance from (0, 0): 0.5, 1, 2, 3, 4. The line at distance 5 drops out
  // although it was stored before the nearest one.
  const EntRecord* want[5] = {nearest, lines[0], lines[1], lines[2], lines[3]};
  for (uint16_t slot = 1; slot <= 5; ++slot) {
    SCOPED_TRACE(slot);
    ASSERT_EQ(sysSrchGetMark(slot, &m), 1);
    EXPECT_EQ(m.ent, want[slot - 1]);
  }
  EXPECT_EQ(pick(kEntCirc, {0, 0}), nullptr);
  EXPECT_EQ(sysSrchGetMark(1, &m), 0) << "a failed search empties mark 1";
  ASSERT_EQ(sysSrchGetMark(2, &m), 1) << "and keeps mark 2";
  EXPECT_EQ(m.ent, lines[0]);
  // The failed circle search emptied mark 1, so the line search is repeated to fill all five marks
  // before lines[0], which sits in mark 2, is erased.
  ASSERT_EQ(pick(kEntLine, {0, 0}), nearest);
  sysDbDeleteEnt(sysDbGetCtrlPtr(id), lines[0]);
  ASSERT_EQ(tvsSlistArrangeEnt(id), 1);  // what a garbage correction runs before it frees erased entities
  EXPECT_EQ(sysSrchGetMark(2, &m), 0) << "the erased entity's mark is emptied";
  EXPECT_EQ(sysSrchGetMark(3, &m), 1) << "the others keep theirs";
  tvsDbDelete(id);
  for (uint16_t slot = 1; slot <= 5; ++slot) EXPECT_EQ(sysSrchGetMark(slot, &m), 0) << "a deleted drawing's marks go";
}

TEST_F(Pick, CurvesAtTheirSpecialPoints) {
  EntRecord* c = findtest::circle(id, {0, 0}, 2);
  Vector at{};
  EXPECT_EQ(pick(kEntCirc, {0, 0}, &at), c);
  EXPECT_DOUBLE_EQ(at.x, 2) << "at the centre: the point at angle 0";
  EXPECT_DOUBLE_EQ(at.y, 0);
  EntRecord* a = findtest::arc(id, {5, 5}, {7, 5}, {5, 7}, 2);  // a quarter, counter-clockwise
  // The quarter covers 0 to 90 degrees about (5, 5), and (3, 4) lies on the far side of the
  // centre. The nearer end is then reported: (5, 7) is about 3.61 away and the start (7, 5) about
  // 4.12.
  EXPECT_EQ(pick(kEntArc, {3, 4}, &at), a) << "beyond its range";
  EXPECT_DOUBLE_EQ(at.x, 5);
  EXPECT_DOUBLE_EQ(at.y, 7);
  EntRecord* o = findtest::oval(id, {-6, -6}, 3, 1);
  // The point lies on the line of the long axis, so the nearest place is the oval's tip at x = -6
  // + 3 = -3.
  EXPECT_EQ(pick(kEntOval, {-1, -6}, &at), o);
  EXPECT_NEAR(at.x, -3, 1e-9);
  EXPECT_NEAR(at.y, -6, 1e-9);
}

TEST_F(Pick, MultiModesAndTheTemporaryMark) {
  EntRecord* a = line({0, 0}, {4, 0});
  EntRecord* b = line({0, 1}, {4, 1});
  a->flags |= kEntFlagSelected;
  struct Case {
    uint16_t mode;
    uint16_t extraOnA;
    EntRecord* want;
  };
  // The point (2, 0) lies on a, so b is found only when a is refused. Mode 1 refuses the selected
  // a. Mode 0xFFFF takes selected entities only, so once a also carries 0x2000 nothing is left.
  // Mode 7 gives the same result as mode 0.
  const Case cases[] = {{0, 0, a}, {1, 0, b}, {0xFFFF, 0, a}, {0xFFFF, 0x2000, nullptr}, {1, 0x2000, b}, {7, 0, a}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    // The bit is cleared before the row's value is set, so it cannot carry over from the row
    // before; the selected flag stays on throughout.
    a->flags = static_cast<uint16_t>((a->flags & ~0x2000) | k.extraOnA);
    sysSrchSetMultiMode(k.mode);
    EXPECT_EQ(pick(kEntLine, {2, 0}), k.want);
  }
}

TEST_F(Pick, DispatchByKindCode) {
  EntRecord* c = findtest::circle(id, {0, 0}, 5);
  EntRecord* hole = put(sysDbPutHole, id, HoleParam{{8, 0}, 1, 0});
  ASSERT_TRUE(c && hole);
  EXPECT_EQ(pick(kEntLlin, {0, 0}), nullptr) << "21 searches nothing";
  // From (9.5, 0) the circle is 4.5 away and the hole about (8, 0) is much nearer, so the circle
  // comes back only while holes are left out. The same question is asked again after code 50 to
  // show that the switch does not stick.
  EXPECT_EQ(pick(kEntGroupCircArc, {9.5, 0}), c) << "34 walks no holes";
  EXPECT_EQ(pick(50, {9.5, 0}), hole) << "50 adds the holes";
  EXPECT_EQ(pick(kEntGroupCircArc, {9.5, 0}), c) << "the hole switch lasts one search";
  EXPECT_EQ(pick(kEntGroupText, {0, 0}), nullptr);
}

// A dimension is picked at its nearest defining point; the dimension kind
// byte of linear, mould and stacked dimensions changes which points count.
TEST_F(Pick, DimensionPointsByKindByte) {
  // Linear: point i at (2i, 0), so the pick point shows which points count.
  DimlParam lp{};
  // Point numbers in this test count from 1: element i holds point i + 1, so point 12 is at x 24
  // and point 13 at x 26.
  for (int i = 0; i < 13; ++i) lp.points[i] = {2.0 * (i + 1), 0};
  lp.text = StrAttr{};
  EntRecord* diml = put(sysDbPutDiml, id, lp);
  ASSERT_NE(diml, nullptr);
  EntityHndl h = findtest::handleOf(id, diml);
  std::vector<Vector> pts(13);
  for (int i = 0; i < 13; ++i) pts[i] = {2.0 * (i + 1), 0};
  // The points are set again through the handle, so the cases rest on these places and not on what
  // the put made of lp.
  ASSERT_EQ(tvsEnthSetEnumPoints(&h, pts.data(), 13), 13);
  struct Case {
    uint8_t kindByte;
    Vector at;
    double wantX;
  };
  // Each wanted x is the nearest point that still counts. With kind byte 7 at x 6.2, point 3 at 6
  // is left out and point 4 at 8, 1.8 away, beats point 2 at 4, 2.2 away. With kind byte 0 at
  // 24.5, nothing stands at 24 any more, so 26 is nearest.
  const Case cases[] = {
      {3, {24.5, 0}, 24},  // point 12 counts as itself
      {3, {26.5, 0}, 24},  // the last point read, 13, is dropped
      {0, {24.5, 0}, 26},  // point 12 stands at point 13
      {1, {24.5, 0}, 26}, {2, {24.5, 0}, 26}, {6, {24.5, 0}, 26},
      {7, {2.2, 0}, 4},    // points 1, 3 and 11 do not count
      {7, {6.2, 0}, 8},    {7, {22.3, 0}, 24},
      {3, {2.2, 0}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << int(k.kindByte) << " at " << k.at.x);
    rkSetIntByte(sysDbGetEntInt(diml, 1), 0, k.kindByte);  // as a file may hold it
    Vector at{};
    EXPECT_EQ(pick(kEntDiml, k.at, &at), diml);
    EXPECT_DOUBLE_EQ(at.x, k.wantX);
  }
  sysDbDeleteEnt(sysDbGetCtrlPtr(id), diml);
  // Mould and stacked: point 8 stands at the midpoint of points 3 and 4.
  for (uint8_t kind : {kEntDimo, kEntDims}) {
    SCOPED_TRACE(int(kind));
    std::vector<Vector> nine(9);
    for (int i = 0; i < 9; ++i) nine[i] = {10.0 * (i + 1), -40};
    // The midpoint of these two is (2, -30). The pick at (2, -30.2) is 0.2 from it and about 2.01
    // from either point, so an answer of x 2 can only be the derived point.
    nine[2] = {0, -30};
    nine[3] = {4, -30};
    EntRecord* e = nullptr;
    if (kind == kEntDimo) {
      DimoParam p{};
      e = put(sysDbPutDimo, id, p);
    } else {
      DimsParam p{};
      e = put(sysDbPutDims, id, p);
    }
    ASSERT_NE(e, nullptr);
    EntityHndl eh = findtest::handleOf(id, e);
    ASSERT_EQ(tvsEnthSetEnumPoints(&eh, nine.data(), 9), 9);
    Vector at{};
    EXPECT_EQ(pick(kind, {2, -30.2}, &at), e);
    EXPECT_DOUBLE_EQ(at.x, 2);
    EXPECT_DOUBLE_EQ(at.y, -30);
    // Points 7 and 9, at x 70 and 90, are both 10 away from here, which makes this a tie.
    EXPECT_EQ(pick(kind, {80, -40}, &at), e);
    EXPECT_DOUBLE_EQ(at.x, 70) << "point 8's own place no longer counts; the first of equal distances wins";
    sysDbDeleteEnt(sysDbGetCtrlPtr(id), e);
  }
}

TEST_F(Pick, SinglePickFillsFirstAndNotches) {
  // A U-shaped fill: the notch between its arms is outside it.
  EntRecord* fill = findtest::fillPolygon(id, {{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}});
  ASSERT_NE(fill, nullptr);
  EntRecord* over = line({0, 1}, {10, 1});
  EntityHndl h{};
  Vector at{};
  // (5, 1.2) is inside the base of the U, y 0 to 3, and 0.2 from the line. (5, 6) is between the
  // arms, x 3 to 7, so the search goes on to the line, although that is 5 away.
  ASSERT_EQ(sysSrchSingle(window, 1, 0, 0, {5, 1.2}, &at, &h), 1);
  EXPECT_EQ(h.ent, fill) << "a fill under a line wins";
  EXPECT_DOUBLE_EQ(at.y, 1.2) << "the point itself";
  ASSERT_EQ(sysSrchSingle(window, 1, 0, 0, {5, 6}, &at, &h), 1);
  EXPECT_EQ(h.ent, over) << "a point in the notch misses the fill";
  EXPECT_EQ(tvsSrchFill(window, 1, 0, {5, 6}, &at, &h), 0);
  // x 8.5 falls in the right arm, which spans x 7 to 10.
  EXPECT_EQ(tvsSrchFill(window, 1, 0, {8.5, 6}, &at, &h), 1);
}

TEST_F(Pick, SelectionPickMeasuresTheNodeCopies) {
  EntRecord* a = line({0, 0}, {4, 0});
  EntityHndl h = findtest::handleOf(id, a);
  ASSERT_EQ(tvsSelOnEnti(&h), 1);
  // The entity moves after it was selected; its node keeps the old place.
  for (PointNode* p = a->points; p; p = p->next) p->y += 50;
  a->boxValid = 0;
  a->box = {0, -1, 4, 60};
  Vector at{};
  EntityHndl found{};
  ASSERT_EQ(sysSrchExSelEnt(window, 1, {2, 0.5}, &at, &found), 1);
  EXPECT_EQ(found.ent, a);
  // The record's own points now stand at y 50, so a y of 0 shows that the distance was measured on
  // the node's copy.
  EXPECT_DOUBLE_EQ(at.y, 0);
  EntityHndl all = h;
  // With this flag the handle stands for the selection instead of one entity, so switching it off
  // leaves nothing selected.
  all.flags = kHndlSelection;
  tvsSelOffEnti(&all);
  EXPECT_EQ(sysSrchExSelEnt(window, 1, {2, 0.5}, &at, &found), 0) << "an empty selection";
}

TEST_F(Pick, SnapPointsAndSheetSides) {
  findtest::circle(id, {0, 0}, 2);
  Vector at{};
  struct Case {
    Vector p;
    Vector want;
  };
  // Only special points count here, not the nearest place on the curve. The circle passes about
  // 0.12 from (2.1, 0.3), yet the answer is (2, 0), about 0.32 away.
  const Case cases[] = {{{0.2, 0.1}, {0, 0}}, {{2.1, 0.3}, {2, 0}}, {{-0.1, -1.7}, {0, -2}}};
  for (const Case& k : cases) {
    ASSERT_EQ(tvsSrchExPoint(window, 1, 0, k.p, &at), 1);
    EXPECT_NEAR(at.x, k.want.x, 1e-9);
    EXPECT_NEAR(at.y, k.want.y, 1e-9);
  }
  ShetParam sheet{1, {{10, -5}, {16, -5}, {16, 5}, {10, 5}}, 0, 1};
  EntRecord* s = put(sysDbPutShet, id, sheet, attr(3, 2, 2));
  ASSERT_NE(s, nullptr);
  EntityHndl h{};
  Vector first{}, second{};
  // From (15.5, 4) the right side at x 16 is 0.5 away and the top at y 5 is 1 away, so first and
  // second are the ends of the right side.
  ASSERT_EQ(sysSrchClinePnt(window, 1, {15.5, 4}, &at, &h, &first, &second), 1);
  EXPECT_EQ(h.ent, s);
  EXPECT_DOUBLE_EQ(first.x, 16) << "the side nearest the point: corners 2 to 3";
  EXPECT_DOUBLE_EQ(second.y, 5);
  uint16_t before = sysSrchSetMultiMode(1);
  (void)before;
  // The entity and position found do not matter here; the call only has to put back the multi mode
  // of 1 set just before.
  tvsSrchElst(window, 1, 3, 0, kEntCirc, {0, 0}, &at, &h);
  EXPECT_EQ(sysSrchGetMultiMode(), 1) << "the forced multi mode lasts one call";
}

}  // namespace

namespace {

TEST_F(Pick, SnapPointOnTheApertureEdgeDoesNotCount) {
  sysDbGetCtrlPtr(id)->environment.cursor.type = 10;
  Vector p{0, 0};
  POINT px{};
  // The edge is worked out through the window's own conversions, 10 pixels right of the origin to
  // match cursor.type. With 200 pixels showing 20 units that is about 1 unit, and any pixel
  // rounding is already in edge.
  ASSERT_EQ(tvsWndConvLogToDev(window, &p, &px), 1);
  Vector edge{};
  ASSERT_EQ(tvsWndConvDevToLog(window, POINT{px.x + 10, px.y}, &edge), 1);
  EntRecord* onEdge = findtest::point(id, {edge.x, 0});
  ASSERT_NE(onEdge, nullptr);
  Vector at{};
  EXPECT_EQ(tvsSrchExPoint(window, 0, 0, p, &at), 0) << "a point on the aperture's edge is outside";
  EXPECT_EQ(tvsSrchExPoint(window, 1, 0, p, &at), 1) << "without an aperture every point counts";
  EXPECT_DOUBLE_EQ(at.x, edge.x);
  // A second point, 0.01 units nearer, is inside the aperture and must be found while the one on
  // the edge still is not.
  findtest::point(id, {edge.x - 0.01, 0});
  ASSERT_EQ(tvsSrchExPoint(window, 0, 0, p, &at), 1);
  EXPECT_DOUBLE_EQ(at.x, edge.x - 0.01);
}

TEST_F(Pick, PointerKinds) {
  std::vector<Vector> pts{{0, 0}, {3, 0}};
  LlinParam leader{2, pts.data(), 0, 1.0};
  EntRecord* l = put(sysDbPutLlin, id, leader);
  ASSERT_NE(l, nullptr);
  EntityHndl h{};
  Vector at{};
  EXPECT_EQ(tvsSrchNear(window, 1, 0, kEntLlin, {3, 0.5}, &at, &h), 1);
  EXPECT_EQ(h.ent, l);
  EXPECT_EQ(tvsSrchNear(window, 1, 0, kEntLtex, {3, 0.5}, &at, &h), 0) << "a leader line is not a leader text";
  EXPECT_EQ(tvsSrchNear(window, 1, 0, kEntGroupPointer, {3, 0.5}, &at, &h), 1);
  // pick goes through tvsSrchEntity, so this checks that the group code reaches the leader line
  // there as well as in tvsSrchNear.
  EXPECT_EQ(pick(kEntGroupPointer, {3, 0.5}), l);
}

}  // namespace
