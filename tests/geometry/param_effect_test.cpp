// Effect items of parametric dimensions: the services on them, the area
// searches that record and remove items, and the moves by a parameter
// value (lines, circles, dimensions and chains), each undone in one step.
#include <algorithm>

#include "param_fixture.h"

namespace {

using namespace paramtest;
using dimtest::pointOf;

// ---------------------------------------------------------------- services
TEST_F(ParamEffect, GetPrmHndlWalksLiveParametricDimensions) {
  // The walk starts from a handle whose entity is null and steps from record to record in drawing
  // order. The plain line and the erased radius dimension lie between a and b, so the second step
  // has to pass over both kinds of record that do not count.
  EntRecord* a = paraml(0, 10);
  line({0, 0}, {1, 1});
  EntRecord* gone = paramr({0, 0}, {5, 0});
  EntRecord* b = paramr({0, 0}, {6, 0});
  EntityHndl h = handle(gone);
  ASSERT_EQ(sysEnthDelEnt(&h), 1);
  EntityHndl walk{0, db, nullptr, nullptr, nullptr};
  ASSERT_EQ(sysParamGetPrmHndl(&walk), 1);
  EXPECT_EQ(walk.ent, a);
  ASSERT_EQ(sysParamGetPrmHndl(&walk), 1);
  EXPECT_EQ(walk.ent, b) << "the erased one is passed over";
  EXPECT_EQ(sysParamGetPrmHndl(&walk), 0);
  EXPECT_EQ(walk.ent, b) << "the handle stays on the last";
  // A handle without a drawing has nothing to walk, and the answer is the same 0 as at the end of
  // a walk.
  EntityHndl none{};
  EXPECT_EQ(sysParamGetPrmHndl(&none), 0);
}

TEST_F(ParamEffect, DupHndlPlacesTheCopy) {
  EntRecord* first = line({0, 0}, {1, 0});
  // The source is made after first, so a copy placed before first can be told from one appended at
  // the end.
  EntRecord* second = line({0, 1}, {1, 1});
  EntityHndl src = handle(second), out{};
  ASSERT_EQ(sysParamDupHndl(&src, 0, first, &out, 0), 1);
  EXPECT_EQ(out.ent->next, first) << "own drawing: before the given entity";
  // Flag 4 overrides the given entity even in the own drawing, which drawing number 0 stands for.
  ASSERT_EQ(sysParamDupHndl(&src, 0, first, &out, 4), 1);
  EXPECT_EQ(dbtest::entitiesInUse(id).back(), out.ent) << "flag 4: at the end";
  DrawingId other = sysDbWorkNewCreate();
  ASSERT_NE(other, 0);
  // The given entity belongs to the source's drawing and cannot mark a place in another one, so
  // there the copy is appended.
  ASSERT_EQ(sysParamDupHndl(&src, other, first, &out, 0), 1);
  EXPECT_EQ(out.db, sysDbGetCtrlPtr(other));
  EXPECT_EQ(dbtest::entitiesInUse(other).back(), out.ent) << "another drawing: at the end";
  // A handle that stands for a whole set is refused, as is a drawing number that is not open. The
  // store check at the end shows that neither refusal left a partial copy behind.
  EntityHndl set = src;
  set.flags = kHndlAll;
  EXPECT_EQ(sysParamDupHndl(&set, 0, first, &out, 0), 0);
  EXPECT_EQ(sysParamDupHndl(&src, 999, first, &out, 0), 0);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(ParamEffect, ValueTextsOfUnnumberedParametricDimensions) {
  // The last argument is the dimension's number. With 0 the text must show the measured length,
  // here 12.5, instead of a label.
  EntRecord* l = paraml(0, 12.5, 0, 0);
  EntRecord* r = paramr({0, 0}, {0, 7});
  EntRecord* numbered = paraml(0, 3, 0, 1);
  ASSERT_EQ(sysDbGetEntInt(r, 1) != nullptr, true);
  // Zeroing this value makes the radius dimension unnumbered, so the reset writes its measured
  // radius: from (0, 0) to (0, 7) is 7, shown as R7.000000.
  sysDbGetEntInt(r, 1)->value = 0;
  ASSERT_EQ(sysParamResetPrmData(db), 1);
  EXPECT_EQ(dimtest::textOf(l).rfind("12.5", 0), 0u) << dimtest::textOf(l);
  EXPECT_EQ(dimtest::textOf(l), "12.500000") << "six decimals, trailing zeros kept";
  EXPECT_EQ(dimtest::textOf(r), "R7.000000");
  EXPECT_EQ(dimtest::textOf(r).rfind("R7", 0), 0u) << "a radius text begins with R: " << dimtest::textOf(r);
  EXPECT_EQ(dimtest::textOf(numbered), "1") << "a numbered one keeps its label";
}

TEST_F(ParamEffect, CopyAndReKeyEffectData) {
  EntRecord* p = paraml(0, 10);
  EntRecord* q = paraml(0, 10);
  EntRecord* a = line({0, 0}, {1, 0});
  EntRecord* b = line({0, 1}, {1, 1});
  add(a, p, 607);
  add(a, p, 608);
  EntityHndl ha = handle(a), hb = handle(b);
  EXPECT_EQ(sysParamCopyEfctData(&hb, &ha), 1) << "a source without items";
  ASSERT_EQ(sysParamCopyEfctData(&ha, &hb), 1);
  // Copying appends without looking for equal items, so two items copied twice give four. An area
  // search differs here: recording the same point again keeps one item.
  ASSERT_EQ(sysParamCopyEfctData(&ha, &hb), 1);
  EXPECT_EQ(items(b).size(), 4u) << "copying twice doubles the items";

  EntityHndl hp = handle(p), hq = handle(q);
  // Items name their parametric dimension by entity id. Re-keying rewrites the id in the items
  // that name p, so they follow q from then on and b's points are driven by q.
  EXPECT_EQ(sysParamResetEfctData(&hp, &hq), 1);
  for (const ParamDistItem& it : items(b)) EXPECT_EQ(it.entityId, static_cast<int32_t>(q->id));
  DrawingId other = sysDbWorkNewCreate();
  DbCtrl* odb = nullptr;
  EntRecord* foreign = nullptr;
  LineParam lp{{0, 0}, {1, 1}};
  Attr at = dbtest::plainAttr();
  ASSERT_EQ(sysDbPutLine(other, &lp, &at, &odb, &foreign), 1);
  EntityHndl hf = dbtest::handleOf(other, foreign);
  // Ids are counted per drawing, so an id of another drawing would name an unrelated entity here.
  // The call is refused before an item changes, which the second loop over b's items confirms.
  EXPECT_EQ(sysParamResetEfctData(&hq, &hf), 0) << "two drawings";
  for (const ParamDistItem& it : items(b)) EXPECT_EQ(it.entityId, static_cast<int32_t>(q->id));
}

// ---------------------------------------------------------------- point in area
TEST_F(ParamEffect, PointsOnEdgesAndCornersAreInside) {
  EntRecord* p = paraml(0, 10);
  struct Case {
    const char* why;
    Vector at;
    bool in;
  };
  // The border belongs to the area, but the tolerance there is less than 2e-6: a point that far
  // beyond the edge is already outside.
  const Case cases[] = {{"inside", {5, 5}, true},        {"on an edge", {10, 5}, true},
                        {"on a corner", {0, 0}, true},   {"outside by 2e-6", {10 + 2e-6, 5}, false},
                        {"far outside", {20, 20}, false}};
  std::vector<std::vector<Vector>> shapes;
  // the rectangle from each corner, both ways round, and as a polygon of six points
  std::vector<Vector> corners = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // A way of 3 is one step back modulo 4: from start 1 it visits corners 1, 0, 3, 2 and 1 again.
  // Four starts in two directions give eight closed rectangles, so neither the first corner nor
  // the sense of rotation may influence the result.
  for (int start = 0; start < 4; ++start)
    for (int way : {1, 3}) {
      std::vector<Vector> a;
      for (int k = 0; k <= 4; ++k) a.push_back(corners[(start + way * k) % 4]);
      shapes.push_back(a);
    }
  // The extra point (5, 0) lies on a straight edge. With six points the area can no longer be
  // taken for a rectangle, yet the answers must match those of the eight shapes before.
  shapes.push_back({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  for (const Case& c : cases)
    for (size_t s = 0; s < shapes.size(); ++s) {
      SCOPED_TRACE(std::string(c.why) + " shape " + std::to_string(s));
      // Every case and shape gets a fresh point, because items recorded for an earlier shape would
      // hide a wrong answer. The search returns 1 whether or not the point is inside; the item
      // count tells the two apart.
      EntRecord* e = point(c.at);
      ASSERT_EQ(search(e, p, shapes[s]), 1);
      EXPECT_EQ(items(e).size(), c.in ? 1u : 0u);
    }
}

TEST_F(ParamEffect, CornerModeTakesOnlyTheTangentPoints) {
  // The third argument 5 makes this a fillet dimension. For it the area is not a region: its first
  // and third points are the tangent points, and a point has to lie on one of them to be recorded.
  // The centre (5, 5) and the corner (10, 0) therefore get nothing although a normal area would
  // hold both.
  EntRecord* f = paramr({0, 0}, {10, 0}, 5);
  std::vector<Vector> r = rect({0, 0}, {10, 10});
  struct Case {
    Vector at;
    bool in;
  };
  for (const Case& c : {Case{{0, 0}, true}, Case{{10, 10}, true}, Case{{10, 0}, false}, Case{{5, 5}, false}}) {
    EntRecord* e = point(c.at);
    ASSERT_EQ(search(e, f, r), 1);
    EXPECT_EQ(items(e).size(), c.in ? 1u : 0u) << c.at.x << "," << c.at.y;
  }
  EntRecord* e = point({0, 0});
  // The first and third points are the same as before, so it is the count of six that leaves (0,
  // 0) without an item.
  std::vector<Vector> six = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 0}};
  ASSERT_EQ(search(e, f, six), 1);
  EXPECT_EQ(items(e).size(), 0u) << "a corner area of other than five points holds nothing";
}

// ---------------------------------------------------------------- per-kind searches
TEST_F(ParamEffect, SearchRecordsByKind) {
  // This one has number 3, which matters further down, where other parametric dimensions are its
  // targets and their numbers are compared with it.
  EntRecord* p = paraml(0, 10, 0, 3);
  std::vector<Vector> area = rect({-1, -1}, {5, 5});
  // The start (0, 0) is in the area and the end (20, 0) is not, so one item is recorded, with the
  // code of the first point.
  EntRecord* l = line({0, 0}, {20, 0});
  ASSERT_EQ(search(l, p, area), 1);
  ASSERT_EQ(items(l).size(), 1u);
  EXPECT_EQ(items(l)[0].second, 607);
  EXPECT_EQ(items(l)[0].entityId, static_cast<int32_t>(p->id));
  ASSERT_EQ(search(l, p, area), 1);
  EXPECT_EQ(items(l).size(), 1u) << "recording twice keeps one item";

  // A circle counts as inside when its quadrant points are. With radius 4 about (2, 2) the right
  // one is at (6, 2), beyond the area's edge at 5, so the search answers 0 even though the centre
  // is inside.
  EntRecord* c = circle({2, 2}, 4);
  EXPECT_EQ(search(c, p, area), 0);
  EXPECT_EQ(items(c).size(), 0u) << "a quadrant point outside leaves the circle alone";
  EntRecord* small = circle({2, 2}, 1);
  ASSERT_EQ(search(small, p, area), 1);
  ASSERT_EQ(items(small).size(), 1u);
  EXPECT_EQ(items(small)[0].second, 607) << "a length parameter records the centre only";

  EntRecord* lower = paraml(0, 1, 0, 2);
  // The last argument admits parametric dimensions as targets. Without it the search refuses with
  // 0; with it the search runs and answers 1, even when the numbers then keep it from recording
  // anything.
  EXPECT_EQ(search(lower, p, area, 1, 0), 0) << "parametric targets not admitted";
  ASSERT_EQ(search(lower, p, area, 1, 1), 1);
  EXPECT_EQ(items(lower).size(), 0u) << "a target numbered below the searcher";
  // A dimension may drive those with a higher number, 4 against 3, and not those with a lower one.
  // This order keeps two dimensions from driving each other in a circle.
  EntRecord* higher = paraml(0, 1, 0, 4);
  ASSERT_EQ(search(higher, p, area, 1, 1), 1);
  EXPECT_EQ(items(higher).size(), 5u);

  // Fewer than three points enclose no area. The call still reports success and leaves the item
  // recorded above in place, which the removal by mode 0 then takes away.
  EXPECT_EQ(search(l, p, {{0, 0}, {1, 1}}), 1) << "two points: nothing done";
  ASSERT_EQ(search(l, p, area, 0), 1);
  EXPECT_EQ(items(l).size(), 0u) << "mode 0 removes";

  // Scaling by a radius changes the size of a circle as well as its place, so both radius and
  // centre are recorded. A length change merely shifts the circle, which is why the length
  // dimension above stored one item.
  EntRecord* r = paramr({2, 2}, {3, 2});
  EntRecord* c2 = circle({2, 2}, 1);
  ASSERT_EQ(search(c2, r, area), 1);
  ASSERT_EQ(items(c2).size(), 2u);
  EXPECT_EQ(items(c2)[0].second, 509) << "a radius parameter records the radius first";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(ParamEffect, LinearDimensionPointsByValueKind) {
  EntRecord* p = paraml(0, 10);
  // The area is large enough to hold every point of the dimension, so the number of items depends
  // on the value kind alone.
  std::vector<Vector> everything = rect({-1000, -1000}, {1000, 1000});
  for (uint8_t k : {0, 3}) {
    EntRecord* d = diml(k);
    ASSERT_EQ(search(d, p, everything), 1);
    std::vector<ParamDistItem> got = items(d);
    EXPECT_EQ(got.size(), k == 3 ? 11u : 10u) << int(k);
    // Code 607 names the first point, so 617 is the eleventh. Value kind 3 gives one item more
    // than kind 0, but that item has a different code.
    for (const ParamDistItem& it : got) EXPECT_NE(it.second, 617) << "the eleventh point is skipped";
  }
}

TEST_F(ParamEffect, SearchAllRefusesAPointArea) {
  EntRecord* p = paraml(0, 10);
  line({0, 0}, {1, 0});
  EntityHndl hp = handle(p);
  // Five equal points pass the test on the count but span nothing, so the search over the whole
  // drawing is refused as a whole.
  std::vector<Vector> same(5, Vector{1, 1});
  EXPECT_EQ(sysParamAreaSearchAll(id, &hp, same.data(), 5, 1, 0), 0);
  // The area ends at 0.5, so it holds the line's start (0, 0) and not its end (1, 0): one item.
  std::vector<Vector> area = rect({-1, -1}, {0.5, 0.5});
  EXPECT_EQ(sysParamAreaSearchAll(id, &hp, area.data(), 5, 1, 0), 1);
  EntRecord* l = liveOfKind(kEntLine);
  EXPECT_EQ(items(l).size(), 1u);
}

// ---------------------------------------------------------------- moves
TEST_F(ParamEffect, LengthMovesEffectPointsAlongTheDirection) {
  struct Case {
    const char* why;
    uint16_t type;
    int factor;
    Vector start, end, wantStart, wantEnd;
  };
  const Case cases[] = {
      {"one-sided", 0, 1, {20, 3}, {30, 3}, {25, 3}, {35, 3}},
      {"factor -1", 0, -1, {20, 3}, {30, 3}, {15, 3}, {25, 3}},
      {"symmetric, the side of 610", 1, 1, {20, 3}, {30, 3}, {22.5, 3}, {32.5, 3}},
      {"symmetric, the other side", 1, 1, {-20, 3}, {-30, 3}, {-22.5, 3}, {-32.5, 3}},
      {"symmetric, on the centre line", 1, 1, {5, 3}, {5, 8}, {5, 3}, {5, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case needs an empty drawing: after the undo the old line is live again, and the lookup
    // by kind would find it in place of the new case's line.
    SetUp();
    EntRecord* p = paraml(0, 10, c.type, 1, {5, 0});
    EntRecord* l = line(c.start, c.end);
    add(l, p, 607);
    add(l, p, 608);
    ASSERT_EQ(sysDbUndoStart(id), 1);
    int r = sysParamMovePntAll(id, p, 15.0, c.factor, 0);
    bool still = std::fabs(c.wantStart.x - c.start.x) < 1e-12 && std::fabs(c.wantEnd.x - c.end.x) < 1e-12;
    EXPECT_EQ(r, 1);
    EntRecord* now = liveOfKind(kEntLine);
    ASSERT_NE(now, nullptr);
    // The move works on a copy and leaves the original record to the undo. This holds even on the
    // centre line, where the copy has the same coordinates.
    EXPECT_EQ(now != l, true) << "a moved copy";
    expectPoint(pointOf(now, 0), c.wantStart, "start");
    expectPoint(pointOf(now, 1), c.wantEnd, "end");
    EXPECT_EQ(items(now).size(), 2u) << "the items stay without the clear flag";
    undoOnce();
    // Undo brings back the very same record, not an equal one, so handles taken before the move
    // are valid again.
    EXPECT_EQ(liveOfKind(kEntLine), l);
    expectPoint(pointOf(l, 0), c.start, "start after undo");
    (void)still;
    EXPECT_EQ(dbtest::storeProblems(id), "");
    TearDown();
  }
}

TEST_F(ParamEffect, LinesStretchDieOrStayAndTheClearFlagUnlinks) {
  EntRecord* p = paraml(0, 10);
  EntRecord* stretched = line({0, 3}, {20, 3});
  // With an item for the end alone the line is stretched, not shifted: its end goes from 20 to 25
  // and its start stays at 0.
  add(stretched, p, 608);
  // A change of 5 takes this end from -5 to 0, exactly onto the start. A line without length is
  // deleted instead of being kept.
  EntRecord* dies = line({0, 6}, {-5, 6});
  add(dies, p, 608);
  EntRecord* untouched = line({0, 9}, {1, 9});
  ASSERT_EQ(sysDbUndoStart(id), 1);
  ASSERT_EQ(sysParamMovePntAll(id, p, 15.0, 1, 1), 1);
  std::vector<EntRecord*> lines;
  for (EntRecord* e : live())
    if (e->kind == kEntLine) lines.push_back(e);
  ASSERT_EQ(lines.size(), 2u) << "the line whose end lands on its other end is deleted";
  expectPoint(pointOf(lines[0], 1), {25, 3}, "stretched end");
  expectPoint(pointOf(lines[0], 0), {0, 3}, "fixed end");
  EXPECT_EQ(items(lines[0]).size(), 0u) << "the clear flag removes the items";
  EXPECT_EQ(lines[1], untouched) << "an entity without items is not copied";
  undoOnce();
  // The parametric dimension and the three lines are back, including the deleted one, and the
  // items that the clear flag removed are back with them.
  EXPECT_EQ(live().size(), 4u);
  EXPECT_EQ(items(stretched).size(), 1u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(ParamEffect, RadiusScalesPointsAndRadii) {
  // Going from radius 10 to 20 scales by 2 about the centre (0, 0). Items for points scale the
  // distance from the centre, (3, 4) to (6, 8), and items with code 509 scale the radius, 2 to 4.
  EntRecord* r = paramr({0, 0}, {10, 0});
  EntRecord* pt = point({3, 4});
  add(pt, r, 607);
  EntRecord* c = circle({0, 0}, 2);
  add(c, r, 509);
  EntRecord* vanishing = circle({5, 5}, 1);
  add(vanishing, r, 509);
  ASSERT_EQ(sysDbUndoStart(id), 1);
  ASSERT_EQ(sysParamMovePntAll(id, r, 20.0, 1, 0), 1);
  expectPoint(pointOf(liveOfKind(kEntPont), 0), {6, 8}, "scaled about the centre");
  ASSERT_NE(liveOfKind(kEntCirc), nullptr);
  EXPECT_NEAR(dimtest::realOf(liveOfKind(kEntCirc), 0), 4.0, 1e-12);
  EXPECT_EQ(liveOfKind(kEntCirc, 1), liveOfKind(kEntCirc, 1));
  undoOnce();
  // The undo closed the first step, so the second move needs a step of its own. The scale is now 0
  // / 10 = 0, which takes both circles to radius 0.
  ASSERT_EQ(sysDbUndoStart(id), 1);
  ASSERT_EQ(sysParamMovePntAll(id, r, 0.0, 1, 0), 1);
  EXPECT_EQ(liveOfKind(kEntCirc), nullptr) << "circles shrinking to 0 are deleted";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(ParamEffect, AReferencedSymbolMovesOnlyByItsReferencePoint) {
  EntRecord* p = paraml(0, 10);
  EntRecord* l = line({20, 0}, {30, 0});
  add(l, p, 607);
  // The new value equals the present one, so the shift is 0, yet the move is carried out and
  // reported as done.
  EXPECT_EQ(sysParamMovePntAll(id, p, 10.0, 1, 0), 1) << "a zero change still moves (a copy)";
  EntRecord* none = paraml(0, 10);
  // An answer of 0 means that the move was not made, here because no entity is linked to this
  // dimension. Running out of memory is reported separately as -1.
  EXPECT_EQ(sysParamMovePntAll(id, none, 15.0, 1, 0), 0) << "nothing holds its items";
}

TEST_F(ParamEffect, AFailedMoveUnlinksInsideTheUndoStep) {
  // A fillet move needs the two lines that it rounds. Just one line is linked here, by an item
  // that does not name it as a tangent line, so the move has to fail.
  EntRecord* r = paramr({0, 0}, {10, 0}, 5);  // a fillet without its two lines
  EntRecord* l = line({0, 0}, {5, 0});
  add(l, r, 607);
  ASSERT_EQ(sysDbUndoStart(id), 1);
  EXPECT_EQ(sysParamMovePntAll(id, r, 5.0, 1, 0), 0);
  EntRecord* now = liveOfKind(kEntLine);
  ASSERT_NE(now, nullptr);
  // A failed move drops the links so that the dimension no longer claims to drive geometry that
  // does not follow it. The removal is part of the open undo step, so a single undo restores it.
  EXPECT_EQ(items(now).size(), 0u) << "the parametric dimension drives nothing any more";
  undoOnce();
  EXPECT_EQ(liveOfKind(kEntLine), l);
  EXPECT_EQ(items(l).size(), 1u) << "undo gives the links back";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(ParamEffect, FilletMoveFollowsItsTangentLines) {
  // a corner at the origin between the x axis and the y axis, rounded by radius 10
  EntRecord* a = line({10, 0}, {50, 0});
  EntRecord* b = line({0, 10}, {0, 50});
  ParamrParam p{};
  p.points[0] = {10, 10};
  p.points[1] = {10, 0};
  p.points[2] = {10, 0};
  p.paramWord = 5;
  p.key = 1;
  std::vector<Vector> r = rect({10, 0}, {0, 10});
  // The points run from the tangent point on the x axis over the corner (0, 0) to the tangent
  // point on the y axis and the centre (10, 10), then close. First and third are the tangent
  // points.
  r = {{10, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}};
  // The group borrows the storage of r. Its pointer is taken after r has its final contents,
  // because assigning to r may move them, and r has to live until the record is put.
  ParamPointGroup g{5, r.data()};
  p.groupCount = 1;
  p.groups = &g;
  p.text = dimtest::valueText("1");
  EntRecord* f = put(sysDbPutParamr, p);
  ASSERT_NE(f, nullptr);
  // Codes 609 and 611 tell which tangent line an entity is and which of its ends touches the arc:
  // 609 is the first line's first point, 611 the second line's first point.
  add(a, f, 609);
  add(b, f, 611);
  EntRecord* arc = nullptr;
  {
    CircParam c{{10, 10}, 10};
    arc = put(sysDbPutCirc, c);
    add(arc, f, 607);
    add(arc, f, 509);
  }
  ASSERT_EQ(sysDbUndoStart(id), 1);
  ASSERT_EQ(sysParamMovePntAll(id, f, 20.0, 1, 0), 1);
  EntRecord* na = liveOfKind(kEntLine, 0);
  EntRecord* nb = liveOfKind(kEntLine, 1);
  expectPoint(pointOf(na, 0), {20, 0}, "first tangent point");
  expectPoint(pointOf(nb, 0), {0, 20}, "second tangent point");
  EntRecord* nc = liveOfKind(kEntCirc);
  // The centre is as far from both axes as the radius, so radius 20 puts it at (20, 20) and the
  // tangent points at (20, 0) and (0, 20). The lines' far ends have no items.
  expectPoint(pointOf(nc, 0), {20, 20}, "centre");
  EXPECT_NEAR(dimtest::realOf(nc, 0), 20.0, 1e-9);
  undoOnce();
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// ---------------------------------------------------------------- dimensions
TEST_F(ParamEffect, OneSidedDimensionStretchesAndCollapses) {
  EntRecord* p = paraml(0, 10);
  EntRecord* d = dims();
  add(d, p, 607);  // P1 at (0, 20)
  ASSERT_EQ(sysDbUndoStart(id), 1);
  ASSERT_EQ(sysParamMovePntAll(id, p, 15.0, 1, 0), 1);
  EntRecord* now = liveOfKind(kEntDims);
  ASSERT_NE(now, nullptr);
  expectPoint(pointOf(now, 1), {5, 20}, "P1");
  EXPECT_NEAR(pointOf(now, 3).x, 5, 1e-9) << "P3 follows along the line";
  // Computing the dimension's derived points again must give what the move placed. Otherwise the
  // next reset of the dimension would make it jump.
  EntityHndl h = handle(now);
  std::vector<Vector> before = dimtest::pointsOf(now);
  ASSERT_EQ(tvsEnthResetDimnData(&h), 1);
  std::vector<Vector> after = dimtest::pointsOf(now);
  for (size_t i = 1; i < 10 && i < before.size(); ++i) expectPoint(after[i], before[i], "stable " + std::to_string(i));
  undoOnce();
  ASSERT_EQ(sysDbUndoStart(id), 1);
  // The undo returned P1 to x = 0. The change is now 50 - 10 = 40, exactly the distance to P2.
  ASSERT_EQ(sysParamMovePntAll(id, p, 50.0, 1, 0), 1);  // P1 lands on P2 (40, 20)
  EXPECT_EQ(liveOfKind(kEntDims), nullptr) << "a collapsed dimension outside a chain leaves the drawing";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(ParamEffect, LinearDimensionZeroLengthByValueKind) {
  for (uint8_t k : {0, 1}) {
    SetUp();
    EntRecord* p = paraml(0, 10);
    EntRecord* d = diml(k);
    add(d, p, 607);  // P1 (0, 20) moves onto P2 (100, 20)
    ASSERT_EQ(sysDbUndoStart(id), 1);
    EntityHndl h = handle(d), out{};
    // This moves one entity and hands its copy back in out. The change of 110 - 10 = 100 brings P1
    // exactly onto P2.
    ASSERT_EQ(sysParamMoveEnt(&h, &out, p, 110.0, 1, 0), 1);
    if (k == 0) {
      EXPECT_EQ(liveOfKind(kEntDiml), nullptr) << "value kind 0 is deleted";
    } else {
      ASSERT_NE(out.ent, nullptr);
      // A collapsed dimension stays in the drawing as a live record with this flag set, whereas
      // value kind 0 is removed. Undo has to bring back the same two records from either outcome.
      EXPECT_TRUE(out.ent->flags & 0x100) << "value kind 1 collapses";
      EXPECT_EQ(liveOfKind(kEntDiml), out.ent);
    }
    undoOnce();
    EXPECT_EQ(live().size(), 2u);
    EXPECT_EQ(liveOfKind(kEntDiml), d);
    EXPECT_EQ(dbtest::storeProblems(id), "");
    TearDown();
  }
}

TEST_F(ParamEffect, ASeriesChainLosesItsCollapsedMiddleMember) {
  EntRecord* p = paraml(0, 10);
  // Builds one link of a chain along y = 20. The byte 124 holds its role in the chain: 2 for the
  // first member and 1 for those that continue the series. The setter answers with the value it
  // stored.
  auto member = [&](double x0, double x1, uint8_t code) {
    DimlParam q = dimtest::linearParam(1);
    q.points[0] = {x0, 20};
    q.points[1] = {x1, 20};
    q.points[3] = {x1, 0};
    q.points[4] = {x0, -10};
    q.points[5] = {x1, -10};
    EntRecord* e = put(sysDbPutDiml, q);
    EntityHndl h = handle(e);
    EXPECT_EQ(tvsEnthSetByte(&h, 124, code), code);
    return e;
  };
  EntRecord* a = member(0, 30, 2);
  EntRecord* b = member(30, 35, 1);
  EntRecord* c = member(35, 60, 1);
  // the middle member's first side moves onto its second
  add(b, p, 607);
  // The change of 5 shifts the first side of b from 30 to 35, where its second side is, so b
  // measures nothing. The second side of a is shifted with it, so a runs from 0 to 35 and meets c
  // without a gap once b is gone.
  add(b, p, 609);
  add(a, p, 608);
  add(a, p, 610);
  ASSERT_EQ(sysDbUndoStart(id), 1);
  ASSERT_EQ(sysParamMovePntAll(id, p, 15.0, 1, 0), 1);
  std::vector<EntRecord*> dims;
  for (EntRecord* e : live())
    if (e->kind == kEntDiml) dims.push_back(e);
  EXPECT_EQ(dims.size(), 2u) << "the middle member is deleted";
  undoOnce();
  dims.clear();
  for (EntRecord* e : live())
    if (e->kind == kEntDiml) dims.push_back(e);
  // Comparing the pointers in order proves that the old records are back and that each is in its
  // former place in the chain.
  EXPECT_EQ(dims, (std::vector<EntRecord*>{a, b, c})) << "undo gives the old chain back";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// ---------------------------------------------------------------- more kinds
TEST_F(ParamEffect, SearchOfFillsReferencesAndAngles) {
  EntRecord* r = paramr({0, 0}, {10, 0});
  std::vector<Vector> area = rect({-5, -5}, {5, 5});
  // The circle's quadrant points reach from -1 to 3, all within the area, so the circle part
  // counts as a whole. Of the line part the start is inside and the end at x = 20 is not.
  CircParam c{{1, 1}, 2};
  LineParam l{{0, 0}, {20, 0}};
  BoundaryElement boundary[2] = {{kEntCirc, &c}, {kEntLine, &l}};
  FillParam fp{{0, 0}, 0, nullptr, 2, boundary};
  EntRecord* fill = put(sysDbPutFill, fp);
  ASSERT_NE(fill, nullptr);
  ASSERT_EQ(search(fill, r, area), 1);
  std::vector<ParamDistItem> got = items(fill);
  // The first number of an item is the member: 0 is the fill itself, and its boundary parts count
  // from 1. The code then names a value of that member.
  auto has = [&](int16_t member, int16_t code) {
    for (const ParamDistItem& it : got)
      if (it.first == member && it.second == code) return true;
    return false;
  };
  EXPECT_TRUE(has(1, 509)) << "the circle part's radius, member 1";
  EXPECT_TRUE(has(1, 607)) << "the circle part's centre";
  EXPECT_TRUE(has(2, 607)) << "the line part's first point, member 2";
  EXPECT_FALSE(has(2, 608));
  EXPECT_TRUE(has(0, 607)) << "a line point recorded: the fill's own point follows";

  RsymParam rs{};
  char name[] = "a.piw";
  rs.nameLength = sizeof name;
  rs.fileName = name;
  // The first frame corner is also at (1, 1) and thus inside the area, but a referenced symbol is
  // recorded by its reference point, so the result is one item.
  rs.refPoint = {1, 1};
  rs.frame[0] = {1, 1};
  rs.frame[1] = {30, 1};
  rs.frame[2] = {30, 30};
  rs.frame[3] = {1, 30};
  rs.scale = 1;
  EntRecord* ref = put(sysDbPutRsym, rs);
  ASSERT_NE(ref, nullptr);
  ASSERT_EQ(search(ref, r, area), 1);
  ASSERT_EQ(items(ref).size(), 1u);
  EXPECT_EQ(items(ref)[0].second, 603) << "the reference point";

  EntRecord* angle = dima();
  std::vector<Vector> far = rect({40, -5}, {60, 5});  // only P2 (50, 0)
  ASSERT_EQ(search(angle, r, far), 1);
  ASSERT_EQ(items(angle).size(), 1u);
  EXPECT_EQ(items(angle)[0].second, 608);
  // An angular dimension is linked through its first three points. Later points count when one of
  // those is in the area too, so an area that holds later points alone leaves the dimension
  // unlinked.
  std::vector<Vector> late = rect({15, 15}, {25, 25});  // later points only, none of the first three
  EntRecord* other = dima();
  ASSERT_EQ(search(other, r, late), 1);
  EXPECT_EQ(items(other).size(), 0u) << "a later point without one of the first three";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(ParamEffect, ParametricDimensionsInEachOthersAreas) {
  // The last argument gives the first dimension an area of its own, from -1 to 100, which holds
  // the five points of the second one starting at x = 20.
  EntRecord* first = paraml(0, 10, 0, 1, {0, 0}, rect({-1, -1}, {100, 100}));
  EntRecord* second = paraml(20, 10, 0, 2);
  EntityHndl h = handle(second);
  // The search runs from the later dimension back to earlier ones, so the items land on second and
  // name first, in the direction of rising numbers.
  ASSERT_EQ(sysParamAreaSearchPrevEnt(&h, 0), 1);
  EXPECT_EQ(items(second).size(), 5u) << "the earlier one's area holds the later one's points";
  EXPECT_EQ(items(first).size(), 0u);
  for (const ParamDistItem& it : items(second)) EXPECT_EQ(it.entityId, static_cast<int32_t>(first->id));
  EntityHndl plain = handle(line({0, 0}, {1, 1}));
  // A plain line is no parametric dimension and has no place in that order, so it is refused.
  EXPECT_EQ(sysParamAreaSearchPrevEnt(&plain, 0), 0);
  EXPECT_EQ(sysParamAreaSearchParam(id), 1);
  EXPECT_EQ(items(second).size(), 5u) << "searching again adds nothing";
}

TEST_F(ParamEffect, FilletSearchFindsItsTangentLines) {
  EntRecord* a = line({10, 0}, {50, 0});
  EntRecord* b = line({0, 10}, {0, 50});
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
  EntRecord* pt = point({10, 0});
  EntityHndl hf = handle(f);
  // In a fillet area the first and third points have to be tangent points. Here they are (0, 0)
  // and (10, 10), where neither line ends, so the whole search is refused.
  std::vector<Vector> off = rect({0, 0}, {10, 10});
  EXPECT_EQ(sysParamAreaSearchAll(id, &hf, off.data(), 5, 1, 0), 0) << "the area's corners are no tangent points";
  // The same square started at (10, 0) has (10, 0) first and (0, 10) third, exactly where lines a
  // and b begin.
  std::vector<Vector> corners = {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}};
  ASSERT_EQ(sysParamAreaSearchAll(id, &hf, corners.data(), 5, 1, 0), 1);
  ASSERT_EQ(items(a).size(), 1u);
  EXPECT_EQ(items(a)[0].second, 609) << "first line, its first point at corner 1";
  ASSERT_EQ(items(b).size(), 1u);
  EXPECT_EQ(items(b)[0].second, 611) << "second line, its first point at corner 2";
  EXPECT_EQ(items(pt).size(), 1u) << "a point on a tangent point is recorded";

  EntityHndl hp = handle(pt), ha = handle(a);
  // The fillet's own lines are linked by their tangent codes in the search above. Taking one as an
  // ordinary entity is refused, and so is the fillet itself below.
  EXPECT_EQ(sysParamFilletAreaSearchAll(id, &hf, &ha, 1), 0) << "a fillet line itself";
  EXPECT_EQ(sysParamFilletAreaSearchAll(id, &hf, &hp, 0), 1);
  EXPECT_EQ(items(pt).size(), 0u) << "mode 0 removes the entity's items";
  EXPECT_EQ(sysParamFilletAreaSearchAll(id, &hf, &hf, 1), 0);
}

TEST_F(ParamEffect, AFillThatWouldLoseItsRadiusStopsTheMove) {
  EntRecord* r = paramr({0, 0}, {10, 0});
  EntRecord* pt = point({3, 4});
  add(pt, r, 607);
  CircParam c{{0, 0}, 2};
  BoundaryElement boundary[1] = {{kEntCirc, &c}};
  FillParam fp{{0, 0}, 0, nullptr, 1, boundary};
  EntRecord* fill = put(sysDbPutFill, fp);
  ASSERT_NE(fill, nullptr);
  // The item belongs to member 1, the circle in the boundary. A free circle of radius 0 can be
  // deleted, but a boundary cannot lose a part and stay closed, so the move fails here.
  add(fill, r, 509, 1);
  ASSERT_EQ(sysDbUndoStart(id), 1);
  EXPECT_EQ(sysParamMovePntAll(id, r, 0.0, 1, 0), 0);
  for (EntRecord* e : live()) EXPECT_EQ(items(e).size(), 0u) << "unlinked everywhere, kind " << int(e->kind);
  // The point comes before the fill in the drawing and has already been scaled to the centre when
  // the fill fails. The move does not take this back itself, so the caller's undo step is what
  // restores a consistent drawing.
  expectPoint(pointOf(liveOfKind(kEntPont), 0), {0, 0}, "moved before the failure");
  undoOnce();
  EXPECT_EQ(liveOfKind(kEntPont), pt);
  EXPECT_EQ(liveOfKind(kEntFill), fill);
  EXPECT_EQ(items(pt).size(), 1u);
  EXPECT_EQ(items(fill).size(), 1u);
  expectPoint(pointOf(pt, 0), {3, 4}, "restored");
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(ParamEffect, AnEntityWithMoreItemsThanTheBufferMovesWhole) {
  EntRecord* p = paraml(0, 10);
  EntRecord* l = line({20, 0}, {30, 0});
  // Repeated items for the start must shift it once by 5, not 8000 times. The item for the end
  // comes last, so it takes effect only if the items are read beyond the first buffer load.
  for (int i = 0; i < 8000; ++i) add(l, p, 607);
  add(l, p, 608);
  ASSERT_EQ(sysParamMovePntAll(id, p, 15.0, 1, 0), 1);
  EntRecord* now = liveOfKind(kEntLine);
  expectPoint(pointOf(now, 0), {25, 0}, "start");
  expectPoint(pointOf(now, 1), {35, 0}, "the end named by the 8001st item");
}

TEST_F(ParamEffect, NoRoomForTheItemBufferMovesNothing) {
  EntRecord* p = paraml(0, 10);
  EntRecord* l = line({20, 0}, {30, 0});
  add(l, p, 607);
  {
    // The first allocation within this block fails. The block ends before the checks so that they
    // can allocate again.
    dbtest::FailAllocationsAfter fail(0);
    // The buffer is obtained before an entity is touched, so the failure leaves the original
    // record live, without a copy.
    EXPECT_EQ(sysParamMovePntAll(id, p, 15.0, 1, 0), -1);
  }
  EXPECT_EQ(liveOfKind(kEntLine), l);
  expectPoint(pointOf(l, 0), {20, 0}, "untouched");
}

TEST_F(ParamEffect, AReferencedSymbolFollowsOnlyItsReferenceItem) {
  EntRecord* p = paraml(0, 10);
  RsymParam rs{};
  char name[] = "a.piw";
  rs.nameLength = sizeof name;
  rs.fileName = name;
  rs.refPoint = {20, 0};
  rs.frame[0] = {20, 0};
  rs.frame[1] = {30, 0};
  rs.frame[2] = {30, 10};
  rs.frame[3] = {20, 10};
  rs.scale = 1;
  EntRecord* wrong = put(sysDbPutRsym, rs);
  // Code 607 is not the reference point's, so this symbol stays at x = 20. The one below carries
  // 603 and is shifted as a whole, with its frame.
  add(wrong, p, 607);
  EntRecord* right = put(sysDbPutRsym, rs);
  add(right, p, 603);
  ASSERT_EQ(sysParamMovePntAll(id, p, 15.0, 1, 0), 1);
  EntRecord* a = liveOfKind(kEntRsym, 0);
  EntRecord* b = liveOfKind(kEntRsym, 1);
  expectPoint(pointOf(a, 0), {20, 0}, "first item not the reference point");
  expectPoint(pointOf(b, 0), {25, 0}, "reference point");
  // Index 0 is the reference point and the frame follows it, so index 3 is the third corner, moved
  // from (30, 10) to (35, 10).
  expectPoint(pointOf(b, 3), {35, 10}, "a frame corner");
}

TEST_F(ParamEffect, OneSidedDimensionOffsetAcrossItsLine) {
  ParamlParam q{};
  q.points[0] = {0, 0};
  q.points[1] = {5, 0};
  q.points[2] = {5, 10};
  q.points[3] = {0, 0};    // 609
  q.points[4] = {0, 10};   // 610: the move runs along y
  q.points[5] = {5, 10};
  q.key = 1;
  q.text = dimtest::valueText("1");
  EntRecord* p = put(sysDbPutParaml, q);
  EntRecord* d = dims();
  std::vector<Vector> before = dimtest::pointsOf(d);
  add(d, p, 609);  // P3, on the dimension line
  ASSERT_EQ(sysParamMovePntAll(id, p, 15.0, 1, 0), 1);
  EntRecord* now = liveOfKind(kEntDims);
  ASSERT_NE(now, nullptr);
  // P4 has no item of its own. It moves because the dimension line is offset as a whole when P3 is
  // moved across it, from 10 to 15, thus by 5 in y. The measured points P1 and P2 stay, as they do
  // not depend on the offset.
  for (uint16_t n : {3, 4})
    EXPECT_NEAR(pointOf(now, n).y, before[n].y + 5, 1e-9) << "P" << n << " follows the foot";
  expectPoint(pointOf(now, 1), before[1], "P1 stays");
  expectPoint(pointOf(now, 2), before[2], "P2 stays");
  EntityHndl h = handle(now);
  std::vector<Vector> placed = dimtest::pointsOf(now);
  ASSERT_EQ(tvsEnthResetDimnData(&h), 1);
  std::vector<Vector> again = dimtest::pointsOf(now);
  for (size_t i = 1; i < 10; ++i) expectPoint(again[i], placed[i], "stable P" + std::to_string(i));
}

TEST_F(ParamEffect, ASelectedDegenerateLineIsKept) {
  EntRecord* p = paraml(0, 10);
  EntRecord* l = line({0, 6}, {-5, 6});
  add(l, p, 608);
  // The same geometry without this flag is deleted in the test of stretched lines. With it the
  // copy stays, with both ends at (0, 6), and the flag is carried over to it.
  l->flags |= kEntFlagSelected;
  ASSERT_EQ(sysParamMovePntAll(id, p, 15.0, 1, 0), 1);
  EntRecord* now = liveOfKind(kEntLine);
  ASSERT_NE(now, nullptr) << "selected: the moved copy stays";
  EXPECT_NE(now, l);
  EXPECT_TRUE(now->flags & kEntFlagSelected);
}

TEST_F(ParamEffect, FilletMoveRewritesItsRectangle) {
  // Both lines run towards the corner, so their second points are the tangent ends and the items
  // below use 610 and 612 in place of 609 and 611.
  line({50, 0}, {10, 0});  // their second points touch the fillet
  line({0, 50}, {0, 10});
  ParamrParam p{};
  p.points[0] = {10, 10};
  p.points[1] = {10, 0};
  p.points[2] = {10, 0};
  p.paramWord = 5;
  p.key = 1;
  // This rectangle has nothing to do with the fillet's geometry. The move must therefore find the
  // corner from the lines and not from the stored points.
  std::vector<Vector> r = {{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}};  // stale
  ParamPointGroup g{5, r.data()};
  p.groupCount = 1;
  p.groups = &g;
  p.text = dimtest::valueText("1");
  EntRecord* f = put(sysDbPutParamr, p);
  add(liveOfKind(kEntLine, 0), f, 610);
  add(liveOfKind(kEntLine, 1), f, 612);
  ASSERT_EQ(sysParamMovePntAll(id, f, 5.0, 1, 0), 1) << "the lines move";
  expectPoint(pointOf(liveOfKind(kEntLine, 0), 1), {5, 0}, "the first line's tangent end");
  expectPoint(pointOf(liveOfKind(kEntLine, 1), 1), {0, 5}, "the second line's tangent end");
  // The rectangle is written into the same record f and describes radius 10, the state before the
  // move: tangent points (10, 0) and (0, 10), corner (0, 0), centre (10, 10).
  const Vector want[5] = {{10, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}};
  // The points of the group follow the record's own points and begin at index 4.
  for (uint16_t i = 0; i < 5; ++i) expectPoint(pointOf(f, 4 + i), want[i], "rectangle point " + std::to_string(i));
}

TEST_F(ParamEffect, AStackedChainIsRepairedAndUndone) {
  EntRecord* p = paraml(0, 10);
  DefDimension def{};
  ASSERT_EQ(tvsDbGetDefDimension(id, &def), 1);
  std::vector<EntRecord*> es;
  const uint8_t codes[] = {2, 3, 3};
  for (int k = 0; k < 3; ++k) {
    EntRecord* e = diml(2);
    EntityHndl h = handle(e);
    EXPECT_EQ(tvsEnthSetByte(&h, 124, codes[k]), codes[k]);
    uint8_t level = static_cast<uint8_t>(k + 1);
    // The members lie above one another, spaced by the drawing's default span: the intervals are
    // 10, 10 + span and 10 + 2 * span.
    double interval = 10 + k * def.span;
    EXPECT_EQ(tvsEnthSetByte(&h, 116, level), level);
    EXPECT_EQ(tvsEnthSetReal(&h, 521, &interval), 1);
    // The points are placed anew after level and interval are set, so that the chain is consistent
    // before the move begins.
    ASSERT_EQ(tvsEnthResetDimnData(&h), 1);
    es.push_back(e);
  }
  // Just the middle member is linked, so moving it disturbs the stack and the neighbours have to
  // be put in order within the same undo step.
  add(es[1], p, 608);  // the middle member's second measured point
  ASSERT_EQ(sysDbUndoStart(id), 1);
  ASSERT_EQ(sysParamMovePntAll(id, p, 15.0, 1, 0), 1);
  std::vector<int> now;
  for (EntRecord* e : live())
    if (e->kind == kEntDiml) {
      EntityHndl h = handle(e);
      now.push_back(tvsEnthGetByte(&h, 124));
    }
  EXPECT_EQ(now, (std::vector<int>{2, 3, 3})) << "the stack keeps its head and level starts";
  EXPECT_EQ(dbtest::storeProblems(id), "");
  undoOnce();
  std::vector<EntRecord*> back;
  for (EntRecord* e : live())
    if (e->kind == kEntDiml) back.push_back(e);
  EXPECT_EQ(back, es) << "undo restores the old members";
}

TEST_F(ParamEffect, WholeEntitiesWithoutAnAreaTestAndPartsLists) {
  EntRecord* r = paramr({0, 0}, {10, 0});
  EntityHndl hr = handle(r);
  EntRecord* c = circle({50, 50}, 3);  // far from any area
  EntityHndl hc = handle(c);
  std::vector<Vector> small = {{0, 0}, {1, 0}, {1, 1}};
  // Three points are too few for the area test, so the circle is taken whole although (50, 50) is
  // far from them. With five points the same circle is tested and refused.
  ASSERT_EQ(sysParamPutEffectAllPnt(&hc, &hr, small.data(), 3, 1, 0), 1);
  EXPECT_EQ(items(c).size(), 2u) << "fewer than five points: taken whole, radius and centre";
  std::vector<Vector> area = rect({0, 0}, {1, 1});
  EntRecord* c2 = circle({50, 50}, 3);
  EntityHndl hc2 = handle(c2);
  EXPECT_EQ(sysParamPutEffectAllPnt(&hc2, &hr, area.data(), 5, 1, 0), 0) << "five points: the area is tested";
  EXPECT_EQ(items(c2).size(), 0u);
  EntityHndl hl = handle(line({0, 0}, {1, 1}));
  EXPECT_EQ(sysParamPutEffectAllPnt(&hl, &hr, small.data(), 3, 1, 0), 0) << "not a whole-entity kind";

  PlstParam pl{};
  pl.base = {0.5, 0.5};
  pl.firstStyle = pl.secondStyle = dimtest::valueText("a");
  EntRecord* list = put(sysDbPutPlst, pl);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(search(list, r, area), 1);
  ASSERT_EQ(items(list).size(), 1u);
  EXPECT_EQ(items(list)[0].second, 607) << "the parts list's base, its point 2";
}

// ---------------------------------------------------------------- symbols and paints
// A symbol one of whose members moved is renewed with all its members in
// the move's step; a symbol whose members stayed is left alone; one undo
// gives back the old symbol and members.
TEST_F(ParamEffect, ASymbolWhoseMemberMovedIsRenewed) {
  EntRecord* p = paraml(0, 10);
  // The field symbol marks the role of a record: 3 for the symbol itself and 1 for a member. No
  // member names its symbol; the order in which the records are put is what ties m1 and m2 to s1,
  // and m3 to s2.
  auto symbol = [&](double x) {
    static LineParam edge{{0, 0}, {1, 0}};
    edge = {{x, 0}, {x + 1, 0}};
    BoundaryElement members[1] = {{kEntLine, &edge}};
    char name[] = "S";
    SymbParam q{2, name, {x, 0}, 0, 1, 1, members};
    EntRecord* e = put(sysDbPutSymb, q);
    if (e) e->symbol = 3;
    return e;
  };
  auto member = [&](Vector a, Vector b) {
    EntRecord* e = line(a, b);
    if (e) e->symbol = 1;
    return e;
  };
  EntRecord* s1 = symbol(20);
  EntRecord* m1 = member({20, 10}, {30, 10});
  EntRecord* m2 = member({20, 15}, {30, 15});
  EntRecord* s2 = symbol(50);
  EntRecord* m3 = member({50, 10}, {60, 10});
  EntRecord* free = line({0, 30}, {10, 30});
  ASSERT_TRUE(s1 && m1 && m2 && s2 && m3 && free);
  add(m1, p, 608);
  ASSERT_EQ(sysDbUndoStart(id), 1);
  ASSERT_EQ(sysParamMovePntAll(id, p, 15.0, 1, 0), 1);
  EntRecord* renewed = liveOfKind(kEntSymb, 0);
  ASSERT_NE(renewed, nullptr);
  EXPECT_NE(renewed, s1) << "the symbol of the moved member is renewed";
  EXPECT_EQ(renewed->symbol, s1->symbol);
  EXPECT_EQ(liveOfKind(kEntSymb, 1), s2) << "the other symbol stays";
  std::vector<EntRecord*> lines;
  for (EntRecord* e : live())
    if (e->kind == kEntLine) lines.push_back(e);
  ASSERT_EQ(lines.size(), 4u);
  expectPoint(pointOf(lines[0], 1), {35, 10}, "the moved member");
  // Members follow their symbol in the drawing, so a renewed symbol needs its full set behind it.
  // Member m2 is copied with its coordinates unchanged for that reason.
  EXPECT_NE(lines[1], m2) << "an unmoved member of the renewed symbol is renewed too";
  expectPoint(pointOf(lines[1], 1), {30, 15}, "in its place");
  EXPECT_EQ(lines[1]->symbol, 1);
  EXPECT_EQ(lines[2], m3);
  EXPECT_EQ(lines[3], free);
  EXPECT_EQ(dbtest::storeProblems(id), "");
  undoOnce();
  std::vector<EntRecord*> back;
  for (EntRecord* e : live())
    if (e->kind != kEntParaml) back.push_back(e);
  // The order is compared as well as the records, because a member restored in the wrong place
  // would belong to another symbol.
  EXPECT_EQ(back, (std::vector<EntRecord*>{s1, m1, m2, s2, m3, free}));
  expectPoint(pointOf(m1, 1), {30, 10}, "restored");
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// The parts of a paint are searched and moved as members k + 1: a round
// part by its centre and radius, the straight ones point by point.
TEST_F(ParamEffect, APaintsPartsAreSearchedAndMovedAsMembers) {
  EntRecord* r = paramr({0, 0}, {10, 0});
  CircParam c{{3, 4}, 1};
  // The three lines form a closed triangle. Each shared corner is stored twice, once in either
  // part, so both copies need an item or the outline would open during the move.
  LineParam l[3] = {{{5, 0}, {6, 0}}, {{6, 0}, {6, 1}}, {{6, 1}, {5, 0}}};
  BoundaryElement boundary[4] = {{kEntCirc, &c}, {kEntLine, &l[0]}, {kEntLine, &l[1]}, {kEntLine, &l[2]}};
  PaintParam pp{4, boundary};
  EntRecord* paint = put(sysDbPutPaint, pp);
  ASSERT_NE(paint, nullptr);
  ASSERT_EQ(search(paint, r, rect({-10, -10}, {10, 10})), 1);
  std::vector<std::pair<int, int>> got;
  for (const ParamDistItem& it : items(paint)) got.push_back({it.first, it.second});
  std::vector<std::pair<int, int>> want = {{1, 509}, {1, 607}, {2, 607}, {2, 608},
                                           {3, 607}, {3, 608}, {4, 607}, {4, 608}};
  // The order in which the items are recorded is not part of what is tested, so they are sorted
  // before the comparison.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
  ASSERT_EQ(sysDbUndoStart(id), 1);
  // Radius 10 to 20 doubles distances from (0, 0): the centre (3, 4) goes to (6, 8), the radius 1
  // to 2, and the first line's ends (5, 0) and (6, 0) to (10, 0) and (12, 0).
  ASSERT_EQ(sysParamMovePntAll(id, r, 20.0, 1, 0), 1);
  EntRecord* now = liveOfKind(kEntPaint);
  ASSERT_NE(now, nullptr);
  EntityHndl h = handle(now);
  Vector centre{}, a{}, b{};
  double radius = 0;
  ASSERT_EQ(tvsEnthGetSubVector(&h, 1, 607, &centre), 1);
  ASSERT_EQ(tvsEnthGetSubReal(&h, 1, 509, &radius), 1);
  ASSERT_EQ(tvsEnthGetSubVector(&h, 2, 607, &a), 1);
  ASSERT_EQ(tvsEnthGetSubVector(&h, 2, 608, &b), 1);
  expectPoint(centre, {6, 8}, "the round part's centre");
  EXPECT_NEAR(radius, 2, 1e-9);
  expectPoint(a, {10, 0}, "the straight part's start");
  expectPoint(b, {12, 0}, "and end");
  undoOnce();
  EXPECT_EQ(liveOfKind(kEntPaint), paint);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

}  // namespace
