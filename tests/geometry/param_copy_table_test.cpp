// The copy table of entity IDs and the rewriting of parameter distances
// through it (pairs spanning several blocks, refused IDs, a block that
// cannot be had, numbers kept apart, unknown IDs left or dropped), and the
// numbering of parametric dimensions (gaps, erased ones, unnumbered ones,
// a first one that does not carry 1).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RkDB32.h"
#include "RkKinds.h"
#include "RkEnti32/param.h"
#include "RkPlatform.h"
#include "RkSys32.h"

namespace {

// A first block made as owners make it, the whole chain freed at the end.
struct CopyTable {
  // Only the first block is made here; sysParamSetCopyTableIdNum links further ones behind it, and
  // the destructor frees those too. The blocks must therefore come from the same heap.
  ParamCopyBlock* first = static_cast<ParamCopyBlock*>(sysKrnlGlobalAllocPtr(66, sizeof(ParamCopyBlock)));
  ~CopyTable() {
    while (first) {
      // The link has to be read before the block holding it is freed.
      ParamCopyBlock* next = first->next;
      sysKrnlGlobalFreePtr(first);
      first = next;
    }
  }
  size_t blocks() const {
    size_t n = 0;
    for (const ParamCopyBlock* b = first; b; b = b->next) ++n;
    return n;
  }
};

TEST(ParamCopyTable, PairsFillBlocksOfAHundredInOrder) {
  CopyTable t;
  ASSERT_NE(t.first, nullptr);
  // The 250 pairs fill two blocks and half of a third. The number alternates with id % 2, so odd
  // IDs carry 1 and even ones 0.
  for (uint32_t id = 1; id <= 250; ++id) ASSERT_EQ(sysParamSetCopyTableIdNum(t.first, id, id + 1000, id % 2), 1) << id;
  ASSERT_EQ(t.blocks(), 3u);
  const ParamCopyBlock* second = t.first->next;
  EXPECT_EQ(t.first->prev, nullptr);
  EXPECT_EQ(second->prev, t.first);
  EXPECT_EQ(second->next->prev, second);
  // Pair 101 is the first that no longer fits and has to open the second block at index 0. Pair
  // 250 then lies at index 49 of the third, because 200 pairs lie before it.
  EXPECT_EQ(second->entries[0].oldId, 101u);
  EXPECT_EQ(second->entries[0].newId, 1101u);
  EXPECT_EQ(second->entries[0].number, 1);
  EXPECT_EQ(second->next->entries[49].oldId, 250u);
  EXPECT_EQ(second->next->entries[50].oldId, 0u) << "the rest of the last block stays empty";

  // An ID of 0 is refused on either side: an unused entry reads as oldId 0, so such a pair could
  // not be told from a free place.
  EXPECT_EQ(sysParamSetCopyTableIdNum(t.first, 0, 5, 0), 0);
  EXPECT_EQ(sysParamSetCopyTableIdNum(t.first, 5, 0, 0), 0);
  EXPECT_EQ(sysParamSetCopyTableIdNum(nullptr, 5, 6, 0), 0);
}

TEST(ParamCopyTable, AFullTableWhoseNextBlockCannotBeHadRefusesThePair) {
  CopyTable t;
  // Exactly one block is filled, so the next pair cannot go in without an allocation.
  for (uint32_t id = 1; id <= 100; ++id) ASSERT_EQ(sysParamSetCopyTableIdNum(t.first, id, id, 0), 1);
  // From here each allocation fails, until -1 lifts the limit again. It is lifted before the table
  // is looked at, so that a failed check does not leave the heap switched off for later tests.
  rkHeapFailAfter(nullptr, 0);
  EXPECT_EQ(sysParamSetCopyTableIdNum(t.first, 101, 101, 0), 0);
  rkHeapFailAfter(nullptr, -1);
  // The refused pair must not leave a half-made block in the chain; the retry then links exactly
  // one.
  EXPECT_EQ(t.blocks(), 1u);
  EXPECT_EQ(sysParamSetCopyTableIdNum(t.first, 101, 101, 0), 1) << "memory back: the pair goes in";
  EXPECT_EQ(t.blocks(), 2u);
}

class ParamDistances : public ::testing::Test {
 protected:
  void SetUp() override {
    id_ = sysDbWorkNewCreate();
    ASSERT_NE(id_, 0);
    Attr a{};
    a.color1 = a.layer = a.lineType = a.pen1 = a.realVirtual = 1;
    LineParam p{{0, 0}, {10, 0}};
    ASSERT_EQ(sysDbPutLine(id_, &p, &a, &db_, &e_), 1);
    // distances to parametric dimensions 7 (twice), 8 and 9
    for (int32_t dim : {7, 8, 7, 9}) ASSERT_EQ(sysDbAddParamDist(db_, e_, 0, static_cast<int16_t>(dim), dim), 1);
    ASSERT_EQ(sysParamSetCopyTableIdNum(table_.first, 7, 70, 0), 1);
    // The pair for 8 exists but carries number 1. Lookups with number 0 must treat 8 as unknown.
    ASSERT_EQ(sysParamSetCopyTableIdNum(table_.first, 8, 80, 1), 1);  // under another tag
  }
  void TearDown() override { tvsDbDelete(id_); }
  // Reads the IDs in list order, bounded by both the stored count and the end of the list, so that
  // a count larger than the list cannot run off its end. A list longer than its count shows only
  // the counted part.
  std::vector<int32_t> ids() const {
    std::vector<int32_t> out;
    ParamDistNode* d = e_->paramDists;
    for (uint16_t i = 0; i < e_->paramDistCount && d; ++i, d = d->next) out.push_back(d->entityId);
    return out;
  }
  // Built anew for each use from the current pointers; the entity itself belongs to the drawing,
  // which TearDown deletes.
  EntityHndl handle() { return EntityHndl{kHndlOne, db_, sysDbGetSelCtrlPtr(id_), e_, nullptr}; }

  DrawingId id_ = 0;
  DbCtrl* db_ = nullptr;
  EntRecord* e_ = nullptr;
  CopyTable table_;
};

TEST_F(ParamDistances, KnownIdsAreRewrittenAndUnknownOnesLeftWithMinusOne) {
  EntityHndl h = handle();
  // With the third argument 0 unknown IDs stay in place. Both 7s become 70, while 8 (known only
  // under number 1) and 9 (not in the table) remain, and -1 reports that something was left.
  EXPECT_EQ(sysParamResetEntEfct(table_.first, &h, 0, 0), -1);
  EXPECT_EQ(ids(), (std::vector<int32_t>{70, 8, 70, 9}));
}

TEST_F(ParamDistances, UnknownIdsAreDroppedOnRequest) {
  EntityHndl h = handle();
  EXPECT_EQ(sysParamResetEntEfct(table_.first, &h, 1, 0), 1);
  // With the third argument 1 the distances to 8 and 9 are taken out of the list, and as nothing
  // unknown remains the answer is 1.
  EXPECT_EQ(ids(), (std::vector<int32_t>{70, 70}));
  // The IDs are now 70, which the table holds only as a new ID. Lookup goes by old ID, so both are
  // dropped, and an emptied list still counts as success.
  EXPECT_EQ(sysParamResetEntEfct(table_.first, &h, 1, 1), 1) << "under tag 1 neither 70 nor anything else is known";
  EXPECT_TRUE(ids().empty());
}

TEST_F(ParamDistances, AnEntityWithoutDistancesOrNoEntityAtAll) {
  // A handle without an entity and no handle at all are both answered with 0.
  EntityHndl none{kHndlOne, db_, nullptr, nullptr, nullptr};
  EXPECT_EQ(sysParamResetEntEfct(table_.first, &none, 1, 0), 0);
  EXPECT_EQ(sysParamResetEntEfct(table_.first, nullptr, 1, 0), 0);
  Attr a{};
  a.color1 = a.layer = a.lineType = a.pen1 = a.realVirtual = 1;
  LineParam p{{0, 5}, {10, 5}};
  EntRecord* plain = nullptr;
  ASSERT_EQ(sysDbPutLine(id_, &p, &a, &db_, &plain), 1);
  EntityHndl h{kHndlOne, db_, nullptr, plain, nullptr};
  // An entity without distances leaves nothing unknown behind, so the answer is 1 even though no
  // ID is rewritten.
  EXPECT_EQ(sysParamResetEntEfct(table_.first, &h, 0, 0), 1);
  EXPECT_EQ(ids(), (std::vector<int32_t>{7, 8, 7, 9})) << "another entity's distances are not touched";
}

TEST_F(ParamDistances, EqualOldIdsAreToldApartByNumberAndTheEarlierEntryWins) {
  // A table of its own, so that the pairs made in SetUp play no part.
  CopyTable t;
  // The entry for number 2 comes first and has to be skipped; among the two for number 0 the
  // earlier one, 72, wins over 73.
  ASSERT_EQ(sysParamSetCopyTableIdNum(t.first, 7, 71, 2), 1);
  ASSERT_EQ(sysParamSetCopyTableIdNum(t.first, 7, 72, 0), 1);
  ASSERT_EQ(sysParamSetCopyTableIdNum(t.first, 7, 73, 0), 1);
  // A hundred fillers after the three entries above push the pair for 9 to place 104. It is found
  // only if the lookup goes on into the second block.
  for (uint32_t id = 100; id < 200; ++id) ASSERT_EQ(sysParamSetCopyTableIdNum(t.first, id, id, 0), 1);
  ASSERT_EQ(sysParamSetCopyTableIdNum(t.first, 9, 90, 0), 1);  // the 104th entry: second block
  EntityHndl h = handle();
  EXPECT_EQ(sysParamResetEntEfct(t.first, &h, 0, 0), -1) << "8 has no entry";
  EXPECT_EQ(ids(), (std::vector<int32_t>{72, 8, 72, 90}));
}

// A drawing of parametric dimensions with the given numbers (a negative
// number: erased, carrying its absolute value), a line before each.
class ParamNumbering : public ::testing::Test {
 protected:
  void SetUp() override {
    id_ = sysDbWorkNewCreate();
    ASSERT_NE(id_, 0);
    db_ = sysDbGetCtrlPtr(id_);
  }
  void TearDown() override { tvsDbDelete(id_); }
  void build(const std::vector<int>& numbers) {
    for (int n : numbers) {
      lines_.push_back(putLine());
      ParamrParam r{};
      r.points[0] = {0, 0}, r.points[1] = {5, 0}, r.points[2] = {6, 1};
      // The sign is only a mark in the test's table; the entity stores the absolute value as its
      // number.
      r.key = static_cast<uint32_t>(n < 0 ? -n : n);
      r.text.direction = {1, 0};
      r.text.height = r.text.width = 2;
      r.text.text = const_cast<char*>("R");
      r.text.textLength = 2;
      DbCtrl* out = nullptr;
      EntRecord* e = nullptr;
      ASSERT_EQ(sysDbPutParamr(id_, &r, nullptr, &out, &e), 1);
      // The erased mark is set by hand after the put. The entity keeps its place in the list and
      // its number, which is the state the numbering has to cope with.
      if (n < 0) e->flags |= 0x10;
      dims_.push_back(e);
    }
  }
  // Lines stand between the dimensions so that the numbering has to step over entities of another
  // kind.
  EntRecord* putLine() {
    Attr a{};
    a.color1 = a.layer = a.lineType = a.pen1 = a.realVirtual = 1;
    LineParam p{{0, 0}, {1, 1}};
    DbCtrl* out = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutLine(id_, &p, &a, &out, &e), 1);
    return e;
  }
  // Reads the number back from each entity in the order of build, erased ones included.
  std::vector<uint32_t> numbers() const {
    std::vector<uint32_t> out;
    for (EntRecord* e : dims_) out.push_back(sysDbGetEntInt(e, 1)->value);
    return out;
  }
  DrawingId id_ = 0;
  DbCtrl* db_ = nullptr;
  std::vector<EntRecord*> lines_, dims_;
};

TEST_F(ParamNumbering, GapsAndDoublesCloseAndErasedOnesCarryTheNextNumber) {
  struct Row {
    const char* what;
    std::vector<int> numbers;
    // Counts dimensions only, not the lines between them.
    int start;  // index of the starting dimension; -1 the list's first entity
    // Holds a number for each dimension, erased ones included. In the first row 1 stays 1, the
    // erased 3 takes the next number 2 without using it up, and 4 becomes 2 as well.
    std::vector<uint32_t> expected;
    // Counts just the numbered dimensions that are not erased: two of three in the first row.
    uint32_t count;
  };
  const Row rows[] = {
      {"1, 3 erased, 4", {1, -3, 4}, -1, {1, 2, 2}, 2},
      {"unnumbered ones keep 0 and do not count", {1, 0, 5, 0}, -1, {1, 0, 2, 0}, 2},
      {"the first carries 2: from 1 though the start lies behind it", {2, 3, 7}, 2, {1, 2, 3}, 3},
      {"a later start goes on from the last numbered one before it", {1, 2, 9, 9}, 2, {1, 2, 3, 4}, 4},
      {"a start with no numbered one before it numbers from 1", {-4, 5, 6}, 1, {1, 1, 2}, 2},
      {"doubles", {1, 1, 1}, -1, {1, 2, 3}, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The framework has already run SetUp once, so its drawing goes first. Each row then makes its
    // own, and the last one is left to the framework's TearDown.
    TearDown();
    // These pointers refer to entities of the drawing just deleted.
    lines_.clear(), dims_.clear();
    SetUp();
    build(r.numbers);
    // As build puts a line before each dimension, the list's first entity is a line; a start of -1
    // thus also checks that the search moves on to the first dimension.
    EntRecord* from = r.start < 0 ? db_->entities.first : dims_[r.start];
    ASSERT_EQ(sysParamResetPrmNum(db_, from, 0), 1);
    // Dimensions in front of the start can change too: in the row {-4, 5, 6} the start is the 5,
    // yet the erased 4 before it ends with 1.
    EXPECT_EQ(numbers(), r.expected);
    EXPECT_EQ(db_->paramDimCount, r.count);
  }
}

TEST_F(ParamNumbering, AllAtOnceAndTheRefusals) {
  build({3, 0, 8});
  EXPECT_EQ(sysParamResetPrmAllNum(db_), 1);
  EXPECT_EQ(numbers(), (std::vector<uint32_t>{1, 0, 2}));
  EXPECT_EQ(db_->paramDimCount, 2u);
  EXPECT_EQ(sysParamResetPrmAllNum(nullptr), 0);
  EXPECT_EQ(sysParamResetPrmNum(nullptr, dims_[0], 0), 0);
  // Put last, this line has no dimension after it, so there is nowhere to begin and the answer is
  // 0. The line before the third dimension, tried next, is accepted.
  EntRecord* last = putLine();
  EXPECT_EQ(sysParamResetPrmNum(db_, last, 0), 0) << "no parametric dimension at or behind the start";
  EXPECT_EQ(sysParamResetPrmNum(db_, lines_[2], 1), 1) << "a line before a dimension starts at that dimension";
}

TEST_F(ParamNumbering, CopiesOfParametricDimensionsAloneAreRecorded) {
  build({1, 2});
  CopyTable t;
  // The first dimension plays the original and the second its copy; only their IDs matter to the
  // table.
  EntityHndl a{kHndlOne, db_, nullptr, dims_[0], nullptr}, b{kHndlOne, db_, nullptr, dims_[1], nullptr};
  EntityHndl line{kHndlOne, db_, nullptr, lines_[0], nullptr}, none{kHndlOne, db_, nullptr, nullptr, nullptr};
  EXPECT_EQ(sysParamSetCopyTable(t.first, &a, &b, 0), 1);
  EXPECT_EQ(t.first->entries[0].oldId, dims_[0]->id);
  EXPECT_EQ(t.first->entries[0].newId, dims_[1]->id);
  // A source that is no parametric dimension is no error: the answer is 1, but the next entry
  // stays free. A missing copy, in contrast, is answered with 0.
  EXPECT_EQ(sysParamSetCopyTable(t.first, &line, &b, 0), 1);
  EXPECT_EQ(t.first->entries[1].oldId, 0u) << "a line makes no entry";
  EXPECT_EQ(sysParamSetCopyTable(t.first, &a, &none, 0), 0);
  EXPECT_EQ(sysParamSetCopyTable(nullptr, &a, &b, 0), 0);
}

}  // namespace
