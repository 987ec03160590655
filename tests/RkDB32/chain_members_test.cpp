// Adding and removing chain members: where a picked position falls on a
// member, splits, insertions and appends on stacks and series chains with
// their levels and intervals, mould copies, deletions handing a member's
// span or level to its neighbours, the value text under a dimension scale,
// one undo giving the old chain back, and a failure at any allocation
// leaving the drawing as it was.
#include <cmath>
#include <string>
#include <vector>

#include "dimension_fixture.h"

namespace {

using dimtest::pointOf;

constexpr uint16_t kChain = 124;
constexpr uint16_t kLevel = 116;
constexpr uint16_t kKind = 112;
constexpr uint16_t kChanged = 130;
constexpr uint16_t kInterval = 521;

// The state a failed call must leave: the live entities in order with
// their codes, levels, intervals and undo marks.
struct Snapshot {
  std::vector<EntRecord*> live;
  std::vector<int> codes, levels;
  std::vector<double> intervals;
  std::vector<uint32_t> marks;
  bool operator==(const Snapshot&) const = default;
};

class ChainMembers : public dimtest::DimensionTest {
 protected:
  void SetUp() override {
    DimensionTest::SetUp();
    DefDimension d{};
    ASSERT_EQ(tvsDbGetDefDimension(id, &d), 1);
    span = d.span;
    ASSERT_GT(span, 0);
  }
  uint8_t byteOf(EntRecord* e, uint16_t code) const {
    EntityHndl h = handle(e);
    return tvsEnthGetByte(&h, code);
  }
  double realOf(EntRecord* e, uint16_t code) const {
    EntityHndl h = handle(e);
    double v = 0;
    tvsEnthGetReal(&h, code, &v);
    return v;
  }
  // Linear dimensions of one value kind carrying the codes; a stack's
  // members at levels 1, 2, ... one DSPAN further out each.
  std::vector<EntRecord*> chain(std::vector<uint8_t> codes, uint8_t kind) {
    std::vector<EntRecord*> out;
    uint8_t level = 1;
    for (uint8_t c : codes) {
      EntRecord* e = diml(kind);
      EntityHndl h = handle(e);
      EXPECT_EQ(tvsEnthSetByte(&h, kChain, c), c);
      if (kind == 2) {
        if (c != 1 && !out.empty()) ++level;
        double interval = 10 + (level - 1) * span;
        EXPECT_EQ(tvsEnthSetByte(&h, kLevel, level), level);
        EXPECT_EQ(tvsEnthSetReal(&h, kInterval, &interval), 1);
      }
      out.push_back(e);
    }
    return out;
  }
  std::vector<EntRecord*> live() const {
    std::vector<EntRecord*> out;
    for (EntRecord* e : dbtest::entitiesInUse(id)) {
      if (!(e->flags & kEntFlagErased)) out.push_back(e);
    }
    return out;
  }
  template <class F>
  std::vector<int> each(F f) const {
    std::vector<int> out;
    for (EntRecord* e : live()) out.push_back(f(e));
    return out;
  }
  std::vector<int> codes() const { return each([&](EntRecord* e) { return int(byteOf(e, kChain)); }); }
  std::vector<int> levels() const { return each([&](EntRecord* e) { return int(byteOf(e, kLevel)); }); }
  // Intervals in DSPAN steps above 10.
  std::vector<int> steps() const {
    return each([&](EntRecord* e) { return int(std::lround((realOf(e, kInterval) - 10) / span)); });
  }
  Snapshot snapshot() const {
    Snapshot s;
    s.live = live();
    s.codes = codes();
    s.levels = levels();
    for (EntRecord* e : s.live) {
      s.intervals.push_back(realOf(e, kInterval));
      s.marks.push_back(e->undoCount);
    }
    return s;
  }
  // Points on the judged segment P3 P4 of a member: t 0 at P3, 1 at P4.
  Vector along(EntRecord* e, double t) const {
    Vector a = pointOf(e, 3), b = pointOf(e, 4);
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  }
  void undoOnce() {
    ASSERT_EQ(sysDbRedoStart(id), 1);
    ASSERT_EQ(sysDbUndoExecute(id), 1);
  }
  void setScale(double scale) {
    DefDimension d{};
    ASSERT_EQ(tvsDbGetDefDimension(id, &d), 1);
    d.scale = scale;
    ASSERT_EQ(tvsDbSetDefDimension(id, &d), 1);
  }

  double span = 0;
};

int appendStack(EntRecord* e, DrawingId id, Vector at, uint8_t insert, EntityHndl* out) {
  EntityHndl h = dbtest::handleOf(id, e);
  return sysEnthAppendDimnParalel(at, &h, out, insert);
}
int appendSeries(EntRecord* e, DrawingId id, Vector at, EntityHndl* out) {
  EntityHndl h = dbtest::handleOf(id, e);
  return sysEnthAppendDimnConnect(at, &h, out);
}

// A picked position on an end of the judged segment refuses both appends;
// inside it splits; outside it appends only to the last member (insert 0)
// or only before a next member (insert 1).
TEST_F(ChainMembers, WherethePositionFallsDecidesWhatAnAppendMay) {
  struct Case {
    const char* why;
    std::vector<uint8_t> codes;
    uint8_t kind;
    size_t at;
    double t;
    int insert;  // -1: the series append
    int want;
  };
  const Case cases[] = {
      {"series, on P3", {0}, 0, 0, 0.0, -1, 0},
      {"series, on P4", {0}, 0, 0, 1.0, -1, 0},
      {"series, inside", {2, 1}, 0, 0, 0.5, -1, 1},
      {"series, beyond P4 of the last", {2, 1}, 0, 1, 1.5, -1, 1},
      {"series, before P3 of the last", {2, 1}, 0, 1, -0.5, -1, 1},
      {"series, outside with a next member", {2, 1}, 0, 0, 1.5, -1, 0},
      {"stack, on P4", {2, 3}, 2, 1, 1.0, 0, 0},
      {"stack, outside the last, insert 0", {2, 3}, 2, 1, 1.5, 0, 1},
      {"stack, outside the last, insert 1", {2, 3}, 2, 1, 1.5, 1, 0},
      {"stack, outside with a next, insert 0", {2, 3}, 2, 0, 1.5, 0, 0},
      {"stack, outside with a next, insert 1", {2, 3}, 2, 0, 1.5, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    std::vector<EntRecord*> es = chain(c.codes, c.kind);
    Snapshot before = snapshot();
    EntityHndl out[2]{};
    Vector at = along(es[c.at], c.t);
    int r = c.insert < 0 ? appendSeries(es[c.at], id, at, out)
                         : appendStack(es[c.at], id, at, static_cast<uint8_t>(c.insert), out);
    EXPECT_EQ(r, c.want);
    if (!c.want) {
      EXPECT_TRUE(snapshot() == before) << "a refusal changes nothing";
    }
    EXPECT_EQ(dbtest::storeProblems(id), "");
  }
}

TEST_F(ChainMembers, SeriesSplitAndAppend) {
  // Split of a head of value kind 0: both parts turn value kind 1.
  std::vector<EntRecord*> es = chain({2, 1}, 0);
  EntityHndl out[2]{};
  Vector at = along(es[0], 0.25);
  ASSERT_EQ(appendSeries(es[0], id, at, out), 1);
  EXPECT_EQ(live(), (std::vector<EntRecord*>{out[0].ent, out[1].ent, es[1]}));
  EXPECT_EQ(codes(), (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(byteOf(out[0].ent, kKind), 1);
  EXPECT_EQ(byteOf(out[1].ent, kKind), 1);
  EXPECT_NEAR(pointOf(out[0].ent, 2).x, at.x, 1e-9) << "the first part ends at the position";
  EXPECT_NEAR(pointOf(out[1].ent, 1).x, at.x, 1e-9) << "the second part starts there";
  EXPECT_EQ(dbtest::storeProblems(id), "");

  // Append to a lone dimension of value kind 3: it heads, the new member
  // (value kind 4, no first terminal) continues from its second point.
  SetUp();
  EntRecord* lone = chain({0}, 3)[0];
  Vector p2 = pointOf(lone, 2);
  at = along(lone, 1.6);
  ASSERT_EQ(appendSeries(lone, id, at, out), 1);
  EXPECT_EQ(codes(), (std::vector<int>{2, 1}));
  EXPECT_EQ(byteOf(out[0].ent, kKind), 3);
  EXPECT_EQ(byteOf(out[1].ent, kKind), 4);
  EXPECT_EQ(byteOf(out[1].ent, 120), 0);
  EXPECT_NEAR(pointOf(out[1].ent, 1).x, p2.x, 1e-9);
  EXPECT_NEAR(pointOf(out[1].ent, 2).x, at.x, 1e-9);
  EXPECT_TRUE(lone->flags & kEntFlagErased);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(ChainMembers, MouldDimensionGetsAnUnchainedCopy) {
  EntRecord* m = dimo();
  ASSERT_NE(m, nullptr);
  EntityHndl out[2]{};
  Vector at{50, 30};
  ASSERT_EQ(appendSeries(m, id, at, out), 1);
  EXPECT_EQ(live(), (std::vector<EntRecord*>{out[0].ent, m})) << "the mould dimension stays";
  EXPECT_EQ(codes(), (std::vector<int>{0, 0}));
  EXPECT_NEAR(pointOf(out[0].ent, 2).x, 50, 1e-9);
  EXPECT_NEAR(pointOf(out[0].ent, 2).y, 30, 1e-9);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// Stack (value kind 2) H S2 S3 at levels 1, 2, 3.
TEST_F(ChainMembers, StackSplitInsertAndAppendShiftLevels) {
  struct Case {
    const char* why;
    size_t at;
    double t;
    uint8_t insert;
    std::vector<int> codes, levels, steps;
    size_t newAt;  // where the member at the picked position stands
  };
  const Case cases[] = {
      {"split the head", 0, 0.5, 0, {2, 3, 3, 3}, {1, 2, 3, 4}, {0, 1, 2, 3}, 0},
      {"split the middle level", 1, 0.5, 0, {2, 3, 3, 3}, {1, 2, 3, 4}, {0, 1, 2, 3}, 1},
      {"insert before the next level", 0, 1.5, 1, {2, 3, 3, 3}, {1, 2, 3, 4}, {0, 1, 2, 3}, 1},
      {"append after the last", 2, 1.5, 0, {2, 3, 3, 3}, {1, 2, 3, 4}, {0, 1, 2, 3}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    std::vector<EntRecord*> es = chain({2, 3, 3}, 2);
    ASSERT_EQ(levels(), (std::vector<int>{1, 2, 3}));
    EntityHndl out[2]{};
    Vector at = along(es[c.at], c.t);
    ASSERT_EQ(sysDbUndoStart(id), 1);
    ASSERT_EQ(appendStack(es[c.at], id, at, c.insert, out), 1);
    EXPECT_EQ(codes(), c.codes);
    EXPECT_EQ(levels(), c.levels);
    EXPECT_EQ(steps(), c.steps);
    std::vector<EntRecord*> now = live();
    ASSERT_EQ(now.size(), c.codes.size());
    EXPECT_NEAR(pointOf(now[c.newAt], 2).x, at.x, 1e-9) << "the new member measures to the position";
    EXPECT_EQ(dbtest::storeProblems(id), "");

    undoOnce();
    EXPECT_EQ(live(), es) << "one undo gives the old members back";
    EXPECT_EQ(levels(), (std::vector<int>{1, 2, 3}));
    EntityHndl term{}, head = handle(es[0]);
    EXPECT_EQ(sysEnthGetJointDimnTerm(&head, &term), 1);
    EXPECT_EQ(term.ent, es[2]);
  }
}

TEST_F(ChainMembers, Deletions) {
  using Del = int (*)(const EntityHndl*, EntityHndl*);
  struct Case {
    const char* why;
    std::vector<uint8_t> codes;
    uint8_t kind;
    size_t at;
    Del del;
    std::vector<int> codesAfter, levelsAfter;  // levels only for stacks
  };
  const Case cases[] = {
      {"the only member after a head: the head stands alone", {2, 1}, 0, 1, sysEnthDeleteDimnConnect, {0}, {}},
      {"stack: the only level after the head", {2, 3}, 2, 1, sysEnthDeleteDimnParalel, {0}, {1}},
      {"a series member before a level start goes alone", {2, 1, 3}, 2, 1, sysEnthDeleteDimnConnect, {2, 3}, {1, 2}},
      {"series head: the next member heads", {2, 1, 1}, 0, 0, sysEnthDeleteDimnConnect, {2, 1}, {}},
      {"series head with one follower: it stands alone", {2, 1}, 0, 0, sysEnthDeleteDimnConnect, {0}, {}},
      {"stack head: the next level heads, the rest moves in", {2, 3, 3}, 2, 0, sysEnthDeleteDimnParalel, {2, 3},
       {1, 2}},
      {"stack head with one level: it moves in alone", {2, 3}, 2, 0, sysEnthDeleteDimnParalel, {0}, {1}},
      {"stack middle level: the later ones move in", {2, 3, 3}, 2, 1, sysEnthDeleteDimnParalel, {2, 3}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    std::vector<EntRecord*> es = chain(c.codes, c.kind);
    Snapshot before = snapshot();
    ASSERT_EQ(sysDbUndoStart(id), 1);
    EntityHndl h = handle(es[c.at]), out[2]{};
    ASSERT_EQ(c.del(&h, out), 1);
    EXPECT_EQ(codes(), c.codesAfter);
    if (!c.levelsAfter.empty()) {
      EXPECT_EQ(levels(), c.levelsAfter);
    }
    EXPECT_TRUE(es[c.at]->flags & kEntFlagErased);
    EXPECT_EQ(dbtest::storeProblems(id), "");
    undoOnce();
    EXPECT_EQ(live(), before.live);
    EXPECT_EQ(codes(), before.codes);
    EXPECT_EQ(levels(), before.levels);
  }
  EntRecord* lone = chain({0}, 0)[0];
  EntityHndl h = handle(lone), out[2]{};
  EXPECT_EQ(sysEnthDeleteDimnConnect(&h, out), 0) << "an unchained dimension";
  EXPECT_EQ(sysEnthDeleteDimnParalel(&h, out), 0);
}

// A chain code outside 0 to 3 (from a foreign file) is no chain membership.
TEST_F(ChainMembers, ACodeOutsideTheTableIsNotInAChain) {
  std::vector<EntRecord*> es = chain({2, 7}, 0);
  EntityHndl h = handle(es[1]), out[2]{};
  EXPECT_EQ(sysEnthDeleteDimnConnect(&h, out), 0);
  EntityHndl head = handle(es[0]);
  EXPECT_EQ(sysEnthDeleteDimnConnect(&head, out), 0) << "a head with no member after it has no previous";
  ASSERT_EQ(appendSeries(es[1], id, along(es[1], 1.5), out), 1);
  EXPECT_EQ(byteOf(out[0].ent, kChain), 2) << "appended to as a lone dimension";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// A dimension scale other than 1 shows the measured value divided by it and
// marks the text changed; a scale of 0 is taken as 1 instead of dividing.
TEST_F(ChainMembers, NewMembersShowTheScaledValue) {
  struct Case {
    double scale;
    int changed;
  };
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.scale);
    SetUp();
    setScale(c.scale);
    EntRecord* e = chain({0}, 0)[0];
    EntityHndl out[2]{};
    Vector at = along(e, 0.5);
    ASSERT_EQ(appendSeries(e, id, at, out), 1);
    EXPECT_EQ(byteOf(out[0].ent, kChanged), c.changed);
    std::string text = dimtest::textOf(out[0].ent);
    double measured = pointOf(out[0].ent, 2).x - pointOf(out[0].ent, 1).x;
    EXPECT_NEAR(std::stod(text), c.changed ? measured / c.scale : measured, 0.051) << text;
  }
}

// Every allocation from the n-th on fails: the call gives 0 and the drawing
// holds what it held, until n is large enough for the call to succeed.
TEST_F(ChainMembers, AFailureAtAnyAllocationLeavesTheDrawingAsItWas) {
  struct Case {
    const char* why;
    std::vector<uint8_t> codes;
    uint8_t kind;
    size_t at;
    double t;
    int op;  // 0 stack append, 1 stack insert, 2 series append, 3 stack delete, 4 series delete
  };
  const Case cases[] = {
      {"stack split with a level shift", {2, 3, 3}, 2, 0, 0.5, 0},
      {"stack insert", {2, 3, 3}, 2, 0, 1.5, 1},
      {"stack append", {2, 3}, 2, 1, 1.5, 0},
      {"series split", {2, 1}, 0, 0, 0.5, 2},
      {"stack delete of the head", {2, 3, 3}, 2, 0, 0, 3},
      {"series delete of the head", {2, 1, 1}, 0, 0, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    int failures = 0;
    for (long n = 0; n < 2000; ++n) {
      SetUp();
      std::vector<EntRecord*> es = chain(c.codes, c.kind);
      ASSERT_EQ(sysDbUndoStart(id), 1);
      Snapshot before = snapshot();
      uint32_t corrections = db->corrections;
      EntityHndl h = handle(es[c.at]), out[2]{};
      Vector at = along(es[c.at], c.t);
      int r = 0;
      {
        dbtest::FailAllocationsAfter fail(n);
        switch (c.op) {
          case 0: r = sysEnthAppendDimnParalel(at, &h, out, 0); break;
          case 1: r = sysEnthAppendDimnParalel(at, &h, out, 1); break;
          case 2: r = sysEnthAppendDimnConnect(at, &h, out); break;
          case 3: r = sysEnthDeleteDimnParalel(&h, out); break;
          default: r = sysEnthDeleteDimnConnect(&h, out); break;
        }
      }
      EXPECT_EQ(dbtest::storeProblems(id), "") << n;
      if (r == 1) break;
      ++failures;
      ASSERT_EQ(db->corrections, corrections) << "the store had room for the copies";
      Snapshot after = snapshot();
      EXPECT_EQ(after.live, before.live) << n;
      EXPECT_EQ(after.codes, before.codes) << n;
      EXPECT_EQ(after.levels, before.levels) << n;
      EXPECT_EQ(after.intervals, before.intervals) << n;
      EXPECT_EQ(after.marks, before.marks) << n;
      if (HasFailure()) break;
    }
    EXPECT_GT(failures, 0) << "the call allocates";
  }
}

}  // namespace
