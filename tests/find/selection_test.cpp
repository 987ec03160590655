// Selection: the list bit 0x0080 stays true exactly for entities with a
// whole-entity node whatever fails on the way, the attribute filter's
// conditions, and the zone and polygon commands.
#include <functional>
#include <random>

#include "../RkDB32/render/render_fixture.h"
#include "RkPlatform.h"
#include "find_fixture.h"

namespace {

using namespace findtest;

// Scripted and random selection calls run on small drawings, and each outcome is read from two
// sides: the nodes of the selection control and the flag bits of the entities. The helpers count
// an entity's nodes, compare the count with its bits and return any mismatch as text. The random
// driver serves both a fixture without a window and one whose entities are drawn, and brackets
// every call with two callbacks: the first may arm failures, the second must disarm them before it
// checks. The attribute filter is set by calls that name no drawing, so tests have to clear it.
int wholeNodesOf(const SelCtrl* sel, const EntRecord* e) {
  int n = 0;
  // A null lastUsed means an empty list, whatever first holds. The walk ends at lastUsed without
  // reading its next, so nodes linked behind it are not counted.
  for (SelNode* s = sel->nodes.lastUsed ? sel->nodes.first : nullptr; s;
       s = s == sel->nodes.lastUsed ? nullptr : s->next) {
    // Part nodes of the same entity do not count; only a whole-entity node goes with the list bit.
    n += s->entity == e && s->selKind == kSelKindWhole ? 1 : 0;
  }
  return n;
}

// The invariant of the list bit; empty when it holds.
std::string listBitProblems(const SelCtrl* sel, const std::vector<EntRecord*>& ents) {
  std::string out;
  for (size_t i = 0; i < ents.size(); ++i) {
    const EntRecord* e = ents[i];
    int nodes = wholeNodesOf(sel, e);
    bool listed = e->flags & kEntFlagInSelList;
    if (nodes > 1) out += "entity " + std::to_string(i) + " has two nodes; ";
    // The bit must be set for exactly one node. An entity with two nodes and the bit set is
    // therefore named twice, here and by the test above.
    if (listed != (nodes == 1)) out += "entity " + std::to_string(i) + " list bit without node or node without bit; ";
    // This check goes one way only: a node whose entity lacks the selected bit passes.
    if ((e->flags & kEntFlagSelected) && nodes == 0) out += "entity " + std::to_string(i) + " selected without node; ";
  }
  return out;
}

// The random calls of the invariant tests; `before` runs ahead of each call.
template <class Before>
void randomSelectionCalls(DrawingId id, const std::vector<EntRecord*>& ents, EntRecord* sym, int steps,
                          Before before, const std::function<bool(int)>& holds) {
  // The fixed seed repeats the same calls in every run, so a reported step number can be reached
  // again. `before` draws from the same generator, so changing its draws changes all later calls
  // too.
  std::mt19937 rng(1234);
  for (int step = 0; step < steps; ++step) {
    // The handle is built before `before` can arm a failure, so that failure is left for the
    // selection call.
    EntityHndl h = handleOf(id, ents[rng() % ents.size()]);
    before(rng);
    // The results are not looked at, because a call may rightly fail here; the invariant has to
    // hold after success and failure alike.
    switch (rng() % 8) {
      case 0: tvsSelOnEnti(&h); break;
      case 1: tvsSelOffEnti(&h); break;
      case 2: h.flags = kHndlAll; tvsSelOnEnti(&h); break;
      case 3: h.flags = kHndlSelection; tvsSelOffEnti(&h); break;
      case 4: sysSelPutOnEnti(&h); break;
      case 5: sysSelTakeOffEnti(&h); break;
      // Only the entity is replaced; the rest of the handle stays as handleOf made it. Both
      // callers also list the symbol in ents, so the single-entity calls above can hit it as well.
      case 6: h.ent = sym; tvsSelOnSymb(&h); break;
      default: h.ent = sym; tvsSelOffSymb(&h); break;
    }
    // Stopping at the first broken step keeps its number in the report, before later steps pile up
    // further damage.
    if (!holds(step)) return;
  }
}

class Selection : public FindTest {
 protected:
  void TearDown() override {
    // A test that stops early may leave a failure armed, so it is disarmed before anything else is
    // torn down. The filter goes next, or its conditions would reach the following test.
    rkHeapFailAfter(nullptr, -1);
    sysSelClearAttr();
    FindTest::TearDown();
  }

  int wholeNodes(const EntRecord* e) const { return wholeNodesOf(sel, e); }
  std::string invariantProblems(const std::vector<EntRecord*>& ents) const { return listBitProblems(sel, ents); }
};

TEST_F(Selection, ListBitMatchesNodesUnderRandomCallsAndFailures) {
  std::vector<EntRecord*> ents;
  EntRecord* sym = symbol(id, "S", {0, 0});
  ents.push_back(sym);
  for (int i = 0; i < 3; ++i) {
    EntRecord* m = line(id, {double(i), 1}, {double(i), 2});
    // Membership is written straight into the record: 1 makes the line a member of the symbol put
    // just before.
    m->symbol = 1;
    ents.push_back(m);
  }
  for (int i = 0; i < 5; ++i) ents.push_back(line(id, {double(i), 5}, {double(i), 6}));
  randomSelectionCalls(
      id, ents, sym, 600,
      [](std::mt19937& rng) {
        // About one step in four arms an allocation failure. The count runs from 0 to 2, so that
        // the failure falls at different depths of the call.
        if (rng() % 4 == 0) rkHeapFailAfter(nullptr, static_cast<long>(rng() % 3));
      },
      [&](int step) {
        // A count the call did not use up would otherwise strike in the checks below or in the
        // next step.
        rkHeapFailAfter(nullptr, -1);
        EXPECT_EQ(invariantProblems(ents), "") << "after step " << step;
        EXPECT_EQ(rktest::checkStore(db, sel), "") << "after step " << step;
        return !HasFailure();
      });
}

TEST_F(Selection, OnOffSingleAndSets) {
  EntRecord* a = line(id, {0, 0}, {1, 0});
  EntRecord* b = line(id, {0, 1}, {1, 1});
  EntRecord* locked = line(id, {0, 2}, {1, 2});
  // This flag alone makes the line unselectable, both by its own handle and as part of the whole
  // set.
  locked->flags |= 0x0400;
  EntityHndl ha = handleOf(id, a);
  ASSERT_EQ(tvsSelOnEnti(&ha), 1);
  EXPECT_EQ(tvsSelOnEnti(&ha), 1) << "already selected";
  EXPECT_EQ(wholeNodes(a), 1);
  EntityHndl hl = handleOf(id, locked);
  EXPECT_EQ(tvsSelOnEnti(&hl), 0) << "not selectable";
  EntityHndl all = handleOf(id, a);
  all.flags = kHndlAll;
  ASSERT_EQ(tvsSelOnEnti(&all), 1);
  // The set call meets a line that already has its node and must not add a second one.
  EXPECT_EQ(wholeNodes(a), 1);
  EXPECT_EQ(wholeNodes(b), 1);
  EXPECT_EQ(wholeNodes(locked), 0);
  all.flags = kHndlAll;
  EXPECT_EQ(tvsSelOffEnti(&all), 0) << "the deselect set is 0x82";
  sysDbDeleteEnt(db, b);
  EntityHndl hb = handleOf(id, b);
  // With the selected bit still on, the call might answer 1 as it does for a line already
  // selected. Clearing it leaves the erasure as the reason for the 0.
  b->flags &= static_cast<uint16_t>(~kEntFlagSelected);
  EXPECT_EQ(tvsSelOnEnti(&hb), 0) << "erased";
  all.flags = kHndlSelection;
  ASSERT_EQ(tvsSelOffEnti(&all), 1);
  EXPECT_EQ(sel->nodes.lastUsed, nullptr);
  EXPECT_EQ(a->flags & (kEntFlagSelected | kEntFlagInSelList), 0);
}

TEST_F(Selection, AttributeFilterConditions) {
  PropDataRec props[2] = {};
  std::strcpy(props[0].name, "MAT");
  std::strcpy(props[0].value, "STEEL");
  std::strcpy(props[1].name, "NO");
  std::strcpy(props[1].value, "7");
  Attr tagged = attr(3, 4);
  tagged.propCount = 2;
  // The attributes only point at the local array, which therefore has to outlive the line call
  // that uses them.
  tagged.props = props;
  // The arguments of attr are colour and layer, then 2 for a virtual line. The line on layer 40
  // can be reached only through the layer set.
  EntRecord* real3 = line(id, {0, 0}, {1, 0}, attr(3, 4));
  EntRecord* virt3 = line(id, {0, 1}, {1, 1}, attr(3, 4, 2));
  EntRecord* real5 = line(id, {0, 2}, {1, 2}, attr(5, 40));
  EntRecord* withProps = line(id, {0, 3}, {1, 3}, tagged);
  EntRecord* c = circle(id, {5, 5}, 1);
  EntRecord* s = symbol(id, "S", {9, 9});
  ASSERT_TRUE(real3 && virt3 && real5 && withProps && c && s);
  std::vector<EntRecord*> ents{real3, virt3, real5, withProps, c, s};
  // The result follows the order of ents, and the vectors are compared in order, so each expected
  // list must keep that order too.
  auto passing = [&] {
    std::vector<EntRecord*> out;
    for (EntRecord* e : ents)
      if (sysSelAttrCheck(e, 0)) out.push_back(e);
    return out;
  };
  PropDataRec emptyName{}, emptyValue{};
  // The value 7 belongs to the second property of the tagged line, so a match has to look past the
  // first.
  std::strcpy(emptyName.value, "7");
  std::strcpy(emptyValue.name, "MAT");
  uint8_t layerSet[32] = {};
  // Layers count from 1, one bit each: layer 40 has index 39, which is byte 39 / 8 = 4 and bit 39
  // % 8 = 7. The 32 bytes cover layers 1 to 256.
  layerSet[(40 - 1) / 8] = 1u << ((40 - 1) % 8);
  struct Case {
    const char* why;
    // A plain function pointer takes only lambdas without captures, so whatever a case needs comes
    // in through arg.
    void (*set)(void*);
    void* arg;
    std::vector<EntRecord*> want;
  };
  const Case cases[] = {
      {"circle class", [](void*) { sysSelAttrSetFig(kEntArc, 1); }, nullptr, {c}},
      {"colour 3: a virtual line with the colour is out", [](void*) { sysSelAttrSetColor(3, 1); }, nullptr,
       {real3, withProps, c}},
      {"empty property name matches the value", [](void* p) { sysSelAttrSetProperty(static_cast<PropDataRec*>(p), 1, 1); },
       &emptyName, {withProps}},
      {"empty property value matches the name",
       [](void* p) { sysSelAttrSetProperty(static_cast<PropDataRec*>(p), 1, 1); }, &emptyValue, {withProps}},
      {"layer 4 or the layer set",
       [](void* p) {
         sysSelAttrSetLayer(4);
         sysSelAttrSetEndLayer(static_cast<uint8_t*>(p));
       },
       layerSet, {real3, real5, withProps}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    // The setters add to one shared filter, as the last case shows by joining two of them. Without
    // clearing, each case would also carry the conditions of those before it.
    sysSelClearAttr();
    k.set(k.arg);
    EXPECT_EQ(passing(), k.want);
  }
  sysSelClearAttr();
  EXPECT_EQ(sysSelAttrSetFig(8, 1), 0) << "kind 8 has no class";
  EXPECT_EQ(sysSelAttrSetFig(kEntGroupDimension, 1), 1);
  EXPECT_EQ(sysSelAttrSetConstMode(3), 0);
}

TEST_F(Selection, ZoneKindsAtTheEdges) {
  EntRecord* inside = line(id, {1, 1}, {2, 2});
  EntRecord* touching = line(id, {10, 0}, {12, 0});
  EntRecord* crossing = line(id, {5, -5}, {5, 5});
  EntRecord* outside = line(id, {20, 20}, {21, 21});
  std::vector<EntRecord*> ents{inside, touching, crossing, outside};
  struct Case {
    int zone;
    std::vector<EntRecord*> want;
  };
  // The box spans (0,0) to (10,4), given upper corner first. The line from (10,0) only meets its
  // corner, and the one at x = 5 runs through it. Kinds 1 and 4 divide the four lines between
  // them, as do 2 and 3. The unknown kind 9 selects nothing, yet the call still returns 1.
  const Case cases[] = {{1, {inside}},
                        {2, {inside, touching, crossing}},
                        {3, {outside}},
                        {4, {touching, crossing, outside}},
                        {9, {}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.zone);
    EntityHndl off = handleOf(id, inside);
    off.flags = kHndlSelection;
    // Each kind starts from an empty selection. The result is not checked, because in the first
    // round there is nothing to deselect.
    tvsSelOffEnti(&off);
    ASSERT_EQ(sysSelAttrZone(id, {10, 4}, {0, 0}, 0, k.zone), 1);
    std::vector<EntRecord*> got;
    for (EntRecord* e : ents) {
      if (e->flags & kEntFlagSelected) {
        got.push_back(e);
        EXPECT_TRUE(e->flags & kEntFlagSelMark);
      }
    }
    EXPECT_EQ(got, k.want);
  }
}

TEST_F(Selection, PolygonTakesSymbolOnlyWithAllMembersInside) {
  EntRecord* s = symbol(id, "S", {1, 1});
  EntRecord* m1 = line(id, {1, 1}, {2, 2});
  EntRecord* m2 = line(id, {2, 2}, {30, 2});  // reaches outside
  m1->symbol = m2->symbol = 1;
  EntRecord* loose = line(id, {3, 1}, {4, 1});
  // The filter admits symbols and lines, so members can be selected both through their symbol and
  // singly.
  sysSelAttrSetFig(kEntSymb, 1);
  sysSelAttrSetFig(kEntLine, 1);
  const Vector square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  Vector copy[4];
  std::memcpy(copy, square, sizeof copy);
  ASSERT_EQ(sysSelAttrMpnt(id, copy, 4, 0), 1);
  EXPECT_EQ(std::memcmp(copy, square, sizeof copy), 0) << "the caller's array is left alone";
  EXPECT_FALSE(s->flags & kEntFlagSelected) << "a member lies outside";
  EXPECT_TRUE(m1->flags & kEntFlagSelected) << "the member inside is an entity of its own";
  EXPECT_FALSE(m2->flags & kEntFlagSelected);
  EXPECT_TRUE(loose->flags & kEntFlagSelected);
  // The flag is set by hand, so m2 keeps its symbol number and its points outside the square. The
  // second call must skip it when testing the members, but still mark it.
  m2->flags |= kEntFlagErased;  // now every remaining member lies inside
  ASSERT_EQ(sysSelAttrMpnt(id, copy, 4, 0), 1);
  EXPECT_TRUE(s->flags & kEntFlagSelected);
  EXPECT_TRUE(m2->flags & kEntFlagSelMark) << "the mark passes over an erased member";
}

// The same invariant with the drawing on a view, where the draws that
// selecting and deselecting make can fail: a line whose second point is
// out of reach cannot be drawn, on some steps, besides the failed
// allocations.
class SelectionDrawn : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    window = drawingWindow(200, 200, &id);
    ASSERT_NE(window, nullptr);
    // At 0.1 units a pixel, 200 pixels show -10 to 10 around the origin, so all the lines used
    // below lie in view and selecting them draws.
    ASSERT_EQ(tvsWndSetViewRatio(window, 0.1), 1);
    ASSERT_EQ(tvsWndSetViewLogCenter(window, 0, 0), 1);
  }
  void TearDown() override {
    rkHeapFailAfter(nullptr, -1);
    RenderTest::TearDown();
  }
  DrawWindowRecord* window = nullptr;
  DrawingId id = 0;
};

TEST_F(SelectionDrawn, ListBitMatchesNodesWhenDrawsFail) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  std::vector<EntRecord*> ents;
  EntRecord* sym = symbol(id, "S", {0, 0});
  ents.push_back(sym);
  for (int i = 0; i < 3; ++i) {
    EntRecord* m = line(id, {double(i), 1}, {double(i), 2});
    m->symbol = 1;
    ents.push_back(m);
  }
  for (int i = 0; i < 5; ++i) ents.push_back(line(id, {double(i), 5}, {double(i), 6}));
  std::vector<EntRecord*> broken;
  int drawFailures = 0;
  randomSelectionCalls(
      id, ents, sym, 800,
      [&](std::mt19937& rng) {
        if (rng() % 3 == 0) {
          // Index 0 is the symbol and is left whole. Each line is cut to one point with an even
          // chance, and is remembered so that it can be restored.
          for (size_t i = 1; i < ents.size(); ++i) {
            if (rng() % 2) continue;
            ents[i]->pointCount = 1;
            broken.push_back(ents[i]);
          }
        }
        if (rng() % 5 == 0) rkHeapFailAfter(nullptr, static_cast<long>(rng() % 4));
      },
      [&](int step) {
        rkHeapFailAfter(nullptr, -1);
        // This counts the steps on which at least one line was cut, not the draws that failed.
        // About a third of the 800 steps do so, well above the 100 asked for below.
        drawFailures += broken.empty() ? 0 : 1;
        // The points come back before the checks and before the next step chooses its own lines to
        // cut.
        for (EntRecord* e : broken) e->pointCount = 2;
        broken.clear();
        EXPECT_EQ(listBitProblems(sel, ents), "") << "after step " << step;
        EXPECT_EQ(rktest::checkStore(db, sel), "") << "after step " << step;
        return !HasFailure();
      });
  EXPECT_GT(drawFailures, 100);
  EntityHndl all = handleOf(id, ents[5]);
  all.flags = kHndlAll;
  ASSERT_EQ(tvsSelOnEnti(&all), 1);
  all.flags = kHndlSelection;
  // One undrawable line among the nine entities must not stop the deselection: the call returns 0,
  // but every node and every bit is gone, its own included.
  ents[5]->pointCount = 1;
  EXPECT_EQ(tvsSelOffEnti(&all), 0) << "the failed draw is reported";
  ents[5]->pointCount = 2;
  EXPECT_EQ(sel->nodes.lastUsed, nullptr) << "and the list emptied all the same";
  for (EntRecord* e : ents) EXPECT_EQ(e->flags & (kEntFlagSelected | kEntFlagInSelList), 0);
  EXPECT_EQ(listBitProblems(sel, ents), "");
}

}  // namespace
