// The automatic outline trace in a drawing window: its edge cases as one
// table, pushes, the step rules seen through whole traces (each for both
// senses), multi-pick outlines closed by the finishing join, and a seeded
// property test over random polygons of lines and arcs with T-junctions.
#include <random>

#include "RkDB32/access.h"
#include "RkEnti32/vector.h"
#include "RkMsgId.h"
#include "outline_fixture.h"

namespace {

using namespace outlinetest;

// The suite adds nothing of its own; the drawing helpers, trace() and the window and id members
// come from OutlineTest. The row builders take a Trace& so that one table can draw into the
// fixture of the running test.
class Trace : public OutlineTest {};

TEST_F(Trace, EdgeCases) {
  // One row is one drawing and one trace. seed is the picked point and limit the highest number of
  // elements; count, sense and closed are what the trace has to deliver. A sense of 1 means the
  // seed lies to the right of the run, -1 to its left.
  struct Row {
    const char* why;
    std::function<void(Trace&)> build;
    Vector seed;
    uint16_t limit;
    uint8_t constMode;
    uint16_t count;
    int16_t sense;
    bool closed;
  };
  const Row rows[] = {
      {"rectangle", [](Trace& t) { t.rectangle({-10, -10}, {10, 10}); }, {0, -9.5}, 100, 0, 4, 1, true},
      {"rectangle, seed by the top", [](Trace& t) { t.rectangle({-10, -10}, {10, 10}); }, {0, 9.5}, 100, 0, 4, 1,
       true},
      {"lone line: a dead end", [](Trace& t) { t.line({-10, 0}, {10, 0}); }, {0, 0.5}, 100, 0, 1, 1, false},
      {"an arc first turns counter-clockwise",
       [](Trace& t) {
         // The upper half circle and its diameter close a half disc. The seed (0, 9.5) lies 0.5
         // below the top of the arc and far from the line, so the arc is picked first; run
         // counter-clockwise it has the seed on its left, hence sense -1.
         t.arc({0, 0}, 10, 0, kPi);
         t.line({-10, 0}, {10, 0});
       },
       {0, 9.5}, 100, 0, 2, -1, true},
      {"limit 1", [](Trace& t) { t.rectangle({-10, -10}, {10, 10}); }, {0, -9.5}, 1, 0, 1, 1, false},
      {"ConstMode 1 passes over virtual lines",
       [](Trace& t) {
         // Both virtual lines are placed to be tempting. The one at y = -9.8 is 0.3 from the seed
         // while the real bottom side is 0.5 away, and the diagonal offers a step at two corners.
         // Only a trace that passes over both ends with the four sides.
         t.rectangle({-10, -10}, {10, 10});
         t.line({-10, -9.8}, {10, -9.8}, 2);
         t.line({-10, -10}, {10, 10}, 2);
       },
       {0, -9.5}, 100, kOtlinConstReal, 4, 1, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    // The loop above deletes the drawings of the row before, so each row needs a new window, and
    // with it a new id, before anything can be drawn.
    window = drawingWindow(200, 200, &id);
    ASSERT_EQ(tvsWndSetViewRatio(window, 0.5), 1);
    ASSERT_EQ(tvsWndSetViewLogCenter(window, 0, 0), 1);
    r.build(*this);
    // The mode is set apart from the trace call and outlasts it. It is put back right after the
    // trace, before any ASSERT that could leave the test, so that a failing row does not hand its
    // mode on.
    sysOtlinSetConstMode(r.constMode);
    // Boxes pile up across traces; without this the count checked below would include those of
    // earlier rows.
    rk::clearShownBoxes();
    Traced t = trace(r.seed, r.limit);
    sysOtlinSetConstMode(kOtlinConstAll);
    EXPECT_EQ(t.result, 1);
    // An ASSERT, because the loops below index the elements by this count.
    ASSERT_EQ(t.count, r.count);
    EXPECT_EQ(t.sense, r.sense);
    for (uint16_t i = 0; i < t.count; ++i) {
      EXPECT_NE(t.ents[i], nullptr);
      EXPECT_EQ(t.ents[i]->flags & kEntFlagVirtual, 0) << i;
      if (i + 1 < t.count) {
        // Consecutive elements have to meet: the end of one is the start of the next, in the
        // direction of travel and not in the direction the entity was drawn.
        EXPECT_LT(gap(endOf(t.el[i]), startOf(t.el[i + 1])), 1e-6) << i;
      }
    }
    if (r.closed) expectClosed(t);
    // Reaching the limit already counts as being limited, not just passing it. Limit 1 with one
    // element gives 1 <= 1: one box and stepped 0. The lone line also has one element, but with
    // limit 100 it is an ordinary dead end: no box and stepped 1.
    bool limited = r.limit <= r.count;
    ASSERT_EQ(rk::shownBoxes().size(), limited ? 1u : 0u);
    if (limited) {
      // Bits 4 to 7 of a message box style select its icon; 0x30 is the exclamation mark.
      EXPECT_EQ(rk::shownBoxes()[0].style & 0xF0u, 0x30u);
    }
    EXPECT_EQ(t.stepped, limited ? 0 : 1);
  }
}

TEST_F(Trace, RectangleElementsCarryTheirTags) {
  rectangle({-10, -10}, {10, 10});
  Traced t = trace({0, -9.5});
  ASSERT_EQ(t.count, 4);
  // The first side runs west with the seed on its right; then clockwise.
  EXPECT_NEAR(t.el[0].line.start.x, 10, 1e-9);
  // From x = 10 to x = -10 is west along the bottom, and the seed at y = -9.5 lies above it, which
  // is to the right. The next element then climbs the left side and ends at y = 10.
  EXPECT_NEAR(t.el[0].line.end.x, -10, 1e-9);
  EXPECT_NEAR(t.el[1].line.end.y, 10, 1e-9);
  for (uint16_t i = 0; i < 4; ++i) {
    EXPECT_EQ(t.el[i].kind, kEntLine);
    EXPECT_EQ(t.el[i].flag1, 1);
    EXPECT_EQ(t.el[i].flag2, 1);
    EXPECT_EQ(t.el[i].flag6, 0);
  }
  EXPECT_NEAR(t.point.x, 10, 1e-9) << "the point ends where the outline closed";
  EXPECT_NEAR(t.point.y, -10, 1e-9);
}

TEST_F(Trace, OutZoneRestrictsTheStepsNotTheFirstPick) {
  rectangle({-10, -10}, {10, 10});
  // The zone spans x from 9 to 11. The bottom side reaches into it but also runs far out of it, so
  // it stays unmarked like the left side.
  Vector a{9, -11}, b{11, 11};  // only the right side lies inside
  ASSERT_EQ(sysOtlinSetOutZone(id, &a, &b, 0), 1);
  // The seed picks the unmarked bottom side all the same. The run west ends at (-10, -10), where
  // only the unmarked left side goes on; the marked right side touches the start of the run, not
  // its end, and so cannot help.
  Traced t = trace({0, -9.5});
  EXPECT_EQ(t.result, 1);
  EXPECT_EQ(t.count, 1) << "the bottom side is picked, the unmarked left side is no step";
  Vector c{-11, -11}, d{11, 11};
  // Widened to take in the whole rectangle, the zone marks all four sides and the trace closes
  // again. No clearing is needed in between.
  ASSERT_EQ(sysOtlinSetOutZone(id, &c, &d, 0), 1);
  EXPECT_EQ(trace({0, -9.5}).count, 4);
  ASSERT_EQ(sysOtlinClrOutZone(id), 1);
  FindHndl f{};
  EntityHndl h{};
  // Clearing has to take the mark off each entity; one left behind would show up here.
  for (int ok = tvsEnthGetFirst(id, &f, &h); ok; ok = tvsEnthGetNext(&f, &h)) EXPECT_EQ(h.ent->flags & kEntFlagOutZone, 0);
  // A drawing without entities has nothing to mark or unmark, and both calls answer 0 for it.
  DrawingId empty = sysDbWorkNewCreate();
  EXPECT_EQ(sysOtlinClrOutZone(empty), 0);
  EXPECT_EQ(sysOtlinSetOutZone(empty, &c, &d, 0), 0);
}

TEST_F(Trace, RefusedPushWritesNothing) {
  // A point entity has parameters that can be read but cannot be an outline element, so it gets
  // past the reading and is refused by the push itself.
  EntRecord* pt = put(sysDbPutPont, PontParam{{1, 1}, 1});
  EntRecord* ln = line({0, 0}, {5, 0});
  ASSERT_NE(pt, nullptr);
  SubEnt el[2];
  // The fill pattern makes any write to the elements visible, even a write of zeros.
  std::memset(el, 0x5A, sizeof el);
  // This address is only compared, never followed. It shows whether the refused push touched the
  // entity list.
  EntRecord* sentinel = reinterpret_cast<EntRecord*>(uintptr_t{0x1234});
  EntRecord* ents[2] = {sentinel, sentinel};
  uint16_t count = 0;
  EntParam p{};
  ASSERT_NE(sysDbGetEntParam(pt, &p), 0);
  EXPECT_EQ(sysOtlinPushSubEnt(el, &count, ents, &pt, &p), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ents[0], sentinel);
  EXPECT_EQ(el[0].kind, 0x5A);
  ASSERT_NE(sysDbGetEntParam(ln, &p), 0);
  // The same arrays serve for the accepted push, which has to use slot 0 because the refusal left
  // the count at 0. flag6 still holds the fill pattern before the call, so reading 0 afterwards
  // proves that the push sets it.
  EXPECT_EQ(sysOtlinPushSubEnt(el, &count, ents, &ln, &p), 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ents[0], ln);
  EXPECT_EQ(el[0].kind, kEntLine);
  EXPECT_EQ(el[0].flag6, 0);
}

TEST_F(Trace, NoDrawingOrNothingPicked) {
  // Nothing has been drawn yet. Picking nothing is a success with no elements, unlike the call
  // without a window at the end of this test, which answers 0.
  Traced t = trace({0, 0});
  EXPECT_EQ(t.result, 1) << "nothing picked";
  EXPECT_EQ(t.count, 0);
  uint16_t count = 0, mark = 0;
  uint8_t stepped = 0;
  int16_t sense = 1;
  Vector p{0, 0};
  SubEnt el[1];
  EntRecord* ents[1];
  EXPECT_EQ(sysOtlinOutLineAuto(nullptr, &p, el, &count, ents, 0, &stepped, &sense, &mark, 1), 0);
}

// Step rules seen through traces: the seed picks the line from (0, 0) to
// (20, 0) and the trace runs east to P = (20, 0) with the seed on its left
// (sense -1) or, the drawing mirrored in y, on its right (sense +1): either
// way it turns toward the seed's side, +y times the flip.
struct StepRow {
  const char* why;
  // Draws what surrounds the base line; the test itself puts the line from (0, 0) to (20, 0)
  // first.
  std::function<void(Trace&, double)> build;  // flip: +1 or -1 (mirror in y)
  uint16_t count;
  // Receives the flip as well, so that expected y values and arc directions can be mirrored with
  // the drawing. It may be null where the count says everything, and the caller tests for that.
  std::function<void(const Traced&, double)> check;
};

TEST_F(Trace, StepRulesForBothSenses) {
  // Only y is mirrored. Checks on x therefore hold unchanged for both senses, while checks on y
  // carry the factor f.
  auto v = [](double x, double y, double f) { return Vector{x, y * f}; };
  const StepRow rows[] = {
      {"corner: the turn toward the seed wins",
       [&](Trace& t, double f) {
         // Both lines start at P, one to each side. With f = 1 the seed is at (15, 0.5), above the
         // run, so the line ending at y = 10 has to win although the other was drawn first.
         t.line(v(20, 0, f), v(20, -10, f));
         t.line(v(20, 0, f), v(20, 10, f));
       },
       2, [&](const Traced& t, double f) { EXPECT_NEAR(t.el[1].line.end.y, 10 * f, 1e-9); }},
      {"a line through P: only the preferred half, from P",
       [&](Trace& t, double f) { t.line(v(20, 10, f), v(20, -10, f)); }, 2,
       [&](const Traced& t, double f) {
         // The crossing line is drawn from y = 10 to y = -10 for f = 1, yet the element runs from
         // 0 to 10: it is cut at P and runs against the direction in which the entity was drawn.
         EXPECT_NEAR(t.el[1].line.start.y, 0, 1e-9);
         EXPECT_NEAR(t.el[1].line.end.y, 10 * f, 1e-9);
       }},
      {"T-junctions ahead of R: the nearer wins and cuts L",
       [&](Trace& t, double f) {
         // Both stubs stand between the seed's x = 15 and P at x = 20. The one at 17 is met first,
         // although it was drawn second, so the first element is shortened from 20 to 17 and the
         // next starts there. The stub at x = 10 in the following row lies behind the seed and is
         // not met at all.
         t.line(v(18, 0, f), v(18, 10, f));
         t.line(v(17, 0, f), v(17, 10, f));
       },
       2,
       [&](const Traced& t, double f) {
         EXPECT_NEAR(t.el[0].line.end.x, 17, 1e-9);
         EXPECT_NEAR(t.el[1].line.start.x, 17, 1e-9);
         EXPECT_NEAR(t.el[1].line.end.y, 10 * f, 1e-9);
       }},
      {"a branch behind R is no T-junction",
       [&](Trace& t, double f) { t.line(v(10, 0, f), v(10, 10, f)); }, 1, nullptr},
      {"tangent circle at P: the tangent departure by its bend",
       [&](Trace& t, double f) { t.circle(v(20, 5, f), 5); }, 3,
       [&](const Traced& t, double f) {
         // The circle about (20, 5) touches the base line at P. For f = 1 a direction of -1 is
         // clockwise: from (20, 0) through (15, 5) to (20, 10), then as a third element through
         // (25, 5) back to (20, 0). Mirroring reverses the turning sense, hence -f.
         ASSERT_EQ(t.el[1].kind, kEntArc);
         EXPECT_EQ(t.el[1].arc.direction, -f) << "the half circle hugging the turn, back west";
         EXPECT_NEAR(t.el[1].arc.end.y, 10 * f, 1e-9);
         ASSERT_EQ(t.el[2].kind, kEntArc) << "then on round its own circle, back to P";
         EXPECT_EQ(t.el[2].arc.direction, -f);
         EXPECT_NEAR(t.el[2].arc.end.x, 20, 1e-9);
         EXPECT_NEAR(t.el[2].arc.end.y, 0, 1e-9);
       }},
      {"collinear overlapping line: no cut, straight on",
       [&](Trace& t, double f) { t.line(v(17, 0, f), v(30, 0, f)); }, 2,
       [&](const Traced& t, double) {
         // The overlapping line starts at x = 17, ahead of the seed just like a stub, but runs
         // along the first line. It must not cut there: the first element keeps its end at 20 and
         // the second goes on to 30.
         EXPECT_NEAR(t.el[0].line.end.x, 20, 1e-9);
         EXPECT_NEAR(t.el[1].line.end.x, 30, 1e-9);
       }},
      {"P on the view border: no step",
       [&](Trace& t, double f) {
         // The base line is prolonged exactly to the view's border and a further line starts
         // there. The trace takes the prolongation and then stops, so the count is 2 and not 3.
         double x = t.viewMaxX();
         t.line(v(20, 0, f), v(x, 0, f));
         t.line(v(x, 0, f), v(x, 10, f));
       },
       2, [&](const Traced& t, double) { EXPECT_EQ(t.el[1].line.end.x, viewMaxX()); }},
  };
  for (const StepRow& r : rows) {
    // Each row runs twice, and the flip is part of the trace label so that a failure tells which
    // sense broke.
    for (double f : {1.0, -1.0}) {
      SCOPED_TRACE(std::string(r.why) + (f > 0 ? " (+1)" : " (-1)"));
      while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
      window = drawingWindow(200, 200, &id);
      ASSERT_EQ(tvsWndSetViewRatio(window, 0.5), 1);
      ASSERT_EQ(tvsWndSetViewLogCenter(window, 0, 0), 1);
      line({0, 0}, {20, 0});
      r.build(*this, f);
      // The seed sits 0.5 off the base line at x = 15, nearer the end at 20 than the one at 0, and
      // changes sides with f.
      Traced t = trace({15, 0.5 * f});
      EXPECT_EQ(t.result, 1);
      EXPECT_EQ(t.sense, f > 0 ? -1 : 1);
      ASSERT_EQ(t.count, r.count);
      // A cut moves only the end of the first element; its start stays at the far end of the base
      // line.
      EXPECT_NEAR(t.el[0].line.start.x, 0, 1e-9);
      if (r.check) r.check(t, f);
    }
  }
}

TEST_F(Trace, ArcsOnTheLastArcsCircle) {
  arc({0, 0}, 10, 0, kPi);
  // This arc covers the first 45 degrees of the same circle and also begins at (10, 0), so by its
  // end point alone it would look like a way on.
  EntRecord* inside = arc({0, 0}, 10, 0, kPi / 4);
  // The seed nearer the arc's start: the arc is run clockwise to P = (10, 0).
  Traced t = trace({0.5, 9.5});
  ASSERT_EQ(t.sense, -1);
  EXPECT_EQ(t.count, 1) << "an arc lying within the last arc's span is no way on";
  while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
  window = drawingWindow(200, 200, &id);
  ASSERT_EQ(tvsWndSetViewRatio(window, 0.5), 1);
  ASSERT_EQ(tvsWndSetViewLogCenter(window, 0, 0), 1);
  arc({0, 0}, 10, 0, kPi);
  // Deleting the drawings ended the life of the first pair of arcs, so the pointer is taken anew
  // for the comparison below.
  inside = arc({0, 0}, 10, 0, kPi / 4);
  // Now a real way on leaves the same point. The trace has to take the line and still ignore the
  // inner arc, which shows that the arc is skipped rather than ending the search.
  line({10, 0}, {10, -10});
  t = trace({0.5, 9.5});
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(t.el[1].kind, kEntLine);
  EXPECT_NE(t.ents[1], inside);
}

TEST_F(Trace, EllipticSuccessors) {
  line({0, 0}, {20, 0});
  // With centre (20, 5) and half axes 8 and 5, the angle -90 degrees gives (20, 0), so the arc
  // begins exactly where the base line ends.
  EntRecord* e1 = earc({20, 5}, 8, 5, -kPi / 2, 0);
  ASSERT_NE(e1, nullptr);
  Traced without = trace({15, 0.5});
  EXPECT_EQ(without.count, 1) << "without the option elliptic arcs take no part";
  // The last argument admits elliptic arcs; the drawing is the same as for the trace before.
  Traced t = trace({15, 0.5}, 100, 1);
  EXPECT_EQ(t.result, 1);
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(t.el[1].kind, kEntEarc);
  EXPECT_EQ(t.ents[1], e1);
  EXPECT_NEAR(t.el[1].ellipse.start.x, 20, 1e-9);
  // The mirrored arc also starts at (20, 0), on the side away from the seed. The turn toward the
  // seed does not decide between two elliptic arcs: the whole trace is refused.
  earc({20, -5}, 8, 5, kPi / 2, 0);
  EXPECT_EQ(trace({15, 0.5}, 100, 1).result, 0) << "two elliptic successors conflict";
}

TEST_F(Trace, MultiPickOutlineClosedByTheFinishingJoin) {
  // Four sides that overshoot one another, each picked on its own in the
  // order of travel: the first runs west with the seed on its right.
  line({-12, -10}, {12, -10});
  // The sides cross at (10, 10) and its mirror images, but each runs on to 12. No side ends on
  // another, so each trace stops after its one element and the next side must be picked by hand.
  line({10, -12}, {10, 12});
  line({12, 10}, {-12, 10});
  line({-10, 12}, {-10, -12});
  Traced t = trace({0, -9.5});
  ASSERT_EQ(t.count, 1);
  pickAgain(t, {-9.5, 0});
  pickAgain(t, {0, 9.5});
  pickAgain(t, {9.5, 0});
  ASSERT_EQ(t.result, 1);
  ASSERT_EQ(t.count, 4);
  // The mark handed back by the tracing goes into the join. The join has to cut the overshooting
  // ends and link the last side with the first.
  EXPECT_EQ(sysOtlinAutoFinJob(t.point, t.el.data(), &t.count, t.ents.data(), 0, t.mark), 1);
  expectClosed(t);
  // Every start must have moved from 12 to a crossing at 10, so all the overhanging pieces of
  // length 2 are gone.
  for (uint16_t i = 0; i < 4; ++i) {
    Vector s = startOf(t.el[i]);
    EXPECT_NEAR(std::fabs(s.x), 10, 1e-9) << i;
    EXPECT_NEAR(std::fabs(s.y), 10, 1e-9) << i;
  }
}

TEST_F(Trace, FinishingJoinThatDoesNothingAnswers0) {
  line({-12, -10}, {12, -10});
  line({10, -12}, {10, 12});
  line({12, 10}, {-12, 10});
  Traced t = trace({0, -9.5});
  EXPECT_EQ(sysOtlinAutoFinJob(t.point, t.el.data(), &t.count, t.ents.data(), 0, 0), 0) << "one element";
  pickAgain(t, {9.5, 0});
  pickAgain(t, {0, 9.5});
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(sysOtlinAutoFinJob(t.point, t.el.data(), &t.count, t.ents.data(), 0, 0), 0)
      << "three lines are left to the clipping";
  // With three elements a mark of 7 points behind the last one; it is answered with 0.
  EXPECT_EQ(sysOtlinAutoFinJob(t.point, t.el.data(), &t.count, t.ents.data(), 0, 7), 0) << "mark past the count";
}

// ---------------------------------------------------------------- property test
// The even-odd test of a point against the chain, arcs walked in small chords.
bool inside(const Traced& t, Vector p) {
  std::vector<Vector> poly;
  for (uint16_t i = 0; i < t.count; ++i) {
    const SubEnt& e = t.el[i];
    if (e.kind == kEntLine) {
      // Only the start goes in, since the end is the next element's start. That makes the polygon
      // right only for a closed chain, which the caller checks beforehand.
      poly.push_back(e.line.start);
      continue;
    }
    Vector c = e.arc.centre;
    double a0 = std::atan2(e.arc.start.y - c.y, e.arc.start.x - c.x);
    double a1 = std::atan2(e.arc.end.y - c.y, e.arc.end.x - c.x);
    double sweep = a1 - a0;
    // The difference of two atan2 values may have the wrong sign for the direction. From 135 to
    // -135 degrees it is -270; counter-clockwise one turn is added and gives 90. Equal angles
    // become a full turn, not an empty arc.
    if (e.arc.direction > 0) {
      while (sweep <= 0) sweep += 2 * kPi;
    } else {
      while (sweep >= 0) sweep -= 2 * kPi;
    }
    // k stops at 63, so the end point is left to the next element.
    for (int k = 0; k < 64; ++k) poly.push_back(polar(c, e.arc.radius, a0 + sweep * k / 64));
  }
  bool in = false;
  // j begins at the last point, which brings in the closing edge. For an empty polygon the
  // subtraction wraps around, but the loop body is not entered.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vector &a = poly[i], &b = poly[j];
    // Comparing both ends with the same strict test counts a corner at the height of p once for a
    // passing edge, and lets horizontal edges drop out before the division by b.y - a.y.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

TEST_F(Trace, RandomPolygonsCloseAroundTheirSeed) {
  // The fixed seed repeats the same rounds in each run, so a reported round number can be looked
  // into again.
  std::mt19937 rng(20261217);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    window = drawingWindow(200, 200, &id);
    ASSERT_EQ(tvsWndSetViewRatio(window, 0.5), 1);
    ASSERT_EQ(tvsWndSetViewLogCenter(window, 0, 0), 1);
    int n = 4 + static_cast<int>(unit(rng) * 6);
    std::vector<double> angles;
    // Each corner stays between 0.2 and 0.8 of its own slot of 360/n degrees. The angles therefore
    // rise, and neighbours are at most 1.6 slots apart: 144 degrees for n = 4. Below 180 degrees
    // the origin stays inside and the polygon cannot cross itself.
    for (int i = 0; i < n; ++i) angles.push_back((i + 0.2 + 0.6 * unit(rng)) * 2 * kPi / n);
    std::vector<Vector> v;
    for (double a : angles) v.push_back(polar({0, 0}, 15 + 15 * unit(rng), a));
    int seedEdge = static_cast<int>(unit(rng) * n);
    std::vector<std::pair<Vector, Vector>> lines;
    for (int i = 0; i < n; ++i) {
      Vector a = v[i], b = v[(i + 1) % n];
      double len = gap(a, b);
      // The corners run counter-clockwise, so turning dir to the right points outward: a bottom
      // edge with dir (1, 0) gets out (0, -1).
      Vector dir{(b.x - a.x) / len, (b.y - a.y) / len}, out{dir.y, -dir.x};
      // The seed's edge is kept straight and without a stub, so that the seed computed from its
      // midpoint below is right beside it.
      if (i != seedEdge && unit(rng) < 0.4) {
        double h = len * (0.05 + 0.1 * unit(rng));  // sagitta, bulging outward
        // Radius from chord and sagitta: len = 20 and h = 2 give (100 + 4) / 4 = 26. The centre
        // then lies r - h = 24 inward of the chord's middle, and the arc peaks 2 outside it.
        double r = (len * len / 4 + h * h) / (2 * h);
        Vector mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        Vector c{mid.x - out.x * (r - h), mid.y - out.y * (r - h)};
        ASSERT_NE(put(sysDbPutArc, ArcParam{c, a, b, r, 1}), nullptr);
      } else {
        lines.push_back({a, b});
        line(a, b);
        if (i != seedEdge && unit(rng) < 0.5) {  // a T-junction: a stub standing out of the edge
          // The stub stands at a third of the edge and points outward, so the way round the seed
          // has to pass it by.
          Vector foot{a.x + dir.x * len / 3, a.y + dir.y * len / 3};
          line(foot, {foot.x + out.x * 3, foot.y + out.y * 3});
        }
      }
    }
    Vector a = v[seedEdge], b = v[(seedEdge + 1) % n];
    double len = gap(a, b);
    // The edge direction turned to the left points inward, opposite to out above; the seed lies
    // 0.3 inside the middle of its edge.
    Vector seed{(a.x + b.x) / 2 + (a.y - b.y) / len * 0.3, (a.y + b.y) / 2 + (b.x - a.x) / len * 0.3};
    Traced t = trace(seed, 100);
    ASSERT_EQ(t.result, 1);
    ASSERT_GT(t.count, 2);
    EXPECT_LE(t.count, 100);
    expectClosed(t);
    for (uint16_t i = 0; i < t.count; ++i) {
      EntParam p{};
      // Each element is compared with the entity it came from. Cutting may shorten an element, but
      // both its ends must still lie on the entity's line or circle.
      ASSERT_NE(sysDbGetEntParam(t.ents[i], &p), 0);
      const SubEnt& e = t.el[i];
      for (Vector q : {startOf(e), endOf(e)}) {
        if (e.kind == kEntLine) {
          Vector foot;
          EXPECT_LT(tvsVclcPerLin(&p.line.start, &p.line.end, &q, &foot), 1e-6) << i;
        } else {
          EXPECT_NEAR(gap(q, p.arc.centre), p.arc.radius, 1e-6) << i;
        }
      }
    }
    // A closed chain could still be the wrong one; this makes sure that it goes round the seed.
    EXPECT_TRUE(inside(t, seed));
  }
}

}  // namespace
