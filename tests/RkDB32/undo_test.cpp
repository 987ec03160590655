// Undo and redo: random scripts of steps, undos and redos against a small
// model of which entities are visible; wrapping after 16384 steps with the
// clearing of a lap's marks; redo reset; undo off; taking marks back.
#include <algorithm>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "db_test_util.h"

namespace {

using dbtest::DbTest;

class Undo : public DbTest {};

// The visible entities as a set of IDs.
std::set<uint32_t> visibleIds(DrawingId id) {
  std::set<uint32_t> ids;
  for (EntRecord* e : dbtest::entitiesInUse(id)) {
    // An erased entity keeps its record so that an undo can show it again, so being in use is not
    // enough and the flag decides what counts as visible.
    if (!(e->flags & kEntFlagErased)) ids.insert(e->id);
  }
  return ids;
}

// The model: each step is what it created and what it erased.
struct Step {
  std::vector<uint32_t> created, erased;
};

// The steps history[0] to history[applied - 1] are in effect and the ones from applied on can be
// redone; visible is always the result of the steps in effect. After three steps and one undo,
// applied is 2 and history still holds 3.
struct Model {
  std::vector<Step> history;
  size_t applied = 0;
  std::set<uint32_t> visible;
  // The two loops can run in either order only because a step never erases what it created itself;
  // the test picks its victims from the entities visible before the step.
  void revert(const Step& s) {
    for (uint32_t e : s.created) visible.erase(e);
    for (uint32_t e : s.erased) visible.insert(e);
  }
  void apply(const Step& s) {
    for (uint32_t e : s.created) visible.insert(e);
    for (uint32_t e : s.erased) visible.erase(e);
  }
};

TEST_F(Undo, RandomScriptsMatchTheModelOfVisibleEntities) {
  DrawingId id = sysDbWorkNewCreate();
  // The fixed seed gives the same script on every run, so the operation number in the trace is
  // enough to find a failure again.
  std::mt19937 rng(77);
  Model m;
  for (int op = 0; op < 400; ++op) {
    SCOPED_TRACE(op);
    switch (rng() % 3) {
      case 0: {  // a new step creating and erasing
        ASSERT_EQ(sysDbUndoStart(id), 1);
        // A new step makes the undone ones unreachable. With 2 of 5 steps applied, the last 3 are
        // dropped here, and a redo right after this must answer 0.
        m.history.resize(m.applied);
        Step s;
        // One to three lines, never none: a step without marks leaves nothing to undo, and the
        // model counts every step as one that can be undone.
        for (unsigned k = 0, n = 1 + rng() % 3; k < n; ++k) s.created.push_back(dbtest::putLine(id, k, op, k, op + 1)->id);
        // The copy is taken before the model learns of this step's new lines, so none of them can
        // become a victim.
        std::vector<uint32_t> candidates(m.visible.begin(), m.visible.end());
        // The bound is drawn anew at each test: k = 0 passes for a draw of 1 or 2, k = 1 only for
        // 2, and k = 2 never, so a step erases at most two entities. The check for empty keeps the
        // remainder below from dividing by zero.
        for (unsigned k = 0; k < rng() % 3 && !candidates.empty(); ++k) {
          uint32_t victim = candidates[rng() % candidates.size()];
          // The candidates are not shortened after an erasure, so the same ID can be drawn twice;
          // the second draw is passed over because that entity is already erased.
          if (std::find(s.erased.begin(), s.erased.end(), victim) != s.erased.end()) continue;
          EntityHndl h{};
          ASSERT_EQ(tvsEnthGetHndl(id, victim, &h), 1);
          ASSERT_EQ(tvsEnthDel(&h), 1);
          s.erased.push_back(victim);
        }
        m.apply(s);
        m.history.push_back(s);
        m.applied = m.history.size();
        break;
      }
      case 1: {  // undo
        // The redo side is opened before the undo, so that the marks the undo takes off have a
        // place to go. It must answer the same as the undo: 1 with a step to undo, 0 without.
        int started = sysDbRedoStart(id);
        int r = sysDbUndoExecute(id);
        ASSERT_EQ(r, m.applied > 0 ? 1 : 0);
        ASSERT_EQ(started, r);
        // The count goes down first, as it is one past the last applied step: with applied at 3,
        // history[2] is reverted and applied is left at 2. The redo below does the opposite, using
        // the index before raising it.
        if (r) m.revert(m.history[--m.applied]);
        break;
      }
      case 2: {  // redo
        int r = sysDbRedoExecute(id);
        ASSERT_EQ(r, m.applied < m.history.size() ? 1 : 0);
        if (r) m.apply(m.history[m.applied++]);
        break;
      }
    }
    // Compared after every operation and with an assertion that ends the test, since after a first
    // difference the model and the drawing would disagree on everything that follows.
    ASSERT_EQ(visibleIds(id), m.visible);
    ASSERT_EQ(dbtest::storeProblems(id), "");
  }
}

TEST_F(Undo, UndoThenRedoMovesTheMarkBetweenTheChains) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // Set by hand so that the next start opens step 5. No entity carries a mark of step 4, which the
  // last check of this test depends on.
  db->undoStep = 4;
  ASSERT_EQ(sysDbUndoStart(id), 1);
  EntRecord* e = dbtest::putLine(id, 0, 0, 3, 4);
  ASSERT_EQ(sysDbRedoStart(id), 1);
  ASSERT_EQ(sysDbUndoExecute(id), 1);
  // Undoing a creation only flags the entity as erased. Its record stays, so the pointer can still
  // be read, and its one mark has moved from the undo chain to the redo chain.
  EXPECT_TRUE(e->flags & kEntFlagErased);
  EXPECT_EQ(e->undoCount, 0u);
  EXPECT_EQ(e->redoCount, 1u);
  EXPECT_EQ(sysDbGetUndoCurrentCount(id), 4u);
  ASSERT_EQ(sysDbRedoExecute(id), 1);
  EXPECT_FALSE(e->flags & kEntFlagErased);
  ASSERT_EQ(e->undoCount, 1u);
  // The redo opens step 5 again and the returning mark carries that number, not the 4 that was
  // current after the undo.
  EXPECT_EQ(e->undoSteps->step, 5u);
  EXPECT_EQ(e->redoCount, 0u);
  Vector last{};
  ASSERT_EQ(sysDbGetRedoLastVector(id, &last), 0) << "nothing had a mark of the step before";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Undo, StepsWrapAndALapClearsTheOldMarksOfItsStep) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // A new drawing already has step 1 open, so this line is marked without any start, and the four
  // starts below lead to step 5.
  EntRecord* inStepOne = dbtest::putLine(id, 0, 0, 1, 1);
  for (int i = 0; i < 4; ++i) sysDbUndoStart(id);  // now step 5
  EntRecord* erasedInSix = dbtest::putLine(id, 0, 0, 2, 2);
  EntRecord* markedInSix = dbtest::putLine(id, 0, 0, 3, 3);
  ASSERT_EQ(sysDbUndoStart(id), 1);  // step 6
  EntityHndl h = dbtest::handleOf(id, erasedInSix);
  ASSERT_EQ(tvsEnthDel(&h), 1);
  // Adds a mark without changing the entity. With the one of its creation and the one set in step
  // 7, it then holds marks of steps 5, 6 and 7.
  ASSERT_EQ(sysDbSetUndoFlag(db, markedInSix), 1);
  ASSERT_EQ(sysDbUndoStart(id), 1);  // step 7
  ASSERT_EQ(sysDbSetUndoFlag(db, markedInSix), 1);
  // From step 7, 16382 starts reach 7 + 16382 = 16389, which is 5 after taking off one lap of
  // 16384. Steps 1 to 5 have then been opened a second time, step 6 not yet.
  for (int i = 0; i < 16382; ++i) ASSERT_EQ(sysDbUndoStart(id), 1);
  EXPECT_EQ(sysDbGetUndoCurrentCount(id), 5u);
  EXPECT_EQ(inStepOne->undoCount, 0u) << "its step-1 mark went when step 1 was opened again";
  EXPECT_EQ(erasedInSix->kind, kEntLine) << "step 6 is not open again yet";
  ASSERT_EQ(sysDbUndoStart(id), 1);  // step 6 of the second lap
  // Kind 0 tells a released record. The mark of step 6 was the last thing that could have brought
  // the entity back, so the record goes with it.
  EXPECT_EQ(erasedInSix->kind, 0) << "erased in step 6, it can never come back";
  // The marks of steps 5 and 6 went when those steps were opened again; the one of step 7 is left.
  ASSERT_EQ(markedInSix->undoCount, 1u) << "a live entity only loses its mark of step 6";
  EXPECT_EQ(markedInSix->undoSteps->step, 7u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Undo, SixteenThousandThreeHundredEightyFiveStartsEndAtTwo) {
  DrawingId id = sysDbWorkNewCreate();
  // The first start goes from step 1 to 2, so 16385 of them give 1 + 16385 = 16386, or 2 after one
  // lap.
  for (int i = 0; i < 16385; ++i) ASSERT_EQ(sysDbUndoStart(id), 1);
  EXPECT_EQ(sysDbGetUndoCurrentCount(id), 2u);
  EXPECT_EQ(sysDbGetUndoStatus(id), 0) << "an empty step holds no marks";
}

TEST_F(Undo, UndoingStepOneGoesBackToTheLastStepOnlyAfterAWrap) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  dbtest::putLine(id, 0, 0, 1, 1);
  // Step n has its entry at n - 1, so this makes the last step look used, as it would be after a
  // wrap, without running a whole lap.
  db->undoRing[kRkUndoSteps - 1] = 1;
  ASSERT_EQ(sysDbUndoExecute(id), 1);
  EXPECT_EQ(sysDbGetUndoCurrentCount(id), kRkUndoSteps);
  DrawingId fresh = sysDbWorkNewCreate();
  dbtest::putLine(fresh, 0, 0, 1, 1);
  ASSERT_EQ(sysDbUndoExecute(fresh), 1);
  // Here the last entry is still 0, so undoing step 1 leaves no step open, and the next undo has
  // nothing to do.
  EXPECT_EQ(sysDbGetUndoCurrentCount(fresh), 0u);
  EXPECT_EQ(sysDbUndoExecute(fresh), 0);
}

TEST_F(Undo, UndoOffAndProtectionRefuse) {
  DrawingId id = sysDbWorkNewCreate();
  sysDbSetStatus(id, kDbStatusUndoOff, 1);
  // With undo off a start still answers 1, so callers go on as usual, but the step number does not
  // move.
  EXPECT_EQ(sysDbUndoStart(id), 1);
  EXPECT_EQ(sysDbGetUndoCurrentCount(id), 1u);
  // Undo is switched on again first, so that the refusals below can only come from the protection.
  sysDbSetStatus(id, kDbStatusUndoOff, 0);
  sysDbSetStatus(id, kDbStatusProtected, 1);
  EXPECT_EQ(sysDbUndoStart(id), 0);
  EXPECT_EQ(sysDbUndoExecute(id), 0);
  EXPECT_EQ(sysDbUndoRestore(id), 0);
  EXPECT_EQ(sysDbRedoStart(id), 0);
}

TEST_F(Undo, ANewStepAfterAnUndoResetsRedoAndReleasesWhatCannotComeBack) {
  DrawingId id = sysDbWorkNewCreate();
  sysDbUndoStart(id);
  EntRecord* created = dbtest::putLine(id, 0, 0, 1, 1);
  ASSERT_EQ(sysDbRedoStart(id), 1);
  ASSERT_EQ(sysDbUndoExecute(id), 1);
  ASSERT_EQ(sysDbGetRedoStatus(id), 1);
  ASSERT_EQ(sysDbUndoStart(id), 1);
  // The creation was undone and only a redo could have shown the entity again. The new step drops
  // the redo marks, so the record is released and the redo pool has no used node left.
  EXPECT_EQ(created->kind, 0);
  EXPECT_EQ(sysDbGetRedoStatus(id), 0);
  EXPECT_EQ(sysDbRedoExecute(id), 0);
  EXPECT_EQ(rktest::usedNodes(sysDbGetCtrlPtr(id)->redoPool), 0u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Undo, WithdrawingAStepDropsItsMarksWithoutUndoing) {
  DrawingId id = sysDbWorkNewCreate();
  EntRecord* kept = dbtest::putLine(id, 0, 0, 1, 1);
  sysDbUndoStart(id);
  EntityHndl h = dbtest::handleOf(id, kept);
  ASSERT_EQ(tvsEnthDel(&h), 1);
  // Unlike an undo, this does not bring the erased line back: the mark is dropped, the erasure
  // stands, and the step number returns from 2 to 1.
  ASSERT_EQ(sysDbUndoRestore(id), 1);
  EXPECT_EQ(kept->kind, 0) << "erased in the withdrawn step, it is released";
  EXPECT_EQ(sysDbGetUndoCurrentCount(id), 1u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Undo, TakingBackTheMarksOfEntitiesJustMade) {
  DrawingId id = sysDbWorkNewCreate();
  dbtest::putLine(id, 9, 9, 8, 8);
  sysDbUndoStart(id);
  EntRecord* a = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* b = dbtest::putLine(id, 0, 0, 2, 2);
  EntRecord* c = dbtest::putLine(id, 0, 0, 3, 3);
  EntityHndl hs[3] = {dbtest::handleOf(id, a), dbtest::handleOf(id, b), dbtest::handleOf(id, c)};
  ASSERT_EQ(sysDbClrUndoFlag(hs, 3), 1);
  for (EntRecord* e : {a, b, c}) EXPECT_EQ(e->undoCount, 0u);
  // Taking back its last marks leaves step 2 empty, and the drawing returns to step 1, where the
  // first line still has its mark.
  EXPECT_EQ(sysDbGetUndoCurrentCount(id), 1u);
  EXPECT_EQ(sysDbClrUndoFlag(hs, 3), 0) << "their mark counts are 0 now";
  sysDbUndoStart(id);
  EntRecord* d = dbtest::putLine(id, 0, 0, 4, 4);
  EntRecord* e = dbtest::putLine(id, 0, 0, 5, 5);
  // Gives the second line a mark on top of the one of its creation, which is what the call below
  // refuses.
  ASSERT_EQ(sysDbSetUndoFlag(sysDbGetCtrlPtr(id), e), 1);
  EntityHndl hd = dbtest::handleOf(id, d);
  // Goes on from the given entity to the one made after it. The refusal at the second does not
  // restore the mark already taken from the first, so an answer of 0 can still mean a partial
  // change.
  EXPECT_EQ(sysDbClrUndoFlagFromDbEnt(&hd, 2), 0) << "the second carries two marks";
  EXPECT_EQ(d->undoCount, 0u) << "the first kept its change";
  EXPECT_EQ(e->undoCount, 2u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// What a drawing's undo history looks like: the step, the ring, the mark
// fields of every entity and the step pool's list, its nodes named by their
// place in `order` (the list as it was before; nodes grown since follow).
struct History {
  uint32_t step;
  std::vector<uint8_t> ring;
  std::vector<std::vector<long>> marks;               // per entity: the places of its mark nodes
  std::vector<std::tuple<long, uint32_t, uint8_t>> list;  // place, step, mark
  long lastUsed, last;
  bool operator==(const History&) const = default;
};

// Walks the whole list, past lastUsed too, so free nodes are included and a change in their order
// is seen.
std::vector<StepNode*> stepList(const DbCtrl* db) {
  std::vector<StepNode*> nodes;
  for (StepNode* p = db->undoPool.first; p; p = p->next) nodes.push_back(p);
  return nodes;
}

History historyOf(DrawingId id, const std::vector<StepNode*>& order) {
  const DbCtrl* db = sysDbGetCtrlPtr(id);
  // A copy, since nodes that are not in the caller's list are added at its end while the places
  // are looked up.
  std::vector<StepNode*> known = order;
  // Two runs have their nodes at different addresses, so a node is compared by its index: with
  // three known nodes, the first new one gets place 3. A null pointer gives -1.
  auto place = [&](const StepNode* n) -> long {
    if (!n) return -1;
    auto at = std::find(known.begin(), known.end(), n);
    if (at == known.end()) at = known.insert(known.end(), const_cast<StepNode*>(n));
    return at - known.begin();
  };
  History h{db->undoStep, std::vector<uint8_t>(db->undoRing, db->undoRing + kRkUndoSteps), {}, {}, 0, 0};
  // The pool's list is walked before the entities, so that new nodes are numbered in list order
  // and not by which entity happens to use them.
  for (StepNode* p : stepList(db)) h.list.emplace_back(place(p), uint32_t{p->step}, uint8_t{p->mark});
  for (EntRecord* e : dbtest::entitiesInUse(id)) {
    std::vector<long> m;
    StepNode* p = e->undoSteps;
    for (uint32_t i = 0, n = e->undoCount; i < n && p; ++i, p = p->next) m.push_back(place(p));
    h.marks.push_back(m);
  }
  h.lastUsed = place(db->undoPool.lastUsed);
  h.last = place(db->undoPool.last);
  return h;
}

// A put told that its mark is taken back at once leaves the history as the
// mark and its taking back (the step and ring kept) would, node for node;
// where that needs the mark (no step open, no free node) it gets it.
TEST_F(Undo, APutWhoseMarkIsTakenBackAtOnceLeavesWhatThePairWould) {
  struct Case {
    const char* name;
    void (*setUp)(DrawingId);
  } cases[] = {
      {"history before", [](DrawingId id) {
         sysDbUndoStart(id);
         dbtest::putLine(id, 0, 0, 1, 1);
         sysDbUndoStart(id);
       }},
      {"no step open", [](DrawingId id) { sysDbGetCtrlPtr(id)->undoStep = 0; }},
      {"a full pool", [](DrawingId id) {
         DbCtrl* db = sysDbGetCtrlPtr(id);
         sysDbUndoStart(id);
         // Nodes after lastUsed are free; without a used node the first one is. Null means the
         // next mark has no node waiting for it.
         auto firstFree = [&]() -> StepNode* {
           StepNode* used = db->undoPool.lastUsed;
           if (!used) return db->undoPool.first;
           StepNode* next = used->next;
           return next;
         };
         while (firstFree() && dbtest::putLine(id, 0, 0, 1, 1)) {
         }
         ASSERT_EQ(firstFree(), nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<History> results;
    // The first run marks and takes the mark back by hand, the second tells the put beforehand.
    // Both must end in equal histories.
    for (bool told : {false, true}) {
      while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
      DrawingId id = sysDbWorkNewCreate();
      DbCtrl* db = sysDbGetCtrlPtr(id);
      c.setUp(id);
      // Taken after the setup and before the puts, so that the places refer to the list as the
      // puts found it.
      std::vector<StepNode*> order = stepList(db);
      for (int i = 0; i < 3; ++i) {
        db->markTakenBack = told;
        EntRecord* e = dbtest::putLine(id, i, 0, i, 1);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(db->markTakenBack, 0) << "it holds for one put";
        // Taking back a step's last mark also moves the step number, as an earlier test shows, so
        // the step and its ring entry are kept here and put back below.
        uint32_t step = db->undoStep;
        uint8_t used = step >= 1 && step <= kRkUndoSteps ? db->undoRing[step - 1] : 0;
        EntityHndl h = dbtest::handleOf(id, e);
        // A put that was told and left no mark skips this; one that had to mark is taken back in
        // the same way as in the first run.
        if (e->undoCount != 0 && sysDbClrUndoFlag(&h, 1)) {
          db->undoStep = step;
          if (step >= 1 && step <= kRkUndoSteps) db->undoRing[step - 1] = used;
        }
      }
      results.push_back(historyOf(id, order));
      EXPECT_EQ(dbtest::storeProblems(id), "");
    }
    EXPECT_TRUE(results[0] == results[1]);
  }
}

TEST_F(Undo, TheLastEntityTouchedGivesItsLastPoint) {
  DrawingId id = sysDbWorkNewCreate();
  dbtest::putLine(id, 0, 0, 1, 2);
  sysDbUndoStart(id);
  dbtest::putLine(id, 5, 5, 6, 7);
  ASSERT_EQ(sysDbRedoStart(id), 1);
  ASSERT_EQ(sysDbUndoExecute(id), 1);
  Vector last{};
  // After the undo step 1 is current again, and the last entity marked in it is the first line, so
  // the answer is its end (1, 2) and not the (6, 7) of the line undone.
  ASSERT_EQ(sysDbGetUndoLastVector(id, &last), 1);
  EXPECT_EQ(last.x, 1.0);
  EXPECT_EQ(last.y, 2.0);
}

}  // namespace
