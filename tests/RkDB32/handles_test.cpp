// Entity handles and the selection list: walks pass over erased entities,
// set handles erase exactly what was live, duplicates stand where they
// belong, selected parametric dimensions stay ordered at the front, the
// switch judge, and the element accessors and flat records read safely.
#include <cstring>

#include "RkSys32.h"
#include "db_test_util.h"

namespace {

using dbtest::DbTest;

// The fixture adds no state; each test creates the drawings it needs.
class Handles : public DbTest {};

TEST_F(Handles, WalksPassOverErasedEntities) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  std::vector<EntRecord*> e;
  for (int i = 0; i < 6; ++i) e.push_back(dbtest::putLine(id, i, 0, i, 1));
  // The erased ones include the first entity, two in a row, one between live ones and the last, so
  // each walk has to skip at its start, on its way and at its end. Entities 2 and 4 stay live.
  for (int i : {0, 1, 3, 5}) sysDbDeleteEnt(db, e[i]);
  FindHndl find{};
  // A filter is put in on purpose: if tvsEnthGetFirst kept it, the walk could pass over the lines.
  // The call clears the record before it looks.
  find.flags = kFindKind;
  find.kind = 7;
  EntityHndl h{};
  ASSERT_EQ(tvsEnthGetFirst(id, &find, &h), 1);
  EXPECT_EQ(h.ent, e[2]);
  EXPECT_EQ(find.flags, 0) << "the walk starts without a filter";
  EXPECT_EQ(find.kind, 0u);
  ASSERT_EQ(tvsEnthGetNext(&find, &h), 1);
  EXPECT_EQ(h.ent, e[4]);
  EXPECT_EQ(tvsEnthGetNext(&find, &h), 0);
  // This call returns the drawing's ID on success, where the others return 1. It also clears the
  // selection part of the handle.
  ASSERT_EQ(tvsEnthGetLast(id, &h), id);
  EXPECT_EQ(h.ent, e[4]);
  EXPECT_EQ(h.sel, nullptr);
  ASSERT_EQ(tvsEnthGetAll(id, &h), 1);
  EXPECT_EQ(h.flags, kHndlAll);
  EXPECT_EQ(h.ent, e[0]) << "a set handle starts at the first entity in use, erased or not";
  sysDbDeleteEnt(db, e[2]);
  sysDbDeleteEnt(db, e[4]);
  EXPECT_EQ(tvsEnthGetFirst(id, &find, &h), 0);
}

TEST_F(Handles, DeletingAllEntitiesMarksOnlyTheLiveOnesAndOneUndoBringsThemBack) {
  DrawingId id = sysDbWorkNewCreate();
  EntRecord* early = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* a = dbtest::putLine(id, 0, 0, 2, 2);
  EntRecord* b = dbtest::putLine(id, 0, 0, 3, 3);
  // Each call opens a new undo step. The first erase and the erase of the whole set thus lie in
  // different steps, and undoing one leaves the other in force.
  sysDbUndoStart(id);
  EntityHndl one = dbtest::handleOf(id, early);
  ASSERT_EQ(tvsEnthDel(&one), 1);
  sysDbUndoStart(id);
  ASSERT_EQ(sysDbPutSelEnt(sysDbGetSelCtrlPtr(id), a), 1);
  // Putting an entity on the list does not set its flags, so the test sets them by hand to see the
  // erase clear them.
  a->flags |= kEntFlagSelected | kEntFlagInSelList;
  EntityHndl all{};
  ASSERT_EQ(tvsEnthGetAll(id, &all), 1);
  ASSERT_EQ(tvsEnthDel(&all), 1);
  // The count is 2 from creation and its own erase. A and b reach the same count by creation and
  // the erase of the set.
  EXPECT_EQ(early->undoCount, 2u) << "no second mark for an entity erased before";
  EXPECT_EQ(a->undoCount, 2u);
  EXPECT_EQ(a->flags & (kEntFlagSelected | kEntFlagInSelList), 0);
  // Erasing also empties the selection, so that no node is left that refers to an erased entity.
  EXPECT_EQ(sysDbGetSelCtrlPtr(id)->nodes.lastUsed, nullptr);
  ASSERT_EQ(sysDbRedoStart(id), 1);
  ASSERT_EQ(sysDbUndoExecute(id), 1);
  EXPECT_FALSE(a->flags & kEntFlagErased);
  EXPECT_FALSE(b->flags & kEntFlagErased);
  // The undo takes back the last step alone; this entity was erased one step earlier and stays so.
  EXPECT_TRUE(early->flags & kEntFlagErased);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Handles, DeletingTheSelectionErasesEachSelectedEntityOnce) {
  DrawingId id = sysDbWorkNewCreate();
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  EntRecord* a = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* b = dbtest::putLine(id, 0, 0, 2, 2);
  EntRecord* c = dbtest::putLine(id, 0, 0, 3, 3);
  sysDbUndoStart(id);
  SubEnt part{};
  part.kind = kEntLine;
  part.line = {{0, 0}, {0.5, 0.5}};
  ASSERT_EQ(sysDbPutSelEnt(sel, a), 1);
  // The same entity now stands on the list twice, once whole and once as a part. A plain loop over
  // the nodes would erase it a second time, which the undo count below would show as 3 in place of
  // 2.
  ASSERT_EQ(sysDbPutPartSelEnt(sel, a, &part), 1);
  ASSERT_EQ(sysDbPutSelEnt(sel, c), 1);
  EntityHndl h{kHndlSelection, sysDbGetCtrlPtr(id), sel, a, sel->nodes.first};
  ASSERT_EQ(tvsEnthDel(&h), 1);
  EXPECT_TRUE(a->flags & kEntFlagErased);
  EXPECT_FALSE(b->flags & kEntFlagErased);
  EXPECT_TRUE(c->flags & kEntFlagErased);
  EXPECT_EQ(a->undoCount, 2u);
  EXPECT_EQ(sel->nodes.lastUsed, nullptr);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Handles, DuplicatesStandBeforeTheirSourceOrAtTheEnd) {
  DrawingId id = sysDbWorkNewCreate(), other = sysDbWorkNewCreate();
  EntRecord* a = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* b = dbtest::putLine(id, 0, 0, 2, 2);
  dbtest::putLine(id, 0, 0, 3, 3);
  a->groupSet = 5;
  dbtest::putLine(other, 0, 0, 9, 9);
  EntityHndl src = dbtest::handleOf(id, b), dup{};
  // With flags 0 the copy goes directly before its source in the chain and gets an ID of its own.
  ASSERT_EQ(tvsEnthDupHndl(&src, 0, &dup, 0), 1);
  EXPECT_EQ(b->prev, dup.ent);
  EXPECT_EQ(dup.ent->prev, a);
  EXPECT_NE(dup.ent->id, b->id);
  // Flag 0x04 puts the copy at the end of the drawing instead.
  ASSERT_EQ(tvsEnthDupHndl(&src, 0, &dup, 0x04), 1);
  EXPECT_EQ(dbtest::entitiesInUse(id).back(), dup.ent);
  EntityHndl srcA = dbtest::handleOf(id, a);
  // Flag 0x02 keeps the source's ID and group set. The ID is kept within one drawing; in the copy
  // to the other drawing below just the group set carries over, and the copy goes to the end as
  // its source has no place there.
  ASSERT_EQ(tvsEnthDupHndl(&srcA, 0, &dup, 0x02), 1);
  EXPECT_EQ(dup.ent->id, a->id) << "kept within the drawing";
  EXPECT_EQ(dup.ent->groupSet, 5);
  ASSERT_EQ(tvsEnthDupHndl(&srcA, other, &dup, 0x02), 1);
  EXPECT_EQ(dup.db, sysDbGetCtrlPtr(other));
  EXPECT_EQ(dup.sel, srcA.sel);
  EXPECT_NE(dup.ent->id, a->id) << "a new ID in another drawing";
  EXPECT_EQ(dup.ent->groupSet, 5);
  EXPECT_EQ(dbtest::entitiesInUse(other).back(), dup.ent);
  // The derived entity is given three points although the source line has two. The source's points
  // fill the front, and the new record takes the same place before the source as a plain
  // duplicate.
  ASSERT_EQ(tvsEnthDeriveHndl(&src, 0, &dup, 3, 1, 0, 0, 0), 1);
  EXPECT_EQ(dup.ent->pointCount, 3);
  EXPECT_EQ(sysDbGetEntVect(dup.ent, 1)->x, 2.0) << "the source's points are copied";
  EXPECT_EQ(b->prev, dup.ent);
  // A handle to a whole set names no single source, so duplicating it is refused.
  EntityHndl set{kHndlAll, sysDbGetCtrlPtr(id), nullptr, a, nullptr};
  EXPECT_EQ(tvsEnthDupHndl(&set, 0, &dup, 0), 0);
  EXPECT_EQ(dbtest::storeProblems(id), "");
  EXPECT_EQ(dbtest::storeProblems(other), "");
}

TEST_F(Handles, SelectedParametricDimensionsStayInKeyOrderAtTheFront) {
  DrawingId id = sysDbWorkNewCreate();
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  auto param = [&](uint32_t key) {
    ParamlParam p{};
    p.key = key;
    p.text.textLength = 1;
    DbCtrl* db;
    EntRecord* e = nullptr;
    // This is an EXPECT because ASSERT cannot be used in a lambda that returns a value; on failure
    // e stays null.
    EXPECT_EQ(sysDbPutParaml(id, &p, nullptr, &db, &e), 1);
    return e;
  };
  EntRecord* p5 = param(5);
  EntRecord* line = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* p2 = param(2);
  EntRecord* p5b = param(5);
  // The order of selection is 5, line, 2, 5. The result puts key 2 first, then the two fives in
  // the order they were selected, and the line behind all of them.
  for (EntRecord* e : {p5, line, p2, p5b}) ASSERT_EQ(sysDbPutSelEnt(sel, e), 1);
  std::vector<EntRecord*> order;
  for (SelNode* n = sel->nodes.first;; n = n->next) {
    order.push_back(n->entity);
    // The walk ends at lastUsed and not at a null link, because lastUsed is what marks the end of
    // the list's occupied part.
    if (n == sel->nodes.lastUsed) break;
  }
  EXPECT_EQ(order, (std::vector<EntRecord*>{p2, p5, p5b, line}));
  ASSERT_NE(sel->cursor, nullptr);
  // The cursor is on the line although two more entities were put after it; inserting those at the
  // front did not move it.
  EXPECT_EQ(sel->cursor->entity, line);
  EXPECT_EQ(sel->cursor->pointCount, 2);
  ASSERT_EQ(sysDbTakeSelEnt(sel, sel->cursor), 1);
  EXPECT_EQ(sel->cursor, nullptr) << "the line was the last node";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Handles, SelectionNodesKeepCopiesOfTheEntityAndOfParts) {
  DrawingId id = sysDbWorkNewCreate();
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  AtexParam text{};
  text.refPoint = {4, 5};
  text.text.textLength = 6;
  text.text.text = const_cast<char*>("hello");
  DbCtrl* db;
  EntRecord* e = nullptr;
  ASSERT_EQ(sysDbPutAtex(id, &text, nullptr, &db, &e), 1);
  ASSERT_EQ(sysDbPutSelEnt(sel, e), 1);
  SelNode* n = sel->nodes.lastUsed;
  EXPECT_STREQ(rkStrText(n->text), "hello");
  // In a text the first point node is the direction and the reference point comes second, hence
  // the step to next.
  EXPECT_EQ(n->points->next->x, 4.0);
  EXPECT_NE(n->points, e->points);
  SubEnt arc{};
  arc.kind = kEntArc;
  arc.arc = {{0, 0}, {1, 0}, {0, 1}, 1.0, 1.0};
  ASSERT_EQ(sysDbPutPartSelEnt(sel, e, &arc), 1);
  n = sel->nodes.lastUsed;
  EXPECT_EQ(n->selKind, kSelKindPart);
  EXPECT_EQ(n->kind, kEntArc);
  // The three counts are packed into one number: 3 points, 1 real for the radius and 1 integer for
  // the direction.
  EXPECT_EQ(n->pointCount * 100 + n->realCount * 10 + n->intCount, 311);
  EXPECT_EQ(n->ints->value, 1u);
  SubEnt unknown{};
  unknown.kind = kEntSpln;
  // A spline is no kind that can be held as a part, so the call returns 0, and the store has to be
  // in order afterwards.
  EXPECT_EQ(sysDbPutPartSelEnt(sel, e, &unknown), 0);
  EXPECT_EQ(dbtest::storeProblems(id), "");
  ASSERT_EQ(sysDbClearSel(sel), 1);
  // Clearing gives back the copied strings too: the next free record is the first one again.
  EXPECT_EQ(sel->strings->nextFree, sel->strings->firstRecord);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Handles, TheSwitchJudgeByKindLayerAndFilter) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // Layers are numbered from 1 but stored from index 0.
  db->layers[6].hidden = 1;  // layer 7
  Attr onHidden = dbtest::plainAttr(3, 7), onShown = dbtest::plainAttr(3, 8);
  Attr virtualHidden = onHidden;
  virtualHidden.realVirtual = 2;
  char name[] = "S";
  SymbParam symb{2, name, {0, 0}, 0, 1, 0, nullptr};
  ShetParam sheet{};
  DbCtrl* out;
  EntRecord *symbol = nullptr, *sheetOnHidden = nullptr;
  ASSERT_EQ(sysDbPutSymb(id, &symb, &onShown, &out, &symbol), 1);
  ASSERT_EQ(sysDbPutShet(id, &sheet, &onHidden, &out, &sheetOnHidden), 1);
  struct Case {
    const char* why;
    EntRecord* e;
    int want;
  };
  // Being on a hidden layer hides the real line only. The virtual line and the sheet pass on that
  // same layer, and the symbol passes on a shown one.
  const Case before[] = {
      {"a real line on a hidden layer", dbtest::putLine(id, 0, 0, 1, 1, &onHidden), 0},
      {"a virtual line on a hidden layer", dbtest::putLine(id, 0, 0, 1, 1, &virtualHidden), 1},
      {"a line on a shown layer", dbtest::putLine(id, 0, 0, 1, 1, &onShown), 1},
      {"a symbol", symbol, 1},
      {"a sheet on a hidden layer", sheetOnHidden, 1},
  };
  for (const Case& c : before) {
    SCOPED_TRACE(c.why);
    EntityHndl h = dbtest::handleOf(id, c.e);
    EXPECT_EQ(sysEnthSwitchJudge(&h), c.want);
  }
  // The kind switches are turned off after the first round so that they cannot affect it. Here
  // they override what the layer rule let through.
  db->blank.kinds[10] = 0;
  db->blank.kinds[14] = 0;
  EntityHndl hs = dbtest::handleOf(id, symbol), hh = dbtest::handleOf(id, sheetOnHidden);
  EXPECT_EQ(sysEnthSwitchJudge(&hs), 0) << "symbol kind switch off";
  EXPECT_EQ(sysEnthSwitchJudge(&hh), 0) << "sheet kind switch off";
}

TEST_F(Handles, AttributesOfOneEntityAllEntitiesAndTheSelection) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* erased = dbtest::putLine(id, 0, 0, 1, 1, nullptr);
  Attr second = dbtest::plainAttr(9, 4);
  second.realVirtual = 2;
  EntRecord* live = dbtest::putLine(id, 0, 0, 1, 1, &second);
  sysDbDeleteEnt(db, erased);
  Attr out{};
  EntityHndl all{};
  ASSERT_EQ(tvsEnthGetAll(id, &all), 1);
  // For a whole set the attributes come from its first live entity, so the erased line at the
  // front is passed over. tvsEnthGetID at the end does not look further and returns the ID of that
  // erased line.
  ASSERT_EQ(tvsEnthGetAttr(&all, &out), 1);
  EXPECT_EQ(out.color1, 9);
  EXPECT_EQ(out.layer, 4);
  EXPECT_EQ(out.realVirtual, 2);
  EntityHndl selection{kHndlSelection, db, sysDbGetSelCtrlPtr(id), nullptr, nullptr};
  EXPECT_EQ(tvsEnthGetAttr(&selection, &out), 0);
  ASSERT_EQ(sysDbPutSelEnt(sysDbGetSelCtrlPtr(id), live), 1);
  EXPECT_EQ(tvsEnthGetAttr(&selection, &out), 0) << "selected but without a selection mark";
  // Being on the list is not enough: the call looks for a mark in the entity's own flags, and the
  // part mark suffices.
  live->flags |= kEntFlagPartSelected;
  EXPECT_EQ(tvsEnthGetAttr(&selection, &out), 1);
  EXPECT_EQ(tvsEnthGetID(&all), erased->id);
}

TEST_F(Handles, BoxesComeFromTheCacheOrAreComputedAgain) {
  DrawingId id = sysDbWorkNewCreate();
  ArcParam arc{{0, 0}, {1, 0}, {0, 1}, 1, 1};
  DbCtrl* db;
  EntRecord* e = nullptr;
  ASSERT_EQ(sysDbPutArc(id, &arc, nullptr, &db, &e), 1);
  EntityHndl h = dbtest::handleOf(id, e);
  ExtBox box{};
  ASSERT_EQ(tvsEnthGetExtBox(&h, &box), 1);
  EXPECT_EQ(box.minX, 0.0);
  EXPECT_EQ(box.maxY, 1.0);
  // The direction is byte 0 of the arc's first integer. Changing it leaves the cached box of the
  // quarter in place, so tvsEnthGeoUpdate has to run before the box is asked for again.
  rkSetIntByte(sysDbGetEntInt(e, 0), 0, 0);  // now clockwise: three quarters
  ASSERT_EQ(tvsEnthGeoUpdate(&h), 1);
  ASSERT_EQ(tvsEnthGetExtBox(&h, &box), 1);
  EXPECT_EQ(box.minX, -1.0);
  EXPECT_EQ(box.minY, -1.0);
  OvalParam oval{{0, 0}, 5, 2, 0.3};
  ASSERT_EQ(sysDbPutOval(id, &oval, nullptr, &db, &e), 1);
  EXPECT_NEAR(e->box.maxX, 4.8131, 1e-4);
  EXPECT_NEAR(e->box.maxY, 2.4153, 1e-4);
  // A handle to a set has no single box, so the request fails.
  EntityHndl set{kHndlAll, db, nullptr, e, nullptr};
  EXPECT_EQ(tvsEnthGetExtBox(&set, &box), 0);
}

TEST_F(Handles, ElementAccessorsStopAtTheChainsEnd) {
  DrawingId id = sysDbWorkNewCreate();
  EntRecord* first = dbtest::putLine(id, 0, 0, 1, 2);
  // The second line puts more points into the same store. Index 2 of the first line would run on
  // into them if the accessor followed the links without regard to the entity's own count.
  dbtest::putLine(id, 7, 7, 8, 8);
  EXPECT_EQ(sysDbGetEntVect(first, 2), nullptr) << "the next entity's point is not the line's";
  EXPECT_EQ(sysDbGetEntVect(first, 1)->y, 2.0);
  EXPECT_EQ(sysDbGetEntReal(first, 0), nullptr);
  EXPECT_EQ(sysDbGetEntStr(first), nullptr);
  first->pointCount = 3;  // a line with a third point has no flat form
  EntParam flat{};
  EXPECT_EQ(sysDbGetEntParam(first, &flat), 0);
  // The kind is filled in even though the conversion fails, so a caller must go by the return
  // value and not by a filled kind.
  EXPECT_EQ(flat.kind, kEntLine);
  first->pointCount = 2;
}

TEST_F(Handles, FlatRecordsOwnTheirCopiesAndReleaseOnlyThose) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db;
  EntRecord* e = nullptr;
  AtexParam text{};
  text.refPoint = {3, 4};
  text.text.direction = {0, 1};
  text.text.textLength = 4;
  text.text.text = const_cast<char*>("abc");
  ASSERT_EQ(sysDbPutAtex(id, &text, nullptr, &db, &e), 1);
  EntParam flat{};
  ASSERT_EQ(sysDbGetEntParam(e, &flat), 1);
  EXPECT_EQ(flat.atex.refPoint.y, 4.0);
  EXPECT_EQ(flat.atex.text.direction.y, 1.0);
  EXPECT_EQ(flat.atex.text.textLength, 4);
  EXPECT_NE(flat.atex.text.text, rkStrText(e->text));
  sysDbFreeEntParam(&flat);

  char name[] = "VALVE";
  SymbParam symb{6, name, {0, 0}, 0, 1, 0, nullptr};
  ASSERT_EQ(sysDbPutSymb(id, &symb, nullptr, &db, &e), 1);
  // The stored name has 5 characters and a terminator. With the length cut to 3, the copy gets 2
  // characters and its own terminator; copying by the stored name would overrun a buffer of that
  // length.
  rkSetIntLow(sysDbGetEntInt(e, 0), 3);  // a name length shorter than the stored name
  ASSERT_EQ(sysDbGetEntParam(e, &flat), 1);
  EXPECT_STREQ(flat.symb.name, "VA") << "the copy holds at most its length, terminated";
  char* nameCopy = flat.symb.name;
  // This releases the text of a flat record but leaves a symbol's name alone, so the test frees
  // that itself; otherwise it would leak.
  sysDbFreeStrData(&flat);
  EXPECT_EQ(flat.symb.name, nameCopy) << "a symbol's name is the receiver's to free";
  sysKrnlGlobalFreePtr(nameCopy);

  PlstColInfo cols[2] = {{12.5, 1, 2}, {7.0, 3, 4}};
  PlstParam plst{};
  plst.columnCount = 2;
  plst.columns = cols;
  ASSERT_EQ(sysDbPutPlst(id, &plst, nullptr, &db, &e), 1);
  ASSERT_EQ(sysDbGetEntParam(e, &flat), 1);
  EXPECT_EQ(flat.plst.firstStyle.text, nullptr);
  EXPECT_EQ(flat.plst.secondStyle.text, nullptr);
  // The flat form carries no columns. They are fetched separately into an array that the caller
  // provides, with room for columnCount entries.
  EXPECT_EQ(flat.plst.columns, nullptr);
  sysDbFreeEntParam(&flat);
  PlstColInfo got[2] = {};
  ASSERT_EQ(sysDbGetEntPlstColInfo(e, got), 1);
  EXPECT_EQ(got[1].width, 7.0);
  EXPECT_EQ(got[1].flags, 4);
  // The columns are read from the reals and the integers together, so one integer too few makes
  // the call fail. The count is set back to 8 afterwards to match the chain.
  e->intCount = 7;  // a column's integer is missing
  EXPECT_EQ(sysDbGetEntPlstColInfo(e, got), 0);
  e->intCount = 8;
}

}  // namespace
