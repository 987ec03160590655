// Embedded client objects: the 1863-byte file record read field by field
// (kinds, empty names, names without their zero, short reads at every
// field), written back equal, the entity's way to its object, the link
// rule over a drawing's entities, painting, pasting, the notifications and
// the end of every object with its atoms.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "RkDB32.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "rk_test_support.h"
#include "services_fixture.h"

namespace {

using srvctest::DocumentTest;

using srvctest::clientRecord;
constexpr size_t kNameField = srvctest::kClientNameField;

std::string atomName(uint16_t atom) {
  char buffer[700] = "";
  GetAtomNameA(atom, buffer, sizeof buffer);
  return buffer;
}

class ClientObjects : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    DocIoInfo info = loadInfo();
    ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
    id_ = onlyDrawing();
    db_ = sysDbGetCtrlPtr(id_);
    dir_ = rktest::makeTempDir("clients");
  }
  void TearDown() override {
    closeFile();
    DocumentTest::TearDown();
  }
  // Opens a file holding the bytes for reading.
  int32_t fileWith(const std::string& bytes) {
    closeFile();
    std::string path = (dir_ / ("record" + std::to_string(++files_))).string();
    std::ofstream(path, std::ios::binary) << bytes;
    file_ = OpenFile32(path.c_str(), OF_READ);
    return file_;
  }
  void closeFile() {
    if (file_ != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file_)));
    file_ = -1;
  }
  ClntObj* load(const std::string& bytes) { return sysOleLoadClientObject(db_, fileWith(bytes)); }
  // An embedded-object entity naming the object (0 for none).
  EntRecord* winObj(uint32_t key) {
    WinObjParam p{};
    p.position = {1, 2};
    p.values[0] = 10;
    p.values[1] = 5;
    p.objectKey = key;
    Attr a{};
    a.color1 = 1;
    a.color2 = 1;
    a.virtualColor = 17;
    a.layer = 1;
    a.lineType = 1;
    a.pen1 = 1;
    a.pen2 = 1;
    a.realVirtual = 1;
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    EXPECT_GE(sysDbPutWinObj(id_, &p, &a, &db, &ent), 1);
    return ent;
  }
  ClientList& list() { return db_->document->clients; }
  size_t objectCount() {
    size_t n = 0;
    for (ClntObj* o = list().first; o; o = o->next) ++n;
    return n;
  }
  DrawingId id_ = 0;
  DbCtrl* db_ = nullptr;
  std::filesystem::path dir_;
  int32_t file_ = -1;
  int files_ = 0;
};

TEST_F(ClientObjects, RecordKindsNamesAndAtoms) {
  std::string longName(kNameField, 'L');  // fills its field without a zero
  struct Case {
    const char* why;
    uint32_t kind;
    std::string cls, doc, item;
    bool returned;
  };
  const Case cases[] = {
      {"a link", kClntObjLink, "Excel.Sheet.5", "C:\\book1.xls", "R1C1:R3C4", true},
      {"a static object", kClntObjStatic, "StaticMetafile", "", "", true},
      {"an embedded object stays listed but is not returned", kClntObjEmbedded, "Word.Document", "doc", "", false},
      {"empty names make no atoms", kClntObjLink, "", "", "", true},
      {"a name without its zero keeps 616 bytes", kClntObjLink, longName, "d", "i", true},
      {"any other kind is kept as read", 9, "Other", "", "", true},
  };
  size_t listed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ClntObj* object = load(clientRecord(c.kind, 0xFFFFFFFE, c.cls, c.doc, c.item, 77));
    EXPECT_EQ(object != nullptr, c.returned);
    ASSERT_EQ(objectCount(), ++listed);
    ClntObj* last = list().first;
    while (last->next) last = last->next;  // appended at the tail
    if (object) {
      EXPECT_EQ(object, last);
    }
    EXPECT_EQ(last->objKind, c.kind);
    EXPECT_EQ(last->objOption, 0xFFFFFFFEu);
    EXPECT_EQ(last->released, 1u);
    EXPECT_EQ(last->busy, 0u);
    EXPECT_NE(last->key, 0u);
    EXPECT_EQ(list().stream.file, file_);
    EXPECT_EQ(last->classAtom != 0, !c.cls.empty());
    EXPECT_EQ(last->documentAtom != 0, !c.doc.empty());
    EXPECT_EQ(last->itemAtom != 0, !c.item.empty());
    EXPECT_EQ(atomName(last->classAtom), c.cls.substr(0, 616));
    EXPECT_EQ(atomName(last->documentAtom), c.doc);
    EXPECT_EQ(atomName(last->itemAtom), c.item);
    EXPECT_EQ(_llseek32(file_, 0, 1), 1863);
  }
}

TEST_F(ClientObjects, AShortReadAtAnyFieldMakesNothingAndLeavesThePositionBehindWhatWasRead) {
  std::string full = clientRecord(kClntObjLink, 1, "Class", "Document", "Item");
  ASSERT_EQ(full.size(), 1863u);
  const size_t lengths[] = {0, 3, 4, 11, 12, 628, 629, 1245, 1862};
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    EXPECT_EQ(load(full.substr(0, length)), nullptr);
    EXPECT_EQ(_llseek32(file_, 0, 1), static_cast<int32_t>(length));
    EXPECT_EQ(objectCount(), 0u);
  }
  EXPECT_EQ(sysOleLoadClientObject(nullptr, fileWith(full)), nullptr);
  EXPECT_EQ(sysOleLoadClientObject(db_, -1), nullptr);
  EXPECT_EQ(objectCount(), 0u);
}

TEST_F(ClientObjects, AWrittenRecordReadsBackByteForByte) {
  std::string original = clientRecord(kClntObjStatic, 0x01020304, "Paint.Picture", rkSjis("図面.bmp"), "1 2 3");
  ClntObj* object = load(original);
  ASSERT_NE(object, nullptr);
  std::string path = (dir_ / "written").string();
  int32_t out = OpenFile32(path.c_str(), OF_CREATE | OF_WRITE);
  ASSERT_NE(out, -1);
  EXPECT_EQ(sysOleSaveClientObject(db_, object, out), 1863u);
  EXPECT_EQ(sysOleSaveClientObject(db_, nullptr, out), 0u);
  EXPECT_EQ(sysOleSaveClientObject(db_, object, -1), 0u);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(out)));
  std::ifstream in(path, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, original);

  ClntObj* again = load(written);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->objKind, object->objKind);
  EXPECT_EQ(again->objOption, object->objOption);
  EXPECT_EQ(atomName(again->documentAtom), rkSjis("図面.bmp"));
  EXPECT_NE(again->key, object->key);
}

TEST_F(ClientObjects, AnEntityReachesItsObjectThroughItsKeyAndTheWriterCountsTheRecord) {
  ClntObj* object = load(clientRecord(kClntObjLink, 0, "C", "D", "I"));
  ASSERT_NE(object, nullptr);
  EntRecord* named = winObj(sysOleGetClientObjectKey(object));
  EntRecord* unnamed = winObj(0xABCDEF);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(sysOleGetClientObjectFromEnt(named), object);
  EXPECT_EQ(sysOleGetClientObjectFromEnt(unnamed), nullptr);
  EXPECT_EQ(sysOleGetClientObjectSize(db_, named), 1863u);
  EXPECT_EQ(sysOleGetClientObjectSize(db_, unnamed), 0u);
  EXPECT_EQ(sysOleGetClientObjectSize(nullptr, named), 0u);
  EXPECT_EQ(sysOleGetClientObjectSize(db_, nullptr), 0u);
  EXPECT_EQ(sysOleGetClientObjectKey(nullptr), 0u);
  EXPECT_EQ(sysOleGetOwnerDocFromClntObj(object), db_->document);
  ClntObj stranger{};
  EXPECT_EQ(sysOleGetOwnerDocFromClntObj(&stranger), nullptr);
}

TEST_F(ClientObjects, TheFirstLiveObjectEntityWithoutAnObjectNodeEndsTheLinkSearch) {
  ClntObj* link = load(clientRecord(kClntObjLink, 0, "L", "", ""));
  ClntObj* still = load(clientRecord(kClntObjStatic, 0, "S", "", ""));
  ASSERT_NE(link, nullptr);
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(sysOleCheckLink(link), 1);
  EXPECT_EQ(sysOleCheckLink(still), 0);
  EXPECT_EQ(sysOleCheckLink(nullptr), 0);
  EXPECT_EQ(sysOleCheckLinkObjectExist(db_), 0);  // no entities
  EXPECT_EQ(sysOleCheckLinkObjectExist(nullptr), 0);

  EntRecord* first = winObj(sysOleGetClientObjectKey(still));
  EXPECT_EQ(sysOleCheckLinkObjectExist(db_), 0);  // only a static object
  winObj(sysOleGetClientObjectKey(link));
  EXPECT_EQ(sysOleCheckLinkObjectExist(db_), 1);

  // Without its object node the first entity answers 0 at once.
  IntNode* ints = first->ints;
  uint16_t intCount = first->intCount;
  first->ints = nullptr;
  first->intCount = 0;
  EXPECT_EQ(sysOleCheckLinkObjectExist(db_), 0);
  first->flags |= kEntFlagErased;  // an erased one does not count
  EXPECT_EQ(sysOleCheckLinkObjectExist(db_), 1);
  first->flags &= static_cast<uint16_t>(~kEntFlagErased);
  first->ints = ints;
  first->intCount = intCount;
}

TEST_F(ClientObjects, PaintingDrawsNothingAndNeedsEveryPlace) {
  ClntObj* object = load(clientRecord(kClntObjStatic, 0, "S", "", ""));
  int32_t origin[2] = {0, 0}, size[2] = {10, 10}, extent[2] = {100, 100};
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(sysOlePaintObject(dc, object, origin, size, extent, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(sysOlePaintObject(dc, object, origin, size, nullptr, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(sysOlePaintObject(dc, object, nullptr, size, extent, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(sysOlePaintObject(dc, object, origin, nullptr, extent, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(sysOlePaintObject(dc, nullptr, origin, size, extent, 0, nullptr, nullptr, nullptr), 0);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(sysOleCheckVerbFromDblClick(nullptr, nullptr), 1);
  EXPECT_EQ(sysOleSaveClientDoc(db_, 1, "x"), 1);
  EXPECT_EQ(sysOleSaveClientDoc(nullptr, 1, "x"), 0);
}

TEST_F(ClientObjects, APastedObjectIsDiscardedWhereADrawingIsShown) {
  ClntObj* object = load(clientRecord(kClntObjStatic, 0, "PasteClass", "PasteDocument", ""));
  ASSERT_NE(object, nullptr);
  EntRecord* entity = winObj(sysOleGetClientObjectKey(object));
  EXPECT_EQ(sysOlePasteObject(object, reinterpret_cast<HWND>(0x99), nullptr), 0);  // no drawing there
  EXPECT_EQ(objectCount(), 1u);
  EXPECT_EQ(sysOlePasteObject(object, tvsDbGetFirstWindow(id_), nullptr), 0);
  EXPECT_EQ(objectCount(), 0u);
  EXPECT_EQ(FindAtomA("PasteClass"), 0);
  EXPECT_EQ(FindAtomA("PasteDocument"), 0);
  EXPECT_EQ(sysOleGetClientObjectFromEnt(entity), nullptr);  // the entity no longer names it
}

TEST_F(ClientObjects, NotificationsOfTheAbsentObjectLibrary) {
  ClntObj* object = load(clientRecord(kClntObjLink, 0, "N", "", ""));
  ASSERT_NE(object, nullptr);
  OleClientCallback notify = object->clientTable->callback;
  ASSERT_NE(notify, nullptr);
  EXPECT_EQ(notify(object, 4, nullptr), 1);  // go on painting
  EXPECT_EQ(notify(object, 6, nullptr), 0);
  EXPECT_EQ(notify(nullptr, 4, nullptr), 0);
  object->released = 0;
  list().pendingReleases = 2;
  EXPECT_EQ(notify(object, 5, nullptr), 0);
  EXPECT_EQ(object->released, 1u);
  EXPECT_EQ(list().pendingReleases, 1);
  object->closed = 1;
  winObj(sysOleGetClientObjectKey(object));
  EXPECT_EQ(notify(object, 2, nullptr), 0);
  EXPECT_EQ(object->closed, 0u);
  EXPECT_EQ(notify(object, 0, nullptr), 0);  // no paste waiting: nothing
  EXPECT_EQ(objectCount(), 1u);
  object->pastePending = 1;
  EXPECT_EQ(notify(object, 1, nullptr), 0);  // the waiting paste discards it
  EXPECT_EQ(objectCount(), 0u);
}

TEST_F(ClientObjects, TheEndFreesEveryObjectWithItsAtoms) {
  ASSERT_NE(load(clientRecord(kClntObjLink, 0, "EndClass", "EndDocument", "EndItem")), nullptr);
  ASSERT_EQ(load(clientRecord(kClntObjEmbedded, 0, "EndEmbedded", "", "")), nullptr);
  EXPECT_NE(FindAtomA("EndClass"), 0);
  EXPECT_NE(FindAtomA("EndEmbedded"), 0);
  deleteAllDrawings();
  EXPECT_EQ(sysOleVtablesTerminate(), 1);
  EXPECT_EQ(FindAtomA("EndClass"), 0);
  EXPECT_EQ(FindAtomA("EndItem"), 0);
  EXPECT_EQ(FindAtomA("EndEmbedded"), 0);
}

}  // namespace
