// Symbols: member runs by list position, the parent of a member, appending,
// the last symbol, dissolving, and the pop-in of a symbol over a line that
// its outline crosses twice, with pop-out and the state-by-mode table.
#include <gtest/gtest.h>

#include <vector>

#include "db_test_util.h"

namespace {

// Checks that symbol membership, which is kept by list position alone, survives edits to a
// drawing's entity list. Tests build a small drawing with the helpers below, run one symbol
// operation through entity handles, then compare the entities not marked erased with an expected
// order. Creation order matters throughout: a Symb must be followed directly by its members, and
// whatever stands after the last member decides how an append proceeds. Undo steps are opened at
// chosen points because erasing behaves differently for entities the step itself made.
class Symbols : public dbtest::DbTest {};

// A Symb whose outline is the square (0,0)-(10,10), standing last.
EntRecord* putSquareSymbol(DrawingId id) {
  // The boundary elements hold pointers to these edges, so static storage keeps them valid after
  // the function returns. Each edge starts where the one before ends, and the last returns to
  // (0,0), which closes the outline.
  static LineParam edges[4] = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}};
  BoundaryElement members[4];
  for (int i = 0; i < 4; ++i) members[i] = {kEntLine, &edges[i]};
  char name[] = "SQ";
  SymbParam p{3, name, {0, 0}, 0, 1, 4, members};
  Attr a = dbtest::plainAttr();
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  // Any result other than 1 becomes null, so a test can assert on the pointer before using it.
  return sysDbPutSymb(id, &p, &a, &db, &e) == 1 ? e : nullptr;
}

// Builds an ordinary line, then sets its symbol field to 1. Nothing links it to a particular Symb,
// so call this directly after putSquareSymbol or another putMember; a free entity in between would
// end the run. A failed putLine passes through as null.
EntRecord* putMember(DrawingId id, double x1, double y1, double x2, double y2) {
  EntRecord* e = dbtest::putLine(id, x1, y1, x2, y2);
  if (e) e->symbol = 1;
  return e;
}

// Erased entities stay in the list with only a flag set, so they are filtered out here. The order
// of the list is kept, and tests rely on it when they index the result.
std::vector<EntRecord*> live(DrawingId id) {
  std::vector<EntRecord*> out;
  for (EntRecord* e : dbtest::entitiesInUse(id)) {
    if (!(e->flags & kEntFlagErased)) out.push_back(e);
  }
  return out;
}

TEST_F(Symbols, MemberRunsEndAtAFreeEntityAndParentsFollowThem) {
  DrawingId id = sysDbWorkNewCreate();
  EntRecord* before = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* symb = putSquareSymbol(id);
  EntRecord* m1 = putMember(id, 1, 1, 2, 2);
  EntRecord* m2 = putMember(id, 2, 2, 3, 3);
  EntRecord* after = dbtest::putLine(id, 5, 5, 6, 6);
  ASSERT_TRUE(before && symb && m1 && m2 && after);
  struct Case {
    const char* why;
    EntRecord* e;
    EntRecord* parent;
  };
  // The Symb counts as its own parent, while the free lines on either side of the run have none.
  const Case cases[] = {{"before the symbol", before, nullptr},
                        {"the Symb itself", symb, symb},
                        {"a member", m2, symb},
                        {"after the members", after, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntityHndl h = dbtest::handleOf(id, c.e), out{};
    EXPECT_EQ(tvsEnthSymbParent(id, &h, &out), c.parent ? 1 : 0);
    if (c.parent) {
      EXPECT_EQ(out.ent, c.parent);
    }
    EXPECT_EQ(tvsEnthCheckSymb(&h), c.e->symbol != 0 ? 1 : 0);
  }
  // Appending a free entity puts it right after the last member.
  EntRecord* extra = dbtest::putLine(id, 7, 7, 8, 8);
  EntityHndl hs = dbtest::handleOf(id, symb), hx = dbtest::handleOf(id, extra);
  // The new line starts behind the free line at the end, so the append has to move it forward: m2,
  // after, extra becomes m2, extra, after.
  ASSERT_EQ(tvsEnthAppendSymbol(&hs, &hx), 1);
  EXPECT_EQ(m2->next, extra);
  EXPECT_EQ(extra->next, after);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Symbols, AppendingAtTheEndOfTheListUsesAnErasedAnchor) {
  DrawingId id = sysDbWorkNewCreate();
  EntRecord* free = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* symb = putSquareSymbol(id);
  EntRecord* m1 = putMember(id, 1, 1, 2, 2);
  EntityHndl hs = dbtest::handleOf(id, symb), hf = dbtest::handleOf(id, free);
  // Here m1 is the last entity, so no free entity follows the run to mark the place of insertion,
  // unlike in the test above.
  ASSERT_EQ(tvsEnthAppendSymbol(&hs, &hf), 1);
  EXPECT_EQ(m1->next, free);
  std::vector<EntRecord*> now = live(id);
  // The three are the Symb, m1 and the moved line; an anchor still live would make four.
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now.back(), free) << "the anchor copy is erased again";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Symbols, LastSymbolPassesOverErasedOnesWhateverTheirOtherFlags) {
  DrawingId id = sysDbWorkNewCreate();
  EntRecord* first = putSquareSymbol(id);
  EntRecord* second = putSquareSymbol(id);
  // The second flag makes sure the erased bit is tested by itself: comparing the whole flag word
  // with kEntFlagErased would miss this symbol and return it.
  second->flags |= kEntFlagErased | kEntFlagSelMark;
  EntityHndl out{};
  EXPECT_EQ(tvsEnthGetLastSymb(id, &out), id);
  EXPECT_EQ(out.ent, first);
  first->flags |= kEntFlagErased | kEntFlagVirtual;
  // A hit returns the drawing id, and 0 means that no live symbol is left.
  EXPECT_EQ(tvsEnthGetLastSymb(id, &out), 0u);
}

TEST_F(Symbols, DissolvingLeavesFreeCopiesAndErasedOriginals) {
  DrawingId id = sysDbWorkNewCreate();
  EntRecord* symb = putSquareSymbol(id);
  EntRecord* m1 = putMember(id, 1, 1, 2, 2);
  m1->flags |= kEntFlagPoppedIn;
  EntRecord* m2 = putMember(id, 2, 2, 3, 3);
  // The step opens after the members exist, so erasing them has to leave an undo mark, which the
  // undoCount check below looks for.
  sysDbUndoStart(id);
  EntityHndl hs = dbtest::handleOf(id, symb);
  ASSERT_EQ(sysEnthSymbolClear(&hs), 1);
  EXPECT_TRUE(m1->flags & kEntFlagErased);
  EXPECT_TRUE(m2->flags & kEntFlagErased);
  EXPECT_GE(m1->undoCount, 1u);
  std::vector<EntRecord*> now = live(id);
  ASSERT_EQ(now.size(), 3u);
  // Index 0 is not checked; the two entities after it stand in for m1 and m2 and must carry
  // neither membership nor a flag outside kEntFlagLowPart.
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(now[i]->symbol, 0);
    EXPECT_EQ(now[i]->flags & ~kEntFlagLowPart, 0);
  }
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// A line crossing the square twice pops in to three lines: the middle one a
// hidden member of the symbol, the outer two free; the original is erased
// with an undo mark, or released when this very step made it.
TEST_F(Symbols, PopInCutsALineCrossingTheOutlineTwice) {
  for (bool madeThisStep : {false, true}) {
    SCOPED_TRACE(madeThisStep ? "line made in this step" : "line made earlier");
    // Both passes share one fixture, so drawings from the first are removed by hand.
    dbtest::deleteAllDrawings();
    DrawingId id = sysDbWorkNewCreate();
    if (madeThisStep) sysDbUndoStart(id);
    // At y = 5 the line runs from x = -5 to 15 and meets the square at x = 0 and x = 10, giving
    // the pieces -5..0, 0..10 and 10..15.
    EntRecord* line = dbtest::putLine(id, -5, 5, 15, 5);
    EntRecord* far = dbtest::putLine(id, 50, 50, 60, 60);
    EntRecord* symb = putSquareSymbol(id);
    ASSERT_TRUE(line && far && symb);
    if (!madeThisStep) sysDbUndoStart(id);
    EntityHndl hs = dbtest::handleOf(id, symb);
    ASSERT_EQ(sysEnthSymbPopin(&hs, kSymbPopinCompute), 1);
    std::vector<EntRecord*> now = live(id);
    // Five live entities: the far line, the Symb and three pieces. The original is no longer among
    // them.
    ASSERT_EQ(now.size(), 5u);
    EXPECT_EQ(now[0], far) << "a line outside the outline's box is not touched";
    EXPECT_EQ(now[1], symb);
    EntRecord* hidden = now[2];
    EXPECT_EQ(hidden->symbol, 1);
    EXPECT_TRUE(hidden->flags & kEntFlagPoppedIn);
    EntityHndl hh = dbtest::handleOf(id, hidden), parent{};
    EXPECT_EQ(tvsEnthSymbParent(id, &hh, &parent), 1);
    LineParam mid{};
    EntParam p{};
    ASSERT_EQ(tvsEnthGetParam(&hh, &p), 1);
    mid = p.line;
    // The middle piece runs 0 to 10, in the same direction as the original line.
    EXPECT_DOUBLE_EQ(mid.start.x, 0);
    EXPECT_DOUBLE_EQ(mid.end.x, 10);
    // Which outer piece comes first is left open; both must merely be free and visible.
    for (EntRecord* e : {now[3], now[4]}) {
      EXPECT_EQ(e->symbol, 0);
      EXPECT_EQ(e->flags & kEntFlagPoppedIn, 0);
    }
    // Only a line from before the step may be read here. In the other pass its record has been
    // released, so the pointer must not be followed.
    if (!madeThisStep) {
      EXPECT_TRUE(line->flags & kEntFlagErased);
      EXPECT_GE(line->undoCount, 1u);
    }
    EXPECT_EQ(dbtest::storeProblems(id), "");

    // Pop-out: state 3 frees the hidden piece and moves it to the end.
    symb->symbol = 3;
    ASSERT_EQ(sysEnthSymbPopin(&hs, 0), 1);
    std::vector<EntRecord*> out = live(id);
    // The count stays at five because pop-out moves the same record and does not join the pieces
    // again.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out.back(), hidden);
    EXPECT_EQ(hidden->symbol, 0);
    EXPECT_EQ(hidden->flags & kEntFlagPoppedIn, 0);
    EXPECT_EQ(dbtest::storeProblems(id), "");
  }
}

TEST_F(Symbols, StateByModeTable) {
  struct Case {
    uint8_t state;
    uint8_t mode;
    int result;
    bool membersMarked;
  };
  // State 2 is the one row that is refused, and its member stays unmarked. With state 5, mark-all
  // leaves the member marked, while mode 0 and compute both clear it.
  const Case cases[] = {
      {1, kSymbPopinMarkAll, 1, true}, {1, 0, 1, false},  {3, kSymbPopinMarkAll, 1, true},
      {5, kSymbPopinMarkAll, 1, true}, {5, 0, 1, false},  {2, kSymbPopinMarkAll, 0, false},
      {5, kSymbPopinCompute, 1, false}, {3, kSymbPopinCompute, 1, false},
  };
  for (const Case& c : cases) {
    // The casts make the uint8_t values print as numbers instead of characters.
    SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " mode " << int{c.mode});
    dbtest::deleteAllDrawings();
    DrawingId id = sysDbWorkNewCreate();
    EntRecord* symb = putSquareSymbol(id);
    EntRecord* m = putMember(id, 1, 1, 2, 2);
    // Starting state 5 with a marked member means its unmarked rows prove that the flag was
    // cleared, not just never set.
    if (c.state == 5) m->flags |= kEntFlagPoppedIn | 0x0100;
    symb->symbol = c.state;
    EntityHndl hs = dbtest::handleOf(id, symb);
    EXPECT_EQ(sysEnthSymbPopin(&hs, c.mode), c.result);
    EXPECT_EQ((m->flags & kEntFlagPoppedIn) != 0, c.membersMarked);
    EXPECT_EQ(dbtest::storeProblems(id), "");
  }
}

}  // namespace

namespace {

// When the anchor copy cannot be made, the append fails and takes back
// nothing but its own work: an entity erased earlier in the step keeps its
// mark, so undoing the step still brings it back.
TEST_F(Symbols, AFailedAnchorCopyLeavesTheStepsEarlierMarks) {
  DrawingId id = sysDbWorkNewCreate();
  EntRecord* gone = dbtest::putLine(id, 0, 0, 1, 1);
  // This line stands before the symbol and m1 ends the list, so appending it needs an anchor.
  EntRecord* free = dbtest::putLine(id, 0, 0, 2, 2);
  EntRecord* symb = putSquareSymbol(id);
  EntRecord* m1 = putMember(id, 1, 1, 2, 2);
  sysDbUndoStart(id);
  EntityHndl hg = dbtest::handleOf(id, gone);
  ASSERT_EQ(tvsEnthDel(&hg), 1);
  // Taken after the deletion and before the failing append, so any mark the append takes back from
  // this step would show as a difference.
  uint32_t marks = gone->undoCount;
  EntityHndl hs = dbtest::handleOf(id, symb), hf = dbtest::handleOf(id, free);
  // A protected drawing refuses the anchor copy.
  DbCtrl* db = sysDbGetCtrlPtr(id);
  db->status |= kDbStatusProtected;
  EXPECT_EQ(tvsEnthAppendSymbol(&hs, &hf), 0);
  // Only the protection bit is cleared, so the undo below runs on an unprotected drawing.
  db->status &= ~kDbStatusProtected;
  EXPECT_EQ(db->entities.lastUsed, m1) << "no anchor was left behind";
  EXPECT_EQ(gone->undoCount, marks);
  EXPECT_TRUE(gone->flags & kEntFlagErased);
  EXPECT_EQ(free->next, symb) << "nothing moved";
  EXPECT_EQ(free->symbol, 0);
  ASSERT_EQ(sysDbUndoExecute(id), 1);
  EXPECT_FALSE(gone->flags & kEntFlagErased) << "the step still undoes";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// Duplicating replaces the symbol by its copy; deleting erases the Symb
// and every member; drawing walks the live members.
TEST_F(Symbols, DuplicateDeleteAndDrawWalkTheMembers) {
  DrawingId id = sysDbWorkNewCreate();
  EntRecord* symb = putSquareSymbol(id);
  EntRecord* m1 = putMember(id, 1, 1, 2, 2);
  EntRecord* m2 = putMember(id, 2, 2, 3, 3);
  EntRecord* after = dbtest::putLine(id, 5, 5, 6, 6);
  sysDbUndoStart(id);
  EntityHndl hs = dbtest::handleOf(id, symb), copy{};
  ASSERT_EQ(sysEnthSymbolDup(&hs, id, &copy), 1);
  for (EntRecord* e : {symb, m1, m2}) EXPECT_TRUE(e->flags & kEntFlagErased);
  std::vector<EntRecord*> now = live(id);
  // The four are the copied Symb, its two members and the free line, so the copy takes the
  // originals' place ahead of that line.
  ASSERT_EQ(now.size(), 4u);
  EXPECT_EQ(now[0], copy.ent);
  EXPECT_EQ(now[0]->kind, kEntSymb);
  EXPECT_EQ(now[1]->symbol, 1);
  EXPECT_EQ(now[3], after);
  EntityHndl member = dbtest::handleOf(id, now[2]), parent{};
  EXPECT_EQ(tvsEnthSymbParent(id, &member, &parent), 1);
  EXPECT_EQ(parent.ent, copy.ent);
  EXPECT_EQ(sysEnthSymbolDisp(&copy), 1);
  // The originals were already erased by the duplication, so removing the copy leaves just the
  // free line.
  ASSERT_EQ(sysEnthSymbolDel(&copy), 1);
  now = live(id);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0], after);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

}  // namespace
