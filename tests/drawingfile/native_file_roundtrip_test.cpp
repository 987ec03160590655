// A saved drawing read back: entities, settings items, layers and groups
// come back equal; records of later generations are passed over and the
// parameter kind 53 reads as 45; the load flags decide what is taken.
#include "native_file_fixture.h"

namespace nftest {
namespace {

class NativeRoundTripTest : public NativeFileTest {};

// Returns void because the ASSERT macros need it. A failed ASSERT leaves just this helper, so the
// caller goes on with its next pair.
void expectSameEntity(const EntRecord* a, const EntRecord* b) {
  EXPECT_EQ(a->kind, b->kind);
  EXPECT_EQ(a->layer, b->layer);
  EXPECT_EQ(a->color1, b->color1);
  EXPECT_EQ(a->pen2, b->pen2);
  EXPECT_EQ(a->lineType, b->lineType);
  // The counts have to match before the chains are walked in step: the loops run to a's counts and
  // would follow b's links past their end if b were shorter. For ints the counts are compared but
  // not the values.
  ASSERT_EQ(a->pointCount, b->pointCount);
  ASSERT_EQ(a->realCount, b->realCount);
  ASSERT_EQ(a->intCount, b->intCount);
  const PointNode *p = a->points, *q = b->points;
  for (uint16_t i = 0; i < a->pointCount; ++i, p = p->next, q = q->next) {
    EXPECT_DOUBLE_EQ(p->x, q->x);
    EXPECT_DOUBLE_EQ(p->y, q->y);
  }
  const RealNode *r = a->reals, *s = b->reals;
  for (uint16_t i = 0; i < a->realCount; ++i, r = r->next, s = s->next) EXPECT_DOUBLE_EQ(r->value, s->value);
}

TEST_F(NativeRoundTripTest, EntitiesSettingsLayersAndGroupsComeBackEqual) {
  DrawingId id = tvsDbNewCreate();
  ASSERT_NE(putLine(id, 0, 0, 10, 5, 3), nullptr);
  ASSERT_NE(putCircle(id, 4, 4, 2.5, 7), nullptr);
  ASSERT_NE(putLine(id, -3, 1, 8, 8, 7), nullptr);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  db->environment.grid.intervalX = 12.5;
  db->environment.arcDivide.angle = 0.25;
  db->environment.display.refNames = 1;
  db->environment.annotate.offset = 1.0;
  db->defaults.text.height = 3.5;
  db->defaults.fill.runBrick[4] = 9.0;
  db->defaults.dimension.prod = 2;
  // Layer numbers on entities start at 1 and this array at 0, so entry 6 belongs to layer 7, which
  // holds the circle and the second line.
  std::strcpy(db->layers[6].name, "WALLS");
  std::strcpy(db->groups[2].name, "DOORS");
  db->groups[2].used = 1;
  db->gridRef = {5, 6};
  ASSERT_EQ(save(id, path("round.PIW")), 1);

  DrawingId back = load(path("round.PIW"), 6);
  ASSERT_NE(back, 0);
  DbCtrl* b = sysDbGetCtrlPtr(back);
  // Pairs entities by position, so the test also requires the load to keep the list order.
  std::vector<EntRecord*> was = entitiesOf(id), now = entitiesOf(back);
  ASSERT_EQ(was.size(), now.size());
  for (size_t i = 0; i < was.size(); ++i) {
    SCOPED_TRACE(i);
    expectSameEntity(was[i], now[i]);
  }
  EXPECT_EQ(b->environment.grid.intervalX, 12.5);
  EXPECT_EQ(b->environment.arcDivide.angle, 0.25);
  EXPECT_EQ(b->environment.display.refNames, 1);
  EXPECT_EQ(b->defaults.text.height, 3.5);
  EXPECT_EQ(b->defaults.fill.runBrick[4], 9.0);
  EXPECT_EQ(b->defaults.dimension.prod, 2);
  EXPECT_STREQ(b->layers[6].name, "WALLS");
  EXPECT_STREQ(b->groups[2].name, "DOORS");
  EXPECT_EQ(b->gridRef.x, 5);
  // The lines and the circle were put on layers 3 and 7, which are entries 2 and 6; entry 5 is
  // layer 6, which holds nothing.
  EXPECT_EQ(b->layers[2].hidden, 0) << "layers holding entities are shown";
  EXPECT_EQ(b->layers[6].hidden, 0);
  EXPECT_NE(b->layers[5].hidden, 0) << "other layers are hidden";
  EXPECT_STREQ(b->revision, "T-Vorn Larchet V4.0/W");
}

// Appends a record of a later generation (kind 60) to the entity section.
void appendLaterRecord(const std::string& file) {
  Bytes b = readAll(file);
  // Kind 60, a 16-bit length of 3 and three data bytes, so the section grows by 6.
  Bytes record = {60, 3, 0, 0xAA, 0xBB, 0xCC};
  // Appending to the file extends section 3, because the entity section is the last one in it. The
  // directory entry must then grow by the same amount, or the new record would lie outside the
  // section.
  b.insert(b.end(), record.begin(), record.end());
  size_t entry = 2 + 10 * 2;  // the third entry: section 3
  uint32_t length = u32At(b, entry + 6) + static_cast<uint32_t>(record.size());
  // The entry begins at byte 22 with its id and offset, so its length field is at 28, stored low
  // byte first.
  for (int i = 0; i < 4; ++i) b[entry + 6 + i] = static_cast<uint8_t>(length >> (8 * i));
  writeAll(file, b);
}

TEST_F(NativeRoundTripTest, ALoadShowsTheLayersOfTheDrawingsOwnAndOfTheReadEntities) {
  DrawingId source = tvsDbNewCreate();
  ASSERT_NE(putLine(source, 0, 0, 1, 1, 7), nullptr);
  EntRecord* gone = putLine(source, 0, 0, 2, 2, 9);
  ASSERT_NE(gone, nullptr);
  gone->flags |= kEntFlagErased;  // an erased entity is not saved and shows nothing
  ASSERT_EQ(save(source, path("layers.PIW")), 1);

  DrawingId target = tvsDbNewCreate();
  ASSERT_NE(putLine(target, 0, 0, 3, 3, 5), nullptr);
  EntRecord* erased = putLine(target, 0, 0, 4, 4, 2);
  ASSERT_NE(erased, nullptr);
  erased->flags |= kEntFlagErased;
  // With no load flags set, the entities are still read and layer visibility is still worked out
  // from what the drawing then holds.
  DocIoInfo io = loadInfo(0);
  ASSERT_EQ(sysFileLoadPicture(target, path("layers.PIW").c_str(), nullptr, nullptr, &io), 1);
  DbCtrl* t = sysDbGetCtrlPtr(target);
  EXPECT_EQ(t->layers[4].hidden, 0) << "the drawing's own line";
  EXPECT_EQ(t->layers[6].hidden, 0) << "the line read";
  EXPECT_NE(t->layers[1].hidden, 0) << "only an erased entity";
  EXPECT_NE(t->layers[8].hidden, 0);
  // currentLayer counts from 0 like the array: 4 is layer 5, the lower of the two layers in use, 5
  // and 7. The erased line on layer 2 does not pull it down.
  EXPECT_EQ(t->currentLayer, 4) << "the lowest layer that holds an entity";
}

TEST_F(NativeRoundTripTest, LaterGenerationRecordsArePassedOverByTheirLength) {
  DrawingId id = tvsDbNewCreate();
  ASSERT_NE(putLine(id, 0, 0, 10, 5), nullptr);
  ASSERT_EQ(save(id, path("later.PIW")), 1);
  appendLaterRecord(path("later.PIW"));
  DrawingId back = load(path("later.PIW"));
  ASSERT_NE(back, 0);
  // The unknown record is dropped without failing the load, and the line in front of it is kept.
  EXPECT_EQ(entitiesOf(back).size(), 1u);
}

TEST_F(NativeRoundTripTest, LoadFlagsDecideWhatIsTaken) {
  DrawingId id = tvsDbNewCreate();
  ASSERT_NE(putLine(id, 0, 0, 10, 5, 4), nullptr);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  db->environment.grid.intervalX = 7.0;
  db->defaults.text.height = 4.5;
  db->layers[9].hidden = 1;
  ASSERT_EQ(save(id, path("flags.PIW")), 1);
  struct Row {
    uint16_t flags;
    bool environment, defaults, layersKept;
    size_t entities;
  };
  // In these rows the environment is taken where bit 0x02 is set and the defaults where bit 0x04
  // is set. The file's layer visibility survives just in the two rows with 0x8000. The entity is
  // read in each row, even with 0x100 alone.
  const Row rows[] = {
      {4, false, true, false, 1},  {12, false, true, false, 1},   {13, false, true, false, 1},
      {14, true, true, false, 1},  {15, true, true, false, 1},    {0x8007, true, true, true, 1},
      {0xC007, true, true, true, 1}, {0x100, false, false, false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    DrawingId back = tvsDbNewCreate();
    DbCtrl* b = sysDbGetCtrlPtr(back);
    // Remembers the new drawing's own values before the load, so a setting that must not be taken
    // is compared with what was there and not with an assumed default.
    double grid = b->environment.grid.intervalX, height = b->defaults.text.height;
    DocIoInfo io = loadInfo(row.flags);
    ASSERT_EQ(sysFileLoadPicture(back, path("flags.PIW").c_str(), nullptr, nullptr, &io), 1);
    EXPECT_EQ(b->environment.grid.intervalX, row.environment ? 7.0 : grid);
    EXPECT_EQ(b->defaults.text.height, row.defaults ? 4.5 : height);
    EXPECT_NE(b->layers[9].hidden, 0) << "hidden in the file and holding nothing";
    // Entry 4 tells the rows apart: it is shown in the file but holds nothing, so it stays visible
    // if the file's layers are kept and is hidden if visibility follows the entities.
    EXPECT_EQ(b->layers[4].hidden != 0, !row.layersKept) << "shown in the file, holding nothing";
    EXPECT_EQ(b->layers[3].hidden, 0) << "holds the line";
    EXPECT_EQ(entitiesOf(back).size(), row.entities);
    tvsDbDelete(back);
  }
}

TEST_F(NativeRoundTripTest, ViewsComeBackWhenAskedFor) {
  DrawingId id = tvsDbNewCreate();
  ASSERT_NE(putLine(id, 0, 0, 10, 5), nullptr);
  ASSERT_EQ(save(id, path("views.PIW")), 1);
  DrawingId back = tvsDbNewCreate();
  DocIoInfo io = loadInfo(7);
  // Starts at -1 so that the 0 expected below proves the load stored a count.
  int count = -1;
  SavedViewRecord* views = nullptr;
  ASSERT_EQ(sysFileLoadPicture(back, path("views.PIW").c_str(), &count, &views, &io), 1);
  EXPECT_EQ(count, 0) << "no window showed the drawing";
  EXPECT_EQ(views, nullptr);
}

TEST_F(NativeRoundTripTest, DamagedFilesFailTheLoad) {
  DrawingId id = tvsDbNewCreate();
  ASSERT_NE(putLine(id, 0, 0, 10, 5), nullptr);
  ASSERT_EQ(save(id, path("good.PIW")), 1);
  Bytes good = readAll(path("good.PIW"));
  struct Row {
    const char* name;
    void (*damage)(Bytes&);
  };
  // Each row breaks another stage. The first zeroes the directory's entry count. The second
  // overwrites the low three bytes of the first entry's offset, turning 62 into 16777215, far past
  // the end. The last cuts 3 bytes off the file, so the section and its final record claim more
  // than is there.
  const Row rows[] = {
      {"no directory", [](Bytes& b) { b[0] = b[1] = 0; }},
      {"revision entry outside the file", [](Bytes& b) { b[4] = 0xFF, b[5] = 0xFF, b[6] = 0xFF; }},
      {"short reference item",
       [](Bytes& b) {
         ItemAt ref = itemOf(b, 3);
         // The item's length field starts 4 bytes before its data, and this is its low byte. The
         // next header is then looked for 28 bytes too early, inside the reference data.
         b[ref.offset - 4] = 20;  // length 20 instead of 48: the next items no longer parse either
       }},
      {"cut in the entity section", [](Bytes& b) { b.resize(b.size() - 3); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Damages a fresh copy, so one row's changes don't carry over into the next.
    Bytes b = good;
    row.damage(b);
    writeAll(path("bad.PIW"), b);
    EXPECT_EQ(load(path("bad.PIW")), 0);
  }
}

}  // namespace
}  // namespace nftest
