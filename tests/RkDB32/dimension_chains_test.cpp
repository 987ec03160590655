// Dimension chains: which dimensions count as chained, the walks along
// series chains and stacks (erased members passed over, a head right after
// another chain), the head of a stack and the stacked span counted from it,
// the recomputed chain code of one member, and the repair of chain codes
// when members are copied or moved.
#include <vector>

#include "RkEnti32/dimension_geometry.h"
#include "dimension_fixture.h"

namespace {

constexpr uint16_t kChain = 124;
constexpr uint16_t kExtLine1 = 117;

class DimensionChains : public dimtest::DimensionTest {
 protected:
  // A linear dimension of value kind `kind` carrying chain code `code`,
  // its first extension line hidden where the kind allows.
  EntRecord* member(uint8_t code, uint8_t kind = 0) {
    EntRecord* e = diml(kind);
    EntityHndl h = handle(e);
    EXPECT_EQ(tvsEnthSetByte(&h, kChain, code), code);
    if (kind <= 2) {
      EXPECT_EQ(tvsEnthSetByte(&h, kExtLine1, 0), 0);
    }
    return e;
  }
  std::vector<EntRecord*> members(std::vector<uint8_t> codes, uint8_t kind = 0) {
    std::vector<EntRecord*> out;
    for (uint8_t c : codes) out.push_back(member(c, kind));
    return out;
  }
  uint8_t byteOf(EntRecord* e, uint16_t code) const {
    EntityHndl h = handle(e);
    return tvsEnthGetByte(&h, code);
  }
  // The entity a walk export answers for e, or null when it answers 0.
  template <class Walk>
  EntRecord* walk(Walk f, EntRecord* e) const {
    EntityHndl h = handle(e);
    EntityHndl out{};
    if (!f(&h, &out)) return nullptr;
    EXPECT_EQ(out.flags, kHndlOne);
    EXPECT_EQ(out.db, db);
    return out.ent;
  }
  EntRecord* find(uint8_t code, EntRecord* e, bool forward) const {
    return walk([&](const EntityHndl* h, EntityHndl* out) { return sysEnthGetJointDimnTop(code, h, out, forward); },
                e);
  }
  // A fresh drawing holding the chain with the given members selected, and
  // a copy of member `at` made in another drawing.
  std::vector<EntRecord*> chainWithCopy(std::vector<uint8_t> codes, uint8_t kind, std::vector<size_t> selected,
                                        size_t at, EntityHndl* copy) {
    SetUp();
    std::vector<EntRecord*> es = members(codes, kind);
    for (size_t i : selected) es[i]->flags |= kEntFlagSelected;
    EntityHndl h = handle(es[at]);
    EXPECT_EQ(tvsEnthDupHndl(&h, sysDbWorkNewCreate(), copy, 15), 1);
    return es;
  }
  // The live entities in list order.
  std::vector<EntRecord*> live() const {
    std::vector<EntRecord*> out;
    for (EntRecord* e : dbtest::entitiesInUse(id)) {
      if (!(e->flags & kEntFlagErased)) out.push_back(e);
    }
    return out;
  }
  std::vector<uint8_t> liveCodes() const {
    std::vector<uint8_t> out;
    for (EntRecord* e : live()) out.push_back(byteOf(e, kChain));
    return out;
  }
};

TEST_F(DimensionChains, OnlyLinearMouldAndOneSidedDimensionsWithAChainCodeAreChained) {
  EntRecord* line = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* mould = dimo();
  EntRecord* oneSided = dims();
  EntRecord* angular = dima();
  EntityHndl h = handle(mould);
  ASSERT_EQ(tvsEnthSetByte(&h, kChain, 2), 2);
  h = handle(oneSided);
  ASSERT_EQ(tvsEnthSetByte(&h, kChain, 1), 1);
  struct Case {
    const char* why;
    EntRecord* e;
    int want;
  };
  const Case cases[] = {
      {"linear, code 0", member(0), 1},   {"linear, series member", member(1), 2},
      {"linear, head", member(2), 2},     {"linear, level start", member(3), 2},
      {"linear, code 4", member(4), 1},   {"mould head", mould, 2},
      {"one-sided member", oneSided, 2},  {"angular dimension", angular, 1},
      {"a line", line, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntityHndl one = handle(c.e);
    EXPECT_EQ(tvsEnthCheckDimn(&one), c.want);
  }
  EntityHndl empty{};
  EXPECT_EQ(tvsEnthCheckDimn(&empty), 0);
  EXPECT_EQ(tvsEnthCheckDimn(nullptr), 0);
  EntityHndl all{};
  ASSERT_EQ(tvsEnthGetAll(id, &all), 1);
  EXPECT_EQ(tvsEnthCheckDimn(&all), 0) << "a set handle is no single dimension";
}

TEST_F(DimensionChains, SeriesChainWalksStopAtTheNextHeadOrAnUnchainedEntity) {
  // H a b | line | G c | lone | L d
  std::vector<EntRecord*> first = members({2, 1, 1});
  dbtest::putLine(id, 0, 0, 1, 1);
  std::vector<EntRecord*> second = members({2, 1});
  EntRecord* lone = member(2);
  std::vector<EntRecord*> third = members({2, 1});
  EntRecord *H = first[0], *a = first[1], *b = first[2], *G = second[0], *c = second[1], *L = third[0];

  using Walk = int (*)(const EntityHndl*, EntityHndl*);
  struct Case {
    const char* why;
    Walk walk;
    EntRecord* from;
    EntRecord* want;  // null: none
  };
  const Case cases[] = {
      {"next of the head", sysEnthGetJointDimnNext, H, a},
      {"next of a series member", sysEnthGetJointDimnNext, a, b},
      {"a line ends the chain", sysEnthGetJointDimnNext, b, nullptr},
      {"the next head belongs to another chain", sysEnthGetJointDimnNext, c, nullptr},
      {"a head followed by a head stands alone", sysEnthGetJointDimnNext, lone, nullptr},
      {"last member from the head", sysEnthGetJointDimnTerm, H, b},
      {"the last member is its own last", sysEnthGetJointDimnTerm, b, b},
      {"a lone head is its own last", sysEnthGetJointDimnTerm, lone, lone},
      {"previous of a series member", sysEnthGetJointDimnPrevious, b, a},
      {"the first entity has no previous", sysEnthGetJointDimnPrevious, H, nullptr},
      {"a line before a head is no member", sysEnthGetJointDimnPrevious, G, nullptr},
      {"a head right after a chain sees its last member", sysEnthGetJointDimnPrevious, lone, c},
      {"a head right after a lone head sees it", sysEnthGetJointDimnPrevious, L, lone},
      {"head of a series member", tvsEnthDimnParent, b, H},
      {"a head is its own head", tvsEnthDimnParent, H, H},
      {"head past a line", tvsEnthDimnParent, c, G},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    EXPECT_EQ(walk(k.walk, k.from), k.want);
  }
  EXPECT_EQ(find(2, G, false), G);
  EXPECT_EQ(find(2, b, true), nullptr) << "the line ahead ends a forward search";
  EXPECT_EQ(find(2, c, true), lone);
}

TEST_F(DimensionChains, ErasedEntitiesAreInvisibleToEveryWalk) {
  // H x a y, with x (a member) and y (a line) erased.
  EntRecord* H = member(2);
  EntRecord* x = member(1);
  EntRecord* a = member(1);
  EntRecord* y = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* b = member(1);
  ASSERT_EQ(sysDbDeleteEnt(db, x), 1);
  ASSERT_EQ(sysDbDeleteEnt(db, y), 1);
  EXPECT_EQ(walk(sysEnthGetJointDimnNext, H), a);
  EXPECT_EQ(walk(sysEnthGetJointDimnNext, a), b) << "an erased line does not end the chain";
  EXPECT_EQ(walk(sysEnthGetJointDimnPrevious, a), H);
  EXPECT_EQ(walk(sysEnthGetJointDimnTerm, H), b);
  EXPECT_EQ(walk(tvsEnthDimnParent, b), H);

  // A member whose only entities before it are erased has no previous one.
  ASSERT_EQ(sysDbDeleteEnt(db, H), 1);
  EXPECT_EQ(walk(sysEnthGetJointDimnPrevious, a), nullptr);
  EXPECT_EQ(walk(tvsEnthDimnParent, a), nullptr);
}

TEST_F(DimensionChains, StackSearchesFindLevelStartsAndTheHead) {
  // H a | S2 b | S3 c, all stacked (value kind 2).
  std::vector<EntRecord*> s = members({2, 1, 3, 1, 3, 1}, 2);
  EntRecord *H = s[0], *a = s[1], *S2 = s[2], *b = s[3], *S3 = s[4], *c = s[5];
  EXPECT_EQ(walk(sysEnthGetJointDimnTerm, H), c) << "level starts continue the chain";
  EXPECT_EQ(walk(sysEnthGetJointDimnNext, a), S2);
  EXPECT_EQ(find(3, b, false), S2);
  EXPECT_EQ(find(3, S2, false), S2) << "a level start finds itself";
  EXPECT_EQ(find(3, a, false), H) << "the head ends a backward search";
  EXPECT_EQ(find(1, b, false), b);
  EXPECT_EQ(find(3, a, true), S2);
  EXPECT_EQ(find(3, S3, true), nullptr) << "nothing ahead";
  EXPECT_EQ(find(2, a, true), nullptr);
  EXPECT_EQ(walk(tvsEnthDimnParent, c), H);

  EXPECT_EQ(walk(sysEnthGetDstdTop, c), H);
  EXPECT_EQ(walk(sysEnthGetDstdTop, H), H);
  EXPECT_EQ(walk(sysEnthGetDstdTop, S3), H);
  EntRecord* series = member(1, 0);
  EXPECT_EQ(walk(sysEnthGetDstdTop, series), nullptr) << "only stacked dimensions have a stack head";
  dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* behindLine = member(1, 2);
  EXPECT_EQ(walk(sysEnthGetDstdTop, behindLine), nullptr) << "a line on the way ends the search";
  EntRecord* unchained = member(1, 0);
  EXPECT_EQ(walk(tvsEnthDimnParent, unchained), nullptr);
}

// The geometry kernel's stacked span takes the interval of the stack's
// head: a level-2 member spanning twice that interval spans one less.
TEST_F(DimensionChains, StackedSpanCountsFromTheStackHead) {
  std::vector<EntRecord*> s = members({2, 1}, 2);
  EntityHndl b = handle(s[1]);
  ASSERT_EQ(tvsEnthSetByte(&b, 116, 2), 2);
  double span = 20;
  sysFgclcDstdSpan(id, s[1], &span, 0);
  EXPECT_DOUBLE_EQ(span, 10);
  ASSERT_EQ(tvsEnthSetByte(&b, kChain, 0), 0);
  ASSERT_EQ(sysDbDeleteEnt(db, s[0]), 1);
  span = 20;
  sysFgclcDstdSpan(id, s[1], &span, 0);
  EXPECT_EQ(span, 20) << "no head, no change";
}

TEST_F(DimensionChains, SetJointRecomputesOneMembersCode) {
  struct Case {
    const char* why;
    std::vector<uint8_t> codes;
    uint8_t kind;
    size_t at;
    int want;                    // the result
    std::vector<uint8_t> after;  // the codes afterwards
  };
  const Case cases[] = {
      {"series member with a next member heads", {2, 1, 1}, 0, 1, 2, {2, 2, 1}},
      {"series member at the end stays one", {2, 1}, 0, 1, 1, {2, 1}},
      {"level start without a next member becomes a series member", {2, 3}, 2, 1, 1, {2, 1}},
      {"level start with a next member heads, the stack ahead untouched", {2, 3, 1, 3}, 2, 1, 2, {2, 2, 1, 3}},
      {"stacked series member also makes the level start ahead a head", {2, 1, 1, 3, 1}, 2, 1, 2, {2, 2, 1, 2, 1}},
      {"stacked series member with no level start ahead", {2, 1, 1}, 2, 1, 0, {2, 2, 1}},
      {"unchained: its own code, nothing written", {0, 1}, 0, 0, 0, {0, 1}},
      {"head: its own code, nothing written", {2, 1}, 0, 0, 2, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();  // a fresh drawing per row
    std::vector<EntRecord*> es = members(c.codes, c.kind);
    EntityHndl h = handle(es[c.at]);
    EXPECT_EQ(sysEnthSetJoint(&h), c.want);
    EXPECT_EQ(liveCodes(), c.after);
  }
  EntRecord* angular = dima();
  EntityHndl h = handle(angular);
  EXPECT_EQ(sysEnthSetJoint(&h), 255) << "a dimension without a chain code";
  EntityHndl line = handle(dbtest::putLine(id, 0, 0, 1, 1));
  EXPECT_EQ(sysEnthSetJoint(&line), 0);
}

TEST_F(DimensionChains, JointFlagRefusesAModeAboveTwoAndChangesNothing) {
  EntityHndl copy{};
  std::vector<EntRecord*> s = chainWithCopy({2, 1, 1}, 0, {1}, 1, &copy);
  ASSERT_NE(copy.ent, nullptr);
  EntityHndl h = handle(s[1]);
  size_t before = dbtest::entitiesInUse(id).size();
  for (uint8_t mode : {3, 4, 255}) {
    EXPECT_EQ(sysEnthSetDimnJointFlag(&h, &copy, mode), 0);
  }
  EXPECT_EQ(dbtest::entitiesInUse(id).size(), before);
  EXPECT_EQ(liveCodes(), (std::vector<uint8_t>{2, 1, 1}));
  EXPECT_EQ(byteOf(copy.ent, kChain), 1);
  EntityHndl empty{};
  EXPECT_EQ(sysEnthSetDimnJointFlag(&h, &empty, 1), 0);
}

// Mode 1: the copy of a member made in another drawing gets the code its
// copied neighbours leave it; the source drawing is not touched.
TEST_F(DimensionChains, JointFlagFixesACopyMadeIntoAnotherDrawing) {
  struct Case {
    const char* why;
    std::vector<uint8_t> codes;
    uint8_t kind;
    std::vector<size_t> selected;
    size_t copied;
    uint8_t wantCode;
    bool extensionShown;  // the copy's first extension line shown afterwards
  };
  const Case cases[] = {
      {"series member alone", {2, 1, 1}, 0, {1}, 1, 0, true},
      {"series member alone, value kind 1", {2, 1, 1}, 1, {1}, 1, 0, true},
      {"stacked level start alone", {2, 1, 3, 1}, 2, {2}, 2, 0, true},
      {"series member followed by a selected one heads", {2, 1, 1}, 0, {1, 2}, 1, 2, true},
      {"second of two neighbours keeps its code", {2, 1, 1}, 0, {1, 2}, 2, 1, false},
      {"head alone keeps its code", {2, 1}, 0, {0}, 0, 2, false},
      {"head after a member of another chain stands alone", {2, 1, 2, 1}, 0, {2}, 2, 0, true},
      {"series member with no member before it heads", {1, 1}, 0, {0}, 0, 2, true},
      {"value kind 4 member alone: no extension line change", {2, 1}, 4, {1}, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntityHndl copy{};
    std::vector<EntRecord*> es = chainWithCopy(c.codes, c.kind, c.selected, c.copied, &copy);
    ASSERT_NE(copy.ent, nullptr);
    EntityHndl h = handle(es[c.copied]);
    uint8_t extensionBefore = byteOf(copy.ent, kExtLine1);
    size_t inUse = dbtest::entitiesInUse(id).size();

    EXPECT_EQ(sysEnthSetDimnJointFlag(&h, &copy, 1), 1);
    EXPECT_EQ(byteOf(copy.ent, kChain), c.wantCode);
    EXPECT_EQ(byteOf(copy.ent, kExtLine1), c.extensionShown ? 1 : extensionBefore);
    EXPECT_EQ(liveCodes(), c.codes) << "the source drawing keeps its chain";
    EXPECT_EQ(dbtest::entitiesInUse(id).size(), inUse);
    EXPECT_EQ(byteOf(es[c.copied], kExtLine1), extensionBefore);
  }
}

// Mode 0: selected members leave the source chain; each neighbour that
// changes is replaced by a copy standing where it stood, the old one erased
// with an undo mark.
TEST_F(DimensionChains, JointFlagRepairsTheSourceChainByReplacements) {
  struct Case {
    const char* why;
    std::vector<uint8_t> codes;
    uint8_t kind;
    std::vector<size_t> selected;
    size_t leaving;
    std::vector<uint8_t> after;     // live codes afterwards
    std::vector<size_t> replaced;   // the members replaced, in list order
  };
  const Case cases[] = {
      {"middle member: the rest after it stands alone", {2, 1, 1, 1}, 0, {2}, 2, {2, 1, 1, 0}, {3}},
      {"middle member: the rest after it forms a chain", {2, 1, 1, 1, 1}, 0, {2}, 2, {2, 1, 1, 2, 1}, {3}},
      {"last follower: the head is released", {2, 1}, 0, {1}, 1, {0, 1}, {0}},
      {"head: its follower heads what follows", {2, 1, 1}, 0, {0}, 0, {2, 2, 1}, {1}},
      {"a selected next member is left to its own call", {2, 1, 1, 1}, 0, {0, 1}, 0, {2, 1, 1, 1}, {}},
      {"stack member: the next level heads its own chain, the head is released",
       {2, 1, 3, 1, 3},
       2,
       {1},
       1,
       {0, 1, 2, 1, 3},
       {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntityHndl copy{};
    std::vector<EntRecord*> es = chainWithCopy(c.codes, c.kind, c.selected, c.leaving, &copy);
    ASSERT_NE(copy.ent, nullptr);
    EntityHndl h = handle(es[c.leaving]);
    ASSERT_EQ(sysDbUndoStart(id), 1);

    EXPECT_EQ(sysEnthSetDimnJointFlag(&h, &copy, 0), 1);
    EXPECT_EQ(liveCodes(), c.after);
    EXPECT_EQ(byteOf(copy.ent, kChain), c.codes[c.leaving]) << "mode 0 leaves the copy alone";
    std::vector<EntRecord*> inUse = dbtest::entitiesInUse(id);
    size_t erased = 0;
    for (size_t k = 0; k < inUse.size(); ++k) {
      if (!(inUse[k]->flags & kEntFlagErased)) continue;
      ++erased;
      ASSERT_GT(k, 0u);
      EXPECT_FALSE(inUse[k - 1]->flags & kEntFlagErased) << "the replacement stands right before";
    }
    EXPECT_EQ(erased, c.replaced.size());
    for (size_t r : c.replaced) EXPECT_TRUE(es[r]->flags & kEntFlagErased);
    EXPECT_EQ(dbtest::storeProblems(id), "");

    if (c.replaced.empty()) continue;
    ASSERT_EQ(sysDbRedoStart(id), 1);
    ASSERT_EQ(sysDbUndoExecute(id), 1);
    EXPECT_EQ(live(), es) << "one undo brings the old members back";
    EXPECT_EQ(liveCodes(), c.codes);
  }
}

TEST_F(DimensionChains, ReplacedSeriesMemberShowsItsFirstExtensionLine) {
  struct Case {
    uint8_t kind;
    uint8_t want;
  };
  for (const Case& c : {Case{0, 1}, Case{2, 1}, Case{4, 0}}) {
    SCOPED_TRACE(int(c.kind));
    EntityHndl copy{};
    std::vector<EntRecord*> es = chainWithCopy({2, 1, 1}, c.kind, {1}, 1, &copy);
    ASSERT_NE(copy.ent, nullptr);
    EntityHndl h = handle(es[1]);
    uint8_t before = byteOf(es[2], kExtLine1);
    ASSERT_EQ(sysEnthSetDimnJointFlag(&h, &copy, 0), 1);
    std::vector<EntRecord*> now = live();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(byteOf(now[2], kChain), 0);
    EXPECT_EQ(byteOf(now[2], kExtLine1), c.want ? 1 : before);
  }
}

// Mode 2: a member moved within its drawing: the copy stands before the
// source, the source chain is repaired and the copy fixed.
TEST_F(DimensionChains, JointFlagOnAMoveRepairsBothSides) {
  std::vector<EntRecord*> es = members({2, 1, 1});
  es[1]->flags |= kEntFlagSelected;
  EntityHndl h = handle(es[1]), copy{};
  ASSERT_EQ(tvsEnthDupHndl(&h, 0, &copy, 3), 1);
  ASSERT_EQ(sysDbUndoStart(id), 1);
  ASSERT_EQ(sysEnthSetDimnJointFlag(&h, &copy, 2), 1);
  // The head lost its only follower and the member after the moved one
  // stands alone; the copy, no member before it any more, heads.
  std::vector<EntRecord*> now = live();
  ASSERT_EQ(now.size(), 4u);
  EXPECT_EQ(now[1], copy.ent);
  EXPECT_EQ(now[2], es[1]);
  EXPECT_EQ(liveCodes(), (std::vector<uint8_t>{0, 2, 1, 0}));
  EXPECT_EQ(byteOf(copy.ent, kExtLine1), 1);
  EXPECT_EQ(byteOf(es[1], kChain), 1) << "the source itself is the caller's to erase";
}

}  // namespace
