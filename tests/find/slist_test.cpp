// Selection lists: walks that stop at the list as it was when they began,
// part nodes, pruning, the selection's extent box, parameters read from the
// node copies and clearing a selection whose entities are all erased.
#include <algorithm>
#include <cstring>

#include "find_fixture.h"

namespace {

using namespace findtest;

// Selections are made through the tvsSel calls and then read back through cursor walks, status
// masks, extent boxes and parameter reads. A cursor from tvsSlistGetFirst carries the walk and
// also names the node whose parameters are read. Some tests alter nodes or flags directly to reach
// states such as a node without an entity. Every check rests on the list held in sel, so the order
// of the selecting calls decides the order expected.
class Slist : public FindTest {
 protected:
  std::vector<EntRecord*> walkList() {
    std::vector<EntRecord*> out;
    FindHndl c{};
    EntityHndl h{};
    for (int r = tvsSlistGetFirst(id, &c, &h); r; r = tvsSlistGetNext(&c, &h)) out.push_back(h.ent);
    return out;
  }
  void select(EntRecord* e) {
    EntityHndl h = handleOf(id, e);
    ASSERT_EQ(tvsSelOnEnti(&h), 1);
  }
};

TEST_F(Slist, AWalkEndsWhereTheListEndedWhenItBegan) {
  EntRecord* a = line(id, {0, 0}, {1, 0});
  EntRecord* b = line(id, {0, 1}, {1, 1});
  EntRecord* late = line(id, {0, 2}, {1, 2});
  select(a);
  select(b);
  FindHndl c{};
  EntityHndl h{};
  std::vector<EntRecord*> seen;
  for (int r = tvsSlistGetFirst(id, &c, &h); r; r = tvsSlistGetNext(&c, &h)) {
    seen.push_back(h.ent);
    // The third line joins the list while the cursor stands on the first. This walk still ends at
    // b, and only a new one finds it.
    if (h.ent == a) select(late);
  }
  EXPECT_EQ(seen, (std::vector<EntRecord*>{a, b}));
  EXPECT_EQ(walkList(), (std::vector<EntRecord*>{a, b, late}));
  EXPECT_EQ(tvsSlistCheckStatus(id, 1), 1);
  EXPECT_EQ(tvsSlistCheckStatus(id, 2), 0);
  EXPECT_EQ(tvsSlistCheckStatus(id, 4), 0) << "three entities, none embedded";
}

TEST_F(Slist, PartNodesAndPruning) {
  EntRecord* a = line(id, {0, 0}, {4, 0});
  EntityHndl h = handleOf(id, a);
  SubEnt part{};
  part.kind = kEntLine;
  part.line = {{0, 0}, {2, 0}};
  ASSERT_EQ(tvsSelPartOnEnti(&h, &part), 1);
  // The second half of the line gets its own node, so one entity now has two part nodes.
  part.line = {{2, 0}, {4, 0}};
  ASSERT_EQ(tvsSelPartOnEnti(&h, &part), 1);
  FindHndl c{};
  EntityHndl first{};
  ASSERT_EQ(tvsSlistGetFirst(id, &c, &first), 1);
  // This removes the node of the half from 0 to 2. The half from 2 to 4 stays, which is why the
  // box below runs from 2 to 4.
  ASSERT_EQ(tvsSlistOffSelEnti(&first), 1);
  EXPECT_TRUE(a->flags & kEntFlagPartSelected) << "the other part node keeps the part bit";
  ExtBox box{};
  EXPECT_EQ(sysSlistSelExtBox(id, &box, 0), 0) << "parts count only with mode bit 0";
  // With nothing counted the box stays inverted, its minimum at 1e200, so callers must look at the
  // result before using it.
  EXPECT_EQ(box.minX, 1e200);
  ASSERT_EQ(sysSlistSelExtBox(id, &box, 1), 1);
  EXPECT_DOUBLE_EQ(box.minX, 2);
  EXPECT_DOUBLE_EQ(box.maxX, 4);

  EntRecord* b = line(id, {0, 5}, {1, 5});
  select(b);
  // The node stays while the selected bit goes, which is the state the pruning looks for.
  b->flags &= static_cast<uint16_t>(~kEntFlagSelected);
  SelNode* nodeOfB = sel->nodes.lastUsed;
  // The entity is noted now, because the pruning takes the node away and its fields cannot be
  // relied on afterwards.
  EntRecord* held = nodeOfB->entity;
  sel->nodes.first->entity = nullptr;  // a node that lost its entity
  // The emptied node is the first, so the walk returns nothing although the node of b still
  // follows it.
  EXPECT_EQ(walkList(), std::vector<EntRecord*>{}) << "a node without an entity ends a walk";
  EXPECT_EQ(sysSlistDelNoSelectEnt(id), 1);
  EXPECT_EQ(sel->nodes.lastUsed->entity, nullptr) << "the pruning passed over the empty node";
  EXPECT_EQ(held->flags & kEntFlagInSelList, 0);
}

TEST_F(Slist, ParametersFromTheNodeCopies) {
  // A hand-made node of an angular dimension: 12 points, 15 reals, 4 integers and a text.
  PointNode points[12]{};
  RealNode reals[15]{};
  IntNode ints[4]{};
  // Chains on the stack: each node links to the next through the table of outside addresses.
  for (int i = 0; i < 12; ++i) {
    points[i] = {nullptr, double(i), double(-i), 0};
    // The last node has to end with a null link, so that each chain is as long as the count given
    // to the node below.
    points[i].next = i < 11 ? &points[i + 1] : nullptr;
  }
  for (int i = 0; i < 15; ++i) {
    reals[i] = {nullptr, 1.0 + i, 0};
    reals[i].next = i < 14 ? &reals[i + 1] : nullptr;
  }
  for (int i = 0; i < 4; ++i) {
    ints[i] = {nullptr, 0x00000301u, 0};
    ints[i].next = i < 3 ? &ints[i + 1] : nullptr;
  }
  alignas(8) unsigned char text[kRkStrHeaderBytes + 4] = {};
  // This 3 agrees with textLength further down: two characters and the closing zero.
  text[8] = 3;
  std::memcpy(text + kRkStrHeaderBytes, "45", 3);
  SelNode node{};
  node.kind = kEntDima;
  node.selKind = kSelKindWhole;
  node.pointCount = 12;
  node.points = points;
  node.realCount = 15;
  node.reals = reals;
  node.intCount = 4;
  node.ints = ints;
  node.textLength = 3;
  node.text = reinterpret_cast<StrRecord*>(text);
  EntParam p{};
  ASSERT_EQ(sysSlistGetSelListParam(&node, &p), 1);
  EXPECT_EQ(p.kind, kEntDima);
  // All 12 points are still linked; the lower count alone makes the read fail.
  node.pointCount = 11;
  EXPECT_EQ(sysSlistGetSelListParam(&node, &p), 0) << "one point short";
  EXPECT_EQ(sysSlistGetSelListParam(nullptr, &p), 0);

  EntRecord* t = put(sysDbPutAtex, id, AtexParam{{5, 5}, [] {
                       StrAttr s{};
                       s.direction = {1, 0};
                       s.height = s.width = 5;
                       s.slant = 1.5707963267948966;
                       s.refPosition = 1;
                       s.bold = s.italic = s.clip = 1;
                       s.text = const_cast<char*>("AB");
                       // The length includes the closing zero, so "AB" gives 3.
                       s.textLength = 3;
                       return s;
                     }()});
  ASSERT_NE(t, nullptr);
  select(t);
  FindHndl c{};
  EntityHndl h{};
  ASSERT_EQ(tvsSlistGetFirst(id, &c, &h), 1);
  EntParam tp{};
  ASSERT_EQ(tvsSlistGetParam(&c, &tp), 1);
  // The entity was made with "AB", yet the read gives a null pointer and length 0. Callers must
  // not use the text without a check.
  EXPECT_EQ(tp.atex.text.text, nullptr) << "a text read from the list carries no text";
  EXPECT_EQ(tp.atex.text.textLength, 0);
  EXPECT_DOUBLE_EQ(tp.atex.text.height, 5);
}

// Mask 4 asks whether the selection is one embedded object alone.
TEST_F(Slist, TheStatusOfALoneEmbeddedObject) {
  WinObjParam w{{2, 2}, {10, 5}, 7, 0};
  Attr a = attr();
  DbCtrl* out = nullptr;
  EntRecord* object = nullptr;
  ASSERT_GE(sysDbPutWinObj(id, &w, &a, &out, &object), 1);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(tvsSlistCheckStatus(id, 4), 0) << "an empty selection";
  select(object);
  // These are the masks that contain 4, alone or with 1 and 2. A lone object answers 1 to each of
  // them.
  for (uint8_t mask : {4, 5, 6, 7}) EXPECT_EQ(tvsSlistCheckStatus(id, mask), 1) << int(mask);
  EntRecord* l = line(id, {0, 0}, {1, 0});
  select(l);
  EXPECT_EQ(tvsSlistCheckStatus(id, 4), 0) << "two wholly selected, one of them the object";
  EXPECT_EQ(tvsSlistCheckStatus(id, 1), 1);
}

// Symbols count in the selection's box only with mode bit 1.
TEST_F(Slist, SymbolsInTheBoxOnlyWithTheirModeBit) {
  EntRecord* s = symbol(id, "BOLT", {3, 4});
  ASSERT_NE(s, nullptr);
  select(s);
  ExtBox box{};
  EXPECT_EQ(sysSlistSelExtBox(id, &box, 0), 0);
  // The box was all zeros before the call, so these limits show that the call resets it even when
  // it counts nothing.
  EXPECT_EQ(box.minX, 1e200);
  EXPECT_EQ(box.minY, 1e200);
  EXPECT_EQ(box.maxX, -1e200);
  EXPECT_EQ(box.maxY, -1e200);
  ASSERT_EQ(sysSlistSelExtBox(id, &box, 2), 1);
  EXPECT_DOUBLE_EQ(box.minX, s->box.minX);
  EXPECT_DOUBLE_EQ(box.maxY, s->box.maxY);
  EntRecord* l = line(id, {10, 10}, {12, 11});
  select(l);
  // The same box still holds the symbol's extent from the last call. A minimum of 10 shows that it
  // starts afresh.
  ASSERT_EQ(sysSlistSelExtBox(id, &box, 0), 1);
  EXPECT_DOUBLE_EQ(box.minX, 10) << "the line alone";
  EXPECT_DOUBLE_EQ(box.maxY, 11);
  // Mode 3 sets bits 0 and 1, so the symbol joins the line and the box covers both.
  ASSERT_EQ(sysSlistSelExtBox(id, &box, 3), 1);
  EXPECT_DOUBLE_EQ(box.minX, std::min(s->box.minX, 10.0));
  EXPECT_DOUBLE_EQ(box.maxX, 12);
}

TEST_F(Slist, ClearingASelectionWhoseEntitiesAreAllErased) {
  EntRecord* a = line(id, {0, 0}, {1, 0});
  EntRecord* b = line(id, {0, 1}, {1, 1});
  select(a);
  select(b);
  // The lines are erased after they were selected, so clearing must work from the nodes and reset
  // the bits of erased entities too.
  sysDbDeleteEnt(db, a);
  sysDbDeleteEnt(db, b);
  ASSERT_EQ(sysSlistDelSelListAll(id), 1);
  EXPECT_EQ(sel->nodes.lastUsed, nullptr) << "the nodes go although no entity is left";
  EXPECT_EQ(a->flags & (kEntFlagSelected | kEntFlagInSelList), 0);
  EXPECT_EQ(sysSlistDelSelListAll(99), 0);
}

}  // namespace
