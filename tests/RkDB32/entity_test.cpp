// Entity IDs and their renumbering, properties and parameter links, point
// groups of parametric dimensions, texts, the sanity test of entities read
// from files and the drawing-wide passes.
#include <cstring>
#include <string>

#include "db_test_util.h"

namespace {

using dbtest::DbTest;

class Entity : public DbTest {};

// The result points at the caller's characters, so they must live until the put call is done. The
// direction is a unit vector (0.36 + 0.64 = 1) with unequal parts, which lets the leader offset
// test tell its x from its y. The text length counts the zero.
StrAttr plainText(const char* text) {
  StrAttr s{};
  s.direction = {0.6, 0.8};
  s.height = 5;
  s.refPosition = 1;
  s.bold = s.italic = s.clip = 1;
  s.textLength = static_cast<uint16_t>(std::strlen(text) + 1);
  s.text = const_cast<char*>(text);
  return s;
}

// Stores a parametric dimension with the points (0,0) to (5,5) and returns null if the put fails.
// With a group count of 0 the group pointer may be null.
EntRecord* putParaml(DrawingId id, uint32_t key, uint16_t groups, ParamPointGroup* g) {
  ParamlParam p{};
  for (int i = 0; i < 6; ++i) p.points[i] = {double(i), double(i)};
  p.key = key;
  p.groupCount = groups;
  p.groups = g;
  p.text = plainText("P");
  DbCtrl* db;
  EntRecord* e = nullptr;
  return sysDbPutParaml(id, &p, nullptr, &db, &e) == 1 ? e : nullptr;
}

TEST_F(Entity, IdsAreGivenOnlyWhileTheTableIsOnAndNumberInListOrder) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // The table goes off before the first line is put, so that the three lines get no number.
  ASSERT_EQ(sysDbSetStatus(id, kDbStatusIdTable, 0), 1);
  EntRecord* a = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* b = dbtest::putLine(id, 0, 0, 2, 2);
  EntRecord* c = dbtest::putLine(id, 0, 0, 3, 3);
  EXPECT_EQ(a->id + b->id + c->id, 0u);
  ASSERT_EQ(sysDbDeleteEnt(db, b), 1);
  EXPECT_EQ(sysDbGetEntPtrFromID(db, 0), nullptr) << "no lookup without the table";
  // Switching the table on numbers what is already there: 1, 2 and 3 in list order, the erased
  // line taking 2. The next line put therefore gets 4.
  ASSERT_EQ(sysDbSetStatus(id, kDbStatusIdTable, 1), 1);
  EXPECT_EQ(a->id, 1u);
  EXPECT_EQ(b->id, 2u) << "erased entities are numbered too";
  EXPECT_EQ(c->id, 3u);
  EXPECT_EQ(sysDbGetEntPtrFromID(db, 2), nullptr) << "an erased entity is never found";
  EXPECT_EQ(sysDbGetEntPtrFromID(db, 3), c);
  EXPECT_EQ(dbtest::putLine(id, 0, 0, 4, 4)->id, 4u);
}

TEST_F(Entity, AnExhaustedCounterRenumbersAfterACorrection) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* a = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* gone = dbtest::putLine(id, 0, 0, 2, 2);
  EntRecord* b = dbtest::putLine(id, 0, 0, 3, 3);
  ASSERT_EQ(sysDbDeleteEnt(db, gone), 1);
  // This is the largest 32-bit value, so no next number is left, and the put below has to correct
  // and renumber the drawing before it can number its own line.
  db->lastEntityId = 0xFFFFFFFFu;
  EntRecord* fresh = dbtest::putLine(id, 0, 0, 4, 4);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(dbtest::boxesShown(dbtest::kOptimiseText), 1);
  // The old pointer is still read here: the record's place stays in the store and only its kind
  // becomes 0. With that line gone, the two left are numbered 1 and 2, and the new one gets 3.
  EXPECT_EQ(gone->kind, 0) << "the correction released the erased entity";
  EXPECT_EQ(a->id, 1u);
  EXPECT_EQ(b->id, 2u);
  EXPECT_EQ(fresh->id, 3u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Entity, ARenumberingKeepsParameterLinks) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* a = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* dim = putParaml(id, 3, 0, nullptr);
  ASSERT_NE(dim, nullptr);
  ASSERT_EQ(db->paramDimCount, 1u);
  // Numbers far from 1 and 2 are set by hand, so that a link which was not translated shows up
  // after the renumbering.
  a->id = 41;
  dim->id = 42;
  ASSERT_EQ(sysDbAddParamDist(db, a, 0, 601, 42), 1);
  ASSERT_EQ(sysDbAddParamDist(db, a, 0, 602, 77), 1);  // a dimension that is gone
  db->lastEntityId = 0xFFFFFFFFu;
  // This put sets off the renumbering: 41 becomes 1 and 42 becomes 2, so the link to 42 must now
  // say 2, while the link to 77 has nothing to be translated to.
  EntRecord* fresh = dbtest::putLine(id, 0, 0, 2, 2);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(a->id, 1u);
  EXPECT_EQ(dim->id, 2u);
  EXPECT_EQ(fresh->id, 3u);
  ASSERT_EQ(a->paramDistCount, 1) << "a link to no entity of the drawing is dropped";
  EXPECT_EQ(sysDbGetEntParamDist(a, 0)->entityId, 2);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Entity, ARenumberingThatCannotKeepParameterLinksChangesNoId) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* a = dbtest::putLine(id, 0, 0, 1, 1);
  ASSERT_NE(putParaml(id, 3, 0, nullptr), nullptr);
  // The case depends on the drawing holding a parametric dimension, since the renumbering then has
  // links to look after; without one the put below would not test the failure meant here.
  ASSERT_EQ(db->paramDimCount, 1u);
  a->id = 41;
  db->lastEntityId = 0xFFFFFFFFu;
  LineParam p{{0, 0}, {1, 1}};
  DbCtrl* out;
  EntRecord* e;
  // Heap failure is switched on around this one put only and must be off again before later calls
  // need memory. The put has to fail as a whole, leaving both the old number 41 and the exhausted
  // counter as they were.
  rkHeapFailAfter(nullptr, 0);
  EXPECT_EQ(sysDbPutLine(id, &p, nullptr, &out, &e), 0);
  rkHeapFailAfter(nullptr, -1);
  EXPECT_EQ(a->id, 41u);
  EXPECT_EQ(db->lastEntityId, 0xFFFFFFFFu);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Entity, PropertiesFitTheirFieldsOrAreRefusedWithAMessage) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* e = dbtest::putLine(id, 0, 0, 1, 1);
  // These lengths fill the name and the value exactly; one character more in either is refused
  // below.
  std::string name16(16, 'n'), value64(64, 'v');
  ASSERT_EQ(sysDbAddProperty(db, e, name16.c_str(), value64.c_str()), 1);
  EXPECT_STREQ(sysDbGetEntProp(e, 0)->prop.name, name16.c_str());
  EXPECT_STREQ(sysDbGetEntProp(e, 0)->prop.value, value64.c_str());
  // Cleared so that the two boxes counted below come from the two refusals alone.
  rk::clearShownBoxes();
  EXPECT_EQ(sysDbAddProperty(db, e, (name16 + "x").c_str(), "v"), 0);
  EXPECT_EQ(sysDbAddProperty(db, e, "n", (value64 + "x").c_str()), 0);
  EXPECT_EQ(dbtest::boxesShown("プロパティデータの名称または、値が長すぎます。"), 2);
  EXPECT_EQ(e->propCount, 1);
  ASSERT_EQ(sysDbAddProperty(db, e, "B", "2"), 1);
  ASSERT_EQ(sysDbAddProperty(db, e, "C", "3"), 1);
  EntRecord* later = dbtest::putLine(id, 5, 5, 6, 6);
  ASSERT_EQ(sysDbAddProperty(db, later, "L", "l"), 1);  // a later entity's property lies behind
  ASSERT_EQ(sysDbAddProperty(db, e, "D", "4"), 1) << "appended in the middle of the pool";
  EXPECT_STREQ(sysDbGetEntProp(e, 3)->prop.name, "D");
  // Removing the first of four moves the others up, so B is now at index 0 and three are left: B,
  // C and D.
  ASSERT_EQ(sysDbDelProperty(db, e, sysDbGetEntProp(e, 0)), 1);
  EXPECT_STREQ(sysDbGetEntProp(e, 0)->prop.name, "B");
  // A node that is not in the entity's chain is refused, and the count stays as it was.
  PropertyNode stranger{};
  EXPECT_EQ(sysDbDelProperty(db, e, &stranger), 0);
  EXPECT_EQ(e->propCount, 3);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Entity, ParameterLinksAreRenamedAndDroppedDrawingWide) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* a = dbtest::putLine(id, 0, 0, 1, 1);
  EntRecord* b = dbtest::putLine(id, 0, 0, 2, 2);
  for (EntRecord* e : {a, b}) {
    ASSERT_EQ(sysDbAddParamDist(db, e, 0, 607, 7), 1);
    ASSERT_EQ(sysDbAddParamDist(db, e, 0, 608, 8), 1);
  }
  // Links to 7 become links to 9 in both lines, while those to 8 stay, so each line still has two.
  ASSERT_EQ(sysDbChgParamEntIdAll(db, 7, 9), 1);
  for (EntRecord* e : {a, b}) {
    for (uint16_t i = 0; i < e->paramDistCount; ++i) EXPECT_NE(sysDbGetEntParamDist(e, i)->entityId, 7);
  }
  EntRecord* dim = putParaml(id, 1, 0, nullptr);
  // The dimension takes the number 9 by hand, so that the renamed links now point to it. Dropping
  // its links then leaves each line with the single link to 8.
  dim->id = 9;
  ASSERT_EQ(sysDbDelParamDistEntAll(db, dim), 1);
  EXPECT_EQ(a->paramDistCount, 1);
  EXPECT_EQ(sysDbGetEntParamDist(b, 0)->entityId, 8);
  EXPECT_EQ(sysDbDelParamDistEntAll(db, a), 1) << "not a parametric dimension: nothing to do";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Entity, PointGroupsOfAParametricDimensionShareIntegerNodes) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  Vector ga[2] = {{1, 1}, {2, 2}}, gb[1] = {{3, 3}};
  ParamPointGroup groups[2] = {{2, ga}, {1, gb}};
  // Before anything is added the dimension has 7 points of its own and 2 + 1 from its two groups,
  // ten in all, so the next group starts at index 10.
  EntRecord* dim = putParaml(id, 2, 2, groups);
  dbtest::putLine(id, 0, 0, 9, 9);  // later nodes: the groups are relinked in front of them
  ASSERT_EQ(dim->intCount, 4);
  Vector third[3] = {{5, 5}, {6, 6}, {7, 7}}, fourth[1] = {{8, 8}};
  ASSERT_EQ(sysDbAddParamPnt(db, dim, 3, third), 1);
  EXPECT_EQ(dim->intCount, 5) << "the third group takes a new integer";
  EXPECT_EQ(rkIntLow(sysDbGetEntInt(dim, 4)), 3);
  // Two groups share an integer node, the third's size in the low half and the fourth's in the
  // high half. The high half of integer 2 holds the number of groups, now 4.
  ASSERT_EQ(sysDbAddParamPnt(db, dim, 1, fourth), 1);
  EXPECT_EQ(dim->intCount, 5) << "the fourth shares it";
  EXPECT_EQ(rkIntHigh(sysDbGetEntInt(dim, 4)), 1);
  EXPECT_EQ(rkIntHigh(sysDbGetEntInt(dim, 2)), 4);
  EXPECT_EQ(dim->pointCount, 7 + 3 + 4);
  // The third group takes the indices 10 to 12 and the fourth follows at 13, so 5.0 and 8.0 show
  // that the points were appended in order.
  EXPECT_EQ(sysDbGetEntVect(dim, 10)->x, 5.0);
  EXPECT_EQ(sysDbGetEntVect(dim, 13)->x, 8.0);
  // A group of no points is refused, and so is adding one to an entity that is not a parametric
  // dimension.
  EXPECT_EQ(sysDbAddParamPnt(db, dim, 0, fourth), 0);
  EXPECT_EQ(sysDbAddParamPnt(db, dbtest::putLine(id, 0, 0, 1, 1), 1, fourth), 0);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Entity, TextsAreResizedInTheirRecord) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  AtexParam p{{0, 0}, plainText("short")};
  DbCtrl* out;
  EntRecord* e = nullptr;
  ASSERT_EQ(sysDbPutAtex(id, &p, nullptr, &out, &e), 1);
  // A later entity is put behind the text, so that resizing is tried on a text that is not in the
  // last entity.
  dbtest::putLine(id, 0, 0, 1, 1);
  // The text grows, shrinks to nothing and grows again. The empty one still has a stored length of
  // 1 for its zero.
  for (const char* text : {"a much longer text than before", "", "mid"}) {
    SCOPED_TRACE(text);
    ASSERT_EQ(sysDbSetEntString(db, e, text), 1);
    EXPECT_STREQ(rkStrText(e->text), text);
    EXPECT_EQ(e->textLength, std::strlen(text) + 1);
    EXPECT_EQ(dbtest::storeProblems(id), "");
  }
  EXPECT_EQ(sysDbSetEntString(db, dbtest::putLine(id, 0, 0, 1, 1), "x"), 0) << "no text record";
  EXPECT_EQ(sysDbSetEntString(db, e, nullptr), 0);
}

// The sanity test over degenerate and sound entities of every rule.
TEST_F(Entity, TheSanityTestKeepsSoundEntitiesAndRepairsOrDropsOthers) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  DbCtrl* out;
  EntRecord* e;
  // A result of 1 means the entity is kept and 0 that it is to be dropped. The call may also
  // change the entity, as the spline and the fill below show, so the checks after it look at the
  // repaired state.
  auto judge = [&](EntRecord* ent) { return sysDbEntityJudge(db, ent); };
  // These two lines bracket the tolerance: a length of 9e-7 counts as no line at all, one of 2e-6
  // as sound.
  EXPECT_EQ(judge(dbtest::putLine(id, 1, 1, 1, 1 + 9e-7)), 0);
  EXPECT_EQ(judge(dbtest::putLine(id, 1, 1, 1, 1 + 2e-6)), 1);
  CircParam tiny{{0, 0}, 9e-7};
  ASSERT_EQ(sysDbPutCirc(id, &tiny, nullptr, &out, &e), 1);
  EXPECT_EQ(judge(e), 0);
  ArcParam flat{{0, 0}, {1, 0}, {1, 0}, 1, 1};
  ASSERT_EQ(sysDbPutArc(id, &flat, nullptr, &out, &e), 1);
  EXPECT_EQ(judge(e), 0);
  OvalParam thin{{0, 0}, 5, 1e-7, 0};
  ASSERT_EQ(sysDbPutOval(id, &thin, nullptr, &out, &e), 1);
  EXPECT_EQ(judge(e), 0);
  e->realCount = 1;  // a needed real is missing
  EXPECT_EQ(judge(e), 0);
  // The true count is put back, because the store check at the end of the test expects a
  // consistent drawing.
  e->realCount = 3;

  // The open spline loses the repeated point and is kept with two, its stored count in integer 0
  // going from 3 to 2 as well. The closed spline made from the same points is dropped.
  Vector repeated[3] = {{0, 0}, {0, 0}, {5, 0}};
  SplnParam open{0, 3, repeated};
  ASSERT_EQ(sysDbPutSpln(id, &open, nullptr, &out, &e), 1);
  EXPECT_EQ(judge(e), 1);
  EXPECT_EQ(e->pointCount, 2);
  EXPECT_EQ(rkIntLow(sysDbGetEntInt(e, 0)), 2);
  EXPECT_EQ(sysDbGetEntVect(e, 1)->x, 5.0);
  SplnParam closed{1, 3, repeated};
  ASSERT_EQ(sysDbPutSpln(id, &closed, nullptr, &out, &e), 1);
  EXPECT_EQ(judge(e), 0);
  Vector stay[3] = {{1, 1}, {1, 1}, {1, 1}};
  LlinParam leader{3, stay, 0, 1};
  ASSERT_EQ(sysDbPutLlin(id, &leader, nullptr, &out, &e), 1);
  EXPECT_EQ(judge(e), 0);

  LineParam zero{{2, 2}, {2, 2}};
  CircParam good{{0, 0}, 3};
  BoundaryElement onlyZero[1] = {{kEntLine, &zero}};
  // From the mixed boundary only the line without length is removed, so the fill lives on with the
  // circle as its one sub-entity. The fill above has nothing left and is dropped.
  BoundaryElement mixed[2] = {{kEntLine, &zero}, {kEntCirc, &good}};
  FillParam fillZero{{0, 0}, 0, nullptr, 1, onlyZero};
  ASSERT_EQ(sysDbPutFill(id, &fillZero, nullptr, &out, &e), 1);
  EXPECT_EQ(judge(e), 0);
  FillParam fillMixed{{0, 0}, 0, nullptr, 2, mixed};
  ASSERT_EQ(sysDbPutFill(id, &fillMixed, nullptr, &out, &e), 1);
  EXPECT_EQ(judge(e), 1);
  ASSERT_EQ(e->subCount, 1);
  EXPECT_EQ(e->subs->kind, kEntCirc);
  char name[] = "S";
  SymbParam symbol{2, name, {0, 0}, 0, 1, 1, onlyZero};
  ASSERT_EQ(sysDbPutSymb(id, &symbol, nullptr, &out, &e), 1);
  EXPECT_EQ(judge(e), 1) << "a symbol is always kept";
  EXPECT_EQ(e->subCount, 0);

  DimlParam diml{};
  for (int i = 0; i < 13; ++i) diml.points[i] = {double(i), 0};
  diml.points[2] = diml.points[3];  // points 3 and 4 of the entity coincide
  diml.text = plainText("10");
  ASSERT_EQ(sysDbPutDiml(id, &diml, nullptr, &out, &e), 1);
  EXPECT_EQ(judge(e), 0);
  // With the value kind 3 the two coinciding points no longer count: points 12 and 4 lie at x = 11
  // and x = 3, so the same entity is now kept.
  rkSetIntByte(sysDbGetEntInt(e, 1), 0, 3);  // this value kind compares points 12 and 4
  EXPECT_EQ(judge(e), 1);
  ShetParam sheet{};
  ASSERT_EQ(sysDbPutShet(id, &sheet, nullptr, &out, &e), 1);
  EXPECT_EQ(judge(e), 1) << "kinds without a rule are kept";
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(Entity, LeaderTextOffsetsFollowTheDirectionAndTheAnnotationOffset) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  LtexParam p{{1, 1}, {2, 2}, {3, 2}, 0, 1, plainText("n")};
  DbCtrl* out;
  EntRecord* e = nullptr;
  ASSERT_EQ(sysDbPutLtex(id, &p, nullptr, &out, &e), 1);
  EnvAnnotate annotate{0, 2.0};
  ASSERT_EQ(tvsDbSetEnvAnnotate(id, &annotate), 1);
  ASSERT_EQ(sysDbResetLtexOffset(db), 1);
  // Each expected value is the text direction times the offset of 2.0: 0.6 * 2 = 1.2 for real 5
  // and -0.8 * 2 = -1.6 for real 6.
  EXPECT_NEAR(sysDbGetEntReal(e, 5)->value, 1.2, 1e-12);
  EXPECT_NEAR(sysDbGetEntReal(e, 6)->value, -1.6, 1e-12);
  // With a count of 5 the last real is index 4, so both offsets are out of reach. The true count
  // of 8 is put back afterwards.
  e->realCount = 5;
  EXPECT_EQ(sysDbResetLtexOffset(db), 0) << "a leader text without reals 5 and 6";
  e->realCount = 8;
}

TEST_F(Entity, DimensionOffsetsFailOnADimensionWithoutItsValueKind) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  dbtest::putLine(id, 0, 0, 1, 1);
  // A drawing without dimensions is a success with nothing to do.
  EXPECT_EQ(sysDbResetDimnOffset(db, 1.0), 1);
  DimrParam r{};
  r.text = plainText("R");
  DbCtrl* out;
  EntRecord* e;
  ASSERT_EQ(sysDbPutDimr(id, &r, nullptr, &out, &e), 1);
  EXPECT_EQ(sysDbResetDimnOffset(db, 1.0), 1) << "a text without a leader stays";
  // Lowering the count to 1 hides integer 1, where the value kind is kept, and the whole pass
  // reports failure. The count is restored so that the entity is left whole.
  e->intCount = 1;  // the value kind's node is missing
  EXPECT_EQ(sysDbResetDimnOffset(db, 1.0), 0);
  e->intCount = 4;
}

TEST_F(Entity, ClearingEverySelectionListDropsTheMarks) {
  DrawingId a = sysDbWorkNewCreate(), b = sysDbWorkNewCreate();
  EntRecord* ea = dbtest::putLine(a, 0, 0, 1, 1);
  EntRecord* eb = dbtest::putLine(b, 0, 0, 1, 1);
  for (auto [id, e] : {std::pair{a, ea}, std::pair{b, eb}}) {
    ASSERT_EQ(sysDbPutSelEnt(sysDbGetSelCtrlPtr(id), e), 1);
    // The marks are set by hand as well, so that clearing has something to remove whatever the
    // selection call itself sets.
    e->flags |= kEntFlagSelected | kEntFlagInSelList | kEntFlagSelMark;
  }
  ASSERT_EQ(sysDbClearSelListAllDb(), 1);
  // Both drawings are checked, since the call takes no drawing and must reach every list: the
  // marks go and the list has no used node left.
  for (auto [id, e] : {std::pair{a, ea}, std::pair{b, eb}}) {
    EXPECT_EQ(e->flags & (kEntFlagSelected | kEntFlagInSelList), 0);
    EXPECT_EQ(sysDbGetSelCtrlPtr(id)->nodes.lastUsed, nullptr);
    EXPECT_EQ(dbtest::storeProblems(id), "");
  }
}

}  // namespace
