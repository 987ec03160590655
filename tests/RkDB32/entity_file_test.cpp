// Native-file entity records: images decode to the expected chains and
// encode back identically, the read modes, refused records (truncation,
// lengths, unterminated fields, allocation failures) leave the pools as
// they were, file kind codes and the previous generation's fill reals,
// completion of old records, and the one read buffer shared by two files.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "RkRtl32.h"
#include "RkSettings.h"
#include "db_test_util.h"
#include "entity_record_encoder.h"
#include "rk_test_support.h"

namespace {

using dbtest::DbTest;
using rktest::encodeRecord;
using rktest::RecordImage;
using rktest::usedNodes;

// The revision text passed to the conversion calls decides how a fill's reals are stored: under
// this one a single hatch has four in the file and two in memory, while the next one keeps them as
// they are.
constexpr const char* kV3 = "T-Vorn Larchet V3.0/W";
constexpr const char* kV4 = "T-Vorn Larchet V4.0/W";

// An open file holding the bytes; closed with the object.
class TempFile {
 public:
  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before OpenFile32 opens it for reading. Tests that hold several files open at once give
  // them different names.
  explicit TempFile(const std::string& bytes, const char* name = "records.bin") {
    path_ = (rktest::makeTempDir("entity_file") / name).string();
    std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    handle_ = OpenFile32(path_.c_str(), OF_READ);
  }
  ~TempFile() {
    // The 32-bit handle is widened through intptr_t before it becomes a pointer-sized HANDLE.
    // After closeNow the member is HFILE_ERROR, so the handle is not closed twice.
    if (handle_ != HFILE_ERROR) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_)));
  }
  // A copy would hold the same handle and close it a second time, so copying is ruled out.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  int32_t handle() const { return handle_; }
  // Closes the file now; its handle stays known to the caller.
  int32_t closeNow() {
    int32_t h = handle_;
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)));
    handle_ = HFILE_ERROR;
    return h;
  }

 private:
  std::string path_;
  int32_t handle_ = HFILE_ERROR;
};

// The state of every pool a read may take from.
struct PoolState {
  const void* last[8];
  size_t used[8];
  bool operator==(const PoolState& o) const {
    for (int i = 0; i < 8; ++i) {
      if (last[i] != o.last[i] || used[i] != o.used[i]) return false;
    }
    return true;
  }
};

// The two lists must name the pools in the same order, since index i stands for one pool in both.
// The undo pool belongs here because reads that give new IDs also leave undo marks.
PoolState poolsOf(const DbCtrl* db) {
  return {{db->entities.lastUsed, db->props.lastUsed, db->paramDists.lastUsed, db->points.lastUsed,
           db->reals.lastUsed, db->ints.lastUsed, db->subs.lastUsed, db->undoPool.lastUsed},
          {usedNodes(db->entities), usedNodes(db->props), usedNodes(db->paramDists), usedNodes(db->points),
           usedNodes(db->reals), usedNodes(db->ints), usedNodes(db->subs), usedNodes(db->undoPool)}};
}

// Reads the kind byte, then the record.
int readNext(int32_t file, uint16_t mode, DbCtrl* db, uint32_t* id = nullptr, const char* name = nullptr) {
  uint8_t kind = 0;
  if (xRead(file, &kind, 1) != 1) return -1;
  if (kind == kEntFileParamrFillet) kind = kEntParamr;
  uint32_t stored = 0;
  return readEntity(file, kind, mode, name, db, id ? id : &stored);
}

// Builds a record in which every section is present. The ID has four different bytes, so a swapped
// byte order would show. The first integer is 2, a cross hatch, which goes with four reals. The
// third sub-entity is empty on purpose: its chains must come back with count 0 and null pointers.
RecordImage fullImage() {
  RecordImage r;
  r.kind = kEntFill;
  r.symbol = 1;
  r.flags = 0x8001;
  r.id = 0x01020304;
  r.groupSet = 0x0205;
  r.layer = 0x0103;
  r.props = {rktest::property("MAKER", "ACME"), rktest::property("NO", "17")};
  r.dists = {{-1, 2, 99}, {3, -4, 100}};
  r.points = {{1.5, -2.25}, {1e10, -3}};
  r.reals = {0.5, 2.0, -0.5, 3.0};
  r.ints = {0x00000002, 0xDEADBEEF};
  r.hasText = true;
  r.text = "abc";
  r.subs = {{kEntLine, {{0, 0}, {1, 0}}, {}, {}}, {kEntCirc, {{3, 3}}, {1.5}, {7}}, {kEntArc, {}, {}, {}}};
  return r;
}

// Fixture for reading records into one work drawing. A test builds a RecordImage, encodes it to
// bytes, puts these in a TempFile, attaches the read buffer with xReadInit and calls readNext,
// which hands the record to readEntity. The new entity is then found at the end of the entity
// pool, compared field by field or encoded again, and storeProblems checks that the drawing's
// chains are still consistent.
class EntityFile : public DbTest {
 protected:
  void SetUp() override {
    // The base class has to prepare the drawing list before a work drawing can be created in it.
    DbTest::SetUp();
    id = sysDbWorkNewCreate();
    ASSERT_NE(id, 0);
    db = sysDbGetCtrlPtr(id);
  }
  // Reads every record of the bytes with the mode; the results in order.
  std::vector<int> readAll(const std::string& bytes, uint16_t mode) {
    TempFile f(bytes);
    xReadInit(f.handle());
    std::vector<int> out;
    for (int r; (r = readNext(f.handle(), mode, db)) >= 0;) out.push_back(r);
    return out;
  }
  // A successful read appends its entity, so this is the record just read. After a refused or
  // skipped record it is still the entity from before.
  EntRecord* last() { return db->entities.lastUsed; }
  DrawingId id = 0;
  DbCtrl* db = nullptr;
};

TEST_F(EntityFile, AHandBuiltImageDecodesToItsChains) {
  // A line: kind 1, length 18 + 2 + 32 + 2 + 4, symbol byte 0, flags 0x8001
  // with stray bits, ID 0x11223344, colours, line type, pens, groups, layer,
  // mask points and integers.
  const unsigned char image[] = {
      0x01, 0x3A, 0x00,                                // kind, length 58
      0x00, 0x03, 0x80, 0x44, 0x33, 0x22, 0x11,        // symbol, flags 0x8003, ID
      0x05, 0x06, 0x13, 0x02, 0x03, 0x04,              // colour 1, 2, virtual colour, line type, pens
      0x01, 0x00, 0x07, 0x00,                          // groups, layer
      0x14,                                            // mask: points, integers
      0x02, 0x00,                                      // two points
      0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40,  // (1, 2)
      0, 0, 0, 0, 0, 0, 0x08, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0,     // (-3, 0)
      0x01, 0x00, 0x78, 0x56, 0x34, 0x12,              // one integer
  };
  // The size is passed because the image contains zero bytes, at which a plain C string would end.
  std::string bytes(reinterpret_cast<const char*>(image), sizeof image);
  ASSERT_EQ(readAll(bytes, 0), std::vector<int>{1});
  EntRecord* e = last();
  EXPECT_EQ(e->kind, kEntLine);
  EXPECT_EQ(e->flags, 0x8001);  // only the bits a file holds
  EXPECT_EQ(e->id, 0x11223344u);
  EXPECT_EQ(e->color1, 5);
  EXPECT_EQ(e->color2, 6);
  EXPECT_EQ(e->virtualColor, 0x13);
  EXPECT_EQ(e->lineType, 2);
  EXPECT_EQ(e->pen1, 3);
  EXPECT_EQ(e->pen2, 4);
  EXPECT_EQ(e->groupSet, 1);
  EXPECT_EQ(e->layer, 7);
  ASSERT_EQ(e->pointCount, 2);
  EXPECT_EQ(e->points->x, 1);
  EXPECT_EQ(e->points->y, 2);
  EXPECT_EQ(e->points->next->x, -3);
  ASSERT_EQ(e->intCount, 1);
  EXPECT_EQ(e->ints->value, 0x12345678u);
  EXPECT_EQ(e->undoCount, 0u);  // mode 0: the stored ID, no undo mark
  // Byte 4 is the low byte of the flags, after the kind, two length bytes and the symbol byte. It
  // was 0x03 in the image; the stray bit 0x02 was dropped on reading, so encoding the entity gives
  // 0x01 there and the same bytes everywhere else.
  bytes[4] = 0x01;  // the flags as written back
  EXPECT_EQ(encodeRecord(rktest::imageOf(e, kEntLine)), bytes);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(EntityFile, EverySectionRoundTrips) {
  RecordImage img = fullImage();
  std::string bytes = encodeRecord(img);
  uint32_t stored = 0;
  {
    TempFile f(bytes);
    xReadInit(f.handle());
    ASSERT_EQ(readNext(f.handle(), 0, db, &stored), 1);
  }
  // In mode 0 the ID handed back is the one stored in the file.
  EXPECT_EQ(stored, 0x01020304u);
  EntRecord* e = last();
  EXPECT_EQ(e->symbol, 1);
  EXPECT_EQ(e->propCount, 2);
  EXPECT_STREQ(e->props->next->prop.value, "17");
  EXPECT_EQ(e->paramDistCount, 2);
  EXPECT_EQ(e->paramDists->first, -1);
  EXPECT_EQ(e->paramDists->next->entityId, 100);
  // The text length counts the closing zero, so "abc" gives 4.
  EXPECT_EQ(e->textLength, 4);
  EXPECT_STREQ(rkStrText(e->text), "abc");
  ASSERT_EQ(e->subCount, 3);
  EXPECT_EQ(e->subs->next->realCount, 1);
  EXPECT_EQ(e->subs->next->reals->value, 1.5);
  EXPECT_EQ(e->subs->next->next->pointCount, 0);
  EXPECT_EQ(e->subs->next->next->points, nullptr);
  EXPECT_EQ(encodeRecord(rktest::imageOf(e, kEntFill)), bytes);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(EntityFile, TinyValuesBecomeAMillionthKeepingTheirSign) {
  RecordImage img;
  // The limit is 1e-12. A value other than 0 whose magnitude is below it becomes 1e-6 with its
  // sign: 5e-13 gives 1e-6 and -5e-13 gives -1e-6. Exactly 0 and exactly 1e-12 stay as they are.
  img.points = {{0, 5e-13}, {-3, 2}, {-5e-13, 1e-12}};
  img.reals = {-1e-300, 0.0};
  ASSERT_EQ(readAll(encodeRecord(img), 0), std::vector<int>{1});
  const PointNode* p = last()->points;
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 1e-6);
  EXPECT_EQ(p->next->x, -3);
  EXPECT_EQ(p->next->next->x, -1e-6);
  EXPECT_EQ(p->next->next->y, 1e-12);
  EXPECT_EQ(last()->reals->value, -1e-6);
  EXPECT_EQ(last()->reals->next->value, 0.0);
}

// A record of points, reals, integers and a text is filled straight from
// its bytes; the same record with an empty property section goes through
// the full decode. Both must give the same entity under every mode.
TEST_F(EntityFile, ARecordFilledFromItsBytesEqualsTheDecodedOne) {
  RecordImage plain;
  // The tiny values among the points and reals make sure that both ways of reading replace them
  // alike.
  plain.points = {{1, 2}, {5e-13, -3}, {-1e-300, 4}};
  plain.reals = {0.5, -2e-13};
  plain.ints = {0x00010002, 0xFFFFFFFF};
  plain.hasText = true;
  plain.text = "abc";
  RecordImage virt = plain;
  virt.flags = 0x0001;
  RecordImage param = plain;
  param.kind = kEntParaml;
  // The image's bytes with an empty property section after the mask.
  auto decodedOnly = [](const RecordImage& img) {
    std::string b = encodeRecord(img);
    // The mask follows three bytes for kind and length and 17 bytes of head: symbol 1, flags 2, ID
    // 4, colours, line type and pens 6, groups and layer 4. It is therefore at offset 20.
    constexpr size_t kMaskAt = 3 + 17;
    // Bit 0x01 announces a property section. That section comes first after the mask, so two zero
    // bytes inserted there are its count of 0. The length leaves out the kind byte and itself,
    // which is why 3 is subtracted, and it has to be computed after the insertion.
    b[kMaskAt] = static_cast<char>(b[kMaskAt] | 0x01);
    b.insert(kMaskAt + 1, 2, '\0');
    uint16_t length = static_cast<uint16_t>(b.size() - 3);
    b[1] = static_cast<char>(length & 0xFF), b[2] = static_cast<char>(length >> 8);
    return b;
  };
  struct Row {
    const char* why;
    uint16_t mode;
    RecordImage image;
  } rows[] = {
      {"plain", 0, plain},
      {"new ID", kRkReadNewId, plain},
      {"skip virtual: a real record", kRkReadSkipVirtual, plain},
      {"skip virtual: a virtual record", kRkReadSkipVirtual, virt},
      {"make virtual", kRkReadMakeVirtual, plain},
      {"make virtual leaves a parametric dimension", kRkReadMakeVirtual, param},
      {"fresh IDs", kRkReadFreshIds, plain},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // Both forms lie in one file, the directly filled one first. After two successful reads the
    // last entity is the decoded one and its predecessor the other.
    std::vector<int> got = readAll(encodeRecord(row.image) + decodedOnly(row.image), row.mode);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], got[1]);
    // A skipped virtual record creates no entity, so there is nothing to compare and last() would
    // belong to an earlier row.
    if (got[0] != 1) continue;
    EntRecord* decoded = last();
    EntRecord* inPlace = decoded->prev;
    EXPECT_EQ(inPlace->flags, decoded->flags);
    EXPECT_EQ(inPlace->undoCount, decoded->undoCount);
    EXPECT_EQ(inPlace->textLength, decoded->textLength);
    RecordImage a = rktest::imageOf(inPlace, row.image.kind), b = rktest::imageOf(decoded, row.image.kind);
    a.id = b.id = 0;  // new IDs differ from one entity to the next
    EXPECT_EQ(encodeRecord(a), encodeRecord(b));
  }
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(EntityFile, ModesDecideIdsMarksAndWhatIsKept) {
  RecordImage img = fullImage();
  img.kind = kEntLine;
  // With no flags stored, a virtual flag found on the entity later can only have been set by the
  // read mode.
  img.flags = 0;
  img.groupSet = 3;
  RecordImage virt = img;
  virt.flags = 0x0001;
  RecordImage param = img;
  param.kind = kEntParaml;
  // Each row lists what one mode should yield. New IDs and making virtual both leave an undo mark
  // and drop the groups, while fresh IDs change the ID alone. Skipping virtual records also drops
  // the properties and distances of the real ones that are kept.
  struct Row {
    const char* why;
    uint16_t mode;
    RecordImage image;
    int result;
    bool newId, undo, virtualFlag, groupsKept;
    uint16_t props, dists;
  } rows[] = {
      {"plain", 0, img, 1, false, false, false, true, 2, 2},
      {"new ID", kRkReadNewId, img, 1, true, true, false, false, 2, 2},
      {"skip virtual: a real record keeps neither properties nor distances", kRkReadSkipVirtual, img, 1, false,
       false, false, true, 0, 0},
      {"skip virtual: a virtual record is skipped", kRkReadSkipVirtual, virt, 2, false, false, true, true, 0, 0},
      {"make virtual", kRkReadMakeVirtual, img, 1, true, true, true, false, 2, 2},
      {"make virtual leaves a parametric dimension", kRkReadMakeVirtual, param, 1, true, true, false, false, 2, 2},
      {"fresh IDs without undo marks", kRkReadFreshIds, img, 1, true, false, false, true, 2, 2},
      {"fresh IDs and skipping", kRkReadFreshIds | kRkReadSkipVirtual, img, 1, true, false, false, true, 0, 0},
      {"no parameter distances", kRkReadNoParamDists, img, 1, false, false, false, true, 2, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    size_t before = usedNodes(db->entities);
    // A plain record follows the one under test. If a skip or a dropped section stopped at the
    // wrong byte, this second record would not read properly.
    std::string bytes = encodeRecord(row.image) + encodeRecord(img);
    std::vector<int> got = readAll(bytes, row.mode);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], row.result);
    EXPECT_EQ(got[1], 1);  // the next record starts right after
    // The following record always adds one entity. The record under test adds another only when it
    // was kept, so a skipped one must not leave an entity behind.
    ASSERT_EQ(usedNodes(db->entities), before + (row.result == 1 ? 2 : 1));
    if (row.result != 1) continue;
    EntRecord* e = last()->prev;
    EXPECT_EQ(e->id != img.id, row.newId);
    EXPECT_EQ(e->undoCount != 0, row.undo);
    EXPECT_EQ((e->flags & kEntFlagVirtual) != 0, row.virtualFlag);
    EXPECT_EQ(e->groupSet == 3, row.groupsKept);
    EXPECT_EQ(e->propCount, row.props);
    EXPECT_EQ(e->paramDistCount, row.dists);
  }
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(EntityFile, ASymbolTakesTheReplacementName) {
  RecordImage img;
  img.kind = kEntSymb;
  img.points = {{3, 4}};
  img.reals = {0, 1};
  img.ints = {0x00050006};  // high word kept, low word the name's length
  img.hasText = true;
  img.text = "OLDNAME";
  TempFile f(encodeRecord(img) + encodeRecord(img));
  xReadInit(f.handle());
  ASSERT_EQ(readNext(f.handle(), 0, db, nullptr, "PUMP"), 1);
  EXPECT_STREQ(rkStrText(last()->text), "PUMP");
  EXPECT_EQ(last()->textLength, 5);
  // The high word 0x0005 is kept. The low word changes from 6 to 5, the four letters of PUMP and
  // the closing zero.
  EXPECT_EQ(last()->ints->value, 0x00050005u);
  // The replacement name belongs to a single call. Without one, the same record keeps its stored
  // text.
  ASSERT_EQ(readNext(f.handle(), 0, db), 1);
  EXPECT_STREQ(rkStrText(last()->text), "OLDNAME");
  // The name replaces a text but does not create one: a symbol stored without text ends up with a
  // null text even though a name is passed.
  img.hasText = false;
  TempFile g(encodeRecord(img), "nameless.bin");
  xReadInit(g.handle());
  ASSERT_EQ(readNext(g.handle(), 0, db, nullptr, "PUMP"), 1);
  EXPECT_EQ(last()->text, nullptr);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(EntityFile, ATruncatedRecordIsRefusedAtEveryByte) {
  // The line puts nodes into use beforehand, so a rollback has to return to the right place in a
  // pool and not just empty it.
  dbtest::putLine(id, 0, 0, 1, 1);
  std::string bytes = encodeRecord(fullImage());
  PoolState before = poolsOf(db);
  // Cuts start at 1 because without the kind byte readNext would return -1 and never reach
  // readEntity. Reading with new IDs puts undo marks and ID assignment under the rollback check as
  // well.
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    rk::clearShownBoxes();
    TempFile f(bytes.substr(0, cut));
    xReadInit(f.handle());
    EXPECT_EQ(readNext(f.handle(), kRkReadNewId, db), 0);
    EXPECT_TRUE(poolsOf(db) == before);
    EXPECT_EQ(rk::shownBoxes().size(), 1u);
  }
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(EntityFile, DamagedRecordsAreRefusedWithOneMessage) {
  auto withLength = [](std::string bytes, uint16_t length) {
    bytes[1] = static_cast<char>(length & 0xFF);
    bytes[2] = static_cast<char>(length >> 8);
    return bytes;
  };
  RecordImage line;
  line.points = {{1, 2}};
  std::string good = encodeRecord(line);
  RecordImage unterminatedProp = line;
  PropDataRec p{};
  // Every byte of the name is filled, so no zero is left inside the field to end it.
  std::memset(p.name, 'N', sizeof p.name);
  unterminatedProp.props = {p};
  RecordImage text = line;
  text.hasText = true;
  text.text = "abc";
  std::string unterminatedText = encodeRecord(text);
  // The text is the last section of this record, so the last byte is its closing zero. Overwriting
  // it leaves the length correct and the text without an end.
  unterminatedText[unterminatedText.size() - 1] = 'd';
  RecordImage longText = line;
  longText.hasText = true;
  // The head, mask and point still fit beside this text under the 65535 that a two-byte length can
  // state. What has to refuse the record is the size of the string itself.
  longText.text = std::string(65480, 'x');
  // The wrong lengths miss by little. 17 is one short of the 18 bytes of head and mask, the good
  // size minus 1 is two more than the true length, and the good size minus 4 is one less. Kind 0
  // needs the explicit count of 1, since a string built from "\x00" alone would be empty.
  struct Row {
    const char* why;
    std::string bytes;
  } rows[] = {
      {"a length below the head and mask", withLength(good, 17)},
      {"a length longer than the sections", withLength(good + "xx", static_cast<uint16_t>(good.size() - 1))},
      {"a length shorter than the sections", withLength(good, static_cast<uint16_t>(good.size() - 4))},
      {"a property name without its zero", encodeRecord(unterminatedProp)},
      {"a text without its zero", unterminatedText},
      {"a text no string chunk can hold", encodeRecord(longText)},
      {"a kind of a later generation", std::string("\x37") + good.substr(1)},
      {"kind 0", std::string("\x00", 1) + good.substr(1)},
  };
  PoolState before = poolsOf(db);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    rk::clearShownBoxes();
    TempFile f(row.bytes);
    xReadInit(f.handle());
    uint8_t kind = 0;
    ASSERT_EQ(xRead(f.handle(), &kind, 1), 1);
    uint32_t stored = 0;
    EXPECT_EQ(readEntity(f.handle(), kind, 0, nullptr, db, &stored), 0);
    EXPECT_TRUE(poolsOf(db) == before);
    EXPECT_EQ(rk::shownBoxes().size(), 1u);
    // Damage must not be reported as a lack of memory, even for the text that is too long to
    // store.
    EXPECT_EQ(dbtest::boxesShown(dbtest::kOutOfMemoryText), 0);
  }
}

// The record's bytes are read at once: a file that ends inside the record
// still reads as cut short, sections that do not fill a length that the
// file holds as a length that does not match.
TEST_F(EntityFile, TheMessageTellsAFileCutShortFromALengthThatDoesNotMatch) {
  RecordImage line;
  line.points = {{1, 2}, {3, 4}};
  std::string good = encodeRecord(line);
  auto withLength = [](std::string bytes, uint16_t length) {
    bytes[1] = static_cast<char>(length & 0xFF);
    bytes[2] = static_cast<char>(length >> 8);
    return bytes;
  };
  uint16_t length = static_cast<uint16_t>(good.size() - 3);
  // The fourth row separates the two reasons. Its length claims three bytes beyond the sections
  // and the file holds just one of them, yet all sections are complete, so the message speaks of
  // the length and not of a file cut short.
  struct Row {
    const char* why;
    std::string bytes;
    const char* reason;
  } rows[] = {
      {"the file ends in the head", good.substr(0, 10), "データが途中で終わっています。"},
      {"the file ends in the points", good.substr(0, good.size() - 5), "データが途中で終わっています。"},
      {"more length than sections, the file holding it", withLength(good + "xyz", length + 3),
       "レコード長が内容と一致しません。"},
      {"more length than sections and than the file", withLength(good + "x", length + 3),
       "レコード長が内容と一致しません。"},
      {"less length than the sections", withLength(good, length - 6), "レコード長が内容と一致しません。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    rk::clearShownBoxes();
    TempFile f(row.bytes);
    xReadInit(f.handle());
    EXPECT_EQ(readNext(f.handle(), 0, db), 0);
    ASSERT_EQ(rk::shownBoxes().size(), 1u);
    // The reason is searched for inside the box text because the message may hold more than the
    // reason. It is converted to Shift-JIS first, the encoding in which the text is shown.
    EXPECT_NE(rk::shownBoxes()[0].text.find(rkSjis(row.reason)), std::string::npos);
  }
}

TEST_F(EntityFile, AnAllocationFailureAtAnyTakeRollsBack) {
  // Enough of each kind of node to make every pool grow.
  RecordImage img;
  img.points.assign(2100, Vector{1, 2});
  img.reals.assign(2800, 0.5);
  img.ints.assign(600, 9u);
  img.hasText = true;
  img.text = "abc";
  img.subs = {{kEntLine, {{0, 0}, {1, 0}}, {}, {}}};
  std::string bytes = encodeRecord(img);
  int result = 0, refused = 0;
  // Every round allows one more allocation than the last, so the failure moves through the read
  // step by step until the read succeeds. The bound of 64 keeps the loop finite if it never does.
  for (long n = 0; n < 64 && result != 1; ++n) {
    SCOPED_TRACE(n);
    rk::clearShownBoxes();
    PoolState before = poolsOf(db);
    TempFile f(bytes);
    xReadInit(f.handle());
    {
      // The inner block limits the forced failures to the read itself. Writing the file before it
      // and checking the pools after it need working allocations.
      dbtest::FailAllocationsAfter fail(n);
      uint8_t kind = 0;
      ASSERT_EQ(xRead(f.handle(), &kind, 1), 1);
      uint32_t stored = 0;
      result = readEntity(f.handle(), kind, kRkReadNewId, nullptr, db, &stored);
    }
    if (result != 1) {
      ++refused;
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(poolsOf(db) == before);
      EXPECT_GE(dbtest::boxesShown(dbtest::kOutOfMemoryText), 1);
    }
    ASSERT_EQ(dbtest::storeProblems(id), "");
  }
  ASSERT_EQ(result, 1);
  // More than one refused round shows that the failure really struck at different takes, not just
  // at the first.
  EXPECT_GT(refused, 1);
  EXPECT_EQ(last()->pointCount, 2100);
  EXPECT_EQ(last()->realCount, 2800);
}

TEST_F(EntityFile, AnEmbeddedObjectLeavesItsDataToBeRead) {
  RecordImage obj;
  obj.kind = kEntWinObj;
  obj.points = {{1, 1}};
  obj.reals = {3, 4};
  obj.ints = {0, 2};
  obj.objectData = "OBJECT-DATA";
  TempFile f(encodeRecord(obj) + encodeRecord(RecordImage{}));
  xReadInit(f.handle());
  ASSERT_EQ(readNext(f.handle(), 0, db), 1);
  // The object's data follows its record, and readEntity stops in front of it. The caller has to
  // read these 11 bytes before asking for the next record, or the first of them would be taken as
  // a kind byte. The twelfth byte stays zero and ends the string for the comparison.
  char data[12] = {};
  ASSERT_EQ(xRead(f.handle(), data, 11), 11);
  EXPECT_STREQ(data, "OBJECT-DATA");
  EXPECT_EQ(readNext(f.handle(), 0, db), 1);
}

TEST_F(EntityFile, FileKindsAndThePreviousFillLayoutConvertBothWays) {
  RecordImage sytx;
  sytx.kind = kEntFileSytx;
  sytx.points = {{0, 0}, {1, 1}};
  sytx.hasText = true;
  sytx.text = "T";
  RecordImage paramr;
  paramr.kind = kEntFileParamrFillet;
  paramr.points = {{0, 0}};
  RecordImage fill;
  fill.kind = kEntFileFill;
  fill.points = {{0, 0}};
  fill.ints = {1};  // single hatch
  // A single hatch keeps the first and third of these reals, so 10, 11, 12, 13 become 10, 12.
  // Converting back writes each of them twice, giving 10, 10, 12, 12; the 11 and 13 are lost.
  fill.reals = {10, 11, 12, 13};
  fill.subs = {{kEntCirc, {{3, 3}}, {1.5}, {}}};
  std::vector<int> got = readAll(encodeRecord(sytx) + encodeRecord(paramr) + encodeRecord(fill), 0);
  ASSERT_EQ(got, (std::vector<int>{1, 1, 1}));
  EntRecord* f = last();
  EntRecord* p = f->prev;
  EntRecord* s = p->prev;
  EXPECT_EQ(p->kind, kEntParamr);
  // Reading leaves this file kind on the entity, and sysDbConvertEntity is what turns it into
  // kEntSytx. The fillet above already has its final kind because readNext mapped it before the
  // read.
  EXPECT_EQ(s->kind, kEntFileSytx);
  EXPECT_EQ(sysDbConvertEntity(db, s, kV4), 1);
  EXPECT_EQ(s->kind, kEntSytx);
  // An unknown revision and a null drawing are both refused, and the fill keeps its file kind, so
  // the real conversion below starts from an untouched entity.
  EXPECT_EQ(sysDbConvertEntity(db, f, "T-Vorn Larchet V5.0/W"), 0);
  EXPECT_EQ(sysDbConvertEntity(nullptr, f, kV3), 0);
  EXPECT_EQ(f->kind, kEntFileFill);
  ASSERT_EQ(sysDbConvertEntity(db, f, kV3), 1);
  EXPECT_EQ(f->kind, kEntFill);
  ASSERT_EQ(f->realCount, 2);
  EXPECT_EQ(f->reals->value, 10);
  EXPECT_EQ(f->reals->next->value, 12);
  // After the conversion the fill's second real is the last used node of the pool, although the
  // circle among its sub-entities holds a real too.
  EXPECT_EQ(db->reals.lastUsed, f->reals->next);
  ASSERT_EQ(sysDbConvertToOldEntity(db, f, kV3), 1);
  ASSERT_EQ(f->realCount, 4);
  const double old[4] = {10, 10, 12, 12};
  const RealNode* r = f->reals;
  for (double v : old) {
    EXPECT_EQ(r->value, v);
    r = r->next;
  }
  ASSERT_EQ(sysDbConvertEntity(db, f, kV3), 1);
  EXPECT_EQ(f->realCount, 2);
  // The current generation keeps the reals.
  ASSERT_EQ(sysDbConvertToOldEntity(db, f, kV4), 1);
  EXPECT_EQ(f->realCount, 2);
  // A cross hatch keeps four reals either way.
  f->ints->value = 2;
  sysDbGetEntReal(f, 0)->value = 1;
  ASSERT_EQ(sysDbConvertToOldEntity(db, f, kV3), 0);  // two reals are no cross hatch
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(EntityFile, OldRecordsAreCompletedOnce) {
  // A Diml whose leader mode (int 1 d3) is 2: point 11 goes one unit right of point 13.
  RecordImage diml;
  diml.kind = kEntDiml;
  // Point i is (i, 0.5 i). Point 13 is (13, 6.5), so the completed point 11 must become (14, 6.5)
  // instead of its stored (11, 5.5).
  for (int i = 0; i < 14; ++i) diml.points.push_back({static_cast<double>(i), 0.5 * i});
  diml.reals.assign(17, 0.0);
  diml.ints = {0, 0x02000000, 0, 0};
  diml.hasText = true;
  diml.text = "10";
  RecordImage done = diml;
  // 0x100 is the lowest bit of byte 1 of integer 3. Reading sets it after completing a record, and
  // a record that already has it keeps its points: point 11 of this one stays at x 11.
  done.ints[3] = 0x100;  // completed already
  // A Dimr with leader mode 3: point 3 one unit left of point 4, offsets follow.
  RecordImage dimr;
  dimr.kind = kEntDimr;
  // The points are 10 apart on one level. Point 4 is at x 40, so point 3 moves from 30 to 39. The
  // reals start at 0, so real 6 then holds the move of 9 itself and real 5 the unchanged height.
  for (int i = 0; i < 5; ++i) dimr.points.push_back({10.0 * i, 1.0});
  dimr.reals.assign(9, 0.0);
  dimr.ints = {0, 0x03000000, 0, 0};
  dimr.hasText = true;
  dimr.text = "R5";
  ASSERT_EQ(readAll(encodeRecord(diml) + encodeRecord(done) + encodeRecord(dimr), 0),
            (std::vector<int>{1, 1, 1}));
  EntRecord* r = last();
  EntRecord* kept = r->prev;
  EntRecord* l = kept->prev;
  EXPECT_EQ(sysDbGetEntVect(l, 11)->x, 14);
  EXPECT_EQ(sysDbGetEntVect(l, 11)->y, 6.5);
  EXPECT_TRUE(rkIntByte(sysDbGetEntInt(l, 3), 1) & 1);
  EXPECT_EQ(sysDbGetEntVect(kept, 11)->x, 11);
  EXPECT_EQ(sysDbGetEntVect(r, 3)->x, 39);
  EXPECT_EQ(sysDbGetEntReal(r, 6)->value, 9);  // moved 40 - 1 - 30 along x
  EXPECT_EQ(sysDbGetEntReal(r, 5)->value, 0);
}

TEST_F(EntityFile, ALeaderTextShelfIsPlacedOnReading) {
  EnvPScale scale{};
  ASSERT_EQ(tvsDbGetEnvPScale(id, &scale), 1);
  // With a factor of 1 the 2.5 given below enters the result unscaled.
  scale.factor = 1.0;
  ASSERT_EQ(tvsDbSetEnvPScale(id, &scale), 1);
  StrAttr text{};
  text.direction = {1, 0};
  text.height = 3;
  text.width = 2;
  text.charSpacing = 0.5;
  text.lineSpacing = 1;
  text.slant = 3.14159265358979323846 / 2;
  text.refPosition = 1;
  text.bold = text.italic = text.clip = 1;
  text.textLength = 3;
  text.text = const_cast<char*>("AB");
  LtexParam p{{1, 1}, {2, 2}, {2, 2}, 1, 2.5, text};
  Attr a = dbtest::plainAttr();
  DbCtrl* d = nullptr;
  EntRecord* placed = nullptr;
  // The entity placed by the normal call serves as the reference: reading the older form of the
  // record has to give the same shelf end.
  ASSERT_EQ(sysDbPutLtex(id, &p, &a, &d, &placed), 1);
  // The same leader text as a record written before shelves were stored.
  RecordImage img = rktest::imageOf(placed, kEntLtex);
  // Clears the mark that says the shelf is stored, and the next line moves point 3 onto point 2.
  // The right position can then come only from the calculation on reading: 2 + 2.5 along x, with y
  // still 2.
  img.ints[1] &= ~0x100u;
  img.points[3] = img.points[2];
  ASSERT_EQ(readAll(encodeRecord(img), 0), std::vector<int>{1});
  EntRecord* e = last();
  EXPECT_NEAR(sysDbGetEntVect(e, 3)->x, 2 + 2.5, 1e-12);
  EXPECT_EQ(sysDbGetEntVect(e, 3)->y, 2);
  EXPECT_DOUBLE_EQ(sysDbGetEntVect(e, 3)->x, sysDbGetEntVect(placed, 3)->x);
  EXPECT_TRUE(rkIntByte(sysDbGetEntInt(e, 1), 1) & 1);
}

TEST_F(EntityFile, TwoFilesShareTheOneBuffer) {
  RecordImage a, b;
  a.id = 1;
  b.id = 2;
  std::string fa, fb;
  for (int i = 0; i < 300; ++i) fa += encodeRecord(a), fb += encodeRecord(b);
  TempFile ta(fa, "a.bin"), tb(fb, "b.bin");
  // The second xReadInit takes the one buffer away from the first file. The alternating reads
  // below must still continue each file where it stood, which the IDs 1 and 2 confirm.
  xReadInit(ta.handle());
  xReadInit(tb.handle());
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    uint32_t got = 0;
    ASSERT_EQ(readNext(ta.handle(), 0, db, &got), 1);
    EXPECT_EQ(got, 1u);
    ASSERT_EQ(readNext(tb.handle(), 0, db, &got), 1);
    EXPECT_EQ(got, 2u);
  }
  uint8_t end = 0;
  EXPECT_EQ(xRead(ta.handle(), &end, 1), 0);
  // A file given back by the buffer goes on with plain reads where it stood.
  TempFile tc(fa, "c.bin");
  xReadInit(tc.handle());
  uint8_t kind = 0;
  ASSERT_EQ(xRead(tc.handle(), &kind, 1), 1);
  // The buffer has read ahead in this file although only one byte was taken from it. When it moves
  // on to another file it must set the position back to 1, so the plain read gets bytes 1 and 2,
  // the length field, which is the record size minus 3.
  xReadInit(ta.handle());
  uint8_t plain[2] = {};
  ASSERT_EQ(_lread32(tc.handle(), plain, 2), 2u);
  EXPECT_EQ(plain[0] | (plain[1] << 8), static_cast<int>(fa.size() / 300 - 3));
  // Seeks: forward inside and past the buffer, absolute and relative.
  xReadInit(tc.handle());
  // xSeek moves relative to the bytes handed out, not to how far the buffer has read, and returns
  // the new position. One kind byte and two length bytes give 3, then 13, then 5013. A target
  // beyond the end gives -1.
  EXPECT_EQ(xSeek(tc.handle(), 0), 3);
  EXPECT_EQ(xSeek(tc.handle(), 10), 13);
  EXPECT_EQ(xSeek(tc.handle(), 5000), 5013);
  EXPECT_EQ(xSeek(tc.handle(), static_cast<int32_t>(fa.size())), -1);
  EXPECT_EQ(xxSeek(tc.handle(), 0, 0), 0);
  ASSERT_EQ(xRead(tc.handle(), &kind, 1), 1);
  EXPECT_EQ(kind, 1);
  // xxSeek returns 0 for success, not a position. The kind byte has been read already, so one
  // record size less 1 leads to the start of the second record.
  EXPECT_EQ(xxSeek(tc.handle(), static_cast<int32_t>(fa.size() / 300) - 1, 1), 0);
  ASSERT_EQ(readNext(tc.handle(), 0, db), 1);
}

// A record is decoded where it lies in the buffer when all of it is there
// and copied out otherwise: wherever the buffer's edge cuts it (kind byte,
// length field, head, any section), and when it is longer than the buffer,
// it reads the same, and the next record follows it.
TEST_F(EntityFile, ARecordReadsTheSameWhereverTheBufferEdgeCutsIt) {
  RecordImage big;
  big.hasText = true;
  big.text = std::string(5000, 't');
  big.points = {{2, 3}};
  RecordImage next;
  next.id = 77;
  const std::string record = encodeRecord(fullImage());
  const std::string after = encodeRecord(next);
  for (const std::string& image : {record, encodeRecord(big)}) {
    for (size_t cut = 0; cut <= std::min<size_t>(image.size(), 400); ++cut) {
      SCOPED_TRACE(testing::Message() << "record of " << image.size() << " bytes, " << cut << " of it buffered");
      // The buffer takes 4096 bytes. Starting the record at 4096 - cut puts exactly its first cut
      // bytes at the end of the first fill: none of them for cut 0, just the kind byte for cut 1.
      // The second image is longer than the buffer and can't lie in it whole at all.
      const size_t start = 4096 - cut;
      TempFile f(std::string(start, '\0') + image + after);
      xReadInit(f.handle());
      ASSERT_EQ(xSeek(f.handle(), static_cast<int32_t>(start)), static_cast<int32_t>(start));
      ASSERT_EQ(readNext(f.handle(), 0, db), 1);
      EXPECT_EQ(encodeRecord(rktest::imageOf(last(), static_cast<uint8_t>(image[0]))), image);
      uint32_t got = 0;
      ASSERT_EQ(readNext(f.handle(), 0, db, &got), 1);
      EXPECT_EQ(got, 77u);
      // A seek by 0 reports the position. It must be the end of the file, so both records were
      // consumed to the byte.
      EXPECT_EQ(xSeek(f.handle(), 0), static_cast<int32_t>(start + image.size() + after.size()));
    }
  }
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

TEST_F(EntityFile, SkipsAndReadsInsideTheBufferNeedNoFile) {
  std::string bytes(6000, 'a');
  bytes[100] = 'Z';
  TempFile f(bytes);
  // xReadInit already fills the buffer, which is why the seeks and the read below work after the
  // file is closed.
  xReadInit(f.handle());
  int32_t gone = f.closeNow();  // from here on every file call on it fails
  EXPECT_EQ(xSeek(gone, 100), 100);
  char c = 0;
  ASSERT_EQ(xRead(gone, &c, 1), 1);
  EXPECT_EQ(c, 'Z');
  // The position is 101 after the single byte read, so 3000 more gives 3101, still inside the 4096
  // buffered bytes.
  EXPECT_EQ(xSeek(gone, 3000), 3101);
  // The target 5101 lies past the buffer but within the 6000 bytes of the file, so the failure
  // comes from the closed file and not from its end.
  EXPECT_EQ(xSeek(gone, 2000), -1);  // past the buffered bytes: the file is needed
}

TEST_F(EntityFile, ASymbolsSubEntitiesAreReadIntoItsEntity) {
  RecordImage img = fullImage();
  img.props.clear();
  img.dists.clear();
  std::string bytes = encodeRecord(img);
  EntRecord* e = dbtest::putLine(id, 0, 0, 1, 1);
  TempFile f(bytes);
  uint8_t kind = 0;
  // No xReadInit is called here: the symbol reader is used with plain reads. As with readEntity,
  // the caller takes the kind byte first.
  ASSERT_EQ(_lread32(f.handle(), &kind, 1), 1u);
  ASSERT_EQ(readSymbolSubEntity(f.handle(), db, e), 1);
  ASSERT_EQ(e->subCount, 3);
  EXPECT_EQ(e->subs->next->points->x, 3);
  EXPECT_EQ(e->subs->next->ints->value, 7u);
  EXPECT_EQ(_lread32(f.handle(), &kind, 1), 0u);  // the record was read to its end
  EXPECT_EQ(dbtest::storeProblems(id), "");
  TempFile g(bytes.substr(0, bytes.size() - 3), "short.bin");
  EntRecord* l = dbtest::putLine(id, 0, 0, 1, 1);
  // The state is taken after the line is placed, otherwise the line's own nodes would count as
  // left over.
  PoolState before = poolsOf(db);
  ASSERT_EQ(_lread32(g.handle(), &kind, 1), 1u);
  // The missing bytes are at the very end, so sub-entities before the cut may already have been
  // read. They must all be given back, and the line keeps its count of 0.
  EXPECT_EQ(readSymbolSubEntity(g.handle(), db, l), 0);
  EXPECT_TRUE(poolsOf(db) == before);
  EXPECT_EQ(l->subCount, 0);
}

}  // namespace
