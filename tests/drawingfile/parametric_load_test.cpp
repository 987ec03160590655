// What a load does to parametric dimensions and dimension texts: in add
// mode numbered parametric dimensions take the drawing's next numbers while
// their label's attributes stay, every link read names its dimension's new
// entity; dimensions come back whole, and load flag 11 recomputes the value
// text of each.
#include "../RkDB32/dimension_fixture.h"
#include "native_file_fixture.h"

namespace {

using nftest::NativeFileTest;

// Builds a radius dimension with the given parameter number and returns its entity, or null when
// the store refuses it. The number travels in key and is read back as the entity's integer 1; 0
// makes an unnumbered dimension. The text length of 2 counts "R" and its terminator.
EntRecord* putRadiusParameter(DrawingId id, uint32_t number) {
  ParamrParam r{};
  r.points[0] = {0, 0}, r.points[1] = {5, 0}, r.points[2] = {6, 1};
  r.key = number;
  r.text.direction = {1, 0};
  r.text.height = r.text.width = 2;
  r.text.font = 2;
  r.text.refPosition = 3;
  r.text.text = const_cast<char*>("R");
  r.text.textLength = 2;
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  return sysDbPutParamr(id, &r, nullptr, &db, &e) == 1 ? e : nullptr;
}

// Filters out erased entities, which stay in the drawing's list, so the tests can count and index
// what is really there.
std::vector<EntRecord*> liveOf(DrawingId id) {
  std::vector<EntRecord*> out;
  for (EntRecord* e : nftest::entitiesOf(id))
    if (!(e->flags & kEntFlagErased)) out.push_back(e);
  return out;
}

class ParametricLoad : public NativeFileTest {};

TEST_F(ParametricLoad, AnAddedFileNumbersOnAndKeepsItsLinks) {
  DrawingId source = tvsDbNewCreate();
  EntRecord* line = nftest::putLine(source, 0, 0, 10, 0);
  EntRecord* first = putRadiusParameter(source, 1);
  EntRecord* second = putRadiusParameter(source, 2);
  EntRecord* unnumbered = putRadiusParameter(source, 0);
  ASSERT_TRUE(line && first && second && unnumbered);
  // Integer 0 holds the label's attributes and integer 1 the number. The value is kept to show
  // that renumbering touches only the latter.
  uint32_t textInt = sysDbGetEntInt(first, 0)->value;
  DbCtrl* sdb = sysDbGetCtrlPtr(source);
  // The line comes before the dimension it links to, so on loading the link is read while its
  // target does not exist yet. The stored id is the source drawing's and has to be translated
  // later.
  ASSERT_EQ(sysDbAddParamDist(sdb, line, 0, 601, static_cast<int32_t>(second->id)), 1);
  ASSERT_EQ(save(source, path("params.PIW")), 1);

  DrawingId target = tvsDbNewCreate();
  for (int k = 0; k < 3; ++k) ASSERT_NE(nftest::putLine(target, 0, k, 5, k), nullptr);
  // Takes number 1, which the file uses too. The loaded dimensions therefore have to move from 1
  // and 2 to 2 and 3.
  ASSERT_NE(putRadiusParameter(target, 1), nullptr);
  DbCtrl* tdb = sysDbGetCtrlPtr(target);
  ASSERT_EQ(tdb->paramDimCount, 1u);
  DocIoInfo io = nftest::loadInfo(0x0010);  // add to the drawing
  ASSERT_EQ(sysFileLoadPicture(target, path("params.PIW").c_str(), nullptr, nullptr, &io), 1);

  std::vector<EntRecord*> all = liveOf(target);
  ASSERT_EQ(all.size(), 7u) << "four of the drawing's own, a line and two numbered dimensions (the unnumbered one is not saved)";
  // Loaded entities follow the drawing's own: three lines and one dimension fill places 0 to 3, so
  // the file's line is at 4 and its dimensions at 5 and 6.
  EntRecord* loadedLine = all[4];
  EntRecord* loadedFirst = all[5];
  EntRecord* loadedSecond = all[6];
  EXPECT_EQ(sysDbGetEntInt(loadedFirst, 1)->value, 2u);
  EXPECT_EQ(sysDbGetEntInt(loadedSecond, 1)->value, 3u);
  EXPECT_EQ(tdb->paramDimCount, 3u);
  EXPECT_EQ(sysDbGetEntInt(loadedFirst, 0)->value, textInt) << "the label's attributes are not overwritten";
  ASSERT_EQ(loadedLine->paramDistCount, 1);
  EXPECT_EQ(sysDbGetEntParamDist(loadedLine, 0)->entityId, static_cast<int32_t>(loadedSecond->id))
      << "a link read before its dimension names the dimension's new entity";
}

class DimensionLoad : public dimtest::DimensionTest {};

TEST_F(DimensionLoad, LoadFlag11RecomputesTheValueTextOfEveryDimension) {
  // The fixture's drawing is replaced, and db has to be fetched again with it, since the old
  // control pointer belongs to the deleted drawing.
  tvsDbDelete(id);
  id = tvsDbNewCreate();  // a drawing of its own file (a work drawing is none)
  db = sysDbGetCtrlPtr(id);
  EntRecord* d = diml(0);
  ASSERT_NE(d, nullptr);
  EntityHndl h = handle(d);
  // Builds the value text from the points as they are now, giving the "100.0" that the later
  // change leaves out of date.
  ASSERT_EQ(tvsEnthResetDimnData(&h), 1);
  ASSERT_EQ(dimtest::textOf(d), "100.0");
  // Writing the vector directly leaves the saved file with points 120 apart and a text still
  // saying 100.0, so the text after a load tells whether it was recomputed.
  sysDbGetEntVect(d, 2)->x = 120;  // the second measured point moves without a rebuild
  std::filesystem::path dir = rktest::makeTempDir("dimensionload");
  std::string file = (dir / "dims.PIW").string();
  FilebFileInfo fi{};
  DocIoInfo out = nftest::saveInfo();
  ASSERT_EQ(sysFileSavePicture(id, file.c_str(), &fi, &out), 1);
  // 0x0800 is bit 11. The load without it is the control case: the stored text must come back
  // untouched, even though it disagrees with the points.
  for (uint16_t flags : {0x0000, 0x0800}) {
    SCOPED_TRACE(flags);
    DrawingId loaded = tvsDbNewCreate();
    DocIoInfo io = nftest::loadInfo(flags);
    ASSERT_EQ(sysFileLoadPicture(loaded, file.c_str(), nullptr, nullptr, &io), 1);
    std::vector<EntRecord*> all = liveOf(loaded);
    ASSERT_EQ(all.size(), 1u) << "a dimension keeps a box through the load";
    EXPECT_EQ(dimtest::textOf(all[0]), flags ? "120.0" : "100.0");
    // Each round loads into a fresh drawing, so the expected count of one entity holds for both
    // flag values.
    tvsDbDelete(loaded);
  }
}

}  // namespace
