// The entity store: pool growth across block borders, the invariants after
// random work, releasing and correcting, the string heap's chunks and
// compaction, the relink check, and takes whose growth fails so that the
// garbage correction runs under a caller that holds store state.
#include <cstddef>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "db_test_util.h"

namespace {

using dbtest::DbTest;
using dbtest::FailAllocationsAfter;
using rktest::freeNodes;
using rktest::usedNodes;

// Adds nothing to the base fixture. The tests create their own drawings, fill a pool up to a
// chosen point, and mostly end with `storeProblems`, which walks the store and returns an empty
// string when its chains and counts agree.
class Store : public DbTest {};

// What one chunk has for records: its size less the header and one further byte.
constexpr size_t kChunkCapacity = kRkStrChunkBytes - sizeof(StrChunk) - 1;
// The longest text one chunk can hold, counting its zero, so the longest string has one character
// less.
constexpr size_t kMaxTextLength = kChunkCapacity - kRkStrOverhead;  // with its zero

// Puts a text entity with fixed geometry, so that only its string matters. Returns null when the
// store refuses it, which some tests expect.
EntRecord* putText(DrawingId id, const std::string& text) {
  AtexParam p{};
  p.refPoint = {1, 2};
  p.text.direction = {1, 0};
  p.text.height = 5;
  p.text.refPosition = 1;
  p.text.bold = p.text.italic = p.text.clip = 1;
  // The length counts the terminating zero. It is 16 bits wide, so a string of 65535 characters or
  // more would wrap round.
  p.text.textLength = static_cast<uint16_t>(text.size() + 1);
  p.text.text = const_cast<char*>(text.c_str());
  Attr a = dbtest::plainAttr();
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  return sysDbPutAtex(id, &p, &a, &db, &e) == 1 ? e : nullptr;
}

std::string textOf(const EntRecord* e) { return rkStrText(e->text); }

// `n` counts the first node, so 1 gives back `first` itself. There is no check for the end of the
// list: the run must really have `n` nodes.
template <class N>
N* lastOfRun(N* first, uint32_t n) {
  for (uint32_t i = 1; i < n; ++i) first = first->next;
  return first;
}

// The other tests rely on the checker, so this one damages a whole store in three ways, one at a
// time, and puts each back before the next.
TEST_F(Store, TheCheckerSeesBrokenChainsAndOrphanNodes) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* first = dbtest::putLine(id, 0, 0, 1, 1);
  dbtest::putLine(id, 2, 2, 3, 3);
  ASSERT_EQ(dbtest::storeProblems(id), "");
  // A line has two points. With a count of 3 its chain runs on into the first point of the second
  // line, which then belongs to both.
  first->pointCount = 3;
  EXPECT_NE(dbtest::storeProblems(id).find("two chains"), std::string::npos);
  first->pointCount = 2;
  PointNode* lastUsed = db->points.lastUsed;
  // Moves the border of the used part one node on, so that a node counts as used although no
  // entity owns it.
  db->points.lastUsed = lastUsed->next;
  EXPECT_NE(dbtest::storeProblems(id).find("in no chain"), std::string::npos);
  db->points.lastUsed = lastUsed;
  // No text was put, so the start of the first chunk holds no live record for this link to name.
  first->text = reinterpret_cast<StrRecord*>(db->strings->firstRecord);
  first->textLength = 4;
  EXPECT_NE(dbtest::storeProblems(id).find("not among the live records"), std::string::npos);
  first->text = nullptr;
  first->textLength = 0;
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Store, TheEntityPoolGrowsExactlyAtThe455thEntity) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // Fills the first block of 454 entities. The pool does not grow ahead of need, so it then stands
  // at no free node.
  for (int i = 0; i < 454; ++i) ASSERT_NE(dbtest::putLine(id, i, 0, i, 1), nullptr);
  EXPECT_EQ(freeNodes(db->entities), 0u);
  EntRecord* border = dbtest::putLine(id, 0, 0, 5, 5);
  ASSERT_NE(border, nullptr);
  EXPECT_EQ(usedNodes(db->entities), 455u);
  // The second block brings another 454 nodes and the border entity takes one: 454 - 1 = 453.
  EXPECT_EQ(freeNodes(db->entities), 453u);
  // Index 453 is the 454th entity, the last of the first block, so the back link crosses from one
  // block into the other.
  EXPECT_EQ(border->prev, dbtest::entitiesInUse(id)[453]);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// True when every byte of the node but its links is zero.
template <class N>
bool clearedButLinks(const N* node) {
  // Works on a copy of the bytes, so the node stays as it is and padding is checked with the
  // fields.
  unsigned char bytes[sizeof(N)];
  std::memcpy(bytes, node, sizeof(N));
  std::memset(bytes + offsetof(N, next), 0, sizeof node->next);
  // Not all node types have a back link; for those without one this line is dropped at compile
  // time.
  if constexpr (requires { node->prev; }) std::memset(bytes + offsetof(N, prev), 0, sizeof node->prev);
  for (unsigned char b : bytes) {
    if (b) return false;
  }
  return true;
}

// Checks the free part of a pool: cleared nodes, back links that follow the list.
template <class N>
void expectFreeNodesCleared(const NodePool<N>& pool) {
  // `before` is null when the pool has no node in use. The walk then starts at the first node,
  // whose back link must be null as well.
  const N* before = pool.lastUsed;
  for (const N* p = before ? before->next : pool.first; p; before = p, p = p->next) {
    ASSERT_TRUE(clearedButLinks(p));
    if constexpr (requires { p->prev; }) {
      ASSERT_EQ(p->prev, before);
    }
  }
}

// Blocks of a deleted drawing come back to the next one: every node of a
// new block is cleared all the same, whatever the block held before.
TEST_F(Store, GrownBlocksAreClearedButForTheirLinksWhateverTheyHeldBefore) {
  // The second round gets its memory after the first drawing was deleted, so its blocks may hold
  // old data instead of fresh zeros.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "blocks of the deleted drawing" : "first drawing");
    DrawingId id = sysDbWorkNewCreate();
    DbCtrl* db = sysDbGetCtrlPtr(id);
    // Attributes and coordinates other than zero leave bytes behind that a missed clearing would
    // show.
    Attr a = dbtest::plainAttr(7, 9);
    // The 455th line makes the entity pool grow, so a block added later is checked as well as the
    // one from creation.
    for (int i = 0; i < 455; ++i) ASSERT_NE(dbtest::putLine(id, i + 0.5, -1.5, i, 2.25, &a), nullptr);
    ASSERT_EQ(freeNodes(db->entities), 453u);
    expectFreeNodesCleared(db->entities);
    expectFreeNodesCleared(db->points);
    expectFreeNodesCleared(db->undoPool);
    EXPECT_EQ(dbtest::storeProblems(id), "");
    // Gives the blocks back, for the next round to receive.
    tvsDbDelete(id);
  }
}

// A free entity node holding anything at all (but its links) is cleared
// when taken: a line put into it has none of the chains, counts, marks or
// attributes it held.
TEST_F(Store, AnEntityNodeIsClearedWhenTakenWhateverItHeld) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  ASSERT_NE(dbtest::putLine(id, 0, 0, 1, 1), nullptr);
  // The node right behind the last used one is the one the next creation takes.
  EntRecord* next = db->entities.lastUsed->next;
  ASSERT_NE(next, nullptr);
  EntRecord* prev = next->prev;
  EntRecord* after = next->next;
  // Overwrites everything from `kind` to the end of the record. The links lie before `kind` and
  // are left alone, since the list must stay walkable.
  std::memset(reinterpret_cast<unsigned char*>(next) + offsetof(EntRecord, kind), 0xA5,
              sizeof(EntRecord) - offsetof(EntRecord, kind));
  EntRecord* e = dbtest::putLine(id, 2, 2, 3, 4);
  // Proves that the line really went into the overwritten node; otherwise the checks below would
  // say nothing.
  ASSERT_EQ(e, next);
  EXPECT_EQ(e->prev, prev);
  EXPECT_EQ(e->next, after);
  EXPECT_EQ(e->kind, kEntLine);
  EXPECT_EQ(e->symbol, 0);
  EXPECT_EQ(e->redoCount, 0u);
  EXPECT_EQ(e->redoSteps, nullptr);
  // The virtual flag is masked out because creation may set it. No other flag may remain from the
  // 0xA5 pattern.
  EXPECT_EQ(e->flags & ~kEntFlagVirtual, 0);
  EXPECT_EQ(e->groupSet, 0);
  EXPECT_EQ(e->subCount, 0);
  EXPECT_EQ(e->subs, nullptr);
  EXPECT_EQ(e->realCount, 0);
  EXPECT_EQ(e->reals, nullptr);
  EXPECT_EQ(e->textLength, 0);
  EXPECT_EQ(e->text, nullptr);
  EXPECT_EQ(e->propCount, 0);
  EXPECT_EQ(e->props, nullptr);
  EXPECT_EQ(e->paramDistCount, 0);
  EXPECT_EQ(e->paramDists, nullptr);
  // The larger y of the new line from (2, 2) to (3, 4), so the box was computed afresh.
  EXPECT_EQ(e->box.maxY, 4.0);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Store, ARunTakenAcrossABlockBorderIsContiguous) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // 1022 lines take 2044 of the first block's 2046 points and leave 2, too few for the spline's
  // five.
  for (int i = 0; i < 1022; ++i) ASSERT_NE(dbtest::putLine(id, i, 0, i, 1), nullptr);
  ASSERT_EQ(freeNodes(db->points), 2u);
  std::vector<Vector> points(5);
  // The y values 0, 1, 4, 9 and 16 all differ, so a wrong order shows.
  for (size_t i = 0; i < points.size(); ++i) points[i] = {double(i), double(i * i)};
  SplnParam p{0, static_cast<uint16_t>(points.size()), points.data()};
  DbCtrl* out = nullptr;
  EntRecord* spline = nullptr;
  ASSERT_EQ(sysDbPutSpln(id, &p, nullptr, &out, &spline), 1);
  PointNode* n = spline->points;
  for (size_t i = 0; i < points.size(); ++i, n = n->next) EXPECT_EQ(n->y, points[i].y);
  // The run uses the two nodes left in the old block and three of the new one, and its fifth node
  // becomes the last used.
  EXPECT_EQ(db->points.lastUsed, lastOfRun<PointNode>(spline->points, 5));
  // Of the 2046 nodes of the new block, three were taken.
  EXPECT_EQ(freeNodes(db->points), 2046u - 3u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Store, ReleasingTheLastEntityMovesItsRunsBehindLast) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* first = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* second = dbtest::putLine(id, 2, 2, 3, 3);
  // Both nodes of the run are remembered before the release, as the entity's links may not be used
  // afterwards.
  PointNode* released = second->points;
  PointNode* releasedEnd = released->next;
  ASSERT_EQ(sysDbGarbageEnt(db, second), 1);
  // The used part shrinks back to the second point of the first line.
  EXPECT_EQ(db->points.lastUsed, first->points->next);
  // The run goes to the very end of the free list, so other free nodes are handed out before these
  // are.
  EXPECT_EQ(db->points.last, releasedEnd);
  EXPECT_EQ(db->entities.lastUsed, first);
  EXPECT_EQ(db->entities.last, second);
  // A kind of 0 marks a record as free.
  EXPECT_EQ(second->kind, 0);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Store, CorrectionFreesEveryNodeOfErasedEntitiesAndEndsHistory) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* keep = dbtest::putLine(id, 0, 0, 1, 1);
  // The kept entity has a property too, so the correction must tell its nodes from those of the
  // erased one.
  ASSERT_EQ(sysDbAddProperty(db, keep, "KEEP", "1"), 1);
  std::vector<Vector> pts = {{0, 0}, {1, 0}, {2, 1}};
  SplnParam spline{0, 3, pts.data()};
  DbCtrl* out;
  EntRecord* gone = nullptr;
  ASSERT_EQ(sysDbPutSpln(id, &spline, nullptr, &out, &gone), 1);
  ASSERT_EQ(sysDbAddProperty(db, gone, "GONE", "2"), 1);
  ASSERT_EQ(sysDbAddParamDist(db, gone, 0, 607, 9), 1);
  // Starts an undo step, so that the erasing below is recorded and there is history for the
  // correction to end.
  ASSERT_EQ(sysDbUndoStart(id), 1);
  EntityHndl h = dbtest::handleOf(id, gone);
  ASSERT_EQ(tvsEnthDel(&h), 1);
  db->undoRing[0] = 0;  // a hole early in the ring: the whole ring must still be cleared
  db->undoRing[9] = 1;
  // Releases the erased spline with all its runs. The undo history has to end with it, because a
  // recorded step could otherwise bring back an entity whose nodes are gone.
  ASSERT_EQ(sysDbGarbageCorrect(id, 0), 1);
  EXPECT_EQ(usedNodes(db->entities), 1u);
  // Only the two points of the kept line remain; the three of the spline are free.
  EXPECT_EQ(usedNodes(db->points), 2u);
  EXPECT_EQ(usedNodes(db->ints), 0u);
  EXPECT_EQ(usedNodes(db->props), 1u);
  EXPECT_EQ(usedNodes(db->paramDists), 0u);
  EXPECT_EQ(usedNodes(db->undoPool), 0u);
  EXPECT_EQ(keep->undoCount, 0u);
  EXPECT_EQ(sysDbGetUndoCurrentCount(id), 0u);
  for (uint8_t b : db->undoRing) ASSERT_EQ(b, 0);
  EXPECT_EQ(dbtest::storeProblems(id), "");
  // After everything went, new runs start at the list's first node again.
  h = dbtest::handleOf(id, keep);
  ASSERT_EQ(tvsEnthDel(&h), 1);
  ASSERT_EQ(sysDbGarbageCorrect(id, 0), 1);
  // An empty pool is shown by a null `lastUsed`, not by a pointer to the first node.
  EXPECT_EQ(db->points.lastUsed, nullptr);
  EntRecord* fresh = dbtest::putLine(id, 5, 5, 6, 6);
  EXPECT_EQ(fresh->points, db->points.first);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// Random creation, erasing, undo, redo, copies, text changes, properties
// and corrections, checked after every step.
TEST_F(Store, InvariantsHoldThroughRandomWork) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // A fixed seed makes each run take the same steps, so a failing step number can be repeated.
  std::mt19937 rng(20240611);
  // Gives 0 to n - 1. `n` must not be 0, which is why an empty drawing is sorted out before a pick
  // among its entities.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 2500; ++step) {
    SCOPED_TRACE(step);
    std::vector<EntRecord*> ents = dbtest::entitiesInUse(id);
    EntRecord* some = ents.empty() ? nullptr : ents[pick(static_cast<int>(ents.size()))];
    EntityHndl h = dbtest::handleOf(id, some);
    switch (pick(12)) {
      case 0:
      case 1:
      // Three of the twelve numbers lead here, so the store tends to grow. The end x is 200 to 299
      // and the start x at most 99, so no line has zero length.
      case 2: dbtest::putLine(id, pick(100), pick(100), pick(100) + 200, 5); break;
      case 3: putText(id, std::string(1 + pick(300), 'a' + pick(26))); break;
      case 4:
        // An entity already erased is left out; the other operations may well meet erased ones.
        if (some && !(some->flags & kEntFlagErased)) tvsEnthDel(&h);
        break;
      case 5: sysDbUndoStart(id); break;
      case 6:
        sysDbRedoStart(id);
        // Opens a redo step first, so that the undo has somewhere to record what it takes back and
        // case 7 finds something to do.
        sysDbUndoExecute(id);
        break;
      case 7: sysDbRedoExecute(id); break;
      case 8:
        if (some) {
          EntityHndl dup{};
          tvsEnthDupHndl(&h, 0, &dup, static_cast<uint8_t>(pick(16)));
        }
        break;
      case 9:
        // The length may be 0, so empty texts are tried as well.
        if (some && some->text) sysDbSetEntString(db, some, std::string(pick(500), 'z').c_str());
        break;
      case 10:
        if (some) sysDbAddProperty(db, some, pick(2) ? "_S" : "NAME", "v");
        break;
      case 11:
        // Corrections, releases and compactions are each drawn one time in four, so that history
        // and freed bytes can build up between them.
        if (pick(4) == 0) sysDbGarbageCorrect(id, 0);
        if (some && pick(4) == 0) sysDbGarbageEnt(db, some);
        if (pick(4) == 0) sysDbStrGarbageCorrect(id);
        break;
    }
    std::string problems = dbtest::storeProblems(id);
    ASSERT_EQ(problems, "");
  }
  // Guards the test itself: with fewer entities the walk would never have reached a second block.
  EXPECT_GT(usedNodes(db->entities), 455u) << "the walk crossed an entity block border";
}

TEST_F(Store, AChunkOffersItsCapacityOneRecordMoreGoesToASecondChunk) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // kMaxTextLength - 1 characters, the zero and the record overhead add up to exactly the
  // capacity, so no byte is left over.
  EntRecord* big = putText(id, std::string(kMaxTextLength - 1, 'x'));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(db->strings->nextFree, db->strings->end);
  EXPECT_EQ(db->strings->next, nullptr);
  EntRecord* small = putText(id, "y");
  ASSERT_NE(small, nullptr);
  ASSERT_NE(db->strings->next, nullptr);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(small->text), db->strings->next->firstRecord);
  // One character more: with its zero the record is one byte over what an empty chunk offers, so a
  // new chunk would not help.
  EXPECT_EQ(putText(id, std::string(kMaxTextLength, 'x')), nullptr) << "no chunk can ever hold it";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Store, CompactionKeepsTheOrderAndPointsOwnersAtTheirRecords) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* a = putText(id, "alpha");
  EntRecord* b = putText(id, "bravo-bravo");
  EntRecord* c = putText(id, "charlie");
  EntRecord* d = putText(id, "delta");
  ASSERT_EQ(sysDbGarbageEnt(db, b), 1);
  // "bravo-bravo" has 11 characters and a zero, 12 bytes, and the overhead of its record is freed
  // with them.
  EXPECT_EQ(db->strings->freed, 12 + kRkStrOverhead);
  ASSERT_EQ(sysDbStrGarbageCorrect(id), 1);
  unsigned char* start = db->strings->firstRecord;
  EXPECT_EQ(reinterpret_cast<unsigned char*>(a->text), start);
  // "alpha" takes 6 bytes and its overhead; "charlie" moves up right behind it, into the place of
  // the released text.
  EXPECT_EQ(reinterpret_cast<unsigned char*>(c->text), start + 6 + kRkStrOverhead);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(d->text), start + 6 + 8 + 2 * kRkStrOverhead);
  EXPECT_EQ(textOf(a), "alpha");
  EXPECT_EQ(textOf(c), "charlie");
  EXPECT_EQ(textOf(d), "delta");
  EXPECT_EQ(db->strings->freed, 0u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Store, ReleasedBytesCountOnTheChunkThatHoldsThem) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // Fills the first chunk completely, so that the next two texts share the second one.
  putText(id, std::string(kMaxTextLength - 1, 'x'));
  EntRecord* second = putText(id, std::string(99, 's'));
  EntRecord* third = putText(id, "third");
  ASSERT_NE(db->strings->next, nullptr);
  ASSERT_EQ(sysDbGarbageEnt(db, second), 1);
  EXPECT_EQ(db->strings->freed, 0u);
  // 99 characters and the zero make 100 bytes. They count on the second chunk, and the first still
  // shows none.
  EXPECT_EQ(db->strings->next->freed, 100 + kRkStrOverhead);
  ASSERT_EQ(sysDbStrGarbageCorrect(id), 1);
  // The gap before the third text is closed within its own chunk; it does not move to the first
  // one.
  EXPECT_EQ(reinterpret_cast<unsigned char*>(third->text), db->strings->next->firstRecord);
  EXPECT_EQ(textOf(third), "third");
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Store, ATextThatMovesDuringItsOwnResizeIsReleasedWhereItWent) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* hole = putText(id, std::string(30000, 'h'));
  EntRecord* e = putText(id, std::string(100, 'e'));
  // Sized to leave little room at the end. With their zeros and overheads the three records fill
  // all but 199 bytes, too few for the new text of 1001 bytes, while the released 30000-character
  // text leaves plenty once the chunk is compacted.
  std::string after(kChunkCapacity - 30001 - 101 - 3 * kRkStrOverhead - 200, 'b');
  EntRecord* behind = putText(id, after);
  ASSERT_EQ(db->strings->next, nullptr);
  ASSERT_EQ(sysDbGarbageEnt(db, hole), 1);
  // The longer text does not fit the room at the end: the reserve compacts
  // the chunk, which moves e's old record before it is released.
  ASSERT_EQ(sysDbSetEntString(db, e, std::string(1000, 'E').c_str()), 1);
  EXPECT_EQ(textOf(e), std::string(1000, 'E'));
  // The neighbour would be damaged if the old record were released at the address it had before
  // the compaction.
  EXPECT_EQ(textOf(behind), after);
  EXPECT_EQ(dbtest::storeProblems(id), "");
  // A second compaction walks all records again, so a release noted in the wrong place would come
  // to light here.
  ASSERT_EQ(sysDbStrGarbageCorrect(id), 1);
  EXPECT_EQ(textOf(e), std::string(1000, 'E'));
  EXPECT_EQ(textOf(behind), after);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// The chunk that holds a record, counted from the first; -1 when none does.
int chunkIndexOf(const DbCtrl* db, const StrRecord* r) {
  // Only the part of a chunk up to `nextFree` counts, so an address in its unused tail belongs to
  // no chunk.
  const auto* p = reinterpret_cast<const unsigned char*>(r);
  int k = 0;
  for (const StrChunk* c = db->strings; c; c = c->next, ++k)
    if (p >= c->firstRecord && p < c->nextFree) return k;
  return -1;
}

// The chunk a record of `length` text bytes must go to: the first with room
// for it, else a new one behind the last.
int firstChunkWithRoom(const DbCtrl* db, size_t length) {
  // Works out independently of the store where a text must go. `length` counts the zero. When no
  // chunk has room the result equals the number of chunks, which is the index the new one will
  // get.
  int k = 0;
  for (const StrChunk* c = db->strings; c; c = c->next, ++k)
    if (static_cast<size_t>(c->end - c->nextFree) >= length + kRkStrOverhead) return k;
  return k;
}

TEST_F(Store, EveryTextGoesToTheFirstChunkWithRoomAcrossFullChunksAndCompactions) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  std::mt19937 rng(11);
  std::vector<EntRecord*> live;
  for (int i = 0; i < 4000; ++i) {
    SCOPED_TRACE(i);
    // True for i = 399, 799 and so on, ten times in 4000 rounds.
    if (i % 400 == 399) {  // room given back: erased texts compacted, a last text shortened
      for (int k = 0; k < 40 && !live.empty(); ++k) {
        size_t at = rng() % live.size();
        ASSERT_EQ(sysDbGarbageEnt(db, live[at]), 1);
        // A released entity must leave the list, or it could be drawn and released a second time.
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
      }
      ASSERT_EQ(sysDbStrGarbageCorrect(id), 1);
      if (!live.empty()) {
        ASSERT_EQ(sysDbSetEntString(db, live.back(), "z"), 1);
      }
      ASSERT_EQ(sysDbStrGarbageCorrect(id), 1);
      continue;
    }
    // About one text in five is long, 1000 to 15999 characters, and the others have 1 to 200. Long
    // ones leave gaps at chunk ends that later short ones must find.
    size_t length = rng() % 5 == 0 ? 1000 + rng() % 15000 : 1 + rng() % 200;
    // Must be worked out before the put, which itself changes the room left.
    int expected = firstChunkWithRoom(db, length + 1);
    EntRecord* e = putText(id, std::string(length, static_cast<char>('a' + i % 26)));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(chunkIndexOf(db, e->text), expected);
    live.push_back(e);
  }
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Store, AFailedRelinkCheckShowsTheAssertionBoxAndLeavesTheListAlone) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* e = dbtest::putLine(id, 0, 0, 1, 1);
  PropertyNode stranger{}, strangerNext{};
  // The two nodes live on the stack, so the property chain begins outside the pool's list and
  // cannot be relinked there.
  stranger.next = &strangerNext;
  e->props = &stranger;  // a chain that does not lie in the pool
  e->propCount = 1;
  EXPECT_EQ(sysDbAddProperty(db, e, "N", "V"), 0);
  // Stops here if no box was shown, since `back` on an empty list is undefined.
  ASSERT_FALSE(rk::shownBoxes().empty());
  const rk::ShownBox& box = rk::shownBoxes().back();
  EXPECT_EQ(box.caption, "Assertion Error");
  // Searching backwards from position 0 can match only at the start. The line number behind the
  // prefix is left open.
  EXPECT_EQ(box.text.rfind("File RkDB32\\DB\\put, Line ", 0), 0u);
  EXPECT_EQ(box.style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  // Takes the stack nodes off the entity again, because the checker follows the chain.
  e->props = nullptr;
  e->propCount = 0;
  EXPECT_EQ(dbtest::storeProblems(id), "");
  // All 744 nodes of the first block are still free, so the refused call kept none.
  EXPECT_EQ(freeNodes(db->props), 744u);
}

// A link holds a store node's address as it stands, and any other address
// (the stack, malloc, outside the window's range) by a code that reads back
// the same address; the same address keeps its code.
TEST_F(Store, ALinkReadsBackEveryAddressItWasSet) {
  DrawingId id = sysDbWorkNewCreate();
  EntRecord* line = dbtest::putLine(id, 0, 0, 1, 1);
  PointNode* stored = line->points;
  ASSERT_NE(stored, nullptr);
  // The code is 32 bits wide, so this holds only for addresses that fit into it, as those of store
  // nodes must.
  EXPECT_EQ(line->points.code, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(stored)))
      << "a store node is linked by its address";

  PointNode onStack{};
  auto fromMalloc = std::make_unique<PointNode>();
  auto fake = [](uintptr_t at) { return reinterpret_cast<PointNode*>(at); };  // never read through
  // Real addresses outside the store, together with made-up ones just below, far below, at the
  // upper limit of and far above the window.
  const struct {
    const char* name;
    PointNode* node;
  } rows[] = {
      {"stack", &onStack},
      {"malloc", fromMalloc.get()},
      {"just below the window", fake(kRkWindowHeapStart - 1)},
      {"low page", fake(0x1000)},
      {"4 GiB", fake(kRkWindowHeapLimit)},
      {"high", fake(~uintptr_t{0} - 7)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EntRecord e{};
    EXPECT_EQ(static_cast<PointNode*>(e.points), nullptr) << "a zeroed link is null";
    e.points = row.node;
    EXPECT_EQ(static_cast<PointNode*>(e.points), row.node);
    // 0 is kept for null, so the codes of other addresses run from 1 to just below the start of
    // the window.
    EXPECT_GT(e.points.code, 0u);
    EXPECT_LT(e.points.code, kRkWindowHeapStart) << "a code never reads as a window address";
    uint32_t first = e.points.code;
    // Setting null must not forget the address: the second assignment below gets the first code
    // again.
    e.points = nullptr;
    EXPECT_EQ(e.points.code, 0u);
    e.points = row.node;
    EXPECT_EQ(e.points.code, first) << "the same address keeps its code";
  }
  // Saved because the next lines bend a link of the real store; it must be put back before the
  // store is checked.
  PointNode* second = stored->next;
  onStack.next = stored;
  stored->next = &onStack;
  EXPECT_EQ(static_cast<PointNode*>(stored->next), &onStack) << "a store node links to a caller's node";
  EXPECT_EQ(static_cast<PointNode*>(static_cast<PointNode*>(stored->next)->next), stored);
  stored->next = second;
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Store, PoolCreationFailingAnywhereLeavesNoDrawing) {
  // Lets one more allocation succeed on each pass, so creation breaks off a step later each time
  // until it goes through.
  for (long failAt = 0; failAt < 16; ++failAt) {
    SCOPED_TRACE(failAt);
    DrawingId id = 0;
    {
      // Lives only inside the inner block, so the checks and the delete below can allocate again.
      FailAllocationsAfter fail(failAt);
      id = tvsDbNewCreate();
    }
    if (id != 0) {
      EXPECT_EQ(dbtest::storeProblems(id), "");
      EXPECT_EQ(tvsDbDelete(id), 1);
      break;  // from here on every step could allocate
    }
    // A creation that broke off must leave no drawing behind, not even one with some of its pools.
    EXPECT_EQ(sysDbGetFirstID(), 0);
  }
  DrawingId id = tvsDbNewCreate();
  // The failed attempts used up no ids: the first drawing still gets 1.
  EXPECT_EQ(id, 1);
  EXPECT_EQ(sysDbAlloc(id), 0) << "its pools exist";
}

// ---------------------------------------------------------------- takes that correct
TEST_F(Store, ACreationWhosePointTakeCorrectsGetsTheFreedNodes) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // 1023 lines use all 2046 points. The entity pool has grown in blocks of 454 to 1362 and still
  // has room, so the next line gets its entity node and fails only at its points.
  for (int i = 0; i < 1023; ++i) ASSERT_NE(dbtest::putLine(id, i, 0, i, 1), nullptr);
  ASSERT_EQ(freeNodes(db->points), 0u);
  std::vector<EntRecord*> ents = dbtest::entitiesInUse(id);
  for (int i = 0; i < 10; ++i) {
    // Takes the entities 0, 7, 14 up to 63, so the freed nodes come from scattered places.
    EntityHndl h = dbtest::handleOf(id, ents[i * 7]);
    ASSERT_EQ(tvsEnthDel(&h), 1);
  }
  rk::clearShownBoxes();
  EntRecord* fresh = nullptr;
  {
    // Any growth now fails, which forces the correction. It frees the 20 points of the ten erased
    // lines.
    FailAllocationsAfter fail(0);
    fresh = dbtest::putLine(id, 9, 9, 8, 8);
  }
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->points->x, 9.0);
  EXPECT_EQ(dbtest::boxesShown(dbtest::kOptimiseText), 1);
  EXPECT_EQ(dbtest::boxesShown(dbtest::kOutOfMemoryText), 0);
  // 1023 less the ten erased and with the new one: 1014. The new entity survived a correction that
  // ran while it was only half made.
  EXPECT_EQ(usedNodes(db->entities), 1014u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Store, AnUndoMarkWhoseTakeCorrectsStartsAFreshChain) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* a = dbtest::putLine(id, 0, 0, 1, 1);
  while (freeNodes(db->undoPool) >= a->undoCount + 1u) ASSERT_EQ(sysDbSetUndoFlag(db, a), 1);
  // The loop ends when fewer nodes are free than the chain would have after one more mark. The
  // bound proves that a long history was really built up.
  ASSERT_GT(a->undoCount, 2000u);
  int r = 0;
  {
    FailAllocationsAfter fail(0);
    r = sysDbSetUndoFlag(db, a);
  }
  EXPECT_EQ(r, 1);
  // The mark must not append to the chain it found on entry, as the correction has released those
  // nodes. The new chain holds this one mark.
  EXPECT_EQ(a->undoCount, 1u) << "the correction ended all history before the mark";
  EXPECT_EQ(a->undoSteps->step, 0u);
  EXPECT_EQ(db->undoStep, 0u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Store, AnUndoWhoseRedoMarkCorrectsStopsWithTheStoreWhole) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  std::vector<EntRecord*> filler;
  // As many lines as the redo pool has nodes, so that one redo mark on each uses it up.
  for (uint32_t i = 0; i < 5458; ++i) filler.push_back(dbtest::putLine(id, i, 0, i, 1));
  // Comes after the filler, so that only the two lines below belong to the step to be undone.
  ASSERT_EQ(sysDbUndoStart(id), 1);
  EntRecord* undone = dbtest::putLine(id, -1, -1, -2, -2);
  dbtest::putLine(id, -3, -3, -4, -4);
  for (EntRecord* e : filler) ASSERT_EQ(sysDbSetRedoFlag(db, e), 1);
  ASSERT_EQ(freeNodes(db->redoPool), 0u);
  ASSERT_EQ(sysDbRedoStart(id), 1);
  int r = 1;
  {
    FailAllocationsAfter fail(0);
    // The undo has to mark what it takes back for redo. There is no node for that, so the
    // correction runs in the middle of the undo.
    r = sysDbUndoExecute(id);
  }
  EXPECT_EQ(r, 0) << "the history this undo belonged to is gone";
  // The line was already taken back when the correction ran, so it counted as erased and was
  // released.
  EXPECT_EQ(undone->kind, 0) << "undone, then released by the correction";
  EXPECT_EQ(sysDbGetUndoCurrentCount(id), 0u);
  EXPECT_EQ(db->redoStep, 0u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Store, APropertyForAnEntityThatTheCorrectionReleasedIsNotAppended) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* keep = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* gone = dbtest::putLine(id, 2, 2, 3, 3);
  // Ten of the 744 property nodes go to this entity and the rest to the other, which leaves the
  // pool full.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(sysDbAddProperty(db, gone, "G", "g"), 1);
  while (freeNodes(db->props) > 0) ASSERT_EQ(sysDbAddProperty(db, keep, "K", "k"), 1);
  // Erased but not yet released: its record and properties stay until a correction.
  ASSERT_EQ(sysDbDeleteEnt(db, gone), 1);
  int r = 1;
  {
    FailAllocationsAfter fail(0);
    // The take triggers a correction that releases this very entity. The call must notice that and
    // not hang a property on a free record.
    r = sysDbAddProperty(db, gone, "LATE", "x");
  }
  EXPECT_EQ(r, 0);
  EXPECT_EQ(gone->kind, 0);
  // 744 - 10 = 734, so the kept entity neither lost a property nor received the late one.
  EXPECT_EQ(keep->propCount, 734u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Store, ATakeThatStaysShortAfterCorrectingReportsMemoryOut) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // Uses up the points again, but this time nothing is erased, so a correction finds nothing to
  // free.
  for (int i = 0; i < 1023; ++i) ASSERT_NE(dbtest::putLine(id, i, 0, i, 1), nullptr);
  rk::clearShownBoxes();
  LineParam p{{0, 0}, {1, 1}};
  int r = 0;
  {
    FailAllocationsAfter fail(0);
    r = sysDbPutLine(id, &p, nullptr, nullptr, nullptr);
  }
  // Running out of memory has a result of its own, apart from the 0 of a refused call and the 1 of
  // success.
  EXPECT_EQ(r, 0xFFFF);
  // Both boxes appear: the first for the attempt to correct, the second because the take was still
  // short after it.
  EXPECT_EQ(dbtest::boxesShown(dbtest::kOptimiseText), 1);
  EXPECT_EQ(dbtest::boxesShown(dbtest::kOutOfMemoryText), 1);
  // The entity node begun for the failed line was given back, so the count is what it was before
  // the call.
  EXPECT_EQ(usedNodes(db->entities), 1023u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

}  // namespace
