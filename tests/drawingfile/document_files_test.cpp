// The document manager's file steps over real native files: a saved
// drawing with three windows reopens with three windows titled in order, a
// save under a new path binds the document, the second pass of a
// conversion reads the header through the caller's handle, and drawing
// files open through the drawing-file operation keep their lock; partial
// and symbol saves copy the selection with its parametric dimensions
// numbered afresh.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../services/services_fixture.h"
#include "RkDB32.h"
#include "RkFile32.h"
#include "RkKinds.h"
#include "RkRtl32.h"
#include "rk_test_support.h"

namespace {

// The preview section of a saved file: its size and how many pixels differ
// from the first one (the background of an empty corner).
struct PreviewPicture {
  // The size in pixels. previewOf stores the height without its sign, so a bitmap with its rows
  // from the top down gives the same number as one from the bottom up.
  int32_t width = 0, height = 0;
  // Stays 0 also when the pixels were not compared: no preview section, a depth that is not whole
  // bytes, or rows that would run past the section.
  size_t marked = 0;
  std::vector<uint8_t> bytes;  // the whole section
};
// Reads low byte first: the bytes 34 12 give 0x1234. The checked access throws beyond the end, so
// a file cut short fails the test instead of reading foreign memory.
uint16_t u16At(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8)); }
uint32_t u32At(const std::vector<uint8_t>& b, size_t at) { return u16At(b, at) | (static_cast<uint32_t>(u16At(b, at + 2)) << 16); }
// A saved file's bytes and where one of its sections stands (length 0 when
// the directory has no such section).
struct FileSection {
  std::vector<uint8_t> bytes;
  size_t offset = 0, length = 0;
};
// The file starts with a 16-bit count, then directory entries of 10 bytes each: the ID at 2 + 10 *
// i, the offset at 4 + 10 * i and the length at 8 + 10 * i. The second entry's fields therefore
// stand at 12, 14 and 18. A file that cannot be opened gives no bytes and length 0.
FileSection sectionOf(const std::string& file, uint16_t id) {
  std::ifstream in(file, std::ios::binary);
  FileSection f;
  f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const std::vector<uint8_t>& b = f.bytes;
  // The size test comes first because reading the count of a file shorter than two bytes would
  // throw.
  for (uint16_t i = 0; b.size() >= 2 && i < u16At(b, 0); ++i) {
    if (u16At(b, 2 + 10 * i) == id) f.offset = u32At(b, 4 + 10 * i), f.length = u32At(b, 8 + 10 * i);
  }
  return f;
}
// Reads section 1 as a bitmap header, its colour table and its rows. The offsets 4, 8, 14 and 32
// are the width, height, bit count and colours used of a BITMAPINFOHEADER.
PreviewPicture previewOf(const std::string& file) {
  FileSection section = sectionOf(file, 1);
  const std::vector<uint8_t>& b = section.bytes;
  size_t offset = section.offset, length = section.length;
  PreviewPicture pic;
  if (!length) return pic;
  pic.bytes.assign(b.begin() + offset, b.begin() + offset + length);
  uint32_t headSize = u32At(b, offset);
  pic.width = static_cast<int32_t>(u32At(b, offset + 4));
  pic.height = std::abs(static_cast<int32_t>(u32At(b, offset + 8)));
  uint16_t bits = u16At(b, offset + 14);
  uint32_t used = u32At(b, offset + 32);
  // A used count of 0 means the full table for depths up to 8 bits, so 8 bits give 256 entries or
  // 1024 bytes; deeper pictures then have no table to skip.
  uint32_t colours = used ? used : (bits <= 8 ? 1u << bits : 0u);
  size_t first = offset + headSize + 4u * colours;
  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4, so the
  // stride is 16 bytes for 15 bytes of pixels.
  size_t stride = ((static_cast<size_t>(pic.width) * bits + 31) / 32) * 4;
  // The size and the raw bytes are already set here, so a caller can still compare those when the
  // pixels cannot be counted.
  if (bits % 8 || first + stride * static_cast<size_t>(pic.height) > offset + length) return pic;
  size_t px = bits / 8;
  for (int32_t y = 0; y < pic.height; ++y) {
    for (int32_t x = 0; x < pic.width; ++x) {
      size_t at = first + y * stride + x * px;
      if (!std::equal(b.begin() + at, b.begin() + at + px, b.begin() + first)) ++pic.marked;
    }
  }
  return pic;
}

// A radius parametric dimension numbered `number`, its centre at (at, at);
// null when it could not be put.
EntRecord* radiusDimension(DrawingId id, double at, uint32_t number) {
  ParamrParam r{};
  r.points[0] = {at, at}, r.points[1] = {at + 5, at}, r.points[2] = {at + 6, at + 1};
  // The number given here is read back in the tests as the entity's integer 1.
  r.key = number;
  r.text.direction = {1, 0};
  r.text.height = r.text.width = 2;
  r.text.text = const_cast<char*>("R");
  // The length counts the terminating null: one letter and the null make 2.
  r.text.textLength = 2;
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  return sysDbPutParamr(id, &r, nullptr, &db, &e) == 1 ? e : nullptr;
}

// Fixture for tests that write native files into a temporary folder of their own and read them
// back, either through the loading calls or byte by byte with the helpers above.
class DocumentFiles : public srvctest::DocumentTest {
 protected:
  // The base is set up first; the folder is added to its state.
  void SetUp() override {
    DocumentTest::SetUp();
    dir_ = rktest::makeTempDir("documents");
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  // An untitled document with a line shown in `windows` windows, saved to the path.
  DrawingId savedDrawing(const std::string& file, int windows) {
    DocIoInfo info = loadInfo();
    EXPECT_EQ(sysOleDocumentCreate(0, "", &info), 1);
    DrawingId id = onlyDrawing();
    // Creating the document already opens the first window, so the loop starts at 1: for three
    // windows it adds two.
    for (int i = 1; i < windows; ++i) EXPECT_NE(tvsWndCreateWindow(id, "w", nullptr), nullptr);
    LineParam p{{0, 0}, {10, 5}};
    Attr a{};
    a.color1 = 1, a.layer = 1, a.lineType = 1, a.pen1 = 1, a.realVirtual = 1;
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutLine(id, &p, &a, &db, &e), 1);
    FilebFileInfo fi{};
    DocIoInfo io = loadInfo();
    // Saved through the document call and not sysFileSavePicture, so the document as well as the
    // drawing takes the new path.
    EXPECT_EQ(sysOleDocumentSave(documentOf(id), file.c_str(), &fi, &io), 1);
    return id;
  }
  std::filesystem::path dir_;
};

// The document starts with an empty path; after the save both it and the drawing's control record
// must name the file.
TEST_F(DocumentFiles, SavingUnderANewPathBindsTheDocument) {
  DrawingId id = savedDrawing(path("bound.PIW"), 1);
  Document* d = documentOf(id);
  EXPECT_EQ(d->kind, kDocFile);
  EXPECT_EQ(std::string(d->path), path("bound.PIW"));
  EXPECT_EQ(std::string(sysDbGetCtrlPtr(id)->fileName), path("bound.PIW"));
}

TEST_F(DocumentFiles, ThePreviewIsAPictureOfTheEntities) {
  constexpr uint16_t kSavePreview = 0x04;
  DocIoInfo info = loadInfo();
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
  DrawingId id = onlyDrawing();
  // Each save gets a fresh DocIoInfo, because a save can write into it: the symbol test below
  // reads the extent back from it.
  auto save = [&](const std::string& file) {
    FilebFileInfo fi{};
    DocIoInfo io = loadInfo();
    io.saveFlags = kSavePreview;
    return sysFileSavePicture(id, file.c_str(), &fi, &io);
  };
  ASSERT_EQ(save(path("empty.PIW")), 1) << "a drawing with nothing in it still has a preview";
  PreviewPicture blank = previewOf(path("empty.PIW"));
  LONG units = GetDialogBaseUnits();
  // The low word of the dialog base units is horizontal and the high word vertical. With units of
  // 8 and 16 the picture would be 13 * 8 - 8 = 96 wide and 5 * 16 - 8 = 72 high.
  EXPECT_EQ(blank.width, 13 * LOWORD(units) - 8);
  EXPECT_EQ(blank.height, 5 * HIWORD(units) - 8);
  EXPECT_EQ(blank.marked, 0u);

  Attr a{};
  a.color1 = 1, a.layer = 1, a.lineType = 1, a.pen1 = 1, a.realVirtual = 1;
  LineParam line{{0, 0}, {100, 40}};
  CircParam circle{{50, 20}, 15};
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  ASSERT_EQ(sysDbPutLine(id, &line, &a, &db, &e), 1);
  ASSERT_EQ(sysDbPutCirc(id, &circle, &a, &db, &e), 1);
  ASSERT_EQ(save(path("drawn.PIW")), 1);
  PreviewPicture drawn = previewOf(path("drawn.PIW"));
  EXPECT_GT(drawn.marked, 0u) << "the entities are drawn into the preview";
  ASSERT_EQ(save(path("again.PIW")), 1);
  // The whole section is compared, header included, so nothing that varies between two saves may
  // get into it.
  EXPECT_EQ(previewOf(path("again.PIW")).bytes, drawn.bytes) << "the same drawing gives the same picture";
}

// Saves an embedded object followed by a line and loads both again. The line is there to show that
// the reader steps over the object's data by exactly its length.
TEST_F(DocumentFiles, AnEmbeddedObjectKeepsItsRecordAndTheEntitiesBehindIt) {
  DocIoInfo info = loadInfo();
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
  DrawingId id = onlyDrawing();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  std::string recordFile = path("object.rec");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is opened for reading.
  std::ofstream(recordFile, std::ios::binary) << srvctest::clientRecord(kClntObjLink, 7, "Sheet.5", "book1.xls", "R1C1");
  int32_t file = OpenFile32(recordFile.c_str(), OF_READ);
  ASSERT_NE(file, -1);
  ClntObj* object = sysOleLoadClientObject(db, file);
  // The load leaves the handle open, so it is closed here. OpenFile32 returns 32 bits, which are
  // widened before the cast to a pointer-sized HANDLE.
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  ASSERT_NE(object, nullptr);

  Attr a{};
  a.color1 = 1, a.color2 = 1, a.virtualColor = 17, a.layer = 1, a.lineType = 1, a.pen1 = 1, a.pen2 = 1;
  a.realVirtual = 1;
  WinObjParam w{};
  w.position = {1, 2};
  w.values[0] = 10;
  w.values[1] = 5;
  // The entity holds only the object's key; after loading, sysOleGetClientObjectFromEnt must find
  // the object again from the entity.
  w.objectKey = sysOleGetClientObjectKey(object);
  LineParam line{{3, 4}, {30, 40}};
  EntRecord* e = nullptr;
  ASSERT_GE(sysDbPutWinObj(id, &w, &a, &db, &e), 1);
  ASSERT_EQ(sysDbPutLine(id, &line, &a, &db, &e), 1);
  FilebFileInfo fi{};
  DocIoInfo io = loadInfo();
  ASSERT_EQ(sysFileSavePicture(id, path("object.PIW").c_str(), &fi, &io), 1);
  // The windows go before their drawing. With both gone, what is checked below can only come from
  // the file.
  sysWndDestroyDBWindows(id);
  tvsDbDelete(id);

  DocIoInfo load = loadInfo(0, -1, 6);
  ASSERT_EQ(tvsFileLoadPict(path("object.PIW").c_str(), &load, 0), 1);
  DrawingId again = tvsDbGetIdFromFileName(path("object.PIW").c_str());
  DbCtrl* back = sysDbGetCtrlPtr(again);
  ASSERT_NE(back, nullptr);
  std::vector<EntRecord*> kept;
  // A null lastUsed means an empty list. The chain may go on behind lastUsed, so the walk stops
  // there and does not wait for a null next; erased entities are passed over.
  for (EntRecord* r = back->entities.lastUsed ? back->entities.first : nullptr; r; r = r->next) {
    if (!(r->flags & kEntFlagErased)) kept.push_back(r);
    if (r == back->entities.lastUsed) break;
  }
  ASSERT_EQ(kept.size(), 2u);
  ASSERT_EQ(kept[0]->kind, kEntWinObj);
  ClntObj* read = sysOleGetClientObjectFromEnt(kept[0]);
  ASSERT_NE(read, nullptr) << "the entity names the object read behind its record";
  EXPECT_EQ(read->objKind, static_cast<uint32_t>(kClntObjLink));
  EXPECT_EQ(read->objOption, 7u);
  char name[64] = "";
  GetAtomNameA(read->classAtom, name, sizeof name);
  EXPECT_STREQ(name, "Sheet.5");
  ASSERT_EQ(kept[1]->kind, kEntLine) << "the record after the object is read from its own start";
  EntParam p{};
  ASSERT_EQ(sysDbGetEntParam(kept[1], &p), 1);
  EXPECT_EQ(p.line.start.x, 3);
  EXPECT_EQ(p.line.end.y, 40);
}

TEST_F(DocumentFiles, ASymbolSaveCoversTheSelectionWithOneSymbolOfTheFilesName) {
  DocIoInfo info = loadInfo();
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
  DrawingId id = onlyDrawing();
  Attr a{};
  a.color1 = 1, a.color2 = 1, a.virtualColor = 17, a.layer = 1, a.lineType = 1, a.pen1 = 1, a.pen2 = 1;
  a.realVirtual = 1;
  DbCtrl* db = nullptr;
  EntRecord* line = nullptr;
  EntRecord* circle = nullptr;
  EntRecord* sheet = nullptr;
  EntRecord* unselected = nullptr;
  LineParam l{{0, 0}, {10, 5}};
  CircParam c{{5, 5}, 2};
  ShetParam sh{};
  // The first corner stays at the origin, giving a sheet of 100 by 80, much larger than the
  // entities to be copied.
  sh.corners[1] = {100, 0}, sh.corners[2] = {100, 80}, sh.corners[3] = {0, 80};
  sh.scale = 1.0;
  // Left unselected and far away, so that taking it in by mistake would show in both the extent
  // and the record count.
  LineParam far{{500, 500}, {600, 600}};
  ASSERT_EQ(sysDbPutLine(id, &l, &a, &db, &line), 1);
  ASSERT_EQ(sysDbPutCirc(id, &c, &a, &db, &circle), 1);
  ASSERT_EQ(sysDbPutShet(id, &sh, &a, &db, &sheet), 1);
  ASSERT_EQ(sysDbPutLine(id, &far, &a, &db, &unselected), 1);
  for (EntRecord* e : {line, circle, sheet}) e->flags |= kEntFlagSelected;

  FilebFileInfo fi{};
  DocIoInfo io = loadInfo();
  io.saveFlags = 0x04;  // a symbol file needs all its sections
  io.baseX = 1, io.baseY = 2;
  std::string file = path("part.SYW");
  ASSERT_EQ(tvsFileSaveSymbol(id, file.c_str(), &fi, &io), 1);
  EXPECT_EQ(io.maxX, 10) << "the area is the copies' extent";

  FileSection entities = sectionOf(file, 3);
  const std::vector<uint8_t>& b = entities.bytes;
  size_t offset = entities.offset, length = entities.length;
  ASSERT_GT(length, 4u);
  struct Record {
    uint8_t kind, member;
  };
  std::vector<Record> records;
  // Four bytes precede the first record. A record is a kind byte, a 16-bit length and that many
  // bytes, so a length of 20 puts the next record 23 bytes on. The condition keeps the four bytes
  // read here inside the section.
  for (size_t at = offset + 4; at + 4 <= offset + length;) {
    records.push_back({b[at], b[at + 3]});
    at += 3 + u16At(b, at + 1);
  }
  ASSERT_EQ(records.size(), 3u) << "the symbol, the line and the circle; no sheet";
  EXPECT_EQ(records[0].kind, kEntSymb);
  EXPECT_EQ(records[1].kind, kEntLine);
  EXPECT_EQ(records[2].kind, kEntCirc);
  EXPECT_NE(records[1].member, 0) << "the copies are the symbol's members";
  EXPECT_NE(records[2].member, 0);
  const std::string name = "part";
  // The name is looked for in the section's raw bytes, so the test does not depend on where the
  // symbol record keeps it.
  EXPECT_NE(std::search(b.begin() + offset, b.begin() + offset + length, name.begin(), name.end()),
            b.begin() + offset + length)
      << "the symbol is named after the file";
  EXPECT_EQ(tvsFileSaveSymbol(id, path("part.PIW").c_str(), &fi, &io), 0) << "only symbol kinds are saved";
}

TEST_F(DocumentFiles, APartialSaveKeepsTheSelectionWithItsParametricDimensionsNumberedFromOne) {
  DocIoInfo info = loadInfo();
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
  DrawingId id = onlyDrawing();
  Attr a{};
  a.color1 = 1, a.layer = 1, a.lineType = 1, a.pen1 = 1, a.realVirtual = 1, a.groupSet = 3;
  DbCtrl* db = nullptr;
  EntRecord* line = nullptr;
  EntRecord* other = nullptr;
  LineParam l{{0, 0}, {10, 5}};
  ASSERT_EQ(sysDbPutLine(id, &l, &a, &db, &line), 1);
  ASSERT_EQ(sysDbPutLine(id, &l, &a, &db, &other), 1);
  std::vector<EntRecord*> dims;
  // Numbers with gaps, so that a plain copy of them cannot pass for a new numbering from 1.
  for (uint32_t number : {2u, 4u, 7u}) {
    dims.push_back(radiusDimension(id, 0, number));
    ASSERT_NE(dims.back(), nullptr);
  }
  // The link names the dimension by entity ID and not by its number; the dimension numbered 4 is
  // the one linked.
  ASSERT_EQ(sysDbAddParamDist(db, line, 0, 601, static_cast<int32_t>(dims[1]->id)), 1);
  // The second line and the dimension numbered 2 stay out, so 4 must become 1 and 7 must become 2
  // in the file.
  for (EntRecord* e : {line, dims[1], dims[2]}) e->flags |= kEntFlagSelected;

  FilebFileInfo fi{};
  DocIoInfo io = loadInfo();
  std::string file = path("part.PIW");
  ASSERT_EQ(tvsFileSavePartPict(id, file.c_str(), &fi, &io), 1);
  EXPECT_EQ(sysDbGetEntInt(dims[1], 1)->value, 4u) << "the source drawing keeps its numbers";

  DrawingId loaded = tvsDbNewCreate();
  DocIoInfo in = loadInfo(0, -1, 6);
  ASSERT_EQ(sysFileLoadPicture(loaded, file.c_str(), nullptr, nullptr, &in), 1);
  DbCtrl* ldb = sysDbGetCtrlPtr(loaded);
  std::vector<EntRecord*> got;
  for (EntRecord* e = ldb->entities.lastUsed ? ldb->entities.first : nullptr; e; e = e->next) {
    if (!(e->flags & kEntFlagErased)) got.push_back(e);
    if (e == ldb->entities.lastUsed) break;
  }
  ASSERT_EQ(got.size(), 3u) << "the selected line and two dimensions";
  EXPECT_EQ(got[0]->kind, kEntLine);
  EXPECT_EQ(got[0]->groupSet, 0) << "the group set is cleared";
  EXPECT_EQ(sysDbGetEntInt(got[1], 1)->value, 1u);
  EXPECT_EQ(sysDbGetEntInt(got[2], 1)->value, 2u);
  EXPECT_EQ(ldb->paramDimCount, 2u);
  ASSERT_EQ(got[0]->paramDistCount, 1);
  // Compared with the ID in the loaded drawing, since the copy need not have the ID it had in the
  // source.
  EXPECT_EQ(sysDbGetEntParamDist(got[0], 0)->entityId, static_cast<int32_t>(got[1]->id))
      << "the link still names its dimension";
  tvsDbDelete(loaded);
}

// The entity IDs each line record of section 3 names in its
// parameter-distance chain.
std::vector<std::vector<uint32_t>> lineLinksOf(const std::string& file) {
  FileSection entities = sectionOf(file, 3);
  const std::vector<uint8_t>& b = entities.bytes;
  std::vector<std::vector<uint32_t>> links;
  size_t end = entities.offset + entities.length;
  // Steps from record to record as in the symbol test. The length test covers a file without
  // section 3, where the offset would be 0.
  for (size_t at = entities.offset + 4; entities.length && at + 3 <= end; at += 3 + u16At(b, at + 1)) {
    if (b.at(at) != kEntLine) continue;
    // The mask tells which chains follow it. Bit 0x01 puts a count and entries of 82 bytes in
    // front of the wanted chain, so two entries move it on by 2 + 164 bytes; bit 0x02 says that
    // the wanted chain exists.
    uint8_t mask = b.at(at + 20);
    size_t chain = at + 21;
    if (mask & 0x01) chain += 2 + 82u * u16At(b, chain);
    // The list is added before the mask is tested, so a line without links still counts, with an
    // empty list.
    std::vector<uint32_t>& ids = links.emplace_back();
    if (!(mask & 0x02)) continue;
    // Entries are 8 bytes with the entity ID in the second half: the first ID is at chain + 6, the
    // next at chain + 14.
    for (uint16_t i = 0; i < u16At(b, chain); ++i) ids.push_back(u32At(b, chain + 2 + 8u * i + 4));
  }
  return links;
}

TEST_F(DocumentFiles, ParameterLinksAreSavedOnlyToDimensionsTheFileHolds) {
  DocIoInfo info = loadInfo();
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
  DrawingId id = onlyDrawing();
  Attr a{};
  a.color1 = 1, a.layer = 1, a.lineType = 1, a.pen1 = 1, a.realVirtual = 1;
  DbCtrl* db = nullptr;
  EntRecord* line = nullptr;
  LineParam l{{0, 0}, {10, 5}};
  ASSERT_EQ(sysDbPutLine(id, &l, &a, &db, &line), 1);
  std::vector<EntRecord*> dims;
  for (double at : {0.0, 500.0}) {  // the second lies outside the saved area and the selection
    EntRecord* e = radiusDimension(id, at, static_cast<uint32_t>(dims.size() + 1));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(sysDbAddParamDist(db, line, 0, 601, static_cast<int32_t>(e->id)), 1);
    dims.push_back(e);
  }
  // Set by hand to match the numbers 1 and 2 given to the dimensions above.
  db->paramDimCount = 2;

  FilebFileInfo fi{};
  DocIoInfo area = loadInfo();
  area.saveFlags = 0x02;
  // From -1 to 20 takes in the line and the first dimension, whose points lie between 0 and 6, but
  // not the one at 500.
  area.minX = area.minY = -1, area.maxX = area.maxY = 20;
  ASSERT_EQ(sysFileSavePicture(id, path("linked.PIW").c_str(), &fi, &area), 1);
  // Selected only after the area save, so that the first file depends on the area and the second
  // on the selection.
  for (EntRecord* e : {line, dims[0]}) e->flags |= kEntFlagSelected;
  DocIoInfo symbol = loadInfo();
  symbol.saveFlags = 0x04;
  ASSERT_EQ(tvsFileSaveSymbol(id, path("linked.SYW").c_str(), &fi, &symbol), 1);

  for (const char* name : {"linked.PIW", "linked.SYW"}) {
    SCOPED_TRACE(name);
    std::vector<std::vector<uint32_t>> links = lineLinksOf(path(name));
    ASSERT_EQ(links.size(), 1u);
    // The expected ID is the source drawing's own, for the area file and for the symbol file
    // alike.
    EXPECT_EQ(links[0], std::vector<uint32_t>{dims[0]->id}) << "the link to the dimension left out is dropped";
  }
  EXPECT_EQ(line->paramDistCount, 2) << "the drawing keeps both links";
}

TEST_F(DocumentFiles, ADrawingWithThreeViewsReopensWithThreeWindowsInPlace) {
  DrawingId first = savedDrawing(path("views.PIW"), 3);
  sysWndDestroyDBWindows(first);
  tvsDbDelete(first);
  DocIoInfo info = loadInfo(0, -1, 0x0001);  // load flag 0: the saved views
  ASSERT_EQ(tvsFileLoadPict(path("views.PIW").c_str(), &info, 0), 1);
  DrawingId id = tvsDbGetIdFromFileName(path("views.PIW").c_str());
  ASSERT_NE(id, 0);
  ASSERT_EQ(tvsDbGetWindowNum(id), 3);
  int n = 0;
  // The titles must be numbered in the order in which the windows are listed: " : 1", " : 2", " :
  // 3".
  for (HWND w = tvsDbGetFirstWindow(id); w; w = tvsDbGetNextWindow(id, w)) {
    std::string title = titleOf(reinterpret_cast<DrawWindowRecord*>(w));
    std::string tail = " : " + std::to_string(++n);
    SCOPED_TRACE(title);
    // The length is tested first because the subtraction would wrap round for a title shorter than
    // the tail.
    EXPECT_TRUE(title.size() >= tail.size() && title.compare(title.size() - tail.size(), tail.size(), tail) == 0);
  }
  EXPECT_EQ(OpenFile32(path("views.PIW").c_str(), OF_WRITE), -1) << "the drawing keeps its file locked";
  EXPECT_EQ(sysFileLockCheck(path("views.PIW").c_str()), 1);
}

TEST_F(DocumentFiles, ReadOnlyOpensKeepNoLockAndProtectTheDrawing) {
  DrawingId first = savedDrawing(path("ro.PIW"), 1);
  sysWndDestroyDBWindows(first);
  tvsDbDelete(first);
  DocIoInfo info = loadInfo(0, -1, 6);
  // The last argument, 1 here and 0 in the test above, asks for the read-only open.
  ASSERT_EQ(tvsFileLoadPict(path("ro.PIW").c_str(), &info, 1), 1);
  EXPECT_EQ(info.lockHandle, -1);
  DrawingId id = tvsDbGetIdFromFileName(path("ro.PIW").c_str());
  uint8_t status = 0;
  ASSERT_TRUE(sysDbGetStatus(id, &status));
  EXPECT_TRUE(status & kDbStatusProtected);
  // Opening for writing is the proof that no lock is left; the same call fails in the test above
  // while the drawing holds its file.
  int32_t w = OpenFile32(path("ro.PIW").c_str(), OF_WRITE);
  EXPECT_NE(w, -1) << "nothing holds the file";
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(w)));
}

TEST_F(DocumentFiles, TheHeaderReadTakesTheCallersHandleAndClosesIt) {
  DrawingId first = savedDrawing(path("head.PIW"), 1);
  // Changed after the first save, so the file is saved again below to carry the value; the new
  // drawing can then get it only from the header.
  sysDbGetCtrlPtr(first)->environment.grid.intervalX = 42.0;
  FilebFileInfo fi{};
  DocIoInfo io = loadInfo();
  ASSERT_EQ(sysFileSavePicture(first, path("head.PIW").c_str(), &fi, &io), 1);
  DrawingId id = tvsDbNewCreate();
  int32_t file = OpenFile32(path("head.PIW").c_str(), OF_READ);
  ASSERT_EQ(sysFileLoadPictureHeader(id, file), 1);
  EXPECT_EQ(sysDbGetCtrlPtr(id)->environment.grid.intervalX, 42.0);
  // A seek on a closed handle fails with -1. The test must not close the handle itself, as the
  // header read has taken it over.
  EXPECT_EQ(_llseek32(file, 0, 0), -1) << "the handle is closed";
}

}  // namespace
